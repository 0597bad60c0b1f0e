// The follow camera: pitch limits, timed and default turns, shakes, snapping past the follow
// distance, rotation requests, clip loads and its late step's actor pass.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "actors/ActorMgr.h"
#include "control/AttachCamera.h"
#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "tests/support/LogCapture.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Passed as a turn time it selects the default speed, where the duration comes from the angle.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class FollowCamera : public ::testing::Test {
 protected:
  // The camera sits under the rig and the target is set before the first frame, so each test
  // starts with the root already on the target and a pitch of 35.
  void SetUp() override {
    Engine::Reset();
    Ref<GameObject> cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<Camera>();
    rig = GameObject::Create("CameraRoot");
    cam->transform()->SetParent(rig->transform(), false);
    follow = rig->AddComponent<AttachCamera>();
    player = GameObject::Create("anchor");
    follow->SetTarget(player->transform());
    Step();
  }
  void TearDown() override {
    follow.Reset();
    Engine::Reset();
  }
  static void Step(float dt = 0.02f) { Engine::Frame(dt); }
  // Euler angles read back as 0 to 360, so the upper half is folded below zero: 350 becomes -10,
  // while 35 stays 35.
  float Pitch() const {
    float x = rig->transform()->eulerAngles().x;
    return x > 180 ? x - 360 : x;
  }
  Vector3 Root() const { return rig->transform()->position(); }

  Ref<Camera> camera;
  Ref<GameObject> rig, player;
  Ref<AttachCamera> follow;
};

TEST_F(FollowCamera, CreationPitchFieldOfViewLimitsAndShadowCamera) {
  EXPECT_NEAR(Pitch(), 35, 1e-3);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
  EXPECT_EQ(follow->m_angleXLimitMin, 10);
  EXPECT_EQ(follow->m_angleXLimitMax, 80);
  EXPECT_TRUE(camera->gameObject()->GetComponent<Animation>());
  EXPECT_TRUE(rig->GetComponent<Animation>());
  EXPECT_TRUE(GameObject::Find("Shadow Camera"));
  EXPECT_EQ(ActorMgr::lateDrivers, 1);
  // Destroying the rig must also take down the shadow camera and give back its place in the late
  // driver count, or the count would stay at 1 for later cameras.
  EngineObject::DestroyImmediate(rig.Get());
  Step();
  EXPECT_FALSE(GameObject::Find("Shadow Camera"));
  EXPECT_EQ(ActorMgr::lateDrivers, 0);
}

// Each case drags from 35. With limits 10 and 80, -40 would give -5 and stops at 10, 60 would give
// 95 and stops at 80, and 20 lands on 55. Limits of 0 and 0 switch the clamp off, so -40 really
// reaches -5.
TEST_F(FollowCamera, PitchDragsStopAtTheLimitsAndAnyPitchWithoutThem) {
  struct Case {
    float min, max, drag, pitch;
  } cases[] = {{10, 80, -40, 10}, {10, 80, 60, 80}, {10, 80, 20, 55}, {0, 0, -40, -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drag);
    follow->SetCameraAngleXLimit(c.min, c.max);
    follow->RotateToDest(35, 0);
    follow->SetCameraAngleXLimit(c.min, c.max);
    follow->Rotate(CameraRotateInfo::Axis::eX, c.drag, 1);
    Step();
    const float expect = c.pitch > 180 ? c.pitch - 360 : c.pitch;
    const float got = Pitch();
    EXPECT_NEAR(std::fmod(got - expect + 720, 360), 0, 1e-2) << got;
  }
  // A pitch read back as 350 is ten degrees up: the lower limit takes it, not the upper.
  follow->SetCameraAngleXLimit(10, 80);
  follow->RotateToDest(-10, 0);
  EXPECT_NEAR(Pitch(), 10, 1e-3);
}

// A given time has a floor of 0.002 seconds, so 0 and 0.001 both become 0.002 and 0.5 passes
// unchanged. NaN asks for the default speed instead.
TEST_F(FollowCamera, TurnDurations) {
  struct Case {
    float time, duration;
  } cases[] = {{0, 0.002f}, {0.001f, 0.002f}, {0.5f, 0.5f}};
  for (const Case& c : cases) {
    follow->SetTargetRot(Vector3(35, 90, 0), c.time);
    EXPECT_FLOAT_EQ(follow->target_rot_duration, c.duration) << c.time;
  }
  // Puts the yaw back to 0 so the turn spans the full 90 degrees; at 45 degrees a second that
  // makes 2 seconds.
  follow->RotateToDest(35, 0);
  follow->SetTargetRot(Vector3(35, 90, 0), kNaN);
  EXPECT_NEAR(follow->target_rot_duration, 2.0f, 1e-3) << "45 degrees a second";
  // Smoothstep over half a second: a quarter of the way in, 15.6 % of the turn.
  follow->RotateToDest(35, 0);
  follow->SetTargetRot(Vector3(35, 90, 0), 0.5f);
  // A quarter of the duration gives 3 x 0.0625 - 2 x 0.015625 = 0.15625, about 14 degrees of the
  // 90.
  Step(0.125f);
  EXPECT_NEAR(rig->transform()->eulerAngles().y, 90 * 0.15625f, 0.5f);
  // This frame runs past the end, 0.625 of 0.5 seconds, and the turn must stop at 90 rather than
  // overshoot.
  Step(0.5f);
  EXPECT_NEAR(rig->transform()->eulerAngles().y, 90, 1e-2);
}

// The offset follows sin(2 pi x 2 x t) x (1 - t): two swings a second, fading out over one second.
// A zero direction vector still shakes, along z.
TEST_F(FollowCamera, AShakeDecaysAlongItsDirectionAndZeroMeansNone) {
  const Vector3 dest = player->transform()->position() + follow->yOffsetVector;
  EXPECT_EQ(Root(), dest);
  follow->Shock(Vector3::zero(), 1, 2, 1);
  Step(0.125f);  // t = 0.125: sin(0.5 pi) x (1 - 0.125)
  EXPECT_NEAR(Root().z - dest.z, 0.875f, 1e-3);
  Step(0.125f);  // t = 0.25: sin(pi)
  EXPECT_NEAR(Root().z - dest.z, 0, 1e-3);
  // Time is now past the end of the shake, so the root must return exactly to its resting point
  // and the stored shake time must clear to 0.
  Step(1.0f);
  EXPECT_EQ(Root(), dest);
  EXPECT_EQ(follow->m_shock_time, 0);
  follow->Shock(Vector3::zero(), 0, 2, 1);
  Step(0.125f);
  EXPECT_EQ(Root(), dest);
}

// The snap frame shows no offset, but the shake's clock keeps running from the call to Shock. The
// frames after it therefore continue at t = 0.25 and 0.375 instead of starting again from zero.
TEST_F(FollowCamera, AFarTargetSnapsAndAnArmedShakePlaysItsRemainder) {
  follow->Shock(Vector3::zero(), 1, 2, 1);
  player->transform()->SetPosition(Vector3(20, 0, 0));
  Step(0.125f);
  const Vector3 dest = Vector3(20, 1, 0);
  EXPECT_EQ(Root(), dest) << "beyond the follow distance the root snaps";
  EXPECT_NE(follow->m_shock_time, 0) << "and the shake waits";
  Step(0.125f);  // t = 0.25 from its start: sin(pi) x ...
  EXPECT_NEAR((Root() - dest).magnitude(), 0, 1e-3);
  Step(0.125f);  // t = 0.375: sin(1.5 pi) x 0.625
  EXPECT_NEAR(Root().z - dest.z, -0.625f, 1e-3);
}

TEST_F(FollowCamera, RotationRequestsAndTheirRefusals) {
  // A drag of zero is dropped before it is queued. The queue is checked without a frame in
  // between, since a frame could empty it and hide the difference.
  follow->Rotate(CameraRotateInfo::Axis::eY, 0, 0);
  EXPECT_TRUE(follow->cameraRotateInfos.empty());
  follow->Rotate(CameraRotateInfo::Axis::eY, 30, 0);
  Step();
  EXPECT_NEAR(rig->transform()->eulerAngles().y, 30, 1e-2);
  // From here the same drag of 30 must leave the yaw at 30, not 60, and no request may be left
  // waiting in the queue.
  follow->DisableRotate();
  follow->Rotate(CameraRotateInfo::Axis::eY, 30, 0);
  Step();
  EXPECT_NEAR(rig->transform()->eulerAngles().y, 30, 1e-2);
  EXPECT_TRUE(follow->cameraRotateInfos.empty());
}

// The first yaw of 40 is set while a half-second turn towards yaw 0 is running, and the turn wins.
// After a drag and more than three seconds of frames, the same call takes hold.
TEST_F(FollowCamera, AYawSetByHandLastsOnlyAfterADrag) {
  follow->RotateToDest(35, 0);
  follow->SetTargetRot(Vector3(35, 0, 0), 0.5f);
  follow->SetCameraRotY(40);
  Step();
  EXPECT_NEAR(rig->transform()->eulerAngles().y, 0, 0.1f) << "the timed turn holds the root";
  follow->Rotate(CameraRotateInfo::Axis::eY, 10, 0);
  Step();
  Step(3);
  follow->SetCameraRotY(40);
  Step();
  EXPECT_NEAR(rig->transform()->eulerAngles().y, 40, 0.1f);
}

// No actor has id 777. The id is kept so that it can be resolved later, and meanwhile the root
// follows the old target: (3, 0, 0) plus the one-unit height offset gives (3, 1, 0).
TEST_F(FollowCamera, ALockedIdWaitsForItsActor) {
  follow->SetLockTargetId(777);
  player->transform()->SetPosition(Vector3(3, 0, 0));
  Step();
  EXPECT_EQ(follow->lockTargetId, 777u);
  EXPECT_EQ(Root(), Vector3(3, 1, 0)) << "the old target stays";
}

TEST_F(FollowCamera, ClipNamesFromScriptsAreRefused) {
  OvyraTest::LogCapture log;
  // A parent step, an absolute path, a backslash and an empty bundle name: each is refused with
  // one log line, which makes the four counted below, and none leaves an entry in the clip cache.
  for (const char* bundle : {"../x", "/abs", "a\\b", ""}) {
    follow->PlayCameraAnimation(bundle, "sc00001");
    EXPECT_TRUE(follow->clips.empty()) << bundle;
  }
  EXPECT_EQ(log.CountContaining("camera clip refused"), 4);
}

TEST_F(FollowCamera, ACachedClipRestartsFromZero) {
  Ref<AnimationClip> clip = MakeRef<AnimationClip>("sc00001", 2.0f);
  // The cache is keyed by bundle path, then clip name. Filling it by hand, and adding the clip to
  // the camera's Animation under the same name, lets the play call work without a bundle load.
  follow->clips["Props/Art/Fx/Character/Skill/Animation"]["sc00001"] = clip;
  Animation* anim = camera->gameObject()->GetComponent<Animation>().Get();
  anim->AddClip(clip.Get(), "sc00001");
  follow->PlayCameraAnimation("Props/Art/Fx/Character/Skill/Animation", "sc00001");
  Step(0.5f);
  EXPECT_TRUE(anim->IsPlaying("sc00001"));
  // The clip is half a second in, so a replay that merely let it continue would leave the time at
  // 0.5 instead of 0.
  follow->PlayCameraAnimation("Props/Art/Fx/Character/Skill/Animation", "sc00001");
  EXPECT_FLOAT_EQ(anim->State("sc00001")->time, 0);
}

// The static flag holds a switch-off until a camera is created. It must be set before
// AddComponent, which moves it into the new component and clears it, so that it applies to one
// camera only.
TEST_F(FollowCamera, APendingRotationSwitchOffIsTakenByTheNextCamera) {
  ActorMgr::bDisableCameraRotateCache = true;
  Ref<GameObject> other = GameObject::Create("CameraRoot2");
  Ref<AttachCamera> next = other->AddComponent<AttachCamera>();
  EXPECT_TRUE(next->bDisableRotate);
  EXPECT_FALSE(ActorMgr::bDisableCameraRotateCache);
}

}  // namespace
