#pragma once
// A locked first-in first-out pool of counted objects, for objects that cross threads.
#include <deque>
#include <mutex>

#include "engine/core/Object.h"

namespace OvyraExtend::Game::ObjectPool {

template <class T>
class TSObjectPool {
 public:
  explicit TSObjectPool(bool allocWhenEmpty) : allocWhenEmpty_(allocWhenEmpty) {}

  // The oldest object; a new one when empty and allocation is on, else null.
  OvyraEngine::Ref<T> Get() {
    {
      std::lock_guard<std::mutex> g(lockObject);
      if (!queue_.empty()) {
        OvyraEngine::Ref<T> o = std::move(queue_.front());
        queue_.pop_front();
        return o;
      }
    }
    if (!allocWhenEmpty_) return nullptr;
    return OvyraEngine::Ref<T>(new T());
  }
  void Put(OvyraEngine::Ref<T> obj) {
    if (!obj) return;
    std::lock_guard<std::mutex> g(lockObject);
    queue_.push_back(std::move(obj));
  }
  size_t Count() const {
    std::lock_guard<std::mutex> g(lockObject);
    return queue_.size();
  }
  void Clear() {
    std::deque<OvyraEngine::Ref<T>> old;
    {
      std::lock_guard<std::mutex> g(lockObject);
      old.swap(queue_);
    }
  }

 private:
  mutable std::mutex lockObject;
  std::deque<OvyraEngine::Ref<T>> queue_;
  bool allocWhenEmpty_;
};

}  // namespace OvyraExtend::Game::ObjectPool
