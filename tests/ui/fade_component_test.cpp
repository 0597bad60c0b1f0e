// The counted full-screen fade.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "ui/FadeComponent.h"

namespace {

using namespace OvyraEngine;
using namespace OvyraExtend;
using State = FadeComponent::State;

class Fade : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    fade = FadeComponent::GetInstance();
  }
  void TearDown() override { Engine::Reset(); }
  static void Frame() { Engine::Frame(0.1f); }
  FadeComponent* fade = nullptr;
};

TEST_F(Fade, MadeOnFirstUse) {
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(FadeComponent::GetInstance(), fade);
  EXPECT_EQ(fade->gameObject()->name(), "Fade");
}

TEST_F(Fade, TimesAndCompletion) {
  struct Case {
    float time;
    float alphaAtOnce;
    int framesToComplete;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{0, 1, 1}, {nan, 1, 1}, {-1, 1, 1}, {0.5f, 0, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    TearDown();
    SetUp();
    int done = 0;
    fade->FadeIn(c.time, [&] { ++done; });
    EXPECT_FLOAT_EQ(fade->Alpha(), c.alphaAtOnce);
    EXPECT_EQ(done, 0);
    for (int i = 0; i < c.framesToComplete + 1 && done == 0; ++i) Frame();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(fade->GetState(), State::Covered);
  }
}

TEST_F(Fade, FadeOutIsCounted) {
  int out = 0;
  fade->FadeOut(0, [&] { ++out; });  // nothing counted: nothing happens
  Frame();
  EXPECT_EQ(out, 0);
  EXPECT_EQ(fade->GetState(), State::Clear);

  fade->FadeIn(0, nullptr);
  fade->FadeIn(0, nullptr);
  fade->SetContent("caption");
  Frame();
  fade->FadeOut(0, [&] { ++out; });
  Frame();
  EXPECT_EQ(fade->GetState(), State::Covered);
  EXPECT_EQ(fade->Content(), "caption");
  fade->FadeOut(0.2f, [&] { ++out; });
  EXPECT_EQ(fade->Content(), std::nullopt);
  Frame();
  EXPECT_EQ(out, 0);
  EXPECT_NEAR(fade->Alpha(), 0.5f, 1e-4);
  Frame();
  EXPECT_EQ(out, 1);
  EXPECT_EQ(fade->GetState(), State::Clear);
}

TEST_F(Fade, AFadeInRunsAPendingFadeOutActionAtOnce) {
  int out = 0;
  fade->FadeIn(0, nullptr);
  fade->FadeOut(1, [&] { ++out; });
  fade->FadeIn(0.5f, nullptr);
  EXPECT_EQ(out, 1);
  // An overtaken fade-in still ends its waits.
  int in = 0;
  fade->FadeIn(5, [&] { ++in; });
  fade->FadeOut(0, nullptr);
  fade->FadeOut(0, nullptr);
  EXPECT_EQ(in, 1);
}

TEST_F(Fade, PictureOverlayOnFirstNeed) {
  EXPECT_TRUE(fade->UseBlack());
  EXPECT_EQ(fade->PictureOverlay(), nullptr);
  fade->SetUseBlack(false);
  ASSERT_NE(fade->PictureOverlay(), nullptr);
  GameObject* pic = fade->PictureOverlay();
  fade->SetUseBlack(true);
  fade->SetUseBlack(false);
  EXPECT_EQ(fade->PictureOverlay(), pic);
}

}  // namespace
