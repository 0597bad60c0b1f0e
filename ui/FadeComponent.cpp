#include "ui/FadeComponent.h"

#include <cmath>

#include "engine/core/ProcessState.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(FadeComponent, ScriptBehaviour, "", kGameModule, kTypeNone)

void FadeComponent::PreInit() {
  if (Alive(instance_)) return;
  Ref<GameObject> go = GameObject::Create("Fade");
  go->AddComponent<RectTransform>();
  if (auto layer = GameObject::Find("TopCanvas/TopLayer")) go->transform()->SetParent(layer->transform(), false);
  go->transform()->SetLocalPosition({0, 0, 0});
  go->transform()->SetLocalRotation(Quaternion::identity());
  go->transform()->SetLocalScale({1, 1, 1});
  go->AddComponent<FadeComponent>();
}

FadeComponent* FadeComponent::GetInstance() {
  if (!Alive(instance_)) PreInit();
  return instance_;
}

void FadeComponent::RunAll(std::vector<FadeAction>& actions) {
  // An action may start another fade, which may add to this very list.
  std::vector<FadeAction> run;
  run.swap(actions);
  for (auto& a : run)
    if (a) a();
}

void FadeComponent::Begin(State state, float time) {
  m_state = state;
  // NaN and non-positive times jump at once and complete on the next update.
  if (!(time > 0)) {
    m_alpha = state == State::FadingIn ? 1.f : 0.f;
    m_speed = 0;
  } else {
    m_speed = 1.f / time;
  }
}

void FadeComponent::FadeIn(float time, FadeAction action) {
  ++m_count;
  RunAll(m_out_actions);
  Begin(State::FadingIn, time);
  if (action) m_in_actions.push_back(std::move(action));
}

void FadeComponent::FadeOut(float time, FadeAction action) {
  if (m_count <= 0) return;
  if (--m_count > 0) return;
  ClearContent();
  // A fade-in that is overtaken still ends its waits.
  RunAll(m_in_actions);
  if (m_count > 0) return;  // an action faded in again
  Begin(State::FadingOut, time);
  if (action) m_out_actions.push_back(std::move(action));
}

void FadeComponent::SetUseBlack(bool black) {
  m_use_black = black;
  if (!black && !Alive(m_picture)) {
    m_picture = GameObject::Create("PlotPicture");
    if (gameObject()) m_picture->transform()->SetParent(gameObject()->transform(), false);
  }
}

void FadeComponent::Update() {
  const float dt = Time::unscaledDeltaTime();
  if (m_state == State::FadingIn) {
    m_alpha = m_speed > 0 ? std::min(1.f, m_alpha + dt * m_speed) : 1.f;
    if (m_alpha >= 1.f) {
      m_state = State::Covered;
      RunAll(m_in_actions);
    }
  } else if (m_state == State::FadingOut) {
    m_alpha = m_speed > 0 ? std::max(0.f, m_alpha - dt * m_speed) : 0.f;
    if (m_alpha <= 0.f) {
      m_state = State::Clear;
      RunAll(m_out_actions);
    }
  }
}

const bool FadeComponent::kDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "fade component", OvyraEngine::ProcessState::Layer::World, FadeComponent::instance_);
}  // namespace OvyraExtend
