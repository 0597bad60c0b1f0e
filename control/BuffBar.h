#pragma once
// The local player's buff row in the battle HUD: eight icons kept in the battle module's
// order, compared with the module's list once every 1.11 s.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Graphic.h"

namespace OvyraExtend {

class CustomActor;
struct FightBuff;

class BuffComp {
 public:
  BuffComp();
  uint32_t GlobalId = 0;
  int32_t Slot = -1;
  uint32_t BuffId = 0;
  OvyraEngine::Ref<OvyraEngine::GameObject> GO;
  OvyraEngine::Ref<OvyraEngine::RectTransform> RectTF;
  OvyraEngine::Ref<OvyraEngine::Image> Icon;
  std::string IconPath;
};

class ActorBuff {
 public:
  static constexpr int ICON_GAP = 1;
  static constexpr int ICON_SIZE = 22;
  static constexpr int MAX_BUFF_ICON = 8;
  static inline const OvyraEngine::Rect ICON_RECT{0, 0, 22, 22};
  static inline const OvyraEngine::Vector2 ICON_SIZE_VEC2{22, 22};
  static inline const OvyraEngine::Vector3 ICON_LAYOUT_VEC2{0, 0.5f, 0};
  static constexpr float kPassInterval = 1.11f;

  void Init(CustomActor* actor, OvyraEngine::Transform* parent);
  void UpdateBuffs();
  bool Inited() const { return inited_; }

  std::array<std::shared_ptr<BuffComp>, MAX_BUFF_ICON> iconComps;
  OvyraEngine::Ref<OvyraEngine::Transform> parentTF;
  CustomActor* owner = nullptr;
  bool bChangeBuffCount = false;
  float nUpdateBuffTick = 0;

 private:
  void addBuffToSlot(const FightBuff& buff, int slot);
  // Whether an icon that was shown went away.
  bool removeBuff(int slot);
  void moveBuffToSlot(int from, int to);
  void setBuffComponentPosition(BuffComp& comp, int slot);
  bool inited_ = false;
};

}  // namespace OvyraExtend
