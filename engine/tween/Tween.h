#pragma once
// The engine's tweens: a float driven through a getter and a setter, an image's alpha, and
// sequences of those with intervals and callbacks. Headless: every running tween is stepped
// once a frame by the frame driver with the scaled frame time; nothing else moves them.
//
//   Ref<Tween> t = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10, 0.5f);
//   t->SetEase(Ease::OutQuad);
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Type.h"

namespace OvyraEngine {

class MaskableGraphic;

// The ease numbers scripts use: 0 unset, 1 linear, then in, out and in-out of each family
// from sine to bounce, then the flash family.
enum class Ease : int32_t {
  Unset = 0,
  Linear = 1,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  Flash = 32, InFlash, OutFlash, InOutFlash,
};
constexpr int32_t kEaseCount = 36;

// The eased position (0 at t = 0, 1 at t = 1) of a linear position t in 0..1. Unset eases
// as OutQuad, the tweens' default. A number outside the list eases as linear. The flash
// family with one flash is the plain, in, out and in-out quadratic ramp.
float Evaluate(Ease ease, float t);

class Sequence;

class Tween : public Object {
  OVYRA_TYPE(Tween)
 public:
  ~Tween() override;
  // Seconds of one play, nested tweens and intervals included.
  virtual float Duration() const = 0;
  float Elapsed() const { return elapsed_; }
  Ease ease() const { return ease_; }
  Tween& SetEase(Ease e);
  Tween& OnComplete(std::function<void()> f);
  // A recyclable tween is handed out again by a later Tweens call once it is killed and
  // nothing else holds it; recycling off keeps a killed handle for its holder alone.
  Tween& SetRecyclable(bool on);
  bool recyclable() const { return recyclable_; }
  // Running (not killed, not completed).
  bool IsActive() const { return !killed_ && !completed_; }
  bool IsComplete() const { return completed_; }
  bool IsKilled() const { return killed_; }
  // Jumps to the end state and completes (the callback runs once).
  void Complete();
  // Stops it for good; with complete, first to the end state.
  void Kill(bool complete = false);
  // Moves the tween to the time (clamped to its duration) as a step of that size would.
  void Goto(float time);

 protected:
  friend class Sequence;
  friend class Tweens;
  friend struct TweenRunner;
  Tween() = default;
  // The eased position to show for the linear position in 0..1 of this tween alone.
  virtual void Apply(float elapsed) = 0;
  // Called when a play starts at time 0 (start values are taken here).
  virtual void Begin() {}
  // Advances by dt; false once the tween ended.
  bool Step(float dt);
  void Finish();

  float elapsed_ = 0;
  bool begun_ = false;
  bool killed_ = false;
  bool completed_ = false;
  bool recyclable_ = true;
  bool nested_ = false;  // driven by a sequence, not by the frame
  Ease ease_ = Ease::Unset;
  std::function<void()> onComplete_;
};

// A float from its value at start to an end value.
class FloatTween final : public Tween {
  OVYRA_TYPE(FloatTween)
 public:
  float Duration() const override { return duration_; }
  float startValue() const { return from_; }
  float endValue() const { return to_; }

 private:
  friend class Tweens;
  friend struct TweenRunner;
  void Begin() override;
  void Apply(float elapsed) override;
  std::function<float()> get_;
  std::function<void(float)> set_;
  float from_ = 0, to_ = 0, duration_ = 0;
};

// Nested tweens at their places on the sequence's own time line. A tween added to a
// sequence leaves the frame's list and plays only there; the sequence itself eases linearly
// unless given another ease.
class Sequence final : public Tween {
  OVYRA_TYPE(Sequence)
  friend struct TweenRunner;
 public:
  float Duration() const override { return duration_; }
  // At the end of the time line.
  Sequence& Append(Ref<Tween> t);
  // At the given time (the later of them ends the line).
  Sequence& Insert(float at, Ref<Tween> t);
  // At the start of the last one appended or inserted.
  Sequence& Join(Ref<Tween> t);
  Sequence& AppendInterval(float seconds);
  // Runs when the time line passes its place (once per play).
  Sequence& AppendCallback(std::function<void()> f);
  size_t size() const { return items_.size(); }

 private:
  friend class Tweens;
  struct Item {
    float at = 0;
    Ref<Tween> tween;            // or
    std::function<void()> call;  // a callback
    bool called = false;
  };
  void Begin() override;
  void Apply(float elapsed) override;
  Sequence& Place(float at, Ref<Tween> t);
  std::vector<Item> items_;
  float duration_ = 0;
  float lastStart_ = 0;
};

class Tweens {
 public:
  static Ref<FloatTween> To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
  // The graphic's colour alpha to end.
  static Ref<FloatTween> Fade(MaskableGraphic* graphic, float end, float duration);
  static Ref<Sequence> NewSequence();
  // Steps every running tween (the frame driver calls it once a frame).
  static void Update(float dt);
  static size_t ActiveCount();
  // Kills everything without completing (restarts, tests).
  static void Reset();
};

}  // namespace OvyraEngine
