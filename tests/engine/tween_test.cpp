// The engine's tweens: every ease number against its formula, sequences at sample times,
// kills with and without completion, recycling, and the frame driver stepping them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

using namespace OvyraEngine;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Tweens::Reset();
  }
  void TearDown() override {
    Tweens::Reset();
    Engine::Reset();
  }
};

// Each ease's value at 0.5 from the textbook formula; every ease is 0 at 0 and 1 at 1.
TEST_F(TweenTest, EveryEaseNumberFollowsItsFormula) {
  const double pi = std::numbers::pi;
  const double c1 = 1.70158, c3 = c1 + 1;
  const double back = c3 * 0.125 - c1 * 0.25;       // InBack(0.5)
  const double elastic = -std::pow(2, -5) * std::sin((5 - 10.75) * 2 * pi / 3);  // InElastic(0.5)
  const double bounceIn = 1 - (7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75);       // InBounce(0.5)
  struct Case {
    Ease ease;
    double half;
  } cases[] = {
      {Ease::Unset, 0.75},  // OutQuad
      {Ease::Linear, 0.5},
      {Ease::InSine, 1 - std::cos(pi / 4)},
      {Ease::OutSine, std::sin(pi / 4)},
      {Ease::InOutSine, 0.5},
      {Ease::InQuad, 0.25},
      {Ease::OutQuad, 0.75},
      {Ease::InOutQuad, 0.5},
      {Ease::InCubic, 0.125},
      {Ease::OutCubic, 0.875},
      {Ease::InOutCubic, 0.5},
      {Ease::InQuart, 0.0625},
      {Ease::OutQuart, 0.9375},
      {Ease::InOutQuart, 0.5},
      {Ease::InQuint, 0.03125},
      {Ease::OutQuint, 0.96875},
      {Ease::InOutQuint, 0.5},
      {Ease::InExpo, std::pow(2, -5)},
      {Ease::OutExpo, 1 - std::pow(2, -5)},
      {Ease::InOutExpo, 0.5},
      {Ease::InCirc, 1 - std::sqrt(0.75)},
      {Ease::OutCirc, std::sqrt(0.75)},
      {Ease::InOutCirc, 0.5},
      {Ease::InElastic, elastic},
      {Ease::OutElastic, 1 - elastic},
      {Ease::InOutElastic, 0.5},
      {Ease::InBack, back},
      {Ease::OutBack, 1 - back},
      {Ease::InOutBack, 0.5},
      {Ease::InBounce, bounceIn},
      {Ease::OutBounce, 1 - bounceIn},
      {Ease::InOutBounce, 0.5},
      {Ease::Flash, 0.5},
      {Ease::InFlash, 0.25},
      {Ease::OutFlash, 0.75},
      {Ease::InOutFlash, 0.5},
  };
  ASSERT_EQ(std::size(cases), static_cast<size_t>(kEaseCount));
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(Evaluate(c.ease, 0), 0, 1e-6);
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-5);
    EXPECT_NEAR(Evaluate(c.ease, 1), 1, 1e-6);
  }
  // The in-out forms are the in form's halves, and the numbers follow the family order.
  EXPECT_NEAR(Evaluate(Ease::InOutCubic, 0.25f), 4 * std::pow(0.25, 3), 1e-6);
  EXPECT_NEAR(Evaluate(static_cast<Ease>(99), 0.3f), 0.3, 1e-6);
}

TEST_F(TweenTest, AFloatMovesFromItsStartValueByTheFrameClock) {
  float x = 2;
  bool done = false;
  Ref<FloatTween> t = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10, 1);
  t->SetEase(Ease::Linear).OnComplete([&] { done = true; });
  Engine::Frame(0.25f);
  EXPECT_NEAR(x, 4, 1e-5);
  Engine::Frame(0.5f);
  EXPECT_NEAR(x, 8, 1e-5);
  Engine::Frame(0.5f);  // past the end: the end value, once
  EXPECT_FLOAT_EQ(x, 10);
  EXPECT_TRUE(done);
  EXPECT_TRUE(t->IsComplete());
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, AnImageAlphaFades) {
  Ref<GameObject> go = GameObject::Create("img");
  Ref<Image> img = go->AddComponent<Image>();
  img->color.a = 1;
  Tweens::Fade(img.Get(), 0, 0.5f)->SetEase(Ease::Linear);
  Engine::Frame(0.25f);
  EXPECT_NEAR(img->color.a, 0.5f, 1e-5);
  // A destroyed graphic stops nothing from running.
  EngineObject::DestroyImmediate(go.Get());
  Engine::Frame(0.5f);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

// Append a (0..1 s), Join b (same start), an interval to 1.5 s, a callback there, then c.
TEST_F(TweenTest, ASequencePlacesItsPartsOnOneTimeLine) {
  float a = 0, b = 100, c = 0;
  int called = 0;
  auto lin = [](Ref<FloatTween> t) {
    t->SetEase(Ease::Linear);
    return t;
  };
  Ref<Sequence> s = Tweens::NewSequence();
  s->Append(lin(Tweens::To([&] { return a; }, [&](float v) { a = v; }, 10, 1)))
      .Join(lin(Tweens::To([&] { return b; }, [&](float v) { b = v; }, 0, 0.5f)))
      .AppendInterval(0.5f)
      .AppendCallback([&] { ++called; })
      .Append(lin(Tweens::To([&] { return c; }, [&](float v) { c = v; }, 1, 1)));
  s->Insert(0, lin(Tweens::To([] { return 0.0f; }, [](float) {}, 1, 0.1f)));
  EXPECT_FLOAT_EQ(s->Duration(), 2.5f);
  struct Sample {
    float dt, a, b, c;
    int called;
  } samples[] = {
      {0.25f, 2.5f, 50, 0, 0},
      {0.5f, 7.5f, 0, 0, 0},
      {0.5f, 10, 0, 0, 0},   // 1.25 s: the interval
      {0.5f, 10, 0, 0.25f, 1},  // 1.75 s: the callback has run, c started at 1.5 s
      {1.0f, 10, 0, 1, 1},
  };
  for (const Sample& x : samples) {
    Engine::Frame(x.dt);
    EXPECT_NEAR(a, x.a, 1e-4);
    EXPECT_NEAR(b, x.b, 1e-4);
    EXPECT_NEAR(c, x.c, 1e-4);
    EXPECT_EQ(called, x.called);
  }
  EXPECT_TRUE(s->IsComplete());
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, KillStopsWhereItStandsOrAtTheEndAndRecyclingOffKeepsTheHandle) {
  struct Case {
    bool complete;
    float value;
    bool done;
  } cases[] = {{false, 5, false}, {true, 10, true}};
  for (const Case& c : cases) {
    float x = 0;
    bool done = false;
    Ref<FloatTween> t = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10, 1);
    t->SetEase(Ease::Linear).OnComplete([&] { done = true; });
    Engine::Frame(0.5f);
    t->SetRecyclable(false);
    t->Kill(c.complete);
    EXPECT_FLOAT_EQ(x, c.value);
    EXPECT_EQ(done, c.done);
    EXPECT_TRUE(t->IsKilled());
    Engine::Frame(0.5f);
    EXPECT_FLOAT_EQ(x, c.value);  // killed: no more steps
    // A new tween never reuses a handle kept with recycling off.
    Ref<FloatTween> other = Tweens::To([] { return 0.0f; }, [](float) {}, 1, 1);
    EXPECT_NE(other.Get(), t.Get());
  }
}

TEST_F(TweenTest, AFinishedRecyclableTweenNobodyHoldsIsHandedOutAgain) {
  float x = 0;
  FloatTween* first = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1, 0.1f).Get();
  Engine::Frame(0.2f);
  Engine::Frame(0.0f);
  Ref<FloatTween> again = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 3, 1);
  EXPECT_EQ(again.Get(), first);
  EXPECT_TRUE(again->IsActive());  // fresh state, not the old completion
  again->SetEase(Ease::Linear);
  Engine::Frame(0.5f);
  EXPECT_NEAR(x, 2, 1e-5);
}

// A killed sequence nobody holds comes back, empty and fresh, with the tweens it alone held;
// one a holder keeps stays that holder's, items and all.
TEST_F(TweenTest, AKilledSequenceNobodyHoldsIsHandedOutAgain) {
  float x = 0, y = 0;
  auto to = [](float& v, float end) { return Tweens::To([&v] { return v; }, [&v](float n) { v = n; }, end, 1); };
  Sequence* first = Tweens::NewSequence().Get();
  Ref<FloatTween> innerRef = to(x, 1);
  FloatTween* inner = innerRef.Get();
  first->Append(innerRef);
  innerRef.Reset();
  Ref<Sequence> held = Tweens::NewSequence();
  held->Append(to(y, 1));
  first->Kill();
  held->Kill();
  Engine::Frame(0.1f);
  Engine::Frame(0.1f);
  Ref<Sequence> again = Tweens::NewSequence();
  EXPECT_EQ(again.Get(), first);
  EXPECT_NE(again.Get(), held.Get());
  EXPECT_EQ(again->size(), 0u);
  EXPECT_TRUE(again->IsActive());
  EXPECT_EQ(held->size(), 1u);
  Ref<FloatTween> t = to(x, 5);
  EXPECT_EQ(t.Get(), inner);
  again->Append(t);
  again->SetEase(Ease::Linear);
  t->SetEase(Ease::Linear);
  Engine::Frame(0.5f);
  EXPECT_NEAR(x, 2.5f, 1e-4);
}

}  // namespace
