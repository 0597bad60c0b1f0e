// The platform entries scripts use by the game's short names: lists with script
// callables, maps and the string type. Bad indices, keys and callables are the script's
// error, never a crash, and a failing comparison leaves a list as it was.
#include <string>

#include "bindings/GameBindings.h"
#include "tests/script_bridge/BridgeFixture.h"

namespace platform_entries_test {

// Runs the platform types from Lua in a state where only the entries bound in SetUp are added.
// Most tests are tables of snippets, each compared by the text it leaves or the error it raises.
class PlatformEntriesTest : public bridge_test::BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    using Korvalith::Kit::Bind;
    using namespace OvyraExtend;
    // The types are bound before the helpers below are run, and a snippet can use only what is
    // bound here: a new case with another list or map type needs its entry added to this loop.
    for (auto bind : {&Bind<kListInt>, &Bind<kDictIntStr>, &Bind<kDictStrObject>, &Bind<kString>, &Bind<kListData>,
                      &Bind<kListString>})
      bind(L);
    // Both helpers are Lua globals. `ints(3, 1)` builds a ListInt by Add, and `text` joins the
    // elements with spaces, counting from 0 to Count - 1 because these lists are zero based,
    // unlike Lua tables.
    ASSERT_EQ(Run("function ints(...) local l = ListInt() for _, v in ipairs({...}) do l:Add(v) end return l end "
                  "function text(l) local t = {} for i = 0, l.Count - 1 do t[#t + 1] = tostring(l:get_Item(i)) end "
                  "return table.concat(t, ' ') end"),
              "");
  }
  struct Case {
    const char* code;
    const char* result;  // the expression `r` after the code, or the error text
  };
  // All cases of a table share one Lua state, so globals such as `l` or `d` outlive their case.
  // `r` is set to nil in front of each snippet, so a case that forgets to assign it cannot pass on
  // the result of the one before.
  void RunCases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      std::string err = Run(std::string("r = nil ") + c.code);
      // One field serves both outcomes: an empty error means the snippet ran and `r` is read,
      // otherwise the error text itself is compared, including its trailing "at" line.
      EXPECT_EQ(err.empty() ? Eval("r") : err, c.result) << c.code;
      // A binding that leaves a value behind, also on the error path, would show up here at the
      // case that caused it.
      EXPECT_EQ(lua_gettop(L), 0) << c.code;
    }
  }
};

// The comparison's result may be a numeric string: `tostring(b - a)` sorts 3, 1, 2 downwards. Find
// without a match gives the element type's default, 0 for ints. In 5, 8, 2, 9 the values below 6
// sit at 0 and 2, hence "02". The mixed edit goes 1 2, then 7 1 2, then 7 1 9, then 7 9, where 9
// has index 1.
TEST_F(PlatformEntriesTest, ListsWithScriptCallables) {
  RunCases({
      {"l = ints(3, 1, 2) l:Sort(function(a, b) return a - b end) r = text(l)", "1 2 3"},
      {"l = ints(3, 1, 2) l:Sort(function(a, b) return tostring(b - a) end) r = text(l)", "3 2 1"},
      {"l = ints(5, 8, 2, 9) r = l:Find(function(v) return v > 6 end)", "8"},
      {"l = ints(5, 8, 2, 9) r = l:FindLast(function(v) return v > 6 end)", "9"},
      {"l = ints(5, 8, 2, 9) r = l:Find(function(v) return v > 60 end)", "0"},
      {"l = ints(5, 8, 2, 9) r = l:FindIndex(function(v) return v < 6 end) .. l:FindLastIndex(function(v) return v < 6 end)",
       "02"},
      {"l = ints(5, 8) r = tostring(l:Exists(function(v) return v == 8 end)) .. tostring(l:TrueForAll(function(v) return v > 5 end))",
       "truefalse"},
      {"l = ints(1, 2, 3, 4) r = l:RemoveAll(function(v) return v % 2 == 0 end) .. ':' .. text(l)", "2:1 3"},
      {"l = ints(1, 2, 3, 4) r = text(l:FindAll(function(v) return v > 2 end))", "3 4"},
      {"s = '' ints(4, 5):ForEach(function(v) s = s .. v end) r = s", "45"},
      {"l = ints(1, 2) l:Insert(0, 7) l:set_Item(2, 9) l:RemoveAt(1) r = text(l) .. ' ' .. l:IndexOf(9)", "7 9 1"},
      {"l = ints(1, 2) r = tostring(l:Contains(2)) .. tostring(l:Remove(5)) .. l.Count", "truefalse2"},
      {"a = ints(6, 7):ToArray() r = a.Length", "2"},
      {"l = ListString() l:Add('b') l:Add('a') l:Sort(function(x, y) return x < y and -1 or 1 end) r = text(l)",
       "a b"},
      {"l = ListData() l:Add({k = 1}) l:Add({k = 2}) r = l:Find(function(t) return t.k == 2 end).k", "2"},
      // Bad indices and callables are the script's error.
      {"ints(1):get_Item(1)",
       "ArgumentOutOfRangeException: Index was out of range. Must be non-negative and less than the size of the "
       "collection.\n  at ListInt.get_Item"},
      {"ints(1):Insert(3, 1)", "ArgumentOutOfRangeException: Index must be within the bounds of the List.\n  at ListInt.Insert"},
      {"ints(1):Find(nil)", "ArgumentNullException: Value cannot be null.\nParameter name: match\n  at ListInt.Find"},
      {"ints(1):Sort(nil)", "ArgumentNullException: Value cannot be null.\nParameter name: comparison\n  at ListInt.Sort"},
      {"ints(1):Find(function() end)",
       "InvalidCastException: Specified cast is not valid: the script function returned nothing\n  at ListInt.Find"},
      {"ints(1):Find(5)", "Exception: expect valid Delegate\n  at ListInt.Find"},
  });
}

// A comparison can fail by raising an error or by returning something that is no number, like 'x'.
// Both must reach the script as an error with the order still 3 1 2, so a partly sorted state must
// never be written back. The pcall keeps the snippet running so that it can read the list
// afterwards.
TEST_F(PlatformEntriesTest, AFailingComparisonLeavesTheListAsItWas) {
  RunCases({
      {"l = ints(3, 1, 2) ok = pcall(function() l:Sort(function(a, b) if a == 2 or b == 2 then error('no') end "
       "return a - b end) end) r = tostring(ok) .. ' ' .. text(l)",
       "false 3 1 2"},
      {"l = ints(3, 1, 2) ok = pcall(function() l:Sort(function() return 'x' end) end) r = tostring(ok) .. ' ' .. text(l)",
       "false 3 1 2"},
  });
  log.Clear();
  // Comparisons that are no ordering at all still sort inside the list and lose nothing.
  ASSERT_EQ(Run("l = ints() for i = 1, 200 do l:Add(i % 17) end math.randomseed(7) "
                "l:Sort(function() return math.random(-1, 1) end) "
                "local sum = 0 for i = 0, l.Count - 1 do sum = sum + l:get_Item(i) end r = l.Count .. ':' .. sum"),
            "");
  // The same numbers are summed in C++. 1 to 200 holds eleven full rounds of 17, each adding 136,
  // and then 1 to 13, adding 91, so the expected text is "200:1587". An element lost or doubled
  // during the random sort would change the count or, in most cases, the sum.
  int sum = 0;
  for (int i = 1; i <= 200; ++i) sum += i % 17;
  EXPECT_EQ(Eval("r"), "200:" + std::to_string(sum));
}

// Add refuses a key that exists, while set_Item also creates a missing one. TryGetValue returns
// two values, so a missing key (false and the default, an empty string here) stays distinct from a
// key stored with nil (true and nil). Remove reports whether the key was there, so the second call
// gives false.
TEST_F(PlatformEntriesTest, MapsByKey) {
  RunCases({
      {"d = DictIntStr() d:Add(1, 'a') d:set_Item(2, 'b') r = d:get_Item(1) .. d:get_Item(2) .. d.Count", "ab2"},
      {"d = DictIntStr() d:Add(1, 'a') ok, v = d:TryGetValue(1) r = tostring(ok) .. v", "truea"},
      {"d = DictIntStr() ok, v = d:TryGetValue(9) r = tostring(ok) .. '[' .. v .. ']'", "false[]"},
      {"d = DictIntStr() d:Add(1, 'a') r = tostring(d:ContainsKey(1)) .. tostring(d:Remove(1)) .. tostring(d:Remove(1)) .. d.Count",
       "truetruefalse0"},
      {"d = DictStrObject() d:set_Item('x', nil) ok, v = d:TryGetValue('x') r = tostring(ok) .. tostring(v)",
       "truenil"},
      {"DictIntStr():get_Item(3)", "KeyNotFoundException: The given key was not present in the dictionary.\n  at DictIntStr.get_Item"},
      {"d = DictIntStr() d:Add(1, 'a') d:Add(1, 'b')", "ArgumentException: An item with the same key has already been added.\n  at DictIntStr.Add"},
  });
}

// Length counts UTF-16 units, not bytes: the accented letter is one and the emoji a surrogate
// pair, hence 3, 2, 2. Split keeps empty parts when given a separator, and without one it cuts at
// white space. ToUpper leaves the non-ASCII letter alone. That expected text is written as two
// literals because the following "ab" would otherwise be read as further digits of the hex escape.
TEST_F(PlatformEntriesTest, TheStringType) {
  RunCases({
      {"r = String.Length('abc') .. String.Length('h\\195\\169') .. String.Length('\\240\\159\\152\\128')", "322"},
      {"r = tostring(String.IsNullOrEmpty(nil)) .. tostring(String.IsNullOrEmpty('')) .. tostring(String.IsNullOrEmpty('a'))",
       "truetruefalse"},
      {"r = tostring(String.Contains('abc', 'bc')) .. tostring(String.StartsWith('abc', 'b')) .. "
       "tostring(String.EndsWith('abc', 'bc'))",
       "truefalsetrue"},
      {"r = String.Replace('a-b-c', '-', '+')", "a+b+c"},
      {"String.Replace('abc', '', '+')", "ArgumentException: String cannot be of zero length.\nParameter name: oldValue\n  at String.Replace"},
      {"l = String.Split('a,b,,c', ',') r = l.Count .. '[' .. l:get_Item(2) .. ']' .. l:get_Item(3)", "4[]c"},
      {"l = String.Split('a b\\tc') r = l.Count", "3"},
      {"r = '[' .. String.Trim('  x y \\n') .. ']' .. String.ToUpper('ab\\195\\169') .. String.ToLower('AB')",
       "[x y]AB\xC3\xA9" "ab"},
      {"r = String('made')", "made"},
  });
}

}  // namespace platform_entries_test
