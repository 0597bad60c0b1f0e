#pragma once
// A full userdata read in place from its slot's eight bytes (StackSlots::Slot): its payload
// and length, where the 64-bit VM build keeps them. Valid only while StackSlots::On(), whose
// probe checks these reads against the C API as well.
#include <cstdint>
#include <cstring>

namespace Korvalith::StackUserdata {

inline constexpr uint32_t kTag = 0xFFFFFFF3u;
inline constexpr uint64_t kAddressMask = (uint64_t(1) << 47) - 1;
inline constexpr size_t kLengthOffset = 24;
inline constexpr size_t kPayloadOffset = 48;

inline bool IsFull(uint64_t bits) { return static_cast<uint32_t>(static_cast<int64_t>(bits) >> 47) == kTag; }
inline const char* Header(uint64_t bits) { return reinterpret_cast<const char*>(bits & kAddressMask); }
inline uint32_t Length(uint64_t bits) {
  uint32_t n;
  std::memcpy(&n, Header(bits) + kLengthOffset, sizeof n);
  return n;
}
inline const void* Payload(uint64_t bits) { return Header(bits) + kPayloadOffset; }

}  // namespace Korvalith::StackUserdata
