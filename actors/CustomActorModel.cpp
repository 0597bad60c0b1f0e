// The body, mount and fly-back models, all drawn from the registry's shared model cache.
#include <cmath>
#include <memory>

#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"
#include "engine/core/Log.h"
#include "engine/core/LogOnce.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Reported once per row: the offset then stays 0 on that axis.
LogOnce<std::string> gMissingFlyBackRows("missing fly-back rows", ProcessState::Layer::World);

// Looks at direct children only and returns the first match; deeper nodes with the same name are
// not found.
GameObject* DirectChild(GameObject* go, const std::string& name) {
  if (!Alive(go)) return nullptr;
  for (Transform* c : go->transform()->children())
    if (c->gameObject()->name() == name) return c->gameObject();
  return nullptr;
}
}  // namespace

// A hidden actor only remembers the id, and SetVisibleWithDeferredModel loads it later. The load
// callbacks return true when the actor has taken the instance and false when it declines it.
void CustomActor::setModelId(uint16_t id, bool bUpdate) {
  if (static_cast<int32_t>(id) == modelId && !bUpdate) return;
  if (!bInitVisible()) {
    nDirtyModelId = id;
    return;
  }
  modelId = id;
  // Shared by both callbacks, which may run after this method has returned, so it can't be a plain
  // local.
  auto delivered = std::make_shared<bool>(false);
  Ref<CustomActor> self(this);
  ActorMgr::LoadCommonModel(getModelType(), id, [self, id, delivered](GameObject* inst) {
    // Turns down late arrivals: if 5 is requested and then 8, the body for 5 no longer matches
    // modelId.
    if (!inst || self->IsDestroyed() || self->modelId != static_cast<int32_t>(id)) return false;
    self->onModelLoaded(inst, self->modelId);
    self->CallModelLoadedListener();
    // Set only after onModelLoaded, whose destroyModel still needs the old value to release the
    // previous body under the right id.
    self->modelNeedUnload = id;
    *delivered = true;
    return true;
  });
  // Reached with delivered already true if the body was handed over during the call. The
  // placeholder is also skipped while an older body is still showing. It leaves modelNeedUnload at
  // -1, which is how destroyModel recognises it.
  if (!*delivered && loadDefaultModel() && !Alive(model)) {
    ActorMgr::LoadCommonModel(CommonModelType::Monster, 0, [self, delivered](GameObject* inst) {
      // The body may have arrived first; the placeholder then has nothing to stand in for.
      if (!inst || self->IsDestroyed() || *delivered) return false;
      self->onModelLoaded(inst, 0);
      self->CallModelLoadedListener();
      return true;
    });
  }
}

// The old body is released before model is overwritten, and model is set before
// updateActorModuleTransform, which attaches whatever model holds.
void CustomActor::onModelLoaded(GameObject* new_model, int32_t) {
  destroyModel();
  model = Ref<GameObject>(new_model);
  modelShadow = Ref<GameObject>(DirectChild(new_model, "shadow"));
  followTransformDirty = true;
  updateActorModuleTransform();
  float s = GetModelScale();
  new_model->transform()->SetLocalScale(Vector3(s, s, s));
  m_ActorAnimation = new_model->GetComponent<Animation>();
  if (m_ActorAnimation) SetAnimationCullingType(AnimationCullingType::BasedOnRenderers);
  // The body may arrive while the actor is hidden, so the animations follow the current visibility
  // instead of simply being switched on.
  bool visible = IsVisible();
  SetEnableAnimation(m_ActorAnimation.Get(), visible);
  SetEnableAnimation(m_MountAnimation.Get(), visible);
  CreateBoxColldier();
  updateHeadInfo();
  RefreshAction();
  setMaterial(new_model);
  ApplyQuality(globalId_, new_model);
  // Lines hold bones of the old body, which the cache may hand to another actor.
  ActorMgr::FireActorEvent(this, 1);
}

// Materials are reset before the body goes back to the cache, so the next user does not get it
// highlighted or half dissolved. The release must name the type and id it was loaded with.
void CustomActor::destroyModel() {
  if (!model) return;
  clearMaterial();
  if (modelNeedUnload < 0) {
    ActorMgr::ReleaseCommonModel(CommonModelType::Monster, 0, model.Get());
  } else {
    ActorMgr::ReleaseCommonModel(getModelType(), static_cast<uint16_t>(modelNeedUnload), model.Get());
    modelNeedUnload = -1;
  }
  model = nullptr;
  modelShadow = nullptr;
  m_ActorAnimation = nullptr;
  followTransform = nullptr;
}

void CustomActor::CallModelLoadedListener() {
  // A copy: a listener may remove itself.
  auto listeners = ModelLoadedListener;
  for (auto& [id, cb] : listeners)
    if (cb) cb();
}

// Ids count up and are not reused by removal, so an id keeps naming the same listener however the
// list shifts.
size_t CustomActor::AddModelLoadedListener(std::function<void()> cb) {
  size_t id = nextListenerId_++;
  ModelLoadedListener.emplace_back(id, std::move(cb));
  return id;
}

// An unknown id changes nothing. A listener removed during CallModelLoadedListener is still called
// in that round, because the loop works on a copy.
void CustomActor::RemoveModelLoadedListener(size_t id) {
  std::erase_if(ModelLoadedListener, [&](const auto& p) { return p.first == id; });
}

// The node is looked up on first use after a body change. A missing "followPos" is remembered as
// null too, so the children are not searched on each call.
Transform* CustomActor::FollowTransform() {
  if (followTransformDirty) {
    if (Alive(model)) {
      GameObject* f = DirectChild(model.Get(), "followPos");
      followTransform = f ? f->transform() : nullptr;
    }
    followTransformDirty = false;
  }
  return followTransform;
}

std::string CustomActor::GetHeadIconPath(std::string& headIconName) {
  return ActorMgr::GetCommonHeadIconPath(getModelType(), static_cast<uint16_t>(modelId), headIconName);
}

// Zero dismounts at once. For another id the current mount stays until the new one arrives, and
// onMountLoaded then releases it.
void CustomActor::SetMountId(uint16_t id) {
  if (id == 0) {
    releaseMount();
    OnMountIdChange(0);
    mountId = -1;
    return;
  }
  if (static_cast<int32_t>(id) == mountId) return;
  mountId = id;
  OnMountIdChange(id);
  Ref<CustomActor> self(this);
  ActorMgr::LoadCommonModel(CommonModelType::Ride, id, [self, id](GameObject* inst) {
    // A mount without the rider's node is declined, since the body would have nowhere to sit.
    if (!inst || self->IsDestroyed() || !DirectChild(inst, s_RideNodeName) || self->mountId != static_cast<int32_t>(id))
      return false;
    self->onMountLoaded(inst);
    // Set after onMountLoaded for the same reason as modelNeedUnload: releasing the previous mount
    // reads the old id.
    self->mountNeedUnload = id;
    return true;
  });
}

void CustomActor::onMountLoaded(GameObject* mount) {
  if (Alive(mountModel)) releaseMount();
  m_MountAnimation = mount->GetComponent<Animation>();
  SetEnableAnimation(m_MountAnimation.Get(), true);
  mountModel = Ref<GameObject>(mount);
  // The mount waits hidden until showMount, so loading it does not move the body.
  mount->SetActive(false);
  if (TF) mount->transform()->SetParent(TF, false);
  mount->transform()->SetLocalPosition(Vector3());
  mount->transform()->SetLocalRotation(Quaternion::identity());
  setMountMaterial(mount);
  ActorMgr::ApplyShadow(this);
  ApplyQuality(globalId_, mount);
  loadLineEffect();
  mountShowed = false;
}

// mountShowed must be set before updateActorModuleTransform, which reads it to choose the body's
// parent.
bool CustomActor::showMount() {
  if (!Alive(mountModel) || mountShowed) return false;
  mountShowed = true;
  mountModel->SetActive(true);
  updateActorModuleTransform();
  refreshEquipedMount = false;
  return true;
}

void CustomActor::takeoffMount() {
  if (!mountShowed) return;
  mountShowed = false;
  updateActorModuleTransform();
  if (Alive(mountModel)) mountModel->SetActive(false);
}

// takeoffMount comes first to move the body back to the actor's root; otherwise the body would go
// into the cache as a child of the mount. The animation is enabled again so the cache does not get
// back a mount frozen by a hidden actor.
void CustomActor::releaseMount() {
  if (!mountModel) return;
  takeoffMount();
  OnPreRelaseOffMount();
  clearMountMaterial();
  SetEnableAnimation(m_MountAnimation.Get(), true);
  ActorMgr::ReleaseCommonModel(CommonModelType::Ride, static_cast<uint16_t>(mountNeedUnload), mountModel.Get());
  mountNeedUnload = -1;
  mountModel = nullptr;
  m_MountAnimation = nullptr;
  if (currentAction == ActionType::Run) playRunAction();
}

// Parents the body to the seat of a shown mount, or else to the actor's root. If a shown mount has
// neither node, the body keeps its present parent. The shadow is refreshed even without a body.
void CustomActor::updateActorModuleTransform() {
  if (Alive(model)) {
    Transform* parent = nullptr;
    if (mountShowed && Alive(mountModel)) {
      GameObject* node = nullptr;
      if (ride_master_globalId != 0) node = DirectChild(mountModel.Get(), s_Ride2NodeName);
      // A passenger on a mount without a passenger seat sits at the rider's node.
      if (!node) node = DirectChild(mountModel.Get(), s_RideNodeName);
      if (node) parent = node->transform();
    } else if (TF) {
      parent = TF;
    }
    if (parent) {
      model->transform()->SetParent(parent, false);
      model->transform()->SetLocalPosition(Vector3());
      model->transform()->SetLocalRotation(Quaternion::identity());
    }
  }
  ActorMgr::ApplyShadow(this);
}

void CustomActor::SetFlyBackId(uint16_t id) {
  if (id == flybackId) return;
  flybackId = id;
  if (!flyBackData) flyBackData = std::make_unique<FlyBackData>();
  auto row = [](const char* key) {
    std::optional<double> v = GlobalTableNumber(key);
    if (!v) {
      if (gMissingFlyBackRows.First(key)) Debug::LogError(Format("SetFlyBackId: the global table has no {0}", key));
      return 0.0;
    }
    return *v;
  };
  flyBackData->PosX = row("flyBackDataX");
  flyBackData->PosY = row("flyBackDataY");
  flyBackData->PosZ = row("flyBackDataZ");
  if (id != 0)
    setFlyBackModelId(id);
  else
    destroyFlyBackModel();
}

void CustomActor::setFlyBackModelId(uint16_t id) {
  Ref<CustomActor> self(this);
  ActorMgr::LoadCommonModel(CommonModelType::FlyBack, id, [self, id](GameObject* inst) {
    // A fly-back cleared or replaced while loading is not shown.
    if (!inst || self->IsDestroyed() || self->flybackId != id) return false;
    self->destroyFlyBackModel();
    // Names the model actually held, while flybackId names the one wanted. They differ during a
    // load, so destroyFlyBackModel releases by this one.
    self->flybackIdRealease = id;
    self->flyBackModel = Ref<GameObject>(inst);
    inst->transform()->SetParent(FlyRootTf(), true);
    self->flyBackModelTf = inst->transform();
    self->flyBackModelTf->SetLocalRotation(Quaternion::identity());
    std::vector<GameObject*> stack{inst};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      // Skips an inactive object with everything below it. This is why SetActive comes last:
      // hiding the instance earlier would leave its layers unset.
      if (!g->activeInHierarchy()) continue;
      g->SetLayer(0);
      for (Transform* c : g->transform()->children()) stack.push_back(c->gameObject());
    }
    // FlyBackPosition returns a world position. It works as a local one because FlyRoot is created
    // without a parent and is not moved here.
    self->flyBackModelTf->SetLocalPosition(self->FlyBackPosition());
    self->flyBackModelTf->SetLocalScale(Vector3(1, 1, 1));
    inst->SetActive(Alive(self->gameObject) && self->gameObject->activeSelf());
    return true;
  });
}

void CustomActor::destroyFlyBackModel() {
  if (!flyBackModel) return;
  ActorMgr::ReleaseCommonModel(CommonModelType::FlyBack, flybackIdRealease, flyBackModel.Get());
  flyBackModel = nullptr;
  flyBackModelTf = nullptr;
}

// Turns the stored offset into a point relative to the actor's facing: x to the right, z forward,
// y added straight up. For x 0 and z -2, atan2 gives 0, yaw is 180 and the point lies 2 units
// behind; for x 1 and z 0, yaw is 90 and it lies 1 unit to the right.
Vector3 CustomActor::FlyBackPosition() const {
  if (!TF || !flyBackData) return Vector3();
  float x = static_cast<float>(flyBackData->PosX), y = static_cast<float>(flyBackData->PosY),
        z = static_cast<float>(flyBackData->PosZ);
  float yaw = 180.0f - 57.29578f * std::atan2(x, -z);
  Vector3 d = Quaternion::Euler(Vector3(0, yaw, 0)) * TF->forward();
  Vector3 q = TF->position() + d * std::sqrt(x * x + z * z);
  return Vector3(q.x, q.y + y, q.z);
}

void CustomActor::ReSetFlyBackPositon() {
  if (Alive(flyBackModel) && flyBackModelTf) flyBackModelTf->SetLocalPosition(FlyBackPosition());
}

// Created on first use and kept across scene loads, with a new one made if the old is no longer
// alive.
Transform* CustomActor::FlyRootTf() {
  if (!Alive(_flyRootTf)) {
    _flyRootTf = GameObject::Create("FlyRoot");
    EngineObject::DontDestroyOnLoad(_flyRootTf.Get());
  }
  return _flyRootTf->transform();
}

}  // namespace OvyraExtend
