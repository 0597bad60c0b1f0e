/*
 * Drives the camera rig once per frame from state that other calls leave behind. Drags are queued,
 * a turn is kept as start, goal, start time and duration, and a shake as four numbers and a
 * direction. LateUpdate reads them in a fixed order: lock, drags, position, field of view, turn.
 * Awake fills tf, so it must run before the methods that move the rig. Camera clips go through a
 * cache of copies, filled by an asynchronous load.
 */
#include "control/AttachCamera.h"

#include <algorithm>

#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "native/core/PackageNames.h"
#include "scene/ShaderManager.h"
#include "scene/ShadowCamera.h"
#include "ui/PanelFloatTip.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(FastBloom, ImageEffect, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(AttachCamera, ScriptBehaviour, "", kGameModule, kTypeNone)

void FastBloom::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
  if (!fastBloomShader) {
    Graphics_Blit(source, destination, nullptr);
    return;
  }
  if (!material_) material_ = MakeRef<Material>(fastBloomShader.Get());
  material_->SetVector("_Parameter", Vector4(blurSize, 0, threshold, intensity));
  for (int i = 0; i < blurIterations; ++i) Graphics_Blit(source, source, material_.Get());
  Graphics_Blit(source, destination, material_.Get());
}

namespace {
// Wrapped before the clamp: a small negative pitch reads back as 350 and would snap to the limit.
float Signed180(float a) {
  // The remainder keeps its sign and lies between -360 and 360, so one correction is enough: 350
  // becomes -10, -190 becomes 170 and -180 becomes 180.
  a = std::fmod(a, 360.0f);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return a;
}
}  // namespace

float AttachCamera::ClampAngleX(float x) const {
  x = Signed180(x);
  // With limits of 10 and 80, an engine reading of 350 becomes -10 and is raised to 10.
  if (m_angleXLimitMin != 0 && x < m_angleXLimitMin)
    x = m_angleXLimitMin;
  else if (m_angleXLimitMax != 0 && x > m_angleXLimitMax)
    x = m_angleXLimitMax;
  return x;
}

void AttachCamera::Awake() {
  tf = Ref<Transform>(transform());
  camera = Ref<Camera>(Camera::main());
  Vector3 e = tf->eulerAngles();
  tf->SetEulerAngles(Vector3(35, e.y, e.z));
  if (camera) camera->fieldOfView = 40;
  if (camera) {
    GameObject* camObj = camera->gameObject();
    _animation = camObj->GetComponent<Animation>();
    if (!_animation) _animation = camObj->AddComponent<Animation>();
    _transform = Ref<Transform>(camera->transform());
  }
  if (_animation) _animation->wrapMode = WrapMode::Once;
  _rootAnimation = gameObject()->GetComponent<Animation>();
  if (!_rootAnimation) _rootAnimation = gameObject()->AddComponent<Animation>();
  resHelper = ResHelper::Get();
  if (ShadowCamera* sc = ShadowCamera::Create(tf.Get())) shadowCamera = Ref<GameObject>(sc->gameObject());
  m_angleXLimitMin = 10;
  m_angleXLimitMax = 80;
  target_fov = camera ? camera->fieldOfView : 40;
  SetTargetRot(tf->eulerAngles(), kDefaultTime);
  immediateToTarget = true;
  cameraParam.fieldOfView = target_fov;
  cameraParam.rotation = tf->eulerAngles();
  ResetXAngleParam();
  // A request to block rotation can come before the camera exists; it is taken over once and
  // cleared, so a later camera does not inherit it.
  bDisableRotate = ActorMgr::bDisableCameraRotateCache;
  ActorMgr::bDisableCameraRotateCache = false;
  ++ActorMgr::lateDrivers;
}

void AttachCamera::OnDestroy() {
  --ActorMgr::lateDrivers;
  ShadowCamera::DestroyCreated();
  shadowCamera.Reset();
  if (resHelper) ResHelper::Put(std::move(resHelper));
  resHelper.Reset();
}

void AttachCamera::SetTarget(Transform* t) {
  target = Ref<Transform>(t);
  if (t) tf->SetPosition(t->position());
}

void AttachCamera::Rotate(Vector3 axis, float angle) {
  // Only the larger component picks the axis, with pitch winning a tie. Its sign is not used, so
  // the direction of the turn has to be in the angle.
  Rotate(std::fabs(axis.y) > std::fabs(axis.x) ? CameraRotateInfo::Axis::eY : CameraRotateInfo::Axis::eX, angle, 1);
}

void AttachCamera::Rotate(CameraRotateInfo::Axis axis, float angle, int32_t space) {
  if (angle == 0 || (_rootAnimation && _rootAnimation->isPlaying())) return;
  cameraRotateInfos.push_back({axis, angle, space});
}

void AttachCamera::SetTargetRot(Vector3 rot, float time) {
  target_rot = Quaternion::Euler(rot.x, rot.y, 0);
  target_rot_begin = tf ? tf->rotation() : Quaternion::identity();
  target_rot_set_time = Time::time();
  // NaN, which is kDefaultTime, asks for a turn at 45 degrees per second: 90 degrees take 2
  // seconds. Tiny times become 0.002 because LateUpdate ignores a duration of 0.001 or less, and
  // the turn would not be made.
  if (std::isnan(time))
    target_rot_duration = Quaternion::Angle(target_rot_begin, target_rot) / 45.0f;
  else if (time <= 0.001f)
    target_rot_duration = 0.002f;
  else
    target_rot_duration = time;
}

void AttachCamera::RotateToDest(float angleX, float angleY) {
  const Vector3 e = tf->eulerAngles();
  tf->SetEulerAngles(Vector3(ClampAngleX(angleX), angleY, e.z));
  // Taking the goal from the rig itself makes LateUpdate see the turn as finished, so an earlier
  // turn does not pull the rig back.
  target_rot = tf->rotation();
}

void AttachCamera::SetCameraRotY(int32_t y) {
  const Vector3 e = tf->eulerAngles();
  tf->SetEulerAngles(Vector3(e.x, static_cast<float>(y), e.z));
}

void AttachCamera::ResetInitParam() {
  target_fov = cameraParam.fieldOfView;
  target_rot = Quaternion::Euler(cameraParam.rotation);
  tf->SetRotation(target_rot);
  immediateToTarget = true;
  ResetXAngleParam();
}

void AttachCamera::ResetXAngleParam() {
  if (std::fabs(lastEulerXAngle) <= 0.0001f) return;
  const Vector3 e = tf->eulerAngles();
  tf->SetEulerAngles(Vector3(ClampAngleX(lastEulerXAngle), e.y, e.z));
}

void AttachCamera::ResetPos() {
  if (!Alive(_transform)) return;
  _transform->SetLocalPosition(Vector3::zero());
  _transform->SetLocalRotation(Quaternion::identity());
}

void AttachCamera::Shock(Vector3 rot, float amp, float freq, float time) {
  m_shock_start_time = Time::time();
  m_shock_time = time;
  m_shock_amp = amp;
  m_shock_freq = freq;
  m_shock_dir = Quaternion::Euler(rot) * Vector3(0, 0, 1);
}

void AttachCamera::AddBloomEffect() {
  if (!camera) return;
  Ref<FastBloom> b = camera->gameObject()->AddComponent<FastBloom>();
  b->blurIterations = 1;
  b->threshold = 0.2f;
  b->intensity = 0.2f;
  b->blurSize = 0.25f;
  auto* shaders = AppFacade::LiveManager<ShaderManager>(ManagerName::Shader);
  b->fastBloomShader = Ref<Shader>(shaders ? shaders->FindShader("Hidden/FastBloom") : Shader::Find("Hidden/FastBloom").Get());
}

void AttachCamera::PlayCameraAnimation(const std::string& abName, const std::string& animName) {
  PlayAnimation(_animation.Get(), abName, animName);
}

void AttachCamera::PlayRootCameraAnimation(const std::string& abName, const std::string& animName) {
  PlayAnimation(_rootAnimation.Get(), abName, animName);
}

void AttachCamera::PlayClip(Animation* anim, AnimationClip* clip) {
  anim->SetClip(clip);
  if (AnimationState* st = anim->State(clip->name())) st->time = 0;
  anim->Play(clip->name());
}

void AttachCamera::PlayAnimation(Animation* anim, const std::string& abName, const std::string& animName) {
  if (!Alive(anim)) return;
  // Script names: only bundles of the package, never a path out of it.
  if (!OvyraNative::IsSafeDataPath(abName) || animName.empty() || animName.find('\0') != std::string::npos) {
    Debug::LogError("camera clip refused: bundle \"" + abName + "\" clip \"" + animName + "\"");
    return;
  }
  auto& cache = clips[abName];
  if (auto it = cache.find(animName); it != cache.end() && it->second) {
    PlayClip(anim, it->second.Get());
    return;
  }
  if (!resHelper) return;
  // The load may finish after either object is destroyed, so the callback holds references and
  // checks both before use.
  Ref<Animation> hold(anim);
  Ref<AttachCamera> self(this);
  resHelper->AsyncLoadAnima(
      abName, animName,
      [self, hold, abName, animName](const ResHelper::Objects& arr) {
        if (!Alive(self) || !Alive(hold) || !arr || arr->Length() == 0) return false;
        auto clip = DynamicRefCast<AnimationClip>(arr->GetValue(0));
        if (!clip) return false;
        auto& cache = self->clips[abName];
        // Two requests made before the first load ends can both reach this point; the second finds
        // the clip cached and neither adds nor plays it again.
        if (cache.count(animName)) return false;
        Ref<AnimationClip> copy = MakeRef<AnimationClip>(clip->name(), clip->length);
        copy->wrapMode = clip->wrapMode;
        copy->legacy = clip->legacy;
        cache[animName] = copy;
        hold->AddClip(copy.Get(), copy->name());
        PlayClip(hold.Get(), copy.Get());
        return true;
      },
      nullptr);
}

void AttachCamera::LateUpdate() {
  const float now = Time::time();
  if (_animation && !_animation->isPlaying()) _animation->Stop();
  if (_rootAnimation && !_rootAnimation->isPlaying()) _rootAnimation->Stop();
  // The id stays until its actor has a transform, so an actor can be locked before it appears; it
  // is then swapped for the transform and not looked up again.
  if (lockTargetId != 0) {
    if (CustomActor* a = ActorMgr::GetActor(lockTargetId); a && a->TF) {
      target = Ref<Transform>(a->TF);
      lockTargetId = 0;
    }
  }
  if (Alive(target)) {
    if (!cameraRotateInfos.empty() && !bDisableRotate) {
      // The angles are read afresh for each request so that they add up: two yaw drags of 5 turn
      // the rig by 10.
      for (const CameraRotateInfo& r : cameraRotateInfos) {
        const Vector3 e = tf->eulerAngles();
        if (r.axis == CameraRotateInfo::Axis::eX) {
          eulerXAngle.x = r.changeAngle;
          const float x = ClampAngleX(e.x + r.changeAngle);
          tf->SetEulerAngles(Vector3(x, e.y, e.z));
          lastEulerXAngle = x;
        } else if (r.axis == CameraRotateInfo::Axis::eY) {
          eulerYAngle.y = r.changeAngle;
          tf->SetEulerAngles(Vector3(e.x, e.y + r.changeAngle, e.z));
        }
      }
      // The goal becomes where the drags left the rig; otherwise a turn still running would undo
      // them in the same frame.
      SetTargetRot(tf->eulerAngles(), kDefaultTime);
    }
    // Cleared even while rotation is disabled, so blocked drags do not pile up and apply later.
    cameraRotateInfos.clear();
    const Vector3 dest = target->position() + yOffsetVector;
    const float d2 = (tf->position() - dest).sqrMagnitude();
    // Within 0.001 units of the goal the move is skipped, but not while a shake is armed, since a
    // shake can start with the rig at rest on its target.
    if (!(d2 <= 0.000001f && !ShockArmed())) {
      const float far2 = follow_dis_max * follow_dis_max;
      if (d2 < far2) force_follow = false;
      // Distances are compared squared, so the default limit of 10 is 100 here. This branch moves
      // without a shake; ForceFollow holds off its distance test until the rig is back inside the
      // limit.
      if (immediateToTarget || (d2 >= far2 && !force_follow)) {
        tf->SetPosition(dest);
        immediateToTarget = false;
      } else {
        const float t = now - m_shock_start_time;
        if (t < m_shock_time) {
          // A sine of m_shock_freq cycles per second whose height falls evenly to 0: an amplitude
          // of 0.4 over 2 seconds has 0.2 left after 1.
          const float wave = std::sin(t * m_shock_freq * 2 * Mathf::PI) * (m_shock_amp - t * m_shock_amp / m_shock_time);
          tf->SetPosition(dest + m_shock_dir * wave);
        } else {
          tf->SetPosition(dest);
          immediateToTarget = false;
          // Zeroing these disarms the shake, which lets the resting rig skip the move again.
          m_shock_start_time = m_shock_time = m_shock_amp = m_shock_freq = 0;
        }
      }
    }
  } else {
    cameraRotateInfos.clear();
  }
  if (Alive(camera) && camera->fieldOfView != target_fov)
    camera->fieldOfView = Mathf::SmoothDamp(camera->fieldOfView, target_fov, fov_speed, smooth_time,
                                            std::numeric_limits<float>::infinity(), Time::deltaTime());
  // Exact components: the engine's angle reads 0 within about 0.1 degree, which would stop
  // the turn short of its target.
  const Quaternion r = tf->rotation();
  const bool atTarget = r.x == target_rot.x && r.y == target_rot.y && r.z == target_rot.z && r.w == target_rot.w;
  if (!atTarget && target_rot_duration > 0.001f) {
    float s = std::clamp((now - target_rot_set_time) / target_rot_duration, 0.0f, 1.0f);
    // Eases in and out: a quarter of the time gives 0.0625 * 2.5, about 0.156 of the turn.
    s = s * s * (3 - 2 * s);
    tf->SetRotation(Quaternion::Slerp(target_rot_begin, target_rot, s));
  }
  ActorMgr::LateUpdateActor(now);
  CameraRelatedMgr::Instance().onUpdate(now);
}

}  // namespace OvyraExtend
