// The resource manager's scene loads as scripts call them: completions and progress reach
// script functions with the values the switch reports.
#include "tests/resources/sceneswitch_fixture.h"

#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/LuaVar.h"

namespace {

using namespace sceneswitch;

class ScriptScenes : public SceneSwitchTest {
 protected:
  void SetUp() override {
    SceneSwitchTest::SetUp();
    // Calls on rm go through the manager's own switcher, not sw, so it is given the same services.
    // They capture this same fixture, so calls, level and shownScene serve both switchers.
    rm->sceneSwitcher().services() = sw->services();
    state = MakeRef<Korvalith::KorvalithState>(0);
    L = state->L();
    Korvalith::KorvalithObject::init(L);
    // The result globals stay nil until a function runs, which is what the wait loops test. Flags
    // are stored with tostring because Global() reads text.
    state->doString(R"(
      reports = 0
      function onDone(ok, same) done = tostring(ok) .. "," .. tostring(same) end
      function onProgress(v) reports = reports + 1 last = v end
      function onUI(root, loaded) ui = (root ~= nil) and "root" or "nil" uiLoaded = tostring(loaded) end
      function onApp(v) app = v end
    )");
  }
  void TearDown() override {
    state->Dispose();
    SceneSwitchTest::TearDown();
  }
  std::string Global(const char* name) {
    lua_getglobal(L, name);
    // A nil global reads as empty text, meaning "not called yet". lua_tostring yields null for
    // booleans and tables, so scripts must store strings or numbers.
    std::string v = lua_isnil(L, -1) ? "" : std::string(lua_tostring(L, -1));
    lua_pop(L, 1);
    return v;
  }
  Ref<Korvalith::KorvalithState> state;
  lua_State* L = nullptr;
};

TEST_F(ScriptScenes, SwitchReportsToScriptFunctions) {
  shownScene = 1001;
  sceneFiles[1001] = "City01";
  // City01 is the file of the shown scene, so this is a move within it: a single report of 1, then
  // "true,true".
  rm->LoadScene("scene/city.ovyra", 0, "City01", "city", 1, 2, state->getFunction("onDone"),
                state->getFunction("onProgress"));
  for (int i = 0; i < 10 && Global("done").empty(); ++i) Frame();
  EXPECT_EQ(Global("done"), "true,true");
  EXPECT_EQ(Global("last"), "1");
  EXPECT_EQ(Global("reports"), "1");
  // Without a progress function only the completion goes out.
  shownScene = 0;
  // Clearing done makes the next loop wait for the new completion instead of reading the old one.
  state->doString("done = nil reports = 0");
  rm->LoadScene("scene/field.ovyra", 3, "Field01", "field", 1, 2, state->getFunction("onDone"), nullptr);
  for (int i = 0; i < 20 && Global("done").empty(); ++i) Frame();
  EXPECT_EQ(Global("done"), "true,false");
  EXPECT_EQ(Global("reports"), "0");
  // An empty stack shows that neither the calls nor the callbacks left values behind.
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptScenes, UIAndBuiltInScenesReportTheirValues) {
  // Asking for "Bag" loads the scene "Bag_s", so that is the name registered, with the root object
  // the switch hands to onUI.
  SceneManagement::SceneManager::RegisterScene("Bag_s", [] { return std::vector<Ref<GameObject>>{GameObject::Create("UISceneRoot")}; });
  rm->LoadUIScene(30, "ui/bag.ovyra", "Bag", state->getFunction("onUI"), nullptr);
  for (int i = 0; i < 20 && Global("ui").empty(); ++i) Frame();
  EXPECT_EQ(Global("ui"), "root");
  EXPECT_EQ(Global("uiLoaded"), "true");
  rm->AppLoadScene("Login", state->getFunction("onApp"));
  for (int i = 0; i < 20 && Global("app").empty(); ++i) Frame();
  EXPECT_EQ(Global("app"), "1");
  SceneManagement::SceneManager::UnregisterScene("Bag_s");
  EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
