#pragma once
// Full-screen image effects and curves. Headless: an enabled effect on an enabled camera
// has its render hook called once a frame, and what it would draw is recorded as blits.
#include <atomic>
#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/RenderTexture.h"

namespace OvyraEngine {

// A piecewise-linear curve through its keys, held flat before the first and after the last.
class AnimationCurve {
 public:
  struct Keyframe {
    float time = 0, value = 0;
  };
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1) { return AnimationCurve({{t0, v0}, {t1, v1}}); }
  float Evaluate(float t) const;
  const std::vector<Keyframe>& keys() const { return keys_; }

 private:
  std::vector<Keyframe> keys_;  // by time
};

class ImageEffect : public Behaviour {
  OVYRA_TYPE(ImageEffect)
 public:
  struct Blit {
    RenderTexture* source;
    RenderTexture* destination;
    Material* material;
  };
  // What the last render hook drew, in order.
  const std::vector<Blit>& blits() const { return blits_; }
  int renderCount() const { return renders_; }

  ImageEffect();
  ~ImageEffect() override;
  // Run by the frame for each enabled effect on an enabled camera.
  void RenderImage(RenderTexture* source, RenderTexture* destination);
  // Live image effects; at zero the frame skips its search for them.
  static int LiveCount() { return live_.load(std::memory_order_relaxed); }

 protected:
  virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) = 0;
  void Graphics_Blit(RenderTexture* source, RenderTexture* destination, Material* material) {
    blits_.push_back({source, destination, material});
  }

 private:
  std::vector<Blit> blits_;
  int renders_ = 0;
  static inline std::atomic<int> live_{0};
};

namespace detail {
// The frame's render step: every enabled image effect on an enabled camera.
void RenderImageEffects();
}  // namespace detail

}  // namespace OvyraEngine
