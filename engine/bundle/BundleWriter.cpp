/*
 * Collects assets in memory and serialises them as one bundle: a header, a table of entries, then
 * the stored payloads. Add fixes an entry's sizes and compression, and Build derives the offsets,
 * so entries keep the order and indices in which they were added.
 */
#include "engine/bundle/BundleWriter.h"

#include <zlib.h>

#include <stdexcept>

namespace OvyraEngine {

namespace {
void Put32(std::vector<uint8_t>& o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back(uint8_t(v >> (8 * i)));
}
}  // namespace

int BundleWriter::Add(BundleAssetKind kind, std::string name, std::vector<uint8_t> payload, int parent,
                      bool compress) {
  // Build writes the name length in two bytes.
  if (name.size() > 0xffff) throw std::invalid_argument("asset name too long");
  Item it;
  it.e.kind = kind;
  it.e.name = std::move(name);
  it.e.parent = parent;
  it.e.rawSize = uint32_t(payload.size());
  if (compress && !payload.empty()) {
    // The worst-case size; compress2 replaces n with the bytes really used, and the buffer is cut
    // to that.
    uLongf n = compressBound(uLong(payload.size()));
    it.stored.resize(n);
    if (compress2(it.stored.data(), &n, payload.data(), uLong(payload.size()), Z_BEST_COMPRESSION) != Z_OK)
      throw std::runtime_error("compression failed");
    it.stored.resize(n);
    it.e.compressed = true;
  } else {
    it.stored = std::move(payload);
  }
  it.e.storedSize = uint32_t(it.stored.size());
  items_.push_back(std::move(it));
  return int(items_.size() - 1);
}

std::vector<uint8_t> BundleWriter::Build() const {
  std::vector<uint8_t> out;
  Put32(out, BundleIndex::Magic);
  Put32(out, BundleIndex::Version);
  Put32(out, uint32_t(items_.size()));
  uint32_t offset = 0;
  for (const auto& it : items_) {
    out.push_back(uint8_t(it.e.kind));
    out.push_back(it.e.compressed ? 1 : 0);
    // The default parent -1 is written as 0xffffffff.
    Put32(out, uint32_t(it.e.parent));
    out.push_back(uint8_t(it.e.name.size()));
    out.push_back(uint8_t(it.e.name.size() >> 8));
    out.insert(out.end(), it.e.name.begin(), it.e.name.end());
    Put32(out, offset);
    Put32(out, it.e.storedSize);
    Put32(out, it.e.rawSize);
    // Payloads of 10 and 20 bytes get offsets 0 and 10, so the loop below must append them in this
    // same order.
    offset += it.e.storedSize;
  }
  for (const auto& it : items_) out.insert(out.end(), it.stored.begin(), it.stored.end());
  return out;
}

}  // namespace OvyraEngine
