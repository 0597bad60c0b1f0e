/*
 * Turns one skill timeline row into its visible or audible result: effects, sounds, camera motion,
 * movement, control locks, ghost trails and bullets. The dispatcher takes the row from the
 * context's EIP, picks a handler by the row's action and passes it the context, caster and target;
 * the handler reads its numbers from the row's value slots, whose meaning differs from action to
 * action. Effects and sounds go through two managers cached for the whole file, while moves, locks
 * and bullets go through an actor's battle module. Handlers use the row and caster without
 * checking them again, so they rely on the dispatcher's checks. A missing manager or camera drops
 * only the visible or audible part, and most handlers still log what they were asked to show.
 */
#include "skills/FightHandle.h"

#include <cstdio>

#include <cmath>
#include <string>

#include "actors/ActorMgr.h"
#include "skills/BattleModule.h"
#include "actors/CustomActor.h"
#include "skills/FightUtil.h"
#include "actors/ValueModule.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "control/AttachCamera.h"
#include "control/LocalPlayer.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "fx/EffectManager.h"
#include "fx/SoundManager.h"
#include "net/LogicManager.h"
#include "scene/ShaderManager.h"
#include "skills/Bullet.h"
#include "skills/SkillModelGhost.h"
#include "skills/SkillTimePoint.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using Game::Skill::PostureSkillShareContext;
using Game::Skill::SkillShareContext;

namespace {

// Shared by every call in this file. Use them through effMgr() and soundMgr(), which look the
// manager up again once the cached one is no longer alive.
Ref<EffectManager> cachedEffMgr;
Ref<SoundManager> cachedSoundMgr;

// Registered during static initialisation, so a world reset drops both references and the next use
// fetches the new world's managers.
const bool kFightHandleResetRegistered = ProcessState::OnReset("fight handle managers", ProcessState::Layer::World, [] {
  cachedEffMgr = nullptr;
  cachedSoundMgr = nullptr;
});

// Null for a missing context or one with no current row. The cast is unchecked, so EIP must point
// at a SkillTimePoint.
const SkillTimePoint* Row(const FightHandle::SkillContext* c) {
  return c ? static_cast<const SkillTimePoint*>(c->EIP) : nullptr;
}

// False for a null actor and also while there is no local player, so handlers that need the local
// player simply do nothing then.
bool IsLocal(const CustomActor* a) { return a && ActorMgr::localPlayer && a == ActorMgr::localPlayer.Get(); }

// Null when the camera root is gone or carries no live AttachCamera; callers must test the result.
AttachCamera* FollowCamera() {
  if (!Alive(LogicManager::cameraRoot)) return nullptr;
  Ref<AttachCamera> c = LogicManager::cameraRoot->GetComponent<AttachCamera>();
  return Alive(c) ? c.Get() : nullptr;
}

// The five-digit wave name, or none for an id the name cannot hold.
bool WaveName(int32_t id, std::string& out) {
  // Five digits hold at most 99999. A negative or larger id is logged, out stays untouched and the
  // caller has to skip the sound.
  if (id < 0 || id > 99999) {
    Debug::LogError("FightHandle: sound id " + std::to_string(id) + " is outside 0..99999");
    return false;
  }
  out = Util::BuildWaveNameString(id);
  return true;
}

// Scale, alpha and end time once the instance has loaded.
EffectInstance::LoadFunction SetOnLoad(float scale, float alpha, float endTime) {
  // The three numbers are captured by value, so the callback stays valid if the instance loads
  // after the handler has returned and the context has moved to another row.
  return [scale, alpha, endTime](EffectInstance* e) {
    if (!e) return;
    e->SetScale(scale);
    e->SetAlpha(alpha);
    e->SetEndTime(endTime);
  };
}

void Tell(const char* what, uint32_t id, const CustomActor* sponsor, Vector3 where, float seconds) {
  FightHandle::Shown(what, id, sponsor, where, seconds);
}

// Falls back to the caster's position when the target point is wanted but the context has no share
// data. The sponsor must not be null.
Vector3 BasePoint(const FightHandle::SkillContext* c, const CustomActor* sponsor, bool atTarget) {
  const SkillShareContext* share = c ? c->ShareContext() : nullptr;
  if (atTarget && share) return share->TargetPos;
  return sponsor->GetPositon();
}

}  // namespace

// Can return null when no live manager is registered, so each caller tests it before playing
// anything.
EffectManager* FightHandle::effMgr() {
  if (!Alive(cachedEffMgr)) cachedEffMgr = Ref<EffectManager>(AppFacade::LiveManager<EffectManager>(ManagerName::Effect));
  return cachedEffMgr.Get();
}

SoundManager* FightHandle::soundMgr() {
  if (!Alive(cachedSoundMgr)) cachedSoundMgr = Ref<SoundManager>(AppFacade::LiveManager<SoundManager>(ManagerName::Sound));
  return cachedSoundMgr.Get();
}

// Takes a as the sideways and b as the forward distance in the caster's own frame and turns them
// with the caster. An unrotated caster with a = 1 and b = 2 gets (1, 0, 2). When both are zero the
// rotation is not read at all.
Vector3 FightHandle::TurnedOffset(const CustomActor* sponsor, float a, float b) {
  if (Util::IsZero(a) && Util::IsZero(b)) return Vector3::zero();
  return sponsor->GetRotation() * Vector3(a, 0, b);
}

// The local player's group is never limited. For anyone else, a null sponsor included, a new sound
// is refused once the playing count reaches the maximum: with a maximum of 20, the 20th still
// starts and the 21st does not. Without a manager this returns false, and the callers' own null
// test then skips the sound.
bool FightHandle::SoundLimited(const CustomActor* sponsor) {
  if (sponsor && sponsor->IsLocalPlayerGroup()) return false;
  SoundManager* s = soundMgr();
  return s && s->GetCurrentPlayCount() >= s->GetMaxPlayCount();
}

// ----------------------------------------------------------------- dispatch

int32_t FightHandle::TakeSkillTimePointEffect(SkillContext* context, CustomActor* sponsor, CustomActor* target) {
  // This check is what lets the handlers dereference Row(context) and the sponsor freely. Calling
  // one directly needs the same guarantee.
  const SkillTimePoint* row = Row(context);
  if (!row || !sponsor) return 0;
  // A row without a target acts on the caster, so handlers reached from here always get a non-null
  // target.
  if (!target) target = sponsor;
  switch (row->action()) {
    case SkillActionType::TargetEffect: return TakeTargetEffect(context, sponsor, target);
    case SkillActionType::ShockCamera: return TakeShockCamara(context, sponsor, target);
    case SkillActionType::StartTrace: return TakeStartTrace(context, sponsor, target);
    case SkillActionType::WorldEffect: return TakeWorldEffect(context, sponsor, target);
    case SkillActionType::TraceEffect: return TakeTraceEffect(context, sponsor, target);
    case SkillActionType::AudioSelf: return TakeTraceAudioSelf(context, sponsor, target);
    case SkillActionType::AudioTarget: return TakeTraceAudioTarget(context, sponsor, target);
    case SkillActionType::OutOfControl: return TakeOutOfControl(context, sponsor, target);
    case SkillActionType::ShowCamara: return TakeShowCamara(context, sponsor, target);
    case SkillActionType::ModelGhost: return TakeModelGhost(context, sponsor, target);
    case SkillActionType::WarnRect: return TakeWarnRect(context, sponsor, target);
    case SkillActionType::WarnCircle: return TakeWarnCircle(context, sponsor, target);
    case SkillActionType::WarnFan: return TakeWarnFan(context, sponsor, target);
    case SkillActionType::MoveSelf: return TakeMoveSelf(context, sponsor, target);
    case SkillActionType::SelfEffect: return TakeSelfEffect(context, sponsor, target);
    case SkillActionType::CastProgress: return TakeCastProgress(context, sponsor, target);
    case SkillActionType::Bullet: return TakeBullet(context, sponsor, target);
    default: return 0;  // the trace and bullet ends, and rows without an action
  }
}

// ----------------------------------------------------------------- effects

int32_t FightHandle::TakeTargetEffect(SkillContext* context, CustomActor*, CustomActor* target) {
  // The effect plays on the target, and the log line names the target rather than the caster as
  // its actor.
  target->PlayEffect(Row(context)->value1.n.u(), false, Vector3::zero(), nullptr, true);
  Tell("target effect", Row(context)->value1.n.u(), target, target->GetPositon(), 0);
  return 0;
}

// Only the local player's own skills shake the camera. value1 is passed last although it comes
// first in the row, and it is the figure logged as seconds.
int32_t FightHandle::TakeShockCamara(SkillContext* context, CustomActor* sponsor, CustomActor*) {
  if (!IsLocal(sponsor)) return 0;
  const SkillTimePoint* row = Row(context);
  if (AttachCamera* cam = FollowCamera()) cam->Shock(Vector3::zero(), row->value2.n.f(), row->value3.n.f(), row->value1.n.f());
  Tell("camera shake", 0, sponsor, sponsor->GetPositon(), row->value1.n.f());
  return 0;
}

// Both ends are read at this moment. If the dispatcher put the caster in as target, the trace
// starts and ends at the same point.
int32_t FightHandle::TakeStartTrace(SkillContext* context, CustomActor* sponsor, CustomActor* target) {
  if (!target) return 0;
  const SkillTimePoint* row = Row(context);
  if (EffectManager* fx = effMgr())
    fx->TraceEffect(sponsor->GetPositon(), target->GetPositon(), row->value2.n.u(), row->value1.n.f(),
                    static_cast<int>(sponsor->GetEffectQualityLevel()), nullptr);
  Tell("trace to target", row->value2.n.u(), sponsor, target->GetPositon(), 0);
  return 0;
}

int32_t FightHandle::TakeWorldEffect(SkillContext* context, CustomActor* sponsor, CustomActor*) {
  const SkillTimePoint* row = Row(context);
  // A non-zero value4 starts from the shared TargetPos, but the offset still turns with the
  // caster, not the target. With TargetPos (10, 0, 5), offset values 0 and 2 and an unrotated
  // caster, the effect lands at (10, 0, 7).
  const Vector3 point =
      BasePoint(context, sponsor, row->value4.n.u() != 0) + TurnedOffset(sponsor, row->value2.n.f(), row->value3.n.f());
  // Passes QualityLevels::None, whereas the trace handlers pass the caster's own effect quality
  // level.
  if (EffectManager* fx = effMgr())
    fx->PlayEffect(row->value1.n.u(), nullptr, false, point,
                   SetOnLoad(row->value5.n.f(), row->value6.n.f(), row->value7.n.f()), 1, Vector3::zero(),
                   static_cast<int>(QualityLevels::None), false, Vector3::zero(), true);
  Tell("world effect", row->value1.n.u(), sponsor, point, row->value7.n.f());
  return 0;
}

// Unlike the trace to a target, the end point comes from value3 and value4 as an offset in the
// caster's frame, so the line follows the caster's facing.
int32_t FightHandle::TakeTraceEffect(SkillContext* context, CustomActor* sponsor, CustomActor*) {
  const SkillTimePoint* row = Row(context);
  const Vector3 start = sponsor->GetPositon();
  const Vector3 end = start + TurnedOffset(sponsor, row->value3.n.f(), row->value4.n.f());
  if (EffectManager* fx = effMgr())
    fx->TraceEffect(start, end, row->value2.n.u(), row->value1.n.f(),
                    static_cast<int>(sponsor->GetEffectQualityLevel()), nullptr);
  Tell("trace effect", row->value2.n.u(), sponsor, end, 0);
  return 0;
}

int32_t FightHandle::TakeSelfEffect(SkillContext* context, CustomActor* sponsor, CustomActor*) {
  const SkillTimePoint* row = Row(context);
  // The actor receives the turned offset, not a world point. The log below therefore reports the
  // caster's position without that offset.
  sponsor->PlayEffect(row->value1.n.u(), false, TurnedOffset(sponsor, row->value2.n.f(), row->value3.n.f()),
                      SetOnLoad(row->value4.n.f(), row->value5.n.f(), row->value6.n.f()), true);
  Tell("self effect", row->value1.n.u(), sponsor, sponsor->GetPositon(), row->value6.n.f());
  return 0;
}

// The effect id comes from the posture's share context, not from the current row, so one id serves
// every hit of that posture. Nothing plays for a hit on the caster itself, for share data that is
// not a posture's, or for id 0.
void FightHandle::TakSkillTimePointTargetHitEffect(SkillContext* context, CustomActor* sponsor, CustomActor* target) {
  if (!target || target == sponsor || !context) return;
  const SkillShareContext* shared = context->ShareContext();
  const PostureSkillShareContext* share = shared ? shared->AsPosture() : nullptr;
  if (!share || share->nTargetHitEffectId == 0) return;
  target->PlayEffect(share->nTargetHitEffectId, false, Vector3::zero(), nullptr, true);
}

// Does the work of a world effect from plain arguments, so no row or context is needed. A non-zero
// nTargetPos uses the target's current position instead of the stored TargetPos, and falls back to
// the caster when target is null.
int32_t FightHandle::TakeWorldEffectByParam(CustomActor* sponsor, CustomActor* target, uint32_t nEffectId, float nPosx,
                                            float nPosy, uint32_t nTargetPos, float nScale, float nAlpha,
                                            float nDuration) {
  if (!sponsor) return 0;
  const Vector3 base = nTargetPos != 0 && target ? target->GetPositon() : sponsor->GetPositon();
  const Vector3 point = base + TurnedOffset(sponsor, nPosx, nPosy);
  if (EffectManager* fx = effMgr())
    fx->PlayEffect(nEffectId, nullptr, false, point, SetOnLoad(nScale, nAlpha, nDuration), 1, Vector3::zero(),
                   static_cast<int>(QualityLevels::None), false, Vector3::zero(), true);
  return 0;
}

int32_t FightHandle::TakeTraceEffectByParam(CustomActor* sponsor, CustomActor*, float nValue1, int32_t nValue2,
                                            float nValue3, float nValue4, float nScale, float nAlpha) {
  if (!sponsor) return 0;
  const Vector3 start = sponsor->GetPositon();
  const Vector3 end = start + TurnedOffset(sponsor, nValue3, nValue4);
  EffectInstance::LoadFunction done = [nScale, nAlpha](EffectInstance* e) {
    if (!e) return;
    // Values of 0.1 or less mean "leave as it is": a scale of 0 keeps the instance's own scale,
    // while 0.5 replaces it. Alpha follows the same rule.
    if (nScale > 0.1f) e->SetScale(nScale);
    if (nAlpha > 0.1f) e->SetAlpha(nAlpha);
  };
  if (EffectManager* fx = effMgr())
    fx->TraceEffect(start, end, static_cast<uint32_t>(nValue2), nValue1,
                    static_cast<int>(sponsor->GetEffectQualityLevel()), std::move(done));
  return 0;
}

// ----------------------------------------------------------------- sounds

int32_t FightHandle::TakeTraceAudioSelf(SkillContext* context, CustomActor* sponsor, CustomActor*) {
  const SkillTimePoint* row = Row(context);
  const Vector3 point =
      BasePoint(context, sponsor, row->value4.n.u() != 0) + TurnedOffset(sponsor, row->value2.n.f(), row->value3.n.f());
  // The limit is tested before the name is built, so a sound dropped by the limit never reports a
  // bad id.
  if (SoundLimited(sponsor)) return 0;
  std::string name;
  if (!WaveName(row->value1.n.i(), name)) return 0;
  if (SoundManager* s = soundMgr())
    s->PlaySound(SoundType::Fight, name, false, nullptr, point, 0, false, false, SoundFuncType::eCommon);
  Tell("sound", static_cast<uint32_t>(row->value1.n.i()), sponsor, point, 0);
  return 0;
}

int32_t FightHandle::TakeTraceAudioTarget(SkillContext* context, CustomActor* sponsor, CustomActor* target) {
  std::string name;
  // Here the id is checked first, so a bad one is logged even when the limit would have dropped
  // the sound.
  if (!WaveName(Row(context)->value1.n.i(), name)) return 0;
  if (SoundLimited(sponsor)) return 0;
  // Passes the target's transform with a zero offset instead of a world point. The limit above
  // still depends on who cast the skill, not on who is hit.
  if (SoundManager* s = soundMgr())
    s->PlaySound(SoundType::Fight, name, false, target->TF, Vector3::zero(), 0, false, false, SoundFuncType::eCommon);
  Tell("sound on target", static_cast<uint32_t>(Row(context)->value1.n.i()), sponsor, target->GetPositon(), 0);
  return 0;
}

// ----------------------------------------------------------------- control, camera, moves

int32_t FightHandle::TakeOutOfControl(SkillContext* context, CustomActor*, CustomActor* target) {
  const SkillTimePoint* row = Row(context);
  BattleModule* battle = target->battleModule.Get();
  if (!battle) return 0;
  // Row times are whole milliseconds and the battle module takes seconds: 1500 becomes 1.5. Moving
  // and skill use are locked for separate times.
  battle->SetTimeLimitState(BattleState::eCanNotMove, static_cast<float>(row->value1.n.u()) * 0.001f);
  battle->SetTimeLimitState(BattleState::eCanNotUseSkill, static_cast<float>(row->value2.n.u()) * 0.001f);
  // The time locks apply to every target, but breaking the posture and playing the hurt action are
  // left out for the local player.
  const bool local = IsLocal(target);
  if (row->value3.n.u() != 0 && !local) battle->BreakPosture();
  if (row->value4.n.u() != 0 && !local) target->SetAction(CustomActor::ActionType::Hurt, 0, 0, 0, false, false);
  return 0;
}

int32_t FightHandle::TakeShowCamara(SkillContext* context, CustomActor* sponsor, CustomActor*) {
  if (!IsLocal(sponsor)) return 0;
  // The clip name pads the id to five digits, so 12 gives "sc00012".
  if (AttachCamera* cam = FollowCamera())
    cam->PlayCameraAnimation("Props/Art/Fx/Character/Skill/Animation", Format("sc{0:00000}", Row(context)->value1.n.u()));
  Tell("camera clip", Row(context)->value1.n.u(), sponsor, sponsor->GetPositon(), 0);
  return 0;
}

// Returns 1 once the caster is the local player, even if no move starts, and 0 otherwise. The
// target argument is ignored; the target is looked up by the share context's TargetId.
int32_t FightHandle::TakeMoveSelf(SkillContext* context, CustomActor* sponsor, CustomActor*) {
  if (!IsLocal(sponsor)) return 0;
  const SkillTimePoint* row = Row(context);
  float d = row->value1.n.f();
  const float v = row->value2.n.f();
  const float k = row->value3.n.f();
  Vector3 start = sponsor->GetPositon();
  // Start and direction are both flattened to y = 0, so distances are measured on the ground and
  // height differences neither lengthen nor tilt the move.
  start.y = 0;
  Vector3 dir = sponsor->GetForward();
  dir.y = 0;
  const SkillShareContext* share = context->ShareContext();
  // With no TargetId, or when that actor no longer exists, the caster moves the full distance
  // straight ahead.
  if (share && share->TargetId != 0) {
    if (CustomActor* t = ActorMgr::GetActor(share->TargetId)) {
      const Vector3 tp = t->GetPositon();
      dir = Vector3(tp.x, 0, tp.z) - start;
      const float D = dir.magnitude();
      // Already within the stopping gap k, so there is nothing to move. Leaving here also keeps D
      // - k below from becoming zero or negative.
      if (k >= D) return 1;
      // Stops k short of the target without exceeding the row's distance. With d = 8, a target 5
      // away and k = 1, the move is min(8, 4) = 4; at speed 10 it takes 0.4 s.
      d = std::fmin(d, D - k);
    }
  }
  Vector3 end = start + dir.normalized() * d;
  // On false the distance is measured again from start to end, so the duration below matches the
  // line actually travelled and the speed stays v.
  if (!FightUtil::FixLineMovePoint(start, end)) d = (end - start).magnitude();
  // A zero or broken speed would lock the player in place for an endless move.
  if (!(v > 0) || !std::isfinite(d) || !std::isfinite(v)) {
    Debug::LogError("FightHandle: self-move of posture " + std::to_string(row->PostureId) + " has speed " +
                    std::to_string(v) + " and distance " + std::to_string(d));
    return 1;
  }
  // A negative distance puts the end point behind the caster, so the absolute value is needed to
  // keep the duration positive.
  if (BattleModule* battle = sponsor->battleModule.Get()) battle->SkillMoveTo(end, std::fabs(d) / v, 0, 0, 0);
  Tell("self move", 0, sponsor, end, std::fabs(d) / v);
  return 1;
}

int32_t FightHandle::TakeCastProgress(SkillContext* context, CustomActor* sponsor, CustomActor*) {
  // value2 is in milliseconds: 2500 shows a 2.5 second progress.
  sponsor->ShowCastProgress(static_cast<float>(Row(context)->value2.n.i()) / 1000.0f, 1);
  return 0;
}

// ----------------------------------------------------------------- ghosts and bullets

int32_t FightHandle::TakeModelGhost(SkillContext* context, CustomActor* sponsor, CustomActor*) {
  GameObject* model = Alive(sponsor->model) ? sponsor->model.Get() : nullptr;
  if (!model) return 0;
  // Gives null when the child is missing or has no live skinned renderer, which lets the code
  // below try one child name after the other.
  auto skinned = [model](const char* child) -> SkinnedMeshRenderer* {
    Transform* t = model->transform()->Find(child);
    Ref<SkinnedMeshRenderer> r = t ? t->gameObject()->GetComponent<SkinnedMeshRenderer>() : nullptr;
    return Alive(r) ? r.Get() : nullptr;
  };
  // The merged "combined" mesh is preferred, with "body" as the fallback. The shader name must
  // change together with the mesh, as each has its own transparent shader.
  SkinnedMeshRenderer* source = skinned("combined");
  const std::string* shaderName = &ShaderManager::ShaderCharacterCombineTransparent;
  if (!source) {
    source = skinned("body");
    shaderName = &ShaderManager::ShaderCharacterTransparent;
  }
  if (!source || !source->sharedMaterial()) return 0;
  // A copy is needed because the shader is replaced next; doing that on the shared material would
  // change every renderer that uses it.
  Ref<Material> material = MakeRef<Material>(*source->sharedMaterial());
  ShaderManager* shaders = AppFacade::LiveManager<ShaderManager>(ManagerName::Shader);
  // Without a live shader manager, the shader is looked up by name through the engine instead.
  material->SetShader(shaders ? shaders->FindShader(*shaderName) : Shader::Find(*shaderName).Get());
  // "MG" declares two values: the fade keeps the component's own time.
  const SkillTimePoint* row = Row(context);
  Ref<SkillModelGhost> ghost = model->AddComponent<SkillModelGhost>();
  ghost->mesh = {Ref<SkinnedMeshRenderer>(source)};
  ghost->material = material;
  ghost->duration = row->value1.n.f();
  ghost->delta = row->value2.n.f();
  Tell("ghost trail", 0, sponsor, sponsor->GetPositon(), ghost->duration);
  return 0;
}

int32_t FightHandle::TakeBullet(SkillContext* context, CustomActor* sponsor, CustomActor*) {
  BattleModule* battle = sponsor->battleModule.Get();
  if (!battle) return 0;
  const SkillTimePoint* row = Row(context);
  // value6 raises the starting point above the caster's position: a caster at y = 0.5 with value6
  // = 1.2 fires from y = 1.7.
  const Vector3 start = sponsor->GetPositon() + Vector3(0, row->value6.n.f(), 0);
  // value3 is stored as a whole number and value2 as milliseconds, so both are converted here;
  // 3000 is passed as 3 seconds. The context goes along because the bullet is set up from the row
  // that fired it.
  battle->AddBullet(static_cast<BulletType>(row->value1.n.u()), context, start, row->value4.n.f(), row->value5.n.f(),
                    static_cast<float>(row->value3.n.i()), row->value7.n.u(), row->value8.n.u(),
                    static_cast<float>(row->value2.n.u()) * 0.001f);
  Tell(row->value1.n.u() == 1 ? "exploding bullet" : "bullet", row->value7.n.u(), sponsor, start,
       static_cast<float>(row->value2.n.u()) * 0.001f);
  return 0;
}

// ----------------------------------------------------------------- conditions

bool FightHandle::CheckSkillTianFu(SkillContext* context, CustomActor* sponsor, CustomActor*) {
  // The condition holds when the caster's value at this index is anything but NaN, so a stored 0
  // still passes. A caster without a value module fails.
  const ValueModule* values = sponsor ? sponsor->valueModule.Get() : nullptr;
  if (!values) return false;
  const uint32_t index = Row(context)->value1.n.u();
  // GetValue takes a signed index; a larger unsigned number would turn negative in the cast, so it
  // counts as not met.
  if (index > static_cast<uint32_t>(INT32_MAX)) return false;
  return !std::isnan(values->GetValue(static_cast<int32_t>(index)));
}

bool FightHandle::TakeSkillTimePointCondition(SkillContext* context, CustomActor* sponsor, CustomActor* target) {
  const SkillTimePoint* row = Row(context);
  if (!row) return false;
  // Condition rows keep their kind in the same actionType field that action rows use, so it is
  // read here as a SkillConditionType. Any other kind counts as not met.
  if (static_cast<SkillConditionType>(row->actionType) == SkillConditionType::CheckTianFu)
    return CheckSkillTianFu(context, sponsor, target);
  return false;
}

bool FightHandle::TakeSkillTimePointGroupCheck(SkillContext*, Game::Skill::BaseSkillTimePoint*, CustomActor*,
                                               CustomActor*) {
  return false;
}

// Logs only the ground coordinates x and z, and actor 0 for a null sponsor. snprintf cuts a line
// that would exceed the buffer instead of overrunning it.
void FightHandle::Shown(const char* what, uint32_t id, const CustomActor* sponsor, Vector3 where, float seconds) {
  char line[160];
  std::snprintf(line, sizeof line, "fight: %s %u of %u at (%.2f, %.2f) for %.2f s", what, id,
                sponsor ? sponsor->globalId() : 0u, where.x, where.z, seconds);
  Debug::Log(line);
}

}  // namespace OvyraExtend
