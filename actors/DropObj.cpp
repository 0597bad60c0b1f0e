/*
 * Takes a drop from its item row through its appearance to pick-up and removal. Init reads the row
 * and claims one of the limited model slots; InitEnd sets up the sensor and either shows the drop
 * at once or starts the fall clip. OnUpdate watches the clip's time and, when it is over, shows
 * effect and name and calls CanPick(true). A sensor entry leads to PickUp, which tells the
 * scripts. BeforeDestroy puts off a removal that comes too early, and OnUpdate completes it
 * through ready. Reset gives the slot back and makes clip loads still under way void.
 */
#include "actors/DropObj.h"

#include "actors/ActorMgr.h"
#include "actors/ScriptAnswers.h"
#include "actors/SensorComponent.h"
#include "framework/DataManager.h"
#include "framework/GlobalDataProvider.h"
#include "framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/core/ProcessState.h"
#include "engine/Animation.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
const GlobalInfo* Global(const char* name) {
  return DataManager::globalDataProvider ? DataManager::globalDataProvider->GetGlobalInfo(name) : nullptr;
}

// The clip through the actor's resource helper; the bundle stays referenced while kept.
void LoadWithResHelper(DropObj& drop, std::function<bool(AnimationClip*)> arrived, std::function<void()> failed) {
  // The failure is reported before this function returns, so the caller must have its waiting
  // state set up before calling.
  if (!drop.resHelper) {
    failed();
    return;
  }
  drop.resHelper->AsyncLoadAnima(
      DropObj::dropAnimaPath, std::nullopt,
      [arrived, failed](const ResHelper::Objects& objs) {
        AnimationClip* clip = nullptr;
        // The result is an array of assets, of which the first animation clip is used. An answer
        // of false tells the helper that the clip is not kept.
        if (auto* arr = dynamic_cast<Array*>(objs.Get()))
          for (int32_t i = 0; i < arr->Length() && !clip; ++i) clip = dynamic_cast<AnimationClip*>(arr->GetValue(i).Get());
        if (!clip) {
          failed();
          return false;
        }
        return arrived(clip);
      },
      [failed](const std::string&, const std::optional<std::string>&) { failed(); });
}
}  // namespace

// While the row is missing the result stays 0 and the next call looks again; once a value is
// stored, the row is no longer read.
float DropObj::dropDistance() {
  if (Util::AlmostEquals(_dropDistance, 0.0f))
    if (const GlobalInfo* g = Global("fDropDistance")) _dropDistance = static_cast<float>(g->DoubleValue);
  return _dropDistance;
}

// Also corrects the counter: more models than existing drops is impossible, so a count of 5 with 3
// drops becomes 3. With a limit of 100, a count of 99 still allows a model and 100 does not.
bool DropObj::IsCanShowDropModel() {
  const auto n = static_cast<uint32_t>(ActorMgr::GetAllDropsCount());
  if (n < nModelDrop) nModelDrop = n;
  return nModelDrop < nCanShowModelNum;
}

// ConfigBigId must be set before this call, as it selects the item row together with the kind. The
// row is stored before the base Init so that overrides such as GetOriBodyHeight can already use
// it.
bool DropObj::Init(ActorType type, uint32_t id, uint16_t cfg, uint8_t kind) {
  configType = kind;
  sceneObjType = SceneObjType::eDrop;
  const ItemTypeModelInfo* row =
      DataManager::itemDataProvider ? DataManager::itemDataProvider->GetItemModelInfo(configType, ConfigBigId) : nullptr;
  if (!row) {
    Debug::LogError(Format("modelInfo not find actorType {0} configId {1} configType {2} ConfigBigId{3}",
                           static_cast<int32_t>(type), cfg, static_cast<int32_t>(configType), ConfigBigId));
    return false;
  }
  modelInfo = *row;
  if (!CustomActor::Init(type, id, cfg, kind)) return false;
  // Fewer than three answers, or answers of other kinds, leave an empty name, the title's
  // own colour and quality 0.
  const auto answers = ScriptAnswers::Values(Util::PCallMethod(
      "", "GetItemNameAndColorQualityByType", Util::ScriptArgs{Box(configType), Box(ConfigBigId)}));
  const std::string name = ScriptAnswers::ToText(ScriptAnswers::At(answers, 0), std::string());
  const std::string color = ScriptAnswers::ToText(ScriptAnswers::At(answers, 1), std::string());
  ShowHp(false);
  ShowName(false);
  if (IsCanShowDropModel()) {
    // Reset and OnDestroy give the slot back only while bShowModel is set, so counter and flag
    // have to change together.
    ++nModelDrop;
    bShowModel = true;
    setModelId(modelInfo->nModelId, true);
    SetHeaderName(name, std::string(), std::string());
    // Only the first six characters count: "FF8800FF" gives "FF8800". A shorter text leaves the
    // title's colour alone.
    if (color.size() >= 6 && headTitleComp) headTitleComp->UpdateNameColor(color.substr(0, 6));
    if (Alive(model) && !model->activeSelf()) model->SetActive(true);
  } else {
    bShowModel = false;
    if (Alive(model) && model->activeSelf()) model->SetActive(false);
  }
  Quality = ScriptAnswers::ToInt32(ScriptAnswers::At(answers, 2));
  if (TF) {
    // The row holds the scale in thousandths, so 1500 becomes 1.5.
    const float s = static_cast<float>(modelInfo->nScale) / 1000.0f;
    TF->SetLocalScale(Vector3(s, s, s));
  }
  return true;
}

void DropObj::InitEnd() {
  initEnd = true;
  // The sensor is made once per object. Reset merely disables it, and a reused drop enables it
  // again here.
  if (!sensorComponent) {
    if (Alive(gameObject)) {
      sensorComponent = gameObject->AddComponent<SensorComponent>();
      sensorComponent->SetSensorInfo(this, dropDistance());
      sensorComponent->SetCheckOption(ActorMgr::CheckOption::eLocalPlayer);
      sensorComponent->OnActorEnter = [this](CustomActor* a) { OnActorEnter(a); };
    }
  } else {
    sensorComponent->SetEnabled(true);
  }
  DiscardEffect();
  // If none of the branches applies, the model is still loading; onModelLoaded then starts the
  // animation, since initEnd is already set. A drop without a shown model gets an end time of now,
  // and a following OnUpdate makes it pickable.
  if (!modelInfo || modelInfo->nModelId == 0 || flagCreate == 0) {
    ShowEffectAndName();
    CanPick(true);
  } else if (Alive(model)) {
    playDropAnimation();
  } else if (!bShowModel) {
    animaEndTime = Time::time();
  }
  if (GetModuleId() != 0)
    Util::PCallMethod("", "DropAppear", Util::ScriptArgs{Box(GetModuleId()), Box(globalId_), Box(bShowModel)});
}

void DropObj::ShowEffectAndName() {
  if (!bShowModel) return;
  if (modelInfo && modelInfo->nEffectId != 0)
    m_oInstance = PlayEffect(static_cast<uint32_t>(modelInfo->nEffectId), true, Vector3(), nullptr, false);
  ShowName(true);
}

void DropObj::DiscardEffect() {
  if (!m_oInstance) return;
  m_oInstance->Destory();
  m_oInstance = nullptr;
}

void DropObj::setModelId(uint16_t id, bool bUpdate) {
  // With id 0 no model load follows, so nothing later would make the drop pickable.
  if (id == 0) {
    destroyModel();
    CanPick(true);
    return;
  }
  CustomActor::setModelId(id, bUpdate);
}

void DropObj::onModelLoaded(GameObject* new_model, int32_t id) {
  CustomActor::onModelLoaded(new_model, id);
  // Every drop faces the camera.
  new_model->transform()->SetRotation(Quaternion::Euler(0, LogicManager::GetCameraEulerAngles().y + 180, 0));
  // A model that arrives before InitEnd is left alone, because InitEnd finds it and starts the
  // animation itself. Starting it here too would load the clip twice.
  if (!initEnd) return;
  if (flagCreate != 0)
    playDropAnimation();
  else
    CanPick(true);
}

// Hides the object until the clip arrives, so that it isn't seen lying still before it falls. The
// waiting flag is set before the load because the loader may fail immediately, and the failure
// counts only while that flag is set.
void DropObj::playDropAnimation() {
  if (!bShowModel) {
    animaEndTime = Time::time();
    return;
  }
  if (Alive(gameObject)) gameObject->SetActive(false);
  animaWaiting = true;
  animaWaitStart = Time::time();
  // Each load carries its own number. If Reset raises animaSerial from 4 to 5, the answer to load
  // 4 is ignored, even when the object already serves another drop.
  const uint32_t serial = ++animaSerial;
  Ref<DropObj> self(this);
  auto arrived = [self, serial](AnimationClip* clip) {
    DropObj& d = *self;
    // Destroyed, reset for reuse, or given up on: the clip is released at once.
    if (d.IsDestroyed() || serial != d.animaSerial || !d.animaWaiting || !clip) return false;
    d.animaWaiting = false;
    d.gameObject->SetActive(true);
    // Set before the model is checked, so the drop becomes pickable even if its model has gone. A
    // clip of 1.5 s arriving at 10 ends at 11.5.
    d.animaEndTime = Time::time() + clip->length;
    if (!Alive(d.model)) return false;
    Ref<Animation> anim = d.model->GetComponent<Animation>();
    if (!anim) anim = d.model->AddComponent<Animation>();
    d.m_ActorAnimation = anim;
    const std::string name = clip->name();
    // dropClipName is set only when this drop adds the clip, so Reset removes the clip and unloads
    // its bundle only in that case.
    if (anim->HasClip(name)) return false;
    d.dropClipName = name;
    anim->AddClip(clip, name);
    anim->Play(name);
    return true;
  };
  auto failed = [self, serial] {
    if (serial == self->animaSerial && self->animaWaiting) self->ClipMissing("did not load");
  };
  if (loadAnima)
    loadAnima(*this, std::move(arrived), std::move(failed));
  else
    LoadWithResHelper(*this, std::move(arrived), std::move(failed));
}

void DropObj::ClipMissing(const char* why) {
  Debug::LogError(Format("drop {0}: the drop animation of {1} {2}; the drop appears without it", globalId_,
                         dropAnimaPath, why));
  // With the flag cleared, a clip that still arrives is refused. The end time of now lets OnUpdate
  // finish the appearance in the usual way.
  animaWaiting = false;
  if (Alive(gameObject) && !IsDestroyed()) gameObject->SetActive(true);
  animaEndTime = Time::time();
}

void DropObj::CanPick(bool value) {
  const bool was = _canPick;
  _canPick = value;
  // Repeating true doesn't push the ready time back. A wait of 500 ms begun at 12 gives 12.5;
  // without the row there is no wait.
  if (!was && value) {
    const GlobalInfo* wait = Global("nDropWaitTime");
    _readyTime = Time::time() + static_cast<float>(wait ? wait->IntegerValue : 0) / 1000.0f;
  }
}

void DropObj::OnUpdate(float time) {
  CustomActor::OnUpdate(time);
  if (animaWaiting && time - animaWaitStart >= kAnimaWaitLimit) ClipMissing("has not arrived in time");
  // An end time of 0 means that nothing is pending. The stamps come from Time::time(), so the time
  // passed in must run on the same clock.
  if (animaEndTime != 0 && animaEndTime < time) {
    animaEndTime = 0;
    ShowEffectAndName();
    CanPick(true);
  }
  // _readyTime stays set, so ready is called on every later update too; that is how a removal
  // requested after this moment would still be noticed.
  if (_readyTime != 0 && time >= _readyTime) ready();
}

void DropObj::ready() {
  if (!_destroyWhenReady) return;
  MarkDestroy();
  RunDestroyHandles();
}

void DropObj::RunDestroyHandles() {
  if (destroyHandle.empty()) return;
  // The list is emptied before the handles run, so each runs once and a handle may add another
  // without disturbing the loop.
  auto handles = std::move(destroyHandle);
  destroyHandle.clear();
  for (auto& h : handles)
    if (h) h(globalId_);
}

// False refuses the removal for now. The request is remembered, and ready carries it out once the
// drop is pickable and its wait is over.
bool DropObj::BeforeDestroy() {
  if (!_canPick) {
    _destroyWhenReady = true;
    return false;
  }
  RunDestroyHandles();
  return true;
}

// _picked is set only after the type and quality check, so a drop the actor doesn't accept can be
// tried again later.
void DropObj::PickUp(CustomActor* actor) {
  if (!actor) return;
  bool picked = _picked;
  if (actor->globalId() == ActorMgr::localPlayerId && ActorMgr::localPlayer)
    picked = HasPicked(ActorMgr::localPlayer->GetServerTimeValue());
  if (picked) return;
  if (!actor->InPickUpType(configType, Quality)) return;
  _picked = true;
  Util::PCallMethod("", "PlayerPickDrop", Util::ScriptArgs{Box(globalId_)});
}

// For a team-personal drop past its protection time this answers false at most once every 2 s,
// which lets the local player ask again. With a protection time of 100, server time 101 still
// returns _picked and 102 returns false. The widening to 64 bits keeps the added 2 from
// overflowing.
bool DropObj::HasPicked(uint64_t nServerTime) {
  const float now = Time::time();
  if (bTeamPersonal && nServerTime != 0 && now >= nHasPickTick) {
    nHasPickTick = now + 2;
    if (static_cast<uint64_t>(nDropProtectTime) + 2 <= nServerTime) return false;
  }
  return _picked;
}

void DropObj::ChangePickUpState(bool) {
  LocalPlayer* lp = ActorMgr::localPlayer.Get();
  if (!lp) return;
  if (Vector2::Distance(lp->GetPlanePositon(), GetPlanePositon()) <= _dropDistance) PickUp(lp);
}

void DropObj::ChangeDropDistance(float fDistance) {
  if (sensorComponent) sensorComponent->SetSensorInfo(this, fDistance);
}

// Must run before InitEnd, which reads flagCreate to choose between appearing at once and falling.
void DropObj::SetDropExt(uint32_t teamId, uint32_t dropProtectTime, uint64_t charId, uint64_t teamCharId,
                         uint8_t create, uint8_t nbTeamPersonal) {
  nTeamId = teamId;
  nDropProtectTime = dropProtectTime;
  nCharId = charId;
  nTeamCharId = teamCharId;
  flagCreate = create;
  bTeamPersonal = nbTeamPersonal == 1;
}

void DropObj::Reset() {
  if (bShowModel && nModelDrop > 0) --nModelDrop;
  _picked = false;
  _canPick = false;
  _destroyWhenReady = false;
  destroyHandle.clear();
  _readyTime = 0;
  initEnd = false;
  bShowModel = false;
  DiscardEffect();
  if (sensorComponent) sensorComponent->SetEnabled(false);
  animaWaiting = false;
  ++animaSerial;
  // Done before the base Reset, while the model can still be reached. The clip is moved to its end
  // and sampled first, so the model is left in its final pose and not halfway through the fall.
  if (dropClipName) {
    Ref<Animation> anim = Alive(model) ? model->GetComponent<Animation>() : nullptr;
    if (anim) {
      if (AnimationState* s = anim->State(*dropClipName)) s->time = s->length();
      anim->Sample();
      anim->Stop();
      anim->RemoveClip(*dropClipName);
    }
    dropClipName.reset();
    if (resHelper) resHelper->UnloadAssetBundle(dropAnimaPath, false);
  }
  animaEndTime = 0;
  nTeamId = 0;
  nDropProtectTime = 0;
  nCharId = 0;
  nTeamCharId = 0;
  flagCreate = 0;
  CustomActor::Reset();
}

// The flag is cleared along with the count, so the Reset that follows doesn't give the same slot
// back twice.
void DropObj::OnDestroy() {
  if (bShowModel) {
    bShowModel = false;
    if (nModelDrop > 0) --nModelDrop;
  }
  Reset();
  CustomActor::OnDestroy();
}

void DropObj::ResetCacheData() {
  if (sensorComponent) sensorComponent->SetSensorInfo(this, dropDistance());
  // A drop reset while waiting for its clip was left inactive by playDropAnimation.
  if (Alive(gameObject) && !gameObject->activeSelf()) gameObject->SetActive(true);
}

static const bool kDropObjDefaultsKept =
    OvyraEngine::ProcessState::KeepDefaults("drop statics", OvyraEngine::ProcessState::Layer::World,
                                            DropObj::_dropDistance, DropObj::nCanShowModelNum, DropObj::nModelDrop);
}  // namespace OvyraExtend
