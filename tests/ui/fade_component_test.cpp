// The counted full-screen fade, its picture and its timed text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "tests/support/LogCapture.h"
#include "ui/FadeComponent.h"

namespace fade_test {

using namespace OvyraEngine;
using namespace OvyraExtend;
using State = FadeComponent::State;
using Element = FadeComponent::ContentElement;

class Fade : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    top = GameObject::Create("TopCanvas");
    GameObject::Create("TopLayer")->transform()->SetParent(top->transform(), false);
    fade = FadeComponent::GetInstance();
  }
  void TearDown() override { Engine::Reset(); }
  // Frames of 0.25 s: exact in binary, so times land on frames.
  static void Frame() { Engine::Frame(0.25f); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  bool Active() const { return fade->gameObject()->activeSelf(); }
  Ref<GameObject> top;
  FadeComponent* fade = nullptr;
};

TEST_F(Fade, MadeOnceUnderTheTopLayerAndHiddenUntilUsed) {
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(FadeComponent::GetInstance(), fade);
  EXPECT_EQ(fade->gameObject()->name(), "Fade");
  EXPECT_EQ(fade->transform()->parent()->gameObject()->name(), "TopLayer");
  EXPECT_FALSE(Active());
  ASSERT_TRUE(fade->image());
  EXPECT_TRUE(fade->image()->raycastTarget);  // takes the input while it shows
  ASSERT_TRUE(fade->content());
  EXPECT_EQ(fade->content()->fontSize, 60);
  EXPECT_FALSE(fade->PictureObject()->activeSelf());
}

TEST_F(Fade, TimeZeroIsDarkAtOnceAndCallsBackOnTheNextFrame) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float time : {0.f, -1.f, nan}) {
    SCOPED_TRACE(time);
    TearDown();
    SetUp();
    int done = 0;
    fade->FadeIn(time, [&] { ++done; });
    EXPECT_TRUE(Active());
    EXPECT_EQ(fade->Alpha(), 1);
    EXPECT_EQ(fade->image()->color.a, 1);
    EXPECT_EQ(done, 0);
    Frame();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(fade->GetState(), State::Covered);
    Frame();
    EXPECT_EQ(done, 1);
  }
}

TEST_F(Fade, AFadeInRunsFromClearToExactlyOne) {
  int done = 0;
  fade->FadeIn(1, [&] { ++done; });
  EXPECT_EQ(fade->Alpha(), 0);
  Frame();
  EXPECT_FLOAT_EQ(fade->Alpha(), 0.25f);
  EXPECT_EQ(fade->GetState(), State::FadingIn);
  Frames(2);
  EXPECT_FLOAT_EQ(fade->Alpha(), 0.75f);
  EXPECT_EQ(done, 0);
  Frame();
  EXPECT_EQ(fade->Alpha(), 1.f);
  EXPECT_EQ(fade->image()->color, Color(0, 0, 0, 1));
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(Active());  // dark stays until the balancing fade-out
}

TEST_F(Fade, OnlyTheBalancingFadeOutClearsAndCallsBack) {
  int first = 0, second = 0;
  fade->FadeOut(0, [&] { ++first; });  // nothing open: ignored
  Frame();
  EXPECT_FALSE(Active());
  fade->FadeIn(0, nullptr);
  fade->FadeIn(0, nullptr);
  Frame();
  fade->FadeOut(0.5f, [&] { ++first; });
  Frames(4);
  EXPECT_EQ(fade->Alpha(), 1);
  EXPECT_EQ(fade->FadeInCount(), 1);
  fade->FadeOut(0.5f, [&] { ++second; });
  EXPECT_EQ(fade->Alpha(), 1);  // from the opposite extreme
  Frame();
  EXPECT_FLOAT_EQ(fade->Alpha(), 0.5f);
  EXPECT_EQ(second, 0);
  Frame();
  EXPECT_EQ(fade->Alpha(), 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(Active());
  Frames(3);
  EXPECT_EQ(first, 0);  // never kept
  EXPECT_EQ(second, 1);
}

TEST_F(Fade, AFadeInDuringAFadeOutRunsItsCallbackAndStartsFromClear) {
  int out = 0, in = 0;
  fade->FadeIn(0, nullptr);
  Frame();
  fade->FadeOut(1, [&] { ++out; });
  Frame();
  EXPECT_FLOAT_EQ(fade->Alpha(), 0.75f);
  fade->FadeIn(0.5f, [&] { ++in; });
  EXPECT_EQ(out, 1);
  EXPECT_EQ(fade->Alpha(), 0);
  Frame();
  EXPECT_FLOAT_EQ(fade->Alpha(), 0.5f);
  Frame();
  EXPECT_EQ(fade->Alpha(), 1);
  EXPECT_EQ(in, 1);
  EXPECT_EQ(out, 1);
}

TEST_F(Fade, AFadeInWhileDarkOrDarkeningKeepsTheRunningFade) {
  fade->FadeIn(1, nullptr);
  Frame();
  int in = 0;
  fade->FadeIn(10, [&] { ++in; });  // the new time is not used
  EXPECT_FLOAT_EQ(fade->Alpha(), 0.25f);
  Frames(3);
  EXPECT_EQ(fade->Alpha(), 1);
  EXPECT_EQ(in, 1);
  fade->FadeIn(5, [&] { ++in; });
  EXPECT_EQ(fade->Alpha(), 1);
  Frame();
  EXPECT_EQ(in, 2);
  EXPECT_EQ(fade->FadeInCount(), 3);
}

// A completion callback that fades out at once: the new fade runs to its end and calls back.
TEST_F(Fade, AFadeStartedByACompletionCallbackRunsToItsEnd) {
  int out = 0;
  fade->FadeIn(0.5f, [&] { fade->FadeOut(0.5f, [&] { ++out; }); });
  Frames(2);
  EXPECT_TRUE(Active());
  EXPECT_EQ(fade->Alpha(), 1);
  Frame();
  EXPECT_FLOAT_EQ(fade->Alpha(), 0.5f);
  Frame();
  EXPECT_EQ(out, 1);
  EXPECT_FALSE(Active());

  // The same with no time: the fade-out's callback still comes, one frame later.
  fade->FadeIn(0, [&] { fade->FadeOut(0, [&] { ++out; }); });
  Frame();
  EXPECT_EQ(fade->Alpha(), 0);
  EXPECT_EQ(out, 1);
  Frame();
  EXPECT_EQ(out, 2);
  EXPECT_FALSE(Active());
}

TEST_F(Fade, TheBlackScreenAndThePictureTakeTheAlpha) {
  fade->SetAlpha(0.4f);
  EXPECT_EQ(fade->image()->color, Color(0, 0, 0, 0.4f));
  const Color before = fade->imagePic()->color;
  fade->SetUseBlack(true);
  fade->SetAlpha(0.6f);
  EXPECT_EQ(fade->imagePic()->color, before);  // black mode leaves the picture alone
  OvyraTest::LogCapture log;
  fade->SetUseBlack(false);  // no resource manager here: the picture stays hidden
  EXPECT_FALSE(fade->UseBlack());
  EXPECT_FALSE(fade->PictureObject()->activeSelf());
  EXPECT_TRUE(log.Contains("no resource manager"));
  fade->SetAlpha(0.3f);
  EXPECT_EQ(fade->imagePic()->color, Color(1, 1, 1, 0.3f));
}

// ----- timed text -----

TEST_F(Fade, TheTwoLineTextGrowsStaysAndMovesOn) {
  fade->FadeIn(0, nullptr);
  fade->SetContent("2.5|||Wind\\nRain|||1||||1|||Dusk|||0");
  ASSERT_EQ(fade->Elements().size(), 2u);
  EXPECT_EQ(fade->Elements()[0].content, "Wind\nRain");
  // Frames of 0.25 s from the start at 0: the nine characters of the first line over 1 s.
  struct Sample {
    int frames;  // since the last sample
    const char* shown;
  };
  const Sample samples[] = {
      {1, "Wi"},          // 0.25: floor(9 / 4)
      {1, "Wind"},        // 0.5
      {1, "Wind\nR"},     // 0.75
      {1, "Wind\nRain"},  // 1.0
      {5, "Wind\nRain"},  // 2.25
      {1, "Wind\nRain"},  // 2.5: the second line starts, the area keeps its text
      {1, "Dusk"},        // 2.75: whole at once
      {2, "Dusk"},        // 3.25
      {1, ""},            // 3.5: after the last line the area is emptied
  };
  for (const Sample& s : samples) {
    Frames(s.frames);
    EXPECT_EQ(fade->ShownText(), s.shown) << Time::unscaledTime();
  }
  EXPECT_FALSE(fade->TextRunning());
}

TEST_F(Fade, TextLinesAndTheFadeOutThatClearsThem) {
  fade->FadeIn(0, nullptr);
  fade->SetContent("10|||one||||10|||two");
  Frame();
  EXPECT_EQ(fade->ShownText(), "one");
  fade->SetContent(1);
  Frame();
  EXPECT_EQ(fade->ShownText(), "two");
  {
    OvyraTest::LogCapture log;
    for (int bad : {2, -1}) fade->SetContent(bad);
    EXPECT_TRUE(log.Contains("SetContent line 2 of 2 refused"));
    EXPECT_TRUE(log.Contains("SetContent line -1 of 2 refused"));
  }
  Frame();
  EXPECT_EQ(fade->ShownText(), "two");
  // A text of no line starts nothing; the running one, now without lines, ends.
  fade->SetContent("||||");
  EXPECT_TRUE(fade->Elements().empty());
  Frame();
  EXPECT_EQ(fade->ShownText(), "");
  EXPECT_FALSE(fade->TextRunning());

  fade->SetContent("10|||three");
  Frame();
  EXPECT_EQ(fade->ShownText(), "three");
  fade->FadeOut(1, nullptr);
  EXPECT_EQ(fade->ShownText(), "");
  EXPECT_FALSE(fade->TextRunning());
}

TEST(FadeText, ParseElements) {
  struct Case {
    const char* text;
    std::vector<Element> want;
  };
  const Case cases[] = {
      {"", {}},
      {"||||||||", {}},
      {"2.5|||a\\nb|||1", {{2.5f, "a\nb", 1}}},
      {"1|||x||||||||2|||y|||0.5||||", {{1, "x", 0}, {2, "y", 0.5f}}},
      {"3", {{3, "", 0}}},
      {"|||hello|||", {{0, "", 0}}},  // the one field is the time: not a number
      {"-1.25|||a||b|||+2.", {{-1.25f, "a||b", 2}}},
      {"1e3|||x|||0x10", {{0, "x", 0}}},      // decimals only
      {"nan|||x|||inf", {{0, "x", 0}}},
      {"1|||a|", {{1, "a", 0}}},              // a pipe at an edge joins the separator
      {"1|||||a", {{1, "", 0}, {0, "", 0}}},  // "||||" first, then "a" as a time
      {"1|||\\\\n|||0", {{1, "\\\n", 0}}},    // backslash, then the pair
  };
  OvyraTest::LogCapture log;
  for (const Case& c : cases) EXPECT_EQ(FadeComponent::ParseElements(c.text), c.want) << c.text;
  EXPECT_TRUE(log.Contains("time \"1e3\" is no decimal number"));
}

TEST(FadeText, WrittenTextsParseBackToTheSameLines) {
  const std::vector<std::vector<Element>> cases = {
      {},
      {{2.5f, "Wind\nRain", 1}, {1, "Dusk", 0}},
      {{0.1f, "a||b", 1e-7f}, {3, "", 0}},
      {{-0.f, "\\\n", 123456.75f}},
      {{3.4e38f, "x", 0}},
  };
  for (const auto& lines : cases) {
    const std::string text = FadeComponent::ElementsToString(lines);
    EXPECT_EQ(FadeComponent::ParseElements(text), lines) << text;
  }
  EXPECT_EQ(FadeComponent::ElementsToString({{2.5f, "a\nb", 1}, {3, "", 0}}), "2.5|||a\\nb|||1||||3||||");
}

}  // namespace fade_test
