// The HUD's input half: the key table and the attack key the local player takes, the
// joystick panel, camera drags and zoom with its momentum, the touch control's fingers and
// pinches, its mouse form, the skill buttons' presses and the screen sticks.
#include <cmath>

#include "control/AttachCamera.h"
#include "control/JoyControl.h"
#include "control/JoyStick.h"
#include "control/TouchControl.h"
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "fx/SettingManager.h"
#include "tests/control/hud_fixture.h"
#include "tests/support/Scoped.h"
#include "ui/EventTriggerListener.h"

using namespace hud_fixture;

namespace {

using E = Control::EControl;

// Fixture for the input tests: it adds a camera rig to the HUD fixture and helpers that feed
// fingers to a separate touch control. What that control reports lands in zooms (pinch and wheel
// steps) and log (the other events, in order).
class HudInput : public Hud {
 protected:
  // The rig is registered as LogicManager::cameraRoot here, ahead of the Build() call the tests
  // make themselves. The main camera hangs below the rig, so turning the rig turns the view.
  void SetUp() override {
    Hud::SetUp();
    rig = GameObject::Create("CameraRoot");
    Ref<GameObject> cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>();
    cam->transform()->SetParent(rig->transform(), false);
    follow = rig->AddComponent<AttachCamera>();
    LogicManager::cameraRoot = rig;
  }
  void TearDown() override {
    // The fixture's own reference to the follow component goes before the base class tears the
    // scene down.
    follow.Reset();
    Hud::TearDown();
  }
  // A UI element over screen x 900..1100, y 500..700.
  void UiBlock() {
    Ref<GameObject> es = GameObject::Create("EventSystem");
    LogicManager::uiEventSystem = es->AddComponent<EventSystem>();
    LogicManager::uiPointerEventData = MakeRef<PointerEventData>();
    block = GameObject::Create("UIBlock");
    block->AddComponent<Canvas>();
    Ref<RectTransform> r = block->AddComponent<RectTransform>();
    // The 200 by 200 rectangle is centred on (1000, 600), which gives the 900..1100 and 500..700
    // ranges. Tests that need a finger on the UI use that centre point.
    r->SetSizeDelta(Vector2(200, 200));
    block->transform()->SetPosition(Vector3(1000, 600, 0));
    block->AddComponent<RawImage>();
  }
  // The engine type is written with its namespace because inside this class the plain name Touch
  // means the helper method below.
  static OvyraEngine::Touch T(int id, float x, float y, TouchPhase ph) {
    OvyraEngine::Touch t;
    t.fingerId = id;
    t.position = Vector2(x, y);
    t.phase = ph;
    return t;
  }
  // A touch control of its own: the HUD's is run by the frame too.
  TouchControl* Touch() {
    touchGo = GameObject::Create("touch");
    touch = touchGo->AddComponent<TouchControl>();
    return touch.Get();
  }
  // Held as members because Touch() hands out a raw pointer, which the test goes on using after
  // the helper has returned.
  Ref<GameObject> touchGo;
  Ref<TouchControl> touch;
  // Records what the touch control reports.
  void Listen(TouchControl* t) {
    // Only finger ids reach the log, not coordinates, so a test can compare a whole gesture with
    // one string such as "begin4;move4;". The zoom step is kept as a number because its size
    // matters.
    t->OnTouchZoom = MakeDelegate<TouchControl::TouchZoom>([this](float d) { zooms.push_back(d); });
    t->OnTouchZoomCancel = MakeDelegate<TouchControl::TouchZoomCancel>([this] { log += "cancel;"; });
    t->OnTouchFingerBegin = MakeDelegate<TouchControl::TouchFingerBegin>(
        [this](int32_t id, float, float) { log += "begin" + std::to_string(id) + ";"; });
    t->OnTouchFingerMove = MakeDelegate<TouchControl::TouchFingerMove>(
        [this](int32_t id, float, float) { log += "move" + std::to_string(id) + ";"; });
    t->OnTouchFingerEnd = MakeDelegate<TouchControl::TouchFingerEnd>(
        [this](int32_t id, float, float) { log += "end" + std::to_string(id) + ";"; });
    t->OnClick = MakeDelegate<TouchControl::Touch>([this](float, float) { log += "click;"; });
    t->OnRightClick = MakeDelegate<TouchControl::TouchRight>([this](float, float) { log += "right;"; });
  }
  // Runs one frame of the finger form: the touches are injected first, the frame is stepped, and
  // then the control reads them. UpdateMobileControl is called directly, so the choice between
  // fingers and mouse made by UpdateControl plays no part.
  void Frame(std::vector<OvyraEngine::Touch> touches, TouchControl* t) {
    Input::InjectTouches(std::move(touches));
    Step();
    t->UpdateMobileControl();
  }
  Ref<GameObject> rig, block;
  Ref<AttachCamera> follow;
  std::vector<float> zooms;
  std::string log;
};

TEST_F(HudInput, KeyTableKeepsTheFirstPressAndPicksTheLatestAttack) {
  Build();
  StepTo(1);
  // The table stores a value per key that grows with the time of the press. Stepping to time 1
  // first keeps this press apart from the up state, and the stored value lets the test show that a
  // repeated press leaves it alone.
  hud->SetKeyDown(E::eSkill2);
  float first = hud->controlState[E::eSkill2];
  // Reset by hand so that a second write by the repeated press below would be noticed.
  hud->cacheReleaseSkill = E::eNone;
  Step();
  hud->SetKeyDown(E::eSkill2);
  EXPECT_EQ(hud->controlState[E::eSkill2], first);
  EXPECT_EQ(hud->cacheReleaseSkill, E::eNone) << "set once, by the press from up";
  Step();
  hud->SetKeyDown(E::eSkill1);
  EXPECT_EQ(hud->GetLastInputAttackKey(), E::eSkill1) << "the later press";
  EXPECT_EQ(hud->cacheReleaseSkill, E::eNone);
  hud->ClearControlState();
  // No Step() lies between these two presses, so they carry the same time and the tie has to be
  // settled by the key's enum value.
  hud->SetKeyDown(E::eSkill1);
  hud->SetKeyDown(E::eSkillNormal);
  EXPECT_EQ(hud->GetLastInputAttackKey(), E::eSkillNormal) << "same frame: the lower value";
  hud->ClearControlState();
  // Both keys are down, yet neither counts as an attack key, so the answer stays eNone until the
  // jump key is pressed below.
  hud->SetKeyDown(E::eSkillSit);
  hud->SetKeyDown(E::eJoyMove);
  EXPECT_EQ(hud->GetLastInputAttackKey(), E::eNone);
  hud->SetKeyDown(E::eSkillJump);
  // A negative counter hides the attack key without releasing it: with the counter back at 0 the
  // same jump press is reported again, with no new SetKeyDown.
  hud->EnableAttackControlRefer = -1;
  EXPECT_EQ(hud->GetLastInputAttackKey(), E::eNone);
  hud->EnableAttackControlRefer = 0;
  EXPECT_EQ(hud->GetLastInputAttackKey(), E::eSkillJump);
  hud->SetKeyUp(E::eSkillJump);
  EXPECT_FALSE(hud->IsKeyDown(E::eSkillJump));
}

TEST_F(HudInput, SkillButtonsPressAndReleaseTheirOwnKeys) {
  Build();
  std::vector<std::pair<int, bool>> fired;
  // The cast depends on the skill control being the third entry of the HUD's control list; the
  // assertion stops the test if that order changes.
  auto* skill = dynamic_cast<SkillControl*>(hud->_listControl[2].Get());
  ASSERT_TRUE(skill);
  // Takes the place of the HUD's handler, so the presses below are recorded and do not reach the
  // key table. The lambda refers to a local vector and is itself replaced further down.
  skill->OnSkillFire = [&](E e, bool f) { fired.push_back({e, f}); };
  int sits = 0;
  Ref<GameObject> sp = ActorController::skillPanel;
  GameObject* jump = sp->transform()->Find("oSkillMain/oImgJumpBg")->gameObject();
  GameObject* sit = sp->transform()->Find("oSkillMain/oImgSitBg")->gameObject();
  // Sit's click goes to this extra listener alone. The expected list holds jump as 20 with press
  // and release, and sit as 21 with its press only, so the click adds no entry there.
  EventTriggerListener::Get(sit, EventTriggerType::PointerClick)->AddEventListener([&](const Ref<Object>&) { ++sits; });
  EventTriggerListener::Get(jump, EventTriggerType::PointerDown)->Raise(nullptr);
  EventTriggerListener::Get(jump, EventTriggerType::PointerUp)->Raise(nullptr);
  EventTriggerListener::Get(sit, EventTriggerType::PointerDown)->Raise(nullptr);
  EventTriggerListener::Get(sit, EventTriggerType::PointerClick)->Raise(nullptr);
  EXPECT_EQ(fired, (std::vector<std::pair<int, bool>>{{20, true}, {20, false}, {21, true}}));
  EXPECT_EQ(sits, 1);
  // Through the HUD the press reaches the key table.
  skill->OnSkillFire = [this](E e, bool f) { hud->SkillFire(e, f); };
  EventTriggerListener::Get(sp->transform()->Find("oSkillMain/oImgSill3")->gameObject(), EventTriggerType::PointerDown)
      ->Raise(nullptr);
  EXPECT_TRUE(hud->IsKeyDown(E::eSkill3));
}

TEST_F(HudInput, StickMovesAndStopsExceptDuringAPlot) {
  Build();
  // The form without a finger id is the keyboard's. The stick's y becomes the world's z: (0.3,
  // -0.4, 0) turns into the ground direction (0.3, 0, -0.4).
  hud->JoyStickMove(Vector3(0.3f, -0.4f, 0));
  EXPECT_EQ(hud->joyStickFingerId, -1) << "the keyboard";
  EXPECT_EQ(hud->JoyDesMovePos, Vector3(0.3f, 0, -0.4f));
  EXPECT_TRUE(hud->IsKeyDown(E::eJoyMove));
  bool playing = true;
  // The hook stays in force to the end of the test. With a plot playing, JoyStickStop leaves the
  // move key down and a stick move from finger 3 is not taken over, so the finger id remains -1.
  OvyraTest::ScopedHook plot(Util::plotPlaying, [&] { return playing; });
  hud->JoyStickStop();
  EXPECT_TRUE(hud->IsKeyDown(E::eJoyMove));
  hud->JoyStickMove(3, Vector2(1, 1));
  EXPECT_EQ(hud->joyStickFingerId, -1);
  // Unlike JoyStickStop, this call ends the movement even while the plot is playing, and it clears
  // the stick flag along with the key.
  hud->StopJoyStick();
  EXPECT_FALSE(hud->IsKeyDown(E::eJoyMove));
  EXPECT_FALSE(hud->controlByJoyStick);
}

TEST_F(HudInput, CameraDragsByQuarterAndMode) {
  Build();
  // The screen is 1280 by 720, so its quarters meet at (640, 360): (100, 100) lies in the
  // lower-left one and (100, 600) in the upper-left one.
  hud->OnTouchFingerBegin(0, 100, 100);
  EXPECT_FALSE(hud->cameraStart) << "the lower-left quarter is the stick's";
  hud->OnTouchFingerBegin(0, 100, 600);
  EXPECT_TRUE(hud->cameraStart) << "the upper-left quarter turns the camera";
  follow->cameraRotateInfos.clear();
  // The finger moves 64 pixels right and 100 down from (100, 600). A full screen width is 360
  // degrees, so the yaw is 64 * 360 / 1280 = 18 degrees; the vertical part queues nothing yet.
  hud->OnTouchFingerMove(0, 164, 500);
  ASSERT_EQ(follow->cameraRotateInfos.size(), 1u) << "pitch needs shiftDown";
  EXPECT_EQ(follow->cameraRotateInfos[0].axis, CameraRotateInfo::Axis::eY);
  EXPECT_NEAR(follow->cameraRotateInfos[0].changeAngle, 64 * 360.0f / 1280, 1e-4);
  hud->OnShiftPress(true);
  // The pitch is measured from y 600, where the drag began, and not from the 500 of the previous
  // move: 600 - 464 = 136 pixels, or 68 degrees over a height of 720. The x is unchanged, so no
  // yaw is queued.
  hud->OnTouchFingerMove(0, 164, 464);
  ASSERT_EQ(follow->cameraRotateInfos.size(), 2u);
  EXPECT_EQ(follow->cameraRotateInfos[1].axis, CameraRotateInfo::Axis::eX);
  EXPECT_NEAR(follow->cameraRotateInfos[1].changeAngle, 136 * 360.0f / 720, 1e-4);
  // recording mode: the dominant axis alone
  hud->_isOnRec = true;
  follow->cameraRotateInfos.clear();
  // From (164, 464) this is 136 pixels across and 4 down, so yaw wins; the next move is 2 across
  // and 160 down, so pitch wins. Shift is still held, which is why a missing pitch could not be
  // blamed on it.
  hud->OnTouchFingerMove(0, 300, 460);
  hud->OnTouchFingerMove(0, 302, 300);
  ASSERT_EQ(follow->cameraRotateInfos.size(), 2u);
  EXPECT_EQ(follow->cameraRotateInfos[0].axis, CameraRotateInfo::Axis::eY);
  EXPECT_EQ(follow->cameraRotateInfos[1].axis, CameraRotateInfo::Axis::eX);
  // the stick's finger never drags while it drives; a keyboard drive leaves every finger free
  hud->JoyStickMove(2, Vector2(0.5f, 0));
  // Finger 2 holds the stick, so the drag stays with finger 0 from the start of the test. The
  // keyboard move below sets the stick's finger back to -1, and the same touch is then accepted.
  hud->OnTouchFingerBegin(2, 900, 600);
  EXPECT_EQ(hud->curTouchFingerId, 0);
  hud->JoyStickMove(Vector3(0.5f, 0, 0));
  hud->OnTouchFingerBegin(2, 900, 600);
  EXPECT_EQ(hud->curTouchFingerId, 2);
}

TEST_F(HudInput, ZoomMomentumRunsForItsTimeAndTheStickBlocksIt) {
  Ref<GameObject> middle = GameObject::Create("CameraMiddle");
  middle->transform()->SetParent(rig->transform(), false);
  middle->transform()->SetLocalPosition(Vector3(0, 0, -15.5f));
  LogicManager::cameraMiddle = middle;
  Build();
  StepTo(2);
  // The acceleration is 0.7 / 0.09, about 7.78 per second squared. Starting from speed 1 it
  // reaches 1 + 7.78 * 0.3 = 3.33 at the end of the 0.3 s run.
  EXPECT_NEAR(ActorController::_zoomAcce, (1 - 0.3f) / 0.09f, 1e-5);
  hud->Zoom(0.37f);
  EXPECT_TRUE(hud->_zoom);
  hud->ZoomCancel();
  float t0 = Time::time();
  std::vector<float> speeds;
  float last = middle->transform()->localPosition().z;
  // Ten steps of 0.05 s cover 0.5 s, more than the momentum lasts, so the list holds both the
  // moving and the resting part. Each speed is the change of the middle node's local z over the
  // step.
  for (int i = 0; i < 10; ++i) {
    Step(0.05f);
    float z = middle->transform()->localPosition().z;
    speeds.push_back((z - last) / 0.05f);
    last = z;
  }
  EXPECT_EQ(hud->_zoomStartTime, 0) << "the momentum ends after 0.3 s";
  // The speed at frame time t is 1 + a (t - t0): from about 1 up to about 3.33.
  EXPECT_NEAR(speeds[0], 1 + ActorController::_zoomAcce * (Time::time() - t0 - 0.45f), 0.05f);
  EXPECT_GT(speeds[4], 2.9f);
  EXPECT_LT(speeds[4], 3.34f);
  // Index 5 is left out because that step lands on the 0.3 s limit itself, where float rounding
  // decides whether it still moves.
  for (size_t i = 6; i < speeds.size(); ++i) EXPECT_EQ(speeds[i], 0) << i;
  // Neither a pinch step nor the momentum moves the camera while the stick drives.
  hud->JoyStickMove(0, Vector2(1, 0));
  // Cleared by hand, since the earlier zoom left it set; otherwise a refused zoom could not be
  // told from an accepted one.
  hud->_zoom = false;
  hud->Zoom(0.5f);
  EXPECT_FALSE(hud->_zoom);
  hud->ZoomCancel();
  Step(0.05f);
  EXPECT_EQ(middle->transform()->localPosition().z, last);
}

TEST_F(HudInput, StickPanelPlacesTheBorderAndDynamicModeFollowsWithinTheLeftHalf) {
  Build();
  // The dynamic stick mode is read from this manager. It is registered with the shared facade, so
  // the test removes it again at its end to keep it from later tests.
  Ref<SettingManager> settings = AppFacade::Instance()->AddManager<SettingManager>(ManagerName::Setting);
  PointerEventData down;
  down.pointerId = 0;
  down.position = Vector2(300, 200);
  hud->OnJoyPanelDown(&down);
  EXPECT_TRUE(hud->joyStickDown);
  EXPECT_TRUE(hud->joyControl->enabled());
  Vector2 placed = hud->oJoyBorderTf->anchoredPosition();
  hud->JoyStickMoveOutRadius(Vector2(50, 0));
  EXPECT_EQ(hud->oJoyBorderTf->anchoredPosition(), placed) << "stick_dynamic 0";
  settings->set_stick_dynamic(true);
  // Forty pushes of 50 pixels ask for 2000 in all, far more than the half screen of 640, so the
  // limit has to act. It applies to the border's right edge, which is why the radius is added to
  // the centre.
  for (int i = 0; i < 40; ++i) hud->JoyStickMoveOutRadius(Vector2(50, 0));
  Vector3 sp = uiCamera->WorldToScreenPoint(hud->oJoyBorderTf->position());
  EXPECT_LE(sp.x + hud->_maxJoyRadius, 640.01f) << "never past the left half";
  // No finger on the screen: the held panel is released.
  Step();
  // The release is noticed by the controller's update and not by a pointer-up event; it also puts
  // the border back at its original position.
  hud->UpdateController(Time::time());
  EXPECT_FALSE(hud->joyStickDown);
  EXPECT_EQ(hud->oJoyBorderTf->anchoredPosition(), hud->joyOriPos);
  AppFacade::Instance()->RemoveManager(ManagerName::Setting);
}

TEST_F(HudInput, PinchStepsFromWholePixels) {
  Build();
  TouchControl* t = Touch();
  Listen(t);
  Frame({T(0, 700, 400, TouchPhase::Stationary), T(1, 800, 400, TouchPhase::Began)}, t);
  EXPECT_TRUE(zooms.empty()) << "no step on the pinch's first frame";
  // The fingers' distance goes from 100 to 137 pixels, and each pixel is worth 0.01, hence 0.37.
  Frame({T(0, 700, 400, TouchPhase::Moved), T(1, 837, 400, TouchPhase::Moved)}, t);
  ASSERT_EQ(zooms.size(), 1u);
  EXPECT_NEAR(zooms[0], 0.37f, 1e-5);
  // The distance grows by 0.4 pixels a frame. At 0.4 and 0.8 nothing is sent and the reference
  // stays at 137; at 1.2 the whole difference goes out as a single step of 0.012.
  for (int i = 1; i <= 3; ++i) Frame({T(0, 700, 400, TouchPhase::Moved), T(1, 837 + 0.4f * i, 400, TouchPhase::Moved)}, t);
  ASSERT_EQ(zooms.size(), 2u) << "slow changes add up to a pixel";
  EXPECT_NEAR(zooms[1], 0.012f, 1e-4);
  EXPECT_EQ(log, "") << "two fingers outside the UI give no finger events";
  OvyraTest::ScopedHook plot(Util::plotPlaying, [] { return true; });
  Frame({T(0, 700, 400, TouchPhase::Moved), T(1, 900, 400, TouchPhase::Moved)}, t);
  EXPECT_EQ(log, "cancel;") << "a plot cancels the pinch and silences the fingers";
  EXPECT_FALSE(t->_zoomEnable);
}

TEST_F(HudInput, FingersOnTheUiGiveNoEvents) {
  Build();
  UiBlock();
  TouchControl* t = Touch();
  Listen(t);
  Frame({T(0, 300, 400, TouchPhase::Stationary), T(1, 1000, 600, TouchPhase::Began)}, t);
  EXPECT_FALSE(t->_zoomEnable) << "a second finger on the UI starts no pinch";
  Frame({T(0, 300, 400, TouchPhase::Ended)}, t);
  // Finger 3 begins on the block, then moves and ends at (300, 300), well off it. Where a finger
  // began decides, so leaving the UI does not make it heard.
  Frame({T(3, 1000, 600, TouchPhase::Began)}, t);
  Frame({T(3, 300, 300, TouchPhase::Moved)}, t);
  Frame({T(3, 300, 300, TouchPhase::Ended)}, t);
  EXPECT_EQ(log, "") << "a finger that began on the UI";
  Frame({T(4, 300, 300, TouchPhase::Began)}, t);
  // Finger 4 began off the UI and is heard here and in the next frame. Finger 5, which began on
  // the block, ends in that next frame after finger 4's move was handled, so the last move of
  // finger 4 goes unreported.
  Frame({T(4, 320, 300, TouchPhase::Moved), T(5, 1000, 600, TouchPhase::Began)}, t);
  Frame({T(4, 330, 300, TouchPhase::Moved), T(5, 1000, 600, TouchPhase::Ended)}, t);
  Frame({T(4, 340, 300, TouchPhase::Moved)}, t);
  EXPECT_EQ(log, "begin4;move4;move4;") << "any ending finger clears the shared flag";
}

TEST_F(HudInput, MouseWheelClickAndRightClick) {
  Build();
  TouchControl* t = Touch();
  Listen(t);
  // Steps one frame and then runs the mouse form directly, so the setting that picks the form does
  // not matter here.
  auto frame = [&] {
    Step();
    t->UpdatePCControl();
  };
  // The injected wheel value holds over both frames, yet a wheel of 0.5 yields a single step of 4.
  // Returning the wheel to 0 ends the scroll and sends the cancel.
  Input::InjectScrollWheel(0.5f);
  frame();
  frame();
  EXPECT_EQ(zooms, std::vector<float>{4}) << "one step per continuous scroll";
  Input::InjectScrollWheel(0);
  frame();
  EXPECT_EQ(log, "cancel;");
  log.clear();
  Input::InjectMousePosition(Vector3(500, 500, 0));
  Input::InjectMouseButtonDown(0);
  frame();
  Input::InjectMouseButtonUp(0);
  frame();
  EXPECT_EQ(log, "click;");
  log.clear();
  // Press and release need a frame each so that the control can compare their positions: here they
  // are 30 pixels apart, while the pair before stayed in place.
  Input::InjectMouseButtonDown(0);
  frame();
  Input::InjectMousePosition(Vector3(530, 500, 0));
  Input::InjectMouseButtonUp(0);
  frame();
  EXPECT_EQ(log, "") << "moved more than 10 pixels";
  Input::InjectMouseButtonDown(1);
  frame();
  Input::InjectMouseButtonUp(1);
  frame();
  EXPECT_EQ(log, "right;");
}

TEST_F(HudInput, TapOnAnActorSetsNothing) {
  Build();
  Ref<GameObject> cube = GameObject::Create("actor");
  cube->SetTag("Actor");
  cube->AddComponent<BoxCollider>();
  // The tap is at the centre of the 1280 by 720 screen. The object carries the Actor tag and a
  // collider, and the tap must not start a walk.
  hud->TouchMove(640, 360);
  EXPECT_FALSE(hud->IsKeyDown(E::eJoyMove));
}

TEST_F(HudInput, RecordStickTurnsTheCameraAtAFixedSpeed) {
  Build();
  // The battle panel and the stick's object are switched on before the component is added and
  // stepped; the assertion below confirms that the stick has found its border.
  ActorController::GetBattlePanel()->SetActive(true);
  ActorController::oScreenRecordJoyGo->SetActive(true);
  Ref<ScreenRecordJoy> joy = ActorController::oScreenRecordJoyGo->AddComponent<ScreenRecordJoy>();
  Step();
  ASSERT_TRUE(joy->border);
  // Without a UI camera screen points are the canvas's own.
  EngineObject::DestroyImmediate(uiCamera->gameObject());
  LogicManager::_uiCamera.Reset();
  Vector3 centre = joy->parentT->position();
  // Only the sign of x picks the direction: right gives 1, left gives -1, and a drag with no
  // offset counts as left.
  struct Case {
    float x, y;
    int move;
  } cases[] = {{200, 10, 1}, {-5, 0, -1}, {0, 0, -1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.x);
    Input::InjectMousePosition(Vector3(centre.x + k.x, centre.y + k.y, 0));
    Step();
    // The handler accepts a null event because it takes the position from the injected mouse.
    joy->OnDragIng(nullptr);
    EXPECT_EQ(joy->moveType, k.move);
  }
  Input::InjectMousePosition(Vector3(centre.x + 200, centre.y + 10, 0));
  Step();
  joy->OnDragIng(nullptr);
  // The offset (200, 10) is about 200.25 long and is cut to a radius of 90 with its direction
  // kept: 200 / 200.25 * 90 = 89.9 and 10 / 200.25 * 90 = 4.5.
  EXPECT_NEAR(joy->border->anchoredPosition().x, 89.9f, 0.05f);
  EXPECT_NEAR(joy->border->anchoredPosition().y, 4.5f, 0.05f);
  float yaw = rig->transform()->eulerAngles().y;
  Step(0.5f);
  // Half a second at 20 degrees a second gives 10. Adding 360 before the remainder keeps the
  // result right if the yaw passes 0, and a turn the wrong way would read 350.
  EXPECT_NEAR(std::fmod(rig->transform()->eulerAngles().y - yaw + 360, 360.0f), 10, 0.5f) << "20 degrees a second";
  joy->OnDragEnd(nullptr);
  EXPECT_EQ(joy->moveType, 0);
  EXPECT_EQ(joy->border->anchoredPosition(), Vector2(0, 0));
}

TEST_F(HudInput, ScrollCircleHoldsItsContentInside) {
  Ref<GameObject> view = GameObject::Create("view");
  Ref<RectTransform> vr = view->AddComponent<RectTransform>();
  vr->SetSizeDelta(Vector2(160, 160));
  Ref<GameObject> content = GameObject::Create("content");
  Ref<RectTransform> cr = content->AddComponent<RectTransform>();
  content->transform()->SetParent(view->transform(), false);
  Ref<ScrollCircle> sc = view->AddComponent<ScrollCircle>();
  sc->content = cr;
  Step();
  // The radius is half the view's width of 160 and is known only after a frame, so the drag must
  // come after the step.
  EXPECT_FLOAT_EQ(sc->mRadius, 80);
  PointerEventData d;
  d.position = Vector2(0, 0);
  sc->OnBeginDrag(&d);
  // A drag of 100 pixels goes past the radius, so the content stops at 80 in the same direction.
  d.position = Vector2(100, 0);
  sc->OnDrag(&d);
  EXPECT_EQ(cr->anchoredPosition(), Vector2(80, 0));
}

// The control's own update reads the fingers, or the pointer instead where a desktop build
// asks for it: a tap the platform reports as both is a finger or a click, never both.
TEST_F(HudInput, TheUpdateReadsThePointerOnlyInTheDesktopForm) {
  Build();
  TouchControl* t = Touch();
  Listen(t);
  // Reports one tap as a finger and a mouse button together, at the same point. The last frame has
  // no touches, so the second round of the loop starts with nothing held.
  auto tap = [&] {
    OvyraEngine::Touch f;
    f.position = Vector2(500, 500);
    Input::InjectTouches({f});
    Input::InjectMousePosition(Vector3(500, 500, 0));
    Input::InjectMouseButtonDown(0);
    Step();
    t->UpdateControl();
    f.phase = TouchPhase::Ended;
    Input::InjectTouches({f});
    Input::InjectMouseButtonUp(0);
    Step();
    t->UpdateControl();
    Input::InjectTouches({});
    Step();
    t->UpdateControl();
  };
  for (bool desktop : {false, true}) {
    SCOPED_TRACE(desktop);
    // The form is switched for one round of the loop and restored at its end.
    OvyraTest::ScopedValue form(TouchControl::runMouseForm, desktop);
    log.clear();
    tap();
    EXPECT_EQ(log, desktop ? "click;" : "begin0;end0;");
  }
}

}  // namespace
