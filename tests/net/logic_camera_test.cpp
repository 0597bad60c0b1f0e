// The camera rig of the logic manager: the rig built around the scene's main camera, zoom
// within its limits, the damped depth glide and the hand-back from another camera.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "script_api/Export2Lua.h"
#include "actors/ActorMgr.h"
#include "actors/TriggerInfo.h"
#include "control/AttachCamera.h"
#include "control/LocalPlayer.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "net/LogicManager.h"
#include "scene/ShadowCamera.h"
#include "tests/support/LogCapture.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Builds the camera rig of LogicManager around a tagged main camera and drives it with
// Engine::Frame. The rig is a chain: cameraRoot carries the rotation and the follow camera,
// cameraMiddle below it carries the depth as a negative local z, and the camera sits at the
// middle's origin. The tests change these through zooms, glides, hand-backs and turn triggers, and
// read the result from the transforms and LogicManager's static fields. A time of kNow, a NaN,
// asks for placement at once rather than a glide.
constexpr float kNow = std::numeric_limits<float>::quiet_NaN();

class CameraRig : public ::testing::Test {
 protected:
  // The rig and its glide state are static, so they would carry over from one test to the next
  // unless cleared here. nLastMiddleCameraZ goes back to the normal depth because a new rig starts
  // from it.
  void SetUp() override {
    Engine::Reset();
    LogicManager::cameraRoot = LogicManager::cameraMiddle = nullptr;
    LogicManager::destMiddleCameraZ = LogicManager::destMiddleCameraZTime = 0;
    LogicManager::destMiddleCameraVelocity = {};
    LogicManager::nLastMiddleCameraZ = LogicManager::nNormalMiddleCameraZ;
    lm = GameObject::Create("GameManager")->AddComponent<LogicManager>();
    Ref<GameObject> cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<Camera>();
    cam->AddComponent<AudioListener>();
    cam->transform()->SetPosition(Vector3(5, 8, -3));
    cam->transform()->SetEulerAngles(Vector3(30, 45, 0));
  }
  void TearDown() override {
    LogicManager::cameraRoot = LogicManager::cameraMiddle = nullptr;
    Engine::Reset();
  }
  static float Z() { return LogicManager::cameraMiddle->transform()->localPosition().z; }
  static AttachCamera* Follow() { return LogicManager::cameraRoot->GetComponent<AttachCamera>().Get(); }
  // ASSERT_TRUE needs a void function, and a failure in here leaves Build only; the calling test
  // runs on.
  void Build() {
    LogicManager::CreateSceneCameraRoot();
    ASSERT_TRUE(LogicManager::cameraRoot);
    LogicManager::TryCreateAndRefreshCamera(0);
    ASSERT_TRUE(Follow());
  }

  Ref<LogicManager> lm;
  Ref<Camera> camera;
};

// The main camera starts at pitch 30 and yaw 45: the rig keeps the yaw, while the pitch becomes
// the follow camera's own 35.
TEST_F(CameraRig, RigTakesTheMainCameraAtTheLastDepth) {
  Build();
  Transform* cam = camera->transform();
  EXPECT_EQ(cam->parent(), LogicManager::cameraMiddle->transform());
  EXPECT_EQ(LogicManager::cameraMiddle->transform()->parent(), LogicManager::cameraRoot->transform());
  EXPECT_EQ(cam->localPosition(), Vector3::zero());
  EXPECT_NEAR(LogicManager::GetCameraEulerAngles().y, 45, 1e-3);
  EXPECT_NEAR(LogicManager::GetCameraEulerAngles().x, 35, 1e-3);  // the follow camera's pitch
  EXPECT_FLOAT_EQ(Z(), -15.5f);
  EXPECT_FALSE(camera->gameObject()->GetComponent<AudioListener>());
}

TEST_F(CameraRig, ZoomStaysWithinItsBoundsIncluded) {
  Build();
  Ref<GameObject> anchor = GameObject::Create("anchor");
  Follow()->SetTarget(anchor->transform());
  const Quaternion before = LogicManager::cameraRoot->transform()->localRotation();
  LogicManager::Zoom(-4.5f, 10);  // to -20, the far bound
  EXPECT_FLOAT_EQ(Z(), -20);
  EXPECT_FLOAT_EQ(LogicManager::nLastMiddleCameraZ, -20);
  Engine::Frame(0.02f);  // the pitch request is the follow camera's next late step
  const Quaternion tilted = LogicManager::cameraRoot->transform()->localRotation();
  EXPECT_GT(Quaternion::Angle(before, tilted), 9.9f);
  LogicManager::Zoom(-0.01f, 10);  // one step beyond: nothing changes
  Engine::Frame(0.02f);
  EXPECT_FLOAT_EQ(Z(), -20);
  EXPECT_FLOAT_EQ(LogicManager::nLastMiddleCameraZ, -20);
  // A zoom refused at the bound must drop its pitch request too, or the view would tilt on while
  // the depth stands still.
  EXPECT_EQ(LogicManager::cameraRoot->transform()->localRotation(), tilted);
  LogicManager::Zoom(15, 0);  // to -5, the near bound
  EXPECT_FLOAT_EQ(Z(), -5);
  LogicManager::Zoom(0.01f, 0);
  EXPECT_FLOAT_EQ(Z(), -5);
  // The equip state's offset glides the camera closer and shifts both bounds.
  Ref<LocalPlayer> me = MakeRef<LocalPlayer>();
  me->RefreshMiddleCameraDistance(true);
  EXPECT_FLOAT_EQ(LogicManager::middleCameraDiff, -1.5f);
  // Depth -5 plus the offset -1.5 gives the glide's target -6.5. The same offset moves the far
  // bound from -20 to -21.5, where ZoomMax lands.
  EXPECT_FLOAT_EQ(LogicManager::destMiddleCameraZ, -6.5f);
  EXPECT_FLOAT_EQ(LogicManager::destMiddleCameraZTime, 0.3f);
  LogicManager::ZoomMax();
  EXPECT_FLOAT_EQ(Z(), -21.5f);
  me->RefreshMiddleCameraDistance(false);
  EXPECT_FLOAT_EQ(LogicManager::middleCameraDiff, 0);
}

// A depth that is no number or infinite changes nothing, at once or as a glide.
TEST_F(CameraRig, NonFiniteDepthsChangeNothing) {
  Build();
  // -15.5 + 2 = -13.5, a depth that differs from the default, so a reset caused by a bad value
  // would show in the checks below.
  LogicManager::Zoom(2, 0);
  const float inf = std::numeric_limits<float>::infinity();
  for (float v : {kNow, inf, -inf}) {
    SCOPED_TRACE(v);
    LogicManager::Zoom(v, 0);
    LogicManager::SetMiddleCameraDistance(v, kNow);
    LogicManager::SetMiddleCameraDistance(v, 0.2f);
    Engine::Frame(0.05f);
    EXPECT_FLOAT_EQ(Z(), -13.5f);
    EXPECT_FLOAT_EQ(LogicManager::nLastMiddleCameraZ, -13.5f);
    // destMiddleCameraZ is 0 while no glide runs, so this shows that the 0.2 s call started none.
    EXPECT_EQ(LogicManager::destMiddleCameraZ, 0);
  }
  LogicManager::Zoom(-1, 0);  // still answers after them
  EXPECT_FLOAT_EQ(Z(), -14.5f);
}

TEST_F(CameraRig, GlidesEndShiftAndCancel) {
  Build();
  LogicManager::SetMiddleCameraDistance(-10, 0.2f);
  EXPECT_FLOAT_EQ(LogicManager::destMiddleCameraZ, -10);
  Engine::Frame(0.05f);
  const float mid = Z();
  EXPECT_GT(mid, -15.5f);
  EXPECT_LT(mid, -10);
  // A second glide shifts the running target by its change from the current depth.
  LogicManager::SetMiddleCameraDistance(mid + 1, 0.2f);
  // The change is (mid + 1) - mid = 1, and the running target -10 moves by it to -9, whatever mid
  // was.
  EXPECT_NEAR(LogicManager::destMiddleCameraZ, -9, 1e-4);
  // The target goes back to 0 when a glide ends. The cap of 200 frames, 10 s of game time, keeps a
  // glide that does not end from hanging the test.
  for (int i = 0; i < 200 && LogicManager::destMiddleCameraZ != 0; ++i) Engine::Frame(0.05f);
  EXPECT_EQ(LogicManager::destMiddleCameraZ, 0);
  EXPECT_NEAR(Z(), -9, 1e-3);
  // NaN places at once and ends a glide (the scripts' function is the same call).
  Export2Lua::SetMiddleCameraDistance(-12, 1);
  Export2Lua::SetMiddleCameraDistance(-7, kNow);
  EXPECT_FLOAT_EQ(Z(), -7);
  EXPECT_EQ(LogicManager::destMiddleCameraZ, 0);
  Engine::Frame(0.05f);
  EXPECT_FLOAT_EQ(Z(), -7);
  // A target of 0 is no glide.
  LogicManager::SetMiddleCameraDistance(0, 0.5f);
  // 0 cannot serve as a target because the same value marks the absence of a glide.
  Engine::Frame(0.05f);
  EXPECT_FLOAT_EQ(Z(), -7);
}

TEST_F(CameraRig, HandBackFromAnotherCamera) {
  // Before any rig both do nothing.
  Ref<GameObject> plot = GameObject::Create("PlotCamera");
  Ref<Camera> from = plot->AddComponent<Camera>();
  from->fieldOfView = 40;
  plot->transform()->SetPosition(Vector3(1, 2, 3));
  plot->transform()->SetEulerAngles(Vector3(10, 90, 0));
  LogicManager::SetCameraFadeBack(from.Get(), 1);
  LogicManager::SetCameraTransformImmediate(plot->transform());

  Build();
  const Vector3 r = LogicManager::GetCameraEulerAngles();
  // The rig takes over the other camera's yaw, field of view and world position within this call,
  // before a frame has run.
  LogicManager::SetCameraFadeBack(from.Get(), 1);
  EXPECT_NEAR(LogicManager::GetCameraEulerAngles().y, 90, 1e-3);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
  EXPECT_NEAR(Vector3::Distance(camera->transform()->position(), Vector3(1, 2, 3)), 0, 1e-3);
  EXPECT_TRUE(Follow()->force_follow);
  // The follow camera turns back to where the rig looked.
  for (int i = 0; i < 30; ++i) Engine::Frame(0.05f);
  // 30 frames of 0.05 s make 1.5 s, past the fade's 1 s, so the yaw is back at the 45 saved in r.
  EXPECT_NEAR(LogicManager::GetCameraEulerAngles().y, r.y, 1e-2);

  plot->transform()->SetPosition(Vector3(-4, 1, 6));
  LogicManager::SetCameraTransformImmediate(plot->transform());
  EXPECT_NEAR(LogicManager::GetCameraEulerAngles().y, 90, 1e-3);
  EXPECT_NEAR(Vector3::Distance(camera->transform()->position(), Vector3(-4, 1, 6)), 0, 1e-3);
}

TEST_F(CameraRig, TurnTriggerTurnsTheFollowCamera) {
  Build();
  TriggerInfo turn;
  // The fields after the first are pitch 20, yaw 135 and the time 0.5 s; the 12 frames of 0.05 s
  // below cover 0.6 s.
  turn.SetData("1;20;135;0.5");
  ActorMgr::TurnCamera(turn);
  for (int i = 0; i < 12; ++i) Engine::Frame(0.05f);
  EXPECT_NEAR(LogicManager::GetCameraEulerAngles().y, 135, 1e-2);
  EXPECT_NEAR(LogicManager::GetCameraEulerAngles().x, 20, 1e-2);
  TriggerInfo now;
  now.SetData("1;0;10");  // no time: 45 degrees a second
  ActorMgr::TurnCamera(now);
  Engine::Frame(0.05f);
  // From 135 to 10 is 125 degrees, about 2.8 s at 45 degrees a second. One frame turns roughly
  // 2.25 degrees, so a yaw above 100 rules out a jump; the 120 frames below give 6 s.
  EXPECT_GT(LogicManager::GetCameraEulerAngles().y, 100);
  for (int i = 0; i < 120; ++i) Engine::Frame(0.05f);
  EXPECT_NEAR(LogicManager::GetCameraEulerAngles().y, 10, 1e-2);
}

TEST_F(CameraRig, TheShadowCameraComesAndGoesWithTheFollowCamera) {
  Build();
  ASSERT_TRUE(ShadowCamera::instance());
  EXPECT_EQ(ShadowCamera::instance()->gameObject()->name(), "Shadow Camera");
  EXPECT_EQ(ShadowCamera::instance()->followTarget.Get(), LogicManager::cameraRoot->transform());
  EngineObject::Destroy(LogicManager::cameraRoot.Get());
  // Destroy takes effect as frames run, not at the call, so two are run before the shadow camera
  // is expected gone.
  Engine::Frame(0.02f);
  Engine::Frame(0.02f);
  EXPECT_FALSE(ShadowCamera::instance() && Alive(ShadowCamera::instance()->gameObject()));
}

TEST_F(CameraRig, SceneWithoutMainCameraGetsNoRig) {
  EngineObject::DestroyImmediate(camera->gameObject());
  OvyraTest::LogCapture log;
  LogicManager::CreateSceneCameraRoot();
  // The second call checks that a missing main camera is not logged anew on a repeated try.
  LogicManager::CreateSceneCameraRoot();
  EXPECT_FALSE(LogicManager::cameraRoot);
  EXPECT_LE(log.Errors().size(), 1u);
  LogicManager::Zoom(-1, 0);  // no rig: nothing to move, nothing breaks
  EXPECT_EQ(LogicManager::GetCameraEulerAngles(), Vector3::zero());
}

}  // namespace

namespace {

TEST_F(CameraRig, TheVoiceServiceIsMadeOnceWithItsSpeechObject) {
  LogicManager::_speechManager.Reset();
  Engine::Frame(0.02f);
  WWWSpeechManager* first = LogicManager::SpeechManager();
  ASSERT_TRUE(first);
  EXPECT_EQ(LogicManager::SpeechManager(), first);
  Ref<GameObject> speech = GameObject::Find("Speech");
  ASSERT_TRUE(speech);
  EXPECT_TRUE(speech->IsPersistent());
  EXPECT_EQ(first->AudioSource(), speech->GetComponent<AudioSource>().Get());
  Engine::Frame(0.02f);
  Engine::Frame(0.02f);
  // Two frames since creation give two updates: the service is driven once a frame, however often
  // SpeechManager() was called.
  EXPECT_EQ(first->updateCount(), 2);
}

}  // namespace
