// The resource manager and the script helpers as scripts reach them through the game's list:
// which loader form a call takes, the arguments every form needs, the static and instance
// switches, and the helpers' refusals.
#include <string>
#include <vector>

#include "app/AppBindings.h"
#include "app/LuaHelper.h"
#include "framework/Callables.h"
#include "engine/core/Collections.h"
#include "engine_bindings/BindOvyra.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "resources/ResourceManager.h"
#include "script_bridge/LuaDelegation.h"
#include "tests/bindings/ClientLists.h"
#include "tests/script_bridge/BridgeFixture.h"

namespace resource_bindings_test {

using namespace OvyraEngine;
using namespace OvyraExtend;
using bridge_test::Contains;
namespace Kit = Korvalith::Kit;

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

// Without a ready loader every load calls back within the call, with nothing loaded: what
// reaches each callback form, and what a script callback that fails leaves behind.
TEST_F(ResourceBindings, EveryLoaderFormCallsItsCallbackBack) {
  namespace C = Callables;
  std::vector<std::string> native;
  auto made = [&](auto tag, const char* name, auto fn) {
    using D = typename decltype(tag)::type;
    Korvalith::KorvalithObject::pushValue(L, MakeDelegate<D>(fn));
    lua_setglobal(L, name);
  };
  made(std::type_identity<C::ObjectArrayAction>(), "arrayCb",
       [&](Ref<ObjectArray> a) { native.push_back(a ? "array" : "array:null"); });
  made(std::type_identity<C::ObjectListAction>(), "listCb",
       [&](Ref<ObjectList> l) { native.push_back(l ? "list" : "list:null"); });
  made(std::type_identity<C::ObjectAction>(), "anyCb",
       [&](Ref<EngineObject> o) { native.push_back(o ? "object" : "object:null"); });
  ASSERT_EQ(Run("got = {} rec = function(...) got[#got + 1] = select('#', ...) .. ':' .. tostring((...)) end"), "");

  struct Case {
    const char* call;
    const char* script;  // what `rec` saw, "" for none
    const char* native;  // what a callback object saw, "" for none
  };
  const Case cases[] = {
      // a script function is adapted for the clip, icon and audio loaders
      {"rm:LoadAnima('ab', nil, rec)", "1:nil", ""},
      {"rm:LoadAnima('ab', {'run', 'walk'}, rec)", "1:nil", ""},
      {"rm:LoadAnima('ab', 'run', rec)", "1:nil", ""},
      {"rm:LoadIcon('icons/1.png', rec)", "1:nil", ""},
      {"rm:LoadAudio('sound/hit.wav', true, rec)", "1:nil", ""},
      // callback objects, on every loader that takes one
      {"rm:LoadPrefab('ab', 'hero', arrayCb)", "", "array:null"},
      {"rm:LoadPrefab('ab', nil, arrayCb)", "", "array:null"},
      {"rm:LoadPrefab('ab', {'a', 'b'}, arrayCb)", "", "array:null"},
      {"rm:LoadTexture('ab', 'tex', arrayCb)", "", "array:null"},
      {"rm:LoadTexture('ab', {'tex'}, arrayCb)", "", "array:null"},
      {"rm:LoadAnima('ab', 'run', arrayCb)", "", "array:null"},
      {"rm:LoadAtlasPrefab('ab', 'sheet', listCb)", "", "list:null"},
      {"rm:LoadAtlasPrefab('ab', {'sheet'}, listCb)", "", "list:null"},
      {"rm:LoadAtlasPrefabSync('ab', nil, listCb)", "", "list:null"},
      {"rm:LoadAtlasPrefabSync('ab', {'sheet'}, listCb)", "", "list:null"},
      {"rm:LoadIcon('icons/1.png', anyCb)", "", "object:null"},
      {"rm:LoadAudio('sound/hit.wav', false, anyCb)", "", "object:null"},
  };
  for (const Case& c : cases) {
    native.clear();
    ASSERT_EQ(Run("got = {}"), "");
    ASSERT_EQ(Run(c.call), "") << c.call;
    EXPECT_EQ(Eval("table.concat(got, ',')"), c.script) << c.call;
    EXPECT_EQ(native.empty() ? std::string() : native[0], c.native) << c.call;
    EXPECT_LE(native.size(), 1u) << c.call;
  }

  // Callables of the wrong kind, and a number for the audio switch. While something holds
  // rec's callable, its adapter serves the array action only.
  lua_getglobal(L, "rec");
  Ref<C::ObjectArrayAction> held = Kit::ReadCallable<C::ObjectArrayAction>(L, -1);
  lua_pop(L, 1);
  struct Refusal {
    const char* call;
    const char* error;
  } refusals[] = {
      {"rm:LoadIcon('icons/1.png', arrayCb)", "No matched override function to call"},
      {"rm:LoadAtlasPrefab('ab', 'sheet', arrayCb)", "No matched override function to call"},
      {"rm:LoadAnima('ab', 12, rec)", "No matched override function to call"},
      {"rm:LoadAudio('sound/hit.wav', 1, rec)", "arg 3 expect boolean, got number"},
      {"rm:LoadIcon('icons/1.png', rec)", "type mismatch"},
      {"rm:StartNotify(12)", "is not type of ViewLoader"},
  };
  for (const Refusal& r : refusals) EXPECT_TRUE(Contains(Run(r.call), r.error)) << r.call << " gave: " << Run(r.call);

  held = nullptr;
  // A failing script callback is the script error handler's report; the loader's caller
  // carries on.
  ASSERT_EQ(Run("rm:LoadIcon('icons/1.png', function() error('icon handler broke') end)"), "");
  ASSERT_FALSE(log.Errors().empty());
  EXPECT_TRUE(Contains(log.Errors().back(), "icon handler broke")) << log.Errors().back();
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ResourceBindings, TheRemainingMembersAndTheConstructor) {
  ASSERT_EQ(Run("rm:StartNotify(nil) rm:EndNotify()"), "");
  EXPECT_EQ(rm->loader, nullptr);
  ASSERT_EQ(Run("rm:Update()"), "");
  EXPECT_TRUE(Contains(Run("ResourceManager.Update()"), "attempt to call"));
  // A manager made from the class table is not the one scripts reach: they get nil.
  EXPECT_EQ(Eval("ResourceManager()"), "nil");

  // The routine is handed out and loads nothing by itself; the started form loads and
  // calls back with 1.
  ASSERT_EQ(Run("app = nil r = rm:AppAsyncLoadScene('Login', function(v) app = v end)"), "");
  EXPECT_EQ(Eval("type(r)"), "userdata");
  for (int i = 0; i < 5; ++i) Engine::Frame(0.016f);
  EXPECT_EQ(Eval("app"), "nil");
  ASSERT_EQ(Run("r = nil collectgarbage()"), "");
  ASSERT_EQ(Run("rm:AppLoadScene('Login', function(v) app = v end)"), "");
  for (int i = 0; i < 10 && Eval("app") == "nil"; ++i) Engine::Frame(0.016f);
  EXPECT_EQ(Eval("app"), "1");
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
  EXPECT_TRUE(log.Contains("OnJsonCallback data:>>" + LuaHelper::LoggedJson("abc") + " lenght:>>3"));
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
