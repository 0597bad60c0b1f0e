/*
 * Runs one side of the small battle game: its tank, the humans it sends out, its score and the
 * hits it has taken. Init finds the camp's area and ground height, and InitCampData then stores
 * the settings and builds the tank, so they must be called in that order. OnUpdate sends out
 * humans while the attack state is on and hands them to the shared MiniHumanControl, which also
 * receives score, charge and end reports. AddHurt ends the game through the control's bStart once
 * the hits reach the limit. The id counter and the scene limits are static and shared between
 * camps.
 */
#include "control/MiniHumanCamp.h"

#include <cmath>

#include "framework/DataManager.h"
#include "control/MiniHumanControl.h"
#include "engine/core/ProcessState.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "fx/EffectInstance.h"
#include "scene/SceneDataProvider.h"

namespace MiniHuman {

using namespace OvyraEngine;
using OvyraExtend::DataManager;
using OvyraExtend::MiniHumanControl;
using CallType = MiniHumanControl::tHumamCallType;
using Action = OvyraExtend::CustomActor::ActionType;

namespace {
// Empties the field before OnDestroy runs, so code reached from there no longer finds the human
// through it. The local Ref keeps the object alive until the call is over.
void DestroyHuman(Ref<Human>& h) {
  if (!h) return;
  Ref<Human> gone = std::move(h);
  h = nullptr;
  gone->OnDestroy();
}
}  // namespace

MiniHumanCamp::~MiniHumanCamp() { OnDestoryHumanCamp(); }

// Places the camp from the first scene area of the given type. On false, the control, type and
// attack state are already set but the position and limits are not. An enemy camp starts out
// attacking; other camps wait for SetAttackState.
bool MiniHumanCamp::Init(MiniHumanControl* control, MiniHumanCampType campType, int32_t areaPropType) {
  humanControl = control;
  eCampType = campType;
  bAttackState = campType == MiniHumanCampType::eEnemy;
  const OvyraExtend::SceneAreaData* area = nullptr;
  if (auto* scenes = DataManager::sceneDataProvider)
    if (auto areas = scenes->GetSceneAreaTypeData(control->nSceneId, areaPropType); areas && !areas->empty())
      area = areas->front();
  if (!area || area->points.size() < 4) {
    Debug::LogError(Format("MiniHuman: scene {0} has no area of property type {1} with four points", control->nSceneId,
                           areaPropType));
    return false;
  }
  initPos = Vector3(area->fCenterX, 20, area->fCenterY);
  // Points 1 and 3 are treated as opposite corners, hence the demand for four points. With (10, 0,
  // 4) and (30, 0, 12) the centre is (20, 11, 8) and the half size (10, 11, 4); fabs makes the
  // corner order irrelevant.
  const Vector3 p1 = area->points[1], p3 = area->points[3];
  posBlock = (p1 + p3) * 0.5f + Vector3(0, 11, 0);
  const Vector3 d = p3 - p1;
  halflen = Vector3(std::fabs(d.x * 0.5f), 11, std::fabs(d.z * 0.5f));
  nSafeHalfWidth = halflen.x;
  // These limits are static, so the camp initialised last sets them for all.
  MiniHumanControl::halfZMin = posBlock.z - halflen.z;
  MiniHumanControl::halfZMax = posBlock.z + halflen.z;
  RaycastHit hit;
  float height = kNoGroundHeight;
  // Casts straight down from y = 20. A hit at or below zero counts as no ground and leaves the
  // default height; a hit at 3 gives 3.05, just above the surface.
  if (Physics::Raycast(initPos, Vector3(0, -1, 0), hit, kRayLength, kGroundMask) && hit.point.y > 0)
    height = hit.point.y + 0.05f;
  initPos.y = height;
  MiniHumanControl::nSceneHeight = height;
  // initPaoPos follows later moves of the tank, while initPos keeps the starting place.
  initPaoPos = initPos;
  return true;
}

void MiniHumanCamp::CreateTank() {
  if (humanTank) DestroyHuman(humanTank);
  // The id is used up even if Init fails, so it is never given out twice by this counter.
  const uint32_t id = ++humanglobalId;
  Ref<Human> tank = MakeRef<Human>(id);
  if (!tank->Init(eCampType, nOurTank, nSpeed, nSize, 0)) {
    tank->OnDestroy();
    return;
  }
  tank->SetPos(initPaoPos);
  humanTank = tank;
}

void MiniHumanCamp::InitCampData(uint16_t tankId, uint16_t minId, uint16_t bigId, float createCD, uint32_t bigCD,
                                 uint16_t numPerStep, uint32_t checkHurt, float speed, float size, int32_t direction,
                                 uint16_t bigScore) {
  nOurTank = tankId;
  nOurMinModel = minId;
  nOurBigModel = bigId;
  nCreateTick = createCD;
  nEnemyBigCreteCD = bigCD;
  nCreateNumPerStep = numPerStep;
  nCheckHurt = checkHurt;
  nSpeed = speed;
  nSize = size;
  nKeyCheckDir = direction;
  nBigHumanScore = bigScore;
  nCreateNum = 0;
  // A camp is reused by the next game: it starts from no score, no hits and no charge.
  nAddScore = 0;
  nHurtCount = 0;
  nCreateBigHumanValue = 0;
  // Has to follow the assignments above, because CreateTank reads the tank id, speed and size from
  // the fields.
  CreateTank();
  if (eCampType == MiniHumanCampType::eEnemy) {
    const float now = Time::time();
    // The first wave waits a full interval: at time 10 with createCD 2 it comes at 12.
    nNextCreateTime = now + createCD;
    nNextBigCreateTime = now + static_cast<float>(bigCD);
    if (humanTankEffect) humanTankEffect->Destory();
    humanTankEffect = humanTank ? humanTank->PlayEffect(kTankEffectId, true, Vector3(), nullptr, false) : nullptr;
  } else {
    const float h = humanTank ? humanTank->GetBodyHeight() : 0;
    // Shifts new humans to the side given by direction. With direction -1 and a body height of 2
    // they appear 0.8 to the negative x side of the tank.
    nOffSetVector = Vector3(static_cast<float>(direction) * h * 0.4f, 0, 0);
  }
}

// Starts another round with the settings InitCampData stored, building a tank only if none is
// left.
void MiniHumanCamp::Replay() {
  if (!humanTank) CreateTank();
  if (eCampType == MiniHumanCampType::eEnemy) {
    if (!humanTankEffect && humanTank)
      humanTankEffect = humanTank->PlayEffect(kTankEffectId, true, Vector3(), nullptr, false);
    const float now = Time::time();
    nNextCreateTime = now + nCreateTick;
    nNextBigCreateTime = now + static_cast<float>(nEnemyBigCreteCD);
    if (humanTank) humanTank->Play(Action::Idle, 0, true);
  }
  nCreateBigHumanValue = 0;
  nAddScore = 0;
  nHurtCount = 0;
}

void MiniHumanCamp::OnUpdate(float t) {
  // The local Ref keeps the tank alive through its update even if the field is cleared meanwhile.
  // It is updated before the attack check, so an idle camp's tank still runs.
  if (Ref<Human> tank = humanTank) tank->OnUpdate(t);
  if (!bAttackState) return;
  if (t >= nNextCreateTime) {
    nNextCreateTime = t + nCreateTick;
    // Sets the wave size rather than adding to it, so humans left over from the last wave are not
    // carried on. One leaves per update: a step of 3 is spread over three updates.
    nCreateNum = nCreateNumPerStep;
  }
  if (t >= nNextBigCreateTime) {
    nNextBigCreateTime = t + static_cast<float>(nEnemyBigCreteCD);
    // Only the enemy gets big humans by the clock; another camp earns them through the charge
    // spent in SetAttackState.
    if (eCampType == MiniHumanCampType::eEnemy) CreateHuman(nOurBigModel, nBigHumanScore);
  }
  if (nCreateNum > 0) {
    --nCreateNum;
    CreateHuman(nOurMinModel, 1);
    ++nCreateBigHumanValue;
    Report(static_cast<int32_t>(CallType::eXuli), nAddScore, 0, nCreateBigHumanValue);
    if (Ref<Human> tank = humanTank) tank->Play(Action::Attack, 1, false);
  }
}

void MiniHumanCamp::CreateHuman(uint16_t monsterId, uint16_t score) {
  const uint32_t id = ++humanglobalId;
  Ref<Human> h = MakeRef<Human>(id);
  if (!h->Init(eCampType, monsterId, nSpeed, nSize, nKeyCheckDir)) {
    h->OnDestroy();
    return;
  }
  // Without a tank, humans start from the place where it would stand.
  h->SetPos((humanTank ? humanTank->Pos() : initPaoPos) + nOffSetVector);
  h->nSucessX = nSucessX;
  h->vSucessPos = vSucessPos;
  h->nMovePointX = nMovePointX;
  h->humanScore = h->humanLiveScore = score;
  humanControl->AddHuman(id, h);
}

// Turning the attack off releases the charge: if enough has built up, one big human is sent and
// the whole charge is spent, including any surplus. Below the threshold the charge is kept for the
// next attack.
void MiniHumanCamp::SetAttackState(bool b) {
  bAttackState = b;
  if (b || nCreateBigHumanValue < nCreateBigHumanCond) return;
  nCreateBigHumanValue = 0;
  CreateHuman(nOurBigModel, nBigHumanScore);
  Report(static_cast<int32_t>(CallType::eXuli), nAddScore, 0, 0);
}

void MiniHumanCamp::AddHurt(uint32_t score, uint32_t hits) {
  // A camp that fell ends the game; hits landing later in that frame change nothing.
  if (!humanControl->bStart) return;
  nAddScore += score;
  nHurtCount += hits;
  // Worked out in signed 64 bits because the hits may pass the limit: 12 hits against a limit of
  // 10 give -2, reported as 0, where unsigned arithmetic would wrap to a huge number.
  const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(nCheckHurt) - static_cast<int64_t>(nHurtCount));
  Report(static_cast<int32_t>(CallType::eHurt), nAddScore, left, nCreateBigHumanValue);
  if (nHurtCount == 0) return;
  if (nHurtCount < nCheckHurt) {
    if (Ref<Human> tank = humanTank) tank->Play(Action::Hurt, 0, false);
    return;
  }
  if (Ref<Human> tank = humanTank) tank->Play(Action::Die, 0, false);
  // Cleared before the end report, so anything run by that report already sees the game as over
  // and further AddHurt calls return early.
  humanControl->bStart = false;
  Report(static_cast<int32_t>(CallType::eEnd), nAddScore, nHurtCount, nCreateBigHumanValue);
}

// Copies take the source's position, target and both scores, but the camp's own speed and size. A
// failed Init ends the whole batch, as the remaining copies would use the same settings.
void MiniHumanCamp::CloneHuman(int32_t count, Human* source) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t id = ++humanglobalId;
    Ref<Human> h = MakeRef<Human>(id);
    if (!h->Init(source->eCampType, source->configId, nSpeed, nSize, source->nKeyCheckDir)) {
      h->OnDestroy();
      return;
    }
    h->SetPos(source->Pos());
    h->nLastTriggerId = source->nLastTriggerId;
    h->nSucessX = source->nSucessX;
    h->vSucessPos = source->vSucessPos;
    h->nMovePointX = source->nMovePointX;
    h->humanScore = source->humanScore;
    h->humanLiveScore = source->humanLiveScore;
    // Alternates the side, so three copies get 1, -1, 1. It is set before UpMove is called.
    h->nSetPosCheckDir = i % 2 == 0 ? 1 : -1;
    h->UpMove();
    humanControl->AddHuman(id, h);
  }
}

void MiniHumanCamp::OnDestoryHumanCamp() {
  if (humanTankEffect) {
    humanTankEffect->Destory();
    humanTankEffect = nullptr;
  }
  DestroyHuman(humanTank);
}

// True means inside the area on x and z; height is ignored and the border itself counts as
// outside.
bool MiniHumanCamp::CheckIsBlock(Vector3 p) const {
  return std::fabs(p.x - posBlock.x) < halflen.x && std::fabs(p.z - posBlock.z) < halflen.z;
}

// The step is tested as a whole and dropped if it leaves the area, with no sliding along the edge.
// With centre x 20 and half width 10, 29.9 is accepted and 30 refused.
void MiniHumanCamp::MoveOurCampPos(Vector3 offset) {
  if (!humanTank) return;
  const Vector3 p = initPaoPos + offset;
  if (!CheckIsBlock(p)) return;
  initPaoPos = p;
  humanTank->SetPos(p);
}

// Stops the attack without going through SetAttackState, so a full charge is dropped rather than
// turned into a big human. Score, hits and tank stay as they are.
void MiniHumanCamp::Clear() {
  bAttackState = false;
  nCreateBigHumanValue = 0;
}

void MiniHumanCamp::Report(int32_t callType, int64_t a, int64_t b, int64_t c) {
  humanControl->SetCallBack(static_cast<CallType>(callType), eCampType, a, b, c);
}

static const bool kMiniHumanCampDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "mini human camp", OvyraEngine::ProcessState::Layer::World, MiniHumanCamp::humanglobalId);
}  // namespace MiniHuman
