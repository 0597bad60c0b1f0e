/*
 * Plays one plot at a time and gives the game back afterwards. PlayPlot takes over the main camera
 * and loads the script, and ContinueLoad builds the plot cameras and fires events with negative
 * times. Update then drives DispatchStep, which updates the event objects under this manager,
 * waits for character loads and fires what is due on the plot clock. Ends run through OnPlayEnd,
 * which may be reached from inside an event, so loops compare m_end_count after calling out and
 * leave when it has changed.
 */
#include "plot/PlotManager.h"

#include <cmath>
#include <limits>

#include "actors/ActorMgr.h"
#include "framework/DataManager.h"
#include "framework/EventManager.h"
#include "framework/EventName.h"
#include "framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/core/ProcessState.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/RenderTexture.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/core/Boxed.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/ui/UIElements.h"
#include "net/LogicManager.h"
#include "resources/ResHelper.h"
#include "scene/CustomSceneManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(PlotManager, Manager, "", kGameModule, kTypeNone)

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

LocalPlayer* Local() {
  return Alive(ActorMgr::localPlayer) ? ActorMgr::localPlayer.Get() : nullptr;
}

// The screen-black fade-back of the end, made once.
const FadeComponent::FadeAction& ScreenBlackFadeBack() {
  static const FadeComponent::FadeAction action = [] { FadeComponent::GetInstance()->FadeOut(kNaN, nullptr); };
  return action;
}

// Tells which types are played by a component from the table. The five exceptions are handled by
// FirePlotEvent itself or by script. The range test comes first because a script may carry any
// number as its type, and the value later serves as an index into the table.
bool HasComponent(PlotEventType t) {
  const int v = static_cast<int>(t);
  if (v < 0 || v > 36) return false;
  return t != PlotEventType::AudioPlay && t != PlotEventType::DialogPlay && t != PlotEventType::NewDialogPlay &&
         t != PlotEventType::CameraSave && t != PlotEventType::End;
}

void SetRendererLayers(GameObject* model, int layer) {
  model->ForEachComponentInChildren<Renderer>(true, [&](Renderer* r) { r->gameObject()->SetLayer(layer); });
}
}  // namespace

void PlotManager::Start() {
  m_instance = this;
  playingId = -1;
  m_loaded_camera = nullptr;
  m_playing = nullptr;
  m_play_finish_callback = nullptr;
  m_play_start_time = 0;
  m_time_skipped = 0;
  m_chars.clear();
  m_pause_time_stack.clear();
  if (Ref<GameObject> canvas = GameObject::Find("Canvas")) m_game_canvas = canvas->GetComponent<Canvas>();
}

void PlotManager::OnDestroy() {
  // A newer manager may have taken the place already, and its pointer must stay.
  if (m_instance == this) m_instance = nullptr;
}

// ---------------------------------------------------------------------------------------
// Start

void PlotManager::PlayPlot(int32_t id, PlotFinishCallback finish) {
  // The refused call changes nothing, and its finish callback is dropped.
  if (m_playing) {
    Debug::LogWarning(Format("PlayPlot {0} ignored: plot {1} is playing", id, playingId));
    return;
  }
  try {
    // The state has to be recorded before ContinueLoad stops auto-fight, or OnPlayEnd could not
    // tell whether to start it again.
    SaveAutoFight();
    if (EventManager* events = get_EventMgr()) events->FireEvent(EventName::OnPlayPlot);
    m_play_finish_callback = std::move(finish);
    m_time_skipped = 0;
    m_main_camera = Camera::main();
    if (!m_main_camera) throw NullReferenceException("the game has no main camera");
    // A mask of 0 makes the game's camera draw no layer while the plot plays; OnPlayEnd sets the
    // mask back to -1.
    m_main_camera->cullingMask = 0;
    // OnPlayEnd writes this value back, whatever the time scale became during the plot.
    m_time_scale_old = Time::timeScale();
    m_play_start_load_time = Time::time();
    // The callback runs before this call returns, so the captured reference to id stays valid and
    // whatever ContinueLoad throws lands in the catch below.
    LoadPlotScriptData(id, [&](const std::vector<uint8_t>* bytes) { ContinueLoad(id, bytes); });
  } catch (const std::exception& e) {
    Debug::LogError(Format("PlayPlot {0} error:{1}", id, ExceptionText(e)));
    OnPlayEnd();
  }
}

// Sets the stage from the script bytes; null bytes mean that the script was not found. The player
// is stopped first, then control is locked, the cameras are made and the early events fire. Errors
// are thrown to PlayPlot, whose OnPlayEnd undoes what was done so far.
void PlotManager::ContinueLoad(int32_t id, const std::vector<uint8_t>* bytes) {
  LocalPlayer* lp = Local();
  if (!lp) {
    OnPlayEnd();
    return;
  }
  lp->StopAutoFight();
  lp->StopLocalMove();
  lp->StopPathing();
  if (!bytes) {
    // The ordinary end, or control would stay locked: the game, auto-fight and the callback come back.
    Debug::LogError("plot " + std::to_string(id) + " not exist");
    OnPlayEnd();
    return;
  }
  playingId = id;
  m_playing = PlotScript::Load(*bytes);
  // Taken before the first event can fire, and given back in OnPlayEnd.
  resCache = ResHelper::Get();
  lp->SetControlEnabled(false);
  // With a script that shows the game interface the canvas camera keeps running. OnPlayEnd enables
  // it in either case.
  if (m_game_canvas && !m_playing->m_showUI && m_game_canvas->worldCamera)
    m_game_canvas->worldCamera->SetEnabled(false);
  m_camera_control = false;

  Ref<GameObject> camerasObj = GameObject::Create("cameras");
  camerasObj->transform()->SetParent(gameObject()->transform(), false);
  const PlotEventTable& table = Table();
  Ref<PlotCameraLoaderBase> loader;
  // The table may supply its own loader. When there is none, or it makes something of another
  // type, the cast gives null and the base loader is added instead.
  if (table.cameraLoader)
    loader = Ref<PlotCameraLoaderBase>(dynamic_cast<PlotCameraLoaderBase*>(table.cameraLoader(camerasObj.Get())));
  if (!loader) loader = camerasObj->AddComponent<PlotCameraLoaderBase>();
  // The loader is started by hand in the manner of FireWith, but no script event stands behind it.
  loader->manager = this;
  loader->event_data = nullptr;
  loader->SetCullUI(m_playing->m_showUI);
  m_camera_loader = loader;
  loader->OnFire();
  camerasObj->SetName(Format("Plot Camera {0}", id));
  Transform* effect = m_main_camera->transform()->Find("Effect");
  if (!effect) throw NullReferenceException("the main camera has no child \"Effect\"");
  loader->SetEffect(effect->gameObject());

  const uint32_t ends = m_end_count;
  auto& events = m_playing->GetEvents();
  for (size_t i = 0; i < events.size(); ++i) {
    Ref<PlotEvent> e = events[i];
    // A negative time means that the event belongs to loading: it fires here, before Ready starts
    // the clock.
    if (e->GetTime() < 0) FirePlotEvent(e.Get(), static_cast<int32_t>(i));
    // An event may have ended the plot. OnPlayEnd then lets go of the script, and the reference
    // `events` must not be used again.
    if (m_end_count != ends || !m_playing) return;
  }
  m_start_effect = m_playing->GetStartEffect();
  // Both kinds cover the screen; kind 1 also holds back dispatching until its fade is done.
  // DispatchStep takes the cover away once the characters are there.
  if (m_start_effect == 2) FadeInImmediate();
  else if (m_start_effect == 1) FadeInProcess();
}

// ---------------------------------------------------------------------------------------
// Timeline

void PlotManager::Update() {
  try {
    if (m_errorflag) {
      if (m_playing) OnPlayEnd();
      return;
    }
    // Nothing moves until a plot camera is set, loading is complete and the opening fade no longer
    // holds the timeline.
    if (!m_playing || !Alive(m_loaded_camera) || m_stop_dispatch || !m_load_complete) return;
    DispatchStep();
  } catch (const std::exception& e) {
    OnPlayEnd();
    Debug::LogWarning(ExceptionText(e));
  }
}

// One frame of the timeline; false means that the plot ended on the way. The order matters: event
// objects update first so that pending loads can finish, then come the character check, the
// one-time Ready, the opening fade and at last the due events.
bool PlotManager::DispatchStep() {
  const uint32_t ends = m_end_count;
  // The count is compared as well because m_playing alone would not reveal an end after which
  // another plot has begun.
  auto ended = [&] { return m_end_count != ends || !m_playing; };
  Util::CallMethod("PlotLua", "Update");
  if (ended()) return false;

  // The children are collected with references first, since an update may destroy or detach
  // objects and change the list being walked.
  std::vector<Ref<GameObject>> children;
  for (Transform* t : gameObject()->transform()->children()) children.emplace_back(t->gameObject());
  for (auto& child : children) {
    if (!Alive(child)) continue;
    Ref<PlotEventBase> ev = child->GetComponent<PlotEventBase>();
    if (!Alive(ev)) continue;
    ev->OnUpdate();
    if (ended()) return false;
  }

  // While a character is loading, nothing further fires and the clock is not started; the updates
  // above go on in the meantime.
  if (HasLiveEvents({PlotEventType::CharacterLoad, PlotEventType::CharacterLoadSceneNPC,
                     PlotEventType::CharacterLoadMonster}))
    return true;

  // A load that failed registers nothing: the set may be complete now.
  if (m_chars_dirty && m_camera_loader && !m_camera_loader->IsCameraCullingSet()) CheckChars();

  if (!m_ready) {
    m_ready = true;
    Ready();
    if (ended()) return false;
    // Walks a copy, so a call that changes m_chars cannot invalidate the loop.
    for (auto& [id, c] : std::map(m_chars))
      if (Alive(c)) c->CheckSetVisible();
    Debug::LogWarning(Format("plot {0} last {1}", playingId, Time::time() - m_play_start_load_time));
  }

  // Matches the fade-in made by ContinueLoad. Setting the effect to 0 afterwards makes this happen
  // once per plot.
  if (m_start_effect == 2) FadeOut(0);
  else if (m_start_effect == 1) FadeOut(kNaN);
  m_start_effect = 0;

  const float elapsed = GetTime();
  auto& events = m_playing->GetEvents();
  // The break relies on events standing in time order. With times -1, 0, 2 and 5 and a clock of
  // 2.3, the first has fired already, 0 and 2 fire now, and 5 ends the loop.
  if (m_pause_time_stack.empty()) {
    for (size_t i = 0; m_playing && i < events.size(); ++i) {
      Ref<PlotEvent> e = events[i];
      if (e->GetTime() > elapsed) break;
      if (e->IsFired()) continue;
      FirePlotEvent(e.Get(), static_cast<int32_t>(i));
      if (ended()) return false;
    }
  } else {
    // While time is paused, just real moves and turns to a target may start, and at most one per
    // update. The first due one that is not yet fired decides: if the events it waits for are
    // incomplete, the break also holds back those after it.
    const PlotEventTable& table = Table();
    for (size_t i = 0; i < events.size(); ++i) {
      Ref<PlotEvent> e = events[i];
      const PlotEventType t = e->GetEventType();
      if (e->GetTime() > elapsed || e->IsFired()) continue;
      if (t != PlotEventType::CharacterMoveReal && t != PlotEventType::CharacterFaceToTarget) continue;
      if (m_playing->IsWaitEventsComplete(static_cast<int32_t>(i)))
        FireWith(e.Get(), static_cast<int32_t>(i), table.events[static_cast<size_t>(t)]);
      break;
    }
  }
  return !ended();
}

void PlotManager::Ready() {
  // The plot clock starts here, so time spent loading does not count against event times.
  m_play_start_time = Time::time();
  // Reports the loading time in whole milliseconds: 2.5 seconds become 2500.
  if (rig)
    rig(kRbiPlot, std::to_string(playingId), kRbiCompelete,
        static_cast<int>((m_play_start_time - m_play_start_load_time) * 1000));
  if (m_playing->not_skip) ShowUIMain(false);
  if (LocalPlayer* lp = Local()) lp->SetMountId(0);
  Util::CallMethod("PlotLua", "Ready");
}

// Sends an event down one of four paths: saving the camera, ending the plot, handing it to script,
// or making a component. A component is returned in the last case alone, and even there null is
// possible when the table has no factory.
PlotEventBase* PlotManager::FirePlotEvent(PlotEvent* e, int32_t i) {
  const PlotEventType type = e->GetEventType();
  if (type == PlotEventType::CameraSave) {
    e->Fire();
    CameraSave(e);
    return nullptr;
  }
  if (type == PlotEventType::End) {
    // The event is not marked as fired, so while a full animation is still live the end is tried
    // again at the next update.
    if (!HasLiveEvents({PlotEventType::FullAnimation}) && m_playing) OnPlayEnd();
    return nullptr;
  }
  if (!HasComponent(type)) {
    e->Fire();
    Util::CallMethod("PlotLua", "OnFirePlotEvent",
                     Util::ScriptArgs{Box(PlotEventTypeText(type)), Ref<Object>(this), Ref<Object>(e)});
    return nullptr;
  }
  // Tries to settle layers and culling before the animation starts; CheckChars does nothing to
  // them while a listed character is missing.
  if (type == PlotEventType::FullAnimation) CheckChars();
  // Raised before FireWith, because OnFire may register the character at once, and CheckChars then
  // lowers the flag.
  if (type == PlotEventType::CharacterLoad || type == PlotEventType::CharacterLoadSceneNPC ||
      type == PlotEventType::CharacterLoadMonster)
    m_chars_dirty = true;
  PlotEventBase* c = FireWith(e, i, Table().events[static_cast<size_t>(type)]);
  switch (type) {
    case PlotEventType::CameraMove:
    case PlotEventType::CameraRotate:
    case PlotEventType::CameraMoveAndRotate:
    case PlotEventType::CameraShock:
    case PlotEventType::FullAnimation:
      m_camera_control = true;
      break;
    case PlotEventType::CameraRelease:
      m_camera_control = false;
      break;
    default:
      break;
  }
  return c;
}

PlotEventBase* PlotManager::FireWith(PlotEvent* e, int32_t index, PlotEventFactory create) {
  m_firing_event = e;
  e->Fire();
  if (!create) {
    // A type nobody plays: it must not hold the timeline.
    Debug::LogWarning(Format("plot {0} event {1} of type {2} has no player", playingId, index,
                             PlotEventTypeText(e->GetEventType())));
    e->Complete();
    return nullptr;
  }
  // The object under this manager is what lets DispatchStep and OnPlayEnd find the event again.
  // Index 7 is named "event 7".
  Ref<GameObject> go = GameObject::Create("event " + std::to_string(index));
  go->transform()->SetParent(gameObject()->transform(), false);
  // The reference keeps the component valid through OnFire, which may end the plot or destroy its
  // own object.
  Ref<PlotEventBase> c(create(go.Get()));
  if (!c) throw InvalidOperationException(Format("plot event {0}: no component was made", index));
  // Both links must be set before OnFire, which reads its parameters through event_data and loads
  // through manager.
  c->manager = this;
  c->event_data = e;
  c->OnFire();
  return c.Get();
}

// Hands the current view to the game's camera. The camera of the first full animation that offers
// one goes before the plot's own.
void PlotManager::CameraSave(PlotEvent*) {
  Camera* camera = GetCamera();
  if (auto fullAnimationCamera = Table().fullAnimationCamera) {
    for (Transform* t : gameObject()->transform()->children()) {
      Ref<PlotEventBase> ev = t->gameObject()->GetComponent<PlotEventBase>();
      if (!Alive(ev)) continue;
      if (Camera* c = fullAnimationCamera(ev.Get())) {
        camera = c;
        break;
      }
    }
  }
  if (camera) LogicManager::SetCameraTransformImmediate(camera->transform());
}

bool PlotManager::HasLiveEvents(std::initializer_list<PlotEventType> types) const {
  if (!m_playing) return false;
  for (const auto& e : m_playing->GetEvents()) {
    if (!e->IsLive()) continue;
    for (PlotEventType t : types)
      if (e->GetEventType() == t) return true;
  }
  return false;
}

// Ready at 100, now 112 and 3 seconds of pause give 112 - 100 - 3 = 9. m_time_skipped is negative
// after a pause.
float PlotManager::GetTime() const { return Time::time() - m_play_start_time + m_time_skipped; }

void PlotManager::PauseTime() { m_pause_time_stack.push_back(Time::time()); }

// Pauses nest, and the outermost one alone is subtracted. Pauses at 10 and 12 with resumes at 13
// and 15 take off 5 seconds, not 6. GetTime runs on during the pause and drops back at the last
// resume.
void PlotManager::ResumeTime() {
  if (m_pause_time_stack.empty()) throw InvalidOperationException("ResumeTime without a PauseTime");
  const float popped = m_pause_time_stack.back();
  m_pause_time_stack.pop_back();
  if (m_pause_time_stack.empty()) m_time_skipped -= Time::time() - popped;
}

void PlotManager::Stop() {
  if (m_playing) OnPlayEnd();
}

// ---------------------------------------------------------------------------------------
// End

void PlotManager::EndStep(const std::function<void()>& step) {
  // Errors are caught step by step, so one failing step does not keep the following ones from
  // running.
  try {
    step();
  } catch (const std::exception& e) {
    Debug::LogError(Format("OnPlayEnd {0} error:{1}", playingId, ExceptionText(e)));
  }
}

// Ends the plot and returns cameras, interface, characters, time scale and control to the game. It
// also serves a start that failed halfway, which is why steps check what they use for null.
// Running events are released first, unfired ones are swept, and the objects and fields go after
// the finish callback.
void PlotManager::OnPlayEnd() {
  // An event released or swept here may ask to stop again.
  if (m_ending) return;
  m_ending = true;
  // Raised before any outside call, so that the loops further up the stack notice the end as soon
  // as they get control back.
  ++m_end_count;
  m_errorflag = false;
  m_ready = false;
  m_load_complete = false;
  m_bAddGray = false;
  m_chars_dirty = false;

  EndStep([&] { Util::CallMethod("PlotLua", "OnEndPlot"); });
  try {
    std::vector<Ref<GameObject>> children;
    for (Transform* t : gameObject()->transform()->children()) children.emplace_back(t->gameObject());
    for (auto& child : children) {
      if (!Alive(child)) continue;
      Ref<PlotEventBase> ev = child->GetComponent<PlotEventBase>();
      if (Alive(ev)) ev->OnRelease();
    }
    if (m_playing) {
      Ref<PlotScript> script = m_playing;
      auto& events = script->GetEvents();
      for (size_t i = 0; i < events.size(); ++i) {
        Ref<PlotEvent> e = events[i];
        const PlotEventType t = e->GetEventType();
        // Events not yet reached are fired and released at once, so a plot stopped at 5 seconds
        // still runs the event due at 8. Dialogs and the end itself are left out. The inner try
        // limits an error to its own event.
        if (e->IsFired() || t == PlotEventType::DialogPlay || t == PlotEventType::NewDialogPlay ||
            t == PlotEventType::End)
          continue;
        try {
          Ref<PlotEventBase> c(FirePlotEvent(e.Get(), static_cast<int32_t>(i)));
          if (Alive(c)) c->OnRelease();
        } catch (const std::exception& ex) {
          Debug::LogWarning(Format("OnPlayEnd {0} sweep event {1}: {2}", playingId, i, ExceptionText(ex)));
        }
      }
    }
  } catch (const std::exception& e) {
    Debug::LogError(Format("OnPlayEnd release {0} error:{1}", playingId, ExceptionText(e)));
  }
  EndStep([&] {
    // m_fadein_count holds the fade-ins still without a fade-out; each gets one here, or the
    // screen would stay covered.
    if (m_fadein_count <= 0) return;
    FadeComponent* fade = FadeComponent::GetInstance();
    fade->SetUseBlack(true);
    for (int i = 0; i < m_fadein_count; ++i) fade->FadeOut(kNaN, nullptr);
    m_fadein_count = 0;
  });
  EndStep([&] {
    if (m_playing && m_playing->screen_black) FadeComponent::GetInstance()->FadeIn(0.5f, ScreenBlackFadeBack());
  });
  EndStep([&] {
    // Layers and visibility are restored while the models still exist; Destroy comes after that.
    RestoreChars();
    for (auto& [id, c] : std::map(m_chars))
      if (Alive(c)) c->Destroy();
  });
  EndStep([&] {
    if (m_game_canvas && m_game_canvas->worldCamera) m_game_canvas->worldCamera->SetEnabled(true);
  });
  EndStep([&] {
    // -1 sets every bit of the mask, so the game's camera draws all layers again.
    if (Alive(m_main_camera)) m_main_camera->cullingMask = -1;
  });
  EndStep([&] {
    if (!rt) return;
    RenderTexture::ReleaseTemporary(rt.Get());
    rt = nullptr;
  });
  EndStep([&] {
    if (!Alive(m_loaded_camera)) return;
    // The fade back starts from the plot camera, so it has to come before the objects under this
    // manager are destroyed. m_pre_stop suppresses it for a single end and is cleared here.
    if (!m_pre_stop) LogicManager::SetCameraFadeBack(m_loaded_camera.Get(), IsRecoverCameraOnce() ? 0.f : kNaN);
    m_pre_stop = false;
  });
  EndStep([&] {
    // Moved out and cleared before the call, so the callback cannot run twice.
    PlotFinishCallback finish = std::move(m_play_finish_callback);
    m_play_finish_callback = nullptr;
    if (finish) finish();
  });

  // The clean-up always runs in full.
  EndStep([&] {
    std::vector<Ref<GameObject>> children;
    for (Transform* t : gameObject()->transform()->children()) children.emplace_back(t->gameObject());
    for (auto& child : children) {
      // Destroying is deferred to the end of the frame. Detaching empties the manager at once, so
      // a plot started in the same frame does not meet old events or the old "cameras" object.
      child->transform()->SetParent(nullptr, false);
      EngineObject::Destroy(child.Get());
    }
  });
  m_loaded_camera = nullptr;
  m_camera_loader = nullptr;
  playingId = -1;
  m_playing = nullptr;
  m_play_finish_callback = nullptr;
  m_chars.clear();
  m_pause_time_stack.clear();
  EndStep([&] {
    if (!resCache) return;
    ResHelper::Put(resCache);
    resCache = nullptr;
  });
  EndStep([&] {
    LocalPlayer* lp = Local();
    if (!lp) return;
    lp->SetControlEnabled(true);
    // The scene is told the player's present position when control returns.
    Vector3 p = lp->GetPositon();
    if (CustomSceneManager* scene = get_CustomSceneManager()) scene->SetPosition(p.x, p.z);
  });
  EndStep([&] {
    if (Alive(m_texture_camera)) EngineObject::Destroy(m_texture_camera->gameObject());
    m_texture_camera = nullptr;
  });
  Time::SetTimeScale(m_time_scale_old);
  // Comes after control is enabled again, and acts just when SaveAutoFight found auto-fight
  // running.
  EndStep([&] { RestoreAutoFight(); });
  m_ending = false;
}

// ---------------------------------------------------------------------------------------
// Camera, UI, fades

void PlotManager::SetCamera(Camera* camera) { m_loaded_camera = camera; }

Camera* PlotManager::GetCamera() const { return Alive(m_loaded_camera) ? m_loaded_camera.Get() : nullptr; }

Vector3 PlotManager::GetDefaultCameraPos() const {
  return Alive(m_main_camera) ? m_main_camera->transform()->position() : Vector3();
}

Quaternion PlotManager::GetDefaultCameraRot() const {
  return Alive(m_main_camera) ? m_main_camera->transform()->rotation() : Quaternion::identity();
}

Canvas* PlotManager::GetCanvas() const { return m_camera_loader ? m_camera_loader->GetCanvas() : nullptr; }

void PlotManager::ShowUIMain(bool show) {
  // In a plot with not_skip the main interface cannot be brought back; hiding it still goes
  // through.
  if (show && m_playing && m_playing->not_skip) return;
  if (m_camera_loader) m_camera_loader->ShowUIMain(show);
}

void PlotManager::SetCameraCulling(bool hide_actor) {
  if (m_camera_loader) m_camera_loader->SetCameraCulling(hide_actor);
}

void PlotManager::SetEffect(GameObject* effect) {
  if (m_camera_loader) m_camera_loader->SetEffect(effect);
}

// Makes the camera on the first call. While it lives, later calls get the same one and their size
// and angle are ignored. The camera and its texture last until OnPlayEnd.
Camera* PlotManager::GetTextureCamera(int32_t w, int32_t h, float fov) {
  if (Alive(m_texture_camera)) return m_texture_camera.Get();
  rt = RenderTexture::GetTemporary(w, h, 16, RenderTextureFormat::ARGB32, 4);
  Ref<GameObject> go = GameObject::Create("texture camera");
  if (Transform* cameras = gameObject()->transform()->Find("cameras")) go->transform()->SetParent(cameras, false);
  go->transform()->SetLocalPosition({0, 0, 0});
  go->transform()->SetLocalRotation(Quaternion::identity());
  go->transform()->SetLocalScale({1, 1, 1});
  m_texture_camera = go->AddComponent<Camera>();
  m_texture_camera->orthographic = true;
  m_texture_camera->orthographicSize = 0.7f;
  m_texture_camera->targetTexture = rt;
  m_texture_camera->clearFlags = CameraClearFlags::SolidColor;
  // An alpha of 0 leaves the texture transparent wherever nothing is drawn.
  m_texture_camera->backgroundColor = Color(0, 0, 0, 0);
  m_texture_camera->fieldOfView = fov;
  m_texture_camera->nearClipPlane = 0.3f;
  m_texture_camera->farClipPlane = 200;
  m_texture_camera->depth = 1;
  // The mask has one bit set, so this camera sees layer 22 alone.
  m_texture_camera->cullingMask = 1 << 22;
  return m_texture_camera.Get();
}

void PlotManager::FadeIn(float time, FadeComponent::FadeAction action) {
  ++m_fadein_count;
  FadeComponent::GetInstance()->FadeIn(time, std::move(action));
}

void PlotManager::FadeInImmediate() {
  ++m_fadein_count;
  FadeComponent::GetInstance()->FadeIn(0, nullptr);
}

void PlotManager::FadeOut(float time) {
  // A fade-out without an open fade-in is ignored: after two fade-ins, a third FadeOut does
  // nothing.
  if (m_fadein_count <= 0) return;
  --m_fadein_count;
  FadeComponent::GetInstance()->FadeOut(time, nullptr);
}

void PlotManager::FadeInProcess() {
  // Set before the fade begins, so the action that clears it cannot come first. The action holds a
  // reference to the manager until the fade is done.
  m_stop_dispatch = true;
  Ref<PlotManager> self(this);
  FadeIn(0.5f, [self] { self->m_stop_dispatch = false; });
}

void PlotManager::SaveAutoFight() {
  LocalPlayer* lp = Local();
  if (!lp) return;
  m_auto_fight_state = lp->IsOnAutoFight();
  if (m_auto_fight_state) lp->StopAutoFight();
}

void PlotManager::RestoreAutoFight() {
  if (!m_auto_fight_state) return;
  if (LocalPlayer* lp = Local()) lp->StartAutoFight(std::nullopt);
}

// Calls back exactly once before returning, with null when there is no such file. The bytes live
// in this function, so the pointer must not be kept.
void PlotManager::LoadPlotScriptData(int32_t id, const std::function<void(const std::vector<uint8_t>*)>& callback) {
  auto bytes = DataManager::GetConfigByte("configs/plot/plot_" + std::to_string(id) + ".txt");
  callback(bytes ? &*bytes : nullptr);
}

// ---------------------------------------------------------------------------------------
// Characters

PlotCharacterLoadBase* PlotManager::GetChar(int32_t id) const {
  auto it = m_chars.find(id);
  return it == m_chars.end() ? nullptr : it->second.Get();
}

void PlotManager::SetChar(int32_t id, PlotCharacterLoadBase* c) {
  // A second registration would leave the first character without an owner in the map, so it is an
  // error.
  if (m_chars.count(id)) throw InvalidOperationException(Format("plot character {0} is registered already", id));
  m_chars.emplace(id, Ref<PlotCharacterLoadBase>(c));
  CheckChars();
}

PlotCharacterLoadBase* PlotManager::GetCharLocal() const {
  for (const auto& [id, c] : m_chars)
    if (Alive(c) && c->IsLocal()) return c.Get();
  return nullptr;
}

// Sets layers and camera culling once the listed characters are settled, meaning registered or
// failed. A CharacterLoad counts just with a model_id of -1. With ids 1 and 2 registered and 3
// still loading it returns and waits; if 3 completes without registering, the work goes ahead and
// skips 3.
void PlotManager::CheckChars() {
  if (!m_playing) return;
  m_chars_dirty = false;
  std::vector<int32_t> ids;
  for (const auto& e : m_playing->GetEvents()) {
    const PlotEventType t = e->GetEventType();
    const bool listed = (t == PlotEventType::CharacterLoad && e->GetParam<int32_t>("model_id") == -1) ||
                        t == PlotEventType::CharacterLoadSceneNPC || t == PlotEventType::CharacterLoadMonster;
    if (!listed) continue;
    const int32_t id = e->GetParam<int32_t>("char_id");
    // A load that finished without registering failed: nobody else is coming for that id.
    const bool failed = e->IsFired() && e->IsComplete();
    if (!m_chars.count(id) && !failed) return;
    ids.push_back(id);
  }
  if (!m_camera_loader || m_camera_loader->IsCameraCullingSet()) return;
  // The culling is set once, so it waits for the whole set: every listed character is then
  // on layer 20 and drawn under either mask.
  for (int32_t id : ids) {
    PlotCharacterLoadBase* c = GetChar(id);
    if (!c) continue;
    if (GameObject* model = c->GetModel()) SetRendererLayers(model, 20);
  }
  m_camera_loader->SetCameraCulling(m_playing->hide_actors);
}

// Gives the models back the layers of the game: 10 for the local player, 11 for an NPC, 13 for a
// monster. Other characters keep the layer they have. Hidden models are made visible again.
void PlotManager::RestoreChars() {
  for (auto& [id, c] : std::map(m_chars)) {
    if (!Alive(c)) continue;
    int layer = -1;
    if (c->IsLocal()) layer = 10;
    else if (c->IsNPC()) layer = 11;
    else if (c->IsMonster()) layer = 13;
    GameObject* model = c->GetModel();
    if (!model) continue;
    if (!model->activeSelf()) c->SetVisible(true);
    if (layer >= 0) SetRendererLayers(model, layer);
  }
}

const bool PlotManager::kDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "plot manager", OvyraEngine::ProcessState::Layer::World, PlotManager::m_instance);
}  // namespace OvyraExtend
