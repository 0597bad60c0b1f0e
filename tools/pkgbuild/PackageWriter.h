#pragma once
// Writes the application package folder: Pkg/{md5}.bkg per data file, the read-only
// disk index "DiskInfo" and the packaged version list "VersionInfo" (docs/formats/package.md).
// Header-only so that tests and other tools build packages the same way.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "native/core/PackageNames.h"
#include "resources/VersionInfoWriter.h"

namespace OvyraTools {

struct PackageEntry {
  std::string dataPath;  // "configs/global.csv"; empty for an entry added by MD5 name
  std::string md5;       // its MD5 name
  std::string bytes;
  uint32_t crc = 0;
  std::vector<uint32_t> deps;  // indexes into the entry list
};

class PackageWriter {
 public:
  // A data file under its data path. False (with the reason) for an unsafe or repeated path.
  bool AddFile(const std::string& dataPath, std::string bytes, std::string* error = nullptr) {
    if (!OvyraNative::IsSafeDataPath(dataPath)) return Fail(error, "unsafe data path \"" + dataPath + "\"");
    return Add(dataPath, OvyraNative::MD5Hex(dataPath), std::move(bytes), error);
  }

  // A resource already named by its MD5 name (bundles named by the loader).
  bool AddByMD5Name(const std::string& md5, std::string bytes, std::string* error = nullptr) {
    if (!OvyraNative::IsMD5Name(md5)) return Fail(error, "not an MD5 name \"" + md5 + "\"");
    return Add(std::string(), md5, std::move(bytes), error);
  }

  // Every file below dir, by its '/'-separated path relative to dir, in path order.
  bool AddFolder(const std::filesystem::path& dir, std::string* error = nullptr) {
    std::error_code ec;
    std::vector<std::string> paths;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::end(it);
         it.increment(ec))
      if (it->is_regular_file()) paths.push_back(std::filesystem::relative(it->path(), dir).generic_string());
    if (ec) return Fail(error, "cannot list " + dir.string() + ": " + ec.message());
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
      std::string bytes;
      if (!ReadFile(dir / p, bytes)) return Fail(error, "cannot read " + (dir / p).string());
      if (!AddFile(p, std::move(bytes), error)) return false;
    }
    return true;
  }

  // Entry i is in the bytes-load set when i < bytesLoadEnd, else in the first-load set when
  // i < firstLoadEnd (entries keep the order they were added in).
  void SetLoadRanges(uint32_t firstLoadEnd, uint32_t bytesLoadEnd) {
    firstLoadEnd_ = firstLoadEnd;
    bytesLoadEnd_ = bytesLoadEnd;
  }

  std::vector<PackageEntry>& Entries() { return entries_; }
  const PackageEntry* Find(const std::string& dataPath) const {
    for (const auto& e : entries_)
      if (e.dataPath == dataPath) return &e;
    return nullptr;
  }

  std::string DiskInfoBytes() const {
    std::string out;
    for (const auto& e : entries_) {
      PutU32(out, OvyraNative::kDiskInfoMagic);
      PutU32(out, e.crc);
      PutName(out, e.md5);
    }
    return out;
  }

  std::string VersionInfoBytes() const {
    std::vector<OvyraExtend::Game::ResourceLoader::VersionEntry> list;
    list.reserve(entries_.size());
    for (const auto& e : entries_) list.push_back({e.md5, e.crc, static_cast<uint32_t>(e.bytes.size()), e.deps});
    auto bytes = OvyraExtend::Game::ResourceLoader::WriteVersionInfo(list, firstLoadEnd_, bytesLoadEnd_);
    return std::string(bytes.begin(), bytes.end());
  }

  // Writes <root>/Pkg/... ; root is the folder handed to Vade_SetAPKPath.
  bool Write(const std::filesystem::path& root, std::string* error = nullptr) const {
    for (const auto& e : entries_)
      if (e.deps.size() > 255) return Fail(error, "too many dependencies of " + e.md5);
    std::filesystem::path pkg = root / OvyraNative::kPkgFolder;
    std::error_code ec;
    std::filesystem::create_directories(pkg, ec);
    if (ec) return Fail(error, "cannot create " + pkg.string() + ": " + ec.message());
    for (const auto& e : entries_)
      if (!WriteFile(pkg / (e.md5 + OvyraNative::kPkgExtension), e.bytes))
        return Fail(error, "cannot write " + e.md5);
    if (!WriteFile(pkg / OvyraNative::kDiskInfoName, DiskInfoBytes())) return Fail(error, "cannot write DiskInfo");
    if (!WriteFile(pkg / OvyraNative::kVersionInfoName, VersionInfoBytes()))
      return Fail(error, "cannot write VersionInfo");
    return true;
  }

  static uint32_t Crc(const std::string& bytes) {
    uLong c = crc32(0L, Z_NULL, 0);
    const auto* p = reinterpret_cast<const Bytef*>(bytes.data());
    size_t left = bytes.size();
    while (left > 0) {
      uInt n = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
      c = crc32(c, p, n);
      p += n;
      left -= n;
    }
    return static_cast<uint32_t>(c);
  }

  static bool ReadFile(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
  }

  static bool WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
  }

 private:
  bool Add(std::string dataPath, std::string md5, std::string bytes, std::string* error) {
    if (index_.count(md5)) return Fail(error, "repeated entry " + (dataPath.empty() ? md5 : dataPath));
    if (bytes.size() > 0xFFFFFFFFull) return Fail(error, "file too large: " + md5);
    index_[md5] = entries_.size();
    PackageEntry e;
    e.dataPath = std::move(dataPath);
    e.md5 = std::move(md5);
    e.crc = Crc(bytes);
    e.bytes = std::move(bytes);
    entries_.push_back(std::move(e));
    return true;
  }
  static bool Fail(std::string* error, const std::string& msg) {
    if (error) *error = msg;
    return false;
  }
  static void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  static void PutName(std::string& s, const std::string& name) {
    std::string n = name.substr(0, OvyraNative::kMD5NameLength);
    n.resize(OvyraNative::kMD5NameLength, '\0');
    s += n;
  }

  std::vector<PackageEntry> entries_;
  std::map<std::string, size_t> index_;
  uint32_t firstLoadEnd_ = 0;
  uint32_t bytesLoadEnd_ = 0;
};

}  // namespace OvyraTools
