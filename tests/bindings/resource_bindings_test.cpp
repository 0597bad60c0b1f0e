// The script helpers as scripts reach them through the game's list, beside a resource
// manager but without the facade: the rectangle they find, what they refuse, and the
// getters' nil. The resource manager's own members are cases/ResourceManager.lua.
#include <string>

#include "app/AppBindings.h"
#include "app/LuaHelper.h"
#include "engine_bindings/BindOvyra.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "resources/ResourceManager.h"
#include "tests/bindings/ClientLists.h"
#include "tests/script_bridge/BridgeFixture.h"

namespace resource_bindings_test {

using namespace OvyraEngine;
using namespace OvyraExtend;
using bridge_test::Contains;

class ResourceBindings : public bridge_test::BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    Engine::Reset();
    OvyraTest::RegisterClientLists(L);
    host = GameObject::Create("GameManager");
    rm = host->AddComponent<ResourceManager>();
    Korvalith::KorvalithObject::pushValue(L, rm);
    lua_setglobal(L, "rm");
  }
  void TearDown() override {
    ResourceManager::Running = true;
    rm = nullptr;
    host = nullptr;
    BridgeTest::TearDown();
    Engine::Reset();
  }
  Ref<GameObject> host;
  Ref<ResourceManager> rm;
};

TEST_F(ResourceBindings, HelpersFindTheRectangleAndRefuseWhatTheyCannotTake) {
  Ref<GameObject> panel = GameObject::Create("Panel");
  Korvalith::KorvalithObject::pushValue(L, panel);
  lua_setglobal(L, "panel");
  EXPECT_EQ(Eval("LuaHelper.GetComponent(panel, 0)"), "nil");
  EXPECT_EQ(Eval("LuaHelper.AddComponent(panel, 99) == LuaHelper.GetComponent(panel, 0)"), "true");
  EXPECT_TRUE(panel->GetComponent<RectTransform>());
  EXPECT_TRUE(Contains(Run("LuaHelper.AddComponent(nil, 0)"), "Object reference not set"));
  EXPECT_EQ(Run("LuaHelper.GetComponent(panel)"), "Exception: arg 2 expect number, got no value\n  at LuaHelper.GetComponent");
  // Without a facade every getter answers nil.
  EXPECT_EQ(Eval("LuaHelper.GetResManager()"), "nil");
  EXPECT_EQ(Eval("LuaHelper.GetTimerManager()"), "nil");
  EXPECT_TRUE(Contains(Run("LuaHelper()"), "Can't new this object"));

  ASSERT_EQ(Run("got = nil; LuaHelper.OnJsonCallFunc('abc', function(t) got = type(t) .. ':' .. t end)"), "");
  EXPECT_EQ(Eval("got"), "string:abc");
  EXPECT_TRUE(log.Contains("OnJsonCallback data:>>" + LuaHelper::LoggedJson("abc") + " lenght:>>3"));
  EXPECT_EQ(Run("LuaHelper.OnJsonCallFunc('abc')"), "Exception: arg 2 expect function, got no value\n  at LuaHelper.OnJsonCallFunc");
  EXPECT_TRUE(Contains(Run("LuaHelper.OnJsonCallFunc(nil, nil)"), "data"));
  EXPECT_EQ(Run("LuaHelper.OnJsonCallFunc('x', nil)"), "");

  // Pointer-event handlers by kind; a kind without a listener class is the script's error.
  ASSERT_EQ(Run("h = LuaHandle(); h:AddEventListener(panel, 4, function() end); h:RemoveEventListener(panel, 4)"), "");
  EXPECT_TRUE(
      Contains(Run("h:AddEventListener(panel, 6, function() end)"), "no pointer-event listener for the kind 6"));
  EXPECT_TRUE(Contains(Run("h:RemoveEventListener(panel, 7)"), "no pointer-event listener for the kind 7"));
  EXPECT_EQ(Run("h:RemoveAllEventsByObject(nil)"), "");
}

}  // namespace resource_bindings_test
