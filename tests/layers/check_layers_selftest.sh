#!/bin/sh
# The layer check passes on a tree whose includes go down and fails, naming the line, on one
# whose include goes up, on a top-level folder without a row and on a source at the root.
set -eu
check="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/engine/core" "$tmp/framework" "$tmp/net" "$tmp/docs"
printf '#include "engine/core/Object.h"\n' >"$tmp/framework/Down.h"
printf '#include "framework/Down.h"\n#include <vector>\n' >"$tmp/net/Fine.cpp"
printf 'notes\n' >"$tmp/docs/a.md"
"$check" "$tmp" >/dev/null || { echo "a tree with only downward includes was refused"; exit 1; }
printf '#include "net/Fine.h"\n' >"$tmp/framework/Up.cpp"
if out=$("$check" "$tmp"); then echo "an upward include was accepted"; exit 1; fi
echo "$out" | grep -q 'framework/Up.cpp:1: framework may not include net/Fine.h' \
  || { echo "unexpected report: $out"; exit 1; }
rm "$tmp/framework/Up.cpp"
mkdir -p "$tmp/zzz"; printf '\n' >"$tmp/zzz/a.txt"
if out=$("$check" "$tmp"); then echo "a folder without a row was accepted"; exit 1; fi
echo "$out" | grep -q '^zzz/: top-level folder has no row' || { echo "unexpected report: $out"; exit 1; }
rm -r "$tmp/zzz"
printf '\n' >"$tmp/Loose.cpp"
if out=$("$check" "$tmp"); then echo "a source at the root was accepted"; exit 1; fi
echo "$out" | grep -q '^Loose.cpp: source file at the root' || { echo "unexpected report: $out"; exit 1; }
echo "check-layers: every case behaves"
