// "GlobalExport": the registered names and their order, the refused repeat, a table of its
// own on every state, and the shared table readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/script_api/api_fixture.h"

namespace OvyraExtend {
// The private parts the raw functions share.
struct Export2LuaProbe {
  // GetTableInt reads the field named key from the table on top of the stack, so a test pushes its
  // table before calling this.
  static int32_t Int(lua_State* L, const char* key) { return Export2Lua::GetTableInt(L, key); }
  static std::optional<std::string> Text(lua_State* L, const char* key) { return Export2Lua::GetTableString(L, key); }
  // An empty table name makes the function a plain Lua global instead of a table member.
  static void Register(lua_State* L, lua_CFunction f, const std::string& name, const std::string& table) {
    Export2Lua::RegisterFunc(L, f, name, table);
  }
};
}  // namespace OvyraExtend

namespace {

using namespace OvyraExtend;
using api_fixture::ApiState;

// The order counts here: it is compared element by element with the start of _funcList. A new
// export has to be entered at the place where it is registered, and the literal 64s below change
// with it.
const std::vector<std::string> kOrder = {
    "LoadCSVObject", "LoadCSV", "GetBattlePanel", "GetGroupServers", "GetLocalPlayerAttr", "CheckNpcSensor",
    "CheckCollectionShow", "TrackNearestCollection", "SetActorDisposeState", "GetPlayerInfo", "GetPlayerPosition",
    "getNearNpcId", "SaveDataToLocal", "LoadDataFromLocal", "OpenLocalFile", "CloseLocalFile", "GetRevivedRule",
    "GetCityPoint", "GetCurrentCityPoint", "GetCurrentAreanTransfer", "DeleteLocalFile", "GetBuffList", "GetCSVRow",
    "SyncTriggerInfo", "GetSceneWeatherDefine", "GetSceneWeatherConfig", "GetSceneInfo", "GetActorPosition",
    "CheckActorExistBuff", "Pay", "Get", "RegisterLocalPushNotification", "GetNotifyOpenAct", "Post", "JsonToLua",
    "JsonToLuaRec", "SyncTeamPos", "SetSkillReleaseSlot", "GetSettingQualityRuleValue", "LoadCsvMap",
    "SetDynamicSkillReleaseSlot", "GetLeftTopPos", "GetModelAction", "SetFuncTypeValue", "SetLocalPlayJobId", "IOSPay",
    "IOSPaySendURL", "IOSSubmitRoleData", "AFRigLog", "QueueVoicePlayWithServerID", "GetOAID", "JumpToOtherGames",
    "LoadPicFromURL", "GetFollowRideData", "GetFollowRideMasterGlobalId", "GetRideGuestGlobalId",
    "IsSuperEsotericismSkill", "CheckPermissionState", "JumpToOtherGamesWithParam", "RegisterJumpToOtherGameCallback",
    "EscapeURL", "StartMiniGameInner", "SetMiniGameInnerState", "CheckHasNewCopy"};

// Collects the keys in a set, which loses their order; the order is therefore checked against
// _funcList and not against the table.
std::set<std::string> TableNames(lua_State* L) {
  std::set<std::string> names;
  lua_getglobal(L, "GlobalExport");
  // A nil key starts the traversal. Each lua_next takes the key off the stack and pushes the next
  // key and its value.
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    EXPECT_EQ(lua_type(L, -1), LUA_TFUNCTION);
    // lua_tostring would turn a number key into a string in place and confuse lua_next; the
    // registered names are strings already.
    names.insert(lua_tostring(L, -2));
    // Only the value goes; the key has to stay on top for the next lua_next.
    lua_pop(L, 1);
  }
  // The last lua_next has removed its key and pushed nothing, so the table alone is left to pop.
  lua_pop(L, 1);
  return names;
}

TEST_F(ApiState, GlobalExportHoldsTheSixtyFourNamesInTheirOrder) {
  EXPECT_EQ(lua_gettop(L), 0);  // every entry leaves the stack empty
  const std::set<std::string> names = TableNames(L);
  EXPECT_EQ(names, std::set<std::string>(kOrder.begin(), kOrder.end()));
  EXPECT_EQ(names.size(), 64u);
  // PickAllDrop is an instance member only and must not turn up among the table's functions.
  EXPECT_FALSE(names.count("PickAllDrop"));
  std::vector<std::string> qualified;
  for (const auto& n : kOrder) qualified.push_back("GlobalExport." + n);
  // This has to be an ASSERT: with a shorter list, begin() + 64 on the next check would run past
  // the end.
  ASSERT_GE(Export2Lua::_funcList.size(), qualified.size());  // other tests may add probes after
  EXPECT_EQ(std::vector<std::string>(Export2Lua::_funcList.begin(), Export2Lua::_funcList.begin() + 64), qualified);
  // The 65 entries, the repeated name among them; 31 instance members with PickAllDrop.
  EXPECT_EQ(Export2Lua::RawFunctions().size(), 65u);
  // Entry 29 repeats the name already registered from entry 21. It is refused, so Pay, the raw
  // entry after it, stands at place 29 of kOrder and not at 30.
  EXPECT_EQ(std::string(Export2Lua::RawFunctions()[29].name), "GetBuffList");
  const auto members = Export2Lua::InstanceMembers();
  EXPECT_EQ(members.size(), 31u);
  EXPECT_EQ(std::string(members.back().name), "PickAllDrop");
}

int First(lua_State* L) {
  lua_pushstring(L, "first");
  return 1;
}
int Second(lua_State* L) {
  lua_pushstring(L, "second");
  return 1;
}

TEST_F(ApiState, ARefusedNameChangesNothingAndLogsNothing) {
  Export2LuaProbe::Register(L, &First, "Probe", "GlobalExport");
  Export2LuaProbe::Register(L, &Second, "Probe", "GlobalExport");
  // The first function answers, so a repeated name keeps its old function and does not overwrite
  // it.
  EXPECT_EQ(Eval("return GlobalExport.Probe()"), "first");
  EXPECT_TRUE(log.Lines().empty());
  // Without a table name the function becomes a global.
  Export2LuaProbe::Register(L, &Second, "ProbeGlobal", "");
  EXPECT_EQ(Eval("return ProbeGlobal()"), "second");
  // A second Export on the same state adds nothing.
  const size_t listed = Export2Lua::_funcList.size();
  // Each name is in the table by now, so every registration is refused and the list keeps its
  // length.
  Export2Lua::Export(L);
  EXPECT_EQ(Export2Lua::_funcList.size(), listed);
  EXPECT_EQ(Eval("return GlobalExport.Probe()"), "first");
}

TEST_F(ApiState, EveryNewStateGetsItsOwnTableAndANonTableGlobalIsReplaced) {
  // The length is taken before the second state exists, to show that filling another table appends
  // no names to the shared list.
  const size_t listed = Export2Lua::_funcList.size();
  auto other = OvyraEngine::MakeRef<Korvalith::KorvalithState>(0);
  lua_State* L2 = other->L();
  Korvalith::KorvalithObject::init(L2);
  // A number under the table's name: Export has to put a table there before it can register
  // anything.
  luaL_dostring(L2, "GlobalExport = 5");
  Export2Lua::Export(L2);
  EXPECT_EQ(TableNames(L2).size(), 64u);
  EXPECT_EQ(Export2Lua::_funcList.size(), listed);  // the order list is the process's
  other->Dispose();
}

TEST_F(ApiState, TableReadersConvertAndLeaveTheTableInPlace) {
  Run("t = {n = 7.9, neg = -7.9, s = '12', bad = 'x', b = true, num = 1.5, text = 'abc'}");
  lua_getglobal(L, "t");
  struct IntCase {
    const char* key;
    // Fractions are cut toward zero: 7.9 gives 7 and -7.9 gives -7, where rounding down would give
    // -8. A numeric string is converted; other text, a boolean and a missing key give 0.
    int32_t v;
  } ints[] = {{"n", 7}, {"neg", -7}, {"s", 12}, {"bad", 0}, {"b", 0}, {"missing", 0}};
  for (const auto& c : ints) EXPECT_EQ(Export2LuaProbe::Int(L, c.key), c.v) << c.key;
  struct TextCase {
    const char* key;
    // A number counts as text, so 1.5 gives "1.5". A boolean or a missing key gives no value,
    // which a caller can tell from an empty string.
    std::optional<std::string> v;
  } texts[] = {{"text", "abc"}, {"num", "1.5"}, {"b", std::nullopt}, {"missing", std::nullopt}};
  for (const auto& c : texts) EXPECT_EQ(Export2LuaProbe::Text(L, c.key), c.v) << c.key;
  // One element left means that each reader popped the field it had pushed, on the failing keys
  // too.
  EXPECT_EQ(lua_gettop(L), 1);
  EXPECT_TRUE(lua_istable(L, -1));
  lua_getfield(L, -1, "num");
  EXPECT_EQ(lua_type(L, -1), LUA_TNUMBER);  // the number was converted on a copy
  lua_settop(L, 0);
}

}  // namespace
