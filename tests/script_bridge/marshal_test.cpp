// Value checks and pushes at their limits, overload tests and script delegates.
#include <cmath>

#include "BridgeFixture.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/Physics.h"
#include "script_bridge/KorvalithVarObject.h"
#include "engine/core/Boxed.h"

namespace bridge_test {
namespace {

using OvyraEngine::Box;
using OvyraEngine::TypeOf;
using OvyraEngine::Unbox;

// Adds two helpers to the bridge fixture. PushExpr leaves a script value on the stack for a direct
// call, and Checked runs a check the way a bound function would, so a thrown exception arrives as
// text.
class MarshalTest : public BridgeTest {
 protected:
  // Pushes the value of a Lua expression.
  void PushExpr(const std::string& expr) {
    // The prefix turns a bare expression into a chunk that returns it. The call below asks for
    // exactly one result, so even an expression that yields none or several leaves one slot.
    std::string code = "return " + expr;
    ASSERT_EQ(luaL_loadstring(L, code.c_str()), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
  }
  // Runs a check inside a protected bound call; returns "" or the error text.
  template <class F>
  std::string Checked(const std::string& expr, F&& check) {
    // The stack must be empty here. The value has to land in slot 1, and the results are later
    // read from fixed slots.
    PushExpr(expr);
    // A lua_CFunction is a plain pointer, so the lambda below can't capture the check. This static
    // hands it over instead. It is set again on each call, because it points at an argument that
    // lives only as long as Checked runs.
    static F* current;
    current = &check;
    lua_pushcfunction(L, [](lua_State* L) {
      // Exceptions thrown by the check must not unwind through Lua's own frames. The check
      // therefore runs inside Protect, and its failures are read back below as script results or a
      // script error.
      return Protect(L, [](lua_State* L) {
        (*current)(L);
        return KorvalithObject::ok(L);
      });
    });
    // The value was pushed before the function, but lua_pcall wants the function underneath its
    // arguments. After the move the value is argument 1, which is the index the checks use.
    lua_insert(L, -2);
    std::string err;
    // Two kinds of failure are accepted. A raised script error leaves its message on top. A call
    // that returned normally may still report failure through a false first result with the text
    // in the second.
    if (lua_pcall(L, 1, LUA_MULTRET, 0) != 0) {
      err = lua_tostring(L, -1);
    } else if (!lua_toboolean(L, 1)) {
      err = lua_tostring(L, 2);
    }
    // The text was copied into err first, since a string popped from the stack may be collected.
    // Clearing everything gives the next Checked its empty stack.
    lua_settop(L, 0);
    return err;
  }
};

TEST_F(MarshalTest, IntegerChecksAtTheirLimits) {
  uint32_t u32 = 0;
  // The largest u32 is above the int32 range, so a read that went through a signed 32-bit value
  // and clamped would fail here.
  EXPECT_EQ(Checked("4294967295", [&](lua_State* L) { KorvalithObject::checkType(L, 1, u32); }), "");
  EXPECT_EQ(u32, 4294967295u);
  // The machine's integer read keeps the low bits: -1 is the all-ones u32.
  EXPECT_EQ(Checked("-1", [&](lua_State* L) { KorvalithObject::checkType(L, 1, u32); }), "");
  EXPECT_EQ(u32, 4294967295u);
  int32_t i32 = 0;
  // Only a script number passes: a numeric string fails with the check's own text.
  EXPECT_EQ(Checked("'42'", [&](lua_State* L) { KorvalithObject::checkType(L, 1, i32); }),
            "Exception: arg 1 expect number, got string");
  double dbl = 0;
  EXPECT_EQ(Checked("'4.5'", [&](lua_State* L) { KorvalithObject::checkType(L, 1, dbl); }),
            "Exception: arg 1 expect number, got string");
  bool flag = false;
  // The check is stricter than the overload test: MatchTypeTable expects 1 to match Boolean, yet
  // reading it as one is an error.
  EXPECT_EQ(Checked("1", [&](lua_State* L) { KorvalithObject::checkType(L, 1, flag); }),
            "Exception: arg 1 expect boolean, got number");
  EXPECT_EQ(Checked("nil", [&](lua_State* L) { KorvalithObject::checkType(L, 1, i32); }),
            "Exception: arg 1 expect number, got nil");
  EXPECT_EQ(Checked("2.9", [&](lua_State* L) { KorvalithObject::checkType(L, 1, i32); }), "");
  EXPECT_EQ(i32, 2);  // truncated toward zero
  int64_t i64 = 0;
  // 2^53 is exactly representable as a double, so the 64-bit read must return it without losing a
  // digit.
  EXPECT_EQ(Checked("2^53", [&](lua_State* L) { KorvalithObject::checkType(L, 1, i64); }), "");
  EXPECT_EQ(i64, 9007199254740992LL);
  EXPECT_EQ(Checked("0/0", [&](lua_State* L) { KorvalithObject::checkType(L, 1, i64); }), "");
  EXPECT_EQ(i64, 0);  // NaN is defined, not undefined behaviour
  // A number beyond the 64-bit range is clamped to the nearest limit and raises nothing, unlike
  // the converting read further down.
  EXPECT_EQ(Checked("1e300", [&](lua_State* L) { KorvalithObject::checkType(L, 1, i64); }), "");
  EXPECT_EQ(i64, INT64_MAX);
  EXPECT_EQ(Checked("{}", [&](lua_State* L) { KorvalithObject::checkType(L, 1, i32); }),
            "Exception: arg 1 expect number, got table");

  // The converting read refuses what does not fit, with the exact text.
  struct Case {
    const char* expr;
    const Type* type;
    // Holds the text without the "Exception: " prefix, which the loop adds before comparing.
    const char* message;
  } cases[] = {
      {"-1", TypeOf<uint32_t>(),
       "parameter 1 expected UInt32, got Double, exception: Value was either too large or too small for a UInt32."},
      {"4294967296", TypeOf<uint32_t>(),
       "parameter 1 expected UInt32, got Double, exception: Value was either too large or too small for a UInt32."},
      {"-129", TypeOf<int8_t>(),
       "parameter 1 expected SByte, got Double, exception: Value was either too large or too small for a signed byte."},
      {"'x'", TypeOf<int32_t>(), "parameter 1 expected Int32, got String, exception: Input string was not in a correct format."},
      {"{}", TypeOf<int32_t>(), "parameter 1 expected Int32, got LuaTable, exception: Object must implement IConvertible."},
  };
  // The same -1 that checkType wraps to 4294967295 is refused here, because checkVar with a target
  // type goes through the general conversion. Its message names the parameter, the wanted type,
  // the type found and the inner failure.
  for (const auto& c : cases)
    EXPECT_EQ(Checked(c.expr, [&](lua_State* L) { KorvalithObject::checkVar(L, 1, c.type); }),
              std::string("Exception: ") + c.message)
        << c.expr;
}

// Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. This differs from checkType, which
// cuts 2.9 down to 2, so the two ways of reading an Int32 can't be swapped freely.
TEST_F(MarshalTest, GeneralConversionRoundsHalfToEven) {
  struct Case {
    double in;
    int32_t out;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {3.5, 4}};
  for (const auto& c : cases) {
    // The double goes through its text form to become a script literal, so the value under test is
    // a real script number in slot 1.
    PushExpr(OvyraEngine::ValueText(c.in));
    // Called directly and not through Checked, as every input is in range and the boxed result is
    // needed.
    EXPECT_EQ(Unbox<int32_t>(KorvalithObject::checkVar(L, 1, TypeOf<int32_t>())), c.out) << c.in;
    lua_settop(L, 0);
  }
}

// The range is the number's own, before it rounds: -0.5 is no unsigned byte.
TEST_F(MarshalTest, GeneralConversionTestsTheRangeBeforeRounding) {
  using OvyraEngine::Convert::ChangeType;
  struct Case {
    double in;
    const Type* target;
    const char* out;  // the converted value's text, or the failure's
  } cases[] = {
      {-0.5, TypeOf<uint8_t>(), "OverflowException: Value was either too large or too small for an unsigned byte."},
      {254.6, TypeOf<uint8_t>(), "255"},
      {255.4, TypeOf<uint8_t>(), "OverflowException: Value was either too large or too small for an unsigned byte."},
      {255.5, TypeOf<uint8_t>(), "OverflowException: Value was either too large or too small for an unsigned byte."},
      {300, TypeOf<uint8_t>(), "OverflowException: Value was either too large or too small for an unsigned byte."},
      {-0.5, TypeOf<int32_t>(), "0"},
      {-128.5, TypeOf<int8_t>(), "OverflowException: Value was either too large or too small for a signed byte."},
      {-127.5, TypeOf<int8_t>(), "-128"},
      {2147483646.6, TypeOf<int32_t>(), "2147483647"},
      {2147483647.4, TypeOf<int32_t>(), "OverflowException: Value was either too large or too small for an Int32."},
      {18446744073709551616.0, TypeOf<uint64_t>(), "OverflowException: Value was either too large or too small for a UInt64."},
      {std::nan(""), TypeOf<int64_t>(), "OverflowException: Value was either too large or too small for an Int64."},
  };
  // 254.6 lies within 0 to 255 and rounds to 255, while 255.4 is refused although it would round
  // to 255 as well. In the same way -127.5 becomes -128 by the tie rule, but -128.5 is already
  // outside. 18446744073709551616 is 2^64, one past the largest UInt64.
  for (const auto& c : cases) {
    std::string got;
    try {
      // Success and failure both end up as text, so one expected column covers the two outcomes.
      got = ChangeType(Box(c.in), c.target)->ToString();
    } catch (const std::exception& e) {
      got = OvyraEngine::ExceptionText(e);
    }
    EXPECT_EQ(got, c.out) << c.in << " to " << c.target->Name();
  }
}

// The variant reader's wide numbers: Decimal keeps 15 significant digits, Int64 is defined
// for every number.
TEST_F(MarshalTest, VariantReaderDecimalAndInt64) {
  struct Case {
    const char* expr;
    const Type* target;
    const char* out;
  } cases[] = {
      {"1.5", TypeOf<OvyraEngine::Decimal>(), "1.5"},
      {"0.1", TypeOf<OvyraEngine::Decimal>(), "0.1"},
      {"-1/3", TypeOf<OvyraEngine::Decimal>(), "-0.333333333333333"},
      {"1e20", TypeOf<OvyraEngine::Decimal>(), "100000000000000000000"},
      {"1e-30", TypeOf<OvyraEngine::Decimal>(), "0"},
      {"1e29", TypeOf<OvyraEngine::Decimal>(), "OverflowException: Value was either too large or too small for a Decimal."},
      {"0/0", TypeOf<OvyraEngine::Decimal>(), "OverflowException: Value was either too large or too small for a Decimal."},
      {"-2.9", TypeOf<int64_t>(), "-2"},
      {"0/0", TypeOf<int64_t>(), "0"},
      {"1e300", TypeOf<int64_t>(), "9223372036854775807"},
      {"-1e300", TypeOf<int64_t>(), "-9223372036854775808"},
  };
  // 1e-30 is smaller than the 28 decimal places a Decimal can hold and becomes 0, while 1e29 is
  // above its largest value, about 7.9e28, and throws. The Int64 rows never throw: -2.9 is cut to
  // -2, NaN gives 0, and numbers too large in either direction stop at the limits.
  for (const auto& c : cases) {
    PushExpr(c.expr);
    std::string got;
    try {
      // This is the reader of KorvalithVarObject, not the checkVar of KorvalithObject used above.
      // It truncates where the other rounds to even.
      got = KorvalithVarObject::checkVar(L, 1, c.target)->ToString();
    } catch (const std::exception& e) {
      got = OvyraEngine::ExceptionText(e);
    }
    lua_settop(L, 0);
    EXPECT_EQ(got, c.out) << c.expr;
  }
}

// Records without a script form travel boxed; a layer mask reads from a number.
TEST_F(MarshalTest, BoxedRecordPushesAndTheLayerMask) {
  using namespace OvyraEngine;
  // The three records are pushed without clearing in between, so they sit in slots 1, 2 and 3. The
  // reads below depend on this order.
  KorvalithObject::pushValue(L, Color32(1, 2, 3, 4));
  RaycastHit hit;
  hit.point = Vector3(1, 2, 3);
  hit.distance = 7;
  KorvalithObject::pushValue(L, hit);
  RaycastHit2D hit2;
  // 0.25 has an exact float form, so it can be compared with plain equality after the round trip.
  hit2.fraction = 0.25f;
  KorvalithObject::pushValue(L, hit2);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(lua_type(L, i), LUA_TUSERDATA) << i;
  Color32 c;
  KorvalithObject::checkValueType(L, 1, c);
  EXPECT_EQ(c.g, 2);
  EXPECT_EQ(c.a, 4);
  RaycastHit h;
  KorvalithObject::checkValueType(L, 2, h);
  EXPECT_EQ(h.point.y, 2);
  EXPECT_EQ(h.distance, 7);
  RaycastHit2D h2;
  KorvalithObject::checkValueType(L, 3, h2);
  EXPECT_EQ(h2.fraction, 0.25f);
  lua_settop(L, 0);

  LayerMask mask;
  // 2^31 + 5 is 2147483653, too big for an int32. The mask keeps the low 32 bits, 0x80000005,
  // which is negative as a signed value but has the same bits set.
  EXPECT_EQ(Checked("2^31 + 5", [&](lua_State* L) { KorvalithObject::checkType(L, 1, mask); }), "");
  EXPECT_EQ(mask.value, static_cast<int32_t>(0x80000005u));
  EXPECT_EQ(Checked("'5'", [&](lua_State* L) { KorvalithObject::checkType(L, 1, mask); }),
            "Exception: arg 1 expect number, got string");
}

TEST_F(MarshalTest, PushesOfWideNumbers) {
  KorvalithObject::pushValue(L, uint32_t{4294967295u});
  EXPECT_EQ(lua_tonumber(L, -1), 4294967295.0);
  // 2^53 + 1 lies halfway between two doubles, and the tie goes to the even one, 2^53. 64-bit
  // integers above 2^53 can therefore change when pushed as script numbers.
  KorvalithObject::pushValue(L, uint64_t{(1ull << 53) + 1});
  EXPECT_EQ(lua_tonumber(L, -1), 9007199254740992.0);  // nearest double
  KorvalithObject::pushVar(L, Box(char16_t{'A'}));
  EXPECT_EQ(lua_type(L, -1), LUA_TUSERDATA);  // a boxed character has no push entry
  // With its static type known, the same character is pushed as its code, 65. Boxing decides which
  // form the script sees.
  KorvalithObject::pushValue(L, char16_t{'A'});
  EXPECT_EQ(lua_tonumber(L, -1), 65.0);
  // An empty reference becomes nil and still takes one slot, so argument positions stay aligned.
  KorvalithObject::pushVar(L, Ref<Object>());
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_settop(L, 0);
}

TEST_F(MarshalTest, TextAndBinaryStrings) {
  std::optional<std::string> s;
  // The inner expectation tests the returned bool, the outer one that nothing was thrown. A number
  // is accepted as text and read in its script form.
  EXPECT_EQ(Checked("12", [&](lua_State* L) { EXPECT_TRUE(KorvalithObject::checkType(L, 1, s)); }), "");
  EXPECT_EQ(s, "12");
  // A boolean isn't text, but that is reported by returning false and clearing the target, not by
  // an exception. The earlier "12" must not survive.
  EXPECT_EQ(Checked("true", [&](lua_State* L) { EXPECT_FALSE(KorvalithObject::checkType(L, 1, s)); }), "");
  EXPECT_FALSE(s);
  Ref<OvyraEngine::ByteArray> bytes;
  // The doubled backslash leaves the escape for Lua to decode, so the script string has four
  // bytes: a, NUL, b, NUL. The trailing NUL has to be kept too.
  EXPECT_EQ(Checked("'a\\0b\\0'", [&](lua_State* L) { EXPECT_TRUE(KorvalithObject::checkBinaryString(L, 1, bytes)); }),
            "");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->items, (std::vector<uint8_t>{'a', 0, 'b', 0}));
  // A string with NUL bytes goes back whole too.
  KorvalithObject::pushValue(L, std::string("x\0y", 3));
  // A push that stopped at the first NUL would give a length of 1.
  EXPECT_EQ(luaS_objlen(L, -1), 3);
  lua_settop(L, 0);
}

TEST_F(MarshalTest, TypeArguments) {
  const Type* t = nullptr;
  // A type may be given by its full name. An unknown name returns false and resets the target to
  // null, whereas a table with no type information raises an error.
  EXPECT_EQ(Checked("'Ovyra.Int32'", [&](lua_State* L) { EXPECT_TRUE(KorvalithObject::checkType(L, 1, t)); }), "");
  EXPECT_EQ(t, TypeOf<int32_t>());
  EXPECT_EQ(Checked("'No.Such'", [&](lua_State* L) { EXPECT_FALSE(KorvalithObject::checkType(L, 1, t)); }), "");
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(Checked("{}", [&](lua_State* L) { KorvalithObject::checkType(L, 1, t); }), "Exception: expect string or type table");
  // A type table resolves once and keeps the descriptor under "__type".
  ASSERT_EQ(Run("tt = { __fullname = 'Ovyra.String' }"), "");
  EXPECT_EQ(Checked("tt", [&](lua_State* L) { KorvalithObject::checkType(L, 1, t); }), "");
  EXPECT_EQ(t, TypeOf<std::string>());
  // rawget skips metatables, so this proves the descriptor was stored in the table itself by the
  // check above.
  EXPECT_EQ(Eval("type(rawget(tt, '__type'))"), "userdata");
}

TEST_F(MarshalTest, ParamsAndArrays) {
  std::vector<float> v;
  lua_pushnumber(L, 1);
  // Reading starts at slot 2 while the stack holds one value. That is the call with no variable
  // arguments, and it must give an empty list, not an error.
  KorvalithObject::checkParams(L, 2, v);
  EXPECT_TRUE(v.empty());  // one above the top
  lua_settop(L, 0);
  Ref<OvyraEngine::TypedArray<int32_t>> a;
  EXPECT_EQ(Checked("{1, 2, 3}", [&](lua_State* L) { EXPECT_TRUE(KorvalithObject::checkArray(L, 1, a)); }), "");
  EXPECT_EQ(a->items, (std::vector<int32_t>{1, 2, 3}));
  // An array object of another element type is not converted. checkArray returns false and clears
  // the target, so the three integers read before are gone afterwards.
  KorvalithObject::pushVar(L, Ref<Object>(new OvyraEngine::TypedArray<double>(2)));
  lua_setglobal(L, "dbl");
  EXPECT_EQ(Checked("dbl", [&](lua_State* L) { EXPECT_FALSE(KorvalithObject::checkArray(L, 1, a)); }), "");
  EXPECT_EQ(a, nullptr);
}

TEST_F(MarshalTest, ClassAndAnyObjectArraysFromTables) {
  using OvyraEngine::Component;
  using OvyraEngine::Transform;
  Ref<OvyraEngine::GameObject> go = OvyraEngine::GameObject::Create("holder");
  KorvalithObject::pushValue(L, Ref<Transform>(go->transform()));
  lua_setglobal(L, "tr");
  // Each element as its type name, "null" for none; or the error text.
  auto read = [&](const std::string& table, const Type* element) {
    std::string got;
    std::string err = Checked(table, [&](lua_State* L) {
      Ref<OvyraEngine::Array> a;
      // A fatal assertion may be used here because the lambda returns void. It leaves only the
      // lambda, not the test.
      ASSERT_TRUE(KorvalithObject::checkArray(L, 1, element, a));
      for (int i = 0; i < a->Length(); ++i) {
        Ref<Object> e = a->GetValue(i);
        // The name comes from the element's runtime type, so it shows how each script value was
        // boxed: a script number in an any-object array is a Double even when it is whole.
        got += (i ? "," : "") + (e ? e->GetType()->Name() : std::string("null"));
      }
    });
    return err.empty() ? got : err;
  };
  struct Case {
    const char* table;
    const Type* element;
    const char* expect;
  } cases[] = {
      {"{}", Transform::StaticType(), ""},
      {"{tr, nil, tr}", Transform::StaticType(), "Transform,null,Transform"},
      {"{nil, tr}", Transform::StaticType(), "null,Transform"},
      // a table holds exactly the element class: the transform is no plain component here
      {"{tr}", Component::StaticType(), "InvalidCastException: Object cannot be stored in an array of this type."},
      {"{1, 2}", Object::StaticType(), "Double,Double"},
      {"{'a', true, 1.5}", Object::StaticType(), "String,Boolean,Double"},
      // any-object elements from a table are numbers, booleans or texts only
      {"{'a', tr}", Object::StaticType(), "InvalidCastException: Object cannot be stored in an array of this type."},
      {"{{}}", Object::StaticType(), "InvalidCastException: Object cannot be stored in an array of this type."},
      {"{1, function() end}", Object::StaticType(),
       "InvalidCastException: Object cannot be stored in an array of this type."},
  };
  // A hole remains an element: {tr, nil, tr} gives length 3 with null in the middle. One
  // unsuitable element fails the whole array, as {1, function() end} shows, so no partly filled
  // array is returned.
  for (const Case& c : cases) EXPECT_EQ(read(c.table, c.element), c.expect) << c.table;
}

// The forms of one member are tested through a scan of the call's arguments, which reads
// each slot once and settles what a type alone settles without the value. For every value
// and type it answers as matchType, also when one scan tests its slot against type after
// type, as the forms of one member do.
TEST_F(MarshalTest, TheFormsScanAnswersAsTheTypeTest) {
  using OvyraEngine::GameObject;
  using OvyraEngine::Transform;
  Ref<GameObject> go = GameObject::Create("scanned");
  Ref<GameObject> gone = GameObject::Create("gone");
  KorvalithObject::pushValue(L, Ref<Transform>(go->transform()));
  lua_setglobal(L, "tr");
  KorvalithObject::pushValue(L, Ref<Transform>(gone->transform()));
  lua_setglobal(L, "gonetr");
  // Destroyed only after its transform was pushed, so gonetr still holds a reference while the
  // engine object behind it is gone. The scan and matchType must agree on that state too.
  OvyraEngine::EngineObject::DestroyImmediate(gone.Get());
  KorvalithObject::pushVar(L, Box(std::string("boxed")));
  lua_setglobal(L, "boxed");
  // v gets the published Vector3 metatable, tt is a type table, and inst is a plain table that
  // carries an engine object under __base. All three are tables to Lua, so telling them apart
  // takes a look at their content.
  ASSERT_EQ(Run("_G['OvyraEngine.Vector3.Instance'] = { __typename = 'Vector3' } "
                "v = setmetatable({1, 2, 3}, _G['OvyraEngine.Vector3.Instance']) "
                "tt = { __fullname = 'Ovyra.String' } inst = { __base = tr }"),
            "");
  const Type* types[] = {Object::StaticType(),
                         Type::StaticType(),
                         TypeOf<std::string>(),
                         TypeOf<int32_t>(),
                         TypeOf<float>(),
                         TypeOf<bool>(),
                         Type::ArrayOf(TypeOf<uint8_t>()),
                         Type::ArrayOf(TypeOf<char16_t>()),
                         Type::ArrayOf(TypeOf<std::string>()),
                         LuaTable::StaticType(),
                         LuaFunction::StaticType(),
                         LuaThread::StaticType(),
                         TypeOf<OvyraEngine::Vector3>(),
                         Transform::StaticType(),
                         GameObject::StaticType(),
                         OvyraEngine::Component::StaticType()};
  // The null entry marks the one value that no Lua expression can produce; the loop pushes it
  // through the C API.
  const char* values[] = {"nil", "true", "1",      "'s'",   "{}", "print", "coroutine.create(print)",
                          "tr",  "gonetr", "boxed", "v",  "tt",    "inst",  nullptr /* a light userdata */};
  const size_t n = std::size(types);
  for (const char* value : values) {
    if (value)
      PushExpr(value);
    else
      lua_pushlightuserdata(L, this);
    // One scan serves all types for this value. It must be made after the push, and a new value
    // needs a new scan, because what it has read from the slot is kept.
    KorvalithObject::MatchScan scan(L, 1);
    for (size_t k = 0; k < 2 * n; ++k) {
      // Walks the list forwards, then backwards. With 16 types, steps 15 and 16 both take the last
      // type and step 31 takes the first again, so an answer that depended on which types were
      // tested earlier would show up.
      const Type* t = types[k < n ? k : 2 * n - 1 - k];
      // This part depends on the type alone and not on any argument.
      const KorvalithObject::TypeTest test = KorvalithObject::typeTestOf(t);
      EXPECT_EQ(scan.Matches(1, &t, &test, 1), KorvalithObject::matchType(L, 1, t))
          << (value ? value : "light userdata") << " vs " << t->Name();
      // The next test reads slot 1 of the same stack, so neither way of testing may leave anything
      // behind.
      EXPECT_EQ(lua_gettop(L), 1);
    }
    lua_settop(L, 0);
  }
}

TEST_F(MarshalTest, MatchTypeTable) {
  ASSERT_EQ(Run("ud = newproxy and newproxy() or nil"), "");
  const Type* Obj = Object::StaticType();
  const Type* Str = TypeOf<std::string>();
  const Type* I32 = TypeOf<int32_t>();
  const Type* Bool = TypeOf<bool>();
  const Type* Bytes = Type::ArrayOf(TypeOf<uint8_t>());
  const Type* Table = LuaTable::StaticType();
  const Type* Func = LuaFunction::StaticType();
  struct Case {
    const char* expr;
    const Type* type;
    bool match;
  } cases[] = {
      {"nil", Str, true},     {"nil", I32, false},       {"1", Bool, true},       {"1", I32, true},
      {"true", Bool, true},   {"'s'", Str, true},        {"'s'", Bytes, true},     {"1", Bytes, false},
      {"{}", Table, true},    {"{}", I32, true},         {"{}", Str, false},       {"print", Func, true},
      {"print", Str, false},  {"1", Obj, true},          {"coroutine.create(print)", LuaThread::StaticType(), true},
  };
  // A match only selects an overload and doesn't promise that the read succeeds: {} matches Int32
  // here, but checkType refuses a table for it. nil matches String and not Int32, and a script
  // string also matches a byte array.
  for (const auto& c : cases) {
    PushExpr(c.expr);
    EXPECT_EQ(KorvalithObject::matchType(L, 1, c.type), c.match) << c.expr << " vs " << c.type->Name();
    lua_settop(L, 0);
  }
  // A light userdata matches only the universal object type.
  lua_pushlightuserdata(L, this);
  EXPECT_TRUE(KorvalithObject::matchType(L, 1, Obj));
  EXPECT_FALSE(KorvalithObject::matchType(L, 1, Str));
  lua_settop(L, 0);
  // Counted form: the number of arguments must equal the number of types.
  lua_pushnumber(L, 1);
  lua_pushnumber(L, 2);
  lua_pushnumber(L, 3);
  // The arguments from the starting slot to the total are counted: 3 - 1 + 1 = 3 against two types
  // fails, even though the first two would match. Starting at slot 2 leaves 3 - 2 + 1 = 2, which
  // fits.
  EXPECT_FALSE(KorvalithObject::matchType(L, 3, 1, {I32, I32}));
  EXPECT_TRUE(KorvalithObject::matchType(L, 3, 1, {I32, I32, I32}));
  EXPECT_TRUE(KorvalithObject::matchType(L, 3, 2, {I32, I32}));
  lua_settop(L, 0);
}

TEST_F(MarshalTest, OneDelegatePerScriptFunction) {
  ASSERT_EQ(Run("f = function() end; g = function() end"), "");
  Ref<LuaDelegate> a, b, c;
  lua_getglobal(L, "f");
  // Slot 1 is read twice on purpose: the second read must find the delegate made by the first and
  // not wrap the function again.
  KorvalithObject::checkType(L, 1, a);
  KorvalithObject::checkType(L, 1, b);
  lua_getglobal(L, "g");
  KorvalithObject::checkType(L, 2, c);
  lua_settop(L, 0);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // Once the delegate is gone (and its release ran), the function gets a new one.
  auto mark = MakeRef<OvyraEngine::DelegateBase>();
  // A new delegate could be allocated at the old address, so comparing pointers would prove
  // nothing. The mark tells them apart.
  a->SetD(mark.Get());  // marks the first delegate
  a = nullptr;
  // Both references have to go, since either one keeps the delegate alive.
  b = nullptr;
  // Runs the pending releases. The lookup table is checked only after this, when the entry for f
  // must have been removed.
  state->checkRef();
  EXPECT_EQ(Eval("rawget(__LuaDelegate, f)"), "nil");
  lua_getglobal(L, "f");
  KorvalithObject::checkType(L, 1, a);
  lua_settop(L, 0);
  ASSERT_TRUE(a);
  // No mark means this is a fresh object, though f itself is the same function as before.
  EXPECT_EQ(a->d(), nullptr);
}

TEST_F(MarshalTest, ExtractFunction) {
  ASSERT_EQ(Run("f = function() end"), "");
  PushExpr("{'+=', f}");
  // The operator in the first element is returned as a code, 1 for += and 2 for -=, and the
  // function is left on top of the stack for the caller to read.
  EXPECT_EQ(KorvalithObject::extractFunction(L, 1), 1);
  EXPECT_EQ(lua_type(L, -1), LUA_TFUNCTION);
  lua_settop(L, 0);
  PushExpr("{'-=', f}");
  EXPECT_EQ(KorvalithObject::extractFunction(L, 1), 2);
  lua_settop(L, 0);
  EXPECT_EQ(Checked("5", [](lua_State* L) { KorvalithObject::extractFunction(L, 1); }), "Exception: expect valid Delegate");
}

TEST_F(MarshalTest, ScriptReferences) {
  ASSERT_EQ(Run("t = { a = { b = 2 }, [1] = 'one' }; "
                "fn = function(...) return ... end; none = function() end"),
            "");
  Ref<LuaTable> t = state->getTable("t");
  // A dotted key is followed through nested tables, so "a.b" reads field b of table a.
  EXPECT_EQ(Unbox<double>(t->Get("a.b")), 2.0);
  EXPECT_EQ(Unbox<std::string>(t->Get(1)), "one");
  EXPECT_EQ(t->Get(2), nullptr);
  // Script arrays start at 1. Index 0 throws, while a missing positive index such as 2 just gives
  // null.
  EXPECT_THROW(t->Get(0), OvyraEngine::IndexOutOfRangeException);
  // Only the array part counts: the entry at 1 is included, the named field a is not.
  EXPECT_EQ(t->length(), 1);
  Ref<LuaFunction> fn = state->getFunction("fn");
  // The shape of the result follows the number of values returned: none gives null, one gives the
  // value itself, and two come back together in an ObjectArray. Callers have to handle all three.
  EXPECT_EQ(fn->call(), nullptr);
  EXPECT_EQ(Unbox<double>(fn->callWith(5.0)), 5.0);
  Ref<Object> results = fn->callWith(1.0, std::string("x"));
  auto* two = dynamic_cast<OvyraEngine::ObjectArray*>(results.Get());
  ASSERT_TRUE(two);
  EXPECT_EQ(two->Length(), 2);
  EXPECT_EQ(state->getFunction("none")->call(), nullptr);
  // Field a is a table and can't be called, so invoke throws.
  EXPECT_THROW(t->invoke("a", {}), OvyraEngine::Exception);
  // Two references to one table compare equal.
  Ref<LuaTable> again = state->getTable("t");
  // Each lookup makes its own reference object. Equality of the script tables is asked through
  // Equals, as comparing the pointers would say they differ.
  EXPECT_TRUE(LuaVar::Equals(again.Get(), t.Get()));
  EXPECT_NE(again.Get(), t.Get());
  // Enumeration restores the stack even when left early.
  int pairs = 0;
  {
    // The inner scope ends the enumerator's life before the stack is measured below. The break
    // leaves the iteration unfinished, so the key and value it had on the stack must be dropped by
    // its cleanup.
    auto e = t->GetEnumerator();
    while (e->MoveNext()) {
      ++pairs;
      EXPECT_TRUE(e->Current().key);
      break;
    }
  }
  EXPECT_EQ(pairs, 1);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(MarshalTest, EngineValueTypesCrossAsValueTypeTables) {
  // The value-type chunk publishes this metatable; a stand-in is enough here.
  ASSERT_EQ(Run("_G['OvyraEngine.Vector3.Instance'] = { __typename = 'Vector3' }"), "");
  KorvalithObject::pushVar(L, Box(OvyraEngine::Vector3(1, 2, 3)));
  lua_setglobal(L, "v");
  // Joins the type name and the components into one text, so a single comparison covers the
  // metatable and the order of x, y and z.
  EXPECT_EQ(Eval("getmetatable(v).__typename .. v[1] .. v[2] .. v[3]"), "Vector3123");
  lua_getglobal(L, "v");
  Ref<Object> back = KorvalithObject::checkVar(L, 1);
  auto* boxed = dynamic_cast<OvyraEngine::Boxed<OvyraEngine::Vector3>*>(back.Get());
  ASSERT_TRUE(boxed);
  EXPECT_EQ(boxed->value.z, 3.0f);
  // Writes into the table still on the stack, which is the same table the global v refers to. The
  // next line can therefore see the change from script: 7 and 8 are new, 3 is the old z.
  KorvalithObject::setBack(L, 7.0f, 8.0f);  // a two-component write leaves z alone
  lua_settop(L, 0);
  EXPECT_EQ(Eval("v[1] .. v[2] .. v[3]"), "783");
  OvyraEngine::Vector3 out;
  // Three numbers are not enough. Without the metatable the table is not taken for a vector.
  EXPECT_EQ(Checked("{1, 2, 3}", [&](lua_State* L) { KorvalithObject::checkType(L, 1, out); }),
            "Exception: Invalid vector3 argument at 1");
}


// A value-type table reads as its components only with the metatable of that name and a
// number in every component; the read leaves the stack as it found it either way.
TEST_F(MarshalTest, ValueTypeReadsTakeOnlyTheirOwnTablesOfNumbers) {
  // v and c build tables that differ only in their metatable, so c(1, 2, 3) isolates the test of
  // the type name from the test of the components.
  ASSERT_EQ(Run("V3 = { __typename = 'Vector3' } C = { __typename = 'Color' } "
                "function v(...) return setmetatable({...}, V3) end function c(...) return setmetatable({...}, C) end"),
            "");
  struct Case {
    const char* expr;
    const char* want;  // the components read, or the error
  } cases[] = {
      {"v(1, 2, 3)", "1 2 3"},
      {"v(1, 2, 3, 4)", "1 2 3"},
      {"v(1, 'x', 3)", "Exception: Invalid vector3 argument at 1"},
      {"v(1, 2)", "Exception: Invalid vector3 argument at 1"},
      {"v(nil, 2, 3)", "Exception: Invalid vector3 argument at 1"},
      {"V3", "Exception: Invalid vector3 argument at 1"},
      {"c(1, 2, 3)", "Exception: Invalid vector3 argument at 1"},
      {"{1, 2, 3}", "Exception: Invalid vector3 argument at 1"},
      {"'1 2 3'", "Exception: Invalid vector3 argument at 1"},
  };
  // A fourth component is ignored, but a missing one, a nil or a string in any place fails the
  // whole read. V3 is refused as well: it has __typename as its own field, not through a
  // metatable.
  for (const auto& t : cases) {
    std::string got;
    const std::string err = Checked(t.expr, [&](lua_State* L) {
      const int top = lua_gettop(L);
      OvyraEngine::Vector3 out;
      struct Balanced {
        lua_State* L;
        int top;
        // Being a destructor, this also runs when checkType throws. A comparison written after the
        // call would be skipped in just the failing cases.
        ~Balanced() { EXPECT_EQ(lua_gettop(L), top); }
      } balanced{L, top};
      KorvalithObject::checkType(L, 1, out);
      // Reached only when the read succeeded, so got stays empty on failure and the error text is
      // compared instead.
      got = OvyraEngine::ValueText(out.x) + " " + OvyraEngine::ValueText(out.y) + " " + OvyraEngine::ValueText(out.z);
    });
    EXPECT_EQ(err.empty() ? got : err, t.want) << t.expr;
  }
  // Four components, the last one checked as the first.
  OvyraEngine::Color color;
  EXPECT_EQ(Checked("c(0.5, 1, 0, 1)", [&](lua_State* L) { KorvalithObject::checkType(L, 1, color); }), "");
  EXPECT_EQ(color.r, 0.5f);
  EXPECT_EQ(color.a, 1.0f);
  // The first three components are valid here, so the error can only come from the boolean in the
  // alpha place.
  EXPECT_EQ(Checked("c(0.5, 1, 0, true)", [&](lua_State* L) { KorvalithObject::checkType(L, 1, color); }),
            "Exception: Invalid color argument at 1");
}

}  // namespace
}  // namespace bridge_test
