#include "control/LocalPlayer.h"

#include "actors/ActorItor.h"
#include "actors/ActorMgr.h"
#include "actors/DropObj.h"
#include "actors/EcsortObject.h"
#include "actors/ScriptAnswers.h"
#include "app/framework/DataManager.h"
#include "app/framework/Util.h"
#include "control/ActorController.h"
#include "engine/Time.h"

namespace OvyraExtend {

void LocalPlayer::OnReadyForRun() {
  readyForRun = true;
  if (ActorController* c = GetActorController()) c->OnReadyForRun();
}

void LocalPlayer::OnRenderForRun() {
  renderForRun = true;
  if (ActorController* c = GetActorController()) c->OnRenderForRun();
}

ActorController* LocalPlayer::GetActorController() const {
  if (!OvyraEngine::Alive(gameObject)) return nullptr;
  OvyraEngine::Ref<ActorController> c = gameObject->GetComponent<ActorController>();
  return c.Get();
}

void LocalPlayer::_SetPosition(OvyraEngine::Vector3 p) {
  CustomActor::_SetPosition(p);
  ActorMgr::UpdateLocalPlayerPosition();
}

}  // namespace OvyraExtend

namespace OvyraExtend {

bool LocalPlayer::CanAttack(CustomActor* target, bool bCheckState) {
  if (target && target->actorType == ActorType::eEscort)
    if (auto* escort = dynamic_cast<EcsortObject*>(target); escort && escort->IsBeRobbery()) return false;
  return CustomActor::CanAttack(target, bCheckState);
}

uint32_t LocalPlayer::GetLockTargetId() const {
  if (lockTargetId == 0) return 0;
  CustomActor* a = ActorMgr::GetActor(lockTargetId);
  return a && !a->IsDie() ? lockTargetId : 0;
}

void LocalPlayer::SetSkillTarget(uint32_t targetId, int32_t skillId, bool lock) {
  if (targetId != skillTargetId) skillTargetLocked = lock;
  skillTargetId = targetId;
  skillTargetSkillId = skillId;
}

void LocalPlayer::ForEachTeamMemPoint(const std::function<void(uint32_t, float, float)>& fn) {
  ActorItor::ForEachTeamMemPoint(fn);
}

void LocalPlayer::SetTeamId(uint32_t id) {
  playerTeamId = id;
  ActorItor::UpdateAllActorHPBarColor();
}

void LocalPlayer::SetFamilyId(uint32_t id) {
  playerFamilyId = id;
  ActorItor::UpdateAllActorHPBarColor();
}

bool LocalPlayer::CanPickUp(DropObj* drop) {
  if (!drop || drop->HasPicked(GetServerTimeValue())) return false;
  if (bagFull) {
    const GlobalInfo* g =
        DataManager::globalDataProvider ? DataManager::globalDataProvider->GetGlobalInfo("nAutoPickMaxId") : nullptr;
    const int64_t limit = g ? g->IntegerValue : -1;
    if (limit < 0 || static_cast<int64_t>(drop->ConfigBigId) >= limit) return false;
  }
  const uint64_t t = GetServerTimeValue();
  const bool expired = static_cast<uint64_t>(drop->nDropProtectTime) + 2 <= t;
  if (drop->nCharId != 0) {
    if (drop->nCharId == nCharId) return true;
    if (!drop->bTeamPersonal) return false;
    return expired;
  }
  if (expired) return true;
  if (drop->nTeamId != 0) return drop->nTeamId == GetTeamId();
  if (drop->nTeamCharId != 0) return drop->nTeamCharId == nCharId;
  return true;
}

bool LocalPlayer::InPickUpType(uint8_t configType, int32_t quality) {
  if (configType != 1) return true;
  return autoPickUpDropIdTypes.count(quality) != 0;
}

void LocalPlayer::SetAutoPickUpDropIdTypes(const std::string& flags) {
  autoPickUpDropIdTypes.clear();
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags[i] == '1') autoPickUpDropIdTypes.insert(static_cast<int32_t>(i));
}

uint64_t LocalPlayer::GetServerTimeValue() {
  if (serverTimeValue == 0) GetServerTime();
  return serverTimeValue;
}

uint64_t LocalPlayer::GetServerTime() {
  const float now = OvyraEngine::Time::realtimeSinceStartup();
  if (serverTimeSyncedAt < 0 || now - serverTimeSyncedAt > kServerTimeSync) {
    // An answer that is not a number keeps the last sync.
    auto answer = ScriptAnswers::At(ScriptAnswers::Values(Util::PCallMethod("", "GetServerTime2CS")), 0);
    if (OvyraEngine::Convert::ToDouble(answer.Get()) && !dynamic_cast<OvyraEngine::Boxed<bool>*>(answer.Get())) {
      syncedServerTime = ScriptAnswers::ToUInt64(answer);
      serverTimeSyncedAt = now;
      serverTimeValue = syncedServerTime;
      return serverTimeValue;
    }
    if (serverTimeSyncedAt < 0) return serverTimeValue;
  }
  serverTimeValue = syncedServerTime + static_cast<uint64_t>(now - serverTimeSyncedAt);
  return serverTimeValue;
}

void LocalPlayer::SetBagFull(bool full) {
  const bool was = bagFull;
  bagFull = full;
  if (was && !full) ActorMgr::ChangePickUpState(true);
}

LocalPlayer::PathToResult LocalPlayer::PathTo(int32_t sceneId, float x, float z, float tolerance,
                                             std::function<void()> arrived, bool cancelSkillTarget, bool allowMount,
                                             bool showPathEffect, bool stopAutoFight, bool checkAloneArea,
                                             int32_t reason, PathReasonValue reasonValue) {
  PathRequest r{sceneId,         x,          z,          tolerance,      std::move(arrived), cancelSkillTarget,
                allowMount,      showPathEffect, stopAutoFight, checkAloneArea, reason, reasonValue};
  const PathToResult answer = pathDriver ? pathDriver(r) : PathToResult::eSucess;
  if (answer == PathToResult::eSucess) pathRequest = std::move(r);
  return answer;
}

void LocalPlayer::ArrivePath() {
  if (!pathRequest) return;
  auto done = std::move(pathRequest->arrived);
  pathRequest.reset();
  if (done) done();
}

void LocalPlayer::Sitdown() {
  if (seated) return;
  // A plot owns the player's actions while it plays.
  if (Util::plotPlaying && Util::plotPlaying()) return;
  StopPathing();
  seated = true;
  SetAction(ActionType::SitDown, 0, 0, s_CrossTime, true, false);
}

void LocalPlayer::OnUpdate(float time) {
  Player::OnUpdate(time);
  if (InputWaitAction) {
    // A wait set while this one runs waits for the next update.
    auto wait = std::move(InputWaitAction);
    InputWaitAction = nullptr;
    wait();
  }
}

}  // namespace OvyraExtend
