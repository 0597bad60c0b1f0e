// Names asked of the package reader: a name it accepts always resolves inside its folder,
// and a refused name never reaches the file system.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "native/core/OvyraExtendNative.h"
#include "native/core/PackageNames.h"

namespace fs = std::filesystem;

namespace {

// Compares whole path components after resolving dots in the text alone, without touching the
// disk. With root /tmp/a/cache, the name ../x becomes /tmp/a/x, which differs at "cache" and
// fails. An absolute name replaces the root when joined, so it fails too.
bool Inside(const fs::path& root, const std::string& name) {
  fs::path p = (root / name).lexically_normal();
  auto r = root.lexically_normal();
  auto [a, b] = std::mismatch(r.begin(), r.end(), p.begin(), p.end());
  return a == r.end() && p != r;
}

const fs::path& Root() {
  static fs::path root = [] {
    OvyraEngine::Debug::SetEcho(false);
    char tmpl[] = "/tmp/fuzzpkgXXXXXX";
    // mkdtemp fills in the array and returns a pointer to it; the path copies the text before the
    // array goes out of scope.
    fs::path r = mkdtemp(tmpl);
    fs::create_directories(r / "cache");
    fs::create_directories(r / "Pkg");
    Vade_SetCachePath((r / "cache").c_str());
    Vade_SetAPKPath(r.c_str());
    return r;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& root = Root();
  std::string name(reinterpret_cast<const char*>(data), size);
  if (OvyraNative::IsSafeFileName(name) && (!Inside(root / "cache", name) || !Inside(root / "Pkg", name)))
    __builtin_trap();
  if (OvyraNative::IsSafeDataPath(name) && !Inside(root / "cache", name)) __builtin_trap();
  // The MD5 names must stay a subset of the safe file names.
  if (OvyraNative::IsMD5Name(name) && !OvyraNative::IsSafeFileName(name)) __builtin_trap();
  std::string z = name.c_str();  // what a C caller can pass
  for (int flag = 0; flag < 2; ++flag) {
    uint32_t n = 0;
    uint8_t* p = Vade_GetPkgFileData(z.c_str(), &n, flag);
    // Called without testing p, so the release has to accept whatever the read returned, for
    // either flag.
    Vade_ReleasePkgFileData(p);
  }
  char* md5 = Vade_MD5String(z.c_str(), static_cast<int32_t>(z.size()));
  // Checked before the release below, because the text belongs to the library.
  if (!md5 || !OvyraNative::IsMD5Name(md5)) __builtin_trap();
  Vade_ReleaseMD5String(md5);
  return 0;
}
