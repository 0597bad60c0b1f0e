#pragma once
// A table read in place from its slot's eight bytes (StackSlots::Slot), where the 64-bit VM
// build keeps its metatable, its array part and the nodes of its hash part; the address in
// the slot is a userdata's (StackUserdata.h). Valid only while StackSlots::TablesOn(), whose
// probe checks these reads against the C API.
#include "script_bridge/StackUserdata.h"

namespace Korvalith::StackTables {

// nil's bits, in a slot and as a node's value: a node of a nil value holds no key.
inline constexpr uint64_t kNil = ~uint64_t(0);
inline bool IsTable(uint64_t bits) { return static_cast<uint32_t>(static_cast<int64_t>(bits) >> 47) == 0xFFFFFFF4u; }
inline const char* Header(uint64_t bits) { return StackUserdata::Header(bits); }

// Offsets in the table's header, and a node: its value, its key, its chain link.
inline constexpr size_t kArrayOffset = 16, kMetatableOffset = 32, kNodeOffset = 40;
inline constexpr size_t kArraySizeOffset = 48, kNodeMaskOffset = 52;
inline constexpr size_t kNodeSize = 24, kNodeKeyOffset = 8;

template <class T>
T At(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// The table's metatable (its header, as lua_topointer gives it), null for none.
inline const char* Metatable(const char* table) { return At<const char*>(table + kMetatableOffset); }
// Keys 0 to ArraySize - 1 live in the array part and nowhere else.
inline uint32_t ArraySize(const char* table) { return At<uint32_t>(table + kArraySizeOffset); }
inline uint64_t ArrayItem(const char* table, uint32_t i) {
  return At<uint64_t>(At<const char*>(table + kArrayOffset) + i * sizeof(uint64_t));
}
inline uint32_t NodeMask(const char* table) { return At<uint32_t>(table + kNodeMaskOffset); }
// Node i (i <= NodeMask) as its key's and its value's slot bits.
inline void Node(const char* table, uint32_t i, uint64_t& key, uint64_t& value) {
  const char* n = At<const char*>(table + kNodeOffset) + i * kNodeSize;
  value = At<uint64_t>(n);
  key = At<uint64_t>(n + kNodeKeyOffset);
}

}  // namespace Korvalith::StackTables
