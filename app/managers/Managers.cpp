// Type descriptors of the managers that have no source file of their own yet.
#include "app/managers/CustomSceneManager.h"
#include "app/managers/EffectManager.h"
#include "app/managers/GameManager.h"
#include "app/managers/LogicManager.h"
#include "app/managers/LuaManager.h"
#include "app/managers/NetworkManager.h"
#include "app/managers/ObjectPoolManager.h"
#include "app/managers/PlotManager.h"
#include "app/managers/QualityManager.h"
#include "app/managers/ResourceManager.h"
#include "app/managers/SettingManager.h"
#include "app/managers/ShaderManager.h"
#include "app/managers/SoundManager.h"
#include "app/managers/TimerManager.h"
#include "app/managers/UIEffectManager.h"
#include "app/managers/UISoundManager.h"

namespace OvyraExtend {

// Fixes the arguments the descriptors share, so that a line below names just the class. It is
// undefined again at the end to keep it local to these uses.
#define OVYRA_MANAGER_TYPE(M) OVYRA_TYPE_IMPL(M, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_MANAGER_TYPE(SettingManager)
OVYRA_MANAGER_TYPE(SoundManager)
#ifdef OVYRA_PLAIN_NETWORK_MANAGER
OVYRA_MANAGER_TYPE(NetworkManager)
#endif
#ifdef OVYRA_PLAIN_RESOURCE_MANAGER
OVYRA_MANAGER_TYPE(ResourceManager)
#endif
OVYRA_MANAGER_TYPE(ObjectPoolManager)
#ifdef OVYRA_PLAIN_LOGIC_MANAGER
OVYRA_MANAGER_TYPE(LogicManager)
#endif
OVYRA_MANAGER_TYPE(EffectManager)
OVYRA_MANAGER_TYPE(PlotManager)
OVYRA_MANAGER_TYPE(ShaderManager)
OVYRA_MANAGER_TYPE(QualityManager)
OVYRA_MANAGER_TYPE(UIEffectManager)
OVYRA_MANAGER_TYPE(UISoundManager)
OVYRA_MANAGER_TYPE(CustomSceneManager)
#undef OVYRA_MANAGER_TYPE

}  // namespace OvyraExtend
