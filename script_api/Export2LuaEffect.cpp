// The script API's effects, music, animation clips, drops, talk and experience tips and
// attack conditions. Names from scripts that reach the package (music, clips) are checked
// first: they resolve only inside it.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "actors/ActorMgr.h"
#include "actors/DropObj.h"
#include "control/LocalPlayer.h"
#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "fx/EffectDataProvider.h"
#include "fx/EffectManager.h"
#include "fx/SoundManager.h"
#include "fx/UIEffectManager.h"
#include "plot/PlotManager.h"
#include "script_api/ApiServices.h"
#include "script_api/Export2Lua.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {

using ApiServices::Me;

// Hands the ended effect to the script's finish function, where null means that no callback was
// asked for. A std::exception from the script stops here as a log line that starts with the text
// in what, so it does not unwind into the effect code that made the call.
template <class I>
void CallFinish(const Ref<Korvalith::LuaFunction>& finish, I* instance, const char* what) {
  if (!finish) return;
  try {
    finish->callWith(instance);
  } catch (const std::exception& e) {
    Debug::LogError(std::string(what) + " finish: " + ExceptionText(e));
  }
}

}  // namespace

// Refuses ".." wherever it occurs, even in "a..b", and any backslash, embedded zero byte or
// leading slash, while "bgm/town" passes. An empty name passes too, so a caller that needs a name
// has to test for that itself, as PlayBgSound does.
bool Export2Lua::IsPackageName(const std::string& name, const char* what) {
  const bool unsafe = name.find("..") != std::string::npos || name.find('\\') != std::string::npos ||
                      name.find('\0') != std::string::npos || (!name.empty() && name.front() == '/');
  if (unsafe) Debug::LogError(std::string(what) + ": the name \"" + name + "\" leaves the package; refused");
  return !unsafe;
}

// ----- effects

Ref<UIEffectInstance> Export2Lua::PlayEffect(uint32_t effectId, Transform* parent, Ref<Korvalith::LuaFunction> finish,
                                             bool bNoClip) {
  const EffectDataProvider* rows = DataManager::effectDataProvider;
  const CommonEffectData* row = rows ? rows->GetEffectInfo(effectId) : nullptr;
  auto* ui = AppFacade::LiveManager<UIEffectManager>(ManagerName::UIEffect);
  // Without a table row or a live manager the script gets null and finish is not called, so a
  // script must not wait for the callback after a null result.
  if (!row || !ui) return nullptr;
  // The lambda captures finish by value because it runs after this function has returned.
  return ui->PlayEffect(
      *row, parent, Vector3(), [finish](UIEffectInstance* i) { CallFinish(finish, i, "PlayEffect"); }, bNoClip);
}

Ref<EffectInstance> Export2Lua::PlayEffectCommon(uint32_t effectId, bool unManaged, Transform* parent, Vector3 offset,
                                                 float angle, Ref<Korvalith::LuaFunction> finish) {
  // Unlike PlayEffect, no table row is looked up here: the bare id goes to the manager.
  auto* fx = AppFacade::LiveManager<EffectManager>(ManagerName::Effect);
  if (!fx) return nullptr;
  // Forward (+z) turned about the vertical axis: 90 degrees points along +x.
  const Vector3 dir = Quaternion::Euler(0, angle, 0) * Vector3(0, 0, 1);
  return fx->PlayEffect(
      effectId, parent, unManaged, offset, [finish](EffectInstance* i) { CallFinish(finish, i, "PlayEffectCommon"); },
      1, dir, 0, false, Vector3(), false);
}

// With a null parent the player's position has to be part of the offset: a player at (10, 0, 5)
// and an offset of (0, 2, 0) place the effect at (10, 2, 5). An id that is no known player gives
// null and finish is not called.
Ref<EffectInstance> Export2Lua::PlayPlayerEffect(uint32_t nGlobalId, uint32_t effectId, bool unManaged,
                                                 Vector3 offset, float angle, Ref<Korvalith::LuaFunction> finish) {
  Player* p = ActorMgr::GetActor<Player>(nGlobalId);
  if (!p) return nullptr;
  // Placed where the player stands now; it does not follow.
  return PlayEffectCommon(effectId, unManaged, nullptr, p->GetPositon() + offset, angle, std::move(finish));
}

void Export2Lua::PlayLevelUpEffect() {
  if (LocalPlayer* me = Me()) me->PlayLevelUpEffect();
}

// The id must name an actor that exists at the time of the call, otherwise nothing is played. The
// overload below takes a position and needs no actor.
void Export2Lua::AddEffectFlyToPlay(uint32_t globalId, uint32_t effectId) {
  LocalPlayer* me = Me();
  if (me && ActorMgr::GetActor(globalId)) me->AddEffectFlyToPlayByGlobalId(globalId, effectId);
}

void Export2Lua::AddEffectFlyToPlay(Vector3 pos, uint32_t effectId) {
  if (LocalPlayer* me = Me()) me->AddEffectFlyToPlay(pos, effectId);
}

// ----- music

void Export2Lua::PlayBgSound(const std::optional<std::string>& bgSoundName) {
  // A missing, empty or refused name leaves the current music as it is; stopping it takes
  // StopBgSound.
  if (!bgSoundName || bgSoundName->empty() || !IsPackageName(*bgSoundName, "PlayBgSound")) return;
  if (auto* sound = AppFacade::LiveManager<SoundManager>(ManagerName::Sound)) sound->PlayBGM(*bgSoundName, false);
}

void Export2Lua::StopBgSound() {
  if (auto* sound = AppFacade::LiveManager<SoundManager>(ManagerName::Sound)) sound->StopBGM();
}

// ----- animation clips

void Export2Lua::PlayAnima(Animation* anima, const std::string& clip) {
  if (!Alive(anima) || !IsPackageName(clip, "PlayAnima")) return;
  // A clip the component does not have is skipped without a log line.
  if (anima->State(clip)) anima->Play(clip);
}

void Export2Lua::RePlayAnimation(Animation* anim, const std::string& clip) {
  if (!Alive(anim) || !IsPackageName(clip, "RePlayAnimation")) return;
  AnimationState* state = anim->State(clip);
  if (!state) return;
  // The rewind comes before Play and is what sets this apart from PlayAnima: the clip begins at
  // time 0 even if it was part way through.
  state->time = 0;
  anim->Play(clip);
}

AnimationState* Export2Lua::GetAnimationState(Animation* anima, const std::string& clip) {
  return Alive(anima) ? anima->State(clip) : nullptr;
}

// ----- drops

int Export2Lua::PickAllDrop(lua_State* L) {
  LocalPlayer* me = Me();
  // Without a local player the script gets no results at all, not even the flag.
  if (!me) return 0;
  std::vector<DropObj*> drops;
  // 0: the drop rules' own pick-up distance.
  me->PickAllDrop(drops, 0);
  std::map<uint32_t, int> counts;
  // A new id starts at 0, so drops with the ids 7, 7 and 9 give the table {7 = 2, 9 = 1}.
  for (DropObj* d : drops) ++counts[d->ConfigBigId];
  // Reached only through an instance, whose wrapper takes the first result as the success
  // flag: true goes first so that the table reaches the script.
  lua_pushboolean(L, 1);
  lua_createtable(L, 0, static_cast<int>(counts.size()));
  for (const auto& [id, n] : counts) {
    lua_pushnumber(L, id);
    lua_pushinteger(L, n);
    // The key and the value lie above the table, which is therefore at -3; lua_rawset pops both
    // and leaves the table on top for the next round and for the return.
    lua_rawset(L, -3);
  }
  return 2;
}

void Export2Lua::SceneDropAllFly(uint32_t effectId) {
  if (LocalPlayer* me = Me()) me->SceneDropAllFly(effectId);
}

void Export2Lua::AddDropDestroyHandle(uint32_t globalId, Ref<Korvalith::LuaFunction> luaFunc) {
  CustomActor* a = ActorMgr::GetActor(globalId);
  // A missing actor, another actor type or a null function is ignored. The type test comes before
  // the cast, so the exception below is kept for a scene object that is not a DropObj.
  if (!a || a->GetActorType() != ActorType::eSceneObj || !luaFunc) return;
  auto* drop = dynamic_cast<DropObj*>(a);
  if (!drop) throw InvalidCastException("AddDropDestroyHandle: actor " + std::to_string(globalId) + " is no drop");
  // The handler drops its own argument and calls the script function without any. Errors are
  // caught inside it so that a failing script does not break off the drop's destruction.
  drop->AddDestroyHandle([luaFunc](uint32_t) {
    try {
      luaFunc->call();
    } catch (const std::exception& e) {
      Debug::LogError("AddDropDestroyHandle: " + ExceptionText(e));
    }
  });
}

void Export2Lua::SetPickDropDistance(float fDistance) {
  // The shared distance is set first, so that ActorMgr finds the new value when it is told of the
  // change.
  DropObj::SetDropDistance(fDistance);
  ActorMgr::ChangeDropsDistance();
}

void Export2Lua::SetBagFull(bool bagFull) {
  if (LocalPlayer* me = Me()) me->SetBagFull(bagFull);
}

// ----- talk, experience and attack conditions

void Export2Lua::ActorSay(uint32_t globalId, const std::string& content, float time, float interval, uint8_t count,
                          uint16_t soundId) {
  if (CustomActor* a = ActorMgr::GetActor(globalId)) a->Say(content, time, interval, count, soundId);
}

void Export2Lua::ShowPlayerExp(int64_t exp) {
  if (LocalPlayer* me = Me()) me->ShowExp(exp);
}

void Export2Lua::SetTiredValue(uint32_t nTiredValue) {
  if (LocalPlayer* me = Me()) me->SetTiredValue(nTiredValue);
}

void Export2Lua::SetSpecialTiredValue(int32_t nTiredType, int32_t nTiredValue) {
  // The type is narrowed to 8 bits, so 0 to 255 arrive unchanged; the value keeps its full width.
  if (LocalPlayer* me = Me()) me->SetSpecialTiredValue(static_cast<uint8_t>(nTiredType), nTiredValue);
}

void Export2Lua::AddPlayerForbitAckMonId(int32_t monsterId) {
  // The id is narrowed to 16 bits, so 0 to 65535 arrive unchanged.
  if (LocalPlayer* me = Me()) me->AddForbitAckMonId(static_cast<uint16_t>(monsterId));
}

void Export2Lua::ClearPlayerForbitAckMonId() {
  if (LocalPlayer* me = Me()) me->ClearForbitAckMonId();
}

}  // namespace OvyraExtend
