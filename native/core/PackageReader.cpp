// Package reader: data files by data path or stored name, from the cache directory
// (downloaded updates win) and then from the application package's "Pkg" folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "native/core/OvyraExtendNative.h"
#include "native/core/PackageNames.h"
#include "native/core/PackageReader.h"

namespace OvyraNative {
namespace {

// lock guards the two directories and the switch, memoLock the memo alone. The setters take lock
// first and memoLock inside it; keep that order, or two threads could wait on each other.
struct ReaderState {
  std::shared_mutex lock;
  std::string cacheDir;
  std::string apkDir;
  bool cacheOn = false;
  std::mutex memoLock;
  std::unordered_map<std::string, std::string> memo;  // lookup key -> file that answered it
};

ReaderState& State() {
  static ReaderState* s = new ReaderState();  // used by worker threads until process exit
  return *s;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Stops at one character, so the root "/" survives while "/data//" becomes "/data".
std::string TrimSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bool ok = false;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    // The upper bound keeps the size within the 32 bits that Vade_GetPkgFileData reports.
    if (size >= 0 && static_cast<unsigned long>(size) <= 0xFFFFFFFFul && std::fseek(f, 0, SEEK_SET) == 0) {
      out.resize(static_cast<size_t>(size));
      // A short read counts as failure, though out has by then been resized and may hold part of
      // the file; callers use it only on true.
      ok = size == 0 || std::fread(out.data(), 1, out.size(), f) == out.size();
    }
  }
  std::fclose(f);
  return ok;
}

bool ReadPackageFile(const char* name, bool isDataPath, std::string& out) {
  if (!name) return false;
  std::string_view n(name);
  std::string stored;
  if (isDataPath) {
    if (!IsSafeDataPath(n)) {
      OvyraEngine::Debug::LogError(std::string("Vade: refused data path \"") + name + "\"");
      return false;
    }
    // The path is hashed exactly as given, so letter case matters to the lookup.
    stored = MD5Hex(n);
  } else {
    if (!IsSafeFileName(n)) {
      OvyraEngine::Debug::LogError(std::string("Vade: refused file name \"") + name + "\"");
      return false;
    }
    stored = name;
  }
  auto& s = State();
  std::string cacheDir, apkDir;
  bool cacheOn;
  {
    // The settings are copied out so that no lock is held during disk reads, and a setter need not
    // wait for them.
    std::shared_lock g(s.lock);
    cacheDir = s.cacheDir;
    apkDir = s.apkDir;
    cacheOn = s.cacheOn;
  }
  // A data path and a stored name can lead to the same MD5 name; the prefix gives each its own
  // memo entry.
  std::string key = (isDataPath ? "d:" : "n:") + stored;
  if (cacheOn) {
    std::string known;
    {
      std::lock_guard g(s.memoLock);
      if (auto it = s.memo.find(key); it != s.memo.end()) known = it->second;
    }
    // A remembered file that can no longer be read is no error: the full search below runs and
    // replaces the entry if it finds another.
    if (!known.empty() && ReadWholeFile(known, out)) return true;
  }
  std::string candidates[2];
  int n_c = 0;
  // The cache directory must come first for its copy to win. Files there carry the bare stored
  // name, while in the package folder an MD5 name gains ".bkg" and others, such as "VersionInfo",
  // stay as they are.
  if (!cacheDir.empty()) candidates[n_c++] = Join(cacheDir, stored);
  if (!apkDir.empty())
    candidates[n_c++] = Join(Join(apkDir, kPkgFolder), IsMD5Name(stored) ? stored + kPkgExtension : stored);
  for (int i = 0; i < n_c; ++i) {
    if (ReadWholeFile(candidates[i], out)) {
      if (cacheOn) {
        std::lock_guard g(s.memoLock);
        s.memo[key] = candidates[i];
      }
      return true;
    }
  }
  return false;
}

}  // namespace OvyraNative

using namespace OvyraNative;

extern "C" {

void Vade_SetCachePath(const char* cacheDir) {
  auto& s = State();
  std::unique_lock g(s.lock);
  s.cacheDir = cacheDir ? TrimSlash(cacheDir) : std::string();
  // Remembered paths may point into the previous directory, so they are dropped while lock is
  // still held exclusively.
  std::lock_guard m(s.memoLock);
  s.memo.clear();
}

int32_t Vade_SetAPKPath(const char* apkPath) {
  // Failures return negative codes, which are also non-zero, so callers must compare with 1.
  // Either failure leaves the earlier folder in force.
  if (!apkPath || !*apkPath) return -1;
  std::error_code ec;
  if (!std::filesystem::is_directory(apkPath, ec)) return -2;
  auto& s = State();
  std::unique_lock g(s.lock);
  s.apkDir = TrimSlash(apkPath);
  std::lock_guard m(s.memoLock);
  s.memo.clear();
  return 1;
}

void Vade_SetCacheState(int32_t on) {
  auto& s = State();
  std::unique_lock g(s.lock);
  s.cacheOn = on != 0;
  if (!s.cacheOn) {
    std::lock_guard m(s.memoLock);
    s.memo.clear();
  }
}

uint8_t* Vade_GetPkgFileData(const char* name, uint32_t* outSize, int32_t isMD5FileName) {
  // Zeroed first, so every null return also reports size 0.
  if (outSize) *outSize = 0;
  std::string bytes;
  if (!ReadPackageFile(name, isMD5FileName != 0, bytes)) return nullptr;
  // Never null for a present file, even an empty one.
  auto* p = static_cast<uint8_t*>(std::malloc(bytes.size() ? bytes.size() : 1));
  if (!p) return nullptr;
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  if (outSize) *outSize = static_cast<uint32_t>(bytes.size());
  return p;
}

void Vade_ReleasePkgFileData(uint8_t* data) { std::free(data); }

}  // extern "C"
