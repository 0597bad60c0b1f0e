#!/bin/sh
# The layer check passes on a tree whose includes go down and fails, naming the line, on one
# whose include goes up.
set -eu
check="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/engine/core" "$tmp/app/framework" "$tmp/net"
printf '#include "engine/core/Object.h"\n' >"$tmp/app/framework/Down.h"
printf '#include "app/framework/Down.h"\n#include <vector>\n' >"$tmp/net/Fine.cpp"
"$check" "$tmp" >/dev/null || { echo "a tree with only downward includes was refused"; exit 1; }
printf '#include "net/Fine.h"\n' >"$tmp/app/framework/Up.cpp"
if out=$("$check" "$tmp"); then echo "an upward include was accepted"; exit 1; fi
echo "$out" | grep -q 'app/framework/Up.cpp:1: app/framework may not include net/Fine.h' \
  || { echo "unexpected report: $out"; exit 1; }
mkdir -p "$tmp/zzz"; printf '\n' >"$tmp/zzz/a.cpp"
if "$check" "$tmp" >/dev/null; then echo "a folder without a row was accepted"; exit 1; fi
echo "check-layers: both cases behave"
