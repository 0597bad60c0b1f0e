// The fly-to-player effect: the climb's figures, arrival, and the one speed change at the
// top of the climb.
#include <gtest/gtest.h>

#include <cmath>

#include "actors/ActorMgr.h"
#include "control/LocalPlayer.h"
#include "engine/Engine.h"
#include "fx/EffectInstance.h"
#include "fx/FlyToPlayerEffectData.h"

namespace {

using namespace OvyraEngine;
using namespace OvyraExtend;

class FlyTo : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    ActorMgr::localPlayer = nullptr;  // the target is then the origin raised by the height
    effect = MakeRef<EffectInstance>();
    effect->obj = GameObject::Create("sparkle");
  }
  Ref<EffectInstance> effect;
};

TEST_F(FlyTo, TheClimbFromTenUnits) {
  effect->obj->transform()->SetPosition(Vector3(0, 0, 10));
  FlyToPlayerEffectData fly(effect.Get());
  fly.Start(0);
  EXPECT_FLOAT_EQ(fly.riseTime, 0.5f);
  EXPECT_FLOAT_EQ(fly.verticalSpeed, 25);
  EXPECT_NEAR(fly.angle, 68.2f, 0.01f);
  EXPECT_NEAR(fly.angleSpeed, fly.angle / 0.5f, 1e-3);
  // Nose up by the pitch, facing the target.
  const Vector3 e = effect->obj->transform()->eulerAngles();
  EXPECT_NEAR(e.x, 360 - fly.angle, 0.01f);
  EXPECT_NEAR(e.y, 180, 0.01f);
  // One frame of the climb: up by v × the frame time.
  Engine::Frame(0.1f);
  EXPECT_FALSE(fly.Update(Vector3(), 0.1f));
  EXPECT_NEAR(effect->obj->transform()->position().y, 2.5f, 0.5f);
  EXPECT_FLOAT_EQ(fly.time, 0.1f);
}

TEST_F(FlyTo, ArrivingDestroysTheEffect) {
  effect->obj->transform()->SetPosition(Vector3(0.3f, 0, 0.3f));
  FlyToPlayerEffectData fly(effect.Get());
  fly.Start(0);
  EXPECT_TRUE(std::isfinite(fly.angleSpeed));
  Engine::Frame(0.1f);
  EXPECT_TRUE(fly.Update(Vector3(), 0.1f));
  EXPECT_EQ(effect->State(), LoadState::Destoryed);
  // Gone is done too.
  FlyToPlayerEffectData none(nullptr);
  none.Start(1);
  EXPECT_TRUE(none.Update(Vector3(), 0.1f));
}

TEST_F(FlyTo, TheSpeedIsReplacedAtMostOnce) {
  effect->obj->transform()->SetPosition(Vector3(0, 0, 10));
  FlyToPlayerEffectData fly(effect.Get());
  fly.Start(0);
  // The target rises, so the effect passes its height more than once on the way.
  int changes = 0;
  float last = fly.speed;
  bool done = false;
  for (int i = 0; i < 600 && !done; ++i) {
    Engine::Frame(1.0f / 60);
    const Vector3 target(0, 1 + 2 * std::sin(i * 0.2f), 0);
    done = fly.Update(target, 1.0f / 60);
    if (fly.speed != last) ++changes;
    last = fly.speed;
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(fly.riseTime, -1);
}

}  // namespace
