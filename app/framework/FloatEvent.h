#pragma once
// An engine event carrying one float (slider values, progress and the like) whose
// listeners can be told apart, so that one added for a script function can be removed.
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace OvyraExtend {

class FloatListener : public OvyraEngine::Object {
 public:
  explicit FloatListener(std::function<void(float)> f) : fn(std::move(f)) {}
  std::function<void(float)> fn;
};

class FloatEvent {
 public:
  void AddListener(OvyraEngine::Ref<FloatListener> l) {
    if (l) listeners_.push_back(std::move(l));
  }
  // The first registration of exactly that listener.
  void RemoveListener(const FloatListener* l) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if (it->Get() == l) {
        listeners_.erase(it);
        return;
      }
    }
  }
  void RemoveAllListeners() { listeners_.clear(); }
  // Listeners added or removed while it runs take effect from the next call.
  void Invoke(float v) const {
    auto copy = listeners_;
    for (auto& l : copy)
      if (l->fn) l->fn(v);
  }
  const std::vector<OvyraEngine::Ref<FloatListener>>& listeners() const { return listeners_; }

 private:
  std::vector<OvyraEngine::Ref<FloatListener>> listeners_;
};

}  // namespace OvyraExtend
