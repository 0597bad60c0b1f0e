/*
 * Reads three global settings, builds the monster and drop pools where the settings ask for them,
 * and brings up the registry's instance. A missing row is logged and leaves its setting at the
 * present value. Running it again keeps pools that already exist.
 */
#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/DropObj.h"
#include "framework/DataManager.h"
#include "framework/Util.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

void ActorMgr::Init() {
  const GlobalDataProvider* g = DataManager::globalDataProvider.get();
  auto info = [g](const char* key) -> const GlobalInfo* {
    const GlobalInfo* i = g ? g->GetGlobalInfo(key) : nullptr;
    if (!i) Debug::LogError(Format("ActorMgr::Init: the global table has no {0}", key));
    return i;
  };
  if (auto* v = info("bUseMonPool")) useMonPool = v->BooleanValue;
  if (auto* v = info("bUseDropPool")) useDropPool = v->BooleanValue;
  if (auto* v = info("nNextUpdatePlayerVisibilityTick"); v && v->DoubleValue > 0)
    nextUpdatePlayerVisibilityTick = static_cast<float>(v->DoubleValue);
  if (useMonPool && !monsterPool) {
    monsterPool = std::make_unique<PoolEx<Monster>>(false);
    monsterPool->latten = 120;
  }
  if (useDropPool && !dropPool) {
    dropPool = std::make_unique<PoolEx<DropObj>>(false);
    dropPool->latten = 120;
  }
  // The registry's component starts ticking from here on.
  Instance();
  // Taken off before it is added, so that a second Init does not leave the handler registered
  // twice.
  Util::RemoveClearMemoryAction(&ClearMemoryProc);
  Util::AddClearMemoryAction(&ClearMemoryProc);
}

}  // namespace OvyraExtend
