// The loading view: the bar, its full mark, the one-time completion and the background.
#include "tests/app/config_fixture.h"

#include "framework/Language.h"
#include "framework/Util.h"
#include "engine/Resources.h"
#include "scene/FullscreenImageScaler.h"
#include "tests/support/LogCapture.h"
#include "engine/core/ProcessState.h"

namespace {

using namespace OvyraExtend;
using namespace OvyraEngine;
using configtest::ConfigTest;

// Drives a ViewLoader by hand: a test sets the bar or calls a setter, runs Update where a state
// change is wanted, then reads the state, text and texture back. SetUp builds the panel and
// registers the background before Init, so the fixture's tests start from a live panel. The last
// test stands outside the fixture, because it needs Init to find no template.
class ViewLoaderTest : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    configtest::MakeLoadingPanel();
    // Has to be registered before Init: the view's background image is expected to hold this same
    // texture object afterwards.
    bg = MakeRef<Texture2D>("loadingBg", 4, 4, std::vector<uint8_t>{});
    Resources::Register("Texture/loadingBg", bg);
    v.Init();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests may use the panel
    // without checking it.
    ASSERT_TRUE(v.loadingPanel);
  }
  // Sets the bar's raw value (0..100) directly.
  void Bar(float value) { v.progressSlider->SetValue(value); }
  ViewLoader v;
  Ref<Texture2D> bg;
};

TEST_F(ViewLoaderTest, InitBuildsThePanelUnderTheCanvas) {
  EXPECT_EQ(v.loadingPanel->name(), "oLoadingPanel");
  EXPECT_EQ(v.loadingPanel->transform()->parent()->gameObject()->name(), "Canvas");
  EXPECT_EQ(v.loadingProgress->name(), "oProgress");
  EXPECT_TRUE(v.loadingTips);
  EXPECT_EQ(v.progressSlider->maxValue, 100);
  EXPECT_EQ(v.GetCurrentProgress(), 0);
  auto* image = Util::Child(v.loadingPanel.Get(), "oImageBg");
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->GetComponent<FullscreenImageScaler>());
  EXPECT_EQ(image->GetComponent<RawImage>()->texture.Get(), bg.Get());
}

TEST_F(ViewLoaderTest, ProgressIsClampedToTheBar) {
  struct Case {
    float in, shown;
  };
  // The input is a fraction and the bar holds percent: 0.25 shows 25, while 1.5 and -1 stop at the
  // ends, 100 and 0.
  for (auto c : {Case{1.5f, 100}, Case{-1, 0}, Case{0.25f, 25}, Case{1, 100}}) {
    v.SetProgress(c.in);
    EXPECT_FLOAT_EQ(v.progressSlider->value(), c.shown) << c.in;
  }
}

TEST_F(ViewLoaderTest, FullMarkIsWithinTheTolerance) {
  struct Case {
    float bar;
    bool full;
  };
  // 99.99995 is 0.00005 short of the maximum and still counts as full; 99.9 is 0.1 short and does
  // not.
  for (auto c : {Case{99.99995f, true}, Case{99.9f, false}, Case{100, true}}) {
    // A new view for each value, since one that has reached eLoaded would carry that state into
    // the next case.
    ViewLoader w;
    w.Init();
    w.StartLoading([] {});
    w.progressSlider->SetValue(c.bar);
    w.Update();
    EXPECT_EQ(w.state == ViewLoader::State::eLoaded, c.full) << c.bar;
  }
}

TEST_F(ViewLoaderTest, CompletesOnceAndOnlyWhenRemovalIsAllowed) {
  int first = 0, second = 0;
  v.StartLoading([&] { ++first; });
  v.StartLoading([&] { ++second; });  // already loading: the first callback stays
  Bar(100);
  // Repeated updates at a full bar have to stay in eLoaded without calling back.
  for (int i = 0; i < 5; ++i) v.Update();
  EXPECT_EQ(v.state, ViewLoader::State::eLoaded);
  EXPECT_EQ(first, 0);  // never without autoRemove
  v.SetAutoRemove();
  v.Update();
  v.Update();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(v.state, ViewLoader::State::eNone);
  EXPECT_FALSE(v.loadingPanel);
  // The search by name comes after a frame, so a destroy deferred to the frame's end passes too.
  Engine::Frame(0.016f);
  EXPECT_FALSE(GameObject::Find("oLoadingPanel"));
}

TEST_F(ViewLoaderTest, StepTextsAndBackgroundSwaps) {
  v.SetProcessStepText(0.5f, "step");
  EXPECT_EQ(v.loadingText->text, "step");
  v.SetTipsReadyStartGame();
  EXPECT_EQ(v.loadingText->text, Language::TipsReadyStartGame);
  auto* image = Util::Child(v.loadingPanel.Get(), "oImageBg")->GetComponent<RawImage>().Get();
  v.SetLoadViewBg(nullptr);  // nothing changes
  EXPECT_EQ(image->texture.Get(), bg.Get());
  auto next = MakeRef<Texture2D>("loadingbg1", 4, 4, std::vector<uint8_t>{});
  v.SetLoadViewBg(next);
  EXPECT_EQ(image->texture.Get(), next.Get());
  EXPECT_FALSE(bg->IsAlive());  // the shown picture is destroyed at once
  EXPECT_FALSE(v.UpdateChangeViewIndex());
  EXPECT_EQ(v.GetChangeViewIndex(), 0u);
}

TEST(ViewLoaderMissing, WithoutItsTemplateTheViewLogsAndStaysHarmless) {
  Debug::SetEcho(false);
  OvyraEngine::ProcessState::ResetAll();
  OvyraTest::LogCapture log;
  ViewLoader v;
  v.Init();
  // Counted right after Init, which ties the single error to Init and not to the calls below.
  const int errors = log.Count(LogType::Error);
  EXPECT_EQ(errors, 1);
  EXPECT_FALSE(v.loadingPanel);
  v.SetProgress(0.5f);
  v.SetProcessStepText(0, "x");
  v.StartLoading([] {});
  v.SetAutoRemove();
  v.Update();
  EXPECT_EQ(v.GetCurrentProgress(), 0);
  // StartLoading sets the state even without a panel, and with no bar to fill Update leaves it
  // there.
  EXPECT_EQ(v.state, ViewLoader::State::eLoading);
}

}  // namespace
