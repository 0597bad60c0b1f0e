#include "actors/ActorKinds.h"

#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "app/framework/DataManager.h"

namespace OvyraExtend {

void Player::onChangePlayerLoaded(OvyraEngine::GameObject* new_model, int32_t id) {
  takeoffMount();
  // The body before it goes the way it came, changed or not.
  onModelLoaded(new_model, id);
  bChangeModel = true;
  changeModelId = static_cast<uint16_t>(id);
  RefreshHeadTitleOffsetPos(GetBodyHeight());
}

void Player::destroyModel() {
  if (!bChangeModel || !model) {
    CustomActor::destroyModel();
    return;
  }
  clearMaterial();
  ActorMgr::ReleaseCommonModel(CommonModelType::Monster, changeModelId, model.Get());
  model = nullptr;
  modelShadow = nullptr;
  m_ActorAnimation = nullptr;
  followTransform = nullptr;
  bChangeModel = false;
}

}  // namespace OvyraExtend
