#include "actors/ChangePlayer.h"

namespace OvyraExtend {

using namespace OvyraEngine;

void ChangePlayer::SetChangeOwner(Player* owner) {
  oOwner = Ref<Player>(owner);
  ShowName(false);
}

void ChangePlayer::onModelLoaded(GameObject* new_model, int32_t id) {
  // Shapes go to the owner, so what the proxy holds is at most the placeholder.
  modelNeedUnload = -1;
  Player::onModelLoaded(new_model, id);
  if (id < 1 || !oOwner) return;
  oOwner->onChangePlayerLoaded(new_model, id);
  // The owner holds the look now; the proxy must not give it back to the cache later.
  model = nullptr;
  modelShadow = nullptr;
  m_ActorAnimation = nullptr;
  followTransform = nullptr;
}

void ChangePlayer::destroyChange() {
  OnDestroy();
  oOwner = nullptr;
}

}  // namespace OvyraExtend
