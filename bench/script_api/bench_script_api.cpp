// The script API's table functions and its registration, each beside a plain Lua C API
// function doing the same work in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/GoalRatio.h"
#include "engine/core/Log.h"
#include "framework/DataManager.h"
#include "script_api/Export2Lua.h"
#include "script_api/LuaCSVObject.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"

namespace {

using namespace OvyraExtend;
using OvyraEngine::MakeRef;
using OvyraEngine::Ref;
namespace fs = std::filesystem;

// kCols includes the two key columns, so 28 generated ones follow. The Lua loops below repeat the
// row count as 5000.
constexpr int kRows = 5000, kCols = 30;

// A generated table: an int key, a text key, then ints, floats and texts.
std::string MakeTable() {
  std::string t = "id:int,name:str";
  // The column number modulo 3 picks the type: c2 is text, c3 int, c4 float, and so on up to c29.
  for (int c = 2; c < kCols; ++c) t += ",c" + std::to_string(c) + (c % 3 == 0 ? ":int" : c % 3 == 1 ? ":float" : ":str");
  t += "\n";
  for (int r = 0; r < kRows; ++r) {
    // Ids run from 1 to 5000 while names run from row0 to row4999, so id 1 is row0.
    t += std::to_string(r + 1) + ",row" + std::to_string(r);
    // The same modulo as in the header keeps values and types in step. For r = 100, c12 holds 1200
    // % 997 = 203 and the text column c5 holds t500.
    for (int c = 2; c < kCols; ++c) t += "," + (c % 3 == 2 ? "t" + std::to_string(r * c) : std::to_string((r * c) % 997));
    t += "\n";
  }
  return t;
}

// Writes the table to a temporary directory, loads it through DataManager and opens it in one Lua
// state under both keys. The plain functions reach the very same objects through a pointer to this
// struct.
struct Tables {
  Tables() {
    OvyraEngine::Debug::SetEcho(false);
    // The process id in the name keeps two runs at the same time out of each other's files.
    root = fs::temp_directory_path() / ("ovyra-bench-api-" + std::to_string(::getpid()));
    fs::create_directories(root / "data" / "configs");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the loader opens it.
    std::ofstream(root / "data" / "configs" / "big.csv", std::ios::binary) << MakeTable();
    DataManager::localCSV = true;
    DataManager::csvPath = root.string();
    doc = DataManager::GetCSVLoader("configs/big.csv", true);  // cached: the loads below convert only
    state = MakeRef<Korvalith::KorvalithState>(0);
    L = state->L();
    Korvalith::KorvalithObject::init(L);
    Export2Lua::Export(L);
    // The closures carry a bare pointer to this object, so it must neither move nor die while
    // scripts can call them. T() holds it as a static.
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &PlainRow, 1);
    lua_setglobal(L, "PlainRow");
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &PlainLoad, 1);
    lua_setglobal(L, "PlainLoad");
    // Needs the exports from above. The globals byId and byName are what the timed scripts look
    // rows up in.
    luaL_dostring(L, "byId = GlobalExport.LoadCSVObject('configs/big.csv', 'id')"
                     " byName = GlobalExport.LoadCSVObject('configs/big.csv', 'name')");
    lua_getglobal(L, "byId");
    // Keeps a reference to the C++ object behind the Lua value, so PlainRow can reach its index
    // without going through the binding.
    idObj = Ref<LuaCSVObject>(dynamic_cast<LuaCSVObject*>(Korvalith::KorvalithObject::checkVar(L, -1).Get()));
    lua_getglobal(L, "byName");
    nameObj = Ref<LuaCSVObject>(dynamic_cast<LuaCSVObject*>(Korvalith::KorvalithObject::checkVar(L, -1).Get()));
    lua_settop(L, 0);
  }
  ~Tables() {
    // The Lua state goes first, while the data its objects refer to is still there; the directory
    // goes last. The error_code form keeps a failed removal from throwing out of the destructor.
    state->Dispose();
    DataManager::Reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // The same row lookup on the same objects, read from plain C API slots: a number finds the
  // row through the integer index, a text through the name map.
  static void PushCells(lua_State* L, const CSVDocument& d, int32_t row, const CSVDocument::Column* key) {
    // Leaves exactly one new table on the stack, sized for one field per column.
    lua_createtable(L, 0, d.ColumnCount());
    for (int32_t c = 0; c < d.ColumnCount(); ++c) {
      const CSVDocument::Column* col = d.GetColumn(c).Get();
      // The key column is recognised by its address and left out. PlainLoad passes null, which
      // matches no column, so whole rows come out.
      if (col == key) continue;
      lua_pushlstring(L, col->Name().data(), col->Name().size());
      switch (col->Type()) {
        case CSVDocument::ValueType::String: {
          const std::string s = col->GetString(row);
          // Lua copies the bytes, so the local string may die right after.
          lua_pushlstring(L, s.data(), s.size());
          break;
        }
        case CSVDocument::ValueType::Float:
          lua_pushnumber(L, col->GetFloat(row));
          break;
        default:
          lua_pushnumber(L, col->GetInteger32(row));
      }
      // Takes the name and the value off again, leaving the row table on top for the next column.
      lua_rawset(L, -3);
    }
  }
  static int PlainRow(lua_State* L) {
    auto* t = static_cast<Tables*>(lua_touserdata(L, lua_upvalueindex(1)));
    int32_t row = -1;
    const LuaCSVObject* o;
    // The type of the key alone decides which object is searched; the object passed as the first
    // argument is not read.
    if (lua_type(L, 2) == LUA_TNUMBER) {
      o = t->idObj.Get();
      row = o->Indexer->FindIndex(static_cast<int64_t>(lua_tonumber(L, 2)));
    } else {
      o = t->nameObj.Get();
      size_t n = 0;
      // The length comes along so that a text with zero bytes inside is still looked up whole.
      const char* s = lua_tolstring(L, 2, &n);
      // Sets a miss to -1 whatever the lookup left in row, since the test below goes by the sign.
      if (!o->StringKeys->TryGetValue(std::string(s, n), row)) row = -1;
    }
    // Two results in this order: true, then the row table, or nil for an unknown key.
    lua_pushboolean(L, 1);
    if (row < 0)
      lua_pushnil(L);
    else
      PushCells(L, *o->Loader, row, o->KeyCol.Get());
    return 2;
  }
  static int PlainLoad(lua_State* L) {
    auto* t = static_cast<Tables*>(lua_touserdata(L, lua_upvalueindex(1)));
    Ref<CSVDocument> d = DataManager::GetCSVLoader("configs/big.csv", false);
    // Sized for all rows at once, so the outer table does not grow during the fill.
    lua_createtable(L, d->RowCount(), 0);
    for (int32_t r = 0; r < d->RowCount(); ++r) {
      PushCells(L, *d, r, nullptr);
      // Document rows count from 0 and Lua arrays from 1: row 0 lands at index 1.
      lua_rawseti(L, -2, r + 1);
    }
    (void)t;
    return 1;
  }

  // Compiles the code once and keeps the chunk in the registry, so the timed loop measures its
  // execution and not the parser.
  void Run(benchmark::State& s, const char* code) {
    if (luaL_loadstring(L, code) != 0) {
      s.SkipWithError(lua_tostring(L, -1));
      return;
    }
    // luaL_ref pops the compiled chunk, so each iteration has to push it again.
    const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : s) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
      // The call asks for no results, so the stack is back at its old height after each success.
      if (lua_pcall(L, 0, 0, 0) != 0) {
        s.SkipWithError(lua_tostring(L, -1));
        return;
      }
    }
    luaL_unref(L, LUA_REGISTRYINDEX, chunk);
  }

  fs::path root;
  // Holds on to the document loaded at the start for as long as the benchmarks run.
  Ref<CSVDocument> doc;
  Ref<Korvalith::KorvalithState> state;
  lua_State* L;
  Ref<LuaCSVObject> idObj, nameObj;
};

Tables& T() {
  static Tables t;
  return t;
}

// i % 5000 + 1 runs through ids 1 to 5000, so 10,000 calls visit each row twice: i = 4999 asks for
// id 5000 and i = 5000 for id 1.
constexpr const char* kRowsById =
    "local f, o = GlobalExport.GetCSVRow, byId for i = 1, 10000 do local ok, r = f(o, i % 5000 + 1) end";
constexpr const char* kRowsByIdPlain = "local f, o = PlainRow, byId for i = 1, 10000 do local ok, r = f(o, i % 5000 + 1) end";
// Joining the text costs time on every round, but the plain loop does the same join, so it weighs
// on both sides alike.
constexpr const char* kRowsByName =
    "local f, o = GlobalExport.GetCSVRow, byName for i = 1, 10000 do local ok, r = f(o, 'row' .. (i % 5000)) end";
constexpr const char* kRowsByNamePlain =
    "local f, o = PlainRow, byName for i = 1, 10000 do local ok, r = f(o, 'row' .. (i % 5000)) end";

void BM_GetCSVRowById(benchmark::State& s) { T().Run(s, kRowsById); }
void BM_GetCSVRowById_PlainCApi(benchmark::State& s) { T().Run(s, kRowsByIdPlain); }
void BM_GetCSVRowByName(benchmark::State& s) { T().Run(s, kRowsByName); }
void BM_GetCSVRowByName_PlainCApi(benchmark::State& s) { T().Run(s, kRowsByNamePlain); }
// One iteration converts the whole document into 5,000 row tables, unlike the row benchmarks,
// where it makes 10,000 lookups.
void BM_LoadCSV(benchmark::State& s) { T().Run(s, "local t = GlobalExport.LoadCSV('configs/big.csv')"); }
void BM_LoadCSV_PlainCApi(benchmark::State& s) { T().Run(s, "local t = PlainLoad()"); }

// Registration on a fresh state each time (made and closed outside the timing), beside the
// same functions set into a new table one by one.
void BM_RegisterGlobalExport(benchmark::State& s) {
  for (auto _ : s) {
    s.PauseTiming();
    lua_State* L = luaL_newstate();
    s.ResumeTiming();
    Export2Lua::Export(L);
    s.PauseTiming();
    lua_close(L);
    s.ResumeTiming();
  }
}
void BM_RegisterGlobalExport_PlainCApi(benchmark::State& s) {
  // Taken before the loop, so fetching the list is not timed; only the table filling is.
  const auto& entries = Export2Lua::RawFunctions();
  for (auto _ : s) {
    s.PauseTiming();
    lua_State* L = luaL_newstate();
    s.ResumeTiming();
    // Filled first and made global last, which leaves the stack empty again.
    lua_newtable(L);
    for (const auto& e : entries) {
      lua_pushcfunction(L, e.fn);
      lua_setfield(L, -2, e.name);
    }
    lua_setglobal(L, "PlainExport");
    s.PauseTiming();
    lua_close(L);
    s.ResumeTiming();
  }
}

BENCHMARK(BM_GetCSVRowById)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetCSVRowById_PlainCApi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetCSVRowByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetCSVRowByName_PlainCApi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCSV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCSV_PlainCApi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterGlobalExport)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegisterGlobalExport_PlainCApi)->Unit(benchmark::kMicrosecond);

}  // namespace

// Each entry pairs an API benchmark with its plain counterpart; the names are plain text and must
// follow any renaming above.
OVYRA_BENCHMARK_MAIN_WITH_GOALS({"BM_GetCSVRowById", "BM_GetCSVRowById_PlainCApi", 1.3},
                                {"BM_GetCSVRowByName", "BM_GetCSVRowByName_PlainCApi", 1.3},
                                {"BM_LoadCSV", "BM_LoadCSV_PlainCApi", 1.5},
                                {"BM_RegisterGlobalExport", "BM_RegisterGlobalExport_PlainCApi", 2.0, 1000})
