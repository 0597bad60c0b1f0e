#pragma once
// What an object userdata holds (see luaS_pushobject): its object-cache slot number, and a
// tag so that a foreign userdata of the same size is never read as one. The bridge's self
// read checks it in place.
#include <cstdint>

namespace OvyraNative {

struct ObjectUd {
  int64_t id;
  uint32_t magic;
};
inline constexpr uint32_t kObjectMagic = 0x4B4F424Au;

}  // namespace OvyraNative
