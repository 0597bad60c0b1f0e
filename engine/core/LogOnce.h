#pragma once
// Errors that bad data would repeat every frame are logged once per key, or at most once a
// second per key. What was logged is process state: each set registers its own reset, so
// that a reset process (a test's next run, an in-process restart) reports again.
//
//   static LogOnce<std::string> gMissingRows("missing global rows", ProcessState::Layer::World);
//   if (gMissingRows.First(name)) Debug::LogError(...);
#include <map>
#include <mutex>
#include <set>
#include <string_view>

#include "engine/core/ProcessState.h"

namespace OvyraEngine {

template <class Key = bool>
class LogOnce {
 public:
  LogOnce(std::string_view name, ProcessState::Layer layer) {
    ProcessState::OnReset(name, layer, [this] { Clear(); });
  }
  LogOnce(const LogOnce&) = delete;
  LogOnce& operator=(const LogOnce&) = delete;

  // True the first time the key is seen since the last reset.
  bool First(const Key& key = Key{}) {
    std::lock_guard g(lock_);
    return seen_.insert(key).second;
  }
  void Clear() {
    std::lock_guard g(lock_);
    seen_.clear();
  }

 private:
  std::mutex lock_;
  std::set<Key> seen_;
};

template <class Key = bool>
class LogPerSecond {
 public:
  LogPerSecond(std::string_view name, ProcessState::Layer layer) {
    ProcessState::OnReset(name, layer, [this] { Clear(); });
  }
  LogPerSecond(const LogPerSecond&) = delete;
  LogPerSecond& operator=(const LogPerSecond&) = delete;

  // True when the key was not logged in the second before `now` (real seconds); the
  // answer true counts as a log at `now`.
  bool Due(const Key& key, float now) {
    std::lock_guard g(lock_);
    auto [it, fresh] = last_.try_emplace(key, now);
    if (fresh) return true;
    if (now - it->second < 1.0f) return false;
    it->second = now;
    return true;
  }
  void Clear() {
    std::lock_guard g(lock_);
    last_.clear();
  }

 private:
  std::mutex lock_;
  std::map<Key, float> last_;
};

}  // namespace OvyraEngine
