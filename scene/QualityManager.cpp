#include "scene/QualityManager.h"

#include "engine/PlayerPrefs.h"

namespace OvyraExtend {

void QualityManager::Init() {
  qualityLevel_ = OvyraEngine::PlayerPrefs::GetInt(kQualityKey, 0);
  highFrame_ = false;
}

OVYRA_TYPE_IMPL(QualityManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

}  // namespace OvyraExtend
