/*
 * Runs a monster from its table row: Init chooses the row, possibly swapping in a replacement for
 * the local player's job, and keeps it in monsterInfo, which the later display, sound and effect
 * code reads. The model arrives separately through onModelLoaded, so the first-show notice may
 * come before or after it, and the flags firstShow and modelLoaded let whichever comes second
 * start the born action. Name and health bar follow the row's visibility modes, with selection,
 * hits and monster state changing them later. Death is announced to outside subscribers through
 * the static OnMonDie.
 */
#include "actors/Monster.h"

#include "actors/ActorMgr.h"
#include "skills/FightUtil.h"
#include "actors/MonsterLook.h"
#include "actors/ScriptAnswers.h"
#include "framework/DataManager.h"
#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/core/ProcessState.h"
#include "engine/Camera.h"
#include "engine/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "fx/EffectManager.h"
#include "fx/SoundManager.h"
#include "net/LogicManager.h"
#include "ui/UIPools.h"

namespace OvyraExtend {

using namespace OvyraEngine;

using VisibleType = MonsterInfo::VisibleType;

// The row's Scale is in thousandths: a Height of 2 with Scale 1500 gives 3.
float Monster::GetBodyHeight() {
  if (!monsterInfo) return MonsterDataProvider::kDefaultHeight;
  return static_cast<float>(monsterInfo->Scale) / 1000.0f * monsterInfo->Height;
}

float Monster::GetOriBodyHeight() { return monsterInfo ? monsterInfo->Height : MonsterDataProvider::kDefaultHeight; }

// A Scale of 0 counts as unscaled and gives 1; otherwise 1500 gives 1.5.
float Monster::GetBodyScale() {
  if (!monsterInfo || monsterInfo->Scale == 0) return 1;
  return static_cast<float>(monsterInfo->Scale) / 1000.0f;
}

// False only when name and health bar both wait for selection; Init then skips building the head
// info. If just one of them waits, the answer is still true.
bool Monster::headInitVisible() {
  return !(monsterInfo && monsterInfo->nShowName == VisibleType::eSelectShow &&
           monsterInfo->nShowHpBar == VisibleType::eSelectShow);
}

bool Monster::Init(ActorType type, uint32_t id, uint16_t cfg, uint8_t kind) {
  MonsterDataProvider* p = DataManager::monsterDataProvider;
  const MonsterInfo* row = p ? p->GetMonsterInfo(cfg) : nullptr;
  if (!row) {
    Debug::LogError(Format("Monster {0}: no monster row {1}", id, cfg));
    return false;
  }
  // Only looks and values come from the replacement; the table id stays.
  if (const uint16_t repl = p->GetChangeNewMonId(cfg, LocalPlayer::nPlayerJob); repl != 0) {
    // p cannot be null here, since the first row was found through it. A replacement id without a
    // row fails Init instead of falling back to the first row.
    row = p->GetMonsterInfo(repl);
    if (!row) {
      Debug::LogError(Format("Monster {0}: no monster row {1} to replace {2}", id, repl, cfg));
      return false;
    }
  }
  // Set before the base Init so that the row is already in place for whatever that call reaches.
  // It stays set even if the base then fails.
  monsterInfo = row;
  if (!CustomActor::Init(type, id, cfg, kind)) return false;
  // A row without a model (id 0) requests none.
  if (row->ModelId != 0) setModelId(row->ModelId, false);
  SetHpInfoWithTime();
  SetScale(row->Scale);
  actorName = row->Name;
  SetLevel(row->Level);
  if (headInitVisible()) RefreshHeadInfo();
  return true;
}

// Applies to one monster type only; the script's first four answers are handed to the battle
// module in the order they come.
void Monster::SetHpInfoWithTime() {
  if (!monsterInfo || monsterInfo->nMonsterType != static_cast<int32_t>(MonsterType::eWuLinMon)) return;
  auto values = ScriptAnswers::Values(Util::PCallMethod("CWuLinModule", "GetWuLinMasterHpInfo"));
  // Fewer than four values would be read past the end below; extra ones are ignored.
  if (values.size() < 4) {
    Debug::LogError(Format("Monster {0}: GetWuLinMasterHpInfo answered {1} values, 4 expected", globalId_, values.size()));
    return;
  }
  if (battleModule)
    battleModule->SetCurHpInfoWithTime(ScriptAnswers::ToInt32(values[0]), ScriptAnswers::ToInt32(values[1]),
                                       ScriptAnswers::ToInt32(values[2]), ScriptAnswers::ToInt32(values[3]));
}

void Monster::RefreshHeadInfo() {
  if (!monsterInfo) return;
  // The select and attack modes start hidden here; RefreshHeadOnSelectState and Struck reveal the
  // name later.
  if (monsterInfo->nShowName != VisibleType::eVisible) {
    ShowName(false);
  } else {
    ShowName(true);
    if (!monsterInfo->sNameColor.empty()) SetNameColor(monsterInfo->sNameColor);
  }
  const std::string text = monsterInfo->bNotShowLevel
                               ? monsterInfo->Name
                               : MonsterLook::LangName(1, monsterInfo->Name, monsterInfo->Name, monsterInfo->Level);
  SetHeaderName(text, std::string(), std::string());
  RefreshMonsterHpState();
}

// Only the eVisible mode can turn the bar on here, so a call also hides a bar that selection or a
// hit had revealed.
void Monster::RefreshMonsterHpState() {
  ShowHp(monsterInfo && monsterInfo->nShowHpBar == VisibleType::eVisible && !MonsterCantSelecteState());
}

// Deselecting hides only the parts in select mode; the head info as a whole is not switched off.
void Monster::RefreshHeadOnSelectState(bool selected) {
  if (selected) ShowHeadInfo(true);
  if (!monsterInfo) return;
  if (monsterInfo->nShowName == VisibleType::eSelectShow) ShowName(selected);
  if (monsterInfo->nShowHpBar == VisibleType::eSelectShow) ShowHp(selected);
}

void Monster::SetCampId(CampDefine c) {
  CustomActor::SetCampId(c);
  if (headTitleComp) SetHpBarColor();
}

void Monster::SetHpBarColor() {
  if (!headTitleComp) return;
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  // With no local player to compare camps with, the monster counts as an enemy and the bar is red.
  const bool enemy = !local || FightUtil::GetCampInfo(local, this) == CampInfo::Enemy;
  headTitleComp->SetHpBarColor(enemy ? HpBarType::eRed : HpBarType::eGreen);
}

std::string Monster::GetHeadIconPath(std::string& headIconName) {
  headIconName = IsBoss() ? std::string() : std::string("hidden");
  return "UI/Textures/Battle";
}

void Monster::UpdateMonsterDesc(DescType descType, uint32_t value) {
  switch (descType) {
    case DescType::eOwnerGlobalId:
      SetOwnerGlobalId(value);
      break;
    case DescType::eMonsterState:
      UpdateMonsterState(value);
      break;
    case DescType::eMonFollowerId:
      UpdateMonsterFollow(value);
      break;
    default:
      break;
  }
}

void Monster::UpdateMonsterState(uint32_t state) {
  // The old answer must be read before the state changes. Refreshing only when selectability flips
  // keeps other state updates from hiding a bar revealed by selection or a hit.
  const bool wasCantSelect = MonsterCantSelecteState();
  monsterState = state;
  if (wasCantSelect != MonsterCantSelecteState()) RefreshMonsterHpState();
}

// Only stores the effect id; InitEnd plays it, so this has to run first for the effect to be seen.
void Monster::SetFirstShowEffect() {
  if (monsterInfo && monsterInfo->nBornEffectId != 0) nBornEffectId = monsterInfo->nBornEffectId;
}

void Monster::InitEnd() {
  if (Alive(gameObject)) gameObject->SetName(Format("{0}", globalId_));
  if (nBornEffectId != 0 && m_EffectMgr)
    m_EffectMgr->PlayEffect(nBornEffectId, TF, false, Vector3(), nullptr, 1, GetForward(),
                            static_cast<int>(QualityLevels::None), false, Vector3(), false);
}

// Fractional seconds whichever comes first, the model or the first-show notice.
void Monster::PlayBornAction() {
  if (!monsterInfo) return;
  // The cast keeps the fraction: 1500 gives 1.5, where integer division would give 1.
  SetAction(ActionType::Born, monsterInfo->nBornActionId, static_cast<float>(monsterInfo->nBornActionTime) / 1000.0f, 0,
            false, false);
}

void Monster::SetFirstShow() {
  Debug::Log(Format("Monster {0}: first appearance{1}", globalId_, modelLoaded ? "" : " (born action when its model arrives)"));
  firstShow = true;
  if (modelLoaded) PlayBornAction();
}

void Monster::onModelLoaded(GameObject* new_model, int32_t id) {
  // A model without a positive id is only attached at the parent's origin. It does not set
  // modelLoaded, so no born action follows from it.
  if (id <= 0) {
    if (!new_model) return;
    model = Ref<GameObject>(new_model);
    if (TF) new_model->transform()->SetParent(TF, false);
    new_model->transform()->SetLocalPosition(Vector3());
    new_model->transform()->SetLocalRotation(Quaternion::identity());
    return;
  }
  CustomActor::onModelLoaded(new_model, id);
  modelLoaded = true;
  CheckShowEffect();
  if (firstShow) PlayBornAction();
  RefreshRunAction();
}

void Monster::CheckShowEffect() {
  if (SystemDefine::bHideMeshEffect) {
    if (Alive(gameObject))
      for (auto& ps : gameObject->GetComponentsInChildren<ParticleSystem>(false))
        if (ps && ps->gameObject()->activeSelf()) ps->gameObject()->SetActive(false);
    return;
  }
  if (monsterInfo && monsterInfo->nDescEffectId != 0) {
    // An effect already attached is kept, so repeated calls do not stack copies. Without a live
    // model nothing is made; onModelLoaded calls again once there is one.
    if (!descEffect && Alive(model))
      descEffect = PlayEffectInBone(monsterInfo->nDescEffectId, monsterInfo->sDescEffectBone, [](EffectInstance*) {});
    return;
  }
  ClearDescEffect();
}

void Monster::ClearDescEffect() {
  if (!descEffect) return;
  descEffect->Destory();
  descEffect = nullptr;
}

// The bone is switched off and on in one go, so it ends active even if it was hidden before.
void Monster::SetSwingBoneState(const std::string& boneName) {
  Transform* bone = GetBone(boneName);
  if (!bone) return;
  bone->gameObject()->SetActive(false);
  bone->gameObject()->SetActive(true);
}

void Monster::Struck(CustomActor* sponsor, int64_t damage, bool isHuiXin, bool isYinZhi, DamageSource ds) {
  CustomActor::Struck(sponsor, damage, isHuiXin, isYinZhi, ds);
  if (!sponsor || !sponsor->IsLocalPlayerGroup() || !monsterInfo) return;
  // Health is read after the base has handled the hit and must exceed the damage: 101 against 100
  // reveals name and bar, 100 against 100 does not.
  if (battleModule && battleModule->CurrentHP() > damage) {
    if (monsterInfo->nShowName == VisibleType::eAttackShow) ShowName(true);
    if (monsterInfo->nShowHpBar == VisibleType::eAttackShow) ShowHp(true);
  }
  setMaterialHighLight(1.0f);
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  // The highlight above answers hits from the local player's whole group; the hurt sound needs the
  // local player's own hit and skips debuff damage.
  if (local && sponsor == local && ds != DamageSource::eDebuff && monsterInfo->nHurtVoiceId != 0 && m_SoundMgr &&
      m_SoundMgr->GetCurrentPlayHurtState())
    m_SoundMgr->PlaySound(SoundType::Mon, Util::BuildWaveNameString(monsterInfo->nHurtVoiceId), false, local->TF,
                          Vector3(), 0, false, false, SoundFuncType::eHurt);
}

void Monster::Die(uint32_t sponsorId, bool immediately) {
  CustomActor::Die(sponsorId, immediately);
  Debug::Log(Format("Monster {0}: dies and dissolves", globalId_));
  startMaterialDissolve(2.5f, nullptr);
  // Without subscribers the camera projection is skipped.
  if (!OnMonDie) return;
  // Where the UI layer shows the monster: its screen point, at depth 1, seen by the UI camera.
  Vector3 p = GetPositon();
  if (Camera* main = Camera::main()) p = main->WorldToScreenPoint(p);
  p.z = 1;
  if (Camera* ui = LogicManager::UiCamera()) p = ui->ScreenToWorldPoint(p);
  // Subscribers get the table id, not the global id, so two monsters of the same kind look alike
  // to them.
  OnMonDie(configId, p.x, p.y);
}

void Monster::OnReviviscent() {
  CustomActor::OnReviviscent();
  // Puts name and bar back to the row's starting modes, hiding what hits had revealed.
  RefreshHeadInfo();
}

void Monster::onMouseDown() {
  // An official arrest monster still takes clicks while it cannot be selected.
  if (MonsterCantSelecteState() && !IsOfficialArrestMonster()) return;
  CustomActor::onMouseDown();
}

// Clears per-life state but leaves monsterInfo in place; OnDestroy runs it too, before the base's
// own teardown.
void Monster::Reset() {
  nBornEffectId = 0;
  monsterState = 0;
  clearCharMaterialDissolve();
  if (battleModule) battleModule->IsDie = false;
  ClearDescEffect();
  StopMove(true);
  CustomActor::Reset();
}

void Monster::OnDestroy() {
  Reset();
  CustomActor::OnDestroy();
}

// The notice is static and outlives each monster, so it is registered for reset in the same layer
// as the logic manager's subscription id. Resetting only one would leave that id out of step with
// the notice.
static const bool kMonsterDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "monster death event", OvyraEngine::ProcessState::Layer::World, Monster::OnMonDie);
}  // namespace OvyraExtend
