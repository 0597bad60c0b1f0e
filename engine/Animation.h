#pragma once
// Clips played by name. Headless: a playing state's time advances with game time.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace OvyraEngine {

enum class WrapMode : int { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };
// BasedOnRenderers: the animation advances only while a renderer of its object is visible.
enum class AnimationCullingType : int { AlwaysAnimate = 0, BasedOnRenderers = 1 };
enum class QueueMode : int { CompleteOthers = 0, PlayNow = 2 };
enum class PlayMode : int { StopSameLayer = 0, StopAll = 4 };

class AnimationClip final : public EngineObject {
  OVYRA_TYPE(AnimationClip)
 public:
  explicit AnimationClip(std::string name = "", float length = 1.0f) : length(length) { SetName(std::move(name)); }
  float length;
  WrapMode wrapMode = WrapMode::Default;
  bool legacy = true;
};

class AnimationState final : public Object {
  OVYRA_TYPE(AnimationState)
 public:
  std::string name;
  Ref<AnimationClip> clip;
  float time = 0;
  float speed = 1;
  float weight = 0;
  bool enabled = false;
  WrapMode wrapMode = WrapMode::Default;
  // Weight change per second of a running fade; 0 when none runs.
  float fadeRate = 0;
  float fadeTarget = 0;
  // Time of the last Sample, -1 before any.
  float sampledTime = -1;
  float length() const { return clip ? clip->length : 0.0f; }
  float normalizedTime() const { return length() > 0 ? time / length() : 0.0f; }
  void SetNormalizedTime(float t) { time = t * length(); }
};

class Animation final : public Behaviour {
  OVYRA_TYPE(Animation)
 public:
  AnimationClip* clip() const { return clip_.Get(); }
  void SetClip(AnimationClip* c) { clip_ = Ref<AnimationClip>(c); }
  WrapMode wrapMode = WrapMode::Default;
  AnimationCullingType cullingType = AnimationCullingType::AlwaysAnimate;
  // Plays the default clip when the component is enabled.
  bool playAutomatically = false;

  // A clip under a name; an existing state of that name takes the new clip.
  void AddClip(AnimationClip* c, std::string_view name);
  void RemoveClip(std::string_view name);
  AnimationClip* GetClip(std::string_view name) const;
  // Null when there is no state of that name.
  AnimationState* operator[](std::string_view name) const { return State(name); }
  AnimationState* State(std::string_view name) const;
  int GetClipCount() const { return static_cast<int>(states_.size()); }

  bool Play();  // the default clip
  bool Play(std::string_view name);
  // The state plays and its weight rises to 1 over fadeLength while the others fade out.
  void CrossFade(std::string_view name, float fadeLength = 0.3f);
  // The clip cross-fades in once every other playing state has completed (CompleteOthers),
  // or at once (PlayNow); all states share one layer, so either play mode stops the others.
  // A later Play, CrossFade or Stop drops what is queued. Null when there is no such clip.
  AnimationState* CrossFadeQueued(std::string_view name, float fadeLength = 0.3f,
                                  QueueMode queue = QueueMode::CompleteOthers, PlayMode mode = PlayMode::StopSameLayer);
  // Names waiting in the queue, first to play first.
  std::vector<std::string> queued() const;
  bool HasClip(std::string_view name) const { return State(name) != nullptr; }
  // Records the pose of the enabled states at their current times.
  void Sample();
  void Stop();
  void Stop(std::string_view name);
  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;
  // The first state, in clip order, that is playing; null when none plays.
  AnimationState* FirstPlayingState() const;

 protected:
  void OnEnable() override;
  void Update() override;
  Ref<Component> Clone() const override;

 private:
  // Whether a renderer on this object or below it is visible. Kept until the hierarchy
  // changes: scanning every model's renderers each frame is most of a crowd's frame.
  bool AnyRendererVisible() const;
  mutable uint64_t visibleCheckedAt_ = 0;
  mutable bool anyRendererVisible_ = false;
  struct Queued {
    std::string name;
    float fadeLength;
  };
  void StartQueued();
  Ref<AnimationClip> clip_;
  std::vector<Ref<AnimationState>> states_;
  std::vector<Queued> queue_;
};

// What an animator layer is playing.
struct AnimatorStateInfo {
  std::string name;
  float length = 0;          // seconds of one pass of the state
  float normalizedTime = 0;  // passes played, from 0
  float speed = 1;
  bool IsName(std::string_view n) const { return name == n; }
};

// States of a controller played by name on one layer. Headless: the current state's time
// advances with game time times speed. A Play takes effect at the animator's next update,
// as Update(0) makes it current at once.
class Animator final : public Behaviour {
  OVYRA_TYPE(Animator)
 public:
  struct StateDesc {
    std::string name;
    float length = 1;
  };
  // The controller's states; the first one added is the default state.
  void AddState(std::string name, float length);
  bool HasState(int layer, std::string_view name) const;
  const std::vector<StateDesc>& states() const { return states_; }
  float speed = 1;

  // Unknown names are logged and change nothing; layer -1 is the default layer.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
  // Advances by deltaTime × speed after taking up a pending Play.
  void Update(float deltaTime);
  // The current state of layer 0 (the only layer); empty without states.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // Back to the default state at its start; a pending Play is dropped.
  void Rebind();

 protected:
  void Update() override;
  Ref<Component> Clone() const override;

 private:
  std::vector<StateDesc> states_;
  int current_ = 0;
  float time_ = 0;
  int pending_ = -1;
  float pendingTime_ = 0;
};

}  // namespace OvyraEngine
