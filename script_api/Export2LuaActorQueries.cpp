// The script API's thin questions and orders about the local player and the other actors:
// identity, life, fight state, buffs and skills, riding, the HUD level, battle mode, triggers
// and NPC reach. Raw ones answer missing data with no result.
#include <cmath>
#include <string>
#include <vector>

#include "actors/ActorMgr.h"
#include "actors/Npc.h"
#include "control/LocalPlayer.h"
#include "engine/core/Log.h"
#include "script_api/ApiServices.h"
#include "script_api/Export2Lua.h"
#include "script_api/RawArgs.h"
#include "skills/BattleModule.h"
#include "skills/SkillModule.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {

using ApiServices::Me;


// The type itself is tested, so an absent argument fails, and so does a string such as "12" that
// Lua could convert to a number.
bool NumberArg(lua_State* L, int at) { return lua_gettop(L) >= at && lua_type(L, at) == LUA_TNUMBER; }

}  // namespace

// The stored id is only reported while Me() finds a player; otherwise the answer is 0, whatever
// localPlayerId still holds.
uint32_t Export2Lua::GetLocalPlayerGlobalId() { return Me() ? ActorMgr::localPlayerId : 0; }

bool Export2Lua::IsLocalPlayerDead() {
  LocalPlayer* me = Me();
  return me && me->IsDie();
}

// False covers both a living actor and an unknown id, so it does not prove that the actor exists.
bool Export2Lua::IsDead(uint32_t globalId) {
  CustomActor* a = ActorMgr::GetActor(globalId);
  return a && a->IsDie();
}

uint32_t Export2Lua::GetSelfCamp() {
  LocalPlayer* me = Me();
  return me ? static_cast<uint32_t>(me->GetCampId()) : 0;
}

uint32_t Export2Lua::GetSelfCelebrity() {
  LocalPlayer* me = Me();
  return me ? me->GetPlayerCeleBrity() : 0;
}

bool Export2Lua::IsInFightState() {
  LocalPlayer* me = Me();
  return me && me->IsInFightState();
}

bool Export2Lua::HasBuffById(uint32_t buffId) {
  LocalPlayer* me = Me();
  if (!me || !me->battleModule) return false;
  // Only the id is compared. A buff counts for as long as it stays in the list, since its endTime
  // is not looked at here.
  for (const FightBuff& b : me->battleModule->GetBuffList())
    if (b.Id == buffId) return true;
  return false;
}

bool Export2Lua::IsInSkillCd(uint32_t skillId) {
  LocalPlayer* me = Me();
  SkillModule* m = me ? me->skillModule() : nullptr;
  // Without a player or a skill module the answer is false, the same as for a skill that is ready.
  return m && m->IsInSkillCD(skillId);
}

void Export2Lua::SetNewLevel(uint16_t level) {
  if (LocalPlayer* me = Me()) me->SetNewLevel(level);
}

void Export2Lua::SetIsWorldVal(bool bIsWorld) { ActorMgr::SetIsWorldFlagAndUpdatePlayName(bIsWorld); }

void Export2Lua::UpdateRushSkill(uint32_t skillId, uint32_t level) {
  LocalPlayer* me = Me();
  if (SkillModule* m = me ? me->skillModule() : nullptr) m->UpdateRushSkill(skillId, level, true);
}

void Export2Lua::SetUserBattleMode(uint32_t bm, bool initiative) {
  LocalPlayer* me = Me();
  if (!me) return;
  // The value is unsigned, so one upper bound is enough, and it must come before the cast to the
  // enum. eCamp itself passes; a larger number is logged and the current mode stays.
  if (bm > static_cast<uint32_t>(BattleMode::eCamp)) {
    Debug::LogError("SetUserBattleMode: " + std::to_string(bm) + " is no battle mode");
    return;
  }
  me->SetUserBattleMode(static_cast<BattleMode>(bm), initiative);
}

void Export2Lua::ReviviscentPlayer() {
  LocalPlayer* me = Me();
  if (me && me->battleModule) me->battleModule->Reviviscent();
}

void Export2Lua::ClearLocalPlayer() {
  // Id 0 stands for no local player, which makes a second call harmless. The id is cleared after
  // the removal because RemoveActor needs it.
  if (ActorMgr::localPlayerId == 0) return;
  ActorMgr::RemoveActor(ActorMgr::localPlayerId, true);
  ActorMgr::localPlayerId = 0;
}

void Export2Lua::ResetTeam() {
  if (LocalPlayer* me = Me()) me->SetTeamId(0);
}

void Export2Lua::SetPlayerPos(float x, float y) {
  if (LocalPlayer* me = Me()) me->SetPosition(x, y);
}

void Export2Lua::SetPlayerAngle(float nAngle) {
  // The heading is the +z axis turned about the vertical one: angle 0 gives (0, 0, 1), and y
  // remains 0 at other angles.
  if (LocalPlayer* me = Me()) me->SetDirection(Quaternion::Euler(0, nAngle, 0) * Vector3(0, 0, 1), true);
}

void Export2Lua::StopBigJump() {
  if (LocalPlayer* me = Me()) me->StopBigJump();
}

// ----- raw

int Export2Lua::CheckActorExistBuff(lua_State* L) {
  CustomActor* a = ActorMgr::GetActor(RawArgs::U32(L, 1));
  // The chain stops at a missing actor or battle module, so the script gets a plain false there
  // instead of no result.
  lua_pushboolean(L, a && a->battleModule && a->battleModule->CheckExistBuff(RawArgs::U32(L, 2)));
  return 1;
}

int Export2Lua::GetActorPosition(lua_State* L) {
  CustomActor* a = ActorMgr::GetActor(RawArgs::U32(L, 1));
  if (!a) return 0;
  const Vector3 p = a->GetPositon();
  // Two separate numbers go back, x then z; the height is left out.
  lua_pushnumber(L, p.x);
  lua_pushnumber(L, p.z);
  return 2;
}

int Export2Lua::GetPlayerInfo(lua_State* L) {
  if (!NumberArg(L, 1)) return 0;
  auto* p = dynamic_cast<Player*>(ActorMgr::GetActor(RawArgs::U32(L, 1)));
  // The cast already turns a missing actor or another class into null; the type test also refuses
  // a Player object whose actor type differs.
  if (!p || p->GetActorType() != ActorType::ePlayer) return 0;
  // Scripts receive these five by position, so their order is part of the interface.
  lua_pushinteger(L, p->GetModelId());
  lua_pushinteger(L, p->GetBodyId());
  lua_pushinteger(L, p->GetWeaponId());
  lua_pushinteger(L, p->GetBackId());
  lua_pushinteger(L, p->GetWingsId());
  return 5;
}

int Export2Lua::GetFollowRideData(lua_State* L) {
  const std::vector<Player*> players = ActorMgr::GetAllPlayer();
  lua_createtable(L, static_cast<int>(players.size()), 0);
  int i = 0;
  for (Player* p : players) {
    lua_pushnumber(L, p->globalId());
    // The counter is raised before use, giving Lua's usual indices from 1. With no players the
    // script gets an empty table, not nil.
    lua_rawseti(L, -2, ++i);
  }
  return 1;
}

int Export2Lua::GetFollowRideMasterGlobalId(lua_State* L) {
  LocalPlayer* me = Me();
  lua_pushnumber(L, me ? me->GetFollowRideMasterGlobalId() : 0);
  return 1;
}

int Export2Lua::GetRideGuestGlobalId(lua_State* L) {
  if (!NumberArg(L, 1)) return 0;
  auto* p = dynamic_cast<Player*>(ActorMgr::GetActor(RawArgs::U32(L, 1)));
  if (!p) return 0;
  lua_pushnumber(L, p->GetRideGuestGlobalId());
  return 1;
}

int Export2Lua::SetLocalPlayJobId(lua_State* L) {
  // The field is static, so this works before a local player exists. The cast keeps the low 16
  // bits: 65537 would be stored as 1.
  if (NumberArg(L, 1)) LocalPlayer::nPlayerJob = static_cast<uint16_t>(RawArgs::U32(L, 1));
  return 0;
}

int Export2Lua::SetActorDisposeState(lua_State* L) {
  if (!NumberArg(L, 1) || !Me()) return 0;
  CustomActor* a = ActorMgr::GetActor(RawArgs::U32(L, 1));
  if (!a) return 0;
  // An absent second argument reads as false, but the number 0 reads as true, as Lua treats it.
  a->SetActorDisposeState(lua_toboolean(L, 2) != 0);
  lua_pushboolean(L, 1);
  return 1;
}

int Export2Lua::CheckNpcSensor(lua_State* L) {
  if (!NumberArg(L, 1)) return 0;
  LocalPlayer* me = Me();
  auto* npc = dynamic_cast<NPC*>(ActorMgr::GetNpc(RawArgs::U32(L, 1)));
  // The script sees either true or no result, never false; both are falsy in a condition.
  if (!me || !npc || !npc->CheckExistActor(me)) return 0;
  lua_pushboolean(L, 1);
  return 1;
}

int Export2Lua::getNearNpcId(lua_State* L) {
  const auto& npcs = ActorMgr::GetNpcList();
  lua_createtable(L, static_cast<int>(npcs.size()), 0);
  int i = 0;
  // Only the keys are used: each id in the manager's list is returned, with no distance test here.
  for (const auto& [npcId, npc] : npcs) {
    lua_pushnumber(L, npcId);
    lua_rawseti(L, -2, ++i);
  }
  return 1;
}

int Export2Lua::SyncTriggerInfo(lua_State* L) {
  // The reset comes before the argument check, so the list is the whole new state: a trigger it
  // doesn't name stays reset.
  ActorMgr::ResetTriggers();
  if (lua_gettop(L) < 1 || !lua_istable(L, 1)) {
    Debug::LogError("SyncTriggerInfo: argument 1 is not a list of triggers; all are back to their start");
    return 0;
  }
  const int n = static_cast<int>(lua_objlen(L, 1));
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, 1, i);
    // An entry that is not a table is skipped without a log line.
    if (lua_istable(L, -1)) {
      lua_rawgeti(L, -1, 1);
      // The first push moved the entry from -1 to -2. After both reads the id is at -2 and the
      // flag at -1, so {7, true} makes trigger 7 valid.
      lua_rawgeti(L, -2, 2);
      ActorMgr::SetTriggerValid(static_cast<int32_t>(RawArgs::U32(L, -2)), lua_toboolean(L, -1) != 0);
      lua_pop(L, 2);
    }
    // This drops the entry itself, table or not, so the stack is level again before the next
    // round.
    lua_pop(L, 1);
  }
  return 0;
}

}  // namespace OvyraExtend
