#pragma once
// The version list: every resource the server offers, with CRC, size and dependencies.
// Layout in docs/formats/versioninfo.md.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "resources/ResourceInfo.h"

namespace OvyraExtend::Game::ResourceLoader {

class VersionInfo {
 public:
  // Keys view the entries' own names; every copy of the map keeps the entries alive.
  using InfoMap = std::unordered_map<std::string_view, ResourceInfoPtr>;

  static constexpr size_t HeaderSize = 16;
  static constexpr size_t EntrySize = 41;
  static constexpr size_t NameLen = 32;
  // Largest size an entry may claim: the loader's byte counters and the
  // placeholder files it creates take sizes as signed 32-bit lengths.
  static constexpr uint32_t MaxResourceSize = 0x7FFFFFFFu;

  // Parses the list. On any error nothing of the old state changes, false is
  // returned and *error (when given) says why. `exclusive` is kept for callers
  // that hand over their buffer; the parse never copies the data anyway.
  bool Setup(std::span<const uint8_t> data, bool exclusive, std::string* error = nullptr);

  bool IsLoaded() const { return isLoaded; }
  // Null when the name is not listed.
  ResourceInfoPtr GetResourceInfo(const std::string& md5Name) const;
  // 0 when the name is not listed.
  uint32_t GetResourceCRC(const std::string& md5Name) const;
  // Null when the name is not listed or has no dependencies.
  const std::vector<std::string>* GetAllDependencies(const std::string& md5Name) const;
  const std::vector<ResourceInfoPtr>& GetLoadDeps() const { return firstLoad; }
  const std::vector<ResourceInfoPtr>& GetBytesDeps() const { return bytesLoad; }
  InfoMap CopyInfos() const { return infos; }
  size_t Count() const { return infos.size(); }

  // A name the loader may turn into a file path: 32 lower-case hex digits.
  static bool IsMD5Name(std::string_view name);

 private:
  bool isLoaded = false;
  std::vector<ResourceInfoPtr> firstLoad;
  std::vector<ResourceInfoPtr> bytesLoad;
  InfoMap infos;
};

}  // namespace OvyraExtend::Game::ResourceLoader
