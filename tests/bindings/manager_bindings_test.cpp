// What the managers' case tables (tests/bindings/cases/) cannot show from a script: native
// change handlers that throw, a quality table emptied under the manager, the logic manager's
// native side, the script host's search paths, and the helpers' log texts.
#include <string>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "framework/ObjectPoolManager.h"
#include "net/LogicManager.h"
#include "app/LuaHelper.h"
#include "app/LuaManager.h"
#include "script_bridge/KorvalithObject.h"
#include "tests/bindings/ClientLists.h"
#include "tests/scene/render_fixture.h"
#include "tests/script_bridge/BridgeFixture.h"
#include "tests/support/TempDir.h"

namespace manager_bindings_test {

using namespace OvyraEngine;
using namespace OvyraExtend;
using bridge_test::Contains;

// Builds the managers by hand in the process-wide AppFacade and shows them to a script state as
// the globals q, s, snd, pools and lm. A test acts through Run, Eval or ExpectCalls on the script
// side and then checks the native side through the members below, which refer to the same
// managers.
class ManagerBindings : public bridge_test::BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    Engine::Reset();
    // The facade, the engine and the preferences are process-wide, so each is cleared before the
    // managers are added; otherwise one test's state would reach the next.
    AppFacade::Shutdown();
    PlayerPrefs::Open((prefsDir / "prefs.dat").string());
    PlayerPrefs::DeleteAll();
    Screen::SetFacts(ScreenFacts{.width = 1920, .height = 1080});
    Time::SetTargetFrameRate(-1);
    DataManager::globalDataProvider = std::make_unique<GlobalDataProvider>();
    // The quality manager's lookups find their records here; a test may empty this table while the
    // manager lives.
    DataManager::globalDataProvider->QualityInfos = render_fixture::Levels();
    gm = GameObject::Create("GameManager");
    AppFacade* f = AppFacade::Instance();
    settings = f->AddManager<SettingManager>(ManagerName::Setting);
    sound = f->AddManager<SoundManager>(ManagerName::Sound);
    quality = f->AddManager<QualityManager>(ManagerName::Quality);
    pools = f->AddManager<ObjectPoolManager>(ManagerName::ObjectPool);
    logic = f->AddManager<LogicManager>(ManagerName::Logic);
    // The getters called next need both sides ready: the managers added above and the class tables
    // registered here.
    OvyraTest::RegisterClientLists(L);
    ASSERT_EQ(Run("q = LuaHelper.GetQualityManager() s = LuaHelper.GetSettingManager()"), "");
    Korvalith::KorvalithObject::pushValue(L, pools);
    lua_setglobal(L, "pools");
    Korvalith::KorvalithObject::pushValue(L, logic);
    lua_setglobal(L, "lm");
    ASSERT_EQ(Run("snd = LuaHelper.GetSoundManager()"), "");
  }
  void TearDown() override {
    BridgeTest::TearDown();
    // The fixture's own references go before the facade shuts down, so that they do not keep a
    // manager or the scene object alive past it.
    settings = nullptr, sound = nullptr, quality = nullptr, pools = nullptr, logic = nullptr, gm = nullptr;
    AppFacade::Shutdown();
    Engine::Reset();
    DataManager::globalDataProvider.reset();
    PlayerPrefs::DeleteAll();
  }
  // Each call must fail with its text ("" for one that succeeds).
  void ExpectCalls(std::initializer_list<std::pair<const char*, const char*>> calls) {
    for (const auto& [call, error] : calls) {
      const std::string err = Run(call);
      // An expected text only has to occur somewhere in the error, so a prefix or a trace around
      // it does not matter.
      if (*error == '\0')
        EXPECT_EQ(err, "") << call;
      else
        EXPECT_TRUE(Contains(err, error)) << call << " gave: " << err;
    }
  }

  // Being a member, the folder exists before SetUp opens prefs.dat in it and lasts until after
  // TearDown.
  OvyraTest::TempDir prefsDir{"manager-bindings"};
  Ref<GameObject> gm;
  Ref<SettingManager> settings;
  Ref<SoundManager> sound;
  Ref<QualityManager> quality;
  Ref<ObjectPoolManager> pools;
  Ref<LogicManager> logic;
};

// A failing handler: the level is stored first, every other handler still runs, and the
// writer gets the first failure.
TEST_F(ManagerBindings, AFailingChangeHandlerLeavesTheLevelStoredAndTheOthersRun) {
  // The three handlers share this pointer and differ in name; the checks below expect each of them
  // to have run.
  int last = 0;
  quality->AddChangeCallback(QualityManager::MakeHandler(
      &last, "first", [] { throw InvalidOperationException("first broke"); }));
  quality->AddChangeCallback(QualityManager::MakeHandler(
      &last, "second", [] { throw InvalidOperationException("second broke"); }));
  quality->AddChangeCallback(QualityManager::MakeHandler(&last, "last", [&last] { ++last; }));
  // The write goes through the bound property, so the native exception arrives as the script's
  // error text.
  const std::string err = Run("q.level = 1");
  EXPECT_TRUE(Contains(err, "first broke")) << err;
  EXPECT_FALSE(Contains(err, "second broke")) << err;
  EXPECT_EQ(last, 1);
  EXPECT_EQ(quality->level(), QualityLevels::Low);
  // The default of -1 tells a level that was never stored from the expected 1.
  EXPECT_EQ(PlayerPrefs::GetInt("SETTING_QUALITY_LEVEL_NEW", -1), 1);
  // The second failure is not lost: it is missing from the writer's error but present in the log.
  EXPECT_TRUE(log.Contains("second broke"));
}

TEST_F(ManagerBindings, ALevelWithoutARecordIsAcceptedAndItsTwoMembersRefuseToRun) {
  ASSERT_EQ(Run("q:Setup() q:Init()"), "");
  // Read after Setup and Init, so that the later comparison covers the refused switch alone.
  const int fps = Time::targetFrameRate();
  ASSERT_EQ(Run("q.level = 7"), "");
  EXPECT_EQ(Eval("q.level"), "7");
  // The order counts: the failed true leaves the switch off, so the false after it is no change
  // and succeeds without a record. The call without an argument already fails on its type.
  ExpectCalls({
      {"q:SetHighFrameMode(true)", "no quality record for level 7"},
      {"q:SetHighFrameMode(false)", ""},  // the switch does not change: nothing to look up
      {"q:SetHighFrameMode()", "expect boolean"},
  });
  EXPECT_FALSE(quality->highFps());
  EXPECT_EQ(Time::targetFrameRate(), fps);

  // Init takes the stored level (out of range it reads as Medium); a table without that
  // level's record leaves the level as it is.
  DataManager::globalDataProvider->QualityInfos.clear();
  // The 7 written above is out of range, so the message names level 2 and not 7.
  EXPECT_TRUE(Contains(Run("q:Init()"), "no quality record for level 2"));
  EXPECT_EQ(Eval("q.level"), "7");
}

TEST_F(ManagerBindings, LogicManagerOverloadsNarrowingAndAccess) {
  const char* kNoMatch = "No matched override function to call";
  // CheckPacketInvalid takes two numbers or one Vector2, and both forms must agree. With no
  // arguments or three, neither form fits and the error is this general one, while the calls at
  // the end of the list name the type they expected.
  EXPECT_EQ(Eval("LogicManager.CheckPacketInvalid(3, 4) == LogicManager.CheckPacketInvalid(OvyraEngine.Vector2(3, 4))"),
            "true");
  ExpectCalls({
      {"LogicManager.CheckPacketInvalid()", kNoMatch},
      {"LogicManager.CheckPacketInvalid(1, 2, 3)", kNoMatch},
      {"LogicManager.PlaneDistance = 2", "property PlaneDistance is read only"},
      {"local x = LogicManager.fAutoDoAction", "property fAutoDoAction is write only"},
      {"lm.MateScene = nil", "property MateScene is read only"},
      {"lm:StopWeather(1)", "expect boolean"},
      {"LogicManager.SetMiddleCameraDistance(3)", "expect number"},
  });
  EXPECT_EQ(Eval("LogicManager.PlaneDistance"), "1");
  // Calling the class from a script gives nil and no error, so lm has to be the instance pushed in
  // SetUp.
  EXPECT_EQ(Eval("LogicManager()"), "nil");

  // The id is narrowed to 16 bits on its way to the callback: 65537 is 65536 + 1, so the script
  // receives 1.
  ASSERT_EQ(Run("died = nil lm:SetMonDieNofity(function(id) died = id end) lm:MonDieHandle(65537, 0, 0)"), "");
  EXPECT_EQ(Eval("died"), "1");
  EXPECT_EQ(Eval("lm.monDieCallBack ~= nil"), "true");

  // An unknown id gives nil, not an error.
  EXPECT_EQ(Eval("lm:GetUISceneInfo(7)"), "nil");
  Ref<GameObject> root = GameObject::Create("UIRoot");
  Korvalith::KorvalithObject::pushValue(L, root);
  lua_setglobal(L, "root");
  ASSERT_EQ(Run("lm:AddUISceneInfo(7, 'Bag', root)"), "");
  ASSERT_EQ(logic->uiSceneInfos.size(), 1u);
  EXPECT_EQ(logic->uiSceneInfos[0].sceneName, "Bag");
  EXPECT_EQ(logic->uiSceneInfos[0].root, root);
  EXPECT_EQ(Eval("lm:GetUISceneInfo(7) ~= nil"), "true");
  EXPECT_EQ(Eval("type(lm.uiSceneInfos)"), "userdata");
  EXPECT_EQ(Eval("lm:RemoveUISceneInfo(7)"), "true");
  // The first removal took the entry, so the same id now reports false.
  EXPECT_EQ(Eval("lm:RemoveUISceneInfo(7)"), "false");
}

TEST_F(ManagerBindings, TheAutomaticPlayCallbacksReplaceAddAndRemove) {
  // Plain assignment replaces the callback, a table with '+=' adds one and a table with '-='
  // removes one. The steps leave f, then f and g, then g alone, so Invoke returns g's false and
  // calls holds just "g".
  ASSERT_EQ(Run("calls = {} f = function() calls[#calls + 1] = 'f' return true end "
                "g = function() calls[#calls + 1] = 'g' return false end "
                "LogicManager.fAutoDoAction = f LogicManager.fAutoDoAction = {'+=', g} "
                "LogicManager.fAutoDoAction = {'-=', f}"),
            "");
  ASSERT_TRUE(LogicManager::fAutoDoAction);
  EXPECT_FALSE(LogicManager::fAutoDoAction->Invoke());
  EXPECT_EQ(Eval("table.concat(calls, ',')"), "g");
  ASSERT_EQ(Run("LogicManager.fActionAutoFight = function(on) end LogicManager.fActionAutoFight = nil"), "");
  EXPECT_FALSE(LogicManager::fActionAutoFight);
  // This member is static and outlives the fixture; left set, it would still refer to g, a
  // function of this test's script state.
  LogicManager::fAutoDoAction = nullptr;
}

// The script host manager on its own script state, the one its calls by name reach.
class LuaManagerBindings : public ::testing::Test {
 protected:
  void SetUp() override {
    ProcessState::ResetAll();
    Engine::Reset();
    AppFacade::Shutdown();
    gm = GameObject::Create("GameManager");
    lua = AppFacade::Instance()->AddManager<LuaManager>(ManagerName::Lua);
    // L is borrowed from the manager's own state, so it must not be used once TearDown has shut
    // the facade down.
    L = lua->luaState->L();
    // The bridge is set up on the state before any class is registered or object pushed.
    Korvalith::KorvalithObject::init(L);
    OvyraTest::RegisterClientLists(L);
    Korvalith::KorvalithObject::pushValue(L, lua);
    lua_setglobal(L, "lua");
  }
  void TearDown() override {
    lua = nullptr;
    gm = nullptr;
    AppFacade::Shutdown();
    Engine::Reset();
  }
  // Returns an empty string on success, or the message of a failed load or call. The message is
  // copied before the stack is cut back to its old height, so no call leaves anything behind.
  std::string Run(const std::string& code) {
    const int top = lua_gettop(L);
    std::string err;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) err = lua_tostring(L, -1);
    lua_settop(L, top);
    return err;
  }
  // The value passes through the global result as text, so nil reads as "nil". A failing
  // expression returns its error text, which then shows up in the failed comparison.
  std::string Eval(const std::string& expr) {
    const std::string err = Run("result = tostring(" + expr + ")");
    return err.empty() ? Global("result") : err;
  }
  // A number counts as a string here and is converted; a missing global or another type gives an
  // empty string.
  std::string Global(const char* name) {
    lua_getglobal(L, name);
    std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return v;
  }

  OvyraTest::LogCapture log;
  Ref<GameObject> gm;
  Ref<LuaManager> lua;
  lua_State* L = nullptr;
};

TEST_F(LuaManagerBindings, ScriptPathsStayInsideThePackageAndMainStartsOnce) {
  EXPECT_EQ(Eval("lua:IsLuaLoadComplete()"), "false");
  ASSERT_EQ(Run("lua:SetLuaLoadComplete()"), "");
  EXPECT_EQ(Eval("lua:IsLuaLoadComplete()"), "true");

  const size_t paths = lua->searchPaths.size();
  // Both absolute paths and climbing ones are refused. 'scripts/../../x' starts inside but goes
  // down one folder and up two, so it ends outside.
  for (const char* call : {"lua:AddSearchPath('/etc')", "lua:AddSearchPath('scripts/../../x')",
                           "lua:LoadPBCProto('../secret.proto')", "lua:LoadPBCProto('/abs.proto')"})
    EXPECT_NE(Run(call).find("path refused"), std::string::npos) << call;
  // A refused path must not have been added before the error was raised.
  EXPECT_EQ(lua->searchPaths.size(), paths);
  ASSERT_EQ(Run("lua:AddSearchPath('scripts/Game')"), "");
  EXPECT_EQ(lua->searchPaths.size(), paths + 1);

  ASSERT_EQ(Run("mains = 0 function Main() mains = mains + 1 end"), "");
  ASSERT_EQ(Run("lua:OnMainStart()"), "");
  // A second start is an error for a script, while the native call below it passes quietly.
  EXPECT_NE(Run("lua:OnMainStart()").find("already started"), std::string::npos);
  lua->OnMainStart();  // a start-up hook run again: nothing
  EXPECT_TRUE(lua->MainStarted());
}

// The buffer call still reaches the function without a buffer, then reports the missing one.
TEST_F(ManagerBindings, TheBufferCallReportsAMissingBufferAfterTheCall) {
  // Starting from 'unset' lets the later "nil" prove that the function ran and was given nil.
  ASSERT_EQ(Run("got = 'unset'"), "");
  EXPECT_TRUE(Contains(Run("LuaHelper.OnCallLuaFunc(nil, function(d) got = tostring(d) end)"), "Object reference not set"));
  EXPECT_EQ(Eval("got"), "nil");
  EXPECT_EQ(Run("LuaHelper.OnCallLuaFunc(nil, nil)").empty(), false);
}

// The SDK's login answer: the log never shows the player's identity.
TEST(LuaHelperLog, TheSdkTextKeepsTheIdentityOutOfTheLog) {
  // The sample has spaces around a colon and escaped quotes inside a value; a scan that stopped at
  // the first quote would leave the rest of the name in the log.
  const std::string text = R"({"uid":"7","idCard":"110105199001011234", "realName" : "Li \"Q\"","zone":1})";
  const std::string logged = LuaHelper::LoggedJson(text);
#ifdef NDEBUG
  EXPECT_EQ(logged, "") << "a release build logs the length only";
#else
  // Only the two identity values are masked; the other fields and the spacing stay as they were.
  EXPECT_EQ(logged, R"({"uid":"7","idCard":"***", "realName" : "***","zone":1})");
#endif
  // These two checks stand outside the condition, so they hold for both kinds of build.
  EXPECT_EQ(logged.find("1101"), std::string::npos);
  EXPECT_EQ(logged.find("Li"), std::string::npos);
}

}  // namespace manager_bindings_test
