/*
 * Shows one extra model on a player and times footprint steps. A model request is answered through
 * a callback, which swaps the instance in and hangs it on a bone or the player's root. Footprint
 * timing keeps its due times in an array the caller owns, filled by ScheduleSteps and then
 * advanced by TakeDueStep.
 */
#include "actors/ActorExtendPart.h"

#include <algorithm>
#include <limits>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "framework/Util.h"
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
  // The callback holds this reference so it can still read bDestroy when the load answers after
  // OnDestroy.
  Ref<ActorExtendPart> self(this);
  ActorMgr::LoadCommonModel(commonModelType, modelId, [self, id](GameObject* inst) {
    // No instance means the load failed: the part already shown is kept.
    if (self->bDestroy || !inst) return false;
    self->Clear();
    // With 5 and then 7 requested, an answer for 5 stops here because nModelId is already 7.
    if (id != self->nModelId) return false;
    self->gameObject = Ref<GameObject>(inst);
    self->nUnloadModelId = static_cast<uint16_t>(id);
    self->UpdateActorExtTransform(self->bShowMount);
    inst->SetActive(true);
    return true;
  });
}

void ActorExtendPart::UpdateActorExtTransform(bool riding) {
  // Stored before the early return, so a model that loads later is placed for the latest riding
  // state.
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
  // Released under the id it was loaded with; nModelId may already name a newer request.
  ActorMgr::ReleaseCommonModel(commonModelType, nUnloadModelId, gameObject.Get());
  gameObject = nullptr;
}

void ActorExtendPart::OnDestroy() {
  Clear();
  oPlayer = nullptr;
  bDestroy = true;
}

void ActorFootPrint::ScheduleSteps(Steps& steps, float now, float interval) const {
  const uint32_t count = std::min<uint32_t>(FootCount, MaxFootCount);
  for (uint32_t j = 0; j < MaxFootCount; ++j) {
    if (j >= count)
      steps[j] = std::numeric_limits<float>::max();
    else
      steps[j] = Util::IsZero(StartTime[j]) ? 0.0f : now + interval * StartTime[j];
  }
}

// Answers one foot per call, lowest slot first; other due feet wait for further calls.
int32_t ActorFootPrint::TakeDueStep(Steps& steps, float now, float interval) {
  for (uint32_t i = 0; i < MaxFootCount; ++i) {
    float& due = steps[i];
    if (due == 0 || due > now) continue;
    if (interval <= 0) {
      due = 0;
      return static_cast<int32_t>(i);
    }
    // A step too small to move a large time on ends the foot instead of spinning.
    while (due <= now) {
      const float next = due + interval;
      if (next <= due) {
        due = 0;
        break;
      }
      // Due 10.5, interval 2 and now 15 step through 12.5 and 14.5 to 16.5, so missed cycles are
      // not replayed.
      due = next;
    }
    return static_cast<int32_t>(i);
  }
  return -1;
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
