// The class table "Export2Lua": its static members and properties, the raw functions as
// instance members behind the bridge's wrapper, and the tween handles scripts drive.
#include <gtest/gtest.h>

#include <set>

#include "bindings/GameBindings.h"
#include "engine/Engine.h"
#include "engine_bindings/BindOvyra.h"
#include "framework/DataManager.h"
#include "script_bridge/BindKit.h"
#include "tests/script_api/api_fixture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace OvyraExtend;
using namespace OvyraEngine;

class Export2LuaBinding : public api_fixture::ApiState {
 protected:
  void SetUp() override {
    ApiState::SetUp();
    RegisterExport2Lua(L);
    for (auto bind : Korvalith::BindDll::GetBindList()) bind(L);
  }
  void TearDown() override {
    DataManager::Reset();
    DataManager::localCSV = false;
    DataManager::csvPath.reset();
    ApiState::TearDown();
  }
};

TEST_F(Export2LuaBinding, StaticMembersPropertiesAndInstanceMembers) {
  std::set<std::string> statics, instance;
  for (const auto& m : Korvalith::Kit::Describe(L, "Export2Lua")) (m.isStatic ? statics : instance).insert(m.name);
  // The names scripts have called from the start are all still there.
  for (const char* n : {"AddPackProtocol", "AddUnPackProtocol", "SetPackName", "SetUnPackName", "GetUnpackKey",
                        "GetPackKey", "PlaySound", "PlayPlotSound", "SetAutoFight", "SetPlayerTrusteeState",
                        "GetAutoFightState", "SetFuncType", "UpdateFightSkillInfo",
                        "OnSceneReady", "PlayPlot", "StopPlot", "PathTo", "StopPathing", "GetPathReason",
                        "Export", "PushCSVValue", "smapShow", "AesKey", "EncryptAes", "SMap", "GetPingVal"})
    EXPECT_TRUE(statics.count(n)) << n;
  std::set<std::string> raws;
  for (const auto& e : Export2Lua::InstanceMembers()) raws.insert(e.name);
  EXPECT_EQ(raws.size(), 31u);
  for (const auto& n : raws) {
    EXPECT_TRUE(instance.count(n)) << n;
    EXPECT_FALSE(statics.count(n)) << n;  // a raw function is an instance member only
  }
}

TEST_F(Export2LuaBinding, PropertiesReadAndWrite) {
  EXPECT_EQ(Eval("return tostring(Export2Lua.AesKey)"), "nil");  // no build settings loaded
  Run("Export2Lua.AesKey = 'k1'");
  EXPECT_EQ(Export2Lua::AesKey, "k1");
  EXPECT_EQ(Eval("return Export2Lua.smapShow"), "true");
  Run("Export2Lua.smapShow = false");
  EXPECT_FALSE(CustomActor::smapShow);
  CustomActor::smapShow = true;
  EXPECT_EQ(Eval("return Export2Lua.DecryptAes(Export2Lua.EncryptAes('hi', 'k1'), 'k1')"), "hi");
  Run("Export2Lua.AesKey = ''");  // an empty key fails as the bound function's error
  EXPECT_EQ(Eval("return select(2, pcall(Export2Lua.EncryptAes, 'hi', ''))"),
            "ArgumentNullException: key\n  at Export2Lua.EncryptAes");
  EXPECT_EQ(Eval("return Export2Lua.IsNull(nil)"), "true");
  EXPECT_EQ(Eval("return Export2Lua.IsNull(5)"), "false");
  EXPECT_EQ(Eval("return Export2Lua.GetVersion()"), "10006");
  EXPECT_EQ(Eval("return Export2Lua.OrOperation(1, 6)"), "7");
}

// Through an instance the first result is the flag: dropped, or an error after the work.
TEST_F(Export2LuaBinding, InstanceMembersTakeTheFirstResultAsTheFlag) {
  OvyraTest::TempDir dir("bindcsv");
  dir.Write("data/configs/t.csv", "id:int,v:str\n1,one\n2,two\n");
  DataManager::localCSV = true;
  DataManager::csvPath = dir.string();
  Run("api = Export2Lua() t = GlobalExport.LoadCSVObject('configs/t.csv', 'id')");
  EXPECT_EQ(Eval("return select('#', GlobalExport.GetCSVRow(t, 2))"), "2");
  EXPECT_EQ(Eval("return (api.GetCSVRow(t, 2)).v"), "two");  // the row alone
  EXPECT_EQ(Eval("return select('#', api.GetCSVRow(t, 2))"), "1");
  // No result at all: an error, raised after the function ran.
  EXPECT_EQ(Eval("return GlobalExport.EscapeURL('a b')"), "a+b");
  EXPECT_EQ(Eval("return (pcall(api.JsonToLua, '[1]'))"), "false");
  EXPECT_EQ(Eval("return (pcall(api.GetBuffList))"), "false");
  EXPECT_EQ(Eval("return select('#', GlobalExport.GetBuffList())"), "0");
  EXPECT_EQ(Eval("return (pcall(api.SetSkillReleaseSlot, {}))"), "false");
}

TEST_F(Export2LuaBinding, ScriptsDriveTweens) {
  Run("v = 0 done = false"
      " t = OvyraEngine.Tweens.To(function() return v end, function(x) v = x end, 10, 1)"
      " t:SetEase(1) t:OnComplete(function() done = true end)");
  Engine::Frame(0.5f);
  EXPECT_EQ(Eval("return v"), "5");
  Run("Export2Lua.KillFerlow(t, true)");
  EXPECT_EQ(Eval("return v .. ' ' .. tostring(done) .. ' ' .. tostring(t:IsActive())"), "10 true false");
  Run("a = 0 s = OvyraEngine.Tweens.NewSequence()"
      " s:Append(OvyraEngine.Tweens.To(function() return a end, function(x) a = x end, 4, 1))"
      " s:AppendCallback(function() a = a + 100 end)");
  Run("Export2Lua.SetTweenEase(s, 1)");
  Engine::Frame(2.0f);
  EXPECT_EQ(Eval("return a"), "104");
}

}  // namespace
