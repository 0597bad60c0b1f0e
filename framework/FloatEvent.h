#pragma once
// An engine event carrying one float (slider values, progress and the like) whose
// listeners can be told apart, so that one added for a script function can be removed.
// Scripts hold it as a handle that native code gives them.
#include <cstddef>
#include <functional>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace OvyraExtend {

class FloatEvent final : public OvyraEngine::Object {
  OVYRA_TYPE(FloatEvent)

 public:
  using Id = OvyraEngine::Event<float>::Id;
  Id AddListener(std::function<void(float)> fn) { return event_.Add(std::move(fn)); }
  // Removable by its identity (a script function, an owner).
  Id AddListener(const void* identity, std::function<void(float)> fn) { return event_.Add(identity, std::move(fn)); }
  bool RemoveListener(Id id) { return event_.Remove(id); }
  // The last registration under that identity.
  bool RemoveListener(const void* identity) { return event_.Remove(identity); }
  void RemoveAllListeners() { event_.Clear(); }
  // Listeners added or removed while it runs take effect from the next call.
  void Invoke(float v) const { event_.Invoke(v); }
  size_t Count() const { return event_.Count(); }

 private:
  OvyraEngine::Event<float> event_;
};

}  // namespace OvyraExtend
