// The sample scripts' stage helpers: the attack waits for both fighters and faces its target,
// the UI stage root is made once, a scene without a map row opens no map.
#include <gtest/gtest.h>

#include "app/DemoBindings.h"
#include "engine/Camera.h"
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

}  // namespace
