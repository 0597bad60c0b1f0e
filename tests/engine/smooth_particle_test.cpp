// The smoothed frame step, vector smoothing, and particle emitters described in templates.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Time.h"
#include "engine/bundle/Template.h"
#include "tests/support/LogCapture.h"

using namespace OvyraEngine;

namespace {

// Runs the engine by hand, one Engine::Frame per step, and reads the results from Time, from
// SmoothDamp and from components built out of JSON templates. No real clock is involved, so the
// elapsed time of a test is just the sum of the steps it passes in. The fixture resets the engine
// before and after each test, which the first check of the smoothed step relies on, as it expects
// no earlier frame to weigh in.
class SmoothAndParticles : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};

TEST_F(SmoothAndParticles, SmoothedStepStartsAtTheFirstStepAndFollowsChanges) {
  Engine::Frame(0.1f);
  // The first step is taken whole; blending it with a starting zero would give less than 0.1.
  EXPECT_FLOAT_EQ(Time::smoothDeltaTime(), 0.1f);
  Engine::Frame(0.1f);
  EXPECT_FLOAT_EQ(Time::smoothDeltaTime(), 0.1f);
  // One long frame moves the smoothed step only part of the way.
  Engine::Frame(0.6f);
  EXPECT_GT(Time::smoothDeltaTime(), 0.1f);
  EXPECT_LT(Time::smoothDeltaTime(), 0.3f);
  // The smoothed step is between 0.1 and 0.3 here, so a gap of up to 0.25 has to shrink below
  // 0.0001 within 60 frames.
  for (int i = 0; i < 60; ++i) Engine::Frame(0.05f);
  EXPECT_NEAR(Time::smoothDeltaTime(), 0.05f, 1e-4f);
  // It is a scaled step: a paused game smooths towards zero.
  Time::SetTimeScale(0);
  for (int i = 0; i < 60; ++i) Engine::Frame(0.05f);
  EXPECT_NEAR(Time::smoothDeltaTime(), 0.0f, 1e-4f);
  Time::SetTimeScale(1);
}

TEST_F(SmoothAndParticles, VectorSmoothDampApproachesWithoutPassing) {
  struct Case {
    const char* what;
    Vector3 from, to;
    float maxSpeed, dt;
  } cases[] = {
      {"plain approach", {0, 0, 0}, {10, 0, 0}, INFINITY, 0.1f},
      {"diagonal", {0, 0, 0}, {3, 4, 12}, INFINITY, 0.05f},
      {"speed limit", {0, 0, 0}, {0, 0, 100}, 5, 0.1f},
      {"long steps", {5, 5, 5}, {-5, 0, 2}, INFINITY, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // vel is carried from call to call: SmoothDamp reads and updates it, so it has to outlive the
    // inner loop.
    Vector3 pos = c.from, vel;
    float lastDist = Vector3::Distance(pos, c.to);
    for (int i = 0; i < 200; ++i) {
      Vector3 next = Vector3::SmoothDamp(pos, c.to, vel, 0.6f, c.maxSpeed, c.dt);
      float d = Vector3::Distance(next, c.to);
      ASSERT_LE(d, lastDist + 1e-5f) << "step " << i;
      // Never beyond the target along the approach.
      ASSERT_LE(Vector3::Dot(c.to - c.from, next - c.to), 1e-4f) << "step " << i;
      if (std::isfinite(c.maxSpeed)) {
        // For the limited case this is 5 * 0.1 = 0.5 per step, with a little slack for rounding.
        ASSERT_LE(Vector3::Distance(next, pos), c.maxSpeed * c.dt * 1.001f);
      }
      pos = next;
      lastDist = d;
    }
    // At 0.5 per step, 200 steps cover about 100 at best, so the limited case only has to end
    // nearer than it began.
    EXPECT_LT(lastDist, std::isfinite(c.maxSpeed) ? 100.0f : 1e-3f);
  }
  // A zero step neither moves nor produces NaN.
  Vector3 vel(1, 0, 0);
  Vector3 same = Vector3::SmoothDamp(Vector3(1, 2, 3), Vector3(4, 5, 6), vel, 0.3f, INFINITY, 0);
  EXPECT_TRUE(same == Vector3(1, 2, 3));
  EXPECT_FALSE(std::isnan(vel.x) || std::isnan(vel.y) || std::isnan(vel.z));
  // Arriving from an overshooting velocity lands on the target and stops.
  Vector3 fast(100, 0, 0);
  // The gap is 0.1, while a speed of 100 over 0.1 s would carry it about 10 further.
  EXPECT_TRUE(Vector3::SmoothDamp(Vector3(9.9f, 0, 0), Vector3(10, 0, 0), fast, 0.1f, INFINITY, 0.1f) ==
              Vector3(10, 0, 0));
  EXPECT_TRUE(fast == Vector3::zero());
}

TEST_F(SmoothAndParticles, TemplatesBuildParticleSystems) {
  auto t = Template::Parse("fx", R"({"children": [
      {"name": "loop", "components": [{"type": "ParticleSystem",
        "fields": {"duration": 0.5, "startLifetime": 0.2, "loop": true}}]},
      {"name": "idle", "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]}]})");
  Ref<GameObject> go = t->Instantiate();
  auto loop = go->transform()->Find("loop")->GetComponent<ParticleSystem>();
  auto idle = go->transform()->Find("idle")->GetComponent<ParticleSystem>();
  ASSERT_TRUE(loop && idle);
  EXPECT_FLOAT_EQ(loop->duration, 0.5f);
  EXPECT_FLOAT_EQ(loop->startLifetime, 0.2f);
  EXPECT_TRUE(loop->loop);
  // 1.2 s is more than two durations of 0.5 s, so only looping keeps it playing.
  for (int i = 0; i < 12; ++i) Engine::Frame(0.1f);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_FALSE(idle->isPlaying());
  EXPECT_FALSE(idle->IsAlive(true));
  idle->Play();
  // Eleven steps make 1.1 s, clear of the one-second end even if ten steps of 0.1f round to just
  // under it.
  for (int i = 0; i < 11; ++i) Engine::Frame(0.1f);
  EXPECT_FALSE(idle->IsAlive(true));  // one second, no lifetime after it
  // A clone of the instance keeps the emitter's settings.
  Ref<GameObject> copy = EngineObject::Instantiate(go.Get());
  EXPECT_FLOAT_EQ(copy->transform()->Find("loop")->GetComponent<ParticleSystem>()->duration, 0.5f);
}

TEST_F(SmoothAndParticles, ParticleFieldsOfTheWrongKindLeaveTheEmitterOut) {
  const char* bad[] = {
      R"({"components": [{"type": "ParticleSystem", "fields": {"duration": "long"}}]})",
      R"({"components": [{"type": "ParticleSystem", "fields": {"duration": -1}}]})",
      R"({"components": [{"type": "ParticleSystem", "fields": {"startLifetime": null}}]})",
      R"({"components": [{"type": "ParticleSystem", "fields": {"loop": 1}}]})",
  };
  for (const char* j : bad) {
    SCOPED_TRACE(j);
    // Created anew per case and before Parse, so the count covers both parsing and instantiating,
    // for this template alone.
    OvyraTest::LogCapture log;
    auto t = Template::Parse("fx", j);
    Ref<GameObject> go = t->Instantiate();
    // The object itself must still be built; only the component is dropped.
    ASSERT_TRUE(go);
    EXPECT_FALSE(go->GetComponent<ParticleSystem>());
    EXPECT_EQ(log.Errors().size(), 1u);
  }
}

}  // namespace
