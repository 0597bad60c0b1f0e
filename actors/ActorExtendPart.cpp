#include "actors/ActorExtendPart.h"

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "engine/core/Log.h"

namespace OvyraExtend {

using namespace OvyraEngine;

void ActorExtendPart::SetModelVisible(bool visible) {
  if (Alive(gameObject)) gameObject->SetActive(visible);
}

void ActorExtendPart::SetModelId(uint32_t id) {
  nModelId = id;
  if (id == 0) {
    Clear();
    return;
  }
  auto modelId = static_cast<uint16_t>(id);
  Ref<ActorExtendPart> self(this);
  ActorMgr::LoadCommonModel(commonModelType, modelId, [self, id](GameObject* inst) {
    if (self->bDestroy) return false;
    self->Clear();
    if (id != self->nModelId) return false;
    self->gameObject = Ref<GameObject>(inst);
    self->nUnloadModelId = static_cast<uint16_t>(id);
    self->UpdateActorExtTransform(self->bShowMount);
    inst->SetActive(true);
    return true;
  });
}

void ActorExtendPart::UpdateActorExtTransform(bool riding) {
  bShowMount = riding;
  if (bDestroy || sParentBone.empty() || !oPlayer || !Alive(oPlayer->model) || !Alive(gameObject)) return;
  Transform* parent = nullptr;
  Transform* root = oPlayer->TF;
  if (riding) {
    parent = CustomActor::GetBoneInChild(oPlayer->model->transform(), sParentBone);
  } else {
    if (!root) return;
    if (!bNoFind) parent = CustomActor::GetBoneInChild(oPlayer->model->transform(), sParentBone);
  }
  if (!parent) parent = root;
  if (!parent) return;
  Transform* t = gameObject->transform();
  t->SetParent(parent, false);
  t->SetLocalRotation(Quaternion::identity());
  t->SetLocalPosition(initPos);
  t->SetLocalScale(Vector3(1, 1, 1));
}

void ActorExtendPart::Clear() {
  if (!gameObject) return;
  ActorMgr::ReleaseCommonModel(commonModelType, nUnloadModelId, gameObject.Get());
  gameObject = nullptr;
}

void ActorExtendPart::OnDestroy() {
  Clear();
  oPlayer = nullptr;
  bDestroy = true;
}

void ActorFootPrint::SetFootCount(uint8_t n) {
  if (n > MaxFootCount) {
    Debug::LogError(fmt::format("ActorFootPrint: FootCount {0} is more than {1}", n, MaxFootCount));
    n = MaxFootCount;
  }
  FootCount = n;
  for (uint32_t i = n; i < MaxFootCount; ++i) {
    StartTime[i] = StartOffsetX[i] = StartOffsetY[i] = 0;
    EffectId[i] = 0;
  }
}

}  // namespace OvyraExtend
