#pragma once
// A callback as something a staged routine can co_await: the callback calls Done(), the
// routine waits with `co_await op` (checked once per frame, at once when already done).
// Shared by reference count, so a callback that arrives after its waiter gave up still
// finds it alive.
//
//   auto op = MakeRef<CallbackOperation>();
//   res->LoadPrefab(bundle, name, [op](const Objects&) { op->Done(); });
//   co_await op;
#include "engine/core/Object.h"

namespace OvyraExtend {

class CallbackOperation final : public OvyraEngine::Object {
 public:
  bool IsDone() const { return done_; }
  void Done() { done_ = true; }

 private:
  bool done_ = false;
};

}  // namespace OvyraExtend
