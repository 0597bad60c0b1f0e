#include "actors/ActorMgr.h"

#include "app/framework/DataManager.h"
#include "app/framework/Util.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
void ClearActorMemory() {}
}  // namespace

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
    playerVisibilityTick = static_cast<float>(v->DoubleValue);
  Util::RemoveClearMemoryAction(&ClearActorMemory);
  Util::AddClearMemoryAction(&ClearActorMemory);
}

}  // namespace OvyraExtend
