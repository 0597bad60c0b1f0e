#pragma once
#include "app/framework/Manager.h"

namespace OvyraExtend {

class QualityManager : public Manager {
  OVYRA_TYPE(QualityManager)
 public:
  // Takes the quality level stored in the settings and switches high-frame mode off.
  void Init();
  int qualityLevel() const { return qualityLevel_; }
  bool highFrame() const { return highFrame_; }

  static constexpr const char* kQualityKey = "SETTING_QUALITY_LEVEL_NEW";

 private:
  int qualityLevel_ = 0;
  bool highFrame_ = false;
};

}  // namespace OvyraExtend
