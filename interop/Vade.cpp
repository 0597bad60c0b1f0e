/*
 * Turns C++ strings, flags and buffers into the C calls of the native library and its results back
 * into owned values. Data the library allocates is copied into a vector or string and then
 * released with the matching call, so callers never hold a native pointer to it. Downloads differ:
 * the handle from Vade_DL_Create is passed by the caller to the other handle calls and given back
 * through Vade_DL_Free.
 */
#include "interop/Vade.h"

namespace OvyraExtend {

void Vade::SetCachePath(const std::string& path) { ::Vade_SetCachePath(path.c_str()); }

int32_t Vade::SetAPKPath(const std::string& path) { return ::Vade_SetAPKPath(path.c_str()); }

void Vade::SetCacheState(bool on) { ::Vade_SetCacheState(on ? 1 : 0); }

std::optional<std::vector<uint8_t>> Vade::GetPkgFileData(const std::string& name, bool isMD5FileName) {
  uint32_t size = 0;
  uint8_t* p = ::Vade_GetPkgFileData(name.c_str(), &size, isMD5FileName ? 1 : 0);
  // A null pointer is the only sign of failure; a non-null one with size 0 gives an empty vector,
  // not nullopt.
  if (!p) return std::nullopt;
  std::vector<uint8_t> out(p, p + size);
  ::Vade_ReleasePkgFileData(p);
  return out;
}

std::optional<std::string> Vade::GetPkgFileDataAsString(const std::string& name, bool isMD5FileName) {
  uint32_t size = 0;
  uint8_t* p = ::Vade_GetPkgFileData(name.c_str(), &size, isMD5FileName ? 1 : 0);
  if (!p) return std::nullopt;
  // Built from the reported size, so NUL bytes inside the file are kept and no terminator is
  // needed.
  std::string out(reinterpret_cast<const char*>(p), size);
  ::Vade_ReleasePkgFileData(p);
  return out;
}

std::string Vade::MD5String(const std::string& text) {
  char* p = ::Vade_MD5String(text.c_str(), static_cast<int32_t>(text.size()));
  if (!p) return std::string();
  // Here no length comes back, so the digest is read up to its NUL; a null result has already
  // become an empty string.
  std::string out(p);
  ::Vade_ReleaseMD5String(p);
  return out;
}

void Vade::InitCRC(uint8_t workerCount) { ::Vade_InitCRC(workerCount); }

int32_t Vade::Unpack(const std::string& src, const std::string& dst) { return ::Vade_Unpack(src.c_str(), dst.c_str()); }

bool Vade::Match(const std::string& needle, const std::string& haystack) {
  return ::Vade_Match(needle.c_str(), haystack.c_str()) != 0;
}

int64_t Vade::GetSystemTotalMemeorySizeKB() { return ::Vade_GetSystemTotalMemeorySize(); }

int64_t Vade::GetCurrentMemUsageKB() { return ::Vade_GetCurrentMemUsage(); }

int64_t Vade::GetRealTime() { return ::Vade_GetRealTime(); }

void Vade::Vade_DL_SetCallbacks(const VadeDLCallbacks& callbacks) { ::Vade_DL_SetCallbacks(&callbacks); }

void* Vade::Vade_DL_Create(void* userData, int32_t timeoutSeconds) { return ::Vade_DL_Create(userData, timeoutSeconds); }

bool Vade::Vade_DL_Download(void* handle, const std::string& url, const std::string& savePath) {
  return ::Vade_DL_Download(handle, url.c_str(), savePath.c_str()) != 0;
}

// The leading :: is needed in these forwards: without it the name would find the member itself and
// the call would recurse without end.
void Vade::Vade_DL_Free(void* handle) { ::Vade_DL_Free(handle); }
void Vade::Vade_DL_SetMaxBytes(void* handle, int64_t maxBytes) { ::Vade_DL_SetMaxBytes(handle, maxBytes); }
void Vade::Vade_DL_Cancel(void* handle) { ::Vade_DL_Cancel(handle); }
void Vade::Vade_DL_SetExtraCAFile(const std::string& path) { ::Vade_DL_SetExtraCAFile(path.c_str()); }

}  // namespace OvyraExtend
