/*
 * Evaluates keyed curves and runs the image effects of a frame. RenderImageEffects first gathers
 * the effects that qualify, then RenderImage empties each one's blit record and calls its hook,
 * which fills it again. A live count kept by constructor and destructor spares the search when
 * there are no effects.
 */
#include "engine/ImageEffect.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/detail/World.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(ImageEffect, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0;
  // The negated test also sends a NaN time here, to the first key's value.
  if (!(t > keys_.front().time)) return keys_.front().value;
  if (!(t < keys_.back().time)) return keys_.back().value;
  // The clamps above guarantee a key on both sides of t. Keys (0, 0) and (2, 10) at t = 0.5 give 0
  // + 10 * 0.25 = 2.5.
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
  auto lo = hi - 1;
  const float span = hi->time - lo->time;
  return span > 0 ? lo->value + (hi->value - lo->value) * ((t - lo->time) / span) : hi->value;
}

ImageEffect::ImageEffect() { live_.fetch_add(1, std::memory_order_relaxed); }
ImageEffect::~ImageEffect() { live_.fetch_sub(1, std::memory_order_relaxed); }

void ImageEffect::RenderImage(RenderTexture* source, RenderTexture* destination) {
  blits_.clear();
  ++renders_;
  OnRenderImage(source, destination);
}

namespace detail {
void RenderImageEffects() {
  if (ImageEffect::LiveCount() == 0) return;
  std::vector<Ref<ImageEffect>> effects;
  World::ForEachComponent([&](Component* c) {
    auto* e = dynamic_cast<ImageEffect*>(c);
    if (!e || !e->isActiveAndEnabled()) return;
    Ref<Camera> cam = e->gameObject()->GetComponent<Camera>();
    if (cam && cam->isActiveAndEnabled()) effects.emplace_back(e);
  });
  // Hooks run off the gathered list, not inside the component walk, and an earlier hook may have
  // disabled a later effect, hence the second test.
  for (auto& e : effects)
    if (e->isActiveAndEnabled()) e->RenderImage(nullptr, nullptr);
}
}  // namespace detail

}  // namespace OvyraEngine
