// Transformation: a player shown for a while as a monster's shape, its own model, clips,
// wings and skill effects set aside and put back on return.
#include "actors/ActorMgr.h"
#include "actors/ChangePlayer.h"
#include "actors/MonsterData.h"
#include "actors/Player.h"
#include "framework/DataManager.h"
#include "engine/Time.h"

namespace OvyraExtend {

using namespace OvyraEngine;

void Player::SetChangeModelId(uint16_t monId, uint16_t weaponId, uint16_t wingsShowId, uint32_t, uint32_t, bool) {
  if (monId == nChangeMonId) return;
  nChangeMonId = monId;
  if (monId == 0) {
    nChangeModelId = 0;
    RestChangeModel();
    nChangeShowCD = 0;
    return;
  }
  const MonsterDataProvider* monsters = DataManager::monsterDataProvider;
  const MonsterInfo* row = monsters ? monsters->GetMonsterInfo(monId) : nullptr;
  if (!row) return;
  nChangeModelId = row->ModelId;
  if (static_cast<int32_t>(nChangeModelId) == modelChangeId) return;
  modelChangeId = nChangeModelId;
  bChangeModelIng = true;
  nChangeModelIngTick = Time::time();
  if (weaponId != 0 || wingsShowId != 0) {
    if (!changePlayer) {
      Ref<ChangePlayer> cp = MakeRef<ChangePlayer>();
      if (!cp->Init(ActorType::eChangePlayer, globalId_, 0, 0)) {
        cp->OnDestroy();
        cp->DestroyGameObject();
        return;
      }
      changePlayer = cp;
    }
    changePlayer->SetChangeOwner(this);
    changePlayer->SetBodyAndWeapon(0, weaponId, 0, wingsShowId, 0, false);
    changePlayer->setModelId(nChangeModelId, true);
    return;
  }
  const int32_t requested = modelChangeId;
  Ref<Player> self(this);
  ActorMgr::LoadCommonModel(static_cast<CommonModelType>(getModelChangeType()), nChangeModelId,
                            [self, requested](GameObject* obj) {
                              if (!obj || self->IsDestroyed() || self->modelChangeId != requested) return false;
                              self->onChangeModelLoaded(obj, requested);
                              self->modelChange = Ref<GameObject>(obj);
                              self->modelChangeNeedUnload = requested;
                              return true;
                            });
}

void Player::onChangeModelLoaded(GameObject* new_model, int32_t id) {
  if (mountId > 0) SetMountId(0);
  ChangeModelData();
  bChangeModel = true;
  bChangeModelIng = false;
  onModelLoaded(new_model, id);
  RefreshHeadTitleOffsetPos(GetBodyHeight());
}

void Player::onChangePlayerLoaded(GameObject* new_model, int32_t id) {
  onChangeModelLoaded(new_model, id);
  // The proxy forgets the object once handed over; this player gives it back.
  modelChange = Ref<GameObject>(new_model);
  modelChangeNeedUnload = id;
}

// The shape on show goes back to the cache; the own model set aside stays.
void Player::giveBackShape() {
  if (Alive(modelChange)) {
    if (model == modelChange) clearMaterial();
    ActorMgr::ReleaseCommonModel(static_cast<CommonModelType>(getModelChangeType()),
                                 static_cast<uint16_t>(modelChangeNeedUnload < 0 ? 0 : modelChangeNeedUnload),
                                 modelChange.Get());
  }
  if (model == modelChange) {
    model = nullptr;
    modelShadow = nullptr;
    m_ActorAnimation = nullptr;
    followTransform = nullptr;
  }
  modelChange = nullptr;
  modelChangeNeedUnload = -1;
}

void Player::ChangeModelData() {
  if (bChangeModel) {
    // A shape straight after another: the first goes back, the own model stays aside.
    giveBackShape();
    model = nullptr;
    m_effects.clear();
    for (auto& [clip, effect] : skillEffects(static_cast<uint16_t>(modelChangeId))) m_effects[clip] = effect;
    return;
  }
  if (Alive(model)) {
    roleModel = model;
    roleActorAnimation = m_ActorAnimation;
    roleRideAnimation = m_MountAnimation;
    roleAnimaWings = animaWings;
    model->SetActive(false);
  }
  m_Roleffects = m_effects;
  m_effects.clear();
  for (auto& [clip, effect] : skillEffects(static_cast<uint16_t>(modelChangeId))) m_effects[clip] = effect;
  for (auto& [kind, part] : actorExtendPartDic)
    if (part) part->SetModelVisible(false);
  if (Alive(flyBackModel)) flyBackModel->SetActive(false);
  model = nullptr;
  modelShadow = nullptr;
  m_ActorAnimation = nullptr;
  m_MountAnimation = nullptr;
  animaWings.clear();
}

void Player::RestChangeModel() {
  // A shape was taken (its model may have gone already): the own things come back.
  const bool wasShown = bChangeModel || roleModel;
  bChangeModel = false;
  bChangeModelIng = false;
  if (wasShown) m_effects = m_Roleffects;
  modelChangeId = 0;
  if (!roleModel) {
    // A shape shown over no model of the player's own goes back, and the look is built.
    if (wasShown) destroyChangeModel();
    destroyChangePlayer();
    if (bUpDateModelOnReset || wasShown) updateShow();
    return;
  }
  destroyChangeModel();
  destroyChangePlayer();
  model = roleModel;
  m_ActorAnimation = roleActorAnimation;
  m_MountAnimation = roleRideAnimation;
  animaWings = roleAnimaWings;
  if (Alive(model)) model->SetActive(true);
  roleModel = nullptr;
  roleActorAnimation = nullptr;
  roleRideAnimation = nullptr;
  roleAnimaWings.clear();
  m_Roleffects.clear();
  RefreshHeadTitleOffsetPos(GetBodyHeight());
  for (auto& [kind, part] : actorExtendPartDic)
    if (part) part->SetModelVisible(true);
  if (Alive(flyBackModel)) flyBackModel->SetActive(true);
  // The rod was on the shape's bone.
  diaoyuAttachTf = nullptr;
  if (HasPlayerState(PlayerState::eFish)) DiaoYu(stateValue);
  RefreshAction();
  if (bUpDateModelOnReset) updateShow();
  OnRestChangeModel();
}

void Player::destroyChangeModel() {
  if (!model || changePlayer) return;
  clearMaterial();
  if (modelChangeNeedUnload < 0) {
    ActorMgr::ReleaseCommonModel(CommonModelType::Monster, 0, model.Get());
  } else if (modelChange) {
    ActorMgr::ReleaseCommonModel(static_cast<CommonModelType>(getModelChangeType()),
                                 static_cast<uint16_t>(modelChangeNeedUnload), modelChange.Get());
    modelChange = nullptr;
  }
  modelChangeNeedUnload = -1;
  model = nullptr;
  modelShadow = nullptr;
  m_ActorAnimation = nullptr;
  followTransform = nullptr;
}

void Player::destroyChangePlayer() {
  if (!changePlayer) return;
  clearMaterial();
  giveBackShape();
  // The proxy's own model can only be the placeholder; the shape id it last loaded is not its.
  changePlayer->modelNeedUnload = -1;
  changePlayer->destroyChange();
  changePlayer->DestroyGameObject();
  changePlayer = nullptr;
}

}  // namespace OvyraExtend
