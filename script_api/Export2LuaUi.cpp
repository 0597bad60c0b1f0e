// The scripts' UI services: firing a UI element's pointer listener, finding children, rect
// transform sizes and places, conversions through the UI camera, the screen fade, and the
// battle HUD pieces scripts reach.
#include <cmath>

#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransformUtility.h"
#include "net/LogicManager.h"
#include "scene/CustomSceneManager.h"
#include "script_api/Export2Lua.h"
#include "script_api/RawArgs.h"
#include "ui/EventTriggerListener.h"
#include "ui/FadeComponent.h"
#include "ui/UIWidgets.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {

// Gives nullptr for a player that is gone, which lets the HUD calls below do nothing instead of
// failing.
LocalPlayer* Local() { return Alive(ActorMgr::localPlayer) ? ActorMgr::localPlayer.Get() : nullptr; }

// Never returns null: a dead object or one without a rect transform throws, so callers use the
// result directly.
const RectTransform* RectOf(GameObject* go) {
  if (!Alive(go)) throw ArgumentNullException("go");
  const RectTransform* rt = RectTransform::Of(go->transform());
  if (!rt) throw InvalidCastException(go->name() + " has no rect transform");
  return rt;
}

// With no live UI camera the point is handed back unchanged, not treated as an error.
Vector3 ToScreen(Vector3 world) {
  Camera* cam = LogicManager::UiCamera();
  return Alive(cam) ? cam->WorldToScreenPoint(world) : world;
}

// A null script function gives a null action, the same as the FadeIn and FadeOut overloads without
// a callback. The captured Ref keeps the function alive as long as the action exists, and a script
// error is logged here so that it does not escape into the fade. The pointer in what is kept as it
// is, so callers must pass a literal.
FadeComponent::FadeAction ScriptAction(Ref<Korvalith::LuaFunction> luaFunc, const char* what) {
  if (!luaFunc) return nullptr;
  return [luaFunc, what] {
    try {
      luaFunc->call();
    } catch (const std::exception& e) {
      Debug::LogError(std::string(what) + " callback: " + ExceptionText(e));
    }
  };
}

}  // namespace

// Tries click, then up, then down, and raises only the first listener found. An object with both
// click and down listeners gets only the click.
void Export2Lua::OnPointerClickRayTargetButton(Vector3, GameObject* go) {
  if (!Alive(go)) throw ArgumentNullException("go");
  // The first listener of these kinds: looked up, never added.
  for (EventTriggerType kind : {EventTriggerType::PointerClick, EventTriggerType::PointerUp, EventTriggerType::PointerDown})
    if (Ref<EventTriggerListener> l = EventTriggerListener::Get(go, kind, true)) {
      l->Raise(MakeRef<PointerEventData>(EventSystem::current()));
      return;
    }
}

GameObject* Export2Lua::FindIncludeInactive(GameObject* parent, const std::string& name) {
  if (!Alive(parent)) throw ArgumentNullException("parent");
  return CustomSceneManager::FindIncludeInactive(parent, name);
}

// Tries Find at this level first, then descends into the children in order. A match directly under
// go therefore wins over a deeper one inside an earlier child. Inactive branches are walked like
// any others, and nullptr means no level had a match.
GameObject* Export2Lua::DeepFindChild(GameObject* go, const std::string& subnode) {
  if (!Alive(go)) throw ArgumentNullException("go");
  if (Transform* t = go->transform()->Find(subnode)) return t->gameObject();
  Transform* tf = go->transform();
  for (int i = 0; i < tf->childCount(); ++i)
    if (GameObject* found = DeepFindChild(tf->GetChild(i)->gameObject(), subnode)) return found;
  return nullptr;
}

// From the local corners: the far edge plus the near edge's distance from the pivot.
float Export2Lua::GetRectTransformWidth(GameObject* go) {
  // A rect 200 wide with its pivot a quarter of the way in has xMin -50 and xMax 150, which gives
  // 150 + 50 = 200. The sum is the width as long as the pivot lies within the rect.
  const Rect r = RectOf(go)->rect();
  return r.xMax() + std::fabs(r.xMin());
}

float Export2Lua::GetRectTransformHeight(GameObject* go) {
  const Rect r = RectOf(go)->rect();
  return r.yMax() + std::fabs(r.yMin());
}

void Export2Lua::SetPosByRectTranform(RectTransform* rt, float x, float y) {
  if (!Alive(rt)) throw ArgumentNullException("rt");
  rt->SetAnchoredPosition(Vector2(x, y));
}

// Returns the screen x and y of corner 1, the top-left one, as two numbers. A dead rect transform
// returns nothing rather than raising an error.
int Export2Lua::GetLeftTopPos(lua_State* L) {
  return RawArgs::RawCall(L, [](lua_State* L) {
    Ref<RectTransform> rt = RawArgs::Check<Ref<RectTransform>>(L, 1);
    if (!Alive(rt)) return 0;
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    const Vector3 screen = ToScreen(corners[1]);
    lua_pushnumber(L, screen.x);
    lua_pushnumber(L, screen.y);
    return 2;
  });
}

bool Export2Lua::ChildIsVisibleForRectTransform(GameObject* parent, GameObject* child) {
  // RectOf hands out a const pointer, while the containment test below is given a mutable one.
  auto* area = const_cast<RectTransform*>(RectOf(parent));
  const RectTransform* inner = RectOf(child);
  Vector3 corners[4];
  inner->GetWorldCorners(corners);
  Camera* cam = LogicManager::UiCamera();
  // The corner is turned into a screen point first, because the test compares screen points and
  // needs the same camera to place the area.
  auto inside = [&](Vector3 world) {
    const Vector3 s = ToScreen(world);
    return RectTransformUtility::RectangleContainsScreenPoint(area, Vector2(s.x, s.y), cam);
  };
  // By the bottom-left corner, else the top-right one.
  return inside(corners[0]) || inside(corners[2]);
}

Vector3 Export2Lua::UiWorldToScreen(Vector3 v3Pos) { return ToScreen(v3Pos); }

Vector3 Export2Lua::UiScreenToWorld(Vector3 v3Pos) {
  Camera* cam = LogicManager::UiCamera();
  return Alive(cam) ? cam->ScreenToWorldPoint(v3Pos) : v3Pos;
}

Vector2 Export2Lua::UIScrenPointToLocalPointInRectangle(RectTransform* rect, Vector2 v2Pos) {
  if (!Alive(rect)) throw ArgumentNullException("rect");
  Vector2 local;
  RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, v2Pos, LogicManager::UiCamera(), local);
  return local;
}

void Export2Lua::FadeIn(float time, Ref<Korvalith::LuaFunction> luaFunc) {
  FadeComponent::GetInstance()->FadeIn(time, ScriptAction(std::move(luaFunc), "FadeIn"));
}

void Export2Lua::FadeOut(float time, Ref<Korvalith::LuaFunction> luaFunc) {
  FadeComponent::GetInstance()->FadeOut(time, ScriptAction(std::move(luaFunc), "FadeOut"));
}

void Export2Lua::FadeIn(float time) { FadeComponent::GetInstance()->FadeIn(time, nullptr); }

void Export2Lua::FadeOut(float time) { FadeComponent::GetInstance()->FadeOut(time, nullptr); }

// Each panel becomes a separate result, not an entry of one table, so the number of results varies
// and is zero when there are no panels.
int Export2Lua::GetBattlePanel(lua_State* L) {
  return RawArgs::RawCall(L, [](lua_State* L) {
    const std::vector<GameObject*> panels = GetBattlePanel();
    for (GameObject* p : panels) Korvalith::KorvalithObject::pushValue(L, static_cast<Object*>(p));
    return static_cast<int>(panels.size());
  });
}

void Export2Lua::SetCommonPanelVisible(bool bVisible) {
  if (LocalPlayer* me = Local()) me->SetCommonPanelVisible(bVisible);
}

void Export2Lua::SetTargetTip(float x, float y, bool bKeep) {
  if (LocalPlayer* me = Local()) me->SetTargetTip(x, y, bKeep);
}

void Export2Lua::SetAniSpriteArray(UISpriteAnimation* oAniSprite, List<Ref<Sprite>>* sprites) {
  if (!oAniSprite) return;
  std::vector<Ref<Sprite>> frames = sprites ? sprites->items : std::vector<Ref<Sprite>>();
  // The rate equals the number of frames, so one pass lasts a second whatever the length: 12
  // sprites play at 12 frames per second. A null list is handled as an empty one, with a rate of
  // 0.
  oAniSprite->FPS = static_cast<float>(frames.size());
  oAniSprite->SetAtlas(frames, "");
}

}  // namespace OvyraExtend
