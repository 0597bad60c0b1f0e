/*
 * When first run, it picks the object's graphic and enlarges the object evenly to cover the root
 * of its hierarchy; without two distinct rectangles the scale stays.
 */
#include "scene/FullscreenImageScaler.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/UIElements.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(FullscreenImageScaler, ScriptBehaviour, "", kGameModule, kTypeNone)

void FullscreenImageScaler::Start() {
  if (Ref<RawImage> img = gameObject()->GetComponent<RawImage>())
    mTarget = img;
  else if (Ref<Text> text = gameObject()->GetComponent<Text>())
    mTarget = text;
  auto* self = dynamic_cast<RectTransform*>(transform());
  auto* root = transform() ? transform()->root() : nullptr;
  auto* canvas = root ? dynamic_cast<RectTransform*>(root) : nullptr;
  if (!self || !canvas || canvas == self) return;
  Rect img = self->rect(), cv = canvas->rect();
  if (img.width <= 0 || img.height <= 0) return;
  float fx = cv.width > img.width ? cv.width / img.width : 1.0f;
  float fy = cv.height > img.height ? cv.height / img.height : 1.0f;
  // The larger ratio covers both axes: a 100 x 50 picture on a 200 x 200 canvas gives 2 and 4, so
  // 4 wins.
  float f = std::max(fx, fy);
  self->SetLocalScale({f, f, 1});
}

}  // namespace OvyraExtend
