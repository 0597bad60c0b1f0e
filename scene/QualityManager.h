#pragma once
#include <cstdint>

#include "app/framework/Manager.h"
#include "engine/GameObject.h"

namespace OvyraExtend {

class QualityManager : public Manager {
  OVYRA_TYPE(QualityManager)
 public:
  // Takes the quality level stored in the settings and switches high-frame mode off.
  void Init();
  // Fits an actor's model to the current level; no level changes actor models.
  void ApplyActorQuality(uint32_t, OvyraEngine::GameObject*) {}
  int qualityLevel() const { return qualityLevel_; }
  bool highFrame() const { return highFrame_; }

  static constexpr const char* kQualityKey = "SETTING_QUALITY_LEVEL_NEW";

 private:
  int qualityLevel_ = 0;
  bool highFrame_ = false;
};

}  // namespace OvyraExtend
