/*
 * Tests when animation time moves and which state is current. The culling tests build a Body, run
 * frames and compare the clip's time before and after, changing what is rendered below the
 * animated object in between. The Animator tests build their component from a JSON template and
 * check that Play waits for an update while Rebind does not. Both fixtures reset the process-wide
 * engine state around each test, since frames drive whatever objects exist.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/bundle/Template.h"
#include "engine/Renderer.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "tests/support/LogCapture.h"

using namespace OvyraEngine;

namespace {

// A body whose animation follows its renderers, one mesh below it and one object beside it.
struct Body {
  Ref<GameObject> root = GameObject::Create("body");
  Ref<GameObject> mesh = GameObject::Create("mesh");
  Ref<GameObject> outside = GameObject::Create("outside");
  Ref<Animation> anim;
  Ref<MeshRenderer> renderer;
  Body() {
    mesh->transform()->SetParent(root->transform(), false);
    renderer = mesh->AddComponent<MeshRenderer>();
    anim = root->AddComponent<Animation>();
    anim->cullingType = AnimationCullingType::BasedOnRenderers;
    // The clip is far longer than any test runs: six frames of 0.1 reach only 0.6 of 100. Its time
    // therefore neither wraps nor ends, and a larger time always means it advanced.
    Ref<AnimationClip> clip(new AnimationClip("Idle", 100));
    anim->AddClip(clip.Get(), "Idle");
    anim->Play("Idle");
  }
  // The state is found by the name given to AddClip, so this works only once the constructor has
  // added the clip.
  float Time() const { return anim->State("Idle")->time; }
  // Whether the animation advanced over one frame.
  bool Advances() {
    float before = Time();
    Engine::Frame(0.1f);
    return Time() > before;
  }
};

class AnimationCulling : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    ProcessState::ResetAll();
  }
  void TearDown() override { ProcessState::ResetAll(); }
};

// Each change follows frames in which the answer stayed the same, so a kept answer that
// misses the change shows.
TEST_F(AnimationCulling, FollowsEveryChangeOfItsRenderers) {
  // One row: whether the body renders at the start, the change made to it, and whether it renders
  // afterwards.
  struct Case {
    const char* what;
    bool visibleBefore;
    std::function<void(Body&)> change;
    bool visibleAfter;
  };
  const std::vector<Case> cases = {
      {"renderer disabled", true, [](Body& b) { b.renderer->SetEnabled(false); }, false},
      {"mesh deactivated", true, [](Body& b) { b.mesh->SetActive(false); }, false},
      {"mesh moved out", true, [](Body& b) { b.mesh->transform()->SetParent(nullptr, false); }, false},
      {"renderer destroyed", true, [](Body& b) { EngineObject::DestroyImmediate(b.renderer.Get()); }, false},
      {"mesh destroyed", true, [](Body& b) { EngineObject::DestroyImmediate(b.mesh.Get()); }, false},
      {"renderer enabled", false, [](Body& b) { b.renderer->SetEnabled(true); }, true},
      {"renderer added", false, [](Body& b) {
         // The body's own renderer stays disabled in this row, so a single enabled renderer below
         // the root is enough, and a skinned one counts too.
         Ref<GameObject> extra = GameObject::Create("extra");
         extra->transform()->SetParent(b.root->transform(), false);
         extra->AddComponent<SkinnedMeshRenderer>();
       }, true},
      {"rendering object moved in", false, [](Body& b) {
         // The renderer is added while the object is still outside the body, and a frame passes,
         // so only the move can change the answer. It lands below the mesh, two levels under the
         // root, so direct children alone are not enough.
         b.outside->AddComponent<MeshRenderer>();
         Engine::Frame(0.1f);
         b.outside->transform()->SetParent(b.mesh->transform(), false);
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reset comes before the Body, whose member initialisers already create engine objects.
    ProcessState::ResetAll();
    Body b;
    if (!c.visibleBefore) b.renderer->SetEnabled(false);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b.Advances(), c.visibleBefore);
    c.change(b);
    EXPECT_EQ(b.Advances(), c.visibleAfter);
    // A second frame shows that the new answer lasts and was not just a reaction to the change.
    EXPECT_EQ(b.Advances(), c.visibleAfter);
  }
}

TEST_F(AnimationCulling, AlwaysAnimateIgnoresRenderers) {
  Body b;
  b.anim->cullingType = AnimationCullingType::AlwaysAnimate;
  // With the body's usual culling type this alone would stop the clip, as the first case above
  // shows.
  b.renderer->SetEnabled(false);
  EXPECT_TRUE(b.Advances());
}

class Animators : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
  }
  void TearDown() override { Engine::Reset(); }
};

// The states of a tip: the first is the default one.
Ref<Animator> TipAnimator() {
  Ref<Template> t = Template::Parse("tip", R"({"name": "tip", "components": [{"type": "Animator", "fields":
      {"states": [{"name": "shanghai", "length": 0.8}, {"name": "baoji", "length": 1.25}, {"name": "odd", "length": -3}],
       "speed": 1}}]})");
  Ref<GameObject> go = t->Instantiate();
  return go->GetComponent<Animator>();
}

TEST_F(Animators, APlayIsCurrentAfterTheNextUpdateAndRebindGoesBack) {
  Ref<Animator> a = TipAnimator();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "shanghai");
  a->Play("baoji");
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("shanghai")) << "not before the update";
  // An update of zero seconds applies the waiting Play without moving time, so the normalised time
  // below is exactly 0.
  a->Update(0);
  AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("baoji"));
  EXPECT_FLOAT_EQ(info.length, 1.25f);
  EXPECT_FLOAT_EQ(info.normalizedTime, 0);
  // Game time times speed.
  a->speed = 2;
  Engine::Frame(0.25f);
  // 0.25 seconds at speed 2 is 0.5 seconds of the clip, and 0.5 / 1.25 = 0.4.
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f);
  a->Rebind();
  // No update is needed here: unlike Play, Rebind returns to the default state at once.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("shanghai"));
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  // A length that is no duration lasts nothing; other layers have no state.
  a->Play("odd");
  a->Update(0);
  // The length of -3 is reported as 0, so callers never receive a negative duration.
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 0);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(1).name, "");
}

TEST_F(Animators, AnUnknownStateIsLoggedAndChangesNothing) {
  Ref<Animator> a = TipAnimator();
  a->Play("baoji");
  a->Update(0);
  // Capture begins after the valid Play, so the list compared below holds only what the unknown
  // name caused, and it must be exactly one warning.
  OvyraTest::LogCapture log;
  a->Play("nothing");
  // Without this update the check would prove nothing, since even a valid Play leaves the current
  // state alone until then.
  a->Update(0);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("baoji"));
  EXPECT_EQ(log.Texts(LogType::Warning),
            std::vector<std::string>{"Animator.Play: state nothing could not be found on layer -1"});
  // A template whose states are not a list builds no animator.
  Ref<Template> bad = Template::Parse("bad", R"({"name": "bad", "components": [{"type": "Animator", "fields": {"states": 3}}]})");
  ASSERT_TRUE(bad);
  // The description itself parses and the object is still built; only the component is left out.
  EXPECT_FALSE(bad->Instantiate()->GetComponent<Animator>());
}

}  // namespace
