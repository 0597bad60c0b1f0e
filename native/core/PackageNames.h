#pragma once
// Names that become file paths, and the fixed parts of the package folder layout.
// Shared by the native reader, the package tools and the loader.
#include <cstdint>
#include <string>
#include <string_view>

#include "native/core/Digest.h"

namespace OvyraNative {

inline constexpr uint32_t kDiskInfoMagic = 0xBBCCDDEE;
inline constexpr size_t kDiskInfoRecordSize = 40;
inline constexpr size_t kMD5NameLength = 32;
inline constexpr size_t kVersionEntrySize = 41;
inline constexpr const char* kPkgFolder = "Pkg";
inline constexpr const char* kPkgExtension = ".bkg";
inline constexpr const char* kDiskInfoName = "DiskInfo";
inline constexpr const char* kVersionInfoName = "VersionInfo";

// 32 lower-case hexadecimal characters.
bool IsMD5Name(std::string_view name);
// One path component that stays in its directory: not empty, not "." or "..",
// no '/', '\\', ':' or control characters.
bool IsSafeFileName(std::string_view name);
// A relative '/'-separated data path ("configs/global.csv") whose every component is safe.
bool IsSafeDataPath(std::string_view path);

}  // namespace OvyraNative
