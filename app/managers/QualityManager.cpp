/*
 * Starts quality from the saved level, or 0, with high-frame off.
 */
#include "app/managers/QualityManager.h"

#include "engine/PlayerPrefs.h"

namespace OvyraExtend {

void QualityManager::Init() {
  qualityLevel_ = OvyraEngine::PlayerPrefs::GetInt(kQualityKey, 0);
  highFrame_ = false;
}

}  // namespace OvyraExtend
