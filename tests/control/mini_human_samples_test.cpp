// The sample lane (scene 1090) as the sample tables give it, through a running game.
#include <gtest/gtest.h>

#include "control/MiniHumanControl.h"
#include "engine/Camera.h"
#include "engine/Transform.h"
#include "fx/EffectDataProvider.h"
#include "scene/SceneDataProvider.h"
#include "tests/actors/world_tables.h"
#include "tests/support/SourceTree.h"

namespace {

using namespace actor_fixture;
using MiniHuman::MiniHumanCampType;

class MiniHumanSamples : public WorldTables {
 protected:
  void SetUp() override {
    WorldTables::SetUp();
    // Load is called through these pointers next; a failed ASSERT in SetUp also keeps the test
    // body from running.
    ASSERT_TRUE(DataManager::sceneDataProvider && DataManager::npcDataProvider && DataManager::effectDataProvider);
    DataManager::sceneDataProvider->Load();
    DataManager::npcDataProvider->Load();
    DataManager::effectDataProvider->Load();
    root = GameObject::Create("UISceneRoot");
    Ref<GameObject> cam = GameObject::Create("Main Camera");
    cam->transform()->SetParent(root->transform(), false);
    cam->AddComponent<Camera>();
  }
  void TearDown() override {
    EngineObject::DestroyImmediate(root.Get());
    WorldTables::TearDown();
  }
  Ref<GameObject> root;
};

TEST_F(MiniHumanSamples, TheSampleLaneHoldsAGame) {
  for (uint32_t fx : {4058u, 4067u}) EXPECT_TRUE(DataManager::effectDataProvider->GetEffectInfo(fx)) << fx;
  // The values follow the order of the fixture's Args: a raider wave of 3 each 1 s, hit limits of
  // 3, speed 150 for both camps and cells of 0.5.
  MiniHumanControl::InitMiniHumanGame(nullptr, 1090, 301, 302, 303, 2, 3, 311, 312, 313, 1, 3, 6, 3, 3, 150, 50, 10,
                                      nullptr, nullptr, 7, 150);
  Ref<MiniHumanControl> c = root->GetComponent<MiniHumanControl>();
  ASSERT_TRUE(c && c->bStart);
  EXPECT_FLOAT_EQ(c->ourCamp->initPaoPos.x, 10);
  EXPECT_FLOAT_EQ(c->enemyCamp->initPaoPos.x, 40);
  EXPECT_FLOAT_EQ(c->ourCamp->halflen.x, 5);
  ASSERT_EQ(MiniHumanControl::posBlock.size(), 1u);  // the blocked box between the camps
  // x 25 is halfway between the guns at 10 and 40; a half length of 1 in z makes the box 2 wide
  // there.
  EXPECT_FLOAT_EQ(MiniHumanControl::posBlock[0].x, 25);
  EXPECT_FLOAT_EQ(MiniHumanControl::halflen[0].z, 1);
  ASSERT_TRUE(c->sceneTriggers);
  ASSERT_EQ(c->sceneTriggers->size(), 2u);
  EXPECT_EQ((*c->sceneTriggers)[0].info.dataType, 5);
  // For type 5 the value at index 1 is the number of clones, here 4.
  EXPECT_EQ((*c->sceneTriggers)[0].info.datas.at(1), "4");
  EXPECT_EQ((*c->sceneTriggers)[1].info.dataType, 1);
  // 15 frames reach 1.5 s, past the wave at 1 s and its three single spawns, but short of the next
  // at 2 s.
  for (int i = 0; i < 15; ++i) Engine::Frame(0.1f);  // one raider wave, at 1 s
  // Raiders may be waiting or already on the field, so both maps count. The player's camp adds
  // none without the stick.
  size_t raiders = c->_waitAddHumans.size();
  for (auto& [id, h] : c->_dictHumans) raiders += h->eCampType == MiniHumanCampType::eEnemy;
  EXPECT_EQ(raiders, 3u);
  // The streamed part runs only on failure, so front() is not reached with an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
