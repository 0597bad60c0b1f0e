// The player actor: look requests and their completion, wing discovery, run-time clips,
// action rules, fight state, visibility, sizes, the attack rule and the bar colour.
#include "actors/Player.h"

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/ActorPart.h"
#include "actors/ActorShowTables.h"
#include "actors/ChangePlayer.h"
#include "actors/EcsortObject.h"
#include "skills/FightUtil.h"
#include "actors/PlayerAttack.h"
#include "framework/DataManager.h"
#include "framework/SystemDefine.h"
#include "control/LocalPlayer.h"
#include "engine/core/ProcessState.h"
#include "engine/ParticleSystem.h"
#include "engine/Time.h"
#include "engine/core/TextFormat.h"
#include "scene/SceneDataProvider.h"
#include "scene/SceneProviders.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// How long a hit from someone else or a launched skill posture keeps the player in the fight
// state, counted from the latest of them.
constexpr float kFightStateSeconds = 6;
constexpr float kDefaultBodyHeight = 2.2f;
// Upper bound on the wing meshes findWings looks for, and so on the name comparisons made for each
// transform.
constexpr size_t kMaxWingNames = 32;

const ActorModelData* ModelRow(uint32_t id) {
  const ActorModelDataProvider* p = DataManager::actorModelDataProvider;
  return p ? p->GetActorModelInfo(id) : nullptr;
}

const MonsterInfo* MonsterRow(uint16_t id) {
  const MonsterDataProvider* p = DataManager::monsterDataProvider;
  return p ? p->GetMonsterInfo(id) : nullptr;
}

// An area is safe when it has the eSafe property at all; the property's content is not read.
// Without a scene provider no area counts as safe.
bool InSafeArea(int32_t areaId) {
  SceneDataProvider* p = DataManager::sceneDataProvider;
  return p && p->GetSceneAreaDataProperty(areaId, SceneAreaPropertyType::eSafe) != nullptr;
}

// Every transform below root, root first, in hierarchy order.
template <class F>
void WalkTransforms(Transform* t, F&& f) {
  f(t);
  for (Transform* c : t->children()) WalkTransforms(c, f);
}
}  // namespace

Player::Player() = default;
Player::~Player() = default;

bool Player::Init(ActorType type, uint32_t id, uint16_t cfg, uint8_t kind) {
  if (!CustomActor::Init(type, id, cfg, kind)) return false;
  // Visibility is settled before the model is requested, because setModelId loads only for a
  // player that may be shown and otherwise just notes the id.
  CheckInitVisibility();
  // Forced, so that the first request goes through even if cfg equals the id already held.
  setModelId(cfg, true);
  return true;
}

// ----- look -----

void Player::SetBodyId(uint16_t id, bool update) {
  // With update false the id is only stored, so a caller can change several parts and pay for one
  // updateShow at the end.
  body = id;
  if (update) updateShow();
}

void Player::SetWeaponId(uint16_t id, bool update) {
  weapon = id;
  if (update) updateShow();
}

void Player::SetBackId(uint16_t id, bool update) {
  back = id;
  if (update) updateShow();
}

void Player::SetWingsId(uint16_t id, bool update) {
  wingsId = id;
  if (update) updateShow();
}

void Player::SetBodyAndWeapon(uint16_t b, uint16_t w, uint16_t bk, uint16_t wings, uint16_t jq, bool update) {
  // Five unchanged ids end the call even when update is true, so a repeated look message does not
  // cause a reload.
  if (b == body && w == weapon && bk == back && wings == wingsId && jq == jianqiId) return;
  body = b;
  weapon = w;
  back = bk;
  wingsId = wings;
  jianqiId = jq;
  if (update) updateShow();
}

void Player::updateShow() {
  // While a changed shape is shown or on its way, the player's own look is not loaded over it. The
  // flag records that a look is owed once the shape is gone.
  if (bChangeModel || bChangeModelIng) {
    bUpDateModelOnReset = true;
    return;
  }
  bUpDateModelOnReset = false;
  // The model id is the same as before and only the parts differ, so force is needed to get past
  // the equality test in setModelId. A negative id, meaning no model yet, is sent as 0.
  setModelId(static_cast<uint16_t>(modelId < 0 ? 0 : modelId), true);
}

void Player::setModelId(uint16_t id, bool force) {
  if (static_cast<int32_t>(id) == modelId && !force) return;
  modelId = id;
  // A hidden player loads nothing. The id waits in nDirtyModelId until SetVisible(true) finds it
  // and calls updateShow.
  if (!bInitVisible()) {
    nDirtyModelId = id;
    return;
  }
  // The parts are copied at request time, so that the completion can compare what was asked for
  // with what is wanted when the load ends.
  const uint16_t w = weapon, bk = back, wg = wingsId;
  // The captured reference keeps the player object alive until the load has answered, even if the
  // actor is destroyed in the meantime.
  Ref<Player> self(this);
  auto done = [self, id, w, bk, wg](GameObject* m, const ActorMgr::PartObjects& objs, const ActorMgr::PartRows& rows,
                                    uint16_t bodyId) {
    return self->onPlayerModelLoaded(m, objs, rows, bodyId, id, w, bk, wg);
  };
  ActorMgr::LoadPlayerModel(id, body, weapon, back, wingsId, done);
  // Runs when the first request has left no live model by the time it returns. It asks for the
  // same model id with no parts and uses the same completion, so its result passes the same
  // checks.
  if (!Alive(model) && (body != 0 || weapon != 0 || back != 0 || wingsId != 0))
    ActorMgr::LoadPlayerModel(id, 0, 0, 0, 0, done);
}

// Returns true when the look is taken and false when it is refused. Loads can finish after the
// wish has changed: if weapon 5 was requested and weapon is 7 by now, reqWeapon no longer matches
// and the late result is turned down instead of replacing the newer look.
bool Player::onPlayerModelLoaded(GameObject* m, const std::vector<GameObject*>& objs,
                                 const std::vector<const ActorShowData*>& rows, uint16_t bodyId, uint16_t reqModel,
                                 uint16_t reqWeapon, uint16_t reqBack, uint16_t reqWings) {
  const bool changing = bChangeModel || bChangeModelIng;
  // A refused look goes back to the cache through the loader, part by part.
  if (!m || IsDestroyed() || modelId != reqModel || body != bodyId || weapon != reqWeapon || back != reqBack ||
      wingsId != reqWings || changing) {
    // A look refused because of a changed shape stays owed; one refused for another reason does
    // not, since nothing is waiting for a shape to end.
    bUpDateModelOnReset = changing;
    return false;
  }
  // Must run before the two lists below are replaced: until then they still describe the previous
  // look, and destroyModel returns the old parts through them.
  onModelLoaded(m, modelId);
  CallModelLoadedListener();
  // showObj and dataInfo run in parallel: giveBackParts uses the row at index i to name the cache
  // entry of the object at index i.
  showObj.assign(objs.begin(), objs.end());
  dataInfo = rows;
  return true;
}

void Player::onModelLoaded(GameObject* new_model, int32_t id) {
  CustomActor::onModelLoaded(new_model, id);
  if (SystemDefine::bHideMeshEffect && Alive(gameObject))
    for (const Ref<ParticleSystem>& ps : gameObject->GetComponentsInChildren<ParticleSystem>())
      if (Alive(ps) && ps->gameObject()->activeSelf()) ps->gameObject()->SetActive(false);
  // The rod moves to the new model's bone.
  diaoyuAttachTf = nullptr;
  if (HasPlayerState(PlayerState::eFish)) DiaoYu(stateValue);
  // A changed shape stops here, so the attached part is not moved to it and no wings are searched
  // in it.
  if (bChangeModel) return;
  if (oActorPart) oActorPart->ResetParent();
  findWings(new_model, id);
}

// Finds the wing objects of the new model by name and switches on their animations. The searched
// name is the model row's Wings prefix plus the mesh name, and containing it is enough: prefix
// "Bone_" and mesh "w1" match an object called "Bone_w1(Clone)". Animations of the previous model
// are switched off first, even if the player no longer has wings.
void Player::findWings(GameObject* new_model, int32_t id) {
  if (!animaWings.empty()) {
    for (const auto& a : animaWings) SetEnableAnimation(a.Get(), false);
    animaWings.clear();
  }
  if (wingsId == 0 || !Alive(new_model) || id < 0) return;
  const ActorModelData* row = ModelRow(static_cast<uint32_t>(id));
  const ActorShowDataProvider* shows = DataManager::actorShowDataProvider;
  if (!row || !shows) return;
  auto wingRows = shows->GetActorShowData(static_cast<uint16_t>(id), CommonModelType::Wing, wingsId);
  if (!wingRows || wingRows->empty()) return;
  std::vector<std::string> names;
  for (const ActorShowData* r : *wingRows) {
    if (names.size() == kMaxWingNames) break;
    names.push_back(row->Wings + r->Mesh);
  }
  // Each name is used up by the first object that contains it, so a second object with the same
  // name is passed over.
  std::vector<bool> matched(names.size(), false);
  WalkTransforms(new_model->transform(), [&](Transform* t) {
    // The walk itself cannot be stopped, so once every name has its object the remaining
    // transforms return here at once.
    if (animaWings.size() >= names.size()) return;
    const std::string& objName = t->gameObject()->name();
    for (size_t i = 0; i < names.size(); ++i) {
      if (matched[i] || objName.find(names[i]) == std::string::npos) continue;
      Ref<Animation> a = t->gameObject()->GetComponent<Animation>();
      // Pushed even when the object has no Animation, because the list's size also counts how many
      // names have been found.
      animaWings.push_back(a);
      SetEnableAnimation(a.Get(), true);
      matched[i] = true;
      if (animaWings.size() >= names.size()) break;
    }
  });
}

void Player::giveBackParts() {
  ActorMgr* mgr = ActorMgr::Instance();
  for (size_t i = 0; i < showObj.size(); ++i) {
    GameObject* o = showObj[i].Get();
    // A part that has died, or has no row to name its bundle and mesh, cannot be returned and is
    // skipped; the lists are still emptied below.
    if (!Alive(o) || i >= dataInfo.size() || !dataInfo[i]) continue;
    // Detached before it is released, so that the part does not go into the cache as a child of
    // this actor's model.
    o->transform()->SetParent(nullptr, true);
    if (mgr) mgr->ReleaseCommonModel(dataInfo[i]->AssetBundle, dataInfo[i]->Mesh, o);
  }
  showObj.clear();
  dataInfo.clear();
}

// Takes one of three ways: a shown shape is undone by destroyChangeModel, a model without part
// objects is left to the base, and an assembled look is handed back part by part.
void Player::destroyModel() {
  // A shown shape goes back the way it came.
  if (bChangeModel && model) {
    destroyChangeModel();
    bChangeModel = false;
    return;
  }
  if (!model) return;
  // A model that did not come as an assembled look is the base's.
  if (showObj.empty()) {
    CustomActor::destroyModel();
    return;
  }
  // Has to come before giveBackParts, which empties the lists and gives the objects away.
  clearMaterial();
  giveBackParts();
  // The pointers into the old look are only dropped, not destroyed, since its parts now belong to
  // the cache.
  model = nullptr;
  modelShadow = nullptr;
  m_ActorAnimation = nullptr;
  followTransform = nullptr;
}

void Player::PlayActorPartAction(const std::string& path, const std::string& bone, const std::string& dynamicAnima,
                                 const std::string& animaName, float time, float cross, bool loopAnimation,
                                 std::function<void()> callBack) {
  // One attached part at a time: while one exists, a new request is ignored and its callBack is
  // not called.
  if (oActorPart) return;
  // The member is set before Init, so anything that runs from inside Init already finds the part
  // in place.
  oActorPart = MakeRef<ActorPart>();
  oActorPart->Init(this, path, bone, dynamicAnima, animaName, time, cross, loopAnimation, std::move(callBack));
}

// Fetches the clips for an action the model lacks and starts the action once they arrive. False
// means the clip is already there or no bundle can be named. True only means the request got past
// these checks, not that anything is playing yet.
bool Player::SetPreLoadAction(ActionType type, const std::string& actionName, float, float, bool, bool, float) {
  if (HasAction(actionName)) return false;
  const ActorModelData* row = ModelRow(configId);
  // Without a model row there is no kingship bundle to name.
  if (!row || row->sSpeAssetBundleName.empty()) return false;
  const std::string bundle = Format("Props/Art/Character/Role/Animation/{0}/kingship", row->sSpeAssetBundleName);
  Ref<Player> self(this);
  auto arrived = [self, type, actionName](const ResHelper::Objects& objs) {
    // Checked again on arrival: the actor may be gone, its animation replaced, or the action
    // supplied by an earlier load.
    if (self->IsDestroyed() || !Alive(self->m_ActorAnimation) || self->HasAction(actionName)) return false;
    if (!objs || objs->Length() == 0) return true;
    std::vector<Ref<AnimationClip>> clips;
    for (int32_t i = 0; i < objs->Length(); ++i) clips.push_back(Ref<AnimationClip>(dynamic_cast<AnimationClip*>(objs->items[static_cast<size_t>(i)].Get())));
    // The clips have to be added before SetAction, which looks the action up by name.
    self->AddDynamicAnima(ActionType::Idle, clips);
    self->SetAction(type, actionName, 0, 0, true, false, 0);
    return true;
  };
  // A loadKingshipClips hook, when set, takes the place of the resource helper and gets the same
  // completion.
  if (loadKingshipClips)
    loadKingshipClips(this, bundle, arrived);
  else if (resHelper)
    resHelper->AsyncLoadAnima(bundle, std::nullopt, arrived, nullptr);
  return true;
}

// ----- actions -----

bool Player::SetAction(ActionType type, int32_t param, float time, float cross, bool loopAnimation,
                       bool showLastFrame) {
  const bool r = CustomActor::SetAction(type, param, time, cross, loopAnimation, showLastFrame);
  PrepareDressFootPrint();
  return r;
}

bool Player::SetAction(ActionType type, std::string actionName, float time, float cross, bool loopAnimation,
                       bool showLastFrame, float beginTimePos) {
  // actionName is passed on as a copy, not moved, because the wings need it on the next line.
  const bool r = CustomActor::SetAction(type, actionName, time, cross, loopAnimation, showLastFrame, beginTimePos);
  SetWingsAction(type, actionName);
  return r;
}

void Player::PlayMountRunAction(ActionType type, AnimationState* rideClip, const std::string& actionName, float time,
                                float cross, bool loopAnimation) {
  if (IsFollowMasterRide()) return;
  CustomActor::PlayMountRunAction(type, rideClip, actionName, time, cross, loopAnimation);
}

void Player::playRunAction() {
  int32_t param = static_cast<int32_t>(RunType::Run);
  if (Alive(mountModel))
    param = static_cast<int32_t>(RunType::RideRun);
  else if (IsInFightState())
    param = static_cast<int32_t>(RunType::FightRun);
  // Asking again for the run already playing does nothing, so repeated calls while moving do not
  // restart the clip at time 0.
  if (currentAction == ActionType::Run && currentActionParam == param) return;
  SetAction(ActionType::Run, param, 0, s_CrossTime, true, false);
}

// Picks the idle that fits the state. The first match wins: dead, mounted, fighting, leaving a
// fight, seated, plain idle. A pose that is already playing is mostly left alone, so it does not
// restart at each call.
void Player::setToIdleAction() {
  if (IsRemoteRunning) return;
  if (IsDie()) {
    CustomActor::setToIdleAction();
    return;
  }
  auto isIdle = [this](IdleType t) {
    return currentAction == ActionType::Idle && currentActionParam == static_cast<int32_t>(t);
  };
  auto idle = [this](IdleType t, float cross, bool loop) {
    SetAction(ActionType::Idle, static_cast<int32_t>(t), 0, cross, loop, false);
  };
  // Blending is used only when coming from another kind of action; a switch between two idles is
  // immediate.
  const float cross = currentAction == ActionType::Idle ? 0.0f : s_CrossTime;
  if (Alive(mountModel)) {
    // Read before showMount, which may clear the flag. Seeing it go from set to clear means the
    // mount was renewed, so the ride idle is started again even if it was already the current
    // action.
    const bool wasRefreshing = refreshEquipedMount;
    const bool shown = showMount();
    const MountFacadeInfo* row = MountRow(equipMountId);
    if (shown && row && row->bBornAction) {
      SetAction(ActionType::BornAction, 0, 0, 0, false, false);
    } else if (!isIdle(IdleType::RideIdle) || (wasRefreshing && !refreshEquipedMount)) {
      idle(IdleType::RideIdle, 0, true);
    }
    return;
  }
  if (IsInFightState()) {
    if (!isIdle(IdleType::FightIdle)) idle(IdleType::FightIdle, cross, true);
    return;
  }
  // The fight state has run out while the fight pose still plays, so ToIdle plays once, unlooped.
  // When it ends, this method runs again, finds ToIdle instead of FightIdle and goes on to the
  // seated or plain idle.
  if (isIdle(IdleType::FightIdle)) {
    idle(IdleType::ToIdle, 0, false);
    return;
  }
  // The order is the priority: a player with both the sitting and digging bits set sits.
  const std::pair<uint32_t, IdleType> seated[] = {{PlayerState::eSitdown, IdleType::SitLoop},
                                                  {PlayerState::eDig, IdleType::DigLoop},
                                                  {PlayerState::eCollect, IdleType::CollectLoop}};
  for (const auto& [bit, t] : seated) {
    if (!HasPlayerState(bit)) continue;
    if (!isIdle(t)) idle(t, 0, true);
    return;
  }
  if (!isIdle(IdleType::Idle)) idle(IdleType::Idle, cross, true);
}

bool Player::idleCanComplete(float now) {
  if (!CustomActor::idleCanComplete(now)) return false;
  // The two transition poses must play to their end time; the other idles may give way as soon as
  // the base allows it.
  if (currentActionParam == static_cast<int32_t>(IdleType::ToIdle) ||
      currentActionParam == static_cast<int32_t>(IdleType::ToFight))
    return now >= actionCompleteTime;
  return true;
}

void Player::processAction(float now) {
  if (!ActionCanComplete(now)) return;
  // A death action that ends while the player is still dead settles into the dead idle. If the
  // player has been revived meanwhile, Recover runs first and the action then ends like any other.
  if (currentAction == ActionType::Die) {
    if (IsDie()) {
      CompleteCurAction();
      setToIdleAction();
      return;
    }
    Recover();
  }
  // A fishing action that ends while fishing hands over to the next fishing stage.
  if (currentAction == ActionType::DiaoYu && HasPlayerState(PlayerState::eFish)) {
    OnDiaoYuActionEnd();
    return;
  }
  CompleteCurAction();
  setToIdleAction();
}

// ----- fight state -----

void Player::ResetFightOverTime(float seconds) { fightStateOverTime = Time::time() + seconds; }

// Zero means no fight has been recorded. The end time itself still counts: a hit at second 10
// keeps the state up to and including second 16.
bool Player::IsInFightState() const { return fightStateOverTime != 0 && fightStateOverTime >= Time::time(); }

void Player::Struck(CustomActor* sponsor, int64_t damage, bool isHuiXin, bool isYinZhi, DamageSource ds) {
  CustomActor::Struck(sponsor, damage, isHuiXin, isYinZhi, ds);
  // Damage a player does to itself does not start a fight, but a hit with no known sponsor does.
  if (sponsor != this) ResetFightOverTime(kFightStateSeconds);
}

float Player::LaunchPostureAction(int32_t skillActionId, float postureTime, bool loopAnimation) {
  // The base's result is ignored; callers get back the posture time they passed in.
  CustomActor::LaunchPostureAction(skillActionId, postureTime, loopAnimation);
  ResetFightOverTime(kFightStateSeconds);
  return postureTime;
}

// The target is kept as an id and looked up at each call, so no pointer to an actor that has since
// been removed is held.
CustomActor* Player::GetRemoteTarget() const { return remoteTargetId ? ActorMgr::GetActor(remoteTargetId) : nullptr; }

// ----- visibility -----

void Player::CheckInitVisibility() {
  if (actorType != ActorType::ePlayer) return;
  // The user's own actor is never held back by the budget of other players.
  if (globalId_ != 0 && globalId_ == ActorMgr::localPlayerId) {
    SetVisible(true);
    return;
  }
  // LeftViewPlayer is a budget shared by all players. With 1 left, the next player is shown and
  // takes it to 0, and the one after that starts hidden.
  const bool show = ActorMgr::LeftViewPlayer > 0;
  if (show) --ActorMgr::LeftViewPlayer;
  SetVisible(show);
}

bool Player::SetVisible(bool show) {
  // A player attached to another owner cannot be shown. The refusal comes before the flag is
  // changed, so the stored wish stays as it was.
  if (show && ownGlobalId != 0 && ownGlobalId != globalId_) return false;
  const bool r = CustomActor::SetVisible(show);
  // Set before updateShow, because setModelId checks this flag and would only postpone the load
  // again.
  SetbInitVisible(show);
  if (show && nDirtyModelId != 0) {
    updateShow();
    nDirtyModelId = 0;
  }
  return r;
}

void Player::SetOwnerGlobalId(uint32_t id) {
  CustomActor::SetOwnerGlobalId(id);
  CheckOwnerState(id);
}

void Player::CheckOwnerState(uint32_t owner) {
  // Zero and the player's own id both mean that nobody carries it, so the stored visibility is
  // applied again.
  if (owner == 0 || owner == globalId_) {
    SetVisible(bInitVisible());
    return;
  }
  SetVisible(false);
  // Only a wedding object takes the player on as a follower. With another kind of owner, or one
  // not found, the player is just hidden.
  if (auto* w = dynamic_cast<PlayerWeddingObj*>(ActorMgr::GetActor(owner))) w->AddFollow(this);
}

// ----- sizes -----

float Player::GetOriBodyHeight() {
  // A changed shape takes its monster row's height; without such a row the player's own height
  // below is used.
  if (nChangeModelId != 0)
    if (const MonsterInfo* m = MonsterRow(nChangeMonId)) return m->Height;
  // The body decides the height and the model id stands in when no body is worn. A missing row or
  // a height of 0 or less gives 2.2.
  const uint32_t id = body != 0 ? body : static_cast<uint32_t>(modelId < 0 ? 0 : modelId);
  const ActorModelData* row = ModelRow(id);
  return row && row->BodyHeight > 0 ? row->BodyHeight : kDefaultBodyHeight;
}

float Player::GetModelScale() {
  // Scale is in thousandths, so 1500 gives 1.5; a row with 0 counts as unset and gives 1, not a
  // vanished model.
  if (nChangeMonId != 0)
    if (const MonsterInfo* m = MonsterRow(nChangeMonId); m && m->Scale != 0) return static_cast<float>(m->Scale) / 1000.0f;
  return 1;
}

std::string Player::GetHeadIconPath(std::string& headIconName) {
  headIconName = "Head";
  return "UI/Textures/Head";
}

// ----- attack rule and bar colour -----

bool Player::CanAttack(CustomActor* target, bool bCheckState) { return AttackRule(target, bCheckState); }

bool Player::AttackRuleOfPlayers(CustomActor* target) {
  // One of the two standing in a safe area is enough to forbid the attack, before modes or camps
  // are looked at.
  if (InSafeArea(sceneAreaId) || InSafeArea(target->sceneAreaId)) return false;
  const BattleMode mine = GetRealBattleMode();
  if (target->actorType == ActorType::eEscort) return mine == BattleMode::eFreePK;
  // A clear camp relation settles the matter ahead of team and family: an enemy camp makes even a
  // team mate attackable. Other relations fall through to the checks below.
  switch (FightUtil::GetCampRelation(static_cast<uint8_t>(campId), static_cast<uint8_t>(target->GetCampId()))) {
    case CampInfo::Enemy: return true;
    case CampInfo::Friend: return false;
    default: break;
  }
  if (auto* p = KindCast<Player>(target)) {
    // Id 0 means no team, so two players without one are not taken for team mates; the family test
    // works the same way.
    if (playerTeamId != 0 && playerTeamId == p->playerTeamId) return false;
    if (playerFamilyId != 0 && playerFamilyId == p->playerFamilyId) return false;
  }
  if (mine == BattleMode::eFreePK) return true;
  // Family mode reaches only players who are themselves in free PK or family mode; a target in
  // another mode is left alone.
  if (mine == BattleMode::eFamily) {
    const BattleMode theirs = target->GetRealBattleMode();
    return theirs == BattleMode::eFreePK || theirs == BattleMode::eFamily;
  }
  return false;
}

bool Player::GetTeamFightRel() {
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  if (!local || userBattleMode == BattleMode::eCamp) return false;
  return playerTeamId != 0 && playerTeamId == local->playerTeamId;
}

// Colours this player's bar from the local player's point of view, so it depends on both. Team
// mates come first, then whether the local player may attack. For instance, a stranger in free PK
// mode is purple either way, while one in another mode is red if attackable and green if not.
void Player::SetHpBarColor() {
  HpBarType c;
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  if (GetTeamFightRel())
    c = HpBarType::eYellow;
  else if (!local)
    c = HpBarType::eRed;
  else if (local->CanAttack(this, false))
    c = userBattleMode != BattleMode::eFreePK ? HpBarType::eRed : HpBarType::ePurple;
  else
    c = (playerFamilyId != 0 && playerFamilyId == local->playerFamilyId) || userBattleMode != BattleMode::eFreePK
            ? HpBarType::eGreen
            : HpBarType::ePurple;
  if (headTitleComp) headTitleComp->SetHpBarColor(c);
}

void Player::SetTeamId(uint32_t id) {
  playerTeamId = id;
  // The team decides between yellow and the other colours, so the bar is recoloured at once.
  SetHpBarColor();
}

void Player::SetFamilyId(uint32_t id) {
  playerFamilyId = id;
  SetHpBarColor();
}

// ----- update and teardown -----

void Player::OnUpdate(float now) {
  if (IsDestroyed()) return;
  // Jumps are advanced before the base update, footprints and the first damage display after it.
  processJump(now);
  processJumpMove(now);
  CustomActor::OnUpdate(now);
  processDressFootPrint(now);
  checkShowFirstDamage(now);
}

void Player::OnDestroy() {
  // Cleared first, so that no look is still owed when the shape is undone on the next line.
  bUpDateModelOnReset = false;
  if (nChangeMonId != 0) SetChangeModelId(0, 0, 0, 0, 0, false);
  if (oActorPart) {
    oActorPart->OnDestroy();
    oActorPart = nullptr;
  }
  for (auto& [kind, part] : actorExtendPartDic)
    if (part) part->OnDestroy();
  actorExtendPartDic.clear();
  // The animations are switched off while the list still holds them; after the clear they could no
  // longer be reached.
  SetWingsAnimationEnable(false);
  animaWings.clear();
  ClearOldRefDynamicAnima();
  destroyFootPrintModel();
  for (Ref<GameObject>* o : {&yuGanObj, &yuLouObj}) {
    if (Alive(*o)) EngineObject::Destroy(o->Get());
    *o = nullptr;
  }
  CustomActor::OnDestroy();
  animaWings.clear();
  modelChange = nullptr;
}

// Being a static at namespace scope, this makes the call once for the process, not once for each
// player.
static const bool kPlayerDefaultsKept =
    OvyraEngine::ProcessState::KeepDefaults("player jump tunings", OvyraEngine::ProcessState::Layer::World,
                                            Player::MoveAcceleratorTime, Player::BigJumpV0, Player::fJumpAccelerator);
}  // namespace OvyraExtend
