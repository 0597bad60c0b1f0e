// The sample scripts' stage helpers: the attack waits for both fighters and faces its target,
// the UI stage root is made once, a scene without a map row opens no map, and the UI
// reports list only what is there.
#include <gtest/gtest.h>

#include "app/DemoBindings.h"
#include "engine/Camera.h"
#include "engine/bundle/Assets.h"
#include "actors/Player.h"
#include "framework/DataManager.h"
#include "scene/SceneProviders.h"
#include "ui/UIPools.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/LuaDLL.h"
#include "tests/skills/battle_fixture.h"

namespace {

using namespace battle_fixture;

class DemoStage : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    host = MakeRef<Korvalith::KorvalithState>();
    ExportDemoStage(host->L());
    BattleModule::sendRaw = [this](ByteBuffer& b) { sent.emplace_back(b.Data(), b.Data() + b.WritePosition()); };
  }
  void TearDown() override {
    BattleModule::sendRaw = nullptr;
    if (Ref<GameObject> root = GameObject::Find("UISceneRoot"); Alive(root)) EngineObject::DestroyImmediate(root.Get());
    host->Dispose();
    BattleFixture::TearDown();
  }
  // Runs an expression; answers what it gave as text, or its error.
  std::string Eval(const std::string& expr) {
    lua_State* L = host->L();
    if (luaL_dostring(L, ("return tostring(" + expr + ")").c_str()) != 0) {
      std::string err = lua_tostring(L, -1);
      lua_settop(L, 0);
      return "error: " + err;
    }
    std::string out = lua_tostring(L, -1);
    lua_settop(L, 0);
    return out;
  }
  Ref<Korvalith::KorvalithState> host;
  std::vector<std::vector<uint8_t>> sent;
};

TEST_F(DemoStage, TheNormalAttackWaitsForBothAndFacesTheTarget) {
  EXPECT_EQ(Eval("DemoStage.NormalAttack(2, 0)"), "false");  // no local player yet
  AddLocal(1, Vector3(0, 0, 0));
  EXPECT_EQ(Eval("DemoStage.NormalAttack(2, 0)"), "false");  // no such target
  auto* wolf = Add(2, ActorType::eMonster, Vector3(3, 0, 4));
  EXPECT_EQ(Eval("DemoStage.ActorAlive(2)"), "true");
  EXPECT_EQ(Eval("DemoStage.NormalAttack(2, 1)"), "true");
  ASSERT_EQ(sent.size(), 1u);
  // Battle, normal attack, 11 bytes: the direction (0.6, 0.8), the combo step, the target.
  EXPECT_EQ(std::vector<uint8_t>(sent[0].begin(), sent[0].begin() + 11),
            (std::vector<uint8_t>{3, 1, 11, 0, 0x3C, 0x50, 1, 2, 0, 0, 0}));
  wolf->battleModule->IsDie = true;
  EXPECT_EQ(Eval("DemoStage.ActorAlive(2)"), "false");
  EXPECT_EQ(Eval("DemoStage.NormalAttack(2, 0)"), "false");
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(DemoStage, TheStageRootIsMadeOnceWithItsCamera) {
  Eval("DemoStage.MakeUISceneRoot()");
  Ref<GameObject> root = GameObject::Find("UISceneRoot");
  ASSERT_TRUE(Alive(root));
  Eval("DemoStage.MakeUISceneRoot()");
  EXPECT_EQ(GameObject::Find("UISceneRoot"), root);
  EXPECT_EQ(root->transform()->childCount(), 1);
  Ref<GameObject> cam = GameObject::Find("UISceneRoot/Main Camera");
  ASSERT_TRUE(Alive(cam));
  EXPECT_TRUE(cam->GetComponent<Camera>());
}

TEST_F(DemoStage, ASceneWithoutAMapRowOpensNoMap) {
  EXPECT_EQ(Eval("DemoStage.OpenMap(4242)"), "false");
  EXPECT_FALSE(GameObject::Find("MapPanel"));
  EXPECT_EQ(Eval("DemoStage.MapArrow()"), "no arrow");
  EXPECT_EQ(Eval("DemoStage.ClickMap(1, 1)"), "no map or no player");
}

TEST_F(DemoStage, TheUIReportsListOnlyWhatIsThere) {
  EXPECT_EQ(Eval("DemoStage.HasMainCamera()"), "false");
  Ref<GameObject> main = GameObject::Create("Main Camera");
  main->SetTag("MainCamera");
  main->AddComponent<Camera>();
  EXPECT_EQ(Eval("DemoStage.HasMainCamera()"), "true");
  EXPECT_EQ(Eval("DemoStage.TipReport()"), "no tips");
  EXPECT_EQ(Eval("DemoStage.BubbleReport(7)"), "no bubble");
  EXPECT_EQ(Eval("DemoStage.SpritePlayerFrame()"), "no sprite player");
  AddLocal(1, Vector3(0, 0, 0));
  Add(2, ActorType::eMonster, Vector3(0, 0, 100));  // far beyond the titles' range
  EXPECT_EQ(Eval("DemoStage.HeadTitleReport()"), "none in view; 1 hidden");
  // A player in view with a title: its effect is the table's row for the title (without the
  // UI effect manager it is only recorded).
  TitleDataProvider titles;
  titles.titleInfos.Set(7, {7, 2078});
  DataManager::titleDataProvider = &titles;
  GameObject::Create("UICamera")->AddComponent<Camera>()->orthographic = true;
  auto* titled = Add<Player>(3, ActorType::ePlayer, Vector3(0, 0, 5));
  titled->SetTitleId(7);
  titled->headTitleComp->onUpdate();
  const std::string titles3 = Eval("DemoStage.HeadTitleReport()");
  DataManager::titleDataProvider = nullptr;
  EXPECT_EQ(titles3.rfind("3 '' hp ", 0), 0u) << titles3;
  EXPECT_NE(titles3.find(" title 7 effect 2078 (not playing)"), std::string::npos) << titles3;
  EXPECT_NE(titles3.find("; 1 hidden"), std::string::npos) << titles3;

  // The ring and the sprite player are made once; the player runs four frames a second
  // over the digits of style 3.
  PooledUIObject::getSprite = [](const std::string& bundle, const std::string& name) -> Ref<Sprite> {
    return bundle == "UI/Textures/Nums" ? MakeRef<Sprite>(name, nullptr, Rect(0, 0, 8, 8), Vector2(0.5f, 0.5f)) : nullptr;
  };
  const std::string vertices = Eval("DemoStage.MakeRingAndSpritePlayer(0.25, 0.75)");
  EXPECT_GT(std::stoi(vertices), 0) << vertices;
  EXPECT_EQ(Eval("DemoStage.MakeRingAndSpritePlayer(0.25, 0.75)"), vertices);
  Ref<GameObject> stage = GameObject::Find("RingAndSprites");
  ASSERT_TRUE(Alive(stage));
  EXPECT_EQ(stage->transform()->childCount(), 1);
  EXPECT_EQ(Eval("DemoStage.SpritePlayerFrame()"), "frame 0 of 10: none");
  std::string shown;
  int frames = 0;
  while (frames < 10 && (shown = Eval("DemoStage.SpritePlayerFrame()")) == "frame 0 of 10: none") {
    Frame();
    ++frames;
  }
  EXPECT_EQ(shown, "frame 1 of 10: 3_1");
  EXPECT_LE(frames, 4) << "a quarter of a second a frame, in frames of 0.1 s";
  PooledUIObject::getSprite = nullptr;
  EngineObject::DestroyImmediate(stage.Get());
}

}  // namespace
