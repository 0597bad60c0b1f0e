// The wedding procession, its bearers and its clips loaded on demand.
#include "actors/PlayerWedding.h"

#include <cmath>

#include "actors/ActorMgr.h"
#include "actors/ActorPart.h"
#include "actors/ActorShowTables.h"
#include "actors/ScriptAnswers.h"
#include "framework/DataManager.h"
#include "framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
constexpr size_t kDressEntries = 5;
constexpr size_t kSeats = 4;

float ToFloat(const Ref<Object>& v) {
  // Booleans and strings give 0 here and are not converted; a number that is not finite gives 0
  // too.
  if (!v || dynamic_cast<const Boxed<bool>*>(v.Get()) || dynamic_cast<const Boxed<std::string>*>(v.Get())) return 0;
  std::optional<double> d = Convert::ToDouble(v.Get());
  return d && std::isfinite(*d) ? static_cast<float>(*d) : 0.0f;
}
}  // namespace

const std::array<std::string, 6> PlayerWeddingObj::WeddingActionRunName = {
    "RideWeddingIdle", "RideWeddingWalk", "BaiTangIdle", "BaiTang", "RideSitIdle", "RideSitWalk"};

// ----- bearers -----

void PlayerWeddingFollow::SetMountId(uint16_t id) {
  if (static_cast<int32_t>(id) == mountId) return;
  mountId = id;
  OnMountIdChange(id);
}

void PlayerWeddingFollow::SetMountObj(GameObject* mount, const std::string& boneName) {
  s_RideNodeNamePos = boneName;
  onMountLoaded(mount);
}

void PlayerWeddingFollow::onMountLoaded(GameObject* mount) {
  if (!Alive(mount)) return;
  m_MountAnimation = mount->GetComponent<Animation>();
  mountModel = Ref<GameObject>(mount);
  mountShowed = false;
  showMount();
}

void PlayerWeddingFollow::releaseMount() {
  mountShowed = false;
  mountModel = nullptr;
  m_MountAnimation = nullptr;
}

// Hangs the model on its seat with no offset. GetRideBone falls back to TF, so without a mount, or
// for an unknown bone, the model goes back under the bearer's own transform.
void PlayerWeddingFollow::updateActorModuleTransform() {
  if (!Alive(model)) return;
  Transform* seat = GetRideBone(s_RideNodeNamePos);
  if (!seat) return;
  model->transform()->SetParent(seat, false);
  model->transform()->SetLocalPosition(Vector3());
  model->transform()->SetLocalRotation(Quaternion::identity());
}

Transform* PlayerWeddingFollow::GetRideBone(const std::string& name) {
  if (!name.empty() && Alive(mountModel))
    if (Transform* t = GetBoneInChild(mountModel->transform(), name)) return t;
  return TF;
}

// ----- the procession -----

bool PlayerWeddingObj::Init(ActorType type, uint32_t id, uint16_t cfg, uint8_t kind) {
  bDesory = false;
  monConfigId = cfg;
  dDynamicClip.clear();
  // The base class gets the job id from PreInit, which therefore has to run first; cfg is kept as
  // monConfigId for the questions put to the script.
  if (!Player::Init(type, id, JobConfigId, kind)) return false;
  ShowHp(false);
  return true;
}

void PlayerWeddingObj::UpdateWeddingObjDesc(uint8_t descType, uint32_t value) {
  if (descType == static_cast<uint8_t>(Monster::DescType::eMonFollowerId))
    UpdateMonsterFollow(value);
  else if (descType == static_cast<uint8_t>(Monster::DescType::eDynamicValue))
    UpdateDynamicValue(value);
}

// An id that is not found clears oFollow. A found actor is hidden here and then carried along by
// _SetPosition.
void PlayerWeddingObj::UpdateMonsterFollow(uint32_t id) {
  oFollow = Ref<CustomActor>(ActorMgr::GetActor(id));
  if (oFollow) oFollow->SetVisible(false);
}

void PlayerWeddingObj::onMouseDown() {
  const bool follow =
      ScriptAnswers::ToBool(Util::PCallMethod("", "GetFollowState", Util::ScriptArgs{Box(monConfigId)}));
  if (follow && ActorMgr::localPlayer) ActorMgr::localPlayer->SetFollowActor(globalId_);
}

// The mounted flag is not used: the height from the script's dress answer decides, and 0 means the
// body height.
void PlayerWeddingObj::UpdateHeadTitlePos(bool, float offset) {
  RefreshHeadTitleOffsetPos((nMountHeight > 0 ? nMountHeight : GetBodyHeight()) + offset);
}

void PlayerWeddingObj::_SetPosition(Vector3 p) {
  Player::_SetPosition(p);
  if (!oFollow) return;
  if (oFollow->IsDestroyed()) {
    oFollow = nullptr;
    return;
  }
  oFollow->SetPosition(p);
}

// Asks the script for the look that goes with a value. The answer is read as body, back, weapon,
// mount id and height; a zero among the first three leaves that piece as it is.
void PlayerWeddingObj::UpdateDynamicValue(uint32_t value) {
  // nDynamicValue starts at 0, so a first value of 0 changes nothing.
  if (value == nDynamicValue) return;
  bChangeDynmamic = true;
  nDynamicValue = value;
  const auto dress = ScriptAnswers::AnswerValues(
      Util::PCallMethod("", "GetDressIdsById", Util::ScriptArgs{Box(monConfigId), Box(nDynamicValue)}));
  if (dress.size() < kDressEntries) {
    if (!dressErrorLogged)
      Debug::LogError(Format("PlayerWeddingObj: GetDressIdsById({0}, {1}) answered {2} values, not 5", monConfigId,
                             nDynamicValue, dress.size()));
    dressErrorLogged = true;
    return;
  }
  nMountHeight = ToFloat(dress[4]);
  // Back and weapon come before the body, because updateShow runs in the body branch and must find
  // them set.
  if (uint16_t b = ScriptAnswers::ToUInt16(dress[1])) back = b;
  if (uint16_t w = ScriptAnswers::ToUInt16(dress[2])) weapon = w;
  if (uint16_t b = ScriptAnswers::ToUInt16(dress[0])) {
    body = b;
    updateShow();
  }
  nMountId = ScriptAnswers::ToUInt16(dress[3]);
  if (nMountId != 0) {
    SetMountId(nMountId);
    // Seats the bearers now if the mount is already loaded; otherwise onMountLoaded makes the same
    // call later.
    onModelLoadedCallBack();
  }
}

// Needs both a loaded mount and a dynamic value, which may come in either order, so
// UpdateDynamicValue and onMountLoaded both call it. An answer of fewer than four ids adds no
// bearers.
void PlayerWeddingObj::onModelLoadedCallBack() {
  if (!bLoadMoned || !bChangeDynmamic) return;
  const auto ids =
      ScriptAnswers::AnswerValues(Util::PCallMethod("", "GetJiaofuMon", Util::ScriptArgs{Box(monConfigId), Box(nDynamicValue)}));
  if (ids.size() < kSeats) return;
  bRideSit = true;
  if (!PlayerWeddingFollows) PlayerWeddingFollows.emplace();
  // The mount has four seats; further ids have nowhere to sit.
  for (size_t i = 0; i < kSeats; ++i) AddActorSpePart(ScriptAnswers::ToUInt16(ids[i]), monPosModelNames[i], i);
  RefreshSpePartAction();
}

void PlayerWeddingObj::AddActorSpePart(uint16_t tableId, const std::string& boneName, size_t seat) {
  if (!PlayerWeddingFollows) PlayerWeddingFollows.emplace();
  // A taken seat keeps its bearer, so repeated calls from onModelLoadedCallBack seat nobody twice.
  if (seat >= kSeats || (*PlayerWeddingFollows)[seat]) return;
  Ref<PlayerWeddingFollow> bearer = MakeRef<PlayerWeddingFollow>();
  // Seats 0 to 3 give the bearers the ids 1 to 4. A bearer that fails is torn down here, as no
  // seat holds it yet.
  if (!bearer->Init(ActorType::eMonster, static_cast<uint32_t>(seat + 1), tableId, 0)) {
    Debug::LogError(Format("PlayerWeddingObj: bearer {0} of seat {1} could not be made", tableId, seat));
    bearer->OnDestroy();
    bearer->DestroyGameObject();
    return;
  }
  (*PlayerWeddingFollows)[seat] = bearer;
  bearer->SetMountId(nMountId);
  bearer->SetMountObj(mountModel.Get(), boneName);
}

void PlayerWeddingObj::RefreshSpePartAction() {
  if (!PlayerWeddingFollows) return;
  for (const auto& b : *PlayerWeddingFollows)
    if (b)
      b->SetAction(currentAction, currentActionName, 0, 0, currentActionLoop, currentActionShowLastFrame, 0);
}

void PlayerWeddingObj::onMountLoaded(GameObject* mount) {
  // The base call comes first, as AddActorSpePart hands mountModel on to the bearers; bLoadMoned
  // has to be set before the callback, which returns without it.
  Player::onMountLoaded(mount);
  bLoadMoned = true;
  onModelLoadedCallBack();
  playRunAction();
}

void PlayerWeddingObj::onModelLoaded(GameObject* new_model, int32_t id) {
  ClearOldRefDynamicAnima();
  Player::onModelLoaded(new_model, id);
  ReAddDynamicAnima();
}

// On a live mount, idle and run switch to the wedding clips and hurt actions are refused;
// otherwise the action is played by name in the usual way. The bearers get the same type, but on a
// mount their idle and run take the RideIdle and RideRun parameters, since they are seated. On a
// mount, true does not mean that the clip is playing: it may still be loading.
bool PlayerWeddingObj::SetAction(ActionType type, int32_t param, float time, float cross, bool loop, bool hold) {
  int32_t bearerParam = param;
  bool ok = true;
  if (Alive(m_MountAnimation)) {
    switch (type) {
      case ActionType::Idle:
        SetDynamicIdleName(bRideSit ? "RideSitIdle" : "RideWeddingIdle");
        bearerParam = static_cast<int32_t>(IdleType::RideIdle);
        break;
      case ActionType::HurtBack:
      case ActionType::Hurt:
        return false;
      case ActionType::Run:
        SetDynamicRunName(bRideSit ? "RideSitWalk" : "RideWeddingWalk");
        bearerParam = static_cast<int32_t>(RunType::RideRun);
        break;
      default:
        break;
    }
    StartWeddingAction(type, GetActionName(ActionType::eRideWedding, param), time, cross, loop, hold);
  } else {
    ok = SetAction(type, GetActionName(type, param), time, cross, loop, hold, 0);
    if (ok) currentActionParam = param;
  }
  if (PlayerWeddingFollows)
    for (const auto& b : *PlayerWeddingFollows)
      if (b) b->SetAction(type, bearerParam, time, cross, loop, hold);
  return ok;
}

bool PlayerWeddingObj::SetDynamicAction(ActionType type, const std::string& clipName, float time, float cross,
                                        bool loop, bool hold, float) {
  SetDynamicRunName(clipName);
  StartWeddingAction(type, clipName, time, cross, loop, hold);
  return true;
}

// Empty when the model has no row or the row no bundle name. A bundle name of hero with the kind
// jiehun gives Props/Art/Character/Role/Animation/hero/jiehun.
std::string PlayerWeddingObj::clipBundle(const char* kind) const {
  const ActorModelDataProvider* models = DataManager::actorModelDataProvider;
  const ActorModelData* row = models ? models->GetActorModelInfo(JobConfigId) : nullptr;
  if (!row || row->sSpeAssetBundleName.empty()) return std::string();
  return Format("Props/Art/Character/Role/Animation/{0}/{1}", row->sSpeAssetBundleName, kind);
}

// Plays a clip the model has, or loads its bundle first: the wish waits in pendingAction, then
// onClipsLoaded adds the clips and calls back here to play it.
void PlayerWeddingObj::StartWeddingAction(ActionType type, const std::string& clipName, float time, float cross,
                                          bool loop, bool hold) {
  if (!Alive(m_ActorAnimation)) return;
  if (HasAction(clipName)) {
    SetAction(type, clipName, time, cross, loop, hold, 0);
    return;
  }
  // A wish during a load is dropped: the load plays the action that started it.
  if (bLoading) return;
  // The walk clip asked for as Spec comes from the juqing bundle, every other clip from jiehun.
  const bool story = type == ActionType::Spec && clipName == RunName[static_cast<size_t>(RunType::Walk)];
  const ActionType recordType = story ? ActionType::Spec : ActionType::eRideWedding;
  const std::string bundle = clipBundle(story ? "juqing" : "jiehun");
  if (bundle.empty()) {
    Debug::LogError(Format("PlayerWeddingObj: model {0} names no clip bundle for {1}", JobConfigId, clipName));
    return;
  }
  // A bundle already added lacks the clip.
  if (dDynamicClip.count(bundle)) return;
  bLoading = true;
  pendingAction = WeddingAction{type, clipName, time, cross, loop, hold};
  // Keeps the procession alive until the load ends, even past OnDestroy; onClipsLoaded tests
  // bDesory for that case.
  Ref<PlayerWeddingObj> self(this);
  LoadBundle(bundle, true, [self, bundle, recordType, clipName](const ResHelper::Objects& objs) {
    return self->onClipsLoaded(objs, bundle, recordType, clipName);
  });
}

bool PlayerWeddingObj::onClipsLoaded(const ResHelper::Objects& objs, const std::string& bundle, ActionType recordType,
                                     const std::string& clipName) {
  bLoading = false;
  // Taken out before anything is played, since StartWeddingAction below may begin another load and
  // fill pendingAction anew. The move alone leaves the optional engaged, so the reset is needed.
  std::optional<WeddingAction> next = std::move(pendingAction);
  pendingAction.reset();
  if (bDesory) return false;
  // Becomes true only when the bundle is recorded in dDynamicClip, from where ClearAnimation
  // unloads it.
  bool keep = false;
  if (!HasAction(clipName)) {
    keep = true;
    // Recorded even when empty, so the bundle is not asked for again and goes back with the rest.
    dDynamicClip[bundle] = recordType;
    if (objs && objs->Length() > 0) {
      std::vector<Ref<AnimationClip>> clips;
      for (int32_t i = 0; i < objs->Length(); ++i) {
        Ref<Object> o = objs->GetValue(i);
        clips.push_back(Ref<AnimationClip>(dynamic_cast<AnimationClip*>(o.Get())));
      }
      AddDynamicAnima(recordType, clips);
    }
  }
  if (next) StartWeddingAction(next->type, next->clipName, next->time, next->cross, next->loop, next->hold);
  return keep;
}

bool PlayerWeddingObj::SetAction(ActionType type, std::string actionName, float time, float cross, bool loop,
                                 bool hold, float beginTimePos) {
  // This clip is played through an actor part with its own prefab. While oActorPart is set, the
  // name goes to the base class instead.
  if (actionName == "PaoXiuQiu" && !oActorPart) {
    PlayActorPartAction(kBallPart, "effect1", clipBundle("jiehun"), actionName, time, cross, loop, [] {});
    return true;
  }
  return Player::SetAction(type, std::move(actionName), time, cross, loop, hold, beginTimePos);
}

void PlayerWeddingObj::CompleteCurAction() {
  if (oActorPart && oActorPart->bPlayed) {
    oActorPart->OnDestroy();
    oActorPart = nullptr;
  }
}

AnimationState* PlayerWeddingObj::GetMountActionName(ActionType type, std::string& actionName) {
  if (!Alive(m_MountAnimation) || !Alive(m_ActorAnimation)) return nullptr;
  static const std::array<const char*, 4> idle = {"RideSitIdle", "RideWeddingIdle", "RideIdle", "Idle"};
  static const std::array<const char*, 4> run = {"RideSitWalk", "RideWeddingWalk", "RideWalk", "RideRun"};
  const std::array<const char*, 4>* names = nullptr;
  if (type == ActionType::Idle) names = &idle;
  if (type == ActionType::Run) names = &run;
  if (!names) return nullptr;
  // Names run from the most particular clip to the plainest. Unless bRideSit is set the first is
  // skipped, so idle tries RideWeddingIdle, RideIdle and then Idle.
  for (size_t i = bRideSit ? 0 : 1; i < names->size(); ++i)
    if (AnimationState* s = m_ActorAnimation->State((*names)[i])) {
      actionName = (*names)[i];
      return s;
    }
  return nullptr;
}

void PlayerWeddingObj::ClearAnimation() {
  // The clips leave the animation before the bundle they came from is unloaded.
  for (const auto& [bundle, type] : dDynamicClip) {
    RemoveDynamicAnima(type);
    UnloadBundle(bundle);
  }
  dDynamicClip.clear();
}

void PlayerWeddingObj::OnDestroy() {
  // Set first, so a load still in flight finds it and adds no clips.
  bDesory = true;
  // The rider may be the procession itself: held past teardown, neither would be freed.
  oFollow = nullptr;
  pendingAction.reset();
  ClearAnimation();
  if (PlayerWeddingFollows) {
    for (auto& b : *PlayerWeddingFollows) {
      if (!b) continue;
      // Bearers stand outside the registry, so the procession has to destroy them itself.
      b->OnDestroy();
      b->DestroyGameObject();
      b = nullptr;
    }
    PlayerWeddingFollows.reset();
  }
  Player::OnDestroy();
}

}  // namespace OvyraExtend
