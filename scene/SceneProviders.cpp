#include "scene/SceneProviders.h"

#include <climits>
#include <sstream>

#include "framework/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using OvyraEngine::Format;
using OvyraEngine::Ref;

}  // namespace OvyraExtend
