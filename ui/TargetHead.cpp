#include "ui/TargetHead.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(TargetHead, Object, "", kGameModule, kTypeNone)

void TargetHead::Init(GameObject* p) {
  panel = Ref<GameObject>(p);
  if (Alive(panel)) panel->SetActive(false);
}

void TargetHead::SetTargetInfo(uint32_t globalId, ActorType actorType, const std::string& actorName, int32_t level,
                               const std::string&, const std::string&, int32_t, bool isCommonMonster, uint32_t) {
  targetId = globalId;
  targetType = actorType;
  targetName = actorName;
  targetLevel = level;
  commonMonster = isCommonMonster;
  if (Alive(panel)) panel->SetActive(true);
}

void TargetHead::ClearTargetInfoEx(bool isDie) {
  // A dying target shows an empty bar before the panel goes.
  if (isDie) hp = 0;
  targetId = 0;
  if (Alive(panel)) panel->SetActive(false);
}

bool TargetHead::IsTargetHeadVisible() const { return Alive(panel) && panel->activeSelf(); }

void TargetHead::Dispose() { panel.Reset(); }

}  // namespace OvyraExtend
