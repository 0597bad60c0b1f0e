/*
 * Hangs a temporary model on a player's bone and plays one clip on the player's Animation, and
 * keeps the player's run-time clips listed by action type. Init stores the names and starts up to
 * two loads, one for the model and one for the clip. Each load ends by trying StartDynamicAction,
 * which goes ahead only when model and clip are both present, so they may arrive in either order.
 * ClearData takes both away again; RePlayAction does that and starts over, while OnDestroy also
 * marks the part disposed so that late loads are ignored.
 */
#include "actors/ActorPart.h"

#include "engine/Transform.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(AnimationComponent, Behaviour, "OvyraExtend", kGameModule, kTypeNone)

// ----- the player's run-time clips -----

void Player::AddDynamicAnima(ActionType type, const std::vector<Ref<AnimationClip>>& clips) {
  // Clears the type's earlier list first, or old clips whose names are not in the new list would
  // stay on the Animation with nothing recording them.
  RemoveDynamicAnima(type);
  if (Animation* anim = ActorAnimation())
    for (const auto& c : clips)
      if (c) anim->AddClip(c.Get(), c->name());
  // Recorded even when the player has no Animation yet, so that ReAddDynamicAnima can add the
  // clips later.
  dynamicActionAnima[type] = clips;
}

// This clip is not recorded in dynamicActionAnima, so the clear and re-add walks pass it by; it is
// removed by name.
void Player::AddDynamicAnima(AnimationClip* clip) {
  if (Animation* anim = ActorAnimation(); anim && clip) anim->AddClip(clip, clip->name());
}

void Player::RemoveDynamicAnima(ActionType type) {
  auto it = dynamicActionAnima.find(type);
  if (it == dynamicActionAnima.end()) return;
  if (Animation* anim = ActorAnimation())
    for (const auto& c : it->second)
      if (c) anim->RemoveClip(c->name());
  // Erased last, because the loop above still reads the list through the iterator.
  dynamicActionAnima.erase(it);
}

void Player::RemoveDynamicAnima(const std::string& clipName) {
  if (Animation* anim = ActorAnimation()) anim->RemoveClip(clipName);
}

// Takes the clips off the Animation but keeps the lists, which ReAddDynamicAnima then uses to put
// the same clips on whatever Animation the player has by that time.
void Player::ClearOldRefDynamicAnima() {
  Animation* anim = ActorAnimation();
  if (!anim) return;
  for (const auto& [type, clips] : dynamicActionAnima)
    for (const auto& c : clips)
      if (c) anim->RemoveClip(c->name());
}

void Player::ReAddDynamicAnima() {
  Animation* anim = ActorAnimation();
  if (!anim) return;
  for (const auto& [type, clips] : dynamicActionAnima)
    for (const auto& c : clips)
      if (c) anim->AddClip(c.Get(), c->name());
}

// ----- the part -----

void ActorPart::Init(Player* player, const std::string& path, const std::string& bone, const std::string& dynamicAnima,
                     const std::string& animaName, float time, float cross, bool loopAnimation, Callback callBack) {
  resHelper = ResHelper::Get();
  oPlayer = player;
  sBone = bone;
  sDynamicAnima = dynamicAnima;
  sAnimaName = animaName;
  LoadActorPart(path, time, cross, loopAnimation, std::move(callBack));
}

// Asks the player's Animation by clip name, so a clip that came from elsewhere counts as well.
bool ActorPart::HasClip() const {
  Animation* anim = oPlayer ? oPlayer->ActorAnimation() : nullptr;
  return anim && anim->GetClip(sAnimaName) != nullptr;
}

void ActorPart::LoadActorPart(const std::string& path, float time, float cross, bool loopAnimation, Callback callBack) {
  // The play settings are saved before any load starts, because the load callbacks read them from
  // the part.
  time_ = time;
  cross_ = cross;
  loop_ = loopAnimation;
  callBack_ = std::move(callBack);
  // The callbacks hold this reference, which keeps the part alive until they are released.
  Ref<ActorPart> self(this);
  // A model that is still alive is reused, and the path is then ignored.
  if (!Alive(gameObject)) {
    sPath = path;
    Load(sPath, false, [self](const ResHelper::Objects& objs) { return self->OnPartLoaded(objs); });
  }
  // If the model is still loading, this start does nothing and OnPartLoaded tries again.
  if (HasClip()) {
    StartDynamicAction(ActionType::Spec, sAnimaName, time_, cross_, loop_, false, callBack_);
  } else {
    Load(sDynamicAnima, true, [self](const ResHelper::Objects& objs) { return self->OnClipLoaded(objs); });
  }
}

// A set loadBundle takes over both kinds of load for all parts; otherwise resHelper must be there,
// as Init arranges.
void ActorPart::Load(const std::string& bundle, bool clip, ResHelper::BoolAction<ResHelper::Objects> done) {
  if (loadBundle) {
    loadBundle(resHelper.Get(), bundle, clip, std::move(done));
  } else if (clip) {
    resHelper->AsyncLoadAnima(bundle, std::nullopt, std::move(done), nullptr);
  } else {
    resHelper->AsyncLoadPrefab(bundle, std::nullopt, std::move(done), nullptr);
  }
}

bool ActorPart::OnPartLoaded(const ResHelper::Objects& objs) {
  if (bDispose) return false;
  // An empty answer leaves the part without a model, so the action does not start.
  if (Alive(gameObject) || !objs || objs->Length() == 0) return true;
  Ref<Object> first = objs->GetValue(0);
  if (auto* t = dynamic_cast<Template*>(first.Get()))
    gameObject = t->Instantiate(nullptr);
  else if (auto* g = dynamic_cast<GameObject*>(first.Get()))
    gameObject = EngineObject::Instantiate(g, nullptr, false);
  if (!gameObject) {
    Debug::LogError(Format("ActorPart: {0} holds no model template", sPath));
    return true;
  }
  // ResetParent keeps the world position, so the local pose is reset after it; done the other way
  // round, the part would sit away from its bone.
  ResetParent();
  gameObject->SetActive(true);
  gameObject->transform()->SetLocalRotation(Quaternion::identity());
  gameObject->transform()->SetLocalPosition(Vector3(0, 0, 0));
  gameObject->transform()->SetLocalScale(Vector3(1, 1, 1));
  StartDynamicAction(ActionType::Spec, sAnimaName, time_, cross_, loop_, false, callBack_);
  return true;
}

bool ActorPart::OnClipLoaded(const ResHelper::Objects& objs) {
  // The clip may have reached the player by another way while this load was running; it is then
  // not added twice.
  if (bDispose || HasClip()) return false;
  if (!objs || objs->Length() == 0) return true;
  std::vector<Ref<AnimationClip>> clips;
  for (int32_t i = 0; i < objs->Length(); ++i) {
    Ref<Object> o = objs->GetValue(i);
    // An object of another type becomes a null entry, which AddDynamicAnima skips: three objects
    // with one non-clip give three entries and two added clips.
    clips.push_back(Ref<AnimationClip>(dynamic_cast<AnimationClip*>(o.Get())));
  }
  if (oPlayer) oPlayer->AddDynamicAnima(ActionType::Spec, clips);
  StartDynamicAction(ActionType::Spec, sAnimaName, time_, cross_, loop_, false, callBack_);
  return true;
}

void ActorPart::StartDynamicAction(ActionType type, const std::string& actionName, float time, float cross,
                                   bool loopAnimation, bool showLastFrame, Callback callBack) {
  // A missing callback is skipped rather than called.
  if (bDispose) {
    // A disposed part still answers its caller, though no action is played.
    if (callBack) callBack();
    return;
  }
  Animation* anim = oPlayer ? oPlayer->ActorAnimation() : nullptr;
  // Returns without the callback while something is missing; the load that completes the pair
  // calls again with the saved one.
  if (!anim || !anim->GetClip(actionName) || !Alive(gameObject)) return;
  // Runs just before the action is set, so it signals the start of the action and not its end.
  if (callBack) callBack();
  oPlayer->SetAction(type, actionName, time, cross, loopAnimation, showLastFrame, 0);
  bPlayed = true;
}

void ActorPart::ResetParent() {
  if (!Alive(gameObject) || !oPlayer) return;
  if (Transform* bone = oPlayer->GetBone(sBone)) gameObject->transform()->SetParent(bone, true);
}

// The prefab is unloaded only along with a living model. Emptying sDynamicAnima keeps a second
// call from unloading the clip bundle again.
void ActorPart::ClearData() {
  if (Alive(gameObject)) {
    EngineObject::Destroy(gameObject.Get());
    if (resHelper) resHelper->UnloadPrefab(sPath, false);
  }
  gameObject = nullptr;
  if (!sDynamicAnima.empty()) {
    if (resHelper) resHelper->UnloadPrefab(sDynamicAnima, false);
    if (oPlayer) oPlayer->RemoveDynamicAnima(ActionType::Spec);
    sDynamicAnima.clear();
  }
  bPlayed = false;
}

void ActorPart::RePlayAction(const std::string& path, const std::string& bone, const std::string& dynamicAnima,
                             const std::string& animaName, float time, float cross, bool loopAnimation,
                             Callback callBack) {
  // Must come before the helper is given back, since the unloading goes through it; Init then
  // fetches a helper anew.
  ClearData();
  Player* player = oPlayer;
  if (resHelper) ResHelper::Put(std::move(resHelper));
  Init(player, path, bone, dynamicAnima, animaName, time, cross, loopAnimation, std::move(callBack));
}

void ActorPart::OnDestroy() {
  // Set first, so that a load still running finds the part disposed and answers false. ClearData
  // follows while resHelper and oPlayer are still set, as it needs both.
  bDispose = true;
  ClearData();
  if (resHelper) ResHelper::Put(std::move(resHelper));
  resHelper = nullptr;
  sBone.clear();
  oPlayer = nullptr;
}

}  // namespace OvyraExtend
