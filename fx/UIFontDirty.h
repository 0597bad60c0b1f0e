#pragma once
// Makes every active UI text regenerate once after a font's glyph texture was rebuilt, late
// in the frame, however many rebuilds the frame had.
#include "engine/Component.h"
#include "engine/core/Event.h"

namespace OvyraExtend {

class UIFontDirty final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(UIFontDirty)
 public:
  bool isDirty = false;

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  OvyraEngine::Event<>::Id listener_ = 0;
};

}  // namespace OvyraExtend
