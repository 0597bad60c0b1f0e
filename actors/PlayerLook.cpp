// The player's look extras: sword aura and hidden weapon parts, the footprint model, dress
// footfall effects, wing actions and the four show toggles.
#include <cstdlib>
#include <limits>
#include <sstream>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/ActorShowTables.h"
#include "framework/DataManager.h"
#include "framework/GlobalDataProvider.h"
#include "framework/Util.h"
#include "engine/Time.h"
#include "fx/EffectDataProvider.h"
#include "fx/EffectManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Keeps the ids of what the player wears and builds or removes the models and effects that show
// them. The aura and hidden weapon share setExtendPart, which holds one part for each kind. The
// footprint model is loaded asynchronously and handed back under its loaded id, while dress
// footprints are effects placed step by step: PrepareDressFootPrint schedules them and
// processDressFootPrint plays those that are due. Each show toggle moves an id into a cache to
// hide the item and moves it back to show it again.
const std::string kExtendBone = "effect1";

float ParseFloat(const std::string& s) {
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  // The whole text must be a number: "1.5" gives 1.5, while "1.5x" and an empty text give 0.
  return end == s.c_str() || *end != '\0' ? 0.0f : v;
}
}  // namespace

// ----- extended parts -----

void Player::setExtendPart(ActorExtendPartType kind, uint16_t id, bool update) {
  // Without update the caller has only stored the id, and the part stays as it is.
  if (!update) return;
  auto it = actorExtendPartDic.find(kind);
  ActorExtendPart* part = it == actorExtendPartDic.end() ? nullptr : it->second.Get();
  if (!part) {
    // There is no part to remove, so none is made just to be destroyed.
    if (id == 0) return;
    const bool sword = kind == ActorExtendPartType::eJianQi;
    Ref<ActorExtendPart> made =
        MakeRef<ActorExtendPart>(sword ? CommonModelType::JianQi : CommonModelType::eActorModel, sword);
    // Bone, mount state, owner and offset are all set before SetModelId below gives the part its
    // model.
    made->SetParentBone(kExtendBone);
    made->SetShowMountPos(mountShowed);
    made->Init(this, resHelper.Get());
    if (!sword) made->SetInitPos(GetAnQiModelOffset());
    part = made.Get();
    actorExtendPartDic[kind] = made;
  }
  part->SetModelId(id);
  if (id == 0) {
    // Erasing the entry drops the map's reference; this one keeps the part valid until the block
    // ends.
    Ref<ActorExtendPart> keep(part);
    part->OnDestroy();
    actorExtendPartDic.erase(kind);
  }
}

void Player::SetJianQiId(uint16_t id, bool update) {
  jianqiId = id;
  setExtendPart(ActorExtendPartType::eJianQi, id, update);
}

void Player::SetAnQiId(uint16_t id, bool update) {
  hiddenWeaponId = id;
  setExtendPart(ActorExtendPartType::eHiddenWeapon, id, update);
}

Vector3 Player::GetAnQiModelOffset() {
  // The setting is read once and then kept, including the zero offset used when it is missing.
  if (anqiModelOffset) return *anqiModelOffset;
  const GlobalDataProvider* g = DataManager::globalDataProvider.get();
  const GlobalInfo* info = g ? g->GetGlobalInfo("sHiddenWeaponInitPos") : nullptr;
  std::vector<std::string> parts;
  if (info) {
    std::stringstream ss(info->StringValue);
    std::string item;
    while (std::getline(ss, item, ';'))
      if (!item.empty()) parts.push_back(item);
  }
  // Missing entries count as 0, like entries that do not parse.
  auto at = [&](size_t i) { return i < parts.size() ? ParseFloat(parts[i]) : 0.0f; };
  anqiModelOffset = Vector3(at(0), at(1), at(2));
  return *anqiModelOffset;
}

// ----- footprint model -----

void Player::SetFootPrintId(uint16_t id, bool update) {
  // The same id again does not reload the model.
  if (id == footprintId) return;
  if (id == 0) {
    destroyFootPrintModel();
    footprintId = 0;
    return;
  }
  footprintId = id;
  const EffectDataProvider* p = DataManager::effectDataProvider;
  footprintEffectData = p ? p->GetEffectInfo(id) : nullptr;
  // Without update the id and effect data are stored, and the model waits for a call to
  // UpdateFootPrintInfo.
  if (update) UpdateFootPrintInfo();
}

void Player::UpdateFootPrintInfo() {
  const uint16_t id = footprintId;
  Ref<Player> self(this);
  ActorMgr::LoadCommonModel(CommonModelType::Effect, id, [self, id](GameObject* obj) {
    // The load may finish after the player is gone. True is returned only once the player has
    // taken the object.
    if (!obj || self->IsDestroyed()) return false;
    // The old model must go first, because its release needs the footprintModelId that is
    // overwritten just below.
    self->destroyFootPrintModel();
    self->footprintModel = Ref<GameObject>(obj);
    self->footprintModelId = id;
    Transform* t = obj->transform();
    t->SetParent(self->TF, false);
    // A quarter turn about x lays the effect flat on the ground.
    t->SetLocalRotation(Quaternion::Euler(90, 0, 0));
    t->SetLocalPosition(Vector3());
    t->SetLocalScale(Vector3(1, 1, 1));
    WalkLayer(t, 0);
    obj->SetActive(true);
    return true;
  });
}

// Sets the layer on the object and on everything below it, since setting it on the root alone
// would miss the children.
void Player::WalkLayer(Transform* t, int32_t layer) {
  t->gameObject()->SetLayer(layer);
  for (Transform* c : t->children()) WalkLayer(c, layer);
}

void Player::destroyFootPrintModel() {
  if (!footprintModel) return;
  // Back under the id it was loaded with, which a replacing footprint has already changed.
  if (Alive(footprintModel)) {
    // Detached before the release, so the returned model no longer hangs under the player.
    footprintModel->transform()->SetParent(nullptr, true);
    ActorMgr::ReleaseCommonModel(CommonModelType::Effect, footprintModelId, footprintModel.Get());
  }
  footprintModel = nullptr;
  footprintModelId = 0;
}

// ----- dress footprints -----

void Player::SetDressFootPrintId(uint32_t id) {
  if (id == dressfootprintId) return;
  if (id == 0) {
    DressFootPrintInfo = nullptr;
    currentDressFootPrint = nullptr;
    dressfootprintId = 0;
    return;
  }
  dressfootprintId = id;
  const ActorShowDataProvider* p = DataManager::actorShowDataProvider;
  DressFootPrintInfo = p ? p->GetFootPrintInfo(1, id) : nullptr;
}

// Reads the current action and its name, so it has to run after those are set. With a dress
// footprint worn, each call either schedules the steps anew or clears them.
void Player::PrepareDressFootPrint() {
  if (!DressFootPrintInfo) return;
  currentDressFootPrint = nullptr;
  // Only the two running forms leave prints, and not while the model is changed or changing.
  const bool run = currentAction == ActionType::Run &&
                   (currentActionParam == static_cast<int32_t>(RunType::Run) ||
                    currentActionParam == static_cast<int32_t>(RunType::FightRun));
  if (Alive(m_ActorAnimation) && run && !bChangeModel && !bChangeModelIng) {
    // The length of the running clip is the interval, which ties the steps to the animation cycle.
    m_fDressStepSoundPlayInterval = GetActionTime(currentActionName);
    currentDressFootPrint = DressFootPrintInfo;
  }
  if (!currentDressFootPrint) {
    m_DressFootStepTime.fill(0);
    return;
  }
  currentDressFootPrint->ScheduleSteps(m_DressFootStepTime, Time::time(), m_fDressStepSoundPlayInterval);
}

void Player::processDressFootPrint(float now) {
  if (!currentDressFootPrint) return;
  const int32_t i = ActorFootPrint::TakeDueStep(m_DressFootStepTime, now, m_fDressStepSoundPlayInterval);
  // A negative index means that no step is due at this time.
  if (i < 0) return;
  const Vector3 pos = GetPositon();
  Vector3 spot =
      pos + GetRotation() * Vector3(currentDressFootPrint->StartOffsetX[i], 0, currentDressFootPrint->StartOffsetY[i]);
  // Puts the print back at the player's own height, whatever the rotation did to it.
  spot.y = pos.y;
  const uint32_t effectId = currentDressFootPrint->EffectId[i];
  if (effectId != 0 && m_EffectMgr)
    m_EffectMgr->PlayEffect(effectId, nullptr, false, spot, nullptr, 1, GetDir(), 0, false, Vector3(), false);
}

// ----- wings -----

void Player::SetWingsAction(ActionType type, const std::string& actionName) {
  // Each wing looks for the action's own clip first. For a run it then tries RunName[2] if there
  // is a mount animation, then RunName[0]; the last resort for any action is IdleName[0]. With
  // none of these the wing keeps what it is playing.
  for (const Ref<Animation>& wing : animaWings) {
    if (!Alive(wing)) continue;
    std::string name = actionName;
    if (!wing->HasClip(name)) {
      name.clear();
      if (type == ActionType::Run) {
        if (Alive(m_MountAnimation) && wing->HasClip(RunName[2])) name = RunName[2];
        if (name.empty() && wing->HasClip(RunName[0])) name = RunName[0];
      }
      if (name.empty() && wing->HasClip(IdleName[0])) name = IdleName[0];
    }
    // A clip that is already playing is not started again, so repeated calls do not make it jump
    // back.
    if (!name.empty() && !wing->IsPlaying(name)) wing->Play(name);
  }
}

void Player::SetWingsAnimationEnable(bool enable) {
  for (const Ref<Animation>& wing : animaWings) SetEnableAnimation(wing.Get(), enable);
}

// ----- show toggles -----

void Player::ChangeWingsShowState() {
  // A cache of 0 means the wings are not hidden. With wingsId 7 the first call stores 7 in the
  // cache and sets the id to 0; the second puts 7 back and empties the cache.
  if (wingidCache == 0) {
    wingidCache = wingsId;
    wingsId = 0;
    updateShow();
  } else {
    wingsId = wingidCache;
    updateShow();
    wingidCache = 0;
  }
}

void Player::ChangeFaBaoShowState() {
  if (fabaoidCache == 0) {
    // The id must be saved before the setter is called with 0. With nothing worn the cache stays
    // 0, so the next call tries to hide again.
    fabaoidCache = flybackId;
    SetFlyBackId(0);
  } else {
    SetFlyBackId(fabaoidCache);
    fabaoidCache = 0;
  }
}

void Player::ChangejianqiShowState() {
  if (jianqiidCache == 0) {
    jianqiidCache = jianqiId;
    SetJianQiId(0, true);
  } else {
    // Hiding destroyed the part, so the setter runs with update on to build a new one.
    SetJianQiId(jianqiidCache, true);
    jianqiidCache = 0;
  }
}

void Player::ChangeAnQiShowState() {
  if (anqiidCache == 0) {
    anqiidCache = hiddenWeaponId;
    SetAnQiId(0, true);
  } else {
    // The new part takes its position from the offset cached by GetAnQiModelOffset, so the setting
    // is not parsed again.
    SetAnQiId(anqiidCache, true);
    anqiidCache = 0;
  }
}

}  // namespace OvyraExtend
