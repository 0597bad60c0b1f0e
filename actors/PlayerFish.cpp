// Fishing: the rod on the model's bone, the basket beside the player, one looping clip per
// stage, and the local player's steps from stage to stage when a clip ends.
#include "actors/ActorMgr.h"
#include "actors/ActorShowTables.h"
#include "actors/Player.h"
#include "framework/DataManager.h"
#include "framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/bundle/Template.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "scene/SceneDataProvider.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Shows a fishing stage by playing the same clip name on the player and on the rod. DiaoYu starts
// at once when rod and clip are both present, and otherwise loads what is missing; the load
// callbacks then start the action. They compare the stored state and stage with the ones they were
// started for, so both must be set before DiaoYu is called. OnDiaoYuActionEnd moves the local
// player on when a clip ends, and StopDiaoYu destroys the objects and gives back the bundles.
constexpr const char* kRodName = "yu_gan";
constexpr const char* kBasketName = "yu_lou";
constexpr const char* kRodBone = "diao_yu";

// A loaded object may be a template or a plain game object, and each is copied in its own way.
// Null or any other type gives null, so callers have to check the result.
Ref<GameObject> Copy(const Ref<Object>& o) {
  if (auto* t = dynamic_cast<Template*>(o.Get())) return t->Instantiate(nullptr);
  if (auto* g = dynamic_cast<GameObject*>(o.Get())) return EngineObject::Instantiate(g, nullptr, false);
  return nullptr;
}

// Null and objects that are not engine objects give an empty name, which matches neither the rod
// nor the basket.
std::string ObjectName(const Ref<Object>& o) {
  auto* e = dynamic_cast<EngineObject*>(o.Get());
  return e ? e->name() : std::string();
}

// Call this after SetParent, because the values are relative to the parent.
void PlaceLocal(Transform* t, Vector3 pos) {
  t->SetLocalRotation(Quaternion::identity());
  t->SetLocalPosition(pos);
  t->SetLocalScale(Vector3(1, 1, 1));
}

// Depth-first search that includes the starting transform. With duplicate names the first one met
// in child order is returned.
Transform* FindNamed(Transform* t, const std::string& name) {
  if (t->gameObject()->name() == name) return t;
  for (Transform* c : t->children())
    if (Transform* f = FindNamed(c, name)) return f;
  return nullptr;
}

// Walks up through the parents until it meets the root or runs out. The root counts as being under
// itself.
bool Under(Transform* t, Transform* root) {
  for (; t; t = t->parent())
    if (t == root) return true;
  return false;
}
}  // namespace

// When the loadBundle hook is set it handles the load alone and receives the callback. Otherwise
// the shared helper is fetched on first use and kept.
void Player::LoadBundle(const std::string& bundle, bool clip, ResHelper::BoolAction<ResHelper::Objects> done) {
  if (loadBundle) {
    loadBundle(this, bundle, clip, std::move(done));
    return;
  }
  if (!resHelper) resHelper = ResHelper::Get();
  if (clip)
    resHelper->AsyncLoadAnima(bundle, std::nullopt, std::move(done), nullptr);
  else
    resHelper->AsyncLoadPrefab(bundle, std::nullopt, std::move(done), nullptr);
}

// Takes the same route as LoadBundle, so a bundle goes back to where it was requested. Without a
// hook or helper there is nothing to give back.
void Player::UnloadBundle(const std::string& bundle) {
  if (unloadBundle)
    unloadBundle(this, bundle);
  else if (resHelper)
    resHelper->UnloadPrefab(bundle, false);
}

Transform* Player::GetAttachDiaoYu() {
  if (!Alive(model)) return nullptr;
  // A bone of a model that went back to the cache belongs to someone else now.
  if (Alive(diaoyuAttachTf) && Under(diaoyuAttachTf.Get(), model->transform())) return diaoyuAttachTf.Get();
  // Cleared before the search, so that a model without this bone returns null and not the bone of
  // an earlier model.
  diaoyuAttachTf = nullptr;
  if (Transform* t = FindNamed(model->transform(), kRodBone)) diaoyuAttachTf = Ref<Transform>(t);
  return diaoyuAttachTf.Get();
}

void Player::placeRod(Transform* bone) {
  if (!Alive(yuGanObj)) return;
  // Without a bone the rod is kept but hidden under TF, ready to be attached again when a bone is
  // found.
  if (!bone) {
    if (TF) yuGanObj->transform()->SetParent(TF, false);
    yuGanObj->SetActive(false);
    return;
  }
  yuGanObj->transform()->SetParent(bone, false);
  yuGanObj->SetActive(true);
  PlaceLocal(yuGanObj->transform(), Vector3());
}

void Player::playRodClip() {
  if (!Alive(yuGanObj)) return;
  // The clip name is built from stateValue, so a new stage must be stored before this is called.
  if (Ref<Animation> a = yuGanObj->GetComponent<Animation>())
    a->Play(GetActionName(ActionType::DiaoYu, stateValue));
}

void Player::DiaoYu(uint8_t stage) {
  // Count is the number of stages and not a stage itself, so it is refused along with anything
  // above it.
  if (stage >= static_cast<uint8_t>(FishType::Count)) return;
  if (stage == static_cast<uint8_t>(FishType::Start)) {
    const SceneDataProvider* scenes = DataManager::sceneDataProvider;
    if (const SceneAreaData* area = scenes ? scenes->GetSceneAreaData(sceneAreaId) : nullptr) {
      const Vector3 p = GetPositon();
      // At the start the player turns to the centre of the area. The centre is a ground point
      // whose Y is the world's z: from (4, 1, 12) to a centre of (10, 20) the direction is (6, 0,
      // 8), with 0 keeping it level.
      SetDirection(Vector3(area->fCenterX - p.x, 0, area->fCenterY - p.z), true);
    }
  }
  const std::string clipName = GetActionName(ActionType::DiaoYu, stage);
  const bool hasClip = Alive(m_ActorAnimation) && m_ActorAnimation->State(clipName) != nullptr;
  const bool hasRod = Alive(yuGanObj);
  if (hasRod && hasClip) {
    placeRod(GetAttachDiaoYu());
    SetAction(ActionType::DiaoYu, stage, 0, 0, true, false);
    playRodClip();
  }
  // The captured reference lets the callbacks reach the player even if it is destroyed during the
  // load, which is why both test IsDestroyed first.
  Ref<Player> self(this);
  // Rod and clip may both be missing and their loads can finish in any order. The first to arrive
  // finds the other half absent and only stores its own; the second starts the action.
  if (!hasRod)
    LoadBundle(kDiaoYuPrefab, false, [self, stage, clipName](const ResHelper::Objects& objs) {
      return self->onDiaoYuPrefab(objs, stage, clipName);
    });
  if (!hasClip) {
    const ActorModelDataProvider* models = DataManager::actorModelDataProvider;
    const ActorModelData* row = models ? models->GetActorModelInfo(configId) : nullptr;
    if (!row || row->sSpeAssetBundleName.empty()) {
      Debug::LogError(Format("Player.DiaoYu: model {0} names no clip bundle", configId));
      return;
    }
    const std::string bundle = Format("Props/Art/Character/Role/Animation/{0}/diaoyu", row->sSpeAssetBundleName);
    LoadBundle(bundle, true, [self, stage, clipName, bundle](const ResHelper::Objects& objs) {
      return self->onDiaoYuClips(objs, stage, clipName, bundle);
    });
  }
}

bool Player::onDiaoYuPrefab(const ResHelper::Objects& objs, uint8_t stage, const std::string& clipName) {
  if (IsDestroyed()) return false;
  // A load for an earlier stage is ignored here, and so is a second load that arrives when a rod
  // already exists.
  if (!HasPlayerState(PlayerState::eFish) || stateValue != stage || Alive(yuGanObj) || !objs || objs->Length() == 0)
    return true;
  for (int32_t i = 0; i < objs->Length(); ++i) {
    Ref<Object> o = objs->GetValue(i);
    const std::string name = ObjectName(o);
    // The Alive tests make the first object of each name count; further ones with the same name
    // are not copied.
    if (name == kRodName && !Alive(yuGanObj)) {
      yuGanObj = Copy(o);
    } else if (name == kBasketName && !Alive(yuLouObj)) {
      yuLouObj = Copy(o);
      if (yuLouObj) {
        if (TF) yuLouObj->transform()->SetParent(TF, false);
        PlaceLocal(yuLouObj->transform(), Vector3(1, 0, 0));
        yuLouObj->SetActive(true);
      }
    }
  }
  // The clip is still on its way, so the rod waits and onDiaoYuClips attaches it.
  if (!Alive(m_ActorAnimation) || !m_ActorAnimation->State(clipName)) return true;
  Transform* bone = GetAttachDiaoYu();
  placeRod(bone);
  if (bone) {
    SetAction(ActionType::DiaoYu, stateValue, 0, 0, true, false);
    playRodClip();
  }
  return true;
}

bool Player::onDiaoYuClips(const ResHelper::Objects& objs, uint8_t stage, const std::string& clipName,
                           const std::string& bundle) {
  if (IsDestroyed() || !HasPlayerState(PlayerState::eFish) || stateValue != stage) return false;
  // Another load has already delivered this clip, so it is not added twice.
  if (Alive(m_ActorAnimation) && m_ActorAnimation->State(clipName)) return false;
  if (!objs || objs->Length() == 0) return true;
  // Remembered so that StopDiaoYu knows which bundle to unload; an unset value means no clips were
  // added.
  sDiaoYuAnima = bundle;
  std::vector<Ref<AnimationClip>> clips;
  for (int32_t i = 0; i < objs->Length(); ++i) {
    Ref<Object> o = objs->GetValue(i);
    clips.push_back(Ref<AnimationClip>(dynamic_cast<AnimationClip*>(o.Get())));
  }
  AddDynamicAnima(ActionType::DiaoYu, clips);
  Transform* bone = GetAttachDiaoYu();
  if (bone && Alive(yuGanObj)) {
    placeRod(bone);
    SetAction(ActionType::DiaoYu, stateValue, 0, 0, true, false);
    playRodClip();
  }
  return true;
}

void Player::OnDiaoYuActionEnd() {
  // Only the local player chooses its own next stage. Other players change stage through
  // UpdatePlayerState.
  if (!ActorMgr::localPlayer || ActorMgr::localPlayer.Get() != this) return;
  const auto stage = static_cast<FishType>(stateValue);
  // These two stages end the fishing: the script is told and the stage goes back to 0.
  if (stage == FishType::FishPars || stage == FishType::FishAwardBox) {
    Util::PCallMethod("", "OnStopFish");
    stateValue = 0;
    return;
  }
  uint8_t next = 0;
  // GoodIdle leads to GoodIdle2, and Start leads to whatever NextFishAct picks. Other stages stay
  // as they are when a clip ends.
  if (stage == FishType::GoodIdle)
    next = static_cast<uint8_t>(FishType::GoodIdle2);
  else if (stage == FishType::Start)
    next = NextFishAct();
  else
    return;
  // Stored before playRodClip, which would otherwise play the rod's clip for the old stage.
  stateValue = next;
  SetAction(ActionType::DiaoYu, next, 0, 0, true, false);
  Util::PCallMethod("CBattleModule", "OnFish", Util::ScriptArgs{Box(next)});
  playRodClip();
}

void Player::StopDiaoYu() {
  // The player goes to idle first, so it has left the fishing action before its clips are removed
  // below.
  StopAction();
  setToIdleAction();
  if (yuLouObj) {
    EngineObject::Destroy(yuLouObj.Get());
    yuLouObj = nullptr;
  }
  if (yuGanObj) {
    EngineObject::Destroy(yuGanObj.Get());
    yuGanObj = nullptr;
    // Unloaded after both copies are destroyed, and only if a rod had been made from the bundle.
    UnloadBundle(kDiaoYuPrefab);
  }
  if (sDiaoYuAnima) {
    UnloadBundle(*sDiaoYuAnima);
    sDiaoYuAnima.reset();
    RemoveDynamicAnima(ActionType::DiaoYu);
  }
}

}  // namespace OvyraExtend
