/*
 * Parses the binary version list into entries that can be looked up by MD5 name, plus two lists
 * cut from the front of the entry order. Setup checks the entry table against the data length,
 * reads the entries, then resolves dependency indexes to names in a second pass. It builds
 * everything in locals and moves them into the members at the end, so the lookups keep answering
 * from the old list when a parse fails.
 */
#include "resources/VersionInfo.h"

#include <fmt/format.h>

#include <cstring>

namespace OvyraExtend::Game::ResourceLoader {

namespace {

// Little-endian, byte by byte, as entries are 41 bytes long and their fields can fall on unaligned
// addresses: 78 56 34 12 gives 0x12345678.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

bool VersionInfo::IsMD5Name(std::string_view name) {
  if (name.size() != NameLen) return false;
  for (char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool VersionInfo::Setup(std::span<const uint8_t> data, bool /*exclusive*/, std::string* error) {
  if (data.size() < HeaderSize)
    return Fail(error, fmt::format("VersionInfo truncated: {} bytes, the header needs {}", data.size(), HeaderSize));
  const uint8_t* p = data.data();
  const uint32_t n = ReadU32(p + 4);
  const uint32_t f = ReadU32(p + 8);
  const uint32_t b = ReadU32(p + 12);
  // Check the count against the data before reserving anything for it.
  const uint64_t entriesEnd = HeaderSize + uint64_t{n} * EntrySize;
  // The sum is 64-bit, so a huge count cannot wrap past this check. Three entries end at 16 + 3 *
  // 41 = 139.
  if (entriesEnd > data.size())
    return Fail(error, fmt::format("VersionInfo truncated: {} entries need {} bytes, the data has {}", n, entriesEnd,
                                   data.size()));

  // One block for all entries: the list is read once at start-up and kept whole.
  auto block = std::make_shared<std::vector<ResourceInfo>>(n);
  InfoMap map;
  map.reserve(n);
  std::vector<ResourceInfoPtr> first, bytes;
  uint64_t depsTotal = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* e = p + HeaderSize + size_t{i} * EntrySize;
    ResourceInfo* info = &(*block)[i];
    info->Name.assign(reinterpret_cast<const char*>(e), NameLen);
    info->CRCValue = ReadU32(e + 32);
    info->Size = ReadU32(e + 36);
    info->DepsCount = e[40];
    // Names become cache file paths and sizes become file lengths: both come from outside.
    if (!IsMD5Name(info->Name)) return Fail(error, fmt::format("VersionInfo entry {}: the name is not an MD5 name", i));
    if (info->Size > MaxResourceSize)
      return Fail(error, fmt::format("VersionInfo entry {}: size {} exceeds {}", i, info->Size, MaxResourceSize));
    // Shares ownership of the whole block while pointing at one entry, so the map's name views
    // last as long as such a pointer is held.
    ResourceInfoPtr ptr(block, info);
    if (!map.emplace(std::string_view(info->Name), ptr).second)
      return Fail(error, fmt::format("An item with the same key has already been added. Key: {}", info->Name));
    // With b = 2 and f = 5, entries 0 and 1 go to bytes, 2 to 4 to first, and the rest stay in the
    // map alone.
    if (i < b)
      bytes.push_back(std::move(ptr));
    else if (i < f)
      first.push_back(std::move(ptr));
    depsTotal += info->DepsCount;
  }
  if (entriesEnd + depsTotal * 4 > data.size())
    return Fail(error, fmt::format("VersionInfo truncated: the dependency block needs {} bytes, the data has {}",
                                   entriesEnd + depsTotal * 4, data.size()));
  size_t pos = static_cast<size_t>(entriesEnd);
  // A separate pass, since an index may point to a later entry whose name must be read first.
  for (auto& info : *block) {
    if (info.DepsCount == 0) continue;
    info.Deps.reserve(info.DepsCount);
    for (int k = 0; k < info.DepsCount; ++k, pos += 4) {
      const uint32_t idx = ReadU32(p + pos);
      if (idx >= n) return Fail(error, "Out of range");
      info.Deps.push_back((*block)[idx].Name);
    }
  }
  firstLoad = std::move(first);
  bytesLoad = std::move(bytes);
  infos = std::move(map);
  isLoaded = true;
  return true;
}

ResourceInfoPtr VersionInfo::GetResourceInfo(const std::string& md5Name) const {
  auto it = infos.find(md5Name);
  return it == infos.end() ? nullptr : it->second;
}

uint32_t VersionInfo::GetResourceCRC(const std::string& md5Name) const {
  auto it = infos.find(md5Name);
  return it == infos.end() ? 0 : it->second->CRCValue;
}

const std::vector<std::string>* VersionInfo::GetAllDependencies(const std::string& md5Name) const {
  auto it = infos.find(md5Name);
  if (it == infos.end() || it->second->Deps.empty()) return nullptr;
  // Points into the entry, so it must not be used after a later successful Setup unless the entry
  // is held elsewhere.
  return &it->second->Deps;
}

}  // namespace OvyraExtend::Game::ResourceLoader
