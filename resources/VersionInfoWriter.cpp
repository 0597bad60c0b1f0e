/*
 * Serialises version entries as a 16-byte header, fixed 41-byte records and then the dependency
 * indexes of the records in the same order.
 */
#include "resources/VersionInfoWriter.h"

#include <stdexcept>

namespace OvyraExtend::Game::ResourceLoader {

namespace {
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

std::vector<uint8_t> WriteVersionInfo(const std::vector<VersionEntry>& entries, uint32_t firstEnd, uint32_t bytesEnd,
                                      uint32_t headerWord) {
  std::vector<uint8_t> out;
  out.reserve(16 + entries.size() * 41);
  PutU32(out, headerWord);
  PutU32(out, static_cast<uint32_t>(entries.size()));
  PutU32(out, firstEnd);
  PutU32(out, bytesEnd);
  for (const auto& e : entries) {
    // The count is stored in one byte, so 256 would be written as 0.
    if (e.DepIndexes.size() > 255) throw std::invalid_argument("more than 255 dependencies: " + e.Name);
    std::string name = e.Name;
    // Pads a short name with zeros and cuts a long one, keeping the record at 41 bytes.
    name.resize(32, '\0');
    out.insert(out.end(), name.begin(), name.end());
    PutU32(out, e.CRCValue);
    PutU32(out, e.Size);
    out.push_back(static_cast<uint8_t>(e.DepIndexes.size()));
  }
  for (const auto& e : entries)
    for (uint32_t d : e.DepIndexes) PutU32(out, d);
  return out;
}

}  // namespace OvyraExtend::Game::ResourceLoader
