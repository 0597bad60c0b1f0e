// Bound engine members called on nil and on destroyed objects: each fails with its check's
// text and the process goes on. The sweep reaches every instance member the engine lists
// bind, so members added later are covered without a new row.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine_bindings/BindOvyra.h"
#include "script_bridge/KorvalithBind.h"
#include "tests/script_bridge/BridgeFixture.h"

namespace null_self_test {

using namespace bridge_test;
using OvyraEngine::EngineObject;
using OvyraEngine::GameObject;

// Holds the three script globals both tests work on: live, a GameObject that stays alive, and dead
// and deadTr, a destroyed GameObject and its transform, whose userdata scripts can still hold and
// call.
class NullSelfTest : public BridgeTest {
 protected:
  // The base SetUp runs first and the bind lists fill L next, so the engine classes are registered
  // before an object of theirs is pushed.
  void SetUp() override {
    BridgeTest::SetUp();
    for (BindFunction f : BindOvyra::GetBindList()) f(L);
    for (BindFunction f : BindOvyraUI::GetBindList()) f(L);
    live = GameObject::Create("live");
    dead = GameObject::Create("dead");
    // Publishing has to come before DestroyImmediate. A destroyed object is pushed as nil, so in
    // the other order dead and deadTr would be plain nil, and the rows with a destroyed self would
    // test nothing beyond the nil rows.
    Publish("live", live);
    Publish("dead", dead);
    Publish("deadTr", dead->transform());
    EngineObject::DestroyImmediate(dead.Get());
  }
  // Only live is left to destroy, as dead went in SetUp, and it goes while the state the base
  // class tears down still exists.
  void TearDown() override {
    EngineObject::DestroyImmediate(live.Get());
    BridgeTest::TearDown();
  }
  // lua_setglobal pops the value pushValue left, so the stack is as high afterwards as before.
  void Publish(const char* name, const Ref<Object>& o) {
    KorvalithObject::pushValue(L, o);
    lua_setglobal(L, name);
  }
  // These references keep the native objects in memory through the test, so dead is destroyed yet
  // not freed.
  Ref<GameObject> live, dead;
};

// The nil rows fetch the function from live.transform with a dot and pass nil as self. Written
// with a colon on nil, Lua itself would fail at the index and the member's own check would not be
// reached.
TEST_F(NullSelfTest, NamedMembersFailWithTheCheckText) {
  struct Case {
    const char* code;
    const char* expect;  // "" when the call is valid
  } cases[] = {
      {"deadTr:Find('x')", "arg 1 expect self, but get null"},
      {"live.transform.Find(nil, 'x')", "arg 1 expect self, but get null"},
      {"deadTr:Translate(OvyraEngine.Vector3(1, 0, 0))", "arg 1 expect self, but get null"},
      {"live.transform.Translate(nil, OvyraEngine.Vector3(1, 0, 0))", "arg 1 expect self, but get null"},
      {"live.transform.Rotate(nil, OvyraEngine.Vector3(0, 90, 0))", "arg 1 expect self, but get null"},
      {"deadTr:Rotate(OvyraEngine.Vector3(0, 90, 0))", "arg 1 expect self, but get null"},
      {"live.transform.LookAt(nil, OvyraEngine.Vector3(0, 0, 1))", "arg 1 expect self, but get null"},
      {"deadTr:LookAt(OvyraEngine.Vector3(0, 0, 1))", "arg 1 expect self, but get null"},
      {"live.transform.SetParent(nil, live.transform)", "arg 1 expect self, but get null"},
      {"live.transform.SetParent(nil, live.transform, true)", "arg 1 expect self, but get null"},
      {"deadTr:SetParent(live.transform)", "arg 1 expect self, but get null"},
      {"deadTr.parent = live.transform", "arg 1 expect self, but get null"},
      {"local p = deadTr.position", "arg 1 expect self, but get null"},
      {"dead:SetActive(true)", "arg 1 expect self, but get null"},
      {"local n = dead.name", "arg 1 expect self, but get null"},
      {"local t = dead.transform", "arg 1 expect self, but get null"},
      {"OvyraEngine.Object.Instantiate(dead)", "ArgumentException: The Object you want to instantiate is null."},
      {"OvyraEngine.Object.Instantiate(nil)", "ArgumentException: The Object you want to instantiate is null."},
      // null pointer arguments the members take
      {"live.transform:SetParent(nil)", ""},
      {"live.transform:SetParent(deadTr, false)", ""},
      {"live.transform.parent = nil", ""},
      {"OvyraEngine.Object.Destroy(nil)", ""},
      {"OvyraEngine.Object.Destroy(dead)", ""},
      {"OvyraEngine.Object.Destroy(dead, 1)", ""},
      {"OvyraEngine.Object.DontDestroyOnLoad(nil)", ""},
      {"OvyraEngine.Object.DontDestroyOnLoad(deadTr)", ""},
  };
  // The rows share one state and run in order, so the SetParent rows act on the same live
  // transform as the rows before them. EXPECT lets later rows run after a failure.
  for (const auto& c : cases) {
    std::string err = Run(c.code);
    // A failing row is matched by substring, since the error also carries a prefix such as
    // "Exception: " and the member's name. Every string contains "", so a valid call needs the
    // exact comparison instead.
    if (*c.expect)
      EXPECT_TRUE(Contains(err, c.expect)) << c.code << " gave " << err;
    else
      EXPECT_EQ(err, "") << c.code;
  }
  EXPECT_EQ(Eval("live.transform:Find('x')"), "nil");  // the live object still answers
}

// Every instance member of every bound engine class, as method and as property accessor,
// called on nil and on destroyed objects with a spread of arguments: each call fails, with
// the self check's text (or, for overloads that match no argument list, the overload
// text), and each member shows the self text at least once.
TEST_F(NullSelfTest, EveryBoundInstanceMemberRefusesNilAndDestroyedSelves) {
  const char* classes[] = {"OvyraEngine.Object",    "OvyraEngine.Component",  "OvyraEngine.Behaviour",
                           "OvyraEngine.Transform", "OvyraEngine.GameObject", "OvyraEngine.RectTransform"};
  lua_newtable(L);
  int n = 0;
  for (const char* name : classes) {
    // The type is looked up in the engine module first and by its script name second.
    const Type* t = OvyraEngine::Type::Find(std::string(name) + ", " + OvyraEngine::kEngineModule);
    if (!t) t = KorvalithObject::FindType(name);
    ASSERT_NE(t, nullptr) << name;
    // A class's instance table sits in the registry under the type's assembly-qualified name.
    lua_getfield(L, LUA_REGISTRYINDEX, ObjectCache::getAQName(t).c_str());
    ASSERT_TRUE(lua_istable(L, -1)) << name;
    // Pops the table into the list below it. Indices run from 1 without a gap, which ipairs in the
    // sweep relies on.
    lua_rawseti(L, -2, ++n);
  }
  lua_setglobal(L, "instanceTables");
  // Each argument list stores its length in n, because {n = 1, nil} must pass one explicit nil
  // while {n = 0} passes nothing. A function entry is a method; a table entry holds accessors at 1
  // and 2, either of which may be absent, so fns is walked with pairs, as ipairs would stop at a
  // missing first one. Each function gets 3 selves times 8 lists, 24 calls, and pcall turns each
  // error into text to sort.
  const char* sweep = R"(
    local V3 = OvyraEngine.Vector3
    local argLists = { {n = 0}, {n = 1, nil}, {n = 1, "a"}, {n = 1, 1}, {n = 1, V3(1, 2, 3)},
                       {n = 1, live.transform}, {n = 2, live.transform, true}, {n = 1, true} }
    local selves = { {n = 1, nil}, {n = 1, dead}, {n = 1, deadTr} }
    local problems, members = {}, 0
    for _, mt in ipairs(instanceTables) do
      for key, entry in pairs(mt) do
        if type(key) == "string" and key:sub(1, 2) ~= "__" and key ~= "ToString" and key ~= "GetHashCode"
            and key ~= "Equals" and key ~= "GetType" then
          local fns = {}
          if type(entry) == "function" then fns[1] = entry
          elseif type(entry) == "table" then fns[1] = rawget(entry, 1) fns[2] = rawget(entry, 2) end
          for _, f in pairs(fns) do
            members = members + 1
            local sawSelf = false
            for _, s in ipairs(selves) do
              for _, a in ipairs(argLists) do
                local ok, err = pcall(f, s[1], unpack(a, 1, a.n))
                err = tostring(err)
                if ok then
                  problems[#problems + 1] = key .. " succeeded"
                elseif err:find("expect self, but get null", 1, true) then
                  sawSelf = true
                elseif not err:find("No matched override function to call", 1, true) then
                  problems[#problems + 1] = key .. ": " .. err
                end
              end
            end
            if not sawSelf then problems[#problems + 1] = key .. " never checked its self" end
          end
        end
      end
    end
    return members .. " " .. table.concat(problems, "; ")
  )";
  // The sweep is a block of statements, so it is wrapped in a function called on the spot to make
  // it an expression. It answers the count, a space and the problems: "40 " would mean 40
  // functions and no problem.
  std::string out = Eval("(function() " + std::string(sweep) + " end)()");
  // Without this bound, empty tables would answer "0 " and pass the next check. Accessors count
  // singly, so a property with both adds two.
  EXPECT_GT(std::stoi(out), 30) << out;  // the sweep reached the members
  EXPECT_EQ(out.substr(out.find(' ') + 1), "") << out;
}

}  // namespace null_self_test
