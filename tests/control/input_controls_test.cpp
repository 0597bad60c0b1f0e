// The stick's ball, reports and release; the keyboard's directions, skill keys and text-field
// pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/ActorMgr.h"
#include "control/ActorController.h"
#include "control/JoyControl.h"
#include "control/KeyboardControl.h"
#include "control/LocalPlayer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "net/LogicManager.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Injected touches, mouse input and keys drive the on-screen stick and the keyboard control, and
// delegates record what the two report. A step injects input, runs Engine::Frame and then calls
// the control's own update, in that order. The stick's tests compare the recorded moves,
// overshoots and stops with the ball's position and dimming; the keyboard's tests also read the
// key state that ends up in the player's ActorController. The engine is reset before and after a
// test, because input and the local player are global state.
constexpr Vector2 kCentre{300, 200};

class Stick : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Ref<GameObject> host = GameObject::Create("hud");
    joy = host->AddComponent<JoyControl>();
    // The ring's size of 150 yields the radius of 75 that the tests' limits rest on. The ball
    // becomes the ring's child, so its anchored position reads as an offset from the centre.
    ring = UiImage("ring", 150);
    ball = UiImage("ball", 40);
    ball->transform()->SetParent(ring->transform(), false);
    joy->SetJoyBallBorder(ball.Get(), ring.Get());
    joy->Init();
    joy->OnJoyStickMove = MakeDelegate<JoyControl::JoyStickMove>(
        [this](int32_t finger, Vector2 v) { moves.push_back({finger, v}); });
    joy->OnJoyStickStop = MakeDelegate<JoyControl::JoyStickStop>([this] { ++stops; });
    joy->OnJoyStickMoveOutRadius = MakeDelegate<JoyControl::JoyStickMoveOutRadius>([this](Vector2 v) { outs.push_back(v); });
    // Binds the stick to finger 3, the id that Finger() injects. A touch with another id must
    // leave it alone.
    joy->Enable(true, 3);
  }
  void TearDown() override { Engine::Reset(); }
  Ref<GameObject> UiImage(const char* name, float size) {
    Ref<GameObject> go = GameObject::Create(name);
    Ref<RectTransform> r = go->AddComponent<RectTransform>();
    r->SetSizeDelta(Vector2(size, size));
    r->SetPosition(Vector3(kCentre.x, kCentre.y, 0));
    go->AddComponent<Image>();
    return go;
  }
  // One frame with finger 3 in the phase given, and the HUD's call of the control.
  void Finger(TouchPhase phase, Vector2 at) {
    Touch t;
    t.fingerId = 3;
    t.position = at;
    t.phase = phase;
    Input::InjectTouches({t});
    Engine::Frame(0.02f);
    joy->UpdateControl();
  }
  // The cast is dereferenced unchecked, which holds because UiImage gives the ball a
  // RectTransform.
  Vector2 BallAt() const { return dynamic_cast<RectTransform*>(ball->transform())->anchoredPosition(); }
  float BallAlpha() const { return ball->GetComponent<Image>()->color.a; }

  Ref<JoyControl> joy;
  Ref<GameObject> ring, ball;
  struct Move {
    int32_t finger;
    // The reported vector is the ball's offset divided by 50, not by the radius: 10 pixels give
    // 0.2, and the full 75 give 1.5.
    Vector2 v;
  };
  std::vector<Move> moves;
  std::vector<Vector2> outs;
  int stops = 0;
};

TEST_F(Stick, RingGivesTheRadiusAndTheStickStartsDimmed) {
  EXPECT_FLOAT_EQ(joy->_radius, 75);
  EXPECT_FLOAT_EQ(BallAlpha(), 0.1f);
  EXPECT_FLOAT_EQ(ring->GetComponent<Image>()->color.a, 0.5f);
  // A press at the exact centre is enough to light the ball from alpha 0.1 to 1; no movement is
  // needed.
  Finger(TouchPhase::Began, kCentre);
  EXPECT_TRUE(joy->_joystickDown);
  EXPECT_FLOAT_EQ(BallAlpha(), 1);
}

TEST_F(Stick, SmallOffsetsMoveTheBallButReportFromAFifthOfAPixel) {
  Finger(TouchPhase::Began, kCentre);
  Finger(TouchPhase::Moved, kCentre + Vector2(0.1f, 0));
  EXPECT_NEAR(BallAt().x, 0.1f, 1e-4);
  EXPECT_TRUE(moves.empty());
  Finger(TouchPhase::Moved, kCentre + Vector2(0.2f, 0));
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].finger, 3);
  // 0.2 pixels / 50 = 0.004. The earlier 0.1 moved the ball but stayed below the limit for a
  // report.
  EXPECT_NEAR(moves[0].v.x, 0.004f, 1e-5);
  EXPECT_NEAR(moves[0].v.y, 0, 1e-6);
  EXPECT_TRUE(outs.empty());
  EXPECT_FALSE(joy->IsReachMax());
}

TEST_F(Stick, BeyondTheRingTheBallStopsAtTheRadiusAndTheOvershootIsReported) {
  Finger(TouchPhase::Began, kCentre);
  // The finger is 200 from the centre and the ring allows 75, so the ball stops at 75, the move
  // has length 75 / 50 = 1.5 and the overshoot is 200 - 75 = 125.
  Finger(TouchPhase::Moved, kCentre + Vector2(0, 200));
  EXPECT_NEAR(BallAt().y, 75, 1e-3);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_NEAR(moves[0].v.magnitude(), 1.5f, 1e-4);
  ASSERT_EQ(outs.size(), 1u);
  EXPECT_NEAR(outs[0].y, 125, 1e-3);
  EXPECT_TRUE(joy->IsReachMax());
}

TEST_F(Stick, ReleaseCentresTheBallAndReportsOneStop) {
  Finger(TouchPhase::Began, kCentre);
  Finger(TouchPhase::Moved, kCentre + Vector2(30, 0));
  // The touch ends 30 pixels off centre, so a ball at 0 afterwards comes from the release itself
  // and not from the finger's position.
  Finger(TouchPhase::Ended, kCentre + Vector2(30, 0));
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(BallAt().x, 0);
  EXPECT_FLOAT_EQ(BallAlpha(), 0.1f);
}

TEST_F(Stick, DisablingWhileHeldSendsOneStopAndIgnoresTheFinger) {
  Finger(TouchPhase::Began, kCentre);
  // Disabling during a press must send the stop itself, since the finger's later release is no
  // longer read.
  joy->Enable(false, 0);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(joy->enabled());
  Finger(TouchPhase::Moved, kCentre + Vector2(30, 0));
  EXPECT_TRUE(moves.empty());
  // Nothing is held any more, so a second disable adds no stop.
  joy->Enable(false, 0);
  EXPECT_EQ(stops, 1);
}

TEST_F(Stick, OtherFingersAndUnpressedMovesAreIgnored) {
  Touch other;
  other.fingerId = 4;
  other.position = kCentre + Vector2(30, 0);
  other.phase = TouchPhase::Moved;
  Input::InjectTouches({other});
  Engine::Frame(0.02f);
  joy->UpdateControl();
  // Finger 3 is the stick's own, but without a Began the stick isn't down, and a move of 30 pixels
  // reports nothing.
  Finger(TouchPhase::Moved, kCentre + Vector2(30, 0));
  EXPECT_TRUE(moves.empty());
}

TEST_F(Stick, MouseVariantPressesMovesAndReleases) {
  Input::InjectMousePosition(Vector3(kCentre.x, kCentre.y, 0));
  Input::InjectMouseButtonDown(0);
  Engine::Frame(0.02f);
  joy->UpdatePCControl();
  EXPECT_TRUE(joy->_joystickDown);
  // The button was not released, so this frame is a drag: 10 pixels / 50 = 0.2.
  Input::InjectMousePosition(Vector3(kCentre.x + 10, kCentre.y, 0));
  Engine::Frame(0.02f);
  joy->UpdatePCControl();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_NEAR(moves[0].v.x, 0.2f, 1e-5);
  Input::InjectMouseButtonUp(0);
  Engine::Frame(0.02f);
  joy->UpdatePCControl();
  EXPECT_EQ(stops, 1);
}

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    ActorMgr::localPlayerId = 1;
    me = MakeRef<LocalPlayer>();
    ASSERT_TRUE(me->Init(ActorType::ePlayer, 1, 1, 0));
    ActorMgr::localPlayer = me;
    hud = me->GetActorController();
    // The player may come without a controller; then one is added. The raw pointer is valid only
    // as long as the player's object lives.
    if (!hud) hud = me->gameObject->AddComponent<ActorController>().Get();
    // The HUD's own keyboard control would read the same keys.
    if (Ref<KeyboardControl> own = me->gameObject->GetComponent<KeyboardControl>()) own->SetEnabled(false);
    Ref<GameObject> ui = GameObject::Create("EventSystem");
    events = ui->AddComponent<EventSystem>();
    keys = ui->AddComponent<KeyboardControl>();
    keys->Init();
    keys->OnKeyboardMove = MakeDelegate<KeyboardControl::KeyboardMove>([this](Vector3 v) { dirs.push_back(v); });
    keys->OnKeyboardStop = MakeDelegate<KeyboardControl::KeyboardStop>([this] { ++stops; });
  }
  void TearDown() override {
    // Lets go of the fixture's own reference first, so that the player doesn't outlive the engine
    // state it was built on.
    me.Reset();
    Engine::Reset();
  }
  // Runs one frame and one pass of the control, so changeKeys describes the latest pass alone.
  void Frame() {
    Engine::Frame(0.02f);
    keys->UpdateControl();
  }

  Ref<LocalPlayer> me;
  ActorController* hud = nullptr;
  Ref<EventSystem> events;
  Ref<KeyboardControl> keys;
  std::vector<Vector3> dirs;
  int stops = 0;
};

TEST_F(Keyboard, KeyTableMapsDigitsOneToSevenAndJ) {
  // Digits sit one above the slot number: key 1 is the normal attack, key 2 is slot 1, and so on
  // to key 7 for slot 6.
  const std::vector<std::pair<Control::EControl, KeyCode>> want = {
      {Control::eSkillNormal, KeyCode::Alpha1}, {Control::eSkill1, KeyCode::Alpha2}, {Control::eSkill2, KeyCode::Alpha3},
      {Control::eSkill3, KeyCode::Alpha4},      {Control::eSkill4, KeyCode::Alpha5}, {Control::eSkill5, KeyCode::Alpha6},
      {Control::eSkill6, KeyCode::Alpha7},      {Control::eSkillJump, KeyCode::J}};
  // The size is checked before the lookups, so an additional mapping fails here even if the
  // expected ones are right.
  ASSERT_EQ(keys->keyMap.size(), want.size());
  for (const auto& [key, code] : want) {
    EXPECT_EQ(keys->keyMap[key], code) << key;
    EXPECT_FALSE(keys->keyStats[key]) << key;
  }
}

TEST_F(Keyboard, DigitPressedAndReleasedFiresTwiceAndHoldingFiresNothingMore) {
  Input::InjectKeyDown(KeyCode::Alpha1);
  Frame();
  EXPECT_TRUE(hud->IsKeyDown(Control::eSkillNormal));
  EXPECT_EQ(keys->changeKeys, std::vector<Control::EControl>{Control::eSkillNormal});
  Frame();
  Frame();
  // changeKeys lists changes, not held keys: it empties on the next pass while the controller
  // still has the key down.
  EXPECT_TRUE(keys->changeKeys.empty());
  EXPECT_TRUE(hud->IsKeyDown(Control::eSkillNormal));
  Input::InjectKeyUp(KeyCode::Alpha1);
  Frame();
  EXPECT_FALSE(hud->IsKeyDown(Control::eSkillNormal));
  EXPECT_EQ(keys->changeKeys, std::vector<Control::EControl>{Control::eSkillNormal});
}

TEST_F(Keyboard, DiagonalMovesWithLengthOneAndReleaseStopsOnce) {
  Input::InjectKeyDown(KeyCode::W);
  Input::InjectKeyDown(KeyCode::D);
  Frame();
  Frame();
  // Unlike skill keys, a held direction is reported again on each pass, so two frames give two
  // entries.
  ASSERT_EQ(dirs.size(), 2u);
  // W and D together would be (1, 1) with length 1.41; scaled to length one, both parts are about
  // 0.707.
  EXPECT_NEAR(dirs[1].magnitude(), 1, 1e-5);
  EXPECT_NEAR(dirs[1].x, dirs[1].y, 1e-6);
  EXPECT_EQ(dirs[1].z, 0);
  Input::InjectKeyUp(KeyCode::W);
  Input::InjectKeyUp(KeyCode::D);
  Frame();
  Frame();
  // The first pass after the release sends the stop; the second finds nothing new to tell.
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(dirs.size(), 2u);
}

TEST_F(Keyboard, ATextFieldPausesKeysFromTheSecondFrameOfItsSelection) {
  Ref<GameObject> field = GameObject::Create("field");
  field->AddComponent<InputField>();
  events->SetSelectedGameObject(field.Get());
  Input::InjectKeyDown(KeyCode::Alpha2);
  Frame();  // the selection is new: still read
  EXPECT_TRUE(hud->IsKeyDown(Control::eSkill1));
  // This release falls into the pause and goes unseen, so slot 1 still counts as down two frames
  // later.
  Input::InjectKeyUp(KeyCode::Alpha2);
  Input::InjectKeyDown(KeyCode::A);
  Frame();
  Frame();
  EXPECT_TRUE(hud->IsKeyDown(Control::eSkill1));
  EXPECT_TRUE(dirs.empty());
  // Focus on something else: read again from the frame after.
  Ref<GameObject> button = GameObject::Create("button");
  // The object has no InputField, so the pause ends. One pass then catches up on both changes: the
  // missed release of key 2 and the still held A, which gives x = -1.
  events->SetSelectedGameObject(button.Get());
  Frame();
  EXPECT_FALSE(hud->IsKeyDown(Control::eSkill1));
  ASSERT_EQ(dirs.size(), 1u);
  EXPECT_NEAR(dirs[0].x, -1, 1e-6);
}

}  // namespace
