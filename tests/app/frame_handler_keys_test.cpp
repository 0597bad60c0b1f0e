// The global per-frame handler: the back key before the scripts (quit box, SDK exit), the
// orientation poll on game time, the first-activation retry, and the frame-rate meter.
#include <gtest/gtest.h>

#include <memory>

#include "platform/AndroidTool.h"
#include "framework/Facade.h"
#include "app/FrameComponents.h"
#include "framework/Message.h"
#include "framework/NotiConst.h"
#include "framework/View.h"
#include "app/Main.h"
#include "engine/core/ProcessState.h"
#include "ui/MsgBox.h"
#include "framework/SystemDefine.h"
#include "framework/ZubrSDKInterface.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/core/Clock.h"
#include "engine/ui/UIControls.h"

using namespace OvyraExtend;
using namespace OvyraEngine;

namespace {

// SetInstance takes ownership of this object, so the count is kept in the test through a pointer.
// The integer must stay alive for as long as SDKExit can be called.
class CountingSdk final : public ZubrSDKInterface {
 public:
  explicit CountingSdk(int* calls) : calls_(calls) {}
  bool SDKExit() override {
    ++*calls_;
    return false;  // no exit dialog: still no quit box
  }

 private:
  int* calls_;
};

class FrameHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    SystemDefine::usingSdk = false;
    // Starts as Unknown, so the first poll sees any real orientation as a change and reports it.
    SystemDefine::curDeviceOrientation = ScreenOrientation::Unknown;
    GameObject::Create("Canvas");
    auto go = GameObject::Create("UpdateObject");
    // Hooks the frame handler to a component, so that Engine::Frame drives it without a Main
    // object in the scene.
    go->AddComponent<UpdateComponent>()->OnUpdateHandle = Main::FrameHandle();
  }
  void TearDown() override {
    OvyraEngine::ProcessState::ResetAll();
    ZubrSDKInterface::SetInstance(nullptr);
    SystemDefine::usingSdk = false;
    Time::SetTimeScale(1);
  }
  // The press and the release each get a frame of their own. The handler sees the key go down in
  // the first and up in the second, so another call counts as a new press.
  static void Back() {
    Input::InjectKeyDown(KeyCode::Escape);
    Engine::Frame(0.016f);
    Input::InjectKeyUp(KeyCode::Escape);
    Engine::Frame(0.016f);
  }
  // Counts the boxes by name directly under the Canvas, each match adding 1. SetUp creates the
  // Canvas, so Find has something to answer.
  static int Boxes() {
    int n = 0;
    for (auto* t : GameObject::Find("Canvas")->transform()->children()) n += t->gameObject()->name() == "MsgBox";
    return n;
  }
  static MsgBox* QuitBox() { return static_cast<MsgBox*>(Main::msgQuit.Get()); }
};

TEST_F(FrameHandlerTest, BackKeyOpensOneQuitBoxAndCancelLetsTheNextOneOpen) {
  Back();
  ASSERT_TRUE(QuitBox());
  EXPECT_EQ(QuitBox()->title(), "退出游戏");
  EXPECT_EQ(QuitBox()->text(), "是否退出游戏");
  Back();  // a second press while it is open
  Engine::Frame(0.016f);
  EXPECT_EQ(Boxes(), 1);
  QuitBox()->cancelButton()->Click();
  // Cancel clears the reference at once, but the box is counted as gone only after the next frame.
  // Code that asks whether a quit box is open should look at msgQuit, not at the Canvas.
  EXPECT_FALSE(Main::msgQuit);
  Engine::Frame(0.016f);
  EXPECT_EQ(Boxes(), 0);
  EXPECT_FALSE(Application::isQuitting());
  Back();
  ASSERT_TRUE(QuitBox());
  QuitBox()->okButton()->Click();
  EXPECT_TRUE(Application::isQuitting());
  EXPECT_FALSE(Main::msgQuit);
}

TEST_F(FrameHandlerTest, WithTheSdkTheBackKeyAsksForItsExitAndShowsNoBox) {
  int exits = 0;
  ZubrSDKInterface::SetInstance(std::make_unique<CountingSdk>(&exits));
  SystemDefine::usingSdk = true;
  Back();
  Back();
  // Each Back runs two frames, yet two presses give exactly two calls: the SDK is asked once for
  // each press, not once for each frame.
  EXPECT_EQ(exits, 2);
  EXPECT_FALSE(Main::msgQuit);
  EXPECT_EQ(Boxes(), 0);
}

TEST_F(FrameHandlerTest, OrientationIsPolledOnGameTimeAndFrozenAtTimeScaleZero) {
  std::vector<int> seen;
  AndroidTool::fAndroidOrientationChange = [&](int32_t o) { seen.push_back(o); };
  ScreenFacts f = Screen::Facts();
  f.orientation = ScreenOrientation::Portrait;
  Screen::SetFacts(f);
  Engine::Frame(0.1f);  // the poll takes its origin
  // The time since the origin is now 0.25 s, short of 0.3 s. The next frame brings it to 0.35 s,
  // and the poll then calls the callback and stores the orientation.
  Engine::Frame(0.25f);
  EXPECT_TRUE(seen.empty());  // not yet 0.3 s after the origin
  Engine::Frame(0.1f);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], static_cast<int>(ScreenOrientation::Portrait));
  EXPECT_EQ(SystemDefine::curDeviceOrientation, ScreenOrientation::Portrait);

  Time::SetTimeScale(0);
  Screen::SetOrientation(ScreenOrientation::LandscapeRight);
  // Sixty frames pass 6 s of unscaled time but no game time, so the changed orientation stays
  // unreported. After the scale is back at 1, four frames give 0.4 s, enough for one more poll.
  for (int i = 0; i < 60; ++i) Engine::Frame(0.1f);
  EXPECT_EQ(seen.size(), 1u);
  Time::SetTimeScale(1);
  for (int i = 0; i < 4; ++i) Engine::Frame(0.1f);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], static_cast<int>(ScreenOrientation::LandscapeRight));
}

TEST_F(FrameHandlerTest, FailedFirstActivationIsRetriedAfterFiveSeconds) {
  auto boot = GameObject::Create("Main");
  Main::main = boot->AddComponent<Main>();
  Main::started = true;  // only the retry is under test, not the start hook
  Main::main->bFirstActiveState = false;
  // 49 frames of 0.1 s stay below the five seconds. The next frame of 0.2 s reaches 5.1 s, and
  // that time is what nLastActiveTime records; the tolerance covers float rounding in the sum.
  for (int i = 0; i < 49; ++i) Engine::Frame(0.1f);  // 4.9 s
  EXPECT_FALSE(Main::main->bFirstActiveState);
  Engine::Frame(0.2f);
  EXPECT_TRUE(Main::main->bFirstActiveState);
  EXPECT_NEAR(Main::main->nLastActiveTime, 5.1f, 1e-3f);
}

TEST_F(FrameHandlerTest, FrameRateIsTwiceTheFramesOfEachHalfSecondWindow) {
  ManualClock clock;
  // The manual clock is installed before the meter is created, so the meter's window is measured
  // on it from the start.
  ScopedClock use(clock);
  Engine::Reset();
  auto fps = GameObject::Create("fps")->AddComponent<FPSUtil>();
  FPSUtil::m_CurrentFps = 0;
  for (int i = 0; i < 58; ++i) {  // the first frame runs the start hook too
    Engine::Frame(0.008f);
    clock.AdvanceMs(8);
  }
  EXPECT_EQ(FPSUtil::GetCurFps(), 0);
  // 58 frames of 8 ms make 464 ms, so no rate has been set yet. The extra 100 ms bring the clock
  // to 564 ms, past the half second, and the rate becomes 59 * 2 = 118. The count is doubled, not
  // divided by the 0.564 s that really passed. The frame deltas add up to only 0.472 s, so it is
  // the clock that ends the window.
  clock.AdvanceMs(100);  // the 59th frame ends the window
  Engine::Frame(0.008f);
  EXPECT_EQ(FPSUtil::GetCurFps(), 118);
}

}  // namespace

namespace {

struct Body final : Object {
  explicit Body(std::string t) : text(std::move(t)) {}
  std::string ToString() const override { return text; }
  std::string text;
};

TEST(AppViewTest, ShowsTheLastUpdateMessageInItsLabel) {
  Debug::SetEcho(false);
  OvyraEngine::ProcessState::ResetAll();
  GameObject::Create("GameManager");
  auto gen = GameObject::Create("GlobalGenerator");
  AppFacade::Instance()->StartUp();
  auto view = gen->GetComponent<AppView>();
  ASSERT_TRUE(view);
  AppFacade::Instance()->SendMessageCommand(NotiConst::UPDATE_DOWNLOAD, MakeRef<Body>("12%"));
  // The view is not registered for this name, so the label must still show "12%" afterwards.
  AppFacade::Instance()->SendMessageCommand("SomethingElse", MakeRef<Body>("ignored"));
  auto labels = view->OnGUI();
  ASSERT_GE(labels.size(), 2u);
  EXPECT_EQ(labels[0].text, "12%");
  EXPECT_FLOAT_EQ(labels[0].x, 10);
  EXPECT_FLOAT_EQ(labels[0].y, 120);
  EXPECT_FLOAT_EQ(labels[0].width, 960);
  EXPECT_FLOAT_EQ(labels[0].height, 50);
  OvyraEngine::ProcessState::ResetAll();
}

}  // namespace
