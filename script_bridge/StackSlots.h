#pragma once
// The running C function's argument slots read in line. Every bound call reads its numbers
// through here: each C API call costs a call into the VM's library and an index lookup, and
// a strict number read through the C API takes two (the type, then the value).
//
// The slot layout is the VM build's own, so it is taken only once Probe has seen it agree
// with the C API on a call of known arguments (values of every script type, an out-of-range
// slot): the frame's first slot and end where the 64-bit build keeps them, numbers stored as
// their doubles and every other value tagged in the top 17 bits. A build laid out otherwise
// leaves the reads off, and every check goes through the C API.
#include <atomic>
#include <cstdint>
#include <cstring>

#include <lua.hpp>

namespace Korvalith {

class StackSlots {
 public:
  // The slot's eight bytes, or null: p is not a positive slot of the running frame (none,
  // a pseudo-index, a slot counted from the top), or the reads are off.
  static const uint64_t* Slot(lua_State* L, int p) {
    if (!on_.load(std::memory_order_relaxed) || p < 1) return nullptr;
    const uint64_t* base;
    const uint64_t* top;
    std::memcpy(&base, reinterpret_cast<const char*>(L) + kBaseOffset, sizeof base);
    std::memcpy(&top, reinterpret_cast<const char*>(L) + kBaseOffset + sizeof base, sizeof top);
    const uint64_t* s = base + (p - 1);
    return s < top ? s : nullptr;
  }
  // A number slot holds the double itself; every other value has a tag of 0x1FFF3 or above.
  static bool IsNumber(uint64_t bits) { return static_cast<uint32_t>(static_cast<int64_t>(bits) >> 47) <= kLastNumberTag; }
  static double NumberOf(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }

  // Compares the in-line reads with the C API in a protected call of known arguments, and
  // turns them on when every slot agrees; once per process (ResetAll asks again).
  static void Probe(lua_State* L);
  static bool On() { return on_.load(std::memory_order_relaxed); }
  // The in-line table reads (StackTables.h) as well; their probe is a part of Probe's.
  static bool TablesOn() { return On() && tables_.load(std::memory_order_relaxed); }
  // Off: every read goes through the C API (tests compare both paths).
  static void SetOn(bool on) { on_.store(on, std::memory_order_relaxed); }
  // Off, and the next Probe looks again.
  static void Reset();

 private:
  static constexpr size_t kBaseOffset = 32;
  static constexpr uint32_t kLastNumberTag = 0xFFFFFFF2u;
  static inline std::atomic<bool> on_{false};
  static inline std::atomic<bool> tables_{false};
  static inline std::atomic<bool> probed_{false};
  static int ProbeFrame(lua_State* L);
  static bool ProbeTable(lua_State* L, int p);
};

}  // namespace Korvalith
