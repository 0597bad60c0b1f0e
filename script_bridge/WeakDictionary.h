#pragma once
// A map whose values are held weakly. Values are counted objects that publish a WeakCell
// and clear it first thing in their (final) destructor.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/core/SpinLock.h"

namespace Korvalith {

struct WeakCell {
  OvyraEngine::SpinLock lock;
  OvyraEngine::Object* target = nullptr;

  // A strong reference to the target while it lives, else null. The count is raised only
  // while it is above 0, so a target whose last release races with us is never handed out.
  template <class V>
  OvyraEngine::Ref<V> Lock() {
    std::lock_guard<OvyraEngine::SpinLock> g(lock);
    if (!target || !target->TryAddRef()) return nullptr;  // gone, or on its way out
    return OvyraEngine::Ref<V>::Adopt(static_cast<V*>(target));
  }
  // f(target) under the lock, or a default result when the target has gone. A target
  // clears its handle first thing in its destructor, so it stays whole while f runs, even
  // when its last release races with us; f must not keep it.
  template <class V, class F>
  auto With(F&& f) -> decltype(f(static_cast<V*>(nullptr))) {
    std::lock_guard<OvyraEngine::SpinLock> g(lock);
    if (!target) return {};
    return f(static_cast<V*>(target));
  }
  void Clear() {
    std::lock_guard<OvyraEngine::SpinLock> g(lock);
    target = nullptr;
  }
};

template <class K, class V>
class WeakDictionary {
 public:
  using Value = OvyraEngine::Ref<V>;

  Value Get(const K& key) const {
    auto it = dict_.find(key);
    if (it == dict_.end()) throw OvyraEngine::KeyNotFoundException("The given key was not present in the dictionary.");
    return it->second->template Lock<V>();
  }
  void Set(const K& key, const Value& v) { Add(key, v); }
  void Add(const K& key, const Value& v) {
    auto it = dict_.find(key);
    if (it == dict_.end()) {
      dict_.emplace(key, v->WeakCellOf());
      return;
    }
    if (it->second->template Lock<V>()) throw OvyraEngine::ArgumentException("key exists");
    it->second = v->WeakCellOf();
  }
  bool ContainsKey(const K& key) const { return dict_.count(key) != 0; }
  bool Remove(const K& key) { return dict_.erase(key) != 0; }
  bool TryGetValue(const K& key, Value& out) const {
    auto it = dict_.find(key);
    if (it == dict_.end()) {
      out = nullptr;
      return false;
    }
    out = it->second->template Lock<V>();
    return true;
  }
  // f(value) under the value's handle without counting it (WeakCell::With); a default
  // result for a missing key or a value that has gone.
  template <class F>
  auto With(const K& key, F&& f) const -> decltype(f(static_cast<V*>(nullptr))) {
    auto it = dict_.find(key);
    if (it == dict_.end()) return {};
    return it->second->template With<V>(std::forward<F>(f));
  }
  std::vector<K> Keys() const {
    std::vector<K> k;
    for (auto& [key, _] : dict_) k.push_back(key);
    return k;
  }
  std::vector<Value> Values() const {
    std::vector<Value> v;
    for (auto& [_, cell] : dict_) v.push_back(cell->template Lock<V>());
    return v;
  }
  size_t Count() const { return dict_.size(); }
  void Clear() { dict_.clear(); }

 private:
  std::map<K, std::shared_ptr<WeakCell>> dict_;
};

}  // namespace Korvalith
