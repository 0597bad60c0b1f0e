/*
 * Connects the client-logic dispatcher, the scene events and the monster-death signal to whichever
 * world is installed, and keeps the scene-level records between them. Initialize subscribes and
 * Uninitialize undoes it, with registered_ guarding against a double subscription. Incoming
 * messages go from the dispatcher through OnRaw to the handler the world names for that id. The
 * per-frame Update drives speech, the camera glide and the weather blend. Weather, camera and UI
 * values live in the class-wide state_, while the first-damage list and the area flags belong to
 * the instance.
 */
#include "net/LogicManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "net/MessageDispatcher.h"
#include "net/NetworkManager.h"

namespace OvyraExtend {

OVYRA_TYPE_IMPL(LogicManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

static const bool kLogicManagerResetRegistered = OvyraEngine::ProcessState::OnReset(
    "logic manager", OvyraEngine::ProcessState::Layer::Services, [] { LogicManager::state_ = LogicManager::State{}; });

using Game::Network::MessageDispatcher;
using OvyraEngine::Vector4;
using Game::Network::MessageHandle;

LogicManager::LogicManager() = default;

// The fold expands to one call per id, and each id binds its own OnRaw instantiation. OnRaw asks
// World() for the handler when a message arrives, so a world installed after registration is used
// without registering again.
template <size_t... Ids>
void LogicManager::ForEachHandler(bool add, std::index_sequence<Ids...>) {
  MessageDispatcher& d = MessageDispatcher::CltLogicDispatcher();
  // Bound handles compare equal to a later binding of the same pair, so the removal takes
  // out exactly what the registration put in.
  if (add)
    (d.RegisterHandler(Ids, MessageHandle::Bind<&LogicManager::OnRaw<Ids>>(this)), ...);
  else
    (d.UnregisterHandler(Ids, MessageHandle::Bind<&LogicManager::OnRaw<Ids>>(this)), ...);
}

void LogicManager::RegisterHandlers() {
  // A second Initialize without a tear-down in between must not double every handler.
  if (registered_) return;
  // The sequence yields 0 to kRawMessageCount - 1, so ids 0 to 58 are bound. The removal must use
  // the same count, or some handlers would stay bound to this object.
  ForEachHandler(true, std::make_index_sequence<kRawMessageCount>{});
  registered_ = true;
}

void LogicManager::UnRegisterHandlers() {
  if (!registered_) return;
  ForEachHandler(false, std::make_index_sequence<kRawMessageCount>{});
  registered_ = false;
}

// The guard is read before RegisterHandlers sets it; read afterwards, it would always be true and
// the scene listeners would never be added.
void LogicManager::Initialize() {
  // A second start without a tear-down between must not double the listeners.
  const bool first = !registered_;
  RegisterHandlers();
  if (first) SceneListeners(true);
  World().ConnectMonDie(this, true);
  uiEventSystem = OvyraEngine::Ref<OvyraEngine::EventSystem>(OvyraEngine::EventSystem::current());
  uiPointerEventData = OvyraEngine::MakeRef<OvyraEngine::PointerEventData>();
  // The previous connection's map, its area data and mask must not answer for the next one.
  MateScene = World().NewMateScene();
  // Set last, so Initialized() turns true only once the subscriptions and the new MateScene are in
  // place.
  initialized_ = true;
}

// Message handlers and scene listeners are detached before the world is cleared, so neither is
// still subscribed while the actors go away.
void LogicManager::Uninitialize() {
  initialized_ = false;
  UnRegisterHandlers();
  SceneListeners(false);
  World().ConnectMonDie(this, false);
  // The count is taken before ClearWorld so that the log line tells how many actors there were;
  // without a counter it reports 0.
  const NetworkManager::ActorCounter* counter = NetworkManager::GetActorCounter();
  const int32_t actors = counter ? counter->Count() : 0;
  World().ClearWorld();
  OvyraEngine::Debug::Log(OvyraEngine::Format("LogicManager: connection closed, {0} actors cleared", actors));
  // The rig's objects go with their scene; only the references are dropped.
  cameraRoot = nullptr;
  cameraMiddle = nullptr;
  // Zero means that no map is shown. OnMateReady tests for it and then builds a new camera rig at
  // the normal depth.
  sceneId = 0;
  listDropTargetInfo.clear();
  ClearUISceneInfoList();
}

// Replaces the earlier callback; a null one turns the notification off, since MonDieHandle returns
// early on it.
void LogicManager::SetMonDieNofity(OvyraEngine::Ref<Korvalith::LuaFunction> func) { monDieCallBack = std::move(func); }

void LogicManager::MonDieHandle(uint16_t monId, float screenPosX, float screenPosY) {
  if (!monDieCallBack) return;
  // A script error is logged here with the monster id and goes no further, so it cannot unwind
  // into the code that reported the death.
  try {
    monDieCallBack->callWith(static_cast<int32_t>(monId), screenPosX, screenPosY);
  } catch (const std::exception& e) {
    OvyraEngine::Debug::LogError(OvyraEngine::Format("LogicManager.MonDieHandle {0}: {1}", monId, e.what()));
  }
}

// Keeps at most one record per actor: a repeated globalId overwrites its record in place, and a
// new one goes to the back of the list.
void LogicManager::AddFirstDamageInfo(uint32_t globalId, uint32_t type, uint32_t id) {
  DropTargetInfo info{globalId, static_cast<DropTargetInfo::Type>(type), id};
  for (DropTargetInfo& r : listDropTargetInfo) {
    if (r.globalId == globalId) {
      r = info;
      return;
    }
  }
  listDropTargetInfo.push_back(info);
}

// Stopping at the first match is enough because AddFirstDamageInfo keeps globalId unique. An
// unknown id changes nothing.
void LogicManager::RemoveFirstDamageInfo(uint32_t globalId) {
  for (auto it = listDropTargetInfo.begin(); it != listDropTargetInfo.end(); ++it) {
    if (it->globalId == globalId) {
      listDropTargetInfo.erase(it);
      return;
    }
  }
}

// Walks from the newest record to the oldest and stops at the first live one that matches. Records
// older than that match are not looked at, so stale ones among them stay until a later call gets
// that far.
bool LogicManager::CheckActorFirstDamageInfo(uint32_t playerGlobalId, uint32_t playerTeamId) {
  for (auto it = listDropTargetInfo.end(); it != listDropTargetInfo.begin();) {
    --it;
    if (!World().ActorExists(it->globalId)) {
      // erase returns the element after the removed one, and the decrement at the top of the loop
      // then steps to the one before it, so nothing is skipped. Erasing the front record yields
      // begin() and ends the loop.
      it = listDropTargetInfo.erase(it);
      continue;
    }
    if (it->targetType == DropTargetInfo::Type::eTeam && it->targetId == playerTeamId) return true;
    if (it->targetType == DropTargetInfo::Type::ePlayer && it->targetId == playerGlobalId) return true;
  }
  return false;
}

// Each of the two sources gives either its whole flag or the single bit of its last area, and the
// results are combined. With both whole flags off, area 3 gives 4 and player area 1 gives 1, so
// the mask is 5. Area 33 wraps round to bit 0, the same as area 1.
uint32_t LogicManager::calcAloneAreaEffect() const {
  // The server's ids count from 1 and the shift wraps at 32, as the mask is 32 bits wide.
  auto part = [](bool whole, uint32_t flag, uint32_t lastId) -> uint32_t {
    if (whole) return flag;
    if (lastId != 0) return 1u << ((lastId - 1) & 31u);
    return 0;
  };
  return part(areaAloneMulEffect, areaAloneFlag, lastAloneAreaId) |
         part(playerAreaMulEffect, playerAloneFlag, lastPlayerAloneAreaId);
}

// True means the position is accepted, despite the name. The bound itself is accepted, and without
// a local player there is nothing to measure from, so every position passes.
bool LogicManager::CheckPacketInvalid(OvyraEngine::Vector2 pos) const {
  std::optional<OvyraEngine::Vector2> me = World().LocalPlayerPlanePos();
  if (!me) return true;
  return OvyraEngine::Vector2::Distance(*me, pos) <= packetInvalidDistance;
}

void LogicManager::Update() {
  // Tests the field rather than calling SpeechManager(), which would create the service on the
  // first frame.
  if (_speechManager) _speechManager->Update();
  UpdateMiddleCamera();
  UpdateWeather();
}

WWWSpeechManager* LogicManager::SpeechManager() {
  if (!_speechManager) {
    _speechManager = OvyraEngine::MakeRef<WWWSpeechManager>();
    OvyraEngine::Ref<OvyraEngine::GameObject> speech = OvyraEngine::GameObject::Create("Speech");
    OvyraEngine::EngineObject::DontDestroyOnLoad(speech.Get());
    _speechManager->SetAudioSource(speech->AddComponent<OvyraEngine::AudioSource>().Get());
  }
  return _speechManager.Get();
}

void LogicManager::RainOn() {
  using OvyraEngine::Shader;
  Shader::EnableKeyword("RAIN_ENABLE");
  OvyraEngine::Ref<OvyraEngine::Texture2D> t = gameTexture ? gameTexture("_Level0") : nullptr;
  // A missing texture is only logged; the keyword stays enabled and the control texture is set to
  // null.
  if (!t) OvyraEngine::Debug::LogError("gameManager.GetTexture(_Level0) is null");
  Shader::SetGlobalTexture("_WeatherCtrlTex0", t.Get());
}

void LogicManager::RainOff() {
  OvyraEngine::Shader::DisableKeyword("RAIN_ENABLE");
  OvyraEngine::Shader::SetGlobalTexture("_WeatherCtrlTex0", nullptr);
}

void LogicManager::ChangeWeather(int32_t, int32_t nNewWeather) {
  dstWeatherIntensity.x = 0;
  dstWeatherIntensity.y = 0;
  // Blending from the current value rather than the old target keeps a change in the middle of a
  // blend from jumping.
  srcWeatherIntensity = curWeatherIntensity;
  weatherStartTime = OvyraEngine::Time::time();
  // For weather without rain the target stays 0 and the keyword is left alone, so the rain fades
  // out first and UpdateWeather turns it off at the end.
  if (nNewWeather == 0 || !World().WeatherRains(nNewWeather)) return;
  dstWeatherIntensity.x = 0.74f;
  dstWeatherIntensity.y = 0.8f;
  // The target is already set at this point, so the intensity goes on blending while the display
  // is stopped, and StopWeather(false) can decide from the current value.
  if (bStopWeather) return;
  RainOn();
}

void LogicManager::UpdateWeather() {
  // A start time of 0 marks that no blend is running.
  if (weatherStartTime == 0) return;
  Vector4& cur = curWeatherIntensity;
  const Vector4& src = srcWeatherIntensity;
  const Vector4& dst = dstWeatherIntensity;
  // The blend ends on the frame after it comes within 0.01 of the target in x and y. Only a fade
  // to dry ends at or below 0.1 and switches the rain off; a blend to rain ends near 0.74.
  if (std::fabs(cur.x - dst.x) <= 0.01f && std::fabs(cur.y - dst.y) <= 0.01f) {
    weatherStartTime = 0;
    if (cur.x <= 0.1f) RainOff();
    return;
  }
  // Elapsed seconds serve directly as the blend factor. Half a second into a change from dry to
  // rain, x is 0.37 and y is 0.4.
  const float t = std::clamp(OvyraEngine::Time::time() - weatherStartTime, 0.0f, 1.0f);
  cur.x = src.x + (dst.x - src.x) * t;
  cur.y = src.y + (dst.y - src.y) * t;
  cur.z = src.z + (dst.z - src.z) * t;
  cur.w = 0;
  OvyraEngine::Shader::SetGlobalVector("weather_intensity", cur);
}

void LogicManager::StopWeather(bool bStop) {
  // A mask of 0 selects no layer and -1 has every bit set, so the light affects nothing while
  // stopped and all layers afterwards.
  if (OvyraEngine::Light* light = World().SceneDirectLight()) light->cullingMask = bStop ? 0 : -1;
  bStopWeather = bStop;
  if (bStop)
    RainOff();
  else if (curWeatherIntensity.x > 0.1f)
    RainOn();
}

}  // namespace OvyraExtend
