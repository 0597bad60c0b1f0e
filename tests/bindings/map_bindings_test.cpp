// The map panel and the UI stage's shadow camera as scripts reach them through the game's list.
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "scene/MapComponent.h"
#include "scene/ShadowUISceneCamera.h"
#include "app/AppBindings.h"
#include "engine_bindings/BindOvyra.h"
#include "tests/bindings/ClientLists.h"
#include "tests/script_bridge/BridgeFixture.h"

namespace map_bindings_test {

using namespace OvyraEngine;
using namespace OvyraExtend;

// Each test gets a fresh engine and one panel, reachable from C++ as `map` and from Lua as the
// global of the same name, so a change made by a script can be checked on the component itself.
class MapBindings : public bridge_test::BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    Engine::Reset();
    OvyraTest::RegisterClientLists(L);
    // Loads are only recorded and the completion callback is dropped, so no picture ever arrives.
    // The lambda captures this fixture, which is why TearDown clears the hook.
    MapComponent::loadPicture = [this](const std::string& path, MapComponent::PictureDone) { requested.push_back(path); };
    panel = GameObject::Create("MapPanel");
    panel->AddComponent<RectTransform>();
    map = panel->AddComponent<MapComponent>();
    Korvalith::KorvalithObject::pushValue(L, map);
    // Pops the value pushValue left, so the test starts with a balanced stack.
    lua_setglobal(L, "map");
  }
  void TearDown() override {
    MapComponent::loadPicture = nullptr;
    BridgeTest::TearDown();
    Engine::Reset();
  }
  std::vector<std::string> requested;
  Ref<GameObject> panel;
  Ref<MapComponent> map;
};

TEST_F(MapBindings, ScriptsDriveThePanel) {
  ASSERT_EQ(Run(R"(
    map:SetSceneId(1001)
    map:SetPlayerCenter(true)
    map:SetNameObjHide(true)
    map.bMoveNearestPoint = false
    map.mapUI2Scene = 3
    MapComponent.cameraAngle = 45
    map:AddExtStaticActor(1, 2, "0392")
    map:AddExtStaticText(3, 4, "Camp")
    map:LoadBg("UI/Map/1001.png")
    map:LoadBg("../outside.png")
    map:SetRecieveClick()
  )"),
            "");
  EXPECT_EQ(map->sceneId, 1001);
  EXPECT_TRUE(map->playerCenter);
  EXPECT_TRUE(map->hideNameObj);
  EXPECT_FALSE(map->bMoveNearestPoint);
  EXPECT_EQ(map->mapUI2Scene, 3);
  EXPECT_EQ(MapComponent::cameraAngle, 45);
  ASSERT_EQ(map->m_tExtStaticActorList.size(), 1u);
  EXPECT_EQ(map->m_tExtStaticActorList[0].sData, "0392");
  EXPECT_EQ(map->m_tExtStaticTextList[0].nPosY, 4);
  // LoadBg was called twice but one path came through, so the refusal happens before the hook is
  // reached.
  EXPECT_EQ(requested, std::vector<std::string>{"UI/Map/1001.png"}) << "the path outside the package is refused";
  EXPECT_EQ(Eval("map.mapUI2Scene"), "3");
  EXPECT_EQ(Eval("map:GetMapComponentImage() ~= nil"), "true");
}

TEST_F(MapBindings, StageShadowMembersAreBound) {
  Ref<GameObject> holder = GameObject::Create("ShadowCamera");
  Ref<ShadowUISceneCamera> stage = holder->AddComponent<ShadowUISceneCamera>();
  Korvalith::KorvalithObject::pushValue(L, stage);
  lua_setglobal(L, "stage");
  ASSERT_EQ(Run(R"(
    stage.mShadowStrength = 0.7
    stage.SceneRoot = stage.transform
    stage:OnInitDone()
  )"),
            "");
  EXPECT_FLOAT_EQ(stage->mShadowStrength, 0.7f);
  // The flag is set by the script's OnInitDone call, not by adding the component.
  EXPECT_TRUE(stage->initDone());
  EXPECT_EQ(Eval("stage.camera ~= nil"), "true");
  // The holder is a local of this test, so it is destroyed here rather than left to the fixture.
  EngineObject::DestroyImmediate(holder.Get());
}

}  // namespace map_bindings_test
