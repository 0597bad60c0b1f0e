// The lighting blend behind the UI: a set copied and applied at the start, blended frame by
// frame to the end set, and the cases that apply at once.
#include <gtest/gtest.h>

#include <limits>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "scene/SceneLighting.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Drives LerpLightParm over three SceneLightingParam sets: the from-set's values are copied into
// the current set and applied, and the frames that follow blend them towards the end set. The
// fixture puts the three sets on objects of their own and the blending component on the current
// one. Tests start a blend, advance game time with Engine::Frame and read the current set, the
// blend position nLerpValue and the global shader values.
class Lighting : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    cur = Set("current", {0, 0, 0}, {0, 0, 0}, 0);
    from = Set("from", {10, 20, 30}, {0, 40, 0}, 1);
    to = Set("to", {30, 40, 50}, {0, 120, 0}, 2);
    from->shadowLightAttr->push_back(Vector4(1, 2, 3, 4));
    lerp = cur->gameObject()->AddComponent<LerpLightParm>();
  }
  void TearDown() override { Engine::Reset(); }

  // One rotation serves both the environment and the shadow light, and of the coefficients only
  // m00 is set, enough to tell the sets apart.
  static Ref<SceneLightingParam> Set(const char* name, Vector3 param, Vector3 rotation, float sh) {
    Ref<SceneLightingParam> s = GameObject::Create(name)->AddComponent<SceneLightingParam>();
    s->shadowLightParam = param;
    s->envRotation = rotation;
    s->shadowLightDir = rotation;
    s->envSHR.m00 = sh;
    return s;
  }
  static float Yaw(Vector3 euler) { return euler.y; }

  Ref<SceneLightingParam> cur, from, to;
  Ref<LerpLightParm> lerp;
};

TEST_F(Lighting, StartCopiesTheFromSetAndAppliesIt) {
  lerp->SetLerp(cur->gameObject(), from->gameObject(), to->gameObject(), 1);
  EXPECT_EQ(cur->shadowLightParam, from->shadowLightParam);
  EXPECT_EQ(cur->envSHR.m00, 1);
  EXPECT_EQ(Shader::GetGlobalMatrix("envSHR").m00, 1);
  EXPECT_EQ(Shader::GetGlobalVector("shadow_light_new"), Vector4(10, 20, 30, 0));
  // The attribute array is shared with the from-set, not copied.
  EXPECT_EQ(cur->shadowLightAttr, from->shadowLightAttr);
  (*from->shadowLightAttr)[0].x = 9;
  EXPECT_EQ((*cur->shadowLightAttr)[0].x, 9);
}

TEST_F(Lighting, BlendRunsToTheEndSetAndStops) {
  // The scripts' form finds the component already there.
  LerpLightParm::SetUISceneLightParmLerp(cur->gameObject(), from->gameObject(), to->gameObject(), 1);
  EXPECT_EQ(cur->gameObject()->GetComponents<LerpLightParm>().size(), 1u);
  Engine::Frame(0.5f);
  EXPECT_NEAR(lerp->nLerpValue, 0.5f, 1e-5);
  // Halfway between 10 and 30 is 20; likewise the yaw below is halfway between 40 and 120, so 80.
  EXPECT_NEAR(cur->shadowLightParam.x, 20, 1e-4);
  EXPECT_NEAR(Yaw(cur->envRotation), 80, 0.01);
  EXPECT_EQ(cur->envSHR.m00, 1);  // coefficients keep the from-set's values
  Engine::Frame(0.7f);
  // 0.5 + 0.7 would be 1.2; the position is held at 1, so the values do not overshoot the end set.
  EXPECT_EQ(lerp->nLerpValue, 1);
  EXPECT_TRUE(lerp->bStop);
  EXPECT_NEAR(cur->shadowLightParam.z, 50, 1e-4);
  EXPECT_NEAR(Yaw(cur->envRotation), 120, 0.01);
  EXPECT_NEAR(Yaw(cur->shadowLightDir), 120, 0.01);
  Engine::Frame(0.5f);
  EXPECT_NEAR(cur->shadowLightParam.z, 50, 1e-4);
}

TEST_F(Lighting, ZeroNegativeNonFiniteOrMissingEndApplyTheFromSetAndBlendNothing) {
  struct Row {
    const char* name;
    float time;
    bool withEnd;
  };
  const float inf = std::numeric_limits<float>::infinity();
  for (const Row& r : {Row{"time 0", 0, true}, Row{"negative time", -2, true}, Row{"no end set", 1, false},
                       Row{"NaN time", std::numeric_limits<float>::quiet_NaN(), true}, Row{"infinite time", inf, true},
                       Row{"minus infinity", -inf, true}}) {
    SCOPED_TRACE(r.name);
    // Cleared so that a match with the from-set below proves this row's SetLerp copied it, not an
    // earlier one.
    cur->shadowLightParam = {};
    // An end set left from the row before would otherwise still be there for the row that has
    // none.
    lerp->slp2 = nullptr;
    GameObject* end = r.withEnd ? to->gameObject() : GameObject::Create("plain").Get();
    lerp->SetLerp(cur->gameObject(), from->gameObject(), end, r.time);
    EXPECT_EQ(cur->shadowLightParam, from->shadowLightParam);
    // Two frames of 0.5 s would finish a blend of 1 s, so a running blend would show.
    Engine::Frame(0.5f);
    Engine::Frame(0.5f);
    EXPECT_EQ(cur->shadowLightParam, from->shadowLightParam);
    EXPECT_EQ(lerp->nLerpValue, 0);
    if (r.withEnd) {
      EXPECT_EQ(lerp->nAnimTime, 0);  // at once, not a blend that never ends
    }
  }
}

}  // namespace
