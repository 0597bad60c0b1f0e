// The in-line slot reads against the C API's, each case read both ways: the strict number
// read (every kind of script value, at the first slot, after self, in the middle of a call
// and past the top), the self read (handles, foreign userdata that hold a live slot
// number, values of other types), the value-type read (tables whose metatable names the
// type, and every change a script can make to them) and the overload test of tables.
#include <algorithm>
#include <cstring>

#include "BridgeFixture.h"
#include "engine/Math.h"
#include "native/lua/ObjectUserdata.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/StackSlots.h"

namespace bridge_test {
namespace stack_slots_test {

namespace Kit = Korvalith::Kit;

class Reader : public OvyraEngine::Object {
  OVYRA_TYPE(Reader)
 public:
  static double Echo(double d) { return d; }
  static int32_t Int(int32_t v) { return v; }
  static double Sum3(double a, double b, double c) { return a + b + c; }
  static size_t Count(Kit::Params<double> ps) { return ps.items.size(); }
  static double Digits(OvyraEngine::Vector3 v) { return v.x * 100 + v.y * 10 + v.z; }
  double Scale(float f) const { return hp * f; }
  double hp = 2;
};
OVYRA_TYPE_IMPL(Reader, OvyraEngine::Object, "Slots", OvyraEngine::kGameModule, 0)
class Other : public OvyraEngine::Object {
  OVYRA_TYPE(Other)
};
OVYRA_TYPE_IMPL(Other, OvyraEngine::Object, "Slots", OvyraEngine::kGameModule, 0)

const Kit::MemberDecl kReader[] = {
    Kit::Fn<&Reader::Echo>("Echo"), Kit::Fn<&Reader::Int>("Int"),     Kit::Fn<&Reader::Sum3>("Sum3"),
    Kit::Fn<&Reader::Count>("Count"), Kit::Fn<&Reader::Scale>("Scale"), Kit::Field<&Reader::hp>("hp"),
    Kit::Fn<&Reader::Digits>("Digits"),
};

class StackSlotsTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    probed = StackSlots::On();
    Kit::RegisterClass(L, {"Slots.Reader", Reader::StaticType(), nullptr, nullptr, kReader});
    Kit::RegisterClass(L, {"Slots.Other", Other::StaticType(), nullptr, nullptr, {}});
    KorvalithObject::pushValue(L, OvyraEngine::MakeRef<Reader>());
    lua_setglobal(L, "r");
    KorvalithObject::pushValue(L, OvyraEngine::MakeRef<Other>());
    lua_setglobal(L, "other");
  }
  // A userdata of `size` bytes starting as an object userdata of r's slot, with `magic`.
  void PushLookalike(const char* name, size_t size, uint32_t magic) {
    lua_getglobal(L, "r");
    OvyraNative::ObjectUd ud{luaS_rawnetobj(L, -1), magic};
    lua_pop(L, 1);
    void* p = lua_newuserdata(L, size);
    std::memset(p, 0, size);
    std::memcpy(p, &ud, std::min(size, sizeof ud));
    lua_setglobal(L, name);
  }
  void TearDown() override {
    StackSlots::SetOn(probed);
    BridgeTest::TearDown();
  }
  // The results as text, or the error's first line.
  std::string Outcome(const std::string& body) {
    std::string out = Eval("(function() local ok, v = pcall(function() " + body + " end) return ok and tostring(v) or v end)()");
    return out.substr(0, out.find('\n'));
  }
  struct Case {
    const char* body;
    std::string outcome;
  };
  // Each case through the C API, then in line (where the probe took the reads), with r's
  // field back at 2 before each.
  void ExpectBothWays(std::initializer_list<Case> cases) {
    for (bool inLine : {false, true}) {
      if (inLine && !probed) continue;
      StackSlots::SetOn(inLine);
      for (const Case& c : cases) {
        Run("r.hp = 2");
        EXPECT_EQ(Outcome(c.body), c.outcome) << c.body << (inLine ? " (in line)" : " (C API)");
      }
    }
  }
  bool probed = false;
};

TEST_F(StackSlotsTest, TheProbeTakesTheInLineReadsOnThisVm) {
  // Off, every bound call would read its numbers through the C API: correct, but slower.
  EXPECT_TRUE(probed);
}

TEST_F(StackSlotsTest, TheProbeTakesTheInLineTableReadsOnThisVm) {
  // Off, every value-type argument would take the name test through the C API.
  EXPECT_TRUE(StackSlots::TablesOn());
}

TEST_F(StackSlotsTest, InLineReadsAnswerAsTheCApiForEveryValue) {
  ExpectBothWays({
      {"return Slots.Reader.Echo(1.5)", "1.5"},
      {"return Slots.Reader.Echo(-2)", "-2"},
      {"return Slots.Reader.Echo(1/0)", "inf"},
      {"return Slots.Reader.Echo(-1/0)", "-inf"},
      {"return Slots.Reader.Echo(2^53)", "9.007199254741e+15"},
      {"return 1 / Slots.Reader.Echo(-0.0)", "-inf"},
      {"local v = Slots.Reader.Echo(0/0) return v ~= v", "true"},
      {"return Slots.Reader.Echo(-1.7976931348623157e308)", "-1.7976931348623e+308"},
      {"return Slots.Reader.Int(2^31 + 5)", "-2147483643"},
      {"return Slots.Reader.Int(-3.9)", "-3"},
      {"return Slots.Reader.Echo('7')", "Exception: arg 1 expect number, got string"},
      {"return Slots.Reader.Echo('x')", "Exception: arg 1 expect number, got string"},
      {"return Slots.Reader.Echo(nil)", "Exception: arg 1 expect number, got nil"},
      {"return Slots.Reader.Echo()", "Exception: arg 1 expect number, got no value"},
      {"return Slots.Reader.Echo(true)", "Exception: arg 1 expect number, got boolean"},
      {"return Slots.Reader.Echo(false)", "Exception: arg 1 expect number, got boolean"},
      {"return Slots.Reader.Echo({})", "Exception: arg 1 expect number, got table"},
      {"return Slots.Reader.Echo(print)", "Exception: arg 1 expect number, got function"},
      {"return Slots.Reader.Echo(coroutine.create(print))", "Exception: arg 1 expect number, got thread"},
      {"return Slots.Reader.Echo(r)", "Exception: arg 1 expect number, got userdata"},
      {"return Slots.Reader.Int('2')", "Exception: arg 1 expect number, got string"},
      // the slots after the first, a missing last one, and the extra ones ignored
      {"return Slots.Reader.Sum3(1, 2, 3)", "6"},
      {"return Slots.Reader.Sum3(1, 2, 3, 'x')", "6"},
      {"return Slots.Reader.Sum3(1, '2', 3)", "Exception: arg 2 expect number, got string"},
      {"return Slots.Reader.Sum3(1, 2)", "Exception: arg 3 expect number, got no value"},
      {"return Slots.Reader.Sum3(1, 2, nil)", "Exception: arg 3 expect number, got nil"},
      {"return Slots.Reader.Count(1, 2, 3, 4)", "4"},
      {"return Slots.Reader.Count(1, 2, {}, 4)", "Exception: arg 3 expect number, got table"},
      // after self, and a property's value in slot 2
      {"return r:Scale(3)", "6"},
      {"return r:Scale('3')", "Exception: arg 2 expect number, got string"},
      {"return r:Scale()", "Exception: arg 2 expect number, got no value"},
      {"r.hp = 4 return r.hp", "4"},
      {"r.hp = '4'", "Exception: arg 2 expect number, got string"},
  });
}

TEST_F(StackSlotsTest, TheSelfReadTakesOnlyAnObjectUserdataOfItsClass) {
  PushLookalike("untagged", sizeof(OvyraNative::ObjectUd), 0);
  PushLookalike("longer", sizeof(OvyraNative::ObjectUd) + 8, OvyraNative::kObjectMagic);
  PushLookalike("shorter", 8, OvyraNative::kObjectMagic);
  PushLookalike("same", sizeof(OvyraNative::ObjectUd), OvyraNative::kObjectMagic);
  lua_pushlightuserdata(L, this);
  lua_setglobal(L, "light");
  const std::string noSelf = "Exception: arg 1 expect self, but get null";
  ExpectBothWays({
      {"return r:Scale(2)", "4"},
      {"return r.Scale(same, 2)", "4"},  // the same slot and tag: the same object
      {"return r.Scale(untagged, 2)", noSelf},
      {"return r.Scale(longer, 2)", noSelf},
      {"return r.Scale(shorter, 2)", noSelf},
      {"return r.Scale(light, 2)", noSelf},
      {"return r.Scale(nil, 2)", noSelf},
      {"return r.Scale(2, 2)", noSelf},
      {"return r.Scale('r', 2)", noSelf},
      {"return r.Scale({}, 2)", noSelf},
      {"return r.Scale(Slots.Reader, 2)", noSelf},
      {"return r.Scale()", noSelf},
      {"return r.Scale(other, 2)", "InvalidCastException: Unable to cast object of type 'Slots.Other' to type 'Slots.Reader'."},
      {"return r.hp", "2"},
      {"return r.Scale(r, 'x')", "Exception: arg 2 expect number, got string"},
  });
}

// The in-line value-type test remembers the first metatable that passed the name test; a
// later call with it answers as the name test would after whatever the script changed:
// the name, the key's presence, the metatable's size, the value's metatable and components.
TEST_F(StackSlotsTest, TheValueTypeReadAnswersAsTheNameTestAfterEveryChange) {
  ASSERT_EQ(Run("V3 = { __typename = 'Vector3' } Other = { __typename = 'Vector3' } "
                "function v(...) return setmetatable({...}, V3) end D = Slots.Reader.Digits"),
            "");
  const std::string invalid = "Exception: Invalid vector3 argument at 1";
  ExpectBothWays({
      {"return D(v(1, 2, 3))", "123"},
      {"return D(v(4, 5, 6, 7))", "456"},
      {"V3.__typename = 'Vector2' return D(v(1, 2, 3))", invalid},
      {"V3.__typename = 'Vector3' return D(v(1, 2, 3))", "123"},
      {"V3.__typename = 3 return D(v(1, 2, 3))", invalid},
      {"V3.__typename = nil return D(v(1, 2, 3))", invalid},
      {"setmetatable(V3, { __index = { __typename = 'Vector3' } }) return D(v(1, 2, 3))", invalid},
      {"setmetatable(V3, nil) V3.__typename = 'Vector3' return D(v(1, 2, 3))", "123"},
      // the metatable's hash part grown and moved, the name in another node
      {"for i = 1, 40 do V3['k' .. i] = i end return D(v(1, 2, 3))", "123"},
      {"V3.__typename = nil for i = 1, 40 do V3['k' .. i] = nil end V3.__typename = 'Vector3' "
       "for i = 41, 100 do V3['k' .. i] = i end return D(v(7, 8, 9))", "789"},
      {"return D(setmetatable({1, 2, 3}, Other))", "123"},
      {"return D(setmetatable(v(1, 2, 3), nil))", invalid},
      {"return D(setmetatable(v(1, 2, 3), { __typename = 'Vector4' }))", invalid},
      {"return D(V3)", invalid},
      {"return D(v(1, '2', 3))", invalid},
      {"return D(v(1, 2))", invalid},
      {"return D(v(1, 2, nil, 4))", invalid},
      {"return D(v(1, 2, 0/0)) ~= D(v(1, 2, 0/0))", "true"},
      {"return D(v(1e39, 0, 0))", "inf"},
      // components outside the array part: written one by one, backwards
      {"local t = setmetatable({}, V3) t[3] = 3 t[2] = 2 t[1] = 1 return D(t)", "123"},
      {"local t = v(1, 2, 3) t[2] = nil return D(t)", invalid},
      {"local t = v(1, 2, 3) t[3] = 'x' return D(t)", invalid},
      {"return D({1, 2, 3})", invalid},
      {"return D(r)", invalid},
  });
}

// Tables asked about a class: an instance by its raw "__base" alone, whatever the size of
// the table's hash part and whether the key was ever there.
TEST_F(StackSlotsTest, TheFormsScanAnswersAsTheTypeTestForTablesOfEveryShape) {
  ASSERT_EQ(Run("function keys(t, n) for i = 1, n do t['k' .. i] = i end return t end"), "");
  const Type* types[] = {Reader::StaticType(), Other::StaticType(), Type::StaticType(),
                         OvyraEngine::TypeOf<std::string>()};
  const char* values[] = {
      "{}",
      "{1, 2, 3}",
      "{ __base = r }",
      "{ __base = other }",
      "keys({ __base = r }, 40)",
      "keys({}, 40)",
      "keys({ __fullname = 'Slots.Reader' }, 40)",
      "(function() local t = keys({ __base = r }, 3) t.__base = nil return t end)()",
      "{ __base = 1 }",
      "{ __base = {} }",
      "setmetatable({}, { __index = { __base = r } })",
  };
  int instances = 0;
  for (const char* value : values) {
    ASSERT_EQ(Run("scanned = " + std::string(value)), "");
    lua_getglobal(L, "scanned");
    KorvalithObject::MatchScan scan(L, 1);
    for (const Type* t : types) {
      const KorvalithObject::TypeTest test = KorvalithObject::typeTestOf(t);
      const bool want = KorvalithObject::matchType(L, 1, t);
      instances += want;
      EXPECT_EQ(scan.Matches(1, &t, &test, 1), want) << value << " vs " << t->Name();
      EXPECT_EQ(lua_gettop(L), 1);
    }
    lua_settop(L, 0);
  }
  EXPECT_EQ(instances, 4);  // r's two instances, other's, and the type table
}

// A coroutine's frame is its own state's: the reads follow the state they are given.
TEST_F(StackSlotsTest, ACoroutineReadsItsOwnFrame) {
  EXPECT_EQ(Outcome("local co = coroutine.wrap(function(a, b) coroutine.yield(Slots.Reader.Sum3(a, b, 1)) "
                    "return Slots.Reader.Echo(b) end) return co(4, 5) + co()"),
            "15");
  EXPECT_EQ(Outcome("return coroutine.wrap(function() return Slots.Reader.Echo('1') end)()"),
            "Exception: arg 1 expect number, got string");
}

}  // namespace stack_slots_test
}  // namespace bridge_test
