#pragma once
// Arrays for received bodies. Owned by the network thread; the main thread gives
// arrays back through a locked hand-back list that SubmitFree files once per turn.
#include <cstdint>
#include <mutex>
#include <vector>

#include "net/ByteArray.h"

namespace OvyraExtend::Game::Network {

class ByteArrayPool {
 public:
  static constexpr int32_t NoCacheSize = 512;
  static constexpr int64_t MaxCachedBytes = 1048576;
  static constexpr int64_t CheckMemIntervalMs = 10000;

  ByteArrayPool() = default;
  ByteArrayPool(const ByteArrayPool&) = delete;
  ByteArrayPool& operator=(const ByteArrayPool&) = delete;

  // Network thread: an array of at least size bytes.
  ByteArrayRef Get(int32_t size);
  // Main thread: gives an array back. The same array twice is refused.
  void Put(ByteArrayRef bytes);
  // Network thread, once per loop turn: files the given-back arrays; memory check every 10 s.
  void SubmitFree();
  // Network thread: caps the cached bytes at 1 MiB, emptying the oldest slots first.
  void FreeCacheMemorys();

  // Introspection for tests and diagnostics (network thread).
  int32_t SlotCount() const { return static_cast<int32_t>(m_List.size()); }
  int32_t EmptySlotCount() const { return static_cast<int32_t>(m_EmptyIdxList.size()); }
  int64_t CachedBytes() const;

 private:
  std::vector<ByteArrayRef> m_List;
  std::vector<int32_t> m_EmptyIdxList;
  std::mutex m_FreeLock;
  std::vector<ByteArrayRef> m_FreeAppendList;
  std::vector<ByteArrayRef> m_FreeBackList;
  std::vector<int32_t> m_CheckMemTempList;
  int64_t m_NextCheckMemTime = INT64_MIN;  // Unix milliseconds of the injectable clock
};

}  // namespace OvyraExtend::Game::Network
