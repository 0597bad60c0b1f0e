// The ring chart's triangle stream, the frame-by-frame sprite player and the particle mask.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/ParticleSystem.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIElements.h"
#include "ui/UIWidgets.h"

namespace ui_widgets_test {

using namespace OvyraEngine;
using namespace OvyraExtend;

constexpr float kDeg = 3.14159265358979f / 180;

class Widgets : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
  }
  void TearDown() override { Engine::Reset(); }
};

float AngleOf(const UIVertex& v) {
  float a = std::atan2(v.position.y, v.position.x) / kDeg;
  return a < -1e-3f ? a + 360 : a;
}
float RadiusOf(const UIVertex& v) { return std::hypot(v.position.x, v.position.y); }

RingGraphic* Ring(float outer, float inner, float gap, float smooth) {
  auto* r = GameObject::Create("Ring")->AddComponent<RingGraphic>().Get();
  r->Init(outer, inner, gap);
  r->Smooth = smooth;
  return r;
}

TEST_F(Widgets, AClosedRingRunsAllTheWayRoundBetweenItsRadii) {
  RingGraphic* r = Ring(100, 80, 0, 50);
  r->Join(1, Color::red());
  const std::vector<UIVertex> v = r->DrawRing()->items;
  ASSERT_FALSE(v.empty());
  ASSERT_EQ(v.size() % 6, 0u);
  EXPECT_GE(v.size(), 300u);  // 50 steps, one more if the float sum falls short of 2π
  EXPECT_LE(v.size(), 306u);
  for (size_t i = 0; i < v.size(); ++i) {
    const float rad = RadiusOf(v[i]);
    EXPECT_TRUE(std::abs(rad - 80) < 1e-3f || std::abs(rad - 100) < 1e-3f) << i;
    EXPECT_EQ(v[i].color.r, 255);
    EXPECT_EQ(v[i].uv0, Vector2(0, 0));
  }
  // Each step: inner(t), inner(t2), outer(t), outer(t), inner(t2), outer(t2).
  EXPECT_NEAR(v[0].position.x, 80, 1e-4f);
  EXPECT_NEAR(v[2].position.x, 100, 1e-4f);
  EXPECT_NEAR(v[1].position.x, v[4].position.x, 1e-5f);
  EXPECT_NEAR(v[2].position.y, v[3].position.y, 1e-5f);
  // The last step reaches the start again: the ring is closed.
  const float lastEnd = std::atan2(v.back().position.y, v.back().position.x);
  EXPECT_NEAR(std::cos(lastEnd), 1, 1e-3f);
}

// The angle each step of the stream starts at, in degrees.
std::vector<float> StepStarts(const std::vector<UIVertex>& v) {
  std::vector<float> out;
  for (size_t i = 0; i < v.size(); i += 6) out.push_back(AngleOf(v[i]));
  return out;
}

TEST_F(Widgets, SegmentsStartOneGapAfterThePreviousEnd) {
  struct Case {
    const char* what;
    float gap;
    float smooth;
    std::vector<float> shares;
    std::vector<float> segmentStarts;  // the first step's angle of each drawn segment
    size_t steps;
  } cases[] = {
      // 357° shared: 1.5..180 and 181.5..360, one-degree steps.
      {"two halves", 1.5f, 360, {0.5f, 0.5f}, {1.5f, 181.5f}, 179 + 179},
      // The empty first segment still takes its gap: the second starts after two.
      {"a share of 0", 10, 360, {0, 0.52f}, {20}, 177},  // 20..196.8
      // 0..108° in 90° steps: two whole steps, the last reaching past the end.
      {"Smooth 4", 0, 4, {0.3f}, {0}, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    RingGraphic* r = Ring(100, 80, c.gap, c.smooth);
    for (size_t i = 0; i < c.shares.size(); ++i) r->Join(c.shares[i], Color(0, 0, static_cast<float>(i) / 4, 1));
    const std::vector<float> starts = StepStarts(r->DrawRing()->items);
    ASSERT_EQ(starts.size(), c.steps) << c.what;
    const float step = 360 / c.smooth;
    std::vector<float> found{starts[0]};
    for (size_t i = 1; i < starts.size(); ++i) {
      if (std::abs(starts[i] - starts[i - 1] - step) > 1e-2f) found.push_back(starts[i]);
    }
    ASSERT_EQ(found.size(), c.segmentStarts.size()) << c.what;
    for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], c.segmentStarts[i], 1e-2f) << c.what;
  }
}

// Steps of 2 pi / Smooth would never end at 0: a count of zero or less draws with the
// default 50, while a positive count below one is kept (one step then spans the circle).
TEST_F(Widgets, SmoothOfZeroOrLessDrawsTheDefaultSteps) {
  auto count = [&](float smooth) {
    RingGraphic* r = Ring(100, 80, 0, smooth);
    r->Join(1, Color::white());
    return r->DrawRing()->items.size();
  };
  const size_t byDefault = count(50);
  ASSERT_EQ(byDefault, 300u);
  for (float smooth : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) EXPECT_EQ(count(smooth), byDefault) << smooth;
  EXPECT_EQ(count(0.5f), 6u);
  EXPECT_EQ(count(1), 6u);
}

TEST_F(Widgets, RingRebuildTakesTheStreamAndDrawsNothingWithoutSegments) {
  RingGraphic* r = Ring(100, 80, 0, 4);
  r->Rebuild();
  EXPECT_EQ(r->mesh().currentVertCount(), 0);
  r->Join(0.3f, Color::white());
  r->Rebuild();
  EXPECT_EQ(r->mesh().currentVertCount(), 12);
  EXPECT_EQ(r->mesh().currentIndexCount(), 12);
  r->Clear();
  r->Rebuild();
  EXPECT_EQ(r->mesh().currentVertCount(), 0);
  // A share given without a colour is refused whole, before anything changes.
  r->Join(0.25f, Color::white());
  EXPECT_THROW(r->Join(std::vector<float>{0.5f, 0.5f}, std::vector<Color>{Color::red()}), IndexOutOfRangeException);
  EXPECT_THROW(r->ResetAndJoin(std::vector<float>{0.5f, 0.5f}, std::vector<Color>{Color::red()}),
               IndexOutOfRangeException);
  EXPECT_EQ(r->rings->items.size(), 1u);
  // Without a list nothing is drawn, and the list operations fail.
  r->rings.Reset();
  r->Rebuild();
  EXPECT_EQ(r->mesh().currentVertCount(), 0);
  EXPECT_THROW(r->Join(0.25f, Color::white()), NullReferenceException);
  EXPECT_THROW(r->Clear(), NullReferenceException);
  const RingData grey(50);
  EXPECT_FLOAT_EQ(grey.ringColor.r, 0.5f);
  EXPECT_FLOAT_EQ(grey.ringColor.a, 0.5f);
}

TEST_F(Widgets, RingSegmentListsAreHandlesScriptsCanShareOrDrop) {
  RingGraphic* a = Ring(100, 80, 0, 4);
  a->Join(0.3f, Color::red());
  RingGraphic* b = Ring(50, 40, 0, 4);
  b->rings = a->rings;  // handed over: both draw the same segments
  a->Join(0.3f, Color::blue());
  EXPECT_EQ(b->rings->items.size(), 2u);
  EXPECT_EQ(b->DrawRing()->items.size(), 24u);
  // A copy of the object owns a copy of its segments.
  Ref<GameObject> copy = EngineObject::Instantiate(a->gameObject(), nullptr);
  auto* c = copy->GetComponent<RingGraphic>().Get();
  ASSERT_TRUE(c && c->rings);
  EXPECT_NE(c->rings, a->rings);
  EXPECT_TRUE(c->rings->items == a->rings->items);
  // No list: nothing is drawn, the list's operations fail.
  b->Rebuild();
  ASSERT_EQ(b->mesh().currentVertCount(), 24);
  b->rings = nullptr;
  b->Rebuild();
  EXPECT_EQ(b->mesh().currentVertCount(), 0);
  EXPECT_TRUE(b->DrawRing()->items.empty());
  EXPECT_THROW(b->Clear(), NullReferenceException);
  EXPECT_THROW(b->Join(0.5f, Color::white()), NullReferenceException);
  EXPECT_THROW(b->ResetAndJoin({0.5f}, {Color::white()}), NullReferenceException);
  // The vertex scripts get from GetUIVertex.
  const UIVertex v = RingGraphic::GetUIVertex(Vector2(3, -4), Color(1, 0.5f, 0, 0.25f));
  EXPECT_EQ(v.position, Vector3(3, -4, 0));
  EXPECT_EQ(v.color.r, 255);
  EXPECT_EQ(v.color.g, 128);
  EXPECT_EQ(v.color.a, 64);
  EXPECT_EQ(v.uv0, Vector2(0, 0));
  EXPECT_EQ(Box(v)->GetType()->Name(), "UIVertex");
  EXPECT_EQ(a->rings->GetType()->Name(), "List<RingData>");
}

// ---- sprite animation

Ref<Sprite> NamedSprite(const std::string& name, float w = 10, float h = 10) {
  return MakeRef<Sprite>(name, nullptr, Rect(0, 0, w, h), Vector2(0.5f, 0.5f));
}

struct Player {
  Ref<GameObject> go;
  Image* image;
  UISpriteAnimation* anim;
};

Player MakePlayer(int frames) {
  Player p;
  p.go = GameObject::Create("Icon");
  p.go->AddComponent<RectTransform>();
  p.image = p.go->AddComponent<Image>().Get();
  p.anim = p.go->AddComponent<UISpriteAnimation>().Get();
  std::vector<Ref<Sprite>> atlas;
  for (int i = 0; i < frames; ++i) atlas.push_back(NamedSprite("f" + std::to_string(i), 10.0f + i, 20));
  p.anim->SetAtlas(atlas, "");
  return p;
}

std::string FrameName(const Player& p) { return p.image->sprite ? p.image->sprite->name() : "-"; }

// A refused atlas leaves the frames that were there.
TEST_F(Widgets, SetAtlasThatFailsKeepsTheFrames) {
  Player p = MakePlayer(3);
  EXPECT_THROW(p.anim->SetAtlas({NamedSprite("run_1"), nullptr}, "run_"), NullReferenceException);
  EXPECT_EQ(p.anim->frameCount(), 3);
}

TEST_F(Widgets, SetAtlasKeepsTheSpritesOfThePrefixInAtlasOrder) {
  const std::vector<Ref<Sprite>> atlas{NamedSprite("run_2"), NamedSprite("idle_1"), NamedSprite("run_1"),
                                       NamedSprite("runner")};
  struct Case {
    const char* prefix;
    std::vector<std::string> names;
  } cases[] = {
      {"run_", {"run_2", "run_1"}},
      {"", {"run_2", "idle_1", "run_1", "runner"}},
      {"walk_", {}},
  };
  Player p = MakePlayer(0);
  EXPECT_EQ(p.anim->frameCount(), 0);
  p.anim->Play();
  for (const Case& c : cases) {
    p.anim->SetAtlas(atlas, c.prefix);
    std::vector<std::string> names;
    for (const auto& s : p.anim->spriteFrames) names.push_back(s->name());
    EXPECT_EQ(names, c.names) << c.prefix;
    EXPECT_EQ(p.anim->frameCount(), static_cast<int>(c.names.size()));
    EXPECT_TRUE(p.anim->isPlaying());
    EXPECT_EQ(p.anim->curFrame(), 0);
  }
}

TEST_F(Widgets, FrameChangesOncePastTheIntervalAndDropsTheRest) {
  Player p = MakePlayer(4);
  p.anim->FPS = 10;
  Engine::Frame(0.01f);  // Start: not playing without autoPlay
  EXPECT_FALSE(p.anim->isPlaying());
  p.anim->Play();
  struct Step {
    float dt;
    int frame;
    const char* shown;
  } steps[] = {
      {0.04f, 0, "-"}, {0.04f, 0, "-"}, {0.04f, 1, "f1"},  // 0.12 s gathered: one change, 0.02 dropped
      {0.09f, 1, "f1"}, {0.02f, 2, "f2"},                 // 0.11
      {0.5f, 3, "f3"},                                    // a long frame still moves one frame only
      {0.5f, 0, "f0"},                                    // looping wraps to the first
  };
  for (const Step& s : steps) {
    Engine::Frame(s.dt);
    EXPECT_EQ(p.anim->curFrame(), s.frame) << s.dt;
    EXPECT_EQ(FrameName(p), s.shown) << s.dt;
  }
  // nativeSize: the image takes the sprite's own size.
  Engine::Frame(0.5f);
  EXPECT_EQ(static_cast<RectTransform*>(p.go->transform())->sizeDelta(), Vector2(11, 20));
}

TEST_F(Widgets, WithoutLoopPlayingStopsAtTheEndAndRewindStartsAgain) {
  Player p = MakePlayer(3);
  p.anim->loop = false;
  Engine::Frame(0.01f);  // Start, before which Play would be undone
  p.anim->Play();
  for (int i = 0; i < 4; ++i) Engine::Frame(0.2f);
  EXPECT_FALSE(p.anim->isPlaying());
  EXPECT_EQ(p.anim->curFrame(), 2);
  EXPECT_EQ(FrameName(p), "f2");
  p.anim->Rewind();
  EXPECT_TRUE(p.anim->isPlaying());
  EXPECT_TRUE(p.anim->forward);
  EXPECT_EQ(FrameName(p), "f0");
  Engine::Frame(0.2f);
  EXPECT_EQ(FrameName(p), "f1");

  // Backwards: below the first it stops without loop and wraps to the last with it.
  p.anim->PlayReverse();
  Engine::Frame(0.2f);
  Engine::Frame(0.2f);
  EXPECT_FALSE(p.anim->isPlaying());
  EXPECT_EQ(FrameName(p), "f0");
  p.anim->loop = true;
  p.anim->Resume();
  Engine::Frame(0.2f);
  EXPECT_EQ(FrameName(p), "f2");
  p.anim->Stop();
  EXPECT_FALSE(p.anim->isPlaying());
  EXPECT_EQ(FrameName(p), "f0");
}

TEST_F(Widgets, ARateOfZeroOrLessHoldsTheFrame) {
  for (float fps : {0.0f, -8.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SetUp();
    Player p = MakePlayer(3);
    p.anim->FPS = fps;
    p.anim->autoPlay = true;
    for (int i = 0; i < 5; ++i) Engine::Frame(0.5f);
    EXPECT_TRUE(p.anim->isPlaying()) << fps;
    EXPECT_EQ(p.anim->curFrame(), 0) << fps;
  }
}

// ---- particle mask

TEST_F(Widgets, ParticleMaskSetsTheRectOnEveryParticleMaterial) {
  Ref<GameObject> camGo = GameObject::Create("UICamera");
  auto* cam = camGo->AddComponent<Camera>().Get();
  cam->orthographic = true;
  cam->orthographicSize = 5;
  cam->SetAspect(1);
  Ref<GameObject> canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<RectTransform>();
  canvasGo->AddComponent<Canvas>()->worldCamera = Ref<Camera>(cam);

  Ref<GameObject> maskGo = GameObject::Create("Mask");
  auto* rt = static_cast<RectTransform*>(maskGo->AddComponent<RectTransform>().Get());
  maskGo->transform()->SetParent(canvasGo->transform(), false);
  rt->SetSizeDelta({4, 2});
  maskGo->transform()->SetPosition({1, 0, 10});
  maskGo->AddComponent<Image>();

  auto particles = [&](const char* name, bool active) {
    Ref<GameObject> p = GameObject::Create(name);
    p->transform()->SetParent(maskGo->transform(), false);
    auto* r = p->AddComponent<ParticleSystemRenderer>().Get();
    r->SetSharedMaterial(MakeRef<Material>().Get());
    p->SetActive(active);
    return Ref<Material>(r->sharedMaterial());
  };
  Ref<Material> shown = particles("Sparks", true);
  Ref<Material> hidden = particles("Smoke", false);
  GameObject::Create("Bare")->transform()->SetParent(maskGo->transform(), false);

  auto* mask = maskGo->AddComponent<UIParticleMask>().Get();
  mask->SetMask();
  EXPECT_EQ(mask->camera.Get(), cam);
  ASSERT_EQ(mask->particleMaterials.size(), 2u);
  // x from -1 to 3 and y from -1 to 1 of a 10 × 10 view centred on 0.
  const Vector4 want(-0.2f, -0.2f, 0.6f, 0.2f);
  for (const Ref<Material>& m : {shown, hidden}) {
    const Vector4 got = m->GetVector("_Mask");
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
    EXPECT_NEAR(got.w, want.w, 1e-5f);
  }
  EXPECT_EQ(mask->corners[0], Vector3(-1, -1, 10));
  EXPECT_EQ(mask->corners[2], Vector3(3, 1, 10));
}

TEST_F(Widgets, ParticleMaskWithoutAnImageKeepsItsCameraAndSetsNothing) {
  Ref<GameObject> maskGo = GameObject::Create("Mask");
  maskGo->AddComponent<RectTransform>();
  Ref<GameObject> p = GameObject::Create("Sparks");
  p->transform()->SetParent(maskGo->transform(), false);
  auto* r = p->AddComponent<ParticleSystemRenderer>().Get();
  r->SetSharedMaterial(MakeRef<Material>().Get());
  auto* mask = maskGo->AddComponent<UIParticleMask>().Get();
  EXPECT_FALSE(mask->camera);
  EXPECT_EQ(r->sharedMaterial()->GetVector("_Mask"), Vector4());

  Ref<Camera> earlier = GameObject::Create("Cam")->AddComponent<Camera>();
  mask->camera = earlier;
  mask->SetMask();
  EXPECT_EQ(mask->camera, earlier);
}

}  // namespace ui_widgets_test
