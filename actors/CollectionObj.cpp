/*
 * Runs a collection point in the scene, from its table row and model to the player walking up and
 * opening the collect panel. Init copies the row and decides visibility, and InitEnd attaches a
 * distance sensor that reports the local player entering and leaving. Those reports go to the
 * scripts and into CanCollectionIds, the map shared by all points, where a config id of 0 means
 * the player has left the point. A click goes through TrackCollection, which walks the player over
 * and opens the panel on arrival.
 */
#include "actors/CollectionObj.h"

#include "actors/ActorMgr.h"
#include "actors/ScriptAnswers.h"
#include "framework/DataManager.h"
#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/core/ProcessState.h"
#include "engine/ParticleSystem.h"
#include "engine/core/TextFormat.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

constexpr uint32_t kCollectState = 4;  // the player's collecting bit

bool CollectionObj::Init(ActorType type, uint32_t id, uint16_t cfg, uint8_t kind) {
  ++CollectionObjIndex;
  const CollectionInfo* row =
      DataManager::collectionDataProvider ? DataManager::collectionDataProvider->GetConfigInfo(cfg) : nullptr;
  // Without a table row the point is refused before the base class sets anything up. The row is
  // copied first so that the overrides that read it find it filled during the base Init.
  if (!row) return false;
  _configInfo = *row;
  if (!CustomActor::Init(type, id, cfg, kind)) return false;
  sceneObjType = SceneObjType::eCollect;
  if (Alive(gameObject)) gameObject->SetName(Format("CollectionObj{0}", CollectionObjIndex));
  setModelId(_configInfo->nModelId, true);
  if (TF) {
    // The table holds the scale in thousandths: 1500 becomes 1.5 on all three axes.
    const float s = static_cast<float>(_configInfo->nScale) / 1000.0f;
    TF->SetLocalScale(Vector3(s, s, s));
  }
  if (_configInfo->nShowTaskId > 0) {
    // No answer, or one that is not a boolean, keeps the point hidden.
    auto answer = ScriptAnswers::At(
        ScriptAnswers::Values(Util::PCallMethod("", "CollAddCheck", Util::ScriptArgs{Box(_configInfo->nShowTaskId), Box(id)})),
        0);
    CheckCollectionShow(ScriptAnswers::ToBool(answer));
  }
  ShowName(_configInfo->nShowName == CollectionInfo::VisibleType::eVisible);
  return true;
}

void CollectionObj::CheckCollectionShow(bool isShow) {
  if (Alive(gameObject)) gameObject->SetActive(isShow);
  ShowHeadInfo(isShow);
  // Must be set before CheckShowEffect, which reads it to start or clear the effect.
  showState = isShow;
  CheckShowEffect();
}

// Called both when visibility changes and when a model arrives, since the effect needs both.
// Whichever comes last starts it, and the check on taskEffect keeps a repeated call from starting
// a second one.
void CollectionObj::CheckShowEffect() {
  if (SystemDefine::bHideMeshEffect) {
    if (Alive(gameObject))
      for (auto& ps : gameObject->GetComponentsInChildren<ParticleSystem>(false))
        if (ps && ps->gameObject()->activeSelf()) ps->gameObject()->SetActive(false);
    return;
  }
  if (showState) {
    if (!taskEffect && Alive(model) && _configInfo)
      taskEffect = PlayEffect(_configInfo->nEffectId, true, Vector3(), nullptr, false);
  } else {
    ClearEffect();
  }
}

void CollectionObj::SetPosition(Vector3 p) {
  SceneObj::SetPosition(p);
  if (taskEffect && Alive(model)) taskEffect->ChangeParentPos();
}

void CollectionObj::ClearEffect() {
  if (!taskEffect) return;
  taskEffect->Destory();
  taskEffect = nullptr;
}

void CollectionObj::updateHeadInfo() {
  ShowHp(false);
  if (_configInfo) SetHeaderName(_configInfo->sName, std::string(), std::string());
}

void CollectionObj::onModelLoaded(GameObject* new_model, int32_t id) {
  CustomActor::onModelLoaded(new_model, id);
  if (id >= 0) CheckShowEffect();
}

BoxCollider* CollectionObj::CreateBoxColldier() {
  if (BoxCollider* c = CustomActor::CreateBoxColldier()) return c;
  if (!Alive(gameObject)) return nullptr;
  // Collection points are clicked whatever their model draws.
  if (!Alive(boxCollider)) boxCollider = gameObject->AddComponent<BoxCollider>();
  const float h = GetBodyHeight(), s = GetBodyScale();
  // The box is measured in the object's local space, so the scale is divided out: a body height of
  // 3 at scale 1.5 gives a box 2 high with its centre at 1. A scale of 0 skips the division.
  const float local = s != 0 ? h / s : h;
  boxCollider->isTrigger = true;
  boxCollider->size = Vector3(1, local, 1);
  boxCollider->center = Vector3(0, local * 0.5f, 0);
  return boxCollider.Get();
}

void CollectionObj::InitEnd() {
  if (!Alive(gameObject)) return;
  // The sensor is added once and reused on a later call; its range, filter and callbacks are set
  // again each time.
  if (!sensorComponent) sensorComponent = gameObject->AddComponent<SensorComponent>();
  sensorComponent->SetSensorInfo(this, static_cast<float>(Collection_CHECK_DISTANCE));
  sensorComponent->SetCheckOption(ActorMgr::CheckOption::eLocalPlayer);
  sensorComponent->OnActorEnter = [this](CustomActor* a) { OnActorEnter(a); };
  sensorComponent->OnActorLeave = [this](CustomActor* a) { OnActorLeave(a); };
}

void CollectionObj::OnActorEnter(CustomActor*) {
  Util::PCallMethod("", "PlayerEnterCollection", Util::ScriptArgs{Box(configId), Box(globalId_)});
  CanCollectionIds[globalId_] = configId;
}

void CollectionObj::OnActorLeave(CustomActor*) {
  Util::PCallMethod("", "CloseCollectionPanel");
  // The entry is zeroed rather than erased, so OnDestroy of another point passes over it when
  // looking for a point the player still stands at.
  if (auto it = CanCollectionIds.find(globalId_); it != CanCollectionIds.end()) it->second = 0;
}

// False as long as InitEnd has not attached the sensor.
bool CollectionObj::CheckExistActor(CustomActor* actor) const {
  return sensorComponent && sensorComponent->CheckDistance(actor);
}

void CollectionObj::OpenPanel(int32_t nCount) {
  Util::PCallMethod("", "OpenCollectionPanel", Util::ScriptArgs{Box(configId), Box(globalId_), Box(nCount)});
  if (_configInfo && _configInfo->nShowName == CollectionInfo::VisibleType::eCollectShow) ShowName(true);
}

// Opens the panel only if the player is already in range; TrackCollection is the variant that
// walks there first.
void CollectionObj::Collection(int32_t nCount) {
  if (CheckExistActor(ActorMgr::localPlayer.Get())) OpenPanel(nCount);
}

void CollectionObj::onMouseDown() {
  CustomActor::onMouseDown();
  TrackCollection(1);
}

void CollectionObj::TrackCollection(int32_t nCount) {
  LocalPlayer* lp = ActorMgr::localPlayer.Get();
  if (!lp || !sensorComponent) return;
  Ref<CollectionObj> self(this);
  // The walk is left with the player as a waiting action. It holds a counted reference to the
  // point and reads the position when it runs, not when it is stored.
  lp->InputWaitAction = [self, nCount]() {
    LocalPlayer* local = ActorMgr::localPlayer.Get();
    if (!local) return false;
    const Vector3 at = self->GetPositon();
    auto arrived = [self, nCount] {
      // The point may have gone while the player walked.
      if (self->IsDestroyed() || ActorMgr::GetActor(self->globalId()) != self.Get()) return;
      if (self->CheckExistActor(ActorMgr::localPlayer.Get())) self->OpenPanel(nCount);
    };
    const auto r = local->PathTo(LogicManager::sceneId, at.x, at.z, 1.0f, arrived, true, true, true, true, false, 0,
                                 LocalPlayer::PathReasonValue::eCommon);
    if (r == LocalPlayer::PathToResult::eActorLimit) self->TrackCollection(nCount);
    return r == LocalPlayer::PathToResult::eSucess;
  };
}

void CollectionObj::TrackNearestCollection(int32_t collectionId, int32_t nCount) {
  LocalPlayer* lp = ActorMgr::localPlayer.Get();
  if (!lp) return;
  CollectionObj* nearest = ActorMgr::GetNearestCollect(collectionId);
  lp->SetAutoDoActionWait(0);
  // A player who is already collecting is not sent to another point.
  if (nearest && !lp->HasPlayerState(kCollectState)) nearest->TrackCollection(nCount);
}

void CollectionObj::OnDestroy() {
  CustomActor::OnDestroy();
  // Needs the row, so the row is reset only further down.
  if (_configInfo && _configInfo->nShowTaskId > 0)
    Util::PCallMethod("", "CollRemoveCheck", Util::ScriptArgs{Box(_configInfo->nShowTaskId), Box(globalId_)});
  if (LocalPlayer* lp = ActorMgr::localPlayer.Get(); lp && CheckExistActor(lp)) Util::PCallMethod("", "CloseCollectionPanel");
  CanCollectionIds.erase(globalId_);
  ClearEffect();
  _configInfo.reset();
  // This point has just been erased from the map, so it cannot announce itself again. The first
  // remaining point with a non-zero config id is announced to the scripts once more: with {7: 0,
  // 9: 31} that is point 9 with config 31.
  if (!CanCollectionIds.empty()) {
    for (const auto& [gid, cfg] : CanCollectionIds) {
      if (cfg == 0) continue;
      Util::PCallMethod("", "PlayerEnterCollection", Util::ScriptArgs{Box(cfg), Box(gid)});
      break;
    }
  }
  if (CanCollectionIds.size() > 10) CanCollectionIds.clear();
}

static const bool kCollectionObjDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "collection points", OvyraEngine::ProcessState::Layer::World, CollectionObj::Collection_CHECK_DISTANCE,
    CollectionObj::CollectionObjIndex, CollectionObj::CanCollectionIds);
}  // namespace OvyraExtend
