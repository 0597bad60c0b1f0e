/*
 * Runs two players that are addressed by state name and advance times and weights. In Animation,
 * Play, CrossFade and Stop only set flags, weights and fade rates on the states; Update then
 * applies them and lastly lets StartQueued begin the next queued clip. A state's enabled flag is
 * what counts as playing, and the queue and the automatic start both depend on it. Animator has a
 * single current state instead, and its Play leaves a pending index that the next Update takes up.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/detail/World.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(AnimationClip, EngineObject, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(AnimationState, Object, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(Animation, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(Animator, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)

void Animation::AddClip(AnimationClip* c, std::string_view name) {
  if (!c) return;
  if (AnimationState* s = State(name)) {
    // Only the clip is exchanged. The state keeps its time, weight and wrap mode, so one that is
    // playing carries on with the new clip.
    s->clip = Ref<AnimationClip>(c);
    return;
  }
  Ref<AnimationState> s(new AnimationState());
  s->name = std::string(name);
  s->clip = Ref<AnimationClip>(c);
  // Copied once, so a later change to the clip's wrap mode does not reach this state.
  s->wrapMode = c->wrapMode;
  states_.push_back(s);
}

void Animation::RemoveClip(std::string_view name) {
  // Queue entries of this name stay behind. When one reaches the head, CrossFade finds no state
  // for it and the entry is simply used up.
  std::erase_if(states_, [&](const Ref<AnimationState>& s) { return s->name == name; });
}

AnimationClip* Animation::GetClip(std::string_view name) const {
  AnimationState* s = State(name);
  return s ? s->clip.Get() : nullptr;
}

AnimationState* Animation::State(std::string_view name) const {
  for (auto& s : states_)
    if (s->name == name) return s.Get();
  return nullptr;
}

bool Animation::Play() { return clip_ && Play(clip_->name()); }

// An unknown name returns false before anything is touched, queue included. Time is not rewound:
// playing a running state again does not restart it, and a state cut off by another Play later
// resumes where it stood.
bool Animation::Play(std::string_view name) {
  AnimationState* target = State(name);
  if (!target) return false;
  queue_.clear();
  for (auto& s : states_) {
    if (s.Get() == target) continue;
    s->enabled = false;
    s->weight = 0;
    s->fadeRate = 0;
  }
  target->enabled = true;
  target->weight = 1;
  target->fadeRate = 0;
  return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength) {
  AnimationState* target = State(name);
  if (!target) return;
  queue_.clear();
  // Handing over to Play also keeps the divisions below from dividing by zero.
  if (fadeLength <= 0) {
    Play(name);
    return;
  }
  for (auto& s : states_) {
    if (s.Get() == target || !s->enabled) continue;
    s->fadeTarget = 0;
    // Scaled by the current weight so that all outgoing states reach zero together: 0.5 over 0.2
    // seconds gives a rate of 2.5 per second.
    s->fadeRate = s->weight / fadeLength;
  }
  target->enabled = true;
  target->fadeTarget = 1;
  target->fadeRate = (1 - target->weight) / fadeLength;
  // A target already at full weight gets a rate of zero, which Update does not act on, so its
  // weight is settled here.
  if (target->fadeRate <= 0) target->weight = 1;
}

void Animation::Sample() {
  for (auto& s : states_)
    if (s->enabled) s->sampledTime = s->time;
}

AnimationState* Animation::CrossFadeQueued(std::string_view name, float fadeLength, QueueMode queue, PlayMode) {
  AnimationState* target = State(name);
  if (!target) return nullptr;
  if (queue == QueueMode::PlayNow) {
    CrossFade(name, fadeLength);
    return target;
  }
  queue_.push_back({std::string(name), fadeLength});
  // Tried at once so that an idle animation starts within this call and does not wait for the next
  // Update.
  StartQueued();
  return target;
}

std::vector<std::string> Animation::queued() const {
  std::vector<std::string> out;
  for (auto& q : queue_) out.push_back(q.name);
  return out;
}

// The head of the queue starts once nothing else plays.
void Animation::StartQueued() {
  // A looping or clamped state stays enabled unless it is being faded out, so Update alone does
  // not bring the queue past it.
  if (queue_.empty() || isPlaying()) return;
  Queued next = std::move(queue_.front());
  queue_.erase(queue_.begin());
  // CrossFade clears queue_, so the remaining entries are taken out first and put back afterwards.
  // With two names waiting, the first starts and the second is still queued.
  std::vector<Queued> rest = std::move(queue_);
  CrossFade(next.name, next.fadeLength);
  // CrossFade leaves the time alone, so a queued clip is rewound here.
  if (AnimationState* s = State(next.name)) s->time = 0;
  queue_ = std::move(rest);
}

void Animation::Stop() {
  queue_.clear();
  for (auto& s : states_) {
    s->enabled = false;
    s->time = 0;
    s->weight = 0;
    s->fadeRate = 0;
  }
}

// Unlike the full Stop this keeps the queue, so stopping the last playing state lets the next
// Update start the queued one.
void Animation::Stop(std::string_view name) {
  if (AnimationState* s = State(name)) {
    s->enabled = false;
    s->time = 0;
    s->weight = 0;
    s->fadeRate = 0;
  }
}

bool Animation::isPlaying() const {
  for (auto& s : states_)
    if (s->enabled) return true;
  return false;
}

AnimationState* Animation::FirstPlayingState() const {
  for (auto& s : states_)
    if (s->enabled) return s.Get();
  return nullptr;
}

void Animation::OnEnable() {
  if (playAutomatically && clip_ && !isPlaying()) Play();
}

bool Animation::IsPlaying(std::string_view name) const {
  AnimationState* s = State(name);
  return s && s->enabled;
}

namespace {
// Inactive subtrees hold no visible renderer, so they are not entered.
bool AnyVisibleInTree(const GameObject* go) {
  if (!go->IsAlive() || !go->activeSelf()) return false;
  for (auto& c : go->components())
    if (auto* r = dynamic_cast<const Renderer*>(c.Get()); r && r->enabled() && r->IsAlive()) return true;
  for (Transform* t : go->transform()->children())
    if (AnyVisibleInTree(t->gameObject())) return true;
  return false;
}
}  // namespace

bool Animation::AnyRendererVisible() const {
  if (visibleCheckedAt_ == World::hierarchyVersion) return anyRendererVisible_;
  GameObject* go = gameObject();
  anyRendererVisible_ = go && go->activeInHierarchy() && AnyVisibleInTree(go);
  visibleCheckedAt_ = World::hierarchyVersion;
  return anyRendererVisible_;
}

// The copy shares the clips but gets its own states, with speed and wrap mode carried over.
// Playback is not copied: its states start disabled at time 0 and its queue is empty.
Ref<Component> Animation::Clone() const {
  Ref<Animation> a(new Animation());
  a->wrapMode = wrapMode;
  a->cullingType = cullingType;
  a->playAutomatically = playAutomatically;
  a->clip_ = clip_;
  for (auto& s : states_) {
    Ref<AnimationState> c(new AnimationState());
    c->name = s->name;
    c->clip = s->clip;
    c->speed = s->speed;
    c->wrapMode = s->wrapMode;
    a->states_.push_back(c);
  }
  a->SetEnabled(enabled());
  return a;
}

void Animation::Update() {
  // While culled, times, fades and the queue all stand still and later go on from the same point.
  if (cullingType == AnimationCullingType::BasedOnRenderers && !AnyRendererVisible()) return;
  float dt = Time::deltaTime();
  for (auto& s : states_) {
    if (!s->enabled) continue;
    if (s->fadeRate > 0) {
      float step = s->fadeRate * dt;
      if (s->weight < s->fadeTarget)
        s->weight = std::min(s->fadeTarget, s->weight + step);
      else
        s->weight = std::max(s->fadeTarget, s->weight - step);
      // The clamping above lands exactly on the target, which makes this equality dependable. A
      // weight of 0.9 rising by 0.2 becomes 1 and the fade ends.
      if (s->weight == s->fadeTarget) {
        s->fadeRate = 0;
        // A faded-out state stops like one that was never playing.
        if (s->fadeTarget == 0) {
          s->enabled = false;
          s->time = 0;
          continue;
        }
      }
    }
    s->time += dt * s->speed;
    // The state's own mode wins and Default defers to the component's. If that is Default too, the
    // state plays once.
    WrapMode mode = s->wrapMode == WrapMode::Default ? wrapMode : s->wrapMode;
    // A state played backwards completes at its start.
    const bool ended = s->speed < 0 ? s->time <= 0 : s->time >= s->length();
    if (!ended) continue;
    if (s->speed < 0 && (mode == WrapMode::Default || mode == WrapMode::Once)) {
      s->enabled = false;
      s->time = 0;
      s->weight = 0;
      continue;
    }
    // Loop and PingPong match neither branch, so their time runs on past the length: 5 seconds of
    // a 2 second clip is a normalized time of 2.5.
    if (mode == WrapMode::ClampForever) {
      s->time = s->length();
    } else if (mode == WrapMode::Default || mode == WrapMode::Once) {
      s->enabled = false;
      s->time = 0;
      s->weight = 0;
    }
  }
  // Comes after the loop so that a state finishing in this update makes room for the queued one at
  // once.
  StartQueued();
}

// ---- animator

void Animator::AddState(std::string name, float length) {
  // A length that is not a finite non-negative number would make every time test of a
  // caller meaningless: such a state lasts nothing.
  if (!(length >= 0) || std::isinf(length)) length = 0;
  // A known name only gets the new length. States keep their positions and are not removed, so the
  // indices in current_ and pending_ stay valid.
  for (StateDesc& d : states_) {
    if (d.name == name) {
      d.length = length;
      return;
    }
  }
  states_.push_back({std::move(name), length});
}

bool Animator::HasState(int layer, std::string_view name) const {
  if (layer != 0) return false;
  return std::any_of(states_.begin(), states_.end(), [&](const StateDesc& d) { return d.name == name; });
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name != stateName) continue;
    // Any negative layer is accepted like layer 0. A layer above 0 ends in the warning even when
    // the name exists.
    if (layer > 0) break;
    pending_ = static_cast<int>(i);
    pendingTime_ = std::isfinite(normalizedTime) ? normalizedTime : 0;
    return;
  }
  Debug::LogWarning(Format("Animator.Play: state {0} could not be found on layer {1}", stateName, layer));
}

void Animator::Update(float deltaTime) {
  if (states_.empty()) return;
  if (pending_ >= 0) {
    current_ = pending_;
    // Turns passes into seconds: 0.5 of a state lasting 4 seconds starts at 2.
    time_ = pendingTime_ * states_[static_cast<size_t>(current_)].length;
    pending_ = -1;
  }
  const float step = deltaTime * speed;
  // One infinite or NaN step would spoil time_ for every later update, so it is skipped.
  if (std::isfinite(step)) time_ += step;
}

void Animator::Update() {
  // The active check is made only here; a caller of the overload with a time step can advance a
  // disabled animator.
  if (isActiveAndEnabled()) Update(Time::deltaTime());
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (layer != 0 || states_.empty()) return info;
  const StateDesc& d = states_[static_cast<size_t>(current_)];
  info.name = d.name;
  info.length = d.length;
  // Not limited to 1, so it goes on counting after the first pass. A state of length 0 reports 0
  // rather than dividing by it.
  info.normalizedTime = d.length > 0 ? time_ / d.length : 0;
  info.speed = speed;
  return info;
}

void Animator::Rebind() {
  current_ = 0;
  time_ = 0;
  pending_ = -1;
}

Ref<Component> Animator::Clone() const {
  Ref<Animator> a(new Animator());
  // Current state, time and pending Play are left out, so the copy begins at its default state.
  a->states_ = states_;
  a->speed = speed;
  a->SetEnabled(enabled());
  return a;
}

}  // namespace OvyraEngine
