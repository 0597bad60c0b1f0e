// The script API's local player and actor functions: positions with the free-cell search, the
// facing angle, attributes and buffs as script tables, team markers, input locks, the skill
// cast bridge and the accessory models. Functions that need the local player do nothing, or
// answer their default, without one.
#include <cmath>
#include <string>

#include "actors/ActorMgr.h"
#include "control/LocalPlayer.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/NumberCast.h"
#include "engine/core/ProcessState.h"
#include "framework/EventManager.h"
#include "framework/EventName.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "net/LogicManager.h"
#include "scene/MateScene.h"
#include "script_api/ApiServices.h"
#include "script_api/Export2Lua.h"
#include "script_api/RawArgs.h"
#include "skills/BattleModule.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {

using ApiServices::Me;

EventManager* Events() { return AppFacade::LiveManager<EventManager>(ManagerName::Event); }

// The walk grid's cell of a world coordinate pair; a point off the grid (negative included)
// counts as blocked, as an index outside the grid data does.
bool CellBlocked(const MateScene& grid, float x, float z) {
  if (!grid.checkPosition(Vector2(x, z))) return true;
  return grid.IsBlock(static_cast<uint32_t>(x), static_cast<uint32_t>(z), false);
}


}  // namespace

// ----- positions

int Export2Lua::GetPlayerPosition(lua_State* L) {
  const bool adjust = lua_gettop(L) >= 1 && lua_toboolean(L, 1);
  LocalPlayer* me = Me();
  if (!me) return 0;
  const Vector3 p = me->GetPositon();
  float x = p.x, z = p.z;
  // Only an adjustment asks the grid.
  if (adjust && LogicManager::MateScene && CellBlocked(*LogicManager::MateScene, x, z)) {
    const MateScene& grid = *LogicManager::MateScene;
    for (const auto& o : tOffset) {
      const float cx = p.x + static_cast<float>(o[0]), cz = p.z + static_cast<float>(o[1]);
      if (!grid.IndexOK(Vector2(cx, cz)) || CellBlocked(grid, cx, cz)) continue;
      x = cx;
      z = cz;
      break;
    }
  }
  // A new table has no metatable: raw stores of literal keys do the same work for less.
  lua_createtable(L, 0, 3);
  lua_pushliteral(L, "x");
  lua_pushnumber(L, x);
  lua_rawset(L, -3);
  lua_pushliteral(L, "y");
  lua_pushnumber(L, p.y);
  lua_rawset(L, -3);
  lua_pushliteral(L, "z");
  lua_pushnumber(L, z);
  lua_rawset(L, -3);
  return 1;
}

Vector3 Export2Lua::GetActorPos(uint32_t globalId) {
  CustomActor* a = ActorMgr::GetActor(globalId);
  return a ? a->GetPositon() : Vector3();
}

float Export2Lua::GetAngle(uint32_t globalId) {
  LocalPlayer* me = Me();
  if (!me) throw Exception("GetAngle: there is no local player");
  CustomActor* a = ActorMgr::GetActor(globalId);
  if (!a) throw Exception("GetAngle: there is no actor " + std::to_string(globalId));
  const Vector3 d = a->GetPositon() - me->GetPositon();
  const Vector3 f = me->GetDir();
  // At the player's own position there is no direction to measure.
  if (d.sqrMagnitude() == 0 || f.sqrMagnitude() == 0) return 0;
  const float c = Vector3::Dot(f.normalized(), d.normalized());
  return c > 0 ? std::acos(std::min(c, 1.0f)) * 57.29578f : 0;
}

int Export2Lua::SyncTeamPos(lua_State* L) {
  LocalPlayer* me = Me();
  if (!me) return 0;
  if (lua_gettop(L) < 1 || !lua_istable(L, 1)) {
    Debug::LogError("SyncTeamPos: argument 1 is not a list of team members; the markers stay as they are");
    return 0;
  }
  me->RestTeamMemPos();
  const uint32_t self = me->globalId();
  const int n = static_cast<int>(lua_objlen(L, 1));
  int written = 0;
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, 1, i);
    if (!lua_istable(L, -1)) {
      Debug::LogError("SyncTeamPos: entry " + std::to_string(i) + " is not a table; skipped");
      lua_pop(L, 1);
      continue;
    }
    lua_rawgeti(L, -1, 1);
    lua_rawgeti(L, -2, 2);
    lua_rawgeti(L, -3, 3);
    const uint32_t id = RawArgs::U32(L, -3);
    const float x = OvyraEngine::NarrowToFloat(lua_tonumber(L, -2)), z = OvyraEngine::NarrowToFloat(lua_tonumber(L, -1));
    lua_pop(L, 4);
    if (id == self) continue;
    me->SetTeamMemPos(written++, static_cast<int32_t>(id), x, z);
  }
  return 0;
}

// ----- state and attributes

int Export2Lua::GetLocalPlayerAttr(lua_State* L) {
  LocalPlayer* me = Me();
  if (!me) return 0;
  AttrModule* attr = me->attrModule();
  const int32_t n = attr ? attr->GetAbilCount() : 0;
  lua_createtable(L, n, 0);
  for (int32_t i = 0; i < n; ++i) {
    lua_pushinteger(L, i);
    lua_pushnumber(L, static_cast<double>(attr->GetAbilByIndex(i)));
    lua_settable(L, -3);
  }
  return 1;
}

int Export2Lua::GetBuffList(lua_State* L) {
  LocalPlayer* me = Me();
  if (!me || !me->battleModule) return 0;
  const std::vector<FightBuff>& buffs = me->battleModule->GetBuffList();
  if (buffs.empty()) return 0;
  lua_createtable(L, static_cast<int>(buffs.size()), 0);
  int i = 0;
  for (const FightBuff& b : buffs) {
    lua_createtable(L, 0, 1);
    lua_pushnumber(L, b.Id);
    lua_pushnumber(L, b.endTime);
    lua_rawset(L, -3);
    lua_rawseti(L, -2, ++i);
  }
  return 1;
}

// The script gets its own last argument back; with none, nil.
int Export2Lua::IsSuperEsotericismSkill(lua_State* L) {
  if (lua_gettop(L) == 0) lua_pushnil(L);
  return 1;
}

void Export2Lua::SetControlEnabled(bool enable) {
  if (LocalPlayer* me = Me()) me->SetControlEnabled(enable);
}

void Export2Lua::SetAttackControlEnabled(bool enable) {
  if (LocalPlayer* me = Me()) me->SetAttackControlEnabled(enable);
}

void Export2Lua::OpenToFight(uint8_t open) { LocalPlayer::OpenToFightAction = open != 0; }

// ----- skill events

void Export2Lua::SetSkillEventListener(Ref<Korvalith::LuaFunction> func) {
  playerCastSkillFunc = std::move(func);
  EventManager* events = Events();
  if (!events) {
    Debug::LogError("SetSkillEventListener: there is no EventManager; casts are not reported");
    return;
  }
  // One registration: a second call only replaces the function.
  const EventHandler handler(&Export2Lua::PlayerCastSkill);
  events->RemoveEventListener(EventName::OnPlayerCastSkill, handler);
  events->AddEventListener(EventName::OnPlayerCastSkill, handler);
}

void Export2Lua::RemoveSkillEventListener() {
  playerCastSkillFunc = nullptr;
  if (EventManager* events = Events())
    events->RemoveEventListener(EventName::OnPlayerCastSkill, EventHandler(&Export2Lua::PlayerCastSkill));
}

void Export2Lua::PlayerCastSkill(Object*, EventArgs* args) {
  auto* cast = dynamic_cast<SkillEventArgs*>(args);
  if (!cast || !playerCastSkillFunc) return;
  // Held across the call: the function may remove itself.
  Ref<Korvalith::LuaFunction> func = playerCastSkillFunc;
  try {
    func->callWith(static_cast<double>(cast->skillId), static_cast<double>(cast->targetId));
  } catch (const std::exception& e) {
    Debug::LogError("PlayerCastSkill: " + ExceptionText(e));
  }
}

// ----- looks, mounts and visibility

void Export2Lua::ChangeWingShowState() {
  if (LocalPlayer* me = Me()) me->ChangeWingsShowState();
}
void Export2Lua::ChangeJianQiShowState() {
  if (LocalPlayer* me = Me()) me->ChangejianqiShowState();
}
void Export2Lua::ChangeFaBaoShowState() {
  if (LocalPlayer* me = Me()) me->ChangeFaBaoShowState();
}
void Export2Lua::ChangeAnQiShowState() {
  if (LocalPlayer* me = Me()) me->ChangeAnQiShowState();
}

void Export2Lua::SetMountId(uint16_t mountId) {
  if (LocalPlayer* me = Me()) me->SetMountId(mountId);
}

void Export2Lua::SetEquipMountId(uint16_t mountId) {
  if (LocalPlayer* me = Me()) me->SetEquipMountId(mountId, false);
}

bool Export2Lua::CheckActorIsExistAndVisible(uint32_t globalId) {
  CustomActor* a = ActorMgr::GetActor(globalId);
  return a && a->IsVisible();
}

void Export2Lua::CheckActorAndSetVisible(uint32_t globalId, bool show) {
  if (CustomActor* a = ActorMgr::GetActor(globalId)) a->SetVisible(show);
}

void Export2Lua::SetVisibleGlobalId(uint32_t globalId, bool visible) { ActorMgr::SetVisibleGlobalId(globalId, visible); }

static const bool kActorApiReset = ProcessState::OnReset("script API skill listener", ProcessState::Layer::ScriptApi,
                                                          [] { Export2Lua::playerCastSkillFunc = nullptr; });

}  // namespace OvyraExtend
