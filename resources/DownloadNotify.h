#pragma once
// A shared progress record: bytes credited so far against bytes expected. Counters are
// 64-bit so many large files never wrap; readers on any thread see whole values.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/core/Object.h"

namespace OvyraExtend::Game::ResourceLoader {

class DownloadNotify : public OvyraEngine::Object {
 public:
  std::mutex syncRoot;  // guards changes of BytesReceived

  int64_t BytesReceived() const { return bytesReceived_.load(std::memory_order_acquire); }
  void SetBytesReceived(int64_t v) {
    std::lock_guard lk(syncRoot);
    bytesReceived_.store(v, std::memory_order_release);
  }
  int64_t TotalBytes() const { return totalBytes_.load(std::memory_order_acquire); }
  void SetTotalBytes(int64_t v) { totalBytes_.store(v, std::memory_order_release); }
  // n may be negative: a failed attempt's bytes are taken back before its retry.
  void AddDownloadBytes(int64_t n) {
    std::lock_guard lk(syncRoot);
    AddLocked(n);
  }
  // For callers that already hold syncRoot.
  void AddLocked(int64_t n) { bytesReceived_.store(bytesReceived_.load(std::memory_order_relaxed) + n, std::memory_order_release); }

 private:
  std::atomic<int64_t> bytesReceived_{0};
  std::atomic<int64_t> totalBytes_{0};
};

}  // namespace OvyraExtend::Game::ResourceLoader
