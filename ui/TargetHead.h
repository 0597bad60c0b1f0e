#pragma once
// The selected target's panel in the battle HUD: kept as state (who is shown, the two bars);
// its pictures are the UI issues' concern.
#include <cstdint>
#include <string>

#include "actors/ActorTypes.h"
#include "engine/GameObject.h"

namespace OvyraExtend {

class TargetHead final : public OvyraEngine::Object {
  OVYRA_TYPE(TargetHead)
 public:
  // Binds the panel, hidden.
  void Init(OvyraEngine::GameObject* panel);
  void SetTargetHp(int64_t cur, int64_t max) { hp = cur, hpMax = max; }
  void SetTargetHuDun(int64_t cur, int64_t max) { huDun = cur, huDunMax = max; }
  void SetTargetInfo(uint32_t globalId, ActorType actorType, const std::string& actorName, int32_t level,
                     const std::string& assetPath, const std::string& assetName, int32_t nJob, bool isCommonMonster,
                     uint32_t actorId);
  void ClearTargetInfoEx(bool isDie);
  bool IsTargetHeadVisible() const;
  void Dispose();

  OvyraEngine::Ref<OvyraEngine::GameObject> panel;
  uint32_t targetId = 0;
  ActorType targetType{};
  std::string targetName;
  int32_t targetLevel = 0;
  bool commonMonster = false;
  int64_t hp = 0, hpMax = 0, huDun = 0, huDunMax = 0;
};

}  // namespace OvyraExtend
