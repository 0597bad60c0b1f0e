// The case tables of tests/bindings/cases/: one test per file, each in a fresh client
// script state (ClientScriptState) where the file's fixtures run, then its setup, then
// every case in order. A case is {name, snippet, results = {...} | error = "text",
// log = "text", check = "chunk"}; a failure names the file and the case.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/bindings/CaseFixtures.h"

namespace binding_cases_test {

namespace fs = std::filesystem;

// Turns each Lua table file of one directory into a gtest test. The test body compiles the runner
// script and the table file, then calls the runner with the file's chunk and three C functions for
// the log and the fixtures. The runner does the comparing in Lua and returns a list of failure
// texts, which the body reports one by one. The C functions share the test's CaseState through a
// pointer kept as their upvalue, so that state has to outlive the call.
const char* const kCasesDir = OVYRA_SOURCE_DIR "/tests/bindings/cases";

// Runs the table file (its compiled chunk is the first argument); answers a list of failure texts. The log
// is read through two functions: mark() gives a position, since(mark, text) whether a line
// after it contains text.
const char* const kRunner = R"LUA(
local file, mark, since, fixtures = ...
local failures = {}
local function fail(text) failures[#failures + 1] = text end
local function pack(...) return { n = select("#", ...), ... } end
local function show(v)
  if type(v) == "string" then return string.format("%q", v) end
  return tostring(v)
end

-- want against got; nil when they agree, else where and how they differ
local function differ(want, got, where)
  if want == "<handle>" then
    if type(got) == "userdata" then return nil end
    return where .. ": want a handle, got " .. show(got)
  elseif want == "<function>" then
    if type(got) == "function" then return nil end
    return where .. ": want a function, got " .. show(got)
  elseif type(want) == "number" then
    if type(got) ~= "number" then return where .. ": want " .. show(want) .. ", got " .. show(got) end
    if want ~= want and got ~= got then return nil end
    if want == got or math.abs(want - got) <= 1e-6 * math.max(math.abs(want), math.abs(got)) then return nil end
    return where .. ": want " .. show(want) .. ", got " .. show(got)
  elseif type(want) == "table" then
    if type(got) ~= "table" then return where .. ": want a table, got " .. show(got) end
    for k, v in pairs(want) do
      local d = differ(v, got[k], where .. "." .. tostring(k))
      if d then return d end
    end
    for k, v in pairs(got) do
      if want[k] == nil then return where .. "." .. tostring(k) .. ": not wanted, got " .. show(v) end
    end
    return nil
  end
  if want == got then return nil end
  return where .. ": want " .. show(want) .. ", got " .. show(got)
end

local function chunk(code, what)
  if type(code) ~= "string" then return nil, what .. " is no string" end
  local f, err = loadstring(code, "=" .. what)
  if not f then return nil, what .. " does not compile: " .. tostring(err) end
  return f
end

local ok, spec = pcall(file)
if not ok then return { "the file does not load: " .. tostring(spec) } end
if type(spec) ~= "table" then return { "the file returns no table" } end
for k in pairs(spec) do
  if k ~= "fixtures" and k ~= "setup" and k ~= "cases" then fail("unknown field " .. tostring(k)) end
end
for _, name in ipairs(spec.fixtures or {}) do
  local err = fixtures(name)
  if err then fail("fixture " .. tostring(name) .. ": " .. err) return failures end
end
if spec.setup then
  local f, err = chunk(spec.setup, "setup")
  if not f then fail(err) return failures end
  local ok, e = pcall(f)
  if not ok then fail("setup: " .. tostring(e)) return failures end
end
if type(spec.cases) ~= "table" or #spec.cases == 0 then fail("no cases") return failures end

local known = { [1] = true, [2] = true, results = true, error = true, log = true, check = true }
for i, case in ipairs(spec.cases) do
  local name = type(case[1]) == "string" and case[1] or ("case " .. i)
  local function caseFail(text) fail(name .. ": " .. text) end
  for k in pairs(case) do
    if not known[k] then caseFail("unknown field " .. tostring(k)) end
  end
  if case.results ~= nil and case.error ~= nil then caseFail("both results and error") end
  local f, err = chunk(case[2], name)
  if not f then
    caseFail(err)
  else
    local at = mark()
    local got = pack(pcall(f))
    if case.error ~= nil then
      if got[1] then
        caseFail("want the error " .. show(case.error) .. ", got success")
      elseif not string.find(tostring(got[2]), case.error, 1, true) then
        caseFail("want an error containing " .. show(case.error) .. ", got " .. show(tostring(got[2])))
      end
    elseif not got[1] then
      caseFail("failed: " .. tostring(got[2]))
    elseif case.results ~= nil then
      local want = case.results
      local n = want.n or #want
      if got.n - 1 ~= n then
        local texts = {}
        for j = 2, got.n do texts[#texts + 1] = show(got[j]) end
        caseFail("want " .. n .. " results, got " .. (got.n - 1) .. " (" .. table.concat(texts, ", ") .. ")")
      else
        for j = 1, n do
          local d = differ(want[j], got[j + 1], "result " .. j)
          if d then caseFail(d) break end
        end
      end
    end
    if case.log ~= nil and not since(at, case.log) then caseFail("want a log line containing " .. show(case.log)) end
    if case.check ~= nil then
      local c, cerr = chunk(case.check, name .. " check")
      if not c then
        caseFail(cerr)
      else
        local r = pack(pcall(c))
        if not r[1] then
          caseFail("check failed: " .. tostring(r[2]))
        elseif r[2] ~= true then
          caseFail("check returned " .. show(r[2]))
        end
      end
    end
  end
end
return failures
)LUA";

// Gives bare file names, which the test joins to kCasesDir again and uses in its messages.
// Subdirectories are not searched.
std::vector<std::string> CaseFiles() {
  std::vector<std::string> out;
  // With an error code the iterator's constructor does not throw: a missing directory gives an
  // empty list, and so no tests.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(kCasesDir, ec))
    if (e.path().extension() == ".lua") out.push_back(e.path().filename().string());
  // The order of a directory listing is unspecified; sorting keeps the order of the tests the same
  // on different machines.
  std::sort(out.begin(), out.end());
  return out;
}

// The log positions the runner asks for: an index into the state's log.
int LogMark(lua_State* L) {
  // The test body binds this pointer as upvalue 1 when it pushes the function.
  auto* s = static_cast<OvyraTest::CaseState*>(lua_touserdata(L, lua_upvalueindex(1)));
  // The number of lines is also the index of the next one. With three lines logged the mark is 3,
  // so a later search starts at the first line the case adds.
  lua_pushinteger(L, static_cast<lua_Integer>(s->log.Lines().size()));
  return 1;
}
// Answers true when a line at or after the mark contains the text. A mark at the end of the log
// gives false, as the loop does not run.
int LogSince(lua_State* L) {
  auto* s = static_cast<OvyraTest::CaseState*>(lua_touserdata(L, lua_upvalueindex(1)));
  const size_t from = static_cast<size_t>(luaL_checkinteger(L, 1));
  size_t n = 0;
  // The length is taken along with the pointer, so a text with a zero byte inside is searched for
  // whole.
  const char* text = luaL_checklstring(L, 2, &n);
  auto lines = s->log.Lines();
  bool found = false;
  // A plain substring search, so characters that Lua patterns treat specially stand for
  // themselves.
  for (size_t i = from; i < lines.size() && !found; ++i)
    found = lines[i].text.find(std::string_view(text, n)) != std::string::npos;
  lua_pushboolean(L, found);
  return 1;
}
// Runs the named fixture; answers nothing, or the reason it failed.
int RunFixture(lua_State* L) {
  auto* s = static_cast<OvyraTest::CaseState*>(lua_touserdata(L, lua_upvalueindex(1)));
  std::string name = luaL_checkstring(L, 1);
  std::string error;
  // The fixtures register during static initialisation, so the map is filled by the time a test
  // runs.
  auto it = OvyraTest::CaseFixtures().find(name);
  if (it == OvyraTest::CaseFixtures().end()) {
    // Returned as text and not raised as a Lua error, so the runner can put the fixture's name in
    // front and stop that file.
    error = "no such fixture";
  } else {
    // A fixture reports failure by throwing. The exception is caught here because it must not
    // unwind through the Lua frames that called this function.
    try {
      it->second(*s);
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  // No result reads as nil in the runner, which takes that as success and goes on to the next
  // fixture.
  if (error.empty()) return 0;
  // Lua copies the bytes, so the local string may end with this function.
  lua_pushlstring(L, error.data(), error.size());
  return 1;
}

// The parameter is the file name with its extension but without its directory.
class BindingCases : public ::testing::TestWithParam<std::string> {};

TEST_P(BindingCases, EveryCaseGivesWhatItsTableSays) {
  // One state per file: its cases share globals and log and may build on each other, while other
  // files see none of it.
  OvyraTest::CaseState s;
  lua_State* L = s.L;
  const int top = lua_gettop(L);
  // Compiled first because lua_pcall expects the function below its arguments. It stays on the
  // stack while the four arguments are pushed.
  ASSERT_EQ(luaL_loadstring(L, kRunner), 0) << lua_tostring(L, -1);
  const std::string file = std::string(kCasesDir) + "/" + GetParam();
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The leading "@" marks the chunk name as a file name, so Lua's messages begin with the file and
  // the line within it.
  const std::string chunkName = "@" + GetParam();
  // This only compiles the file. The runner calls the chunk under pcall, so an error while the
  // table is being built becomes a failure text.
  ASSERT_EQ(luaL_loadbuffer(L, text.data(), text.size(), chunkName.c_str()), 0) << lua_tostring(L, -1);
  // The order has to match the runner's parameters after the file: mark, since, fixtures.
  for (lua_CFunction f : {&LogMark, &LogSince, &RunFixture}) {
    lua_pushlightuserdata(L, &s);
    lua_pushcclosure(L, f, 1);
  }
  // Four arguments, the file's chunk and the three closures, and one result, the list of failures.
  // An error here comes from the runner itself, as it runs the cases under their own pcall.
  ASSERT_EQ(lua_pcall(L, 4, 1, 0), 0) << lua_tostring(L, -1);
  ASSERT_TRUE(lua_istable(L, -1));
  // An empty list has length 0, so the loop adds nothing and the file passes.
  const int n = static_cast<int>(lua_objlen(L, -1));
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, -1, i);
    // Does not end the test, so one run shows all the failures the runner listed.
    ADD_FAILURE() << GetParam() << ": " << lua_tostring(L, -1);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  // The call consumed the runner and its arguments and the result was popped, so the height must
  // be back at its starting value.
  EXPECT_EQ(lua_gettop(L), top) << "the cases left values on the stack";
}

// gtest accepts only letters, digits and underscores in these names, so "list-box.v.lua" becomes
// "list_box_v". The results have to be unique: "a-b.lua" and "a_b.lua" would collide.
std::string CaseName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = fs::path(info.param).stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// The directory is read when the program runs, so a new table file becomes a test without a
// rebuild.
INSTANTIATE_TEST_SUITE_P(Tables, BindingCases, ::testing::ValuesIn(CaseFiles()), CaseName);
// Without this gtest reports a failure of its own when the directory yields no files.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BindingCases);

}  // namespace binding_cases_test
