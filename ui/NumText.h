#pragma once
// Sprite numbers of the HUD (fight power, VIP level) and the float-tip manager's neighbour:
// a number shown in one of the number styles, kept as state; the digit sprites are the
// style's atlas entries, which the headless build does not draw.
#include <cstdint>
#include <vector>

#include "actors/FloatTipTypes.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace OvyraExtend {

class NumText final : public OvyraEngine::Object {
  OVYRA_TYPE(NumText)
 public:
  NumText();
  // Re-parents the number and gives it its style and position.
  void init(NumTextType type, OvyraEngine::Transform* parent, OvyraEngine::Vector3 pos);
  void setScale(float s);
  // Pixel spacing between digits; negative overlaps them.
  void setSpacing(int32_t n) { spacing = n; }
  // Centred anchors and pivot at (x, y).
  void layoutToCenter(float x, float y);
  // Shows n without a sign.
  void setNumber(int64_t n);
  OvyraEngine::GameObject* gameObject() const { return go_.Get(); }

  NumTextType type = NumTextType::eRed;
  int32_t spacing = 0;
  float scale = 1;
  int64_t number = 0;
  // The digits shown, most significant first.
  std::vector<uint8_t> digits;

 private:
  OvyraEngine::Ref<OvyraEngine::GameObject> go_;
};

class NumTextPool {
 public:
  static OvyraEngine::Ref<NumText> Get();
};

}  // namespace OvyraExtend
