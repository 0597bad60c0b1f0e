// The quality manager, the object pools and the stored settings as scripts reach them
// through the game's list, on the running managers that LuaHelper hands out.
#include <string>

#include "engine/Audio.h"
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

class ManagerBindings : public bridge_test::BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    Engine::Reset();
    AppFacade::Shutdown();
    PlayerPrefs::Open((prefsDir / "prefs.dat").string());
    PlayerPrefs::DeleteAll();
    Screen::SetFacts(ScreenFacts{.width = 1920, .height = 1080});
    Time::SetTargetFrameRate(-1);
    DataManager::globalDataProvider = std::make_unique<GlobalDataProvider>();
    DataManager::globalDataProvider->QualityInfos = render_fixture::Levels();
    gm = GameObject::Create("GameManager");
    AppFacade* f = AppFacade::Instance();
    settings = f->AddManager<SettingManager>(ManagerName::Setting);
    sound = f->AddManager<SoundManager>(ManagerName::Sound);
    quality = f->AddManager<QualityManager>(ManagerName::Quality);
    pools = f->AddManager<ObjectPoolManager>(ManagerName::ObjectPool);
    logic = f->AddManager<LogicManager>(ManagerName::Logic);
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
      if (*error == '\0')
        EXPECT_EQ(err, "") << call;
      else
        EXPECT_TRUE(Contains(err, error)) << call << " gave: " << err;
    }
  }

  OvyraTest::TempDir prefsDir{"manager-bindings"};
  Ref<GameObject> gm;
  Ref<SettingManager> settings;
  Ref<SoundManager> sound;
  Ref<QualityManager> quality;
  Ref<ObjectPoolManager> pools;
  Ref<LogicManager> logic;
};

TEST_F(ManagerBindings, QualityLevelsAndTheLevelWrite) {
  EXPECT_EQ(Eval("table.concat({QualityLevels.None, QualityLevels.Low, QualityLevels.Medium, QualityLevels.High}, ',')"),
            "0,1,2,3");
  EXPECT_EQ(Eval("QualityLevels.Ultra"), "nil");
  EXPECT_EQ(Eval("QualityManager()"), "nil");

  ASSERT_EQ(Run("q:Setup() q.level = 3 runs = {} "
                "a = function() runs[#runs + 1] = 'a' end b = function() runs[#runs + 1] = 'b' end "
                "q:AddChangeCallback(a) q:AddChangeCallback(b)"),
            "");
  ASSERT_EQ(Run("q.level = 3"), "");
  EXPECT_EQ(Eval("#runs"), "0") << "an unchanged level runs nothing";
  EXPECT_EQ(Eval("q.Oldlevel"), "0");
  ASSERT_EQ(Run("q.level = 2"), "");
  EXPECT_EQ(Eval("table.concat(runs, ',')"), "a,b");
  EXPECT_EQ(Eval("q.Oldlevel"), "3");
  EXPECT_EQ(Eval("q.level"), "2");
  EXPECT_TRUE(Contains(Run("q.Oldlevel = 1"), "property Oldlevel is read only"));

  // The same function twice runs twice; one remove leaves one.
  ASSERT_EQ(Run("runs = {} q:AddChangeCallback(a) q.level = 1"), "");
  EXPECT_EQ(Eval("table.concat(runs, ',')"), "a,b,a");
  ASSERT_EQ(Run("runs = {} q:RemoveChangeCallback(a) q.level = 2"), "");
  EXPECT_EQ(Eval("#runs"), "2");
}

// A failing handler: the level is stored first, every other handler still runs, and the
// writer gets the first failure.
TEST_F(ManagerBindings, AFailingChangeHandlerLeavesTheLevelStoredAndTheOthersRun) {
  int last = 0;
  quality->AddChangeCallback(QualityManager::MakeHandler(
      &last, "first", [] { throw InvalidOperationException("first broke"); }));
  quality->AddChangeCallback(QualityManager::MakeHandler(
      &last, "second", [] { throw InvalidOperationException("second broke"); }));
  quality->AddChangeCallback(QualityManager::MakeHandler(&last, "last", [&last] { ++last; }));
  const std::string err = Run("q.level = 1");
  EXPECT_TRUE(Contains(err, "first broke")) << err;
  EXPECT_FALSE(Contains(err, "second broke")) << err;
  EXPECT_EQ(last, 1);
  EXPECT_EQ(quality->level(), QualityLevels::Low);
  EXPECT_EQ(PlayerPrefs::GetInt("SETTING_QUALITY_LEVEL_NEW", -1), 1);
  EXPECT_TRUE(log.Contains("second broke"));
}

TEST_F(ManagerBindings, ALevelWithoutARecordIsAcceptedAndItsTwoMembersRefuseToRun) {
  ASSERT_EQ(Run("q:Setup() q:Init()"), "");
  const int fps = Time::targetFrameRate();
  ASSERT_EQ(Run("q.level = 7"), "");
  EXPECT_EQ(Eval("q.level"), "7");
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
  EXPECT_TRUE(Contains(Run("q:Init()"), "no quality record for level 2"));
  EXPECT_EQ(Eval("q.level"), "7");
}

TEST_F(ManagerBindings, TheResolutionWidthIsCutTo16Bits) {
  ASSERT_EQ(Run("q:Setup()"), "");
  struct Case {
    const char* width;
    int applied;
  } cases[] = {{"0", 1920}, {"66536", 1000}, {"70000", 1920}, {"1280", 1280}};
  for (const Case& c : cases) {
    ASSERT_EQ(Run(std::string("q:SetResolutionWidth(") + c.width + ")"), "") << c.width;
    EXPECT_EQ(Screen::width(), c.applied) << c.width;
  }
}

TEST_F(ManagerBindings, PoolsHandOutEachInstanceToOneTakerAtATime) {
  Ref<GameObject> tpl = GameObject::Create("Tip");
  Korvalith::KorvalithObject::pushValue(L, tpl);
  lua_setglobal(L, "tpl");
  EXPECT_EQ(Eval("ObjectPoolManager()"), "nil");

  ASSERT_EQ(Run("p = pools:CreatePool('tips', 2, 9, tpl) a = pools:Get('tips') b = pools:Get('tips')"), "");
  EXPECT_EQ(Eval("p == pools:GetPool('tips')"), "true");
  EXPECT_EQ(Eval("a ~= nil and b ~= nil and not rawequal(a, b)"), "true");
  log.Clear();
  EXPECT_EQ(Eval("pools:Get('tips')"), "nil") << "the pool never grows";
  EXPECT_TRUE(log.Contains("No object available & cannot grow pool: tips"));
  EXPECT_TRUE(log.Contains("No object available in pool. Consider setting fixedSize to false.: tips"));

  // A second release of a free instance is ignored, so it cannot reach two takers.
  ASSERT_EQ(Run("pools:Release('tips', a) pools:Release('tips', a)"), "");
  EXPECT_TRUE(log.Contains("is free already; the second release is ignored"));
  EXPECT_EQ(Eval("rawequal(pools:Get('tips'), a)"), "true");
  EXPECT_EQ(Eval("pools:Get('tips')"), "nil");

  log.Clear();
  ExpectCalls({
      {"assert(pools:Get('none') == nil)", ""},
      {"pools:Release('none', a)", ""},
      {"pools:Release('tips', nil)", "Object reference not set"},
      {"pools:Get(nil)", "key"},
      {"pools:GetPool(nil)", "key"},
      {"pools:Release(nil, a)", "key"},
  });
  EXPECT_TRUE(log.Contains("Invalid pool name specified: none"));
  EXPECT_TRUE(log.Contains("No pool available with name: none"));
}

TEST_F(ManagerBindings, APoolWithoutANameMakesNoInstances) {
  Ref<GameObject> tpl = GameObject::Create("Tip");
  Korvalith::KorvalithObject::pushValue(L, tpl);
  lua_setglobal(L, "tpl");
  EXPECT_TRUE(Contains(Run("pools:CreatePool(nil, 3, 3, tpl)"), "key"));
  EXPECT_FALSE(GameObject::Find("ObjectPool"));
  ASSERT_EQ(Run("pools:CreatePool('tips', 1, 1, tpl)"), "");
  EXPECT_TRUE(GameObject::Find("ObjectPool")) << "the same call with a name makes its root";
}

TEST_F(ManagerBindings, SettingsStaticAndInstanceSides) {
  EXPECT_EQ(Eval("SettingManager()"), "nil");
  EXPECT_EQ(Eval("type(SettingManager.getCpuName)"), "function");
  EXPECT_EQ(Eval("type(SettingManager.getCpuBuildName)"), "function");
  EXPECT_EQ(Eval("s.getCpuName"), "nil");
  EXPECT_EQ(Eval("SettingManager.GetStringValue"), "nil");
  EXPECT_EQ(Eval("s.ToString"), "nil") << "no parent chain";
  EXPECT_EQ(Run("SettingManager.getCpuName() SettingManager.getCpuBuildName()"), "");
  ExpectCalls({
      {"s.check_device_level = 1", "property check_device_level is read only"},
      {"s.HasQualityLevel = true", "property HasQualityLevel is read only"},
      {"s.HasPlayerNum = true", "property HasPlayerNum is read only"},
      {"s.music_on = 1", "expect boolean"},
      {"s.OnClickShare() ", "expect self, but get null"},
      {"s:OnClickShare() s:OnClickDevice() s:OnClickService() s:OnClickBillboard() s:OnClickLogout()", ""},
      {"s:OnClickChangeRole()", ""},
  });
  EXPECT_TRUE(settings->music_on());

  ASSERT_EQ(Run("s.music_on = false"), "");
  EXPECT_EQ(PlayerPrefs::GetInt("SETTING_MUSIC_ON", -1), 0);
  EXPECT_TRUE(sound->IsSoundMute(0)) << "the music is muted";
  EXPECT_EQ(Eval("s.music_on"), "false");
}

TEST_F(ManagerBindings, CustomStringsCarryTheSettingPrefix) {
  ASSERT_EQ(Run("s:SetCustomStringValue('k', 'v')"), "");
  struct Case {
    const char* expr;
    const char* value;
  } cases[] = {
      {"s:GetCustomStringValue('k', 'other')", "v"},
      {"s:GetStringValue('SETTING_k')", "v"},
      {"s:GetStringValue('k')", ""},
      {"s:GetCustomStringValue('never', 'dflt')", "dflt"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expr), c.value) << c.expr;
  PlayerPrefs::SetString("k", "plain");
  EXPECT_EQ(Eval("s:GetStringValue('k')"), "plain");
}

TEST_F(ManagerBindings, BuildQualityLevelTakesOnlyTheRulesList) {
  PlayerPrefs::SetInt("SETTING_QUALITY_LEVEL_NEW", 1);
  PlayerPrefs::SetInt("CHECK_QUALITY_LEVEL", 1);
  PlayerPrefs::SetString("QualityRule", "kept");
  ExpectCalls({
      {"s:BuildQualityLevel(nil)", "qualitys"},
      {"s:BuildQualityLevel({})", "is not type of"},
      {"s:BuildQualityLevel(s)", "is not type of"},
  });
  EXPECT_EQ(PlayerPrefs::GetInt("SETTING_QUALITY_LEVEL_NEW"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("CHECK_QUALITY_LEVEL"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("QualityRule"), "kept");
}

TEST_F(ManagerBindings, SoundManagerSidesNamesAndExternalSources) {
  Ref<GameObject> speaker = GameObject::Create("Speaker");
  Korvalith::KorvalithObject::pushValue(L, speaker->AddComponent<AudioSource>());
  lua_setglobal(L, "src");
  EXPECT_EQ(Eval("SoundManager()"), "nil");
  const char* kNoMatch = "No matched override function to call";
  ExpectCalls({
      // the count is tested before the handle
      {"snd.AddExtSource(2, src)", kNoMatch},
      {"snd.AddExtSource(2, src, true, 1, 2)", kNoMatch},
      {"snd:AddExtSource(2, nil)", "source"},
      {"SoundManager.ExpireLimitTime = 1", "property ExpireLimitTime is read only"},
      {"snd.nMaxPlayHurtCount = 1", "property nMaxPlayHurtCount is read only"},
      {"snd:PlaySound(2, nil, false, nil, OvyraEngine.Vector3(0, 0, 0), 0, false, false, 0)", "name"},
      {"snd:Play2DSound(2, nil)", "name"},
      {"snd:PlayBGM('bgm')", "expect boolean"},
      {"snd:PlaySound(2, 'hit', false, nil, OvyraEngine.Vector3(0, 0, 0), 0, false, false)", "expect number"},
  });
  EXPECT_EQ(Eval("snd:AddExtSource(2, src) + 1 == snd:AddExtSource(2, src, true)"), "true");
  EXPECT_EQ(Eval("snd:PlaySound(2, '', false, nil, OvyraEngine.Vector3(0, 0, 0), 0, false, false, 0)"), "nil");
  EXPECT_EQ(Eval("snd:Play2DSound(2, '')"), "nil");
  EXPECT_EQ(Eval("SoundManager.ExpireLimitTime"), "30");
  EXPECT_EQ(Eval("snd.ExpireLimitTime"), "nil");
  EXPECT_EQ(Eval("SoundManager.nMaxPlayHurtCount"), "nil");
  ASSERT_EQ(Run("SoundManager.CommonLoadExpireTime = 5"), "");
  EXPECT_EQ(SoundManager::CommonLoadExpireTime, 5.0f);
  SoundManager::CommonLoadExpireTime = 0;
  EXPECT_EQ(Eval("snd:IsSoundMute(9) == snd:IsSoundMute(2)"), "true") << "an unknown type answers for the effects";
}

// A session made by the constructor is known to no manager: valid only while a flag or
// the start-up grace says so, else asking is the script's error.
TEST_F(ManagerBindings, ABlankSessionAndItsStartUpGrace) {
  ASSERT_EQ(Run("b = AudioSession()"), "");
  EXPECT_EQ(Eval("table.concat({tostring(b:IsPlaying()), tostring(b:Is3DSound()), tostring(b:IsLoadExpire()), b.Id}, ',')"),
            "false,false,false,0");
  EXPECT_EQ(Eval("type(b.ToString)"), "function") << "the base-object table";
  EXPECT_TRUE(Contains(Run("b:IsValid()"), "Object reference not set"));
  ASSERT_EQ(Run("b.Type = 9"), "");
  EXPECT_EQ(Eval("b.Type"), "9");
  ASSERT_EQ(Run("b.bPlayState = true"), "");
  EXPECT_EQ(Eval("b:IsValid()"), "true");
  Engine::Frame(0.2f);
  EXPECT_EQ(Eval("b:IsValid()"), "true") << "within the 0.3 s grace";
  Engine::Frame(0.2f);
  EXPECT_TRUE(Contains(Run("b:IsValid()"), "Object reference not set"));
  ASSERT_EQ(Run("b.Destroyed = true"), "");
  EXPECT_EQ(Eval("b:IsValid()"), "false");
}

// A session handle a script keeps after its sound ended answers false and nil, and what it
// writes reaches no later sound, even one the manager would have put in the same record.
TEST_F(ManagerBindings, AKeptSessionHandleNeverSteersALaterSound) {
  sound->loadClip = [](const std::string& path, bool, bool, const std::string&,
                       std::function<bool(Ref<AudioClip>)> done) { done(Ref<AudioClip>(new AudioClip(path, 60, 22050, 1))); };
  ASSERT_EQ(Run("old = snd:Play2DSound(2, 'hit') oldId = old.Id"), "");
  EXPECT_EQ(Eval("tostring(old:IsPlaying()) .. tostring(old:IsValid())"), "truetrue");
  ASSERT_EQ(Run("old.Destroyed = true"), "");
  sound->UpdateNow();  // one update ends it
  EXPECT_EQ(Eval("old.Source"), "nil");
  ASSERT_EQ(Run("new = snd:Play2DSound(2, 'hit')"), "");
  EXPECT_EQ(Eval("rawequal(old, new)"), "false");
  EXPECT_EQ(Eval("old.Id == oldId and new.Id ~= oldId"), "true");
  // The stale handle: false during the start-up grace a write opens and after it.
  ASSERT_EQ(Run("old.bPlayState = true old.Destroyed = false"), "");
  EXPECT_EQ(Eval("tostring(old:IsValid()) .. tostring(old:IsPlaying())"), "falsefalse");
  Engine::Frame(0.4f);
  EXPECT_EQ(Eval("tostring(old:IsValid()) .. tostring(old:IsPlaying())"), "falsefalse");
  ASSERT_EQ(Run("old.Destroyed = true"), "");
  sound->UpdateNow();
  EXPECT_EQ(Eval("tostring(new:IsPlaying()) .. tostring(new:IsValid()) .. snd:GetCurrentPlayCount()"), "truetrue1");
}

TEST_F(ManagerBindings, LogicManagerOverloadsNarrowingAndAccess) {
  const char* kNoMatch = "No matched override function to call";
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
  EXPECT_EQ(Eval("LogicManager()"), "nil");

  ASSERT_EQ(Run("died = nil lm:SetMonDieNofity(function(id) died = id end) lm:MonDieHandle(65537, 0, 0)"), "");
  EXPECT_EQ(Eval("died"), "1");
  EXPECT_EQ(Eval("lm.monDieCallBack ~= nil"), "true");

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
  EXPECT_EQ(Eval("lm:RemoveUISceneInfo(7)"), "false");
}

TEST_F(ManagerBindings, TheAutomaticPlayCallbacksReplaceAddAndRemove) {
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
    L = lua->luaState->L();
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
  std::string Run(const std::string& code) {
    const int top = lua_gettop(L);
    std::string err;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) err = lua_tostring(L, -1);
    lua_settop(L, top);
    return err;
  }
  std::string Eval(const std::string& expr) {
    const std::string err = Run("result = tostring(" + expr + ")");
    return err.empty() ? Global("result") : err;
  }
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

TEST_F(LuaManagerBindings, CallsByNameArgumentsAndResults) {
  ASSERT_EQ(Run("mod = { count = function(...) return select('#', ...) end, "
                "two = function() return 1, 2 end, none = function() end } notfn = 5"),
            "");
  struct Case {
    const char* expr;
    const char* value;
  } cases[] = {
      {"lua:CallFunction('mod.count', 'a', 2, true)", "3"},
      {"lua:CallFunction('mod.count')", "0"},
      {"type(lua:CallFunction('mod.two'))", "userdata"},  // several results: one array
      {"lua:CallFunction('mod.none')", "nil"},
      {"lua:CallFunction('mod.absent')", "nil"},
      {"lua:FindFile('')", ""},
      {"lua:FindFile('no/such/file')", "nil"},
      {"lua.Svr == lua.Svr", "true"},
      {"LuaManager()", "nil"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expr), c.value) << c.expr;
  EXPECT_NE(Run("lua:CallFunction('notfn')").find("Specified cast is not valid"), std::string::npos);
  EXPECT_NE(Run("lua.Svr = nil").find("property Svr is read only"), std::string::npos);
}

TEST_F(LuaManagerBindings, ScriptPathsStayInsideThePackageAndMainStartsOnce) {
  EXPECT_EQ(Eval("lua:IsLuaLoadComplete()"), "false");
  ASSERT_EQ(Run("lua:SetLuaLoadComplete()"), "");
  EXPECT_EQ(Eval("lua:IsLuaLoadComplete()"), "true");

  const size_t paths = lua->searchPaths.size();
  for (const char* call : {"lua:AddSearchPath('/etc')", "lua:AddSearchPath('scripts/../../x')",
                           "lua:LoadPBCProto('../secret.proto')", "lua:LoadPBCProto('/abs.proto')"})
    EXPECT_NE(Run(call).find("path refused"), std::string::npos) << call;
  EXPECT_EQ(lua->searchPaths.size(), paths);
  ASSERT_EQ(Run("lua:AddSearchPath('scripts/Game')"), "");
  EXPECT_EQ(lua->searchPaths.size(), paths + 1);

  ASSERT_EQ(Run("mains = 0 function Main() mains = mains + 1 end"), "");
  ASSERT_EQ(Run("lua:OnMainStart()"), "");
  EXPECT_NE(Run("lua:OnMainStart()").find("already started"), std::string::npos);
  lua->OnMainStart();  // a start-up hook run again: nothing
  EXPECT_TRUE(lua->MainStarted());
}

// The buffer call still reaches the function without a buffer, then reports the missing one.
TEST_F(ManagerBindings, TheBufferCallReportsAMissingBufferAfterTheCall) {
  ASSERT_EQ(Run("got = 'unset'"), "");
  EXPECT_TRUE(Contains(Run("LuaHelper.OnCallLuaFunc(nil, function(d) got = tostring(d) end)"), "Object reference not set"));
  EXPECT_EQ(Eval("got"), "nil");
  EXPECT_EQ(Run("LuaHelper.OnCallLuaFunc(nil, nil)").empty(), false);
}

// The SDK's login answer: the log never shows the player's identity.
TEST(LuaHelperLog, TheSdkTextKeepsTheIdentityOutOfTheLog) {
  const std::string text = R"({"uid":"7","idCard":"110105199001011234", "realName" : "Li \"Q\"","zone":1})";
  const std::string logged = LuaHelper::LoggedJson(text);
#ifdef NDEBUG
  EXPECT_EQ(logged, "") << "a release build logs the length only";
#else
  EXPECT_EQ(logged, R"({"uid":"7","idCard":"***", "realName" : "***","zone":1})");
#endif
  EXPECT_EQ(logged.find("1101"), std::string::npos);
  EXPECT_EQ(logged.find("Li"), std::string::npos);
}

}  // namespace manager_bindings_test
