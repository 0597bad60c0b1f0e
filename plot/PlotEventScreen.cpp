/*
 * Carries out the plot events that act on the screen, the clock, scene objects and character
 * display. Many do their work in OnFire alone. The time scale, black screen and gray screen also
 * keep a start time, test it with Elapsed on the manager's clock, undo their change and then
 * remove themselves or the reverse. Fades go through the manager, the black screen also sets up
 * the shared FadeComponent, and the gray screen works together with full-animation events through
 * the manager's AddGray flag.
 */
#include "plot/PlotEventScreen.h"

#include <cmath>
#include <string_view>

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "engine/core/ProcessState.h"
#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "actors/CustomActor.h"
#include "plot/PlotEventFullAnimation.h"
#include "plot/PlotEventUtil.h"
#include "plot/PlotManager.h"
#include "scene/GrayscaleEffect.h"
#include "scene/ShaderManager.h"
#include "ui/FadeComponent.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using PlotEventUtil::DestroySelf;

OVYRA_TYPE_IMPL(PlotEventSceneLoad, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventTimeScale, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventScreenBlack, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventScreenGray, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventScreenFade, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventSceneObjectAnim, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventScreenFadeIn, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventScreenFadeOut, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventPreEnd, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventShowHideOther, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventPlayTalkTextPlayer, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventSetDefaultIdleName, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventMultiCharacterShowHide, PlotEventBase, "", kGameModule, kTypeNone)

namespace {

// Whether a timed screen event is over: at its first check for a time not above 0.
bool Elapsed(float now, float start, float time) { return !(time > 0) || (now - start) / time >= 1; }

// Calls fn for every full-animation event among the manager's children.
template <class F>
void ForEachFullAnimation(PlotManager* m, F&& fn) {
  // Looks at direct children only, because each event component sits on its own child object of
  // the manager.
  if (!m || !m->gameObject()) return;
  Transform* t = m->gameObject()->transform();
  for (int i = 0; t && i < t->childCount(); ++i)
    if (Ref<PlotEventFullAnimation> fa = t->GetChild(i)->gameObject()->GetComponent<PlotEventFullAnimation>();
        Alive(fa))
      fn(fa.Get());
}

}  // namespace

void PlotEventSceneLoad::OnFire() {
  const int32_t id = event_data->GetParam<int32_t>("res_id");
  // Calling an empty std::function throws, so a callback that does nothing is put in first. It is
  // static and shared by later scene events.
  if (!s_loaded) s_loaded = [](GameObject*) {};
  LoadSceneById(id, s_loaded);
}

void PlotEventTimeScale::OnFire() {
  Time::SetTimeScale(event_data->GetParam<float>("scale"));
  m_time = event_data->GetParam<float>("time");
  m_start_time = event_data->GetTime();
}

void PlotEventTimeScale::OnUpdate() {
  // A start of 10 and a time of 3 end the event at 13, where (13 - 10) / 3 reaches 1. A time of 0
  // ends it at the first check.
  if (!Elapsed(manager->GetTime(), m_start_time, m_time)) return;
  // Goes back to normal speed, not to whatever scale was set before the event.
  Time::SetTimeScale(1);
  DestroySelf(this);
}

void PlotEventScreenBlack::OnFire() {
  event_data->GetParam<float>("alpha");
  m_time = event_data->GetParam<float>("time");
  const std::string content = event_data->GetParam<std::string>("content");
  // Counted from the moment of firing, unlike the other timed events here, which start from the
  // event's scripted time.
  m_start_time = manager->GetTime();
  FadeComponent* fade = FadeComponent::GetInstance();
  // The fade component is switched before the screen is covered; Update switches it back once the
  // time is over.
  if (fade) fade->SetUseBlack(false);
  manager->FadeInImmediate();
  if (fade) fade->SetContent(content);
  m_fired = true;
}

void PlotEventScreenBlack::Update() {
  // The per-frame hook can run before OnFire. Without m_fired, the initial m_time of 0 would count
  // as elapsed and end the event at once.
  if (!m_fired || m_done || !manager) return;
  if (!Elapsed(manager->GetTime(), m_start_time, m_time)) return;
  m_done = true;
  DestroySelf(this);
  if (FadeComponent* fade = FadeComponent::GetInstance()) {
    fade->ClearContent();
    fade->SetUseBlack(true);
  }
  manager->FadeOut(0.5f);
}

GrayscaleEffect* PlotEventScreenGray::AddGrayComponent(Camera* camera) {
  // Callers may pass a missing or destroyed camera and get null back.
  if (!camera || !camera->IsAlive() || !camera->gameObject()) return nullptr;
  Ref<GrayscaleEffect> effect = camera->gameObject()->AddComponent<GrayscaleEffect>();
  // Without a shader manager the effect is still added and returned, just with no shader assigned.
  if (AppFacade* f = AppFacade::Instance())
    if (Ref<ShaderManager> shaders = f->GetManager<ShaderManager>(ManagerName::Shader); Alive(shaders))
      effect->shader = Ref<Shader>(shaders->FindShader(ShaderManager::ShaderImageEffectGray));
  return effect.Get();
}

void PlotEventScreenGray::OnFire() {
  m_time = event_data->GetParam<float>("time");
  m_start_time = event_data->GetTime();
  m_camera = Ref<Camera>(manager->GetCamera());
  m_effect = Ref<GrayscaleEffect>(AddGrayComponent(m_camera.Get()));
  // Scenes already loaded get the effect now; the flag set next makes StartScene add it to those
  // that finish loading later.
  ForEachFullAnimation(manager, [](PlotEventFullAnimation* fa) { fa->CheckAndAddGrayEffect(); });
  manager->SetAddGray(true);
}

void PlotEventScreenGray::OnUpdate() {
  if (m_done || !Elapsed(manager->GetTime(), m_start_time, m_time)) return;
  m_done = true;
  // The plot camera's effect is removed through the stored reference, while those on scene cameras
  // are found again by component, since this event holds no reference to them.
  if (Alive(m_effect)) EngineObject::Destroy(m_effect.Get());
  m_effect = nullptr;
  DestroySelf(this);
  manager->SetAddGray(false);
  ForEachFullAnimation(manager, [](PlotEventFullAnimation* fa) {
    if (Camera* cam = fa->getAnimationCamera())
      if (Ref<GrayscaleEffect> g = cam->gameObject()->GetComponent<GrayscaleEffect>(); Alive(g))
        EngineObject::Destroy(g.Get());
  });
}

void PlotEventScreenFade::OnFire() {
  // The second fade starts when the first has finished. The manager is looked up again because it
  // may be gone by then.
  manager->FadeIn(0.5f, [] {
    if (PlotManager* m = PlotManager::GetInstance()) m->FadeOut(0.5f);
  });
}

void PlotEventSceneObjectAnim::OnFire() {
  const std::string path = event_data->GetParam<std::string>("obj_path");
  const std::string clip = event_data->GetParam<std::string>("clip_name");
  if (path.empty() || clip.empty()) return;
  Ref<GameObject> obj = GameObject::Find(path);
  if (!obj) return;
  Ref<Animation> anim = obj->GetComponent<Animation>();
  // A missing object, component or clip leaves the scene as it is.
  if (!anim || !anim->GetClip(clip)) return;
  anim->Play(clip);
}

// Nothing follows this fade, so the screen stays covered until another event or the manager fades
// it out.
void PlotEventScreenFadeIn::OnFire() { manager->FadeIn(0.5f, nullptr); }

void PlotEventScreenFadeOut::OnFire() { manager->FadeOut(0.5f); }

void PlotEventPreEnd::OnFire() {
  Util::PCallMethod("DupModule", "CompletePlot");
  event_data->Complete();
  manager->SetPreStop();
}

// The parameter is inverted: show = true turns the camera culling off.
void PlotEventShowHideOther::OnFire() { manager->SetCameraCulling(!event_data->GetParam<bool>("show")); }

void PlotEventPlayTalkTextPlayer::OnFire() {
  m_char_id = event_data->GetParam<int32_t>("char_id");
  m_content = event_data->GetParam<std::string>("content");
  m_time = event_data->GetParam<float>("time");
  m_interval = event_data->GetParam<float>("interval");
  m_count = event_data->GetParam<int32_t>("count");
  m_audio_id = event_data->GetParam<int32_t>("audio_id");
  if (PlotCharacterLoadBase* c = manager->GetChar(m_char_id))
    if (CustomActor* a = c->GetActor())
      a->Say(m_content, m_time, m_interval, static_cast<uint8_t>(m_count), static_cast<uint16_t>(m_audio_id));
  // Completed even when the character or its actor is missing, so the timeline is not left waiting
  // for this event.
  event_data->Complete();
}

void PlotEventSetDefaultIdleName::OnFire() {
  const int32_t id = event_data->GetParam<int32_t>("char_id");
  const std::string idle = event_data->GetParam<std::string>("idle_name");
  if (PlotCharacterLoadBase* c = manager->GetChar(id))
    if (CustomActor* a = c->GetActor()) a->SetIdleName(idle);
  event_data->Complete();
}

void PlotEventMultiCharacterShowHide::OnFire() {
  const std::string list = event_data->GetParam<std::string>("show_hide_list");
  std::string_view rest = list;
  // For "3_1;5_0" the first pass shows character 3 and the second hides 5. The list itself does
  // not change, so the loop ends at the break after the last piece; an empty list skips it.
  while (!list.empty()) {
    const size_t semi = rest.find(';');
    std::string_view piece = rest.substr(0, semi);
    const size_t us = piece.find('_');
    if (us != std::string_view::npos) {
      std::string_view second = piece.substr(us + 1);
      // Text after a second underscore is ignored, so "3_1_9" reads as 3 and 1. Pieces without an
      // underscore or with unreadable numbers are passed over.
      second = second.substr(0, second.find('_'));
      auto id = PlotEventUtil::ParseInt(piece.substr(0, us));
      auto flag = PlotEventUtil::ParseInt(second);
      if (id && flag)
        if (PlotCharacterLoadBase* c = manager->GetChar(*id)) c->SetVisible(*flag > 0);
    }
    if (semi == std::string_view::npos) break;
    rest.remove_prefix(semi + 1);
  }
  DestroySelf(this);
}

// The value kept is the empty callback, so after a reset the next scene event fills it in again.
const bool PlotEventSceneLoad::kDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "plot scene loads", OvyraEngine::ProcessState::Layer::World, PlotEventSceneLoad::s_loaded);
}  // namespace OvyraExtend
