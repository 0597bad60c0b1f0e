#pragma once
// Small generic pools that let hot code reuse objects instead of allocating them.
//  TSObjectPool  - locked first-in-first-out queue, for objects that cross threads;
//  TUSObjectPool - the same without a lock, main thread only;
//  ObjectPool    - a stack with get and release callbacks, main thread only.
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace OvyraExtend::Game::ObjectPool {

// A first-in-first-out queue in one growing array: once it has held as many entries as it
// will, putting and taking allocate nothing (a deque allocates a block every so many).
template <class V>
class Ring {
 public:
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  V PopFront() {
    if (count_ == 0) return V();
    V v = std::move(items_[head_]);
    head_ = (head_ + 1) % items_.size();
    --count_;
    return v;
  }
  void PushBack(V v) {
    if (count_ == items_.size()) {
      std::vector<V> grown(items_.empty() ? 8 : items_.size() * 2);
      for (size_t k = 0; k < count_; ++k) grown[k] = std::move(items_[(head_ + k) % items_.size()]);
      items_.swap(grown);
      head_ = 0;
    }
    items_[(head_ + count_) % items_.size()] = std::move(v);
    ++count_;
  }
  void Swap(Ring& o) {
    items_.swap(o.items_);
    std::swap(head_, o.head_);
    std::swap(count_, o.count_);
  }

 private:
  std::vector<V> items_;
  size_t head_ = 0, count_ = 0;
};

// T derives from Object and has a default constructor. A pooled entry may be null.
template <class T>
class TSObjectPool {
 public:
  explicit TSObjectPool(bool autoAlloc) : allocWhenEmpty_(autoAlloc) {}

  // The oldest pooled object; a new T when that is null or the pool is empty and
  // allocation is on; otherwise null.
  OvyraEngine::Ref<T> Get() {
    OvyraEngine::Ref<T> obj;
    {
      std::lock_guard<std::mutex> g(lockObject);
      obj = objectQueue.PopFront();
    }
    if (!obj && allocWhenEmpty_.load(std::memory_order_relaxed)) obj = OvyraEngine::Ref<T>(new T());
    return obj;
  }
  // Never refused: no limit and no duplicate check.
  void Put(OvyraEngine::Ref<T> obj) {
    std::lock_guard<std::mutex> g(lockObject);
    objectQueue.PushBack(std::move(obj));
  }
  int Count() const {
    std::lock_guard<std::mutex> g(lockObject);
    return static_cast<int>(objectQueue.size());
  }
  void Clear() {
    Ring<OvyraEngine::Ref<T>> old;
    {
      std::lock_guard<std::mutex> g(lockObject);
      old.Swap(objectQueue);
    }  // released outside the lock
  }
  bool allocWhenEmpty() const { return allocWhenEmpty_.load(); }
  void SetAllocWhenEmpty(bool on) { allocWhenEmpty_.store(on); }

 private:
  mutable std::mutex lockObject;
  Ring<OvyraEngine::Ref<T>> objectQueue;
  std::atomic<bool> allocWhenEmpty_;
};

template <class T>
class TUSObjectPool {
 public:
  explicit TUSObjectPool(bool autoAlloc) : allocWhenEmpty(autoAlloc) {}
  OvyraEngine::Ref<T> Get() {
    OvyraEngine::Ref<T> obj;
    if (!objectQueue.empty()) {
      obj = std::move(objectQueue.front());
      objectQueue.pop_front();
    }
    if (!obj && allocWhenEmpty) obj = OvyraEngine::Ref<T>(new T());
    return obj;
  }
  void Put(OvyraEngine::Ref<T> obj) { objectQueue.push_back(std::move(obj)); }
  int Count() const { return static_cast<int>(objectQueue.size()); }
  void Clear() { objectQueue.clear(); }

  bool allocWhenEmpty;

 private:
  std::deque<OvyraEngine::Ref<T>> objectQueue;
};

// Elements are compared with ==, so a Ref or pointer element compares by identity.
template <class T>
class ObjectPool {
 public:
  using Action = std::function<void(T&)>;
  ObjectPool(Action actionOnGet, Action actionOnRelease)
      : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

  // The most recently released element. The pool never creates: an empty pool throws
  // InvalidOperationException.
  T Get() {
    if (m_Stack.empty()) throw OvyraEngine::InvalidOperationException("Stack empty.");
    T element = std::move(m_Stack.back());
    m_Stack.pop_back();
    if (m_ActionOnGet) m_ActionOnGet(element);
    return element;
  }
  // An element that is already pooled is reported and not pushed again: pushing it twice
  // would hand one object to two users.
  void Release(T element) {
    for (const T& pooled : m_Stack)
      if (pooled == element) {
        OvyraEngine::Debug::LogError("Internal error. Trying to destroy object that is already released to pool.");
        return;
      }
    if (m_ActionOnRelease) m_ActionOnRelease(element);
    m_Stack.push_back(std::move(element));
  }
  int countInactive() const { return static_cast<int>(m_Stack.size()); }

 private:
  std::vector<T> m_Stack;
  Action m_ActionOnGet;
  Action m_ActionOnRelease;
};

}  // namespace OvyraExtend::Game::ObjectPool
