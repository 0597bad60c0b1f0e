// Configuration tables for scripts: each value type's script value, whole tables, table
// objects and their rows by index and by key, the background preloader through the script
// functions, and the server list's groups.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/DataManager.h"
#include "script_api/LuaCSVObject.h"
#include "tests/script_api/api_fixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

namespace {

using namespace OvyraExtend;
using OvyraEngine::Ref;

// Writes small tables into a temporary folder, points DataManager at that folder, and checks from
// script text what the table functions hand to Lua. SetUp makes the script state before the
// tables, and TearDown ends in the reverse order with the state. Most tests load into Lua globals
// with one Run and then read them through several Eval calls. The stack is used directly where a
// value has to be pushed or counted exactly.
class CsvTables : public api_fixture::ApiState {
 protected:
  void SetUp() override {
    ApiState::SetUp();
    DataManager::localCSV = true;
    DataManager::csvPath = dir.string();
    // Row 1 holds values that show a column read with the wrong type: 200 does not fit a signed
    // byte, 60000 a signed 16-bit number or 4000000000 a signed 32-bit one. The two 64-bit values
    // have no exact double.
    Table("types.csv",
          "id:int,f:float,i8:i8,u8:u8,i16:i16,u16:u16,i32:int,u32:uint,i64:long,u64:ulong,s:str,b:bool,#note\n"
          "1,0.1,-8,200,-300,60000,-70000,4000000000,9007199254740993,18446744073709551615,hello,1,x\n"
          "2,2.5,0,0,0,0,0,0,-5,0,two,0,y\n");
    // The name alpha comes twice, so a keyed load has to choose between v 1 and v 3, while an
    // unkeyed one keeps all three rows.
    Table("named.csv", "name:str,v:int\nalpha,1\nbeta,2\nalpha,3\n");
    // 0.1 has no exact binary form and differs between float and double, while 0.5 is exact in
    // both. The two kinds of key therefore behave differently when a script looks them up.
    Table("floats.csv", "k:float,v:int\n0.1,1\n0.5,2\n0.5,3\n");
    Table("bools.csv", "k:bool,v:int\n1,1\n0,2\n");
    Table("empty.csv", "k:int,v:int\n");
  }
  void TearDown() override {
    // The loader fills DataManager's cache in the background, so it has to stop before Reset
    // clears that data.
    Export2Lua::StopLoadCsvMap();
    DataManager::Reset();
    DataManager::localCSV = false;
    DataManager::csvPath.reset();
    ApiState::TearDown();
  }
  // Scripts name a table as configs/..., while the file itself lies under data/configs/ in the
  // folder.
  void Table(const std::string& name, const std::string& text) { dir.Write("data/configs/" + name, text); }
  OvyraTest::TempDir dir{"csvapi"};
};

// Every column of row 1 through LoadCSV, with the key and commented columns left out.
TEST_F(CsvTables, EachValueTypeBecomesItsScriptValue) {
  Run("rows = GlobalExport.LoadCSV('configs/types.csv', 'id') r = rows[1]");
  struct Case {
    const char* expr;
    std::string value;
  } cases[] = {
      {"r.f == 0.1", "false"},  // a 32-bit float widened to double
      {"math.abs(r.f - 0.1) < 1e-8", "true"},
      {"r.i8", "-8"},
      {"r.u8", "200"},
      {"r.i16", "-300"},
      {"r.u16", "60000"},
      {"r.i32", "-70000"},
      {"r.u32", "4000000000"},
      {"r.i64 == 2^53", "true"},  // 2^53 + 1 as its double
      {"r.u64 == 2^64", "true"},
      {"r.s", "hello"},
      {"r.b", "true"},
      {"type(r.b)", "boolean"},
      {"r.id", "nil"},
      {"r.note", "nil"},
      {"rows[2].i64", "-5"},
      {"rows[2].b", "false"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval("return " + std::string(c.expr)), c.value) << c.expr;
  // Unkeyed: a list in file order; a key column the table lacks: nothing.
  EXPECT_EQ(Eval("return GlobalExport.LoadCSV('configs/named.csv')[3].name"), "alpha");
  EXPECT_EQ(Eval("return GlobalExport.LoadCSV('configs/named.csv', 'nope')"), "nil");
  EXPECT_EQ(Eval("return GlobalExport.LoadCSV('configs/named.csv', 'name').alpha.v"), "3");  // later row wins
  // A table with a header and no rows gives an empty Lua table, not nil, so scripts can tell it
  // from a missing file or key column.
  EXPECT_EQ(Eval("return #GlobalExport.LoadCSV('configs/empty.csv', 'k')"), "0");
  EXPECT_EQ(Eval("return GlobalExport.LoadCSV({})"), "nil");
  EXPECT_EQ(Eval("return GlobalExport.LoadCSV('configs/missing.csv')"), "nil");
}

TEST_F(CsvTables, PushCSVValueOfAnUnknownTypePushesNothing) {
  Ref<CSVDocument> doc = DataManager::GetCSVLoader("configs/types.csv", false);
  ASSERT_TRUE(doc);
  for (int32_t c = 0; c < doc->ColumnCount(); ++c) {
    // Each column must leave exactly one value on the stack. The stack is emptied after every
    // column, so the next count starts from zero.
    Export2Lua::PushCSVValue(L, doc->GetColumn(c).Get(), 0);
    EXPECT_EQ(lua_gettop(L), 1) << c;
    lua_settop(L, 0);
  }
}

// Rows through the raw function (true first) and through the object's table.
TEST_F(CsvTables, RowsByIndexAndByKey) {
  Run("byId = GlobalExport.LoadCSVObject('configs/types.csv', 'id')"
      " byName = GlobalExport.LoadCSVObject('configs/named.csv', 'name')"
      " plain = GlobalExport.LoadCSVObject('configs/named.csv')"
      " floats = GlobalExport.LoadCSVObject('configs/floats.csv', 'k')"
      " bools = GlobalExport.LoadCSVObject('configs/bools.csv', 'k')");
  // The flag says that the lookup ran, not that it found something: a key without a row gives true
  // and nil. Without a key column the number is a position counted from 1, so in the three rows of
  // named.csv both 0 and 4 miss. With a repeated key the later row is found, as 0.5 gives v 3.
  struct Case {
    const char* call;
    std::string flag, value;
  } cases[] = {
      {"byId, 2", "true", "two"},
      {"byId, 2.9", "true", "two"},  // cut toward zero
      {"byId, 9", "true", "nil"},
      {"byName, 'beta'", "true", "2"},
      {"byName, 'alpha'", "true", "3"},
      {"byName, 'gamma'", "true", "nil"},
      {"plain, 1", "true", "1"},
      {"plain, 0", "true", "nil"},
      {"plain, 4", "true", "nil"},
      {"floats, 0.1", "true", "nil"},  // the key map holds the single-precision value
      {"floats, 0.5", "true", "3"},
      {"bools, 1", "true", "nil"},  // no lookup at all
      {"bools, true", "true", "nil"},
  };
  for (const Case& c : cases) {
    const std::string call = std::string("GlobalExport.GetCSVRow(") + c.call + ")";
    // Eval returns one result only, so the flag and the row are read by two separate calls.
    EXPECT_EQ(Eval("local ok = " + call + " return ok"), c.flag) << c.call;
    // Rows of types.csv answer with their s column. The other tables have no s, so their v is
    // taken.
    EXPECT_EQ(Eval("local ok, r = " + call + " return r and (r.s or r.v)"), c.value == "nil" ? "nil" : c.value) << c.call;
  }
  // The exact widened value finds the float row.
  lua_getglobal(L, "GlobalExport");
  lua_getfield(L, -1, "GetCSVRow");
  lua_getglobal(L, "floats");
  // A script's 0.1 is the nearest double, but the map holds 0.1f, about 0.1000000015. Widening the
  // float here gives exactly the stored key.
  lua_pushnumber(L, static_cast<double>(0.1f));
  // Two results are asked for, the flag and then the row, so the row lies on top for the checks
  // below.
  ASSERT_EQ(lua_pcall(L, 2, 2, 0), 0);
  ASSERT_TRUE(lua_istable(L, -1));
  lua_getfield(L, -1, "v");
  EXPECT_EQ(lua_tointeger(L, -1), 1);
  lua_settop(L, 0);
  EXPECT_EQ(Eval("return type(GlobalExport.LoadCSVObject('configs/empty.csv', 'k'))"), "table");
  EXPECT_EQ(Eval("return GlobalExport.LoadCSVObject('configs/named.csv', 'nope')"), "nil");
}

TEST_F(CsvTables, RowFailuresAnswerFalseAndWrongKeysRaise) {
  Run("byId = GlobalExport.LoadCSVObject('configs/types.csv', 'id')"
      " byName = GlobalExport.LoadCSVObject('configs/named.csv', 'name')");
  // Both results are joined into one string because Eval keeps just the first.
  EXPECT_EQ(Eval("local ok, r = GlobalExport.GetCSVRow(nil, 1) return tostring(ok) .. tostring(r)"), "falsenil");
  EXPECT_EQ(Eval("return (GlobalExport.GetCSVRow({}, 1))"), "false");
  EXPECT_EQ(Eval("return (GlobalExport.GetCSVRow(byName, nil))"), "false");
  // One error for each of the three calls above: a nil object, a plain table in its place, and a
  // nil key. The raising calls come later so that they cannot change this count.
  EXPECT_EQ(log.Errors().size(), 3u);
  EXPECT_EQ(log.Errors()[0].rfind("GetCSVRow error ", 0), 0u);
  // A key of the wrong type is a script error and not a false answer, so pcall is needed to go on.
  // The call is then repeated to read the message, which is pcall's second result.
  EXPECT_EQ(Eval("return pcall(GlobalExport.GetCSVRow, byId, 'x')"), "false");
  EXPECT_EQ(Eval("return select(2, pcall(GlobalExport.GetCSVRow, byId, 'x'))"), "Exception: arg 2 expect number, got string");
}

TEST_F(CsvTables, BackgroundLoadingStopsAndLoadsAgain) {
  Run("GlobalExport.LoadCsvMap({'configs/named.csv', 'configs/floats.csv', 'configs/bools.csv'})");
  Export2Lua::StopLoadCsvMap();  // waits for the table being parsed
  EXPECT_FALSE(CsvLoaderManager::Running());
  Run("GlobalExport.LoadCsvMap({'configs/named.csv', 'configs/floats.csv', 'configs/bools.csv'})");
  // The stop above may have cut the first load at any table. Waiting for the end of the second one
  // makes the counts below exact.
  ASSERT_TRUE(OvyraTest::WaitUntil([] { return CsvLoaderManager::Finished(); }));
  Export2Lua::StopLoadCsvMap();
  EXPECT_EQ(CsvLoaderManager::loaders().size(), 3u);  // the second load ran after the stop
  EXPECT_EQ(DataManager::CacheCount(), 3u);
  // Unloading while a load runs stops it and removes what it cached.
  Run("GlobalExport.LoadCsvMap(5, {'configs/types.csv', 'configs/empty.csv'})");
  // The cache held three tables before this load began, so a count of 0 means that those are gone
  // as well.
  Export2Lua::UnLoadCsvMap();
  EXPECT_FALSE(CsvLoaderManager::Running());
  EXPECT_EQ(DataManager::CacheCount(), 0u);
  // An argument that is not a table starts no load and raises nothing, since Run would report a
  // script error.
  Run("GlobalExport.LoadCsvMap('not a list')");
  EXPECT_FALSE(CsvLoaderManager::Running());
}

TEST_F(CsvTables, ServerGroupsWithAnEmptyGroupAndAComment) {
  EXPECT_EQ(Eval("return GlobalExport.GetGroupServers()"), "nil");  // no list read
  // Between the two groups lie a comment and an element of another name, and a comment also lies
  // between the servers. Counts of 2 for both lists show that these are passed over without
  // leaving gaps.
  dir.Write("data/configs/ServerList.xml",
            "<Servers><Group name='Local' id='1' servers='x'><Server name='Gate 1' port='9001'/>"
            "<!-- between --><Server name='Gate 2' port='9002'/></Group>"
            "<!-- a comment between groups --><Other/><Group name='Empty' id='2'/></Servers>");
  // The file has to be written before this call, which makes the groups available to
  // GetGroupServers.
  DataManager::OnServerListLoaded();
  Run("g = GlobalExport.GetGroupServers()");
  // A group without servers still gets an empty list, so a script can take its length without a
  // nil check.
  struct Case {
    const char* expr;
    const char* value;
  } cases[] = {
      {"#g", "2"},
      {"g[1].name", "Local"},
      {"g[1].id", "1"},
      {"type(g[1].servers)", "table"},  // the list replaces the attribute of that name
      {"#g[1].servers", "2"},
      {"g[1].servers[2].name", "Gate 2"},
      {"g[1].servers[2].port", "9002"},
      {"g[2].name", "Empty"},
      {"#g[2].servers", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(std::string("return ") + c.expr), c.value) << c.expr;
}

}  // namespace
