// The resource manager and the script helpers as scripts reach them through the game's list:
// which loader form a call takes, the arguments every form needs, the static and instance
// switches, and the helpers' refusals.
#include <string>
#include <vector>

#include "app/AppBindings.h"
#include "app/LuaHelper.h"
#include "bindings/engine/BindOvyra.h"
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

TEST_F(ResourceBindings, LoaderCallsThatFitNoFormAreRefusedAndOthersAreTaken) {
  const char* kNoMatch = "No matched override function to call";
  struct Case {
    const char* call;
    const char* error;  // "" for a call that is taken
  };
  const Case cases[] = {
      {"rm:LoadPrefab('ab', 'hero')", kNoMatch},
      {"rm:LoadPrefab('ab', 'hero', nil, 1)", kNoMatch},
      {"rm:LoadPrefab('ab', 12, nil)", kNoMatch},
      {"rm:LoadTexture('ab', 12, function() end)", kNoMatch},
      {"rm:LoadAtlasPrefab('ab', 12, nil)", kNoMatch},
      {"rm:LoadAtlasPrefabSync('ab', true, nil)", kNoMatch},
      {"rm:LoadPrefab('ab', 'hero', nil)", ""},
      {"rm:LoadPrefab('ab', {'a', 'b'}, function() end)", ""},
      {"rm:LoadPrefab('ab', nil, nil)", ""},
      {"rm:LoadTexture(nil, 'tex', nil)", ""},
      {"rm:LoadAtlasPrefab('ab', nil, nil)", ""},
      {"rm:LoadAtlasPrefabSync('ab', {'a'}, nil)", ""},
      {"rm:LoadRes(12, nil)", ""},
      {"rm:UnloadAssetBundle('ab')", "arg 3 expect boolean, got no value"},
      {"rm:UnloadAssetBundleByRefCount('ab', false)", "arg 4 expect number, got no value"},
      {"rm:LoadUIScene(3, 'ab', 'Bag')", "arg 5 expect function, got no value"},
      {"rm:LoadScene('ab', 1, 'City01', 'City01', 0, 0, nil)", "arg 9 expect function, got no value"},
      {"ResourceManager.LoadScene('ab', 1, 'City01', 'City01', 0, 0, nil, nil)", "attempt to call"},
  };
  for (const Case& c : cases) {
    const std::string err = Run(c.call);
    if (*c.error == '\0')
      EXPECT_EQ(err, "") << c.call;
    else
      EXPECT_TRUE(Contains(err, c.error)) << c.call << " gave: " << err;
  }
}

TEST_F(ResourceBindings, TheSwitchesLiveOnTheirOwnSide) {
  ASSERT_EQ(Run("ResourceManager.Running = false"), "");
  EXPECT_FALSE(ResourceManager::Running);
  EXPECT_EQ(Eval("rm.Running"), "nil");
  ASSERT_EQ(Run("rm.Running = true"), "");  // dropped: no instance entry of that name
  EXPECT_FALSE(ResourceManager::Running);
  EXPECT_EQ(Eval("ResourceManager.Running"), "false");

  ASSERT_EQ(Run("rm.SimulateAssetBundle = true"), "");
  EXPECT_TRUE(rm->SimulateAssetBundle);
  EXPECT_EQ(Eval("rm.ToggleWifi"), rm->ToggleWifi() ? "true" : "false");
  EXPECT_EQ(Eval("ResourceManager.StartLoad"), "nil");
  EXPECT_TRUE(Contains(Run("rm.ToggleWifi = 1"), "expect boolean"));
  EXPECT_EQ(Eval("rm:GetWatchFileTotalSize()"), "0");
  EXPECT_EQ(Eval("rm:NeedFreeMemoryWhenSwitchScene()"), rm->NeedFreeMemoryWhenSwitchScene() ? "true" : "false");
}

TEST_F(ResourceBindings, HelpersFindTheRectangleAndRefuseWhatTheyCannotTake) {
  Ref<GameObject> panel = GameObject::Create("Panel");
  Korvalith::KorvalithObject::pushValue(L, panel);
  lua_setglobal(L, "panel");
  EXPECT_EQ(Eval("LuaHelper.GetComponent(panel, 0)"), "nil");
  EXPECT_EQ(Eval("LuaHelper.AddComponent(panel, 99) == LuaHelper.GetComponent(panel, 0)"), "true");
  EXPECT_TRUE(panel->GetComponent<RectTransform>());
  EXPECT_TRUE(Contains(Run("LuaHelper.AddComponent(nil, 0)"), "Object reference not set"));
  EXPECT_TRUE(Contains(Run("LuaHelper.GetComponent(panel)"), "expect number"));
  // Without a facade every getter answers nil.
  EXPECT_EQ(Eval("LuaHelper.GetResManager()"), "nil");
  EXPECT_EQ(Eval("LuaHelper.GetTimerManager()"), "nil");
  EXPECT_TRUE(Contains(Run("LuaHelper()"), "Can't new this object"));

  ASSERT_EQ(Run("got = nil; LuaHelper.OnJsonCallFunc('abc', function(t) got = type(t) .. ':' .. t end)"), "");
  EXPECT_EQ(Eval("got"), "string:abc");
  EXPECT_TRUE(log.Contains("OnJsonCallback data:>>abc lenght:>>3"));
  EXPECT_TRUE(Contains(Run("LuaHelper.OnJsonCallFunc('abc')"), "expect function"));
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
