#pragma once
// The live script wrappers of a UI manager, in play order, walked from the last to the first
// every frame. Callbacks run during the walk may add wrappers (after the walk's range) or
// remove others (their slots are emptied until the walk ends), so that the walk visits each
// wrapper of its range once.
#include <algorithm>
#include <exception>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/TextFormat.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

template <class W>
class WrapperList {
 public:
  void PushBack(OvyraEngine::Ref<W> w) { items_.push_back(std::move(w)); }
  void Remove(W* w) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const OvyraEngine::Ref<W>& x) { return x.Get() == w; });
    if (it == items_.end()) return;
    if (walking_)
      it->Reset();
    else
      items_.erase(it);
  }
  size_t Count() const {
    return static_cast<size_t>(std::count_if(items_.begin(), items_.end(), [](const auto& w) { return bool(w); }));
  }
  // Each wrapper for which ends(w) holds gets end(w) and leaves the list.
  template <class Ends, class End>
  void Walk(Ends&& ends, End&& end) {
    walking_ = true;
    for (size_t i = items_.size(); i-- > 0;) {
      OvyraEngine::Ref<W> w = items_[i];
      if (!w || !ends(*w)) continue;
      end(*w);
      items_[i].Reset();
    }
    walking_ = false;
    std::erase_if(items_, [](const OvyraEngine::Ref<W>& w) { return !w; });
  }
  void Clear() { items_.clear(); }

 private:
  std::vector<OvyraEngine::Ref<W>> items_;
  bool walking_ = false;
};

// Calls a wrapper's script destroy function once; a script error is logged, never thrown on.
inline void CallDestroyFunction(OvyraEngine::Ref<Korvalith::LuaFunction>& fn, const char* who) {
  OvyraEngine::Ref<Korvalith::LuaFunction> f = std::move(fn);
  fn = nullptr;
  if (!f) return;
  try {
    f->call();
  } catch (const std::exception& e) {
    OvyraEngine::Debug::LogError(OvyraEngine::Format("{0} destroy callback: {1}", who, e.what()));
  }
}

// Calls a wrapper's native destroy callback once, the same way.
template <class D, class A>
void CallDestroyCallback(OvyraEngine::Ref<D>& cb, const A& arg, const char* who) {
  OvyraEngine::Ref<D> f = std::move(cb);
  cb = nullptr;
  if (!f) return;
  try {
    f->Invoke(arg);
  } catch (const std::exception& e) {
    OvyraEngine::Debug::LogError(OvyraEngine::Format("{0} destroy callback: {1}", who, e.what()));
  }
}

}  // namespace OvyraExtend
