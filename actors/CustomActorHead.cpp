// The actor's side of its head title and speech bubble, placement and facing, clicks,
// the selection marker, battle mode and area, and effects on bones.
#include "actors/ActorKinds.h"
#include "scene/SceneDataProvider.h"
#include "framework/DataManager.h"
#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"
#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "net/LogicManager.h"
#include "scene/MateScene.h"

namespace OvyraExtend {

using namespace OvyraEngine;

// ----- head title and talk -----

void CustomActor::SetName(const std::string& name) {
  actorName = name;
  // The form with only a name also drops any earlier title, so the header and the stored fields
  // agree.
  title.clear();
  SetHeaderName(name, std::string(), std::string());
}

void CustomActor::SetName(const std::string& name, const std::string& t, const std::string& celebrityname) {
  actorName = name;
  title = t;
  // Name and title are kept in the actor even when it has no head title component. The celebrity
  // name is only passed on, so it is lost if there is no component to show it.
  SetHeaderName(name, t, celebrityname);
}

void CustomActor::SetHeaderName(const std::string& name, const std::string& t, const std::string& celebrityname) {
  if (headTitleComp) headTitleComp->UpdateName(name, t, celebrityname);
}

void CustomActor::SetNameColor(const std::string& color) {
  if (headTitleComp) headTitleComp->UpdateNameColor(color);
}

void CustomActor::ShowName(bool show) {
  if (!headTitleComp) return;
  headTitleComp->ShowName(show);
  // Showing or hiding a part changes what the head title takes up, so the layout is refreshed
  // after the change, not before.
  updateCompoentsLayout();
}

void CustomActor::ShowHp(bool show) {
  if (!headTitleComp) return;
  headTitleComp->ShowHp(show);
  updateCompoentsLayout();
}

void CustomActor::ShowHeadInfo(bool show) {
  if (!headTitleComp) return;
  headTitleComp->SetVisible(show);
  updateCompoentsLayout();
}

void CustomActor::SetHpBarColor() {
  if (headTitleComp) headTitleComp->SetHpBarColor(HpBarType::eRed);
}

void CustomActor::InitHpInfo(float nHp, float nMaxHp) {
  if (!headTitleComp) return;
  // First-time setup also sets the bar colour; UpdateHpInfo, for later changes, sends only the
  // values.
  SetHpBarColor();
  headTitleComp->updateHp(nHp, nMaxHp);
}

void CustomActor::UpdateHpInfo(float nHp, float nMaxHp) {
  if (headTitleComp) headTitleComp->updateHp(nHp, nMaxHp);
}

void CustomActor::UpdateHuDunInfo(float nHuDun, float nMaxHuDun) {
  if (headTitleComp) headTitleComp->updateHuDun(nHuDun, nMaxHuDun);
}

void CustomActor::ShowCastProgress(float time, float value) {
  if (headTitleComp) headTitleComp->ShowCastProgress(time, value);
}

void CustomActor::RefreshHeadTitleOffsetPos(float nHeight) {
  if (!headTitleComp) return;
  // Players get an extra lift from the global table when it has the entry: a height of 2 with a
  // value of 0.5 places the title at 2.5. Other actors use the height as given.
  if (actorType == ActorType::ePlayer)
    if (auto add = GlobalTableNumber("fPlayNameAddHeight")) nHeight += static_cast<float>(*add);
  headTitleComp->adjustPosition(Vector3::up() * nHeight);
}

void CustomActor::Say(const std::string& content, float time, float interval, uint8_t count, uint16_t soundId) {
  GetTalkController(true)->Say(content, time, interval, count, soundId);
}

TalkController* CustomActor::GetTalkController(bool autoCreate) {
  // With autoCreate false the result may be null, so such callers must check it. Say passes true
  // and can use the result directly.
  if (_talkController || !autoCreate) return _talkController.Get();
  _talkController = TalkControllerPool::singleton().pool.Get();
  _talkController->Init(this);
  // The controller may be created after the head title, so it is linked here at once, after Init
  // has tied it to this actor.
  ConnectHeadAndTalkPos();
  return _talkController.Get();
}

void CustomActor::ConnectHeadAndTalkPos() {
  if (!_talkController) return;
  if (!headTitleComp) {
    // Without a head title the bubble is positioned with no title to sit on.
    _talkController->RefreshPos(nullptr);
    return;
  }
  TalkController* talk = _talkController.Get();
  // The handler lets the bubble follow when the top of the title moves. It captures a plain
  // pointer, so it does not keep the controller alive.
  headTitleComp->TopChangeHandle = [talk](HeadTitleController* t) { talk->HeadTopChange(t); };
  // The handler reports only later changes, so the present position is applied once here.
  talk->RefreshPos(headTitleComp.Get());
}

// ----- placement and facing -----

void CustomActor::SetPosition(float x, float y) { _SetPosition(x, y); }
void CustomActor::SetPosition(Vector3 p) { _SetPosition(p); }

void CustomActor::_SetPosition(Vector3 p) {
  // The point is made whole from its parts: one field patched in memory and read back with
  // its neighbour stalls the store forwarding.
  const float x = p.x, z = p.z;
  float y = p.y;
  // A height of exactly 0 means that the caller gave none and the ground height should be looked
  // up. Any other value is used as it is.
  if (y == 0) {
    float current = TF ? TF->position().y : 0.0f;
    const auto& grid = LogicManager::MateScene;
    // NaN is passed in as the answer for no height, because any ordinary number could be a real
    // one. With no grid at all the current height is used directly.
    float h = grid ? grid->GetPositionHeight(x, z, std::numeric_limits<float>::quiet_NaN()) : current;
    // No height at or around the point: stay at the current height rather than NaN.
    y = std::isnan(h) ? current : h;
  }
  if (TF) TF->SetPosition(Vector3(x, y, z));
  ReSetFlyBackPositon();
}

Vector3 CustomActor::GetPositon() const {
  if (!TF) {
    if (!SystemDefine::usingSdk) Debug::LogError("CustomActor.GetPositon TF is null");
    // Without a transform the origin is returned, so callers cannot tell this from an actor that
    // really stands there.
    return Vector3();
  }
  return TF->position();
}

Vector2 CustomActor::GetPlanePositon() const {
  Vector3 p = GetPositon();
  // The ground plane is x and z, so the result's y holds the world z: (3, 5, 8) becomes (3, 8).
  return Vector2(p.x, p.z);
}

void CustomActor::SetDirection(Vector3 dir, bool immediately) {
  // A gradual turn only stores the flattened target and raises the flag; the transform is not
  // touched here.
  if (!immediately) {
    _targetDir = Vector3(dir.x, 0, dir.z);
    _rotating = true;
    return;
  }
  // An immediate call cancels a pending gradual turn, even when the direction is zero and nothing
  // else happens.
  _rotating = false;
  if (Util::IsZero(dir.x, dir.y, dir.z)) return;
  Vector3 flat(dir.x, 0, dir.z);
  // A vertical direction such as (0, 1, 0) passes the zero test above but is zero once flattened,
  // and LookRotation needs a real direction. The actor then keeps its facing.
  if (TF && flat.sqrMagnitude() > 0) TF->SetRotation(Quaternion::LookRotation(flat));
  ReSetFlyBackPositon();
}

void CustomActor::SetDirection(float, bool immediately) { _rotating = !immediately; }

void CustomActor::SetMoveInfo(const ActorMoveInfo& info) {
  actorMoveInfo = info;
  switch (info.moveType) {
    case ActorMoveInfo::MoveType::eStatic:
      // An actor at rest is placed at the end point; the start point matters only when it is
      // moving.
      SetPosition(info.endX, info.endY);
      break;
    case ActorMoveInfo::MoveType::eMoving:
      // The actor is put at the start first, so that the remote move sets out from there and not
      // from wherever it stood before.
      SetPosition(info.startX, info.startY);
      StartRemoteMove(info.endX, info.endY, 0, false);
      break;
    default:
      break;
  }
}

void CustomActor::StartRemoteMove(float endX, float endY, float acceleratorTime, bool initiative) {
  float current = TF ? TF->position().y : 0.0f;
  // The two coordinates lie on the ground plane, so endY becomes the world z. The actor's current
  // height goes along for the terrain lookup.
  StartRemoteMove(TerrainUtil::GetTerrainPosition(Vector3(endX, 0, endY), current), acceleratorTime, initiative);
}

// ----- clicks -----

void CustomActor::onMouseDown() {
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  if (local) {
    uint32_t locked = local->GetLockTargetId();
    // While the local player is locked on a different actor, the click only shows a message and
    // ends here: no selection, no skill target and no battle module callback. Clicking the locked
    // actor itself goes on as usual.
    if (locked != 0 && locked != globalId_) {
      const std::string* text = LangText(3, 58);
      Util::PCallMethod("", "ScrollMsgForCSharp", Util::ScriptArgs{Box(text ? *text : std::string())});
      return;
    }
  }
  // A dead actor is not made the current selection, but the steps below still run for it. An actor
  // without a battle module counts as selectable.
  if (!battleModule || !battleModule->IsDie) {
    ActorMgr::SetCurrentSelectTarget(this, false);
    // The type test comes first because the static_cast is valid only for an actor that really is
    // a Monster.
    if (actorType == ActorType::eMonster && static_cast<Monster*>(this)->IsOfficialArrestMonster())
      Util::PCallMethod("COfficialArrestModule", "OnSelectOfficialArrestMonster",
                        Util::ScriptArgs{Box(static_cast<uint32_t>(globalId_))});
  }
  if (local) {
    local->CheckTargetSelectNotify(this);
    // Clicking something that cannot be attacked clears the skill target, so later skills are not
    // aimed at the previous one.
    if (local->CanAttack(this, true))
      local->SetSkillTarget(globalId_, 0, true);
    else
      local->SetSkillTarget(0, -1, false);
  }
  if (battleModule) battleModule->OnActorClick();
}

Renderer* CustomActor::GetModelRendered() {
  if (!Alive(gameObject)) return nullptr;
  for (auto& r : gameObject->GetComponentsInChildren<SkinnedMeshRenderer>(false))
    if (r->gameObject()->activeInHierarchy()) return r.Get();
  return nullptr;
}

BoxCollider* CustomActor::CreateBoxColldier() {
  // No collider is made until a body is visible, so this has to be called again once the model has
  // appeared.
  if (!GetModelRendered() || !CanClick() || !Alive(gameObject)) return nullptr;
  if (!Alive(boxCollider)) {
    // A collider already on the object is adopted before a new one is added, which avoids having
    // two.
    boxCollider = gameObject->GetComponent<BoxCollider>();
    if (!Alive(boxCollider)) boxCollider = gameObject->AddComponent<BoxCollider>();
  }
  float h = GetBodyHeight();
  float s = GetBodyScale();
  // The collider's size is scaled by its transform, so the height is divided by the scale first: 3
  // at scale 1.5 gives 2. A scale of zero skips the division.
  float local = s != 0 ? h / s : h;
  boxCollider->isTrigger = true;
  boxCollider->size = Vector3(1, local, 1);
  // Raising the centre by half the height puts the bottom of the box at the actor's origin.
  boxCollider->center = Vector3(0, local * 0.5f, 0);
  return boxCollider.Get();
}

BoxCollider* CustomActor::GetBoxCollider() {
  if (!Alive(boxCollider) && Alive(gameObject)) boxCollider = gameObject->AddComponent<BoxCollider>();
  return boxCollider.Get();
}

// ----- selection, battle mode, area -----

void CustomActor::createSelectedEffect() {
  // At most one marker exists per actor; a second call leaves the present one alone.
  if (!smapShow || selectedEffectIns) return;
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  // The effect depends on whether the local player can attack this actor now. With no local player
  // the non-attackable one is used.
  uint32_t id = local && local->CanAttack(this, true) ? 107 : 104;
  if (!m_EffectMgr) return;
  selectedEffectIns = m_EffectMgr->PlayEffect(id, TF, true, Vector3(), nullptr, 1, Vector3(), 0, false, Vector3(), false);
}

void CustomActor::destorySelectedEffect() {
  if (!selectedEffectIns) return;
  selectedEffectIns->Destory();
  selectedEffectIns = nullptr;
}

void CustomActor::UpdateSelectedEffect() {
  // The old marker is removed first because createSelectedEffect does nothing while one exists.
  // This is how the marker changes when the actor becomes attackable or stops being so.
  destorySelectedEffect();
  if (globalId_ == ActorMgr::SelectedTarget) createSelectedEffect();
}

void CustomActor::SetUserBattleMode(BattleMode bm, bool initiative) {
  // Setting the same mode again returns early, which spares the script side a needless refresh.
  if (bm == userBattleMode) return;
  userBattleMode = bm;
  onUserBattleModeChanged(initiative);
}

BattleMode CustomActor::GetRealBattleMode() const {
  // The area's battle-mode property, when it gives one, outranks the user's choice.
  const SceneDataProvider* p = DataManager::sceneDataProvider;
  const SceneAreaProperty* prop = p ? p->GetSceneAreaDataProperty(sceneAreaId, SceneAreaPropertyType::eBattleMode) : nullptr;
  // A property value of 0 counts as not set, so the user's own mode applies.
  if (prop && prop->value.n != 0) return static_cast<BattleMode>(prop->value.n);
  return userBattleMode;
}

void CustomActor::SetSceneAreaId(int32_t sid) {
  if (sid == sceneAreaId) return;
  sceneAreaId = sid;
  onSceneAreaChanged();
}

void CustomActor::onUserBattleModeChanged(bool) {
  SetHpBarColor();
  Util::PCallMethod("CBattleModule", "RefreshBattleModeFromCS", std::nullopt);
}

void CustomActor::onSceneAreaChanged() {
  SetHpBarColor();
  Util::PCallMethod("CBattleModule", "RefreshBattleModeFromCS", std::nullopt);
}

bool CustomActor::CanAttack(CustomActor* target, bool bCheckState) { return AttackableTarget(target, bCheckState); }

bool CustomActor::IsLocalPlayerGroup() const {
  // Id 0 stands for no local player. Without this test, an actor whose owner or group id is 0
  // would match it and count as the local player's.
  if (ActorMgr::localPlayerId == 0) return false;
  return globalId_ == ActorMgr::localPlayerId || ownGlobalId == ActorMgr::localPlayerId ||
         GroupId == ActorMgr::localPlayerId;
}

// ----- effects on bones, delayed destroys -----

Ref<EffectInstance> CustomActor::PlayEffect(uint32_t effectId, bool isUnmanaged, Vector3 offset,
                                            EffectManager::LoadCallback finish, bool bCheckUseCount) {
  // Without an effect manager nothing is played and finish is not called, so callers must not wait
  // for it.
  if (!m_EffectMgr) return nullptr;
  return m_EffectMgr->PlayEffect(effectId, TF, isUnmanaged, offset, std::move(finish), 1, Vector3(), 0, false, Vector3(),
                                 bCheckUseCount);
}

Transform* CustomActor::GetBoneInChild(Transform* parent, const std::string& boneName) {
  if (!parent) return nullptr;
  for (int i = 0; i < parent->childCount(); ++i) {
    Transform* c = parent->GetChild(i);
    // The search goes depth first: a child is tested, then everything below it, before its next
    // sibling. With duplicate names the first in that order wins. The parent's own name is not
    // tested.
    if (c->gameObject()->name() == boneName) return c;
    if (Transform* t = GetBoneInChild(c, boneName)) return t;
  }
  return nullptr;
}

Transform* CustomActor::GetBone(const std::string& boneName) {
  if (boneName.empty() || !Alive(model)) return TF;
  Transform* t = GetBoneInChild(model->transform(), boneName);
  // An unknown bone falls back to the actor's own transform, so an effect with a wrong bone name
  // still plays, but at the root.
  return t ? t : TF;
}

Ref<EffectInstance> CustomActor::PlayEffectInBone(uint32_t effectId, const std::string& boneName,
                                                  EffectManager::LoadCallback finish) {
  if (!m_EffectMgr) return nullptr;
  return m_EffectMgr->PlayEffect(effectId, GetBone(boneName), true, Vector3(), std::move(finish), 1, Vector3(), 0, false,
                                 Vector3(), false);
}

void CustomActor::AddDelayDestroy(GameObject* obj, float delayTime) {
  // The delay is stored as an absolute time: 3 seconds requested at 20 falls due at 23.
  delayDestroyObjects.push_back({Time::time() + delayTime, Ref<GameObject>(obj)});
}

void CustomActor::updateDelayDestroy(float time) {
  for (size_t i = delayDestroyObjects.size(); i-- > 0;) {
    if (delayDestroyObjects[i].DestroyTime > time) continue;
    // The object may have been destroyed elsewhere in the meantime. It is then not destroyed
    // again, but its entry is still removed below.
    if (Alive(delayDestroyObjects[i].Object)) EngineObject::Destroy(delayDestroyObjects[i].Object.Get());
    delayDestroyObjects.erase(delayDestroyObjects.begin() + static_cast<ptrdiff_t>(i));
  }
}

void CustomActor::destroyDelayObjects() {
  // Destroys everything still waiting, whatever its due time, so no object is left behind when the
  // updates stop.
  for (size_t i = delayDestroyObjects.size(); i-- > 0;)
    if (Alive(delayDestroyObjects[i].Object)) EngineObject::Destroy(delayDestroyObjects[i].Object.Get());
  delayDestroyObjects.clear();
}

void CustomActor::destroyLoopEffect() {
  if (!m_LoopEffect) return;
  m_LoopEffect->Destory();
  // Clearing the reference makes repeated calls harmless, which matters because playAction calls
  // this for each clip it starts.
  m_LoopEffect = nullptr;
}

}  // namespace OvyraExtend
