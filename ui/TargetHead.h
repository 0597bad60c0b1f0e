#pragma once
// The selected target's panel in the battle HUD: kept as state (who is shown, the two bars);
// its pictures are the UI issues' concern.
#include <cstdint>
#include <string>

#include "actors/ActorTypes.h"
#include "engine/GameObject.h"
#include "engine/bundle/Assets.h"
#include "engine/ui/Graphic.h"
#include "platform/PhotoControl.h"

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
  // A player target's photo as its icon: asked of the photo service, shown when it comes.
  // Only while the panel shows a player; a photo still awaited for this panel is withdrawn.
  void UpdateTargetHeadIcon(const std::string& charId, int32_t picIndex);
  // The photo service's answer: the whole photo, centred, on the icon.
  void SetSprite(OvyraEngine::Ref<OvyraEngine::Texture2D> pic);
  void Dispose();

  OvyraEngine::Ref<OvyraEngine::GameObject> panel;
  uint32_t targetId = 0;
  ActorType targetType{};
  std::string targetName;
  int32_t targetLevel = 0;
  bool commonMonster = false;
  int64_t hp = 0, hpMax = 0, huDun = 0, huDunMax = 0;
  // "oldGrp/oImgHead".
  OvyraEngine::Ref<OvyraEngine::Image> _targetIcon;
  // The photo awaited for the icon; empty when none.
  std::string fileName;

 private:
  OvyraEngine::Ref<PhotoControl::DownPicSuccess> PhotoCallback();
};

}  // namespace OvyraExtend
