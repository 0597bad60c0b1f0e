#pragma once
// The follow camera on the camera rig's root: it keeps the root on its target (the local
// player's anchor or a locked actor), applies the player's pitch and yaw drags within the
// pitch limits, turns the rig toward a target rotation, eases the field of view, plays shakes
// and camera clips. Its late step also runs the actors' late pass and the float tips, so
// both see the camera where it ends the frame.
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "framework/AppRecords.h"
#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/ImageEffect.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "net/LogicManager.h"
#include "resources/ResHelper.h"

namespace OvyraExtend {

struct CameraRotateInfo {
  enum class Axis : int32_t { eX = 1, eY = 2 };
  Axis axis = Axis::eX;
  float changeAngle = 0;
  int32_t space = 0;  // world 0, self 1: recorded, not consulted
};

// The bloom the follow camera can add to the main camera.
class FastBloom final : public OvyraEngine::ImageEffect {
  OVYRA_TYPE(FastBloom)
 public:
  int blurIterations = 1;
  float threshold = 0.2f;
  float intensity = 0.2f;
  float blurSize = 0.25f;
  OvyraEngine::Ref<OvyraEngine::Shader> fastBloomShader;

 protected:
  void OnRenderImage(OvyraEngine::RenderTexture* source, OvyraEngine::RenderTexture* destination) override;

 private:
  OvyraEngine::Ref<OvyraEngine::Material> material_;
};

class AttachCamera final : public OvyraEngine::ScriptBehaviour, public IFollowCamera {
  OVYRA_TYPE(AttachCamera)
 public:
  static constexpr float kDefaultTime = std::numeric_limits<float>::quiet_NaN();

  // ----- the logic manager's view (IFollowCamera) -----
  void ResetInitParam() override;
  void SetTargetRootOffY(float nOffy) override { yOffsetVector.y = nOffy; }
  // A pitch (about x) or yaw (about y) request in the rig's own space.
  void Rotate(OvyraEngine::Vector3 axis, float angle) override;
  void SetTargetRot(OvyraEngine::Vector3 rot, float time) override;
  void ForceFollow() override { force_follow = true; }

  void SetTarget(OvyraEngine::Transform* t);
  void SetLockTargetId(uint32_t id) { lockTargetId = id; }
  void Rotate(CameraRotateInfo::Axis axis, float angle, int32_t space);
  void DisableRotate() { bDisableRotate = true; }
  void SetCameraAngleXLimit(float angleXLimitMin, float angleXLimitMax) {
    m_angleXLimitMin = angleXLimitMin;
    m_angleXLimitMax = angleXLimitMax;
  }
  void RotateToDest(float angleX, float angleY);
  void SetCameraRotY(int32_t y);
  void ResetXAngleParam();
  void ResetPos();
  void Shock(OvyraEngine::Vector3 rot, float amp, float freq, float time);
  void PlayCameraAnimation(const std::string& abName, const std::string& animName);
  void PlayRootCameraAnimation(const std::string& abName, const std::string& animName);
  float GetEulerAngles() const { return cameraParam.rotation.y; }
  void AddBloomEffect();
  void SetLogicForceFollow(bool) { logic_force_follow = true; }
  void SetDesPos(OvyraEngine::Vector3 destPos) { desPos_ = destPos; }
  // Into (-180, 180], then the limits (0 is none on that side).
  float ClampAngleX(float x) const;

  OvyraEngine::Ref<OvyraEngine::Transform> target;
  OvyraEngine::Vector3 yOffsetVector{0, 1, 0};
  bool immediateToTarget = true;
  float follow_dis_max = 10;
  bool force_follow = false;
  bool logic_force_follow = true;
  float smooth_time = 0.2f;
  OvyraEngine::Ref<OvyraEngine::Camera> camera;
  OvyraEngine::Quaternion target_rot = OvyraEngine::Quaternion::identity();
  OvyraEngine::Quaternion target_rot_begin = OvyraEngine::Quaternion::identity();
  float target_rot_set_time = 0;
  float target_rot_duration = 0;
  float target_fov = 40;
  float fov_speed = 0;
  OvyraEngine::Ref<OvyraEngine::Transform> tf;
  float m_shock_start_time = 0, m_shock_time = 0, m_shock_amp = 0, m_shock_freq = 0;
  OvyraEngine::Vector3 m_shock_dir;
  std::vector<CameraRotateInfo> cameraRotateInfos;
  float m_angleXLimitMin = 10, m_angleXLimitMax = 80;
  OvyraEngine::Vector3 eulerXAngle, eulerYAngle;
  float lastEulerXAngle = 0;
  OvyraEngine::Ref<ResHelper> resHelper;
  OvyraEngine::Ref<OvyraEngine::Animation> _animation;
  OvyraEngine::Ref<OvyraEngine::Animation> _rootAnimation;
  OvyraEngine::Ref<OvyraEngine::Transform> _transform;
  std::map<std::string, std::map<std::string, OvyraEngine::Ref<OvyraEngine::AnimationClip>>> clips;
  uint32_t lockTargetId = 0;
  OvyraEngine::Ref<OvyraEngine::GameObject> shadowCamera;
  CameraParam cameraParam;
  bool bDisableRotate = false;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  void PlayAnimation(OvyraEngine::Animation* anim, const std::string& abName, const std::string& animName);
  static void PlayClip(OvyraEngine::Animation* anim, OvyraEngine::AnimationClip* clip);
  bool ShockArmed() const {
    return m_shock_start_time != 0 && m_shock_time != 0 && m_shock_freq != 0 && m_shock_amp != 0;
  }

  OvyraEngine::Vector3 desPos_;
};

}  // namespace OvyraExtend
