/*
 * Runs one soldier of the mini-game: set-up from a monster record, steps along x or toward a goal
 * point, a size that follows its score, and the fight that ends it. Steps are scaled by the time
 * since nLastCheckTime, which OnUpdate sets to the current time, so a frame's moves must be worked
 * out before OnUpdate or they come to 0. MarkBattle starts the fight and OnUpdate carries it
 * through to _bMarkDestroy.
 */
#include "control/Human.h"

#include <cmath>

#include "framework/DataManager.h"
#include "control/MiniHumanControl.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "fx/EffectInstance.h"

namespace MiniHuman {

using namespace OvyraEngine;
using OvyraExtend::ActorType;
using OvyraExtend::DataManager;
using OvyraExtend::MiniHumanControl;

bool Human::Init(MiniHumanCampType campType, uint16_t monsterId, float speed, float size, int32_t direction) {
  if (Alive(gameObject) && MiniHumanControl::miniHumanRoot)
    TF->SetParent(MiniHumanControl::miniHumanRoot, false);
  configId = monsterId;
  nSize = size;
  nKeyCheckDir = direction;
  monsterInfo = DataManager::monsterDataProvider ? DataManager::monsterDataProvider->GetMonsterInfo(monsterId) : nullptr;
  if (!monsterInfo) {
    Debug::LogError(Format(" mon configId:{0} not found", monsterId));
    return false;
  }
  CustomActor::Init(ActorType::eMonster, globalId, monsterId, 0);
  setModelId(monsterInfo->ModelId, false);
  if (Alive(gameObject)) gameObject->SetLayer(kLayer);
  // A zero speed gives no direction to face, so none is set.
  if (speed != 0) SetDirection(Vector3(speed, 0, 0), true);
  eCampType = campType;
  nSpeedFoward = speed;
  nLastCheckTime = Time::time();
  SetScale(monsterInfo->Scale);
  return true;
}

void Human::SetPos(Vector3 p) {
  if (!TF) return;
  // Soldiers stand under the mini-game's root, which only translates: no matrix to invert
  // for every step of every soldier.
  Transform* parent = TF->parent();
  if (parent && !parent->parent()) {
    const Quaternion q = parent->localRotation();
    const Vector3 s = parent->localScale();
    // Only with no turn and a scale of 1 is the local position a plain difference: a root at x 100
    // and p at x 103 give 3.
    if (q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1 && s.x == 1 && s.y == 1 && s.z == 1) {
      TF->SetLocalPosition(p - parent->localPosition());
      return;
    }
  }
  TF->SetPosition(p);
}

Vector3 Human::Pos() const { return TF ? TF->position() : Vector3(); }

float Human::GetBodyHeight() {
  // Scale is in thousandths: a height of 2 at scale 1500 gives 3.
  return monsterInfo ? monsterInfo->Height * static_cast<float>(monsterInfo->Scale) / 1000.0f
                     : OvyraExtend::MonsterDataProvider::kDefaultHeight;
}

void Human::onModelLoaded(GameObject* new_model, int32_t id) {
  CustomActor::onModelLoaded(new_model, id);
  Play(ActionType::Run, 0, true);
  if (Alive(modelShadow)) modelShadow->SetActive(true);
  if (nKeyCheckDir != 0 && !oRunEffect) oRunEffect = PlayEffect(kRunEffectId, true, Vector3(), nullptr, false);
}

void Human::Play(ActionType type, int32_t param, bool loop) {
  if (SetAction(type, param, 0, s_CrossTime, loop, false)) return;
  SetAction(type, param, kNoClipTime, s_CrossTime, loop, false);
}

bool Human::CanAttackPoint() const {
  if (eCampType != MiniHumanCampType::eOur) return false;
  // Multiplying by the speed makes one test serve both lane directions: at x 3 with the point at 5
  // and speed -2, the product is 4, so the point is passed.
  return (Pos().x - nMovePointX) * nSpeedFoward > 0;
}

Vector3 Human::GetCheckIsBlockPos(float t, Foward direction) const {
  // Capped so that after a long frame the probe stays near: at speed 2 it looks at most 0.6 away.
  const float dt = std::min(t - nLastCheckTime, 0.3f);
  const float d = nSpeedFoward * dt;
  const Vector3 p = Pos();
  switch (direction) {
    case Foward::eLeft:
      return p + Vector3(0, 0, -std::fabs(d));
    case Foward::eRight:
      return p + Vector3(0, 0, std::fabs(d));
    default:
      return p + Vector3(d, 0, 0);
  }
}

void Human::FowardMoveHuman(float, Vector3 position) {
  const Vector3 p = Pos();
  // The test uses the place before this move, so success shows one call after the crossing. Zero
  // means unset; nSucessX is tried first, and only without it does nearness to vSucessPos count.
  if (nSucessX != 0) {
    if ((p.x - nSucessX) * nSpeedFoward > 0) bSucess = true;
  } else if (nMovePointX != 0) {
    if ((p - vSucessPos).sqrMagnitude() <= 2) bSucess = true;
  }
  SetPos(position);
  nLastPosKey = MiniHumanControl::GetPosKey(position, nSize);
}

void Human::AttackPoint(float t) {
  const Vector3 p = Pos();
  const Vector3 to = vSucessPos - p;
  const float dist = to.magnitude();
  // The speed's sign is the lane direction; toward the goal only its size counts.
  float step = std::fabs(nSpeedFoward) * (t - nLastCheckTime);
  // Cut to the remaining distance so the soldier does not overshoot the goal; the check on dist
  // below avoids dividing by 0 there.
  if (step > dist) step = dist;
  if (dist > 0 && step > 0) SetPos(p + to * (step / dist));
  if (nMovePointX != 0 && (Pos() - vSucessPos).sqrMagnitude() <= 3) bSucess = true;
}

void Human::DivScore(uint16_t amount) {
  humanLiveScore = static_cast<uint16_t>(humanLiveScore - amount);
  // The size follows the share of score left: 6 of 10 at scale 1000 gives 600. The product is
  // formed in 64 bits so it cannot overflow.
  if (monsterInfo && humanScore != 0)
    SetScale(static_cast<int32_t>(static_cast<int64_t>(monsterInfo->Scale) * humanLiveScore / humanScore));
}

void Human::MarkBattle() {
  if (_bMarkBattle) return;
  Play(ActionType::Attack, 1, false);
  _bMarkBattle = true;
}

void Human::UpMove() {
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) {
      const Vector3 c = Pos() + Vector3(-static_cast<float>(a) * nSpeedFoward * nSize, 0,
                                        static_cast<float>(b) * nSize * static_cast<float>(nSetPosCheckDir));
      if (MiniHumanControl::CheckIsBlock(c)) continue;
      SetPos(c);
      break;
    }
}

void Human::OnUpdate(float t) {
  updateEffects();
  nLastCheckTime = t;
  // Attack, then Die, then the destroy mark, each step waiting for the action before it to
  // complete; the soldier is only marked here, not removed.
  if (_bMarkBattle) {
    if (currentAction == ActionType::Attack && ActionCanComplete(t))
      Play(ActionType::Die, 0, false);
    else if (currentAction == ActionType::Die && ActionCanComplete(t))
      _bMarkDestroy = true;
    else if (currentAction != ActionType::Attack && currentAction != ActionType::Die)
      Play(ActionType::Attack, 1, false);  // the attack clip never started: fight again
  } else if (currentAction == ActionType::Attack && ActionCanComplete(t)) {
    Play(ActionType::Idle, 0, true);
  }
}

void Human::OnDestroy() {
  if (oRunEffect) {
    oRunEffect->Destory();
    oRunEffect = nullptr;
  }
  CustomActor::OnDestroy();
  OnRemoveFromManager();
  DestroyGameObject();
}

Human::Foward Human::NeedMovePoint() const {
  const Vector3 p = Pos();
  // Sideways is chosen only past nMovePointX, while the gap to the goal in z is at least that in
  // x: gaps of 2 in x and 6 in z turn it, 6 and 2 do not.
  if (eCampType == MiniHumanCampType::eEnemy || nMovePointX == 0 || (p.x - nMovePointX) * nSpeedFoward <= 0 ||
      std::fabs(p.x - vSucessPos.x) > std::fabs(p.z - vSucessPos.z))
    return Foward::eFoward;
  if (p.z > vSucessPos.z) return nSpeedFoward > 0 ? Foward::eLeft : Foward::eRight;
  return nSpeedFoward > 0 ? Foward::eRight : Foward::eLeft;
}

}  // namespace MiniHuman
