#pragma once
// Process-wide values that scripts and native code share without a lock (the map's camera
// angle, the portrait height bases, the registered-function list, the list and rich-text
// statics) belong to the script state's owner thread; their setters check it in debug builds.
#include <cassert>

#include "framework/Util.h"
#include "script_bridge/KorvalithState.h"

namespace OvyraExtend {

// True on the script state's owner thread, and while there is no open state.
inline bool OnScriptOwnerThread() {
  Korvalith::KorvalithState* st = Util::scriptState ? Util::scriptState() : nullptr;
  return !st || st->IsClosed() || st->isMainThread();
}

}  // namespace OvyraExtend

#define OVYRA_ASSERT_OWNER_THREAD(what) \
  assert(::OvyraExtend::OnScriptOwnerThread() && what " is written on the script state's owner thread only")
