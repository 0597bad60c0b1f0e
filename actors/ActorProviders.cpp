#include "actors/ActorProviders.h"

#include "app/framework/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using OvyraEngine::Format;
using OvyraEngine::Ref;

void LangDataProvider::Load() {
  for (int n : {3, 8}) langs[n] = LoadTable(Format("configs/lang/Lang{0}.csv", n));
}

}  // namespace OvyraExtend
