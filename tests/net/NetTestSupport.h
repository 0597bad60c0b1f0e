#pragma once
// Shared bits of the network tests: a packet collector with bounded waits.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "net/GameConnection.h"
#include "tests/support/Wait.h"

namespace NetTest {
using namespace OvyraExtend::Game::Network;

// Receives what the connection hands out, on the network thread, and lets the test wait.
class Collector {
 public:
  void Attach(GameConnection& c, bool raw = true, bool script = true, bool events = true) {
    if (events) c.SetEventCallBack([this](NetPacketRef p) { Add(std::move(p)); });
    if (raw)
      c.SetRawPacketCallBack([this](NetPacketRef p) {
        p->raw = true;
        p->ev = NetworkEvent::Packet;
        Add(std::move(p));
      });
    if (script)
      c.SetLuaPacketCallBack([this](NetPacketRef p) {
        p->raw = false;
        p->ev = NetworkEvent::Packet;
        Add(std::move(p));
      });
  }
  void Add(NetPacketRef p) {
    {
      std::lock_guard<std::mutex> g(m_);
      all_.push_back(std::move(p));
    }
    cv_.notify_all();
  }
  std::vector<NetPacketRef> All() const {
    std::lock_guard<std::mutex> g(m_);
    return all_;
  }
  size_t Size() const {
    std::lock_guard<std::mutex> g(m_);
    return all_.size();
  }
  void Clear() {
    std::lock_guard<std::mutex> g(m_);
    all_.clear();
  }
  size_t Count(NetworkEvent ev) const {
    std::lock_guard<std::mutex> g(m_);
    size_t n = 0;
    for (auto& p : all_) n += p->ev == ev;
    return n;
  }
  // The n-th packet or event of kind ev (0-based), waiting up to timeoutMs; null when none came.
  NetPacketRef WaitFor(NetworkEvent ev, size_t nth = 0, int timeoutMs = 5000) const {
    std::unique_lock<std::mutex> g(m_);
    NetPacketRef found;
    cv_.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] {
      size_t k = 0;
      for (auto& p : all_)
        if (p->ev == ev && k++ == nth) return (found = p), true;
      return false;
    });
    return found;
  }
  // Event codes and packets in arrival order, packets as 106.
  std::vector<int> Codes() const {
    std::lock_guard<std::mutex> g(m_);
    std::vector<int> v;
    for (auto& p : all_) v.push_back(static_cast<int>(p->ev));
    return v;
  }

 private:
  mutable std::mutex m_;
  mutable std::condition_variable cv_;
  std::vector<NetPacketRef> all_;
};

inline std::vector<uint8_t> Body(const NetPacketRef& p) {
  return p && p->buffer ? std::vector<uint8_t>(p->buffer->Data(), p->buffer->Data() + p->len) : std::vector<uint8_t>{};
}

// Waits (bounded, without sleeping) until the network loop has made `turns` more turns.
// How long a test waits for the gate's word. Generous: on a loaded machine the gate thread
// can be held back for seconds, and a wait that ends early reads a log still filling.
inline constexpr int kGateAnswerMs = 20000;

inline bool WaitTurns(const GameConnection& c, uint64_t turns, int timeoutMs = 5000) {
  uint64_t target = c.LoopCount() + turns;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (c.LoopCount() < target) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

template <class Pred>
bool WaitUntil(Pred p, int timeoutMs = 5000) {
  return OvyraTest::WaitUntil(p, std::chrono::milliseconds(timeoutMs));
}

}  // namespace NetTest
