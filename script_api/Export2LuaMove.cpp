// The script API's movement functions: deferred walks with an arrival call (to a point, an
// NPC or a collection point), following, the auto-fight switch handlers, the move limit and
// gathering. The walks run as the local player's wait action at its next idle step.
#include <string>

#include "actors/ActorMgr.h"
#include "actors/CollectionObj.h"
#include "actors/DropObj.h"
#include "actors/Npc.h"
#include "control/LocalPlayer.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "net/LogicManager.h"
#include "script_api/ApiServices.h"
#include "script_api/Export2Lua.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {

using ApiServices::Me;

LocalPlayer& MeOrFail(const char* what) {
  LocalPlayer* me = Me();
  // For functions that must not fail silently: the caller's name goes into the text, as in
  // "SetFollowActor: there is no local player". The others here use Me() and just return.
  if (!me) throw Exception(std::string(what) + ": there is no local player");
  return *me;
}

// A script callback run guarded: its error is logged and the caller carries on.
void CallGuarded(const Ref<Korvalith::LuaFunction>& f, const char* what) {
  // A script may leave the callback out; that is no error.
  if (!f) return;
  try {
    f->call();
  } catch (const std::exception& e) {
    Debug::LogError(std::string(what) + ": " + ExceptionText(e));
  }
}

using Reason = LocalPlayer::PathReasonValue;
using Result = LocalPlayer::PathToResult;

// Values 0 to 2 are kept and anything from 3 up becomes eCommon, so the cast does not produce a
// value beyond those three.
Reason ReasonValue(uint8_t v) { return v <= 2 ? static_cast<Reason>(v) : Reason::eCommon; }

}  // namespace

// ----- walking to places

void Export2Lua::TrackScene(int32_t nSceneId, int32_t x, int32_t z, Ref<Korvalith::LuaFunction> callback,
                            uint8_t reason, uint8_t resonValue) {
  LocalPlayer* me = Me();
  if (!me) return;
  // Set before the arrival test, so it takes effect even when the player already stands at the
  // target.
  me->SetAutoDoActionWait(reason);
  const Vector3 at = me->GetPositon();
  // The target takes the player's own height, so the distance test below compares x and z alone.
  // The field is static and holds the latest target asked for.
  tMoveScenePos = Vector3(static_cast<float>(x), at.y, static_cast<float>(z));
  // Arrived only in the scene the player is in: the same x and z elsewhere is a walk there.
  if (nSceneId == LogicManager::sceneId && (tMoveScenePos - at).sqrMagnitude() <= 0.1f) {
    // The 0.1 bounds the squared distance, about 0.32 in length. From (10.2, 20.1) to (10, 20) the
    // sum is 0.04 + 0.01 = 0.05, which is arrived; from (10.4, 20) it is 0.16, which is a walk.
    // The return leaves an earlier wait action in place.
    CallGuarded(callback, "TrackScene arrival");
    return;
  }
  // Everything is captured by value because the action runs after this call has returned; the
  // copied reference keeps the script function alive until then. Setting it replaces the wait
  // action that was there.
  me->InputWaitAction = [nSceneId, x, z, callback, reason, resonValue]() -> bool {
    // Looked up again when the action runs, since the player seen at registration may be gone by
    // then.
    LocalPlayer* player = Me();
    if (!player) return false;
    auto arrived = [callback] { CallGuarded(callback, "TrackScene arrival"); };
    const Result r = player->PathTo(nSceneId, static_cast<float>(x), static_cast<float>(z), 0, arrived, true, true,
                                    true, true, false, reason, ReasonValue(resonValue));
    // When the player cannot move at present, the whole request is made again, with a new arrival
    // test and a new wait action. Other failures are only reported as false.
    if (r == Result::eActorLimit) TrackScene(nSceneId, x, z, callback, reason, resonValue);
    return r == Result::eSucess;
  };
}

void Export2Lua::TrackScene(int32_t nSceneId, int32_t x, int32_t z, Ref<Korvalith::LuaFunction> callback,
                            uint8_t reason) {
  TrackScene(nSceneId, x, z, std::move(callback), reason, static_cast<uint8_t>(Reason::eCommon));
}

void Export2Lua::TrackScene(int32_t nSceneId, int32_t x, int32_t z, Ref<Korvalith::LuaFunction> callback) {
  TrackScene(nSceneId, x, z, std::move(callback), 0);
}

void Export2Lua::TrackNpc(uint32_t nNpcId, bool boOpenDialogue, uint8_t reason) {
  if (Me()) NPC::TraceNpc(nNpcId, boOpenDialogue, reason);
}
void Export2Lua::TrackNpc(uint32_t nNpcId, bool boOpenDialogue) { TrackNpc(nNpcId, boOpenDialogue, 0); }
// The shortest form opens the dialogue, with reason 0.
void Export2Lua::TrackNpc(uint32_t nNpcId) { TrackNpc(nNpcId, true, 0); }

int Export2Lua::TrackNearestCollection(lua_State* L) {
  // Tests the type itself, so a numeric string such as "5" is turned away too. This path gives the
  // script no result.
  if (lua_gettop(L) < 1 || lua_type(L, 1) != LUA_TNUMBER || !Me()) return 0;
  const double id = lua_tonumber(L, 1);
  const double count = lua_gettop(L) >= 2 ? lua_tonumber(L, 2) : 0;
  if (!(id >= -2147483648.0 && id <= 2147483647.0)) {
    Debug::LogError("TrackNearestCollection: " + std::to_string(id) + " is no collection id");
    return 0;
  }
  // A bad count does not stop the search as a bad id does: NaN or a value out of range becomes 0,
  // the same as leaving the count out. Fractions are cut, so 7.9 gives 7.
  const int32_t n = count >= -2147483648.0 && count <= 2147483647.0 ? static_cast<int32_t>(count) : 0;
  TrackNearestCollection(static_cast<int32_t>(id), n);
  // Nothing pushed: the script gets its last argument back.
  return 1;
}

// ----- placing the player, following

void Export2Lua::SetPlayerMoveLimit(float nLimitW, float nLimitH) {
  LocalPlayer* me = Me();
  if (!me) return;
  me->SetPlayerMoveLimit(nLimitW, nLimitH);
  // The area effect gets the same two limits as the player, so what is shown matches the limit;
  // change them together.
  SetDupLimitAreaEffect(nLimitW, nLimitH);
}

void Export2Lua::SetFollowPlayer(const std::optional<std::string>& playerName, uint32_t type) {
  MeOrFail("SetFollowPlayer").SetFollowPlayer(playerName, type);
}

void Export2Lua::SetFollowActor(uint32_t globalId) { MeOrFail("SetFollowActor").SetFollowActor(globalId); }

void Export2Lua::SetFollowPlayerPos(uint32_t sceneId, float posX, float posY) {
  MeOrFail("SetFollowPlayerPos").SetFollowPlayPos(sceneId, posX, posY);
}

std::optional<std::string> Export2Lua::GetCurrentFollowPlayerName() {
  LocalPlayer* me = Me();
  // Without a player the answer is an empty string, not an empty optional.
  return me ? me->FollowPlayerName() : std::optional<std::string>(std::string());
}

void Export2Lua::CancelFollowPlayer() {
  // Ends both kinds of following, by name and by actor id, using no name and id 0 as the stop
  // values. Both calls go through MeOrFail, so this throws when there is no local player.
  SetFollowPlayer(std::nullopt, 0);
  SetFollowActor(0);
}

// ----- auto-fight

void Export2Lua::OnSwitchAutoFight(Ref<Korvalith::LuaFunction> callback) {
  LocalPlayer* me = Me();
  if (!me || !callback) return;
  // Each handler catches its own script error, so one failing callback does not keep the later
  // ones in the chain from running.
  LocalPlayer::OnSwitchAutoFight handler = [callback](bool on) {
    try {
      callback->callWith(on);
    } catch (const std::exception& e) {
      Debug::LogError("OnSwitchAutoFight: " + ExceptionText(e));
    }
  };
  // The player keeps one handler: a later registration runs after the earlier ones.
  if (!me->OnSwitchAutoFightAction) {
    me->OnSwitchAutoFightAction = std::move(handler);
    return;
  }
  // The old handler is moved into the new one, so each registration adds a layer: after A, B and
  // C, a switch runs A, then B, then C. Registering the same callback twice makes it run twice.
  me->OnSwitchAutoFightAction = [before = std::move(me->OnSwitchAutoFightAction), handler](bool on) {
    before(on);
    handler(on);
  };
}

void Export2Lua::SetAutoWabaoState(bool bState) {
  LocalPlayer* me = Me();
  if (!me) return;
  if (bState)
    me->ShowAutoWabaoUIEffect();
  else
    me->RemoveAutoWabaoUIEffect();
}

int Export2Lua::SetFuncTypeValue(lua_State* L) {
  if (lua_gettop(L) == 0) {
    // The function promises one result, so with no argument it has to push something itself.
    lua_pushnil(L);
    return 1;
  }
  const double n = lua_tonumber(L, 1);
  // NaN fails both comparisons and goes to the log. An argument that is no number reads as 0 and
  // sets the count to 0.
  if (n >= 0 && n <= 4294967295.0)
    DropObj::SetShowDropModelNum(static_cast<uint32_t>(n));
  else
    Debug::LogError("SetFuncTypeValue: " + std::to_string(n) + " is no count of drop models");
  // Nothing was pushed, so the script gets its last argument back, even when the count was
  // refused.
  return 1;
}

// ----- collection points and NPCs

int Export2Lua::CheckCollectionShow(lua_State* L) {
  if (lua_gettop(L) < 1 || lua_type(L, 1) != LUA_TNUMBER || !Me()) return 0;
  const double task = lua_tonumber(L, 1);
  if (!(task >= -2147483648.0 && task <= 2147483647.0)) {
    Debug::LogError("CheckCollectionShow: " + std::to_string(task) + " is no task id");
    return 0;
  }
  // Calls the C++ overload. A missing second argument reads as false.
  CheckCollectionShow(static_cast<int32_t>(task), lua_toboolean(L, 2) != 0);
  // True means that the check was carried out, not what it found; the refusals above return
  // nothing.
  lua_pushboolean(L, 1);
  return 1;
}

// ----- digging, collecting, fishing

void Export2Lua::StartDig() {
  if (LocalPlayer* me = Me()) me->Dig();
}
void Export2Lua::StartCollect() {
  if (LocalPlayer* me = Me()) me->CollectionDo();
}
void Export2Lua::StartFish(uint8_t value) {
  if (LocalPlayer* me = Me()) me->Fish(value);
}
void Export2Lua::StopFish() {
  if (LocalPlayer* me = Me()) me->StopDiaoYu();
}
void Export2Lua::SetNextFishAct(uint32_t nextFishAct) {
  if (LocalPlayer* me = Me()) me->setNextFishAct(nextFishAct);
}

// Registers the reset during static initialisation; it puts the shared walk target back to a
// default vector.
static const bool kMoveApiReset = ProcessState::OnReset("script API track target", ProcessState::Layer::ScriptApi,
                                                         [] { Export2Lua::tMoveScenePos = Vector3(); });

}  // namespace OvyraExtend
