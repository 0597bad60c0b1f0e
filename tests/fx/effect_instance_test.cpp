// Effect instances: callbacks, end times, alpha, orders, scales and placement; the template
// components.
#include "fx/EffectComponents.h"
#include "tests/fx/fx_fixture.h"

using namespace fx_fixture;

namespace {

using EffectInstanceTest = EffectFixture;

// Follows single effect instances from request to reuse: Play asks for an effect, Arrive answers
// the load with a template or with null for a failure, and frames move time on and return
// discarded instances to the pool. Changes to alpha, order, scale and placement are checked on the
// live clone and, where discarding must undo them, again after Destory. The last tests run the
// template components on plain objects without the manager. Orders also lists inactive renderers,
// in hierarchy order, so its results can be compared position by position.
std::vector<int> Orders(GameObject* go) {
  std::vector<int> out;
  for (auto& r : go->GetComponentsInChildren<Renderer>(true)) out.push_back(r->sortingOrder);
  return out;
}

TEST_F(EffectInstanceTest, LoadCallbackRunsOncePerUseAndNeverAfterALoadError) {
  int calls = 0;
  auto cb = [&](EffectInstance* i) {
    ++calls;
    // The callback may rely on the object: it runs after the clone has been made.
    EXPECT_TRUE(i->obj);
  };
  Ref<EffectInstance> a = Play(1, true, Vector3(), nullptr, cb);
  EXPECT_EQ(calls, 0);
  Arrive(Template(true));
  EXPECT_EQ(calls, 1);
  Frame();
  EXPECT_EQ(calls, 1);
  a->Destory();
  // Kept only to compare addresses, since the counted handle has to be let go before the instance
  // can be reused.
  EffectInstance* first = a.Get();
  a.Reset();  // a handle kept would keep it out of the pool
  Frame();
  Ref<EffectInstance> b = Play(1, true, Vector3(), nullptr, cb);  // reused: runs at once
  EXPECT_EQ(b.Get(), first);
  EXPECT_EQ(calls, 2);

  Play(2, true, Vector3(), nullptr, cb);
  // A null template marks the load as failed. Neither the waiting request nor the later one for
  // the same effect runs its callback, so the count stays at 2.
  Arrive(nullptr);
  Play(2, true, Vector3(), nullptr, cb);
  Frame();
  EXPECT_EQ(calls, 2);
}

TEST_F(EffectInstanceTest, EndTimeEndsOnlyLoopingEffects) {
  Ref<EffectInstance> once = Play(2, true);
  Ref<EffectInstance> loop = Play(1, true);
  // Loads are answered in the order of the Play calls, so the one-shot template goes to effect 2
  // and the looping one to effect 1.
  Arrive(Template(false));
  Arrive(Template(true));
  once->SetEndTime(0.3f);
  loop->SetEndTime(0.3f);
  // The call is ignored for a one-shot effect, which runs to its own end; at 0.5 s it is still
  // playing.
  EXPECT_EQ(once->endTime, 0);
  EXPECT_GT(loop->endTime, 0);
  FramesTo(Time::time() + 0.5f);
  EXPECT_EQ(loop->State(), LoadState::Destoryed);
  EXPECT_EQ(once->State(), LoadState::OK);
}

TEST_F(EffectInstanceTest, AlphaMultipliesAndOrdersRestoreFromTheTemplate) {
  Ref<EffectInstance> i = Play(1, true);
  Arrive(Template(true, 0.8f));
  i->SetAlpha(0.5f);
  // Each call multiplies what is already there: 0.8 * 0.5 * 0.5 = 0.2.
  i->SetAlpha(0.5f);
  for (auto& ps : *i->GetParticleSystemAll()) EXPECT_FLOAT_EQ(ps->startColor.a, 0.2f);

  EXPECT_EQ(Orders(i->obj.Get()), (std::vector<int>{3, 5, 6}));
  i->SetSortOrder(10);
  // Orders are counted from the template on each call, so 3, 5, 6 become 18, 20, 21. Adding to the
  // previous call's result would give 28, 30, 31.
  i->SetSortOrder(15);
  EXPECT_EQ(Orders(i->obj.Get()), (std::vector<int>{18, 20, 21}));
  // A renderer added since the clone keeps its order: the template has no index for it.
  Ref<GameObject> extra = GameObject::Create("extra");
  extra->transform()->SetParent(i->obj->transform(), false);
  extra->AddComponent<MeshRenderer>()->sortingOrder = 40;
  i->Destory();
  EXPECT_EQ(Orders(i->obj.Get()), (std::vector<int>{3, 5, 6, 40}));

  Ref<EffectInstance> j = Play(2, true);
  Arrive(Template(false));
  // Numbers the renderers one after another from 7, whereas SetSortOrder keeps the template's
  // gaps.
  j->SetIncrSortOrder(7);
  EXPECT_EQ(Orders(j->obj.Get()), (std::vector<int>{7, 8, 9}));
}

TEST_F(EffectInstanceTest, KeepModelScaleIsUndoneAtDiscardButScaleIsNot) {
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "SetKeepModelScale" : "SetScale");
    // Each round uses a different effect id, so each has a load of its own to answer.
    Ref<EffectInstance> i = Play(keep ? 1 : 2, true);
    Arrive(Template(true));
    if (keep)
      i->SetKeepModelScale(2);
    else
      i->SetScale(2);
    auto all = *i->GetParticleSystemAll();
    // The root's system sits on the object, which both scale.
    for (size_t k = 1; k < all.size(); ++k)
      EXPECT_EQ(all[k]->transform()->localScale(), keep ? Vector3(2, 2, 2) : Vector3(1, 1, 1));
    if (!keep) {
      for (auto& ps : all) EXPECT_EQ(ps->scalingMode, ParticleSystem::ScalingMode::Hierarchy);
    }
    i->Destory();
    for (size_t k = 1; k < all.size(); ++k) EXPECT_EQ(all[k]->transform()->localScale(), Vector3(1, 1, 1));
  }
}

TEST_F(EffectInstanceTest, PlacementOnATargetAndWithoutOne) {
  Ref<GameObject> target = GameObject::Create("target");
  target->transform()->SetPosition(Vector3(5, 0, 0));
  target->transform()->SetEulerAngles(Vector3(0, 90, 0));
  Ref<EffectInstance> a = mgr->PlayEffect(*table.GetEffectInfo(1), target->transform(), true, Vector3(0, 1, 0),
                                          nullptr, 1, Vector3(0, 0, 1), 3, false, Vector3());
  Arrive(Template(true));
  Transform* t = a->obj->transform();
  // The target's position plus the offset: (5, 0, 0) + (0, 1, 0).
  EXPECT_EQ(t->position(), Vector3(5, 1, 0));
  // Forward turned by the target's quarter turn faces +x.
  EXPECT_EQ(t->forward(), Vector3(1, 0, 0));
  a->Destory();
  EffectInstance* first = a.Get();
  a.Reset();
  Frame();
  // Reused without a target: it stays where it is put.
  Ref<EffectInstance> b = Play(1, true, Vector3(2, 0, 2));
  ASSERT_EQ(b.Get(), first);
  // Moves the target of the previous use. If the reused instance still held it, the effect would
  // leave (2, 0, 2) within the next frames.
  target->transform()->SetPosition(Vector3(9, 9, 9));
  Frame();
  Frame();
  EXPECT_EQ(b->obj->transform()->position(), Vector3(2, 0, 2));
  EXPECT_FALSE(b->parent);
}

// A placed effect that is not a child of its target stays behind when the target moves
// until it is placed again.
TEST_F(EffectInstanceTest, PlacingAgainFollowsTheTargetOrTheOffset) {
  Ref<GameObject> target = GameObject::Create("target");
  Ref<EffectInstance> a = mgr->PlayEffect(*table.GetEffectInfo(1), target->transform(), true, Vector3(0, 1, 0),
                                          nullptr, 1, Vector3(0, 0, 1), 3, false, Vector3());
  Arrive(Template(true));
  Transform* t = a->obj->transform();
  target->transform()->SetPosition(Vector3(4, 0, 4));
  target->transform()->SetEulerAngles(Vector3(0, -90, 0));
  target->transform()->SetLocalScale(Vector3(2, 2, 2));
  EXPECT_EQ(t->position(), Vector3(0, 1, 0));
  a->ChangeParentPos();
  // The offset is not multiplied by the target's scale of 2: the height is 1, not 2.
  EXPECT_EQ(t->position(), Vector3(4, 1, 4));
  // Turning +z by -90 degrees about y gives -x.
  EXPECT_EQ(t->forward(), Vector3(-1, 0, 0));
  EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(a->parent.Get(), target->transform());
  // Without a target the offset is the place and the direction the forward axis.
  a->EffectTarget = nullptr;
  a->EffectOffset = Vector3(1, 2, 3);
  a->EffectDir = Vector3(1, 0, 0);
  a->ChangeParentPos();
  EXPECT_EQ(t->localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(t->forward(), Vector3(1, 0, 0));
  // Nothing to place without an object.
  Ref<EffectInstance> bare(new EffectInstance());
  bare->ChangeParentPos();
  EXPECT_FALSE(bare->obj);
}

TEST_F(EffectInstanceTest, FadeReachesHalfMidwayAndItsTargetWithItsFinish) {
  Ref<GameObject> go = GameObject::Create("fx");
  Ref<ParticleSystem> ps = go->AddComponent<ParticleSystem>();
  ps->maxParticles = 100;
  ps->emissionRateOverTime = 40;
  Ref<EffectFade> fade = go->AddComponent<EffectFade>();
  int finished = 0;
  fade->SetFade(1, 0, 2, MakeDelegate<Callables::Action>([&] { ++finished; }));
  Frame();  // starts: level 1
  const float start = Time::time();
  EXPECT_EQ(ps->maxParticles, 100);
  FramesTo(start + 1);
  // Halfway from 1 to 0 the level is 0.5, applied to the starting values: 100 becomes 50 and 40
  // becomes 20.
  EXPECT_EQ(ps->maxParticles, 50);
  EXPECT_FLOAT_EQ(ps->emissionRateOverTime, 20);
  EXPECT_EQ(finished, 0);
  // The frame limit turns a finish that never comes into a failed check instead of an endless
  // loop.
  for (int k = 0; k < 15 && !finished; ++k) Frame();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(ps->maxParticles, 0) << "the fade ends at its target level";
  EXPECT_FLOAT_EQ(ps->emissionRateOverTime, 0);
  EXPECT_GE(Time::time(), start + 2 - 1e-4f);
  Frame();
  Frame();
  EXPECT_EQ(finished, 1);
}

TEST_F(EffectInstanceTest, AnimaControlShowsItsPartsForItsAnimations) {
  Ref<GameObject> model = GameObject::Create("model");
  Ref<GameObject> part = GameObject::Create("part");
  part->transform()->SetParent(model->transform(), false);
  // Starts hidden, so the first case also shows that controls on inactive objects are found.
  part->SetActive(false);
  Ref<EffectAnimaControl> c = part->AddComponent<EffectAnimaControl>();
  c->animaNames = {"Attack1"};
  struct Case {
    bool flag;
    const char* anim;
    bool shown;
  } cases[] = {{true, "Attack1", true}, {true, "Run", false}, {false, "Attack1", false}, {false, "Run", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.anim);
    c->visibleFlag = k.flag;
    EffectAnimaControl::ProcessEffectVisible(model.Get(), k.anim);
    // The part is shown when "the animation is listed" equals visibleFlag: with false, Attack1
    // hides it and Run shows it.
    EXPECT_EQ(part->activeSelf(), k.shown);
  }
}

TEST_F(EffectInstanceTest, DelayDestroyRemovesItsObjectAfterTheDelay) {
  Ref<GameObject> go = GameObject::Create("fx");
  go->AddComponent<DelayDestroy>()->delay = 1;
  // Lets the component start first, so that the delay is measured from a known time.
  Frame();
  const float start = Time::time();
  FramesTo(start + 0.9f);
  EXPECT_TRUE(Alive(go));
  FramesTo(start + 1.2f);
  EXPECT_FALSE(Alive(go));
}

}  // namespace
