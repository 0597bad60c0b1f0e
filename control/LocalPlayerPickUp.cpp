// The local player's pick-up rules, the automatic walk to drops and gathering points, loot
// flying to the player, and its sit-down, dig, gather and fish actions.
#include <set>

#include "actors/ActorMgr.h"
#include "skills/BattleModule.h"
#include "actors/CollectionObj.h"
#include "actors/DropObj.h"
#include "actors/ScriptAnswers.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/Time.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "fx/EffectInstance.h"
#include "fx/EffectManager.h"
#include "fx/FlyToPlayerEffectData.h"
#include "scene/QualityManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
float Distance3(Vector3 a, Vector3 b) { return Vector3::Distance(a, b); }

// A script check answers true only with the boolean true.
bool ScriptSaysYes(const char* function) {
  // Only the first value returned by the script counts; further results are ignored.
  return ScriptAnswers::ToBool(ScriptAnswers::At(ScriptAnswers::Values(Util::PCallMethod("", function)), 0));
}
}  // namespace

// ----- pick-up rules -----

void LocalPlayer::SetPickUpTypes(const std::string& types) {
  // The character at position i switches quality i + 1 on when it is '1', so "0101" gives the set
  // {2, 4}. An empty string switches every quality off. The remembered drop is forgotten because
  // it may no longer match the new set.
  pickUpTypes = types;
  autoPickUpDropIdTypes.clear();
  for (size_t i = 0; i < types.size(); ++i)
    if (types[i] == '1') autoPickUpDropIdTypes.insert(static_cast<int32_t>(i + 1));
  m_AutoPickUpDropId = 0;
}

bool LocalPlayer::InPickUpType(uint8_t configType, int32_t quality) {
  // The quality set restricts config type 1 alone; other types pass whatever their quality.
  if (configType != 1) return true;
  return autoPickUpDropIdTypes.count(quality) != 0;
}

int32_t LocalPlayer::AutoPickMaxId() {
  // A negative value means the limit has not been read yet. If the provider or the entry is
  // missing, -1 is stored again, so the lookup is repeated on the next call until a value turns
  // up.
  if (_autoPickMaxId < 0) {
    const GlobalInfo* g =
        DataManager::globalDataProvider ? DataManager::globalDataProvider->GetGlobalInfo("nAutoPickMaxId") : nullptr;
    _autoPickMaxId = g ? g->IntegerValue : -1;
  }
  return _autoPickMaxId;
}

// Decides in order: already picked, bag space, protection time, then ownership. A personal owner
// outranks the team fields, and a team id outranks nTeamCharId. With a full bag only ids below the
// limit pass: for a limit of 100, id 99 goes on to the ownership rules and id 100 is refused.
bool LocalPlayer::CanPickUp(DropObj* drop) {
  if (!drop || drop->HasPicked(GetServerTimeValue())) return false;
  // Signed: a negative limit lets nothing through.
  if (bagFull && static_cast<int64_t>(drop->ConfigBigId) >= static_cast<int64_t>(AutoPickMaxId())) return false;
  // Counted on from the last sync; a value stored without one stands as it is.
  const uint64_t now = nServerSynTick != 0 ? GetServerTime() : GetServerTimeValue();
  // Protection ends two units after the stored time: a drop protected until 1000 opens at 1002.
  // The value is widened before the addition so that the sum is made in 64 bits.
  const bool unprotected = now >= static_cast<uint64_t>(drop->nDropProtectTime) + 2;
  // A drop with a personal owner is settled here. Others get it only if it is marked bTeamPersonal
  // and its protection has run out.
  if (drop->nCharId != 0) {
    if (drop->nCharId == nCharId) return true;
    return drop->bTeamPersonal && unprotected;
  }
  if (unprotected) return true;
  // With no team and no team character set, nobody has a claim, so the drop is free even while
  // protected.
  if (drop->nTeamId == 0 && drop->nTeamCharId == 0) return true;
  if (drop->nTeamId != 0) return drop->nTeamId == GetTeamId();
  return drop->nTeamCharId == nCharId;
}

void LocalPlayer::PickAllDrop(std::vector<DropObj*>& drops, float distance) {
  // Both script callers pass 0, which would admit only drops at the player's exact spot.
  if (distance == 0) distance = DropObj::dropDistance();
  ActorMgr::GetDrops(autoPickUpDropIdTypes, drops, distance);
}

void LocalPlayer::SetBagFull(bool full) {
  const bool was = bagFull;
  bagFull = full;
  // Fires only on the change from full to not full, so repeated calls with the same value do
  // nothing more.
  if (was && !full) ActorMgr::ChangePickUpState(true);
}

// ----- the auto-fight walk to drops and gathering points -----

bool LocalPlayer::AutoPickUpAndCollect() {
  // Drops come before gathering points. True means this pass is taken up by a pick-up or a walk;
  // false means there is nothing to do here.
  const float now = Time::time();
  // Tells whether a target is still being left alone after a refused walk. An entry whose time has
  // run out is erased on lookup, and the target counts as reachable again.
  auto passedOver = [&](uint32_t id) {
    auto it = unreachableUntil.find(id);
    if (it == unreachableUntil.end()) return false;
    if (now < it->second) return true;
    unreachableUntil.erase(it);
    return false;
  };
  auto walk = [&](uint32_t id, Vector3 at, PathCallBack arrived) {
    const PathToResult r = PathTo(LogicManager::sceneId, at.x, at.z, 0, std::move(arrived), true, true, false, false,
                                  false, 0, PathReasonValue::eCommon);
    // A refused walk would stall every pass before the same point: leave it alone a while.
    if (r == PathToResult::eFail) {
      // Expired entries are swept out here because ids that are never looked up again would
      // otherwise stay in the map.
      std::erase_if(unreachableUntil, [now](const auto& e) { return e.second <= now; });
      unreachableUntil[id] = now + kUnreachablePassOver;
      return false;
    }
    return true;
  };
  // A request accepted by PathTo counts as walking even if UnderPathing does not report it.
  const bool pathing = UnderPathing() || pathRequest.has_value();
  DropObj* drop = ActorMgr::GetNearestDrop(m_AutoPickUpDropId, autoPickUpDropIdTypes, 0);
  if (drop && !passedOver(drop->globalId())) {
    // Keeps the current walk instead of asking for a new path on each pass. This is tested before
    // the distance, so a drop that comes into range mid-walk is picked up once the walk is over.
    if (drop->globalId() == m_AutoPickUpDropId && pathing) return true;
    if (Distance3(GetPositon(), drop->GetPositon()) <= DropObj::dropDistance()) {
      Debug::Log(Format("auto-fight picks up drop {0}", drop->globalId()));
      drop->PickUp(this);
      return true;
    }
    m_AutoPickUpDropId = drop->globalId();
    const uint32_t id = drop->globalId();
    Debug::Log(Format("auto-fight walks to drop {0}", id));
    // The callback captures the id, not the drop pointer, because the drop may be gone on arrival;
    // it is looked up again and tested. Zeroing the wait and the tick leaves no auto-fight delay
    // pending.
    if (walk(id, drop->GetPositon(), [this, id] {
          if (CustomActor* d = ActorMgr::GetActor(id)) ++d->SelectTargetTurns;
          m_fAutoFightWait = 0;
          m_fAutoFightTick = 0;
        }))
      return true;
    // The walk was refused: forget the drop and fall through to the gathering points in the same
    // pass.
    m_AutoPickUpDropId = 0;
  }
  CollectionObj* point = ActorMgr::GetNearestCollect();
  if (!point || passedOver(point->globalId())) return false;
  if (point->globalId() == m_AutoCollectionId && pathing) return true;
  // Must be set before the walk starts, because AutoCollection reads this field on arrival.
  m_AutoCollectionId = point->globalId();
  Debug::Log(Format("auto-fight walks to gathering point {0}", point->globalId()));
  if (walk(point->globalId(), point->GetPositon(), [this] { AutoCollection(); })) return true;
  m_AutoCollectionId = 0;
  return false;
}

void LocalPlayer::AutoCollection() {
  // The cast gives null when the actor has gone or is not a gathering point, and then nothing
  // happens.
  if (auto* c = dynamic_cast<CollectionObj*>(ActorMgr::GetActor(m_AutoCollectionId))) c->Collection(1);
}

// ----- loot flying to the player -----

void LocalPlayer::AddEffectFlyToPlay(Vector3 from, uint32_t effectId) {
  // Loot closer than one unit gets no flight.
  if (Distance3(from, GetPositon()) < 1) return;
  EffectManager* effects = m_EffectMgr;
  if (!effects)
    if (AppFacade* f = AppFacade::Instance()) effects = f->GetManager<EffectManager>("EffectManager").Get();
  if (!effects) return;
  // The callback holds its own Ref to the player. It checks the player's state and distance again,
  // since both may have changed by the time the effect is ready.
  Ref<LocalPlayer> self(this);
  effects->PlayEffect(effectId, nullptr, true, from,
                      [self, from](EffectInstance* e) {
                        if (!e) return;
                        if (!Alive(self) || self->IsDestroyed() || Distance3(from, self->GetPositon()) < 1) {
                          // No flight takes this effect over, so it has to be destroyed here.
                          e->Destory();
                          return;
                        }
                        Ref<FlyToPlayerEffectData> flight = MakeRef<FlyToPlayerEffectData>(e);
                        // Half the body height matches the point UpdateFlyEffect steers towards,
                        // the middle of the body rather than the feet.
                        flight->Start(self->GetBodyHeight() * 0.5f);
                        self->FlyEfxList.push_back(flight);
                      },
                      1, Vector3(0, 0, 0), static_cast<int>(QualityLevels::None), false, from, false);
}

void LocalPlayer::AddEffectFlyToPlayByActor(CustomActor* actor, uint32_t effectId) {
  if (!actor) return;
  // The actor is hidden first, and stays hidden even if it is too close for a flight.
  actor->SetVisible(false);
  AddEffectFlyToPlay(actor->GetPositon(), effectId);
}

void LocalPlayer::AddEffectFlyToPlayByGlobalId(uint32_t globalId, uint32_t effectId) {
  AddEffectFlyToPlayByActor(ActorMgr::GetActor(globalId), effectId);
}

// The distance of 0 is replaced by the normal drop distance in PickAllDrop. This only plays
// effects; it calls neither PickUp nor CanPickUp.
void LocalPlayer::SceneDropAllFly(uint32_t effectId) {
  std::vector<DropObj*> drops;
  PickAllDrop(drops, 0);
  for (DropObj* d : drops) AddEffectFlyToPlay(d->GetPositon(), effectId);
}

void LocalPlayer::UpdateFlyEffect() {
  if (FlyEfxList.empty()) return;
  Vector3 target = GetPositon();
  target.y += GetBodyHeight() * 0.5f;
  const float dt = Time::deltaTime();
  // Runs from the back so that erasing a finished flight shifts only entries already visited.
  // Erasing index 1 of three moves the old index 2 down, and the loop goes on with index 0.
  for (size_t i = FlyEfxList.size(); i-- > 0;)
    if (FlyEfxList[i]->Update(target, dt)) FlyEfxList.erase(FlyEfxList.begin() + static_cast<std::ptrdiff_t>(i));
}

void LocalPlayer::ClearFlyEffect() {
  for (size_t i = FlyEfxList.size(); i-- > 0;) FlyEfxList[i]->Destory();
  FlyEfxList.clear();
}

// ----- interaction actions -----

void LocalPlayer::Sitdown() {
  // Already sitting: the only thing left to do is to put away a mount that is showing.
  if (HasPlayerState(PlayerState::eSitdown)) {
    if (IsMountShowed()) SetMountId(0);
    return;
  }
  if (HasPlayerState(PlayerState::eFish) || (Util::plotPlaying && Util::plotPlaying())) return;
  // Asked before anything is changed, so a refusal by the script leaves following, movement and
  // path as they were.
  if (!ScriptSaysYes("CheckCanSit")) return;
  SetFollowPlayer(std::nullopt, 0);
  SetFollowActor(0);
  if (IsInFightState()) return;
  StopMove(true);
  StopPathing();
  AddPlayerState(PlayerState::eSitdown);
  SetAction(ActionType::SitDown, 0, 0, s_CrossTime, false, false);
  Util::PCallMethod("CBattleModule", "OnSitdown");
}

void LocalPlayer::Dig() {
  if (HasPlayerState(PlayerState::eDig) || IsInFightState()) return;
  StopMove(true);
  StopPathing();
}

// The state check keeps a repeated call from sending a second request to the script while
// gathering is under way.
void LocalPlayer::CollectionDo() {
  if (HasPlayerState(PlayerState::eCollect)) return;
  SetFollowPlayer(std::nullopt, 0);
  SetFollowActor(0);
  StopMove(true);
  StopPathing();
  AddPlayerState(PlayerState::eCollect);
  SetAction(ActionType::Collect, 0, 0, s_CrossTime, false, false);
  Util::PCallMethod("", "ReqSyncCollectionDo");
}

void LocalPlayer::Fish(uint8_t value) {
  // Only a repeat with the same value is ignored. While fishing with value 1, Fish(1) returns at
  // once but Fish(2) runs all the steps again.
  if (HasPlayerState(PlayerState::eFish) && GetStateValue() == value) return;
  if (!ScriptSaysYes("CheckCanFish")) return;
  SetFollowPlayer(std::nullopt, 0);
  SetFollowActor(0);
  StopMove(true);
  StopPathing();
  // Unlike Sitdown, which gives up during a fight, fishing breaks the fight off: the attack is
  // stopped, the fight timer is zeroed and the running action ends.
  if (IsInFightState()) {
    StopSkillAttack();
    fightStateOverTime = 0;
    StopAction();
  }
  // The flag is OR-ed in, so the player's other states survive.
  UpdatePlayerState(playerState | PlayerState::eFish, value);
  Util::PCallMethod("CBattleModule", "OnFish", Util::ScriptArgs{Box(value)});
}

void LocalPlayer::StopFish() {
  if (HasPlayerState(PlayerState::eFish)) StopDiaoYu();
}

}  // namespace OvyraExtend
