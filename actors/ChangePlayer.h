#pragma once
// The private proxy of a transformed player: the changed look is assembled on it like a
// player's model and then handed to the owner as its body. Never registered, never shown.
#include "actors/ActorKinds.h"

namespace OvyraExtend {

class ChangePlayer : public Player {
 public:
  // ----- overrides, in slot order -----
  CommonModelType getModelType() override { return CommonModelType::Monster; }
  // The changed look is one monster model from the cache, not an assembled player look.
  void setModelId(uint16_t id, bool bUpdate) override { CustomActor::setModelId(id, bUpdate); }
  void onModelLoaded(OvyraEngine::GameObject* new_model, int32_t modelId) override;

  void SetChangeOwner(Player* owner);
  void destroyChange();

  OvyraEngine::Ref<Player> oOwner;
};

}  // namespace OvyraExtend
