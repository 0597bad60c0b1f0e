/*
 * Runs two kinds of scene characters: NPC, which the player can click, walk to and talk with, and
 * TaskNpc, which only its owner sees. Init takes the table row and refuses an unknown id; InitEnd
 * then adds the distance sensors whose callbacks drive greeting, turning back and hiding. A click
 * tries fireNpcEvent, and when the player is too far away TraceNpc queues a walk that tries again
 * on arrival. If that fails too, the id waits in the local player's trackNpcId until an NPC
 * finishes InitEnd. The dialogue itself is opened by script through Util::PCallMethod.
 */
#include "actors/Npc.h"

#include <cctype>

#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "actors/SensorComponent.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/core/ProcessState.h"
#include "engine/Random.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "fx/EffectDataProvider.h"
#include "fx/SoundManager.h"
#include "fx/UIEffectManager.h"
#include "ui/UIPools.h"

namespace OvyraExtend {

using OvyraEngine::Box;
using OvyraEngine::Debug;
using OvyraEngine::Format;
using OvyraEngine::Vector3;

namespace {
NPCDataProvider* Npcs() { return DataManager::npcDataProvider; }

UIEffectManager* UIEffects() {
  AppFacade* f = AppFacade::Instance();
  return f ? f->GetManager<UIEffectManager>(ManagerName::UIEffect).Get() : nullptr;
}

Vector3 PosOf(const CustomActor* a) { return a && a->TF ? a->TF->position() : Vector3(); }
}  // namespace

// ----- NPC -----

const NPCInfo* NPC::Info() {
  // The flag, not the pointer, marks the lookup as done, so a missing row is also looked up only
  // once.
  if (!infoLooked_) {
    infoLooked_ = true;
    _info = Npcs() ? Npcs()->GetNPCInfo(configId) : nullptr;
  }
  return _info;
}

bool NPC::Init(ActorType actorType, uint32_t globalId, uint16_t cfg, uint8_t configType) {
  // Set before the base Init, so that an Info() call made from there already gets the row for cfg.
  infoLooked_ = true;
  _info = Npcs() ? Npcs()->GetNPCInfo(cfg) : nullptr;
  if (!_info) {
    Debug::Log(Format(" npc configId:{0} not found", cfg));
    return false;
  }
  if (!CustomActor::Init(actorType, globalId, cfg, configType)) return false;
  if (_info->nModelId != 0) setModelId(_info->nModelId, true);
  if (Alive(gameObject)) gameObject->transform()->SetLocalScale(Vector3(1, 1, 1) * (_info->nScale / 1000.0f));
  return true;
}

float NPC::GetOriBodyHeight() {
  const NPCInfo* info = Info();
  return info ? info->nHeight : 2.2f;
}

float NPC::GetBodyHeight() {
  const NPCInfo* info = Info();
  if (!info) return 2.2f;
  return info->nScale == 0 ? info->nHeight : info->nHeight * info->nScale / 1000.0f;
}

float NPC::GetBodyScale() {
  const NPCInfo* info = Info();
  return !info || info->nScale == 0 ? 1.0f : info->nScale / 1000.0f;
}

const std::string& NPC::GetIdleActionName() {
  const NPCInfo* info = Info();
  return info && !info->sIdleClip.empty() ? info->sIdleClip : CustomActor::GetIdleActionName();
}

bool NPC::HideHeadTitle() {
  const NPCInfo* info = Info();
  return info && info->bHideName;
}

void NPC::OnAddToManager() {
  Util::PCallMethod("", "NpcAppear", Util::ScriptArgs{Box(globalId_), Box(static_cast<uint32_t>(configId))});
}

void NPC::OnRemoveFromManager() {
  Util::PCallMethod("", "NpcDisappear", Util::ScriptArgs{Box(globalId_), Box(static_cast<uint32_t>(configId))});
}

void NPC::InitEnd() {
  if (!Alive(gameObject)) return;
  sensorComponent = gameObject->AddComponent<SensorComponent>();
  sensorComponent->SetSensorInfo(this, NPC_CHECK_DISTANCE);
  sensorComponent->SetCheckOption(ActorMgr::CheckOption::eLocalPlayer);
  sensorComponent->OnActorEnter = [this](CustomActor* a) { OnActorEnter(a); };
  sensorComponent->OnActorLeave = [this](CustomActor* a) { OnActorLeave(a); };
  const NPCInfo* info = Info();
  // The greeting sensor exists only if there is a voice to play; OnSoundEnter removes it after
  // use.
  if (info && (info->nNearVoice1 != 0 || info->nNearVoice2 != 0 || info->nNearVoice3 != 0)) {
    soundCheckComponent = gameObject->AddComponent<SensorComponent>();
    soundCheckComponent->SetSensorInfo(this, NPC_SOUND_DISTANCE);
    soundCheckComponent->SetCheckOption(ActorMgr::CheckOption::eLocalPlayer);
    soundCheckComponent->OnActorEnter = [this](CustomActor* a) { OnSoundEnter(a); };
  }
  // Retries the id left by a walk that ended before its NPC existed. This has to follow the sensor
  // setup, because CheckExistActor fails without sensorComponent.
  if (LocalPlayer* local = ActorMgr::localPlayer.Get(); local && local->trackNpcId != 0)
    fireNpcEvent(local->trackNpcId);
}

bool NPC::CheckExistActor(CustomActor* actor) const {
  return sensorComponent && actor && sensorComponent->CheckDistance(actor);
}

// False means that the NPC is not registered or the player is out of its range, and tells the
// caller to walk there. Without a local player the answer is true, since there is nobody to send.
bool NPC::fireNpcEvent(uint32_t npcId) {
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  if (!local) return true;
  auto* npc = dynamic_cast<NPC*>(ActorMgr::GetNpc(npcId));
  if (!npc || !npc->CheckExistActor(local)) return false;
  const NPCInfo* info = npc->Info();
  if (info && info->bFacePlayer) npc->FaceTo(PosOf(local) - PosOf(npc));
  Util::PCallMethod("", "OpenNpcDialoguePanel", Util::ScriptArgs{Box(npcId)});
  return true;
}

void NPC::FaceTo(Vector3 dir) {
  // A zero oriDir means not turned. Only the first turn stores the direction, so a second FaceTo
  // before FaceBack does not overwrite the original one.
  if (oriDir == Vector3::zero()) oriDir = GetDir();
  SetDirection(dir, true);
}

void NPC::FaceBack() {
  if (oriDir == Vector3::zero()) return;
  SetDirection(oriDir, true);
  oriDir = Vector3::zero();
}

void NPC::OnActorLeave(CustomActor*) {
  FaceBack();
  Util::PCallMethod("", "PlayerLeaveNpc", Util::ScriptArgs{Box(static_cast<uint16_t>(configId))});
}

void NPC::OnSoundEnter(CustomActor*) {
  // Checked before the sensor is removed, so a hidden NPC keeps its greeting for a later entry.
  if (!IsVisible()) return;
  // One greeting per lifetime: the sensor goes first.
  if (soundCheckComponent) {
    OvyraEngine::EngineObject::Destroy(soundCheckComponent.Get());
    soundCheckComponent = nullptr;
  }
  const NPCInfo* info = Info();
  if (!info) return;
  const int32_t voices[3] = {info->nNearVoice1, info->nNearVoice2, info->nNearVoice3};
  const int32_t start = OvyraEngine::Random::Range(0, 3);
  // Starts at a random voice and steps round the three, skipping zeros. Running to 6 gives five
  // tries even from start 2, enough to reach each slot: with voices 0, 12, 0 and start 2 it visits
  // slots 2, 0 and then 1, and plays 12.
  for (int32_t i = start; i <= 6; ++i) {
    int32_t voice = voices[i % 3];
    if (voice == 0) continue;
    if (m_SoundMgr)
      _currentNearSound = m_SoundMgr->PlaySound(SoundType::NPC, Format("{0:00000}.ogg", voice), false, TF,
                                                Vector3(), 0, false, false, SoundFuncType::eCommon);
    break;
  }
}

void NPC::ReleaseNearSound() {
  if (!_currentNearSound) return;
  _currentNearSound->Destroyed = true;
  _currentNearSound = nullptr;
}

void NPC::OnUpdate(float time) {
  CustomActor::OnUpdate(time);
  if (_currentNearSound && !_currentNearSound->IsPlaying()) ReleaseNearSound();
}

void NPC::onMouseDown() {
  const NPCInfo* info = Info();
  if (info && info->bNotInteractive) return;
  CustomActor::onMouseDown();
  if (!fireNpcEvent(configId)) TrackNpc();
  if (configId != 0) Util::PCallMethod("", "OnClickNpcDown", Util::ScriptArgs{Box(static_cast<uint16_t>(configId))});
}

void NPC::TrackNpc() { TraceNpc(configId, true, 0); }

void NPC::TraceNpc(uint32_t npcId, bool openDialogue, uint8_t reason) {
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  if (!local) return;
  local->SetAutoDoActionWait(reason);
  // The action runs later, when this NPC may be gone, so it captures the id instead of this and
  // looks up player and row afresh. The target comes from the table row, so the NPC need not be
  // present when the walk starts.
  local->InputWaitAction = [npcId, openDialogue]() -> bool {
    LocalPlayer* player = ActorMgr::localPlayer.Get();
    const NPCInfo* row = Npcs() ? Npcs()->GetNPCInfo(static_cast<int32_t>(npcId)) : nullptr;
    if (!player || !row) return false;
    auto arrived = [npcId, openDialogue] {
      if (!openDialogue || fireNpcEvent(npcId)) return;
      if (LocalPlayer* p = ActorMgr::localPlayer.Get()) {
        p->trackNpcId = npcId;
        p->StopMove(true);
      }
    };
    auto answer = player->PathTo(row->nSceneId, row->nPosX + 0.5f, row->nPosZ + 0.5f, kTraceTolerance, arrived,
                                 true, true, true, true, false, 0, LocalPlayer::PathReasonValue::eCommon);
    // Puts the same walk back into InputWaitAction for another try; this attempt still answers
    // false.
    if (answer == LocalPlayer::PathToResult::eActorLimit) TraceNpc(npcId, openDialogue, 0);
    return answer == LocalPlayer::PathToResult::eSucess;
  };
}

void NPC::DestroyMarker() {
  if (!taskEffect) return;
  taskEffect->Destroy();
  taskEffect = nullptr;
}

void NPC::UpdateNpcState(int32_t state) {
  if (state == taskState) return;
  taskState = state;
  // Only states 1 and 3 have a marker; another state gives 0, which just removes the present one.
  const uint32_t effectId = state == 1 ? kTaskEffectCanTake : state == 3 ? kTaskEffectCanHandIn : 0;
  NPCTaskStateIdx = 1;
  if (taskEffect) {
    if (headTitleComp) headTitleComp->ShowCustom(NPCTaskStateIdx, false);
    DestroyMarker();
  }
  const CommonEffectData* row =
      effectId && DataManager::effectDataProvider ? DataManager::effectDataProvider->GetEffectInfo(effectId) : nullptr;
  UIEffectManager* effects = UIEffects();
  if (!row || !effects) return;
  if (headTitleComp && !headTitleComp->IsLoaded()) headTitleComp->Load();
  // The reference keeps the NPC alive until the effect lets go of the callback.
  OvyraEngine::Ref<NPC> self(this);
  taskEffect = effects->PlayEffect(*row, GetHeadTransform(), Vector3(), [self](UIEffectInstance* e) {
    // The state may change while the effect is being prepared. A callback from a marker that has
    // since been replaced or destroyed must not touch the head title.
    if (self->taskEffect.Get() != e) return;
    e->SetUIParent(self->GetHeadTransform());
    if (self->headTitleComp) self->headTitleComp->ShowCustom(self->NPCTaskStateIdx, true);
    self->updateCompoentsLayout();
  }, false);
  if (taskEffect) updateCompoentsLayout();
}

void NPC::updateCompoentsLayout() {
  CustomActor::updateCompoentsLayout();
  if (!taskEffect) return;
  if (OvyraEngine::Transform* t = taskEffect->GetTransform(); t && Alive(OvyraEngine::Ref<OvyraEngine::Transform>(t)))
    t->SetLocalPosition(Vector3(0, static_cast<float>(HeaderHeight()) + kMarkerLift, 0));
}

void NPC::updateHeadInfo() {
  CustomActor::updateHeadInfo();
  ShowHp(false);
  const NPCInfo* info = Info();
  if (!info) return;
  if (info->bHideName) {
    ShowName(false);
    return;
  }
  std::string title;
  if (!info->sTitle.empty()) {
    // The markup is ours; the table's colour keeps its hex digits and its text stays text.
    std::string color;
    // Drops a leading # as well, since the format adds its own: #ff8800 becomes ff8800.
    for (char c : info->sTitleColor)
      if (std::isxdigit(static_cast<unsigned char>(c))) color += c;
    title = Format("<color=#{0}><size={1}>{2}</size></color>", color, info->nTitleSize,
                   HeadTitleController::PlainText(info->sTitle));
  }
  SetHeaderName(info->sName, title, "");
  if (headTitleComp) {
    headTitleComp->unionName = title;
    headTitleComp->unionVisible = !title.empty();
  }
}

void NPC::OnDestroy() {
  // Marker and sound go before the base tears the actor down; the marker hangs on its head
  // transform.
  DestroyMarker();
  ReleaseNearSound();
  CustomActor::OnDestroy();
}

// ----- task NPC -----

const TaskNPCInfo* TaskNpc::Info() const { return Npcs() ? Npcs()->GetTaskNpcInfo(configId) : nullptr; }

bool TaskNpc::Init(ActorType actorType, uint32_t globalId, uint16_t cfg, uint8_t configType) {
  const TaskNPCInfo* row = Npcs() ? Npcs()->GetTaskNpcInfo(cfg) : nullptr;
  if (!row) {
    Debug::Log(Format(" tasknpc configId:{0} not found", cfg));
    return false;
  }
  if (!CustomActor::Init(actorType, globalId, cfg, configType)) return false;
  if (row->nModelId != 0) setModelId(row->nModelId, true);
  if (Alive(gameObject)) gameObject->transform()->SetLocalScale(Vector3(1, 1, 1) * (row->nScale / 1000.0f));
  Speed(kSpeed);
  nHideNpcId = row->nHideNpcId;
  return true;
}

float TaskNpc::GetOriBodyHeight() {
  const TaskNPCInfo* row = Info();
  return row ? row->nHeight : 2.2f;
}

bool TaskNpc::OwnedByLocalPlayer() const {
  // Owner 0 means nobody, so it must not match a local player whose id is 0.
  return ActorMgr::localPlayer && ownGlobalId != 0 && ownGlobalId == ActorMgr::localPlayer->globalId();
}

bool TaskNpc::SetVisible(bool show) {
  // A request to show is turned into hiding for anyone but the owner, so callers such as
  // OnActorLeave need not care who is watching.
  if (show && !OwnedByLocalPlayer()) show = false;
  return CustomActor::SetVisible(show);
}

void TaskNpc::InitEnd() {
  if (!Alive(gameObject)) return;
  sensorComponent = gameObject->AddComponent<SensorComponent>();
  sensorComponent->SetSensorInfo(this, TaskNpc_CHECK_DISTANCE);
  // All actors are watched, not just the player, because the callbacks wait for a certain NPC. In
  // manual mode OnUpdate has to poll the sensor.
  sensorComponent->SetCheckOption(ActorMgr::CheckOption::eAll);
  sensorComponent->SetManualUpdate();
  sensorComponent->OnActorEnter = [this](CustomActor* a) { OnActorEnter(a); };
  sensorComponent->OnActorLeave = [this](CustomActor* a) { OnActorLeave(a); };
  if (!OwnedByLocalPlayer()) SetVisible(false);
}

void TaskNpc::OnUpdate(float time) {
  if (sensorComponent && Alive(sensorComponent)) sensorComponent->ManaulUpdate();
  CustomActor::OnUpdate(time);
}

void TaskNpc::OnActorEnter(CustomActor* a) {
  // Hides while the eFunNpc actor with id nHideNpcId is in range, so the two are not seen
  // together; OnActorLeave shows it again.
  if (OwnedByLocalPlayer() && a && a->actorType == ActorType::eFunNpc && a->configId == nHideNpcId)
    SetVisible(false);
}

void TaskNpc::OnActorLeave(CustomActor* a) {
  if (OwnedByLocalPlayer() && a && a->actorType == ActorType::eFunNpc && a->configId == nHideNpcId)
    SetVisible(true);
}

void TaskNpc::updateHeadInfo() {
  CustomActor::updateHeadInfo();
  ShowHp(false);
  if (const TaskNPCInfo* row = Info()) SetHeaderName(row->sName, "", "");
}

// Initialising this bool is what runs KeepDefaults, once at program start, with the three
// distances.
static const bool kNpcDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "npc distances", OvyraEngine::ProcessState::Layer::World, NPC::NPC_CHECK_DISTANCE, NPC::NPC_SOUND_DISTANCE,
    TaskNpc::TaskNpc_CHECK_DISTANCE);
}  // namespace OvyraExtend
