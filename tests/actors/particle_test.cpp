// The headless particle emitter that action effects are made of.
#include "engine/ParticleSystem.h"
#include "tests/actors/actor_fixture.h"

using namespace actor_fixture;

namespace {

using Particles = ActorFixture;

TEST_F(Particles, OneShotEndsAfterItsDurationAndLifetime) {
  Ref<GameObject> go = GameObject::Create("fx");
  Ref<ParticleSystem> p = go->AddComponent<ParticleSystem>();
  p->duration = 0.5f;
  p->startLifetime = 0.3f;
  Frame();  // starts on its first frame
  EXPECT_TRUE(p->isPlaying());
  int frames = 0;
  while (p->isPlaying() && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 4);  // the first frame already aged it by 0.1
  EXPECT_TRUE(p->IsAlive(true));
  Frame();
  Frame();
  EXPECT_TRUE(p->IsAlive(true));
  Frame();
  EXPECT_FALSE(p->IsAlive(true));
}

TEST_F(Particles, LoopKeepsPlayingUntilStoppedAndPausesWithItsObject) {
  Ref<GameObject> go = GameObject::Create("fx");
  Ref<ParticleSystem> p = go->AddComponent<ParticleSystem>();
  p->loop = true;
  p->duration = 0.25f;
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_TRUE(p->isPlaying());
  EXPECT_LT(p->time(), 0.25f);
  go->SetActive(false);
  float t = p->time();
  Frame();
  EXPECT_EQ(p->time(), t);
  go->SetActive(true);
  p->Stop();
  EXPECT_FALSE(p->isPlaying());
  EXPECT_FALSE(p->IsAlive(true));  // no lifetime left to fade
  p->Play();
  EXPECT_TRUE(p->IsAlive(true));
}

TEST_F(Particles, NoPlayOnAwakeWaitsForPlay) {
  Ref<GameObject> go = GameObject::Create("fx");
  Ref<ParticleSystem> p = go->AddComponent<ParticleSystem>();
  p->playOnAwake = false;
  Frame();
  EXPECT_FALSE(p->isPlaying());
  EXPECT_FALSE(p->IsAlive(true));
  p->Play();
  EXPECT_TRUE(p->isPlaying());
}

// With children, play and stop reach every system below, however deep, and the further
// systems on the same object; without, only the one asked.
TEST_F(Particles, PlayAndStopWithChildrenReachBelowAndBeside) {
  Ref<GameObject> root = GameObject::Create("fx"), mid = GameObject::Create("mid"), leaf = GameObject::Create("leaf");
  mid->transform()->SetParent(root->transform(), false);
  leaf->transform()->SetParent(mid->transform(), false);
  std::vector<Ref<ParticleSystem>> all;
  for (GameObject* g : {root.Get(), root.Get(), leaf.Get()}) {
    all.push_back(g->AddComponent<ParticleSystem>());
    all.back()->playOnAwake = false;
    all.back()->loop = true;
  }
  Frame();
  for (auto& p : all) ASSERT_FALSE(p->isPlaying());
  all[0]->Play(false);
  EXPECT_TRUE(all[0]->isPlaying());
  EXPECT_FALSE(all[1]->isPlaying());
  EXPECT_FALSE(all[2]->isPlaying());
  all[0]->Play(true);
  for (auto& p : all) EXPECT_TRUE(p->isPlaying());
  all[0]->Stop(true);
  for (auto& p : all) EXPECT_FALSE(p->isPlaying());
}

}  // namespace
