/*
 * Recycles small byte arrays between the thread that receives and the thread that gives back. An
 * array taken from m_List leaves its slot null and the slot's index in m_EmptyIdxList, which is
 * where a later return is filed. Put touches only the locked hand-back list, so the slots
 * themselves need no lock as long as Get and SubmitFree stay on one thread.
 */
#include "net/ByteArrayPool.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

using OvyraEngine::Debug;

namespace OvyraExtend::Game::Network {

ByteArrayRef ByteArrayPool::Get(int32_t size) {
  if (size < 0) size = 0;
  if (size >= NoCacheSize) return ByteArray::New(size);
  ByteArrayRef taken;
  // With as many empty indexes as slots there is nothing cached to search.
  if (m_EmptyIdxList.size() < m_List.size()) {
    int32_t best = -1;
    int32_t bestExcess = INT32_MAX;
    for (int32_t i = static_cast<int32_t>(m_List.size()) - 1; i >= 0; --i) {
      const ByteArrayRef& a = m_List[i];
      if (!a || a->Length() < size) continue;
      int32_t excess = a->Length() - size;
      // An excess of up to 32 bytes ends the search; otherwise the tightest fit wins. For size
      // 100, a 256-byte array is kept as a candidate until a 128-byte one turns up.
      if (excess <= 32) {
        best = i;
        break;
      }
      if (excess < bestExcess) {
        bestExcess = excess;
        best = i;
      }
    }
    if (best >= 0) {
      taken = std::move(m_List[best]);
      m_List[best] = nullptr;
      m_EmptyIdxList.push_back(best);
    }
  }
  if (!taken) {
    // The new slot starts out empty, reserving a place for this array's return. Its length is
    // rounded up to a multiple of 32, so 100 becomes 128.
    m_EmptyIdxList.push_back(static_cast<int32_t>(m_List.size()));
    m_List.emplace_back();
    taken = ByteArray::New((size + 31) / 32 * 32);
  }
  // Without this the next Put would take the array for a duplicate. A reused array still holds its
  // old bytes and may be longer than size.
  taken->pooled_.store(false, std::memory_order_relaxed);
  return taken;
}

void ByteArrayPool::Put(ByteArrayRef bytes) {
  if (!bytes || bytes->Length() >= NoCacheSize) return;
  // The exchange tests and sets in one step, so of two concurrent calls only one gets past it.
  if (bytes->pooled_.exchange(true, std::memory_order_acq_rel)) {
    // Stored twice, one array would later be handed to two packets at once.
    Debug::LogAssertion("ByteArrayPool Put: the array was given back twice");
    return;
  }
  std::lock_guard<std::mutex> g(m_FreeLock);
  m_FreeAppendList.push_back(std::move(bytes));
}

void ByteArrayPool::SubmitFree() {
  {
    // Only the swap happens under the lock, so Put is not held up by the filing below.
    std::lock_guard<std::mutex> g(m_FreeLock);
    m_FreeAppendList.swap(m_FreeBackList);
    m_FreeAppendList.clear();
  }
  for (auto it = m_FreeBackList.rbegin(); it != m_FreeBackList.rend(); ++it) {
    if (m_EmptyIdxList.empty() || m_EmptyIdxList.back() < 0) {
      if (!m_EmptyIdxList.empty()) m_EmptyIdxList.pop_back();
      Debug::LogAssertion("ByteArrayPool Internal Error 211");
      continue;  // not ours: dropped
    }
    // Any empty slot will do; an array need not return to the one it came from.
    int32_t idx = m_EmptyIdxList.back();
    m_EmptyIdxList.pop_back();
    if (idx >= static_cast<int32_t>(m_List.size())) {
      Debug::LogAssertion("ByteArrayPool Internal Error 211");
      continue;
    }
    if (m_List[idx]) Debug::LogAssertion("ByteArrayPool Internal Error 201");
    m_List[idx] = std::move(*it);
  }
  m_FreeBackList.clear();
  int64_t now = OvyraEngine::Clock::Get().UnixMs();
  if (now >= m_NextCheckMemTime) {
    m_NextCheckMemTime = now + CheckMemIntervalMs;
    FreeCacheMemorys();
  }
}

int64_t ByteArrayPool::CachedBytes() const {
  int64_t sum = 0;
  for (auto& a : m_List)
    if (a) sum += a->Length();
  return sum;
}

void ByteArrayPool::FreeCacheMemorys() {
  m_CheckMemTempList.clear();
  int64_t sum = 0;
  for (int32_t i = static_cast<int32_t>(m_List.size()) - 1; i >= 0; --i) {
    if (m_List[i]) {
      m_CheckMemTempList.push_back(i);
      sum += m_List[i]->Length();
    }
  }
  while (sum > MaxCachedBytes && !m_CheckMemTempList.empty()) {
    // The indexes were gathered from high to low, so the back of the list is the lowest slot.
    int32_t idx = m_CheckMemTempList.back();
    m_CheckMemTempList.pop_back();
    sum -= m_List[idx]->Length();
    m_List[idx] = nullptr;
    m_EmptyIdxList.push_back(idx);
  }
}

}  // namespace OvyraExtend::Game::Network
