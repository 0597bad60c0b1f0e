// Scene switching, the scene tables' areas, weather and times of day, the scene display
// toggle and the camera rig.
#include <cmath>

#include "engine/Camera.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManagement.h"
#include "framework/ManagerName.h"
#include "fx/SoundManager.h"
#include "resources/ResourceManager.h"
#include "scene/SceneComponents.h"
#include "script_api/ApiServices.h"
#include "script_api/Export2Lua.h"
#include "script_api/RawArgs.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using namespace ApiServices;

namespace {

// Taken from the enum's end marker, so both range checks follow when a type is added before
// eCount.
constexpr int32_t kPropTypes = static_cast<int32_t>(SceneAreaPropertyType::eCount);

// The bound area functions refuse a negative index and a type outside 0..15.
const SceneAreaProperty* AreaProperty(int32_t sceneId, int32_t index, int32_t propType) {
  if (index < 0) throw ArgumentOutOfRangeException("index");
  if (propType < 0 || propType >= kPropTypes) throw ArgumentOutOfRangeException("propType");
  return Scenes().GetSceneAreaDataProperty(sceneId, index, propType);
}

// The raw functions answer missing data with nothing.
const SceneAreaProperty* RawAreaProperty(lua_State* L, SceneAreaPropertyType type) {
  const int32_t sceneId = RawArgs::Check<int32_t>(L, 1);
  const int32_t index = RawArgs::Check<int32_t>(L, 2);
  // A provider that is not there and a negative index both end as nullptr, which the callers turn
  // into zero results. The type needs no check here because it comes from C++ code, not from the
  // script.
  if (!DataManager::sceneDataProvider || index < 0) return nullptr;
  return DataManager::sceneDataProvider->GetSceneAreaDataProperty(sceneId, index, static_cast<int32_t>(type));
}

// Cuts toward zero and clamps before the cast, since casting an out-of-range double to int32_t is
// undefined. So 3.9 gives 3, -3.9 gives -3, 1e12 gives 2147483647, and NaN or an infinity gives 0.
// An argument that is no number also reads as 0, without an argument error.
int32_t IntArg(lua_State* L, int p) {
  const double d = lua_tonumber(L, p);
  return std::isfinite(d) ? static_cast<int32_t>(std::clamp(std::trunc(d), -2147483648.0, 2147483647.0)) : 0;
}

// Expects the table being filled on top of the stack. The pushed value moves that table to -2, and
// lua_setfield pops the value again, so calls can follow one another.
void Field(lua_State* L, const char* name, double v) {
  lua_pushnumber(L, v);
  lua_setfield(L, -2, name);
}
// Without this overload a bool would convert to double and reach the script as a number, and Lua
// treats the number 0 as true.
void Field(lua_State* L, const char* name, bool v) {
  lua_pushboolean(L, v);
  lua_setfield(L, -2, name);
}
// Passing the length keeps texts with embedded zero bytes whole.
void Field(lua_State* L, const char* name, const std::string& v) {
  lua_pushlstring(L, v.data(), v.size());
  lua_setfield(L, -2, name);
}
// Builds a nested table on top of the outer one. The last lua_setfield attaches it and leaves the
// outer table on top again. Alpha is not passed on.
void ColourField(lua_State* L, const char* name, const Color& c) {
  lua_createtable(L, 0, 3);
  Field(L, "r", static_cast<double>(c.r));
  Field(L, "g", static_cast<double>(c.g));
  Field(L, "b", static_cast<double>(c.b));
  lua_setfield(L, -2, name);
}

// A raw body's failure other than an argument error is logged and answers nothing.
template <class F>
int RawQuery(lua_State* L, const char* name, F&& body) {
  return RawArgs::RawCall(L, [&](lua_State* L) {
    // The height before the body runs, so that a failure halfway through a table can be undone.
    const int top = lua_gettop(L);
    try {
      return body(L);
    } catch (const RawArgs::ArgError&) {
      // Argument errors leave this wrapper untouched, for RawCall to deal with.
      throw;
    } catch (const std::exception& e) {
      // Drops whatever the body had pushed, such as a half-filled table, before answering with
      // zero results.
      lua_settop(L, top);
      Debug::LogError(Format("{0}: {1}", name, ExceptionText(e)));
      return 0;
    }
  });
}

bool LocalPlayerKnown() { return ActorMgr::localPlayerId != 0; }

}  // namespace

// Done means only that Me() finds a player; no loading state is consulted.
bool Export2Lua::MainSceneAllDone() { return Me() != nullptr; }

void Export2Lua::UnloadCurScene() { Need<ResourceManager>(ManagerName::Resource).UnloadCurScene(); }

void Export2Lua::SetMemSceneId(uint32_t sceneMemId) { LogicManager::sceneMemId = sceneMemId; }

void Export2Lua::SMap() {
  Camera* cam = Camera::main();
  if (!cam) throw NullReferenceException("no main camera");
  // Flipped only after the camera check, so a call that throws leaves the flag as it was.
  smapShow = !smapShow;
  Ref<GameObject> map, effect;
  // Looks at root objects only and stops once both names are found. If "Map" occurs twice before
  // the first "Effect", the later one is taken.
  for (const Ref<GameObject>& g : SceneManagement::SceneManager::GetActiveScene().GetRootGameObjects()) {
    if (g->name() == "Map") map = g;
    else if (g->name() == "Effect") effect = g;
    if (map && effect) break;
  }
  if (map) map->SetActive(smapShow);
  if (effect) effect->SetActive(smapShow);
  // This "Effect" is a child of the main camera, separate from the root object of the same name
  // above.
  if (Transform* e = cam->transform()->Find("Effect")) e->gameObject()->SetActive(smapShow);
  if (smapShow) {
    cam->clearFlags = CameraClearFlags::Skybox;
    // -1 sets every bit of the mask, so all layers are drawn.
    cam->cullingMask = -1;
  } else {
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0, 1, 1);
    // 1025 is 1024 + 1, bits 10 and 0, so only layers 0 and 10 are still drawn, over the solid
    // blue background.
    cam->cullingMask = 1025;
  }
  // Runs last, when smapShow already holds its new value.
  if (ActorMgr::SelectedTarget != 0)
    if (CustomActor* a = ActorMgr::GetActor(ActorMgr::SelectedTarget)) a->UpdateSelectedEffect();
}

// Tells a missing property from one stored as 0; GetCommonAreaProperty answers 0 for both.
bool Export2Lua::HasSceneAreaPropertySet(int32_t sceneId, int32_t index, int32_t propType) {
  return AreaProperty(sceneId, index, propType) != nullptr;
}

int32_t Export2Lua::GetCommonAreaProperty(int32_t sceneId, int32_t index, int32_t propType) {
  const SceneAreaProperty* p = AreaProperty(sceneId, index, propType);
  return p ? p->value.n : 0;
}

// Finds the property by area id alone instead of scene and index, so it cannot go through
// AreaProperty and repeats the type check itself.
int32_t Export2Lua::GetAreaProperty(int32_t areaId, int32_t propType) {
  if (propType < 0 || propType >= kPropTypes) throw ArgumentOutOfRangeException("propType");
  const SceneAreaProperty* p = Scenes().GetSceneAreaDataProperty(areaId, propType);
  return p ? p->value.n : 0;
}

// 0 stands for an index at which the scene has no area data.
int32_t Export2Lua::GetAreaId(int32_t sceneId, int32_t index) {
  if (index < 0) throw ArgumentOutOfRangeException("index");
  const SceneAreaData* a = Scenes().GetSceneAreaData(sceneId, index);
  return a ? a->nAreaId : 0;
}

// A bad index throws in AreaProperty before the sound manager is touched. An area without a BGM
// property, or with an empty name, stops the music rather than letting the previous area's track
// run on.
void Export2Lua::OnSceneAreaChange(int32_t sceneId, int32_t index) {
  const SceneAreaProperty* p = AreaProperty(sceneId, index, static_cast<int32_t>(SceneAreaPropertyType::eSceneBGM));
  SoundManager& sound = Need<SoundManager>(ManagerName::Sound);
  if (p && !p->value.bgm.empty())
    sound.PlayBGM(p->value.bgm, false);
  else
    sound.StopBGM();
}

// Scripts receive the five numbers by position, so their order is part of the interface. An area
// without the rule yields no results at all, not five zeros.
int Export2Lua::GetRevivedRule(lua_State* L) {
  return RawQuery(L, "GetRevivedRule", [](lua_State* L) {
    const SceneAreaProperty* p = RawAreaProperty(L, SceneAreaPropertyType::eRevivedRule);
    if (!p) return 0;
    const RevivedRule& r = p->value.revivedRule;
    lua_pushnumber(L, r.enableLocal);
    lua_pushnumber(L, r.consumeType);
    lua_pushnumber(L, r.consumeCount);
    lua_pushnumber(L, r.disableSafe);
    lua_pushnumber(L, r.callbackId);
    return 5;
  });
}

int Export2Lua::GetCityPoint(lua_State* L) {
  return RawQuery(L, "GetCityPoint", [](lua_State* L) {
    const SceneAreaProperty* p = RawAreaProperty(L, SceneAreaPropertyType::eCityPoint);
    if (!p) return 0;
    const CityPoint& c = p->value.cityPoint;
    lua_pushnumber(L, c.sceneId);
    lua_pushnumber(L, static_cast<double>(c.posX));
    lua_pushnumber(L, static_cast<double>(c.posY));
    return 3;
  });
}

// Reads the point held by the logic manager, not the scene tables as GetCityPoint does. It returns
// three numbers in every case, zeros when there is no live manager.
int Export2Lua::GetCurrentCityPoint(lua_State* L) {
  LogicManager* lm = AppFacade::LiveManager<LogicManager>(ManagerName::Logic);
  lua_pushnumber(L, lm ? lm->citySceneId : 0);
  lua_pushnumber(L, lm ? static_cast<double>(lm->cityPosX) : 0.0);
  lua_pushnumber(L, lm ? static_cast<double>(lm->cityPosY) : 0.0);
  return 3;
}

// Takes no arguments: the area is the one the local player stands in. With no player, no provider
// or no such property, nothing is returned.
int Export2Lua::GetCurrentAreanTransfer(lua_State* L) {
  return RawQuery(L, "GetCurrentAreanTransfer", [](lua_State* L) {
    LocalPlayer* me = Me();
    if (!me || !DataManager::sceneDataProvider) return 0;
    const SceneAreaProperty* p = DataManager::sceneDataProvider->GetSceneAreaDataProperty(
        me->GetSceneAreaId(), SceneAreaPropertyType::eTranfer);
    if (!p) return 0;
    // Compared with 0 to push real booleans, because a pushed 0 would count as true in a script's
    // condition.
    lua_pushboolean(L, p->value.transferLimit.enableLoadProcess != 0);
    lua_pushboolean(L, p->value.transferLimit.enableTransfer != 0);
    return 2;
  });
}

// Reads its id through IntArg, so a missing or non-numeric argument asks for id 0 instead of
// raising an argument error.
int Export2Lua::GetSceneWeatherDefine(lua_State* L) {
  return RawQuery(L, "GetSceneWeatherDefine", [](lua_State* L) {
    const SceneWeatherDefine* w =
        DataManager::sceneDataProvider ? DataManager::sceneDataProvider->GetSceneWeatherDefine(IntArg(L, 1)) : nullptr;
    if (!w) return 0;
    // The size hint matches the seven fields set below; keep the two in step to avoid a rehash.
    lua_createtable(L, 0, 7);
    Field(L, "id", static_cast<double>(w->WeatherId));
    Field(L, "name", w->sName);
    Field(L, "brightness", static_cast<double>(w->nBrightness));
    Field(L, "icon", static_cast<double>(w->nIcon));
    Field(L, "effect", static_cast<double>(w->nEffectId));
    Field(L, "hideEffectAtNight", w->bHideEffectAtNight);
    Field(L, "Rain", w->bRain);
    return 1;
  });
}

int Export2Lua::GetSceneWeatherConfig(lua_State* L) {
  return RawQuery(L, "GetSceneWeatherConfig", [](lua_State* L) {
    const SceneWeatherConfig* w =
        DataManager::sceneDataProvider ? DataManager::sceneDataProvider->GetSceneWeatherConfig(IntArg(L, 1)) : nullptr;
    if (!w) return 0;
    lua_createtable(L, 0, 4);
    Field(L, "id", static_cast<double>(w->DupId));
    Field(L, "hideInUI", w->bHideInUI);
    ColourField(L, "colorDay", w->colorDay);
    ColourField(L, "colorNight", w->colorNight);
    return 1;
  });
}

int Export2Lua::GetSceneInfo(lua_State* L) {
  return RawQuery(L, "GetSceneInfo", [](lua_State* L) {
    const SceneInfo* s = DataManager::sceneDataProvider ? DataManager::sceneDataProvider->GetSceneInfo(IntArg(L, 1)) : nullptr;
    if (!s) return 0;
    lua_createtable(L, 0, 3);
    Field(L, "id", static_cast<double>(s->nId));
    Field(L, "name", s->sName);
    Field(L, "level", static_cast<double>(s->nLevelMin));
    return 1;
  });
}

// The index is checked against the times list before the provider is asked. With four times, 3
// passes while -1 and 4 throw.
std::string Export2Lua::GetSceneTimeName(int32_t index) {
  const SceneDataProvider& s = Scenes();
  if (index < 0 || static_cast<size_t>(index) >= s.times.size()) throw IndexOutOfRangeException("index");
  return s.GetSceneTimeName(index);
}

bool Export2Lua::IsSceneTimeNight(int32_t index) {
  const SceneDataProvider& s = Scenes();
  if (index < 0 || static_cast<size_t>(index) >= s.times.size()) throw IndexOutOfRangeException("index");
  return s.IsSceneTimeNight(index);
}

void Export2Lua::SetSceneLight(bool) {}
void Export2Lua::SetSceneWeather(bool) {}

// An object without the lighting component is left exactly as it was, inactive if it was inactive.
// Otherwise it is switched on before its parameters are set up.
void Export2Lua::SetUISceneLightParm(GameObject* go) {
  if (!Alive(go)) return;
  Ref<SceneLightingParam> p = go->GetComponent<SceneLightingParam>();
  if (!Alive(p)) return;
  go->SetActive(true);
  p->SetupParams();
}

// The lock target is set first, so that the reset runs with the local player already as the
// target.
void Export2Lua::ResetCameraToPlayer() {
  if (!LocalPlayerKnown()) return;
  if (AttachCamera* c = Follow()) {
    c->SetLockTargetId(ActorMgr::localPlayerId);
    c->ResetPos();
  }
}

// Replaces the y angle only; x and z are read back and written unchanged.
void Export2Lua::SetCameraRotY(int32_t y) {
  if (!LocalPlayerKnown() || !Alive(LogicManager::cameraRoot)) return;
  Transform* t = LogicManager::cameraRoot->transform();
  const Vector3 e = t->eulerAngles();
  t->SetEulerAngles(Vector3(e.x, static_cast<float>(y), e.z));
}

void Export2Lua::SetCameraRootOffY(float y) {
  if (!LocalPlayerKnown()) return;
  if (AttachCamera* c = Follow()) c->SetTargetRootOffY(y);
}

// Unlike the neighbouring camera calls, this one needs only a follow camera and does not ask for a
// known local player.
void Export2Lua::CameraRootRotateToDest(float angleX, float angleY) {
  if (AttachCamera* c = Follow()) c->RotateToDest(angleX, angleY);
}

// With no follow camera, the request is kept in a flag on ActorMgr instead of being dropped.
void Export2Lua::DupCameraDisableRotate() {
  if (AttachCamera* c = Follow())
    c->DisableRotate();
  else
    ActorMgr::bDisableCameraRotateCache = true;
}

}  // namespace OvyraExtend
