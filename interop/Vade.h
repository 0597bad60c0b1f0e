#pragma once
// The game's face of the native package, digest, unpack, device and download functions.
// Buffers from the library are copied and handed back at once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "native/core/OvyraExtendNative.h"

namespace OvyraExtend {

class Vade {
 public:
  using VadeDLCallbacks = ::VadeDLCallbacks;

  static void SetCachePath(const std::string& path);
  static int32_t SetAPKPath(const std::string& path);
  static void SetCacheState(bool on);
  // isMD5FileName: name is a data path, found by its MD5 name. None when the file is absent.
  static std::optional<std::vector<uint8_t>> GetPkgFileData(const std::string& name, bool isMD5FileName);
  static std::optional<std::string> GetPkgFileDataAsString(const std::string& name, bool isMD5FileName);
  static std::string MD5String(const std::string& text);
  static void InitCRC(uint8_t workerCount);
  static int32_t Unpack(const std::string& src, const std::string& dst);
  static bool Match(const std::string& needle, const std::string& haystack);
  static int64_t GetSystemTotalMemeorySizeKB();
  static int64_t GetCurrentMemUsageKB();
  static int64_t GetRealTime();

  static void Vade_DL_SetCallbacks(const VadeDLCallbacks& callbacks);
  static void* Vade_DL_Create(void* userData, int32_t timeoutSeconds);
  static bool Vade_DL_Download(void* handle, const std::string& url, const std::string& savePath);
  static void Vade_DL_Free(void* handle);
  static void Vade_DL_SetMaxBytes(void* handle, int64_t maxBytes);
  static void Vade_DL_Cancel(void* handle);
  static void Vade_DL_SetExtraCAFile(const std::string& path);
};

}  // namespace OvyraExtend
