// Every kind of parameter the kit reads, as scripts see it: enumerations, records without
// a script form, optionals, arrays, trailing parameter lists, text views, and the choice
// among overloads by count and then by type.
#include <cstring>

#include "BridgeFixture.h"
#include "engine_bindings/BindOvyra.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Math.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithBind.h"
#include "script_bridge/KorvalithSvr.h"
#include "script_bridge/LuaDelegation.h"
#include "script_bridge/StackSlots.h"

namespace bridge_test {

// Only 0 and 1 have names, yet the cases below pass 99 and -1 and get them back: the reader does
// not compare a number with the declared values.
enum class Level : int32_t { None = 0, Low = 1 };
struct Pair2 {
  int32_t a = 0, b = 0;
};
struct Other2 {
  int32_t x = 0, y = 0;  // the same size as Pair2, another type
};
// A record without any fields has nothing to read out of a script table; it can only arrive as its
// exact boxed type.
struct NoFields {};

}  // namespace bridge_test

OVYRA_ENUM_TYPE(bridge_test::Level)
OVYRA_ENUM_TYPE_IMPL(bridge_test::Level, "Level", "Kit", OvyraEngine::kGameModule)
template <>
struct OvyraEngine::TypeOfT<bridge_test::Pair2> {
  // The static registers the type once. The specialisation has to come before the first code that
  // asks for the type of Pair2, such as the boxing in SetUp, since a template may not be
  // specialised after it was instantiated.
  static const Type* Get() {
    static const Type* t = Type::Register({"Pair2", "Kit", kGameModule, ValueTypeRoot(), kTypeValueType, nullptr});
    return t;
  }
};
template <>
struct OvyraEngine::TypeOfT<bridge_test::Other2> {
  static const Type* Get() {
    static const Type* t = Type::Register({"Other2", "Kit", kGameModule, ValueTypeRoot(), kTypeValueType, nullptr});
    return t;
  }
};
template <>
struct OvyraEngine::TypeOfT<bridge_test::NoFields> {
  static const Type* Get() {
    static const Type* t = Type::Register({"NoFields", "Kit", kGameModule, ValueTypeRoot(), kTypeValueType, nullptr});
    return t;
  }
};

namespace bridge_test {
namespace {

namespace Kit = Korvalith::Kit;
using OvyraEngine::TypedArray;

// A null array prints "null" and an empty one "{}", so a case can tell an argument that was turned
// into null from an array that arrived without elements.
template <class T>
std::string Join(const Ref<TypedArray<T>>& a) {
  if (!a) return "null";
  std::string out = "{";
  for (size_t i = 0; i < a->items.size(); ++i) out += (i ? "," : "") + OvyraEngine::ValueText(a->items[i]);
  return out + "}";
}

// The targets of the bound calls. Each returns a number or text that shows which function ran or
// what it received, so a case can judge the conversion from the result alone.
struct Probe {
  static int32_t EnumEcho(Level l) { return static_cast<int32_t>(l); }
  static int32_t SumPair(Pair2 p) { return p.a + p.b; }
  // The parameter has no content to report. The fixed text only shows that the conversion
  // succeeded and the call was made.
  static std::string Fieldless(NoFields) { return "copied"; }
  static std::string Opt(std::optional<int32_t> v) { return v ? std::to_string(*v) : "empty"; }
  static std::string OptLevel(std::optional<Level> v) { return v ? std::to_string(static_cast<int>(*v)) : "empty"; }
  static std::string OptColor(std::optional<OvyraEngine::Color> c) { return c ? "set" : "empty"; }
  static std::string Ints(Ref<TypedArray<int32_t>> a) { return Join(a); }
  static std::string Bytes(Ref<TypedArray<uint8_t>> a) { return Join(a); }
  static std::string Texts(Ref<TypedArray<std::string>> a) { return Join(a); }
  // The count comes first, so an empty list reads "0" and the arguments 1, 2.5 read "2 1 2.5".
  static std::string Numbers(Kit::Params<double> ps) {
    std::string out = std::to_string(ps.items.size());
    for (double d : ps.items) out += " " + OvyraEngine::ValueText(d);
    return out;
  }
  // Null elements keep their place in the list: the arguments nil, pair give "2 null obj".
  static std::string Objects(Kit::Params<Ref<Object>> ps) {
    std::string out = std::to_string(ps.items.size());
    for (const auto& o : ps.items) out += o ? " obj" : " null";
    return out;
  }
  // A number is accepted as its text, so 12345 has length 5.
  static size_t Length(std::string_view s) { return s.size(); }
  // An empty result reaches the script as an actual nil, not as a missing value, which is why the
  // two calls in the case below still count as two results.
  static std::optional<int32_t> Maybe(bool some) { return some ? std::optional<int32_t>(7) : std::nullopt; }
  // The six functions from here on are forms for the overload sets in the table below. They differ
  // in parameter count or in parameter types, and the returned text names the form that ran.
  static std::string One(int32_t) { return "one int"; }
  static std::string OneText(const std::string&) { return "one text"; }
  static std::string Two(int32_t, int32_t) { return "two"; }
  static std::string TextInt(const std::string&, int32_t) { return "text int"; }
  static std::string TextText(const std::string&, const std::string&) { return "text text"; }
  static std::string IntText(int32_t, const std::string&) { return "int text"; }
  // The non-const references are both read and returned, while the const one is input only.
  // Split(7, 0, 't', '') thus gives three results: 7, then half = 7 / 2 = 3, then text = "t7".
  static int32_t Split(int32_t v, int32_t& half, const std::string& tag, std::string& text) {
    half = v / 2;
    text = tag + std::to_string(v);
    return v;
  }
  // With no return value of its own, the changed parameter becomes the first and only result: 4
  // comes back as 8.
  static void Double(int32_t& v) { v *= 2; }
  static std::string Owner(Ref<OvyraEngine::GameObject> go) { return go ? go->name() : "null"; }
};

// Several functions in one Fn share one script name, and their order is the order of preference.
// ByCount has a single form per count, so a wrong type there gives that form's own argument error.
// ByType has two forms of one argument, so a value fitting neither gives "No matched override
// function to call".
const Kit::MemberDecl kProbe[] = {
    Kit::Fn<&Probe::EnumEcho>("EnumEcho"),
    Kit::Fn<&Probe::SumPair>("SumPair"),
    Kit::Fn<&Probe::Fieldless>("Fieldless"),
    Kit::Fn<&Probe::Opt>("Opt"),
    Kit::Fn<&Probe::OptLevel>("OptLevel"),
    Kit::Fn<&Probe::OptColor>("OptColor"),
    Kit::Fn<&Probe::Ints>("Ints"),
    Kit::Fn<&Probe::Bytes>("Bytes"),
    Kit::Fn<&Probe::Texts>("Texts"),
    Kit::Fn<&Probe::Numbers>("Numbers"),
    Kit::Fn<&Probe::Objects>("Objects"),
    Kit::Fn<&Probe::Length>("Length"),
    Kit::Fn<&Probe::Maybe>("Maybe"),
    Kit::Fn<&Probe::One, &Probe::Two>("ByCount"),
    Kit::Fn<&Probe::One, &Probe::OneText, &Probe::Two>("ByType"),
    Kit::Fn<&Probe::TextInt, &Probe::TextText, &Probe::IntText>("ByTypes"),
    Kit::Fn<&Probe::Split>("Split"),
    Kit::Fn<&Probe::Double>("Double"),
    Kit::Fn<&Probe::Owner>("Owner"),
};

class KitMarshalTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    // The engine classes have to be bound before the cases run, since these use OvyraEngine.Color
    // and pass objects where a GameObject is asked for.
    for (BindFunction f : BindOvyra::GetBindList()) f(L);
    KorvalithValueType::reg(L);
    Kit::RegisterClass(L, {"Kit.Probe", OvyraEngine::Object::StaticType(), nullptr, nullptr, kProbe});
    // Scripts cannot build these records themselves, and a table with the same field names is
    // refused, so boxed instances are handed over as globals.
    KorvalithObject::pushObject(L, OvyraEngine::Box(Pair2{2, 3}).Get());
    lua_setglobal(L, "pair");
    KorvalithObject::pushObject(L, OvyraEngine::Box(Other2{2, 3}).Get());
    lua_setglobal(L, "other");
    KorvalithObject::pushObject(L, OvyraEngine::Box(NoFields{}).Get());
    lua_setglobal(L, "nofields");
    // The fixture keeps its own reference to the array that the script holds. A test can then
    // check on the native side what a script call did to it.
    held = OvyraEngine::MakeRef<TypedArray<int32_t>>(std::vector<int32_t>{4, 5});
    KorvalithObject::pushVar(L, held);
    lua_setglobal(L, "held");
    ASSERT_EQ(lua_gettop(L), 0);
  }
  // "n: v1|v2" for n results, or the error text.
  std::string Outcome(const std::string& code) {
    // Everything below is counted from this height, so the function works with values already on
    // the stack and can restore it exactly.
    int top = lua_gettop(L);
    std::string out;
    // A chunk that fails to load and one that fails while running both leave one message on top,
    // so a single branch serves both. The || keeps a chunk that did not load from being called.
    if (luaL_loadbuffer(L, code.data(), code.size(), "=kit") != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
      out = lua_tostring(L, -1);
    } else {
      int n = lua_gettop(L) - top;
      out = std::to_string(n) + ": ";
      for (int i = 1; i <= n; ++i) {
        // The script's own tostring gives text for nil and booleans too. lua_tostring returns a
        // null pointer for those, and a std::string must not be built from one.
        lua_getglobal(L, "tostring");
        // top + i is an absolute index, so result i is still found while tostring and its answer
        // sit above the results.
        lua_pushvalue(L, top + i);
        lua_call(L, 1, 1);
        out += (i > 1 ? "|" : "") + std::string(lua_tostring(L, -1));
        lua_pop(L, 1);
      }
    }
    // This drops the results or the error message, whichever was left, so one case cannot affect
    // the next.
    lua_settop(L, top);
    return out;
  }
  Ref<TypedArray<int32_t>> held;
};

// One row per conversion rule. Rounding depends on the path: optionals and array elements round
// halves to even, so 2.5 gives 2 and 3.5 gives 4, while an enumeration goes through the VM's own
// integer conversion. A left-out argument is empty for Opt but an error for OptLevel, although an
// explicit nil is empty for both.
TEST_F(KitMarshalTest, EveryKindOfParameterReadsAsTheChecksSay) {
  lua_pushnumber(L, 2.7);
  // The expected text for 2.7 is taken from lua_tointeger itself, because how a fraction becomes
  // an integer there is up to the VM. A fixed number would tie the case to one build.
  const std::string truncated = std::to_string(static_cast<int32_t>(lua_tointeger(L, -1)));
  lua_pop(L, 1);
  struct Case {
    std::string code;
    // Either the count and values as Outcome writes them, or the complete error message, including
    // the member that it names.
    std::string expect;
  } cases[] = {
      // enumerations: every 32-bit value passes, only a script number
      {"return P.EnumEcho(99), P.EnumEcho(-1)", "2: 99|-1"},
      {"return P.EnumEcho(2.7)", "1: " + truncated},
      {"return P.EnumEcho('2')", "Exception: arg 1 expect number, got string\n  at Kit.Probe.EnumEcho"},
      {"return P.EnumEcho()", "Exception: arg 1 expect number, got no value\n  at Kit.Probe.EnumEcho"},
      // records: the exact boxed type behind a bridge object
      {"return P.SumPair(pair)", "1: 5"},
      {"return P.SumPair({a = 2, b = 3})", "NullReferenceException: Object reference not set to an instance of an object.\n  at Kit.Probe.SumPair"},
      {"return P.SumPair(nil)", "NullReferenceException: Object reference not set to an instance of an object.\n  at Kit.Probe.SumPair"},
      {"return P.SumPair(other)", "InvalidCastException: arg 1 expect Pair2, got Other2\n  at Kit.Probe.SumPair"},
      {"return P.Fieldless(nofields)", "1: copied"},
      // optionals: only nil is empty; then the typed conversion
      {"return P.Opt(nil), P.Opt()", "2: empty|empty"},
      {"return P.Opt(2.5), P.Opt(3.5)", "2: 2|4"},
      {"return P.OptLevel(1), P.OptLevel(nil)", "2: 1|empty"},
      {"return P.OptLevel()",
       "Exception: parameter 1 expected Level, got null, exception: Null object cannot be converted to a value type."
       "\n  at Kit.Probe.OptLevel"},
      {"return P.OptColor(OvyraEngine.Color.red)", "1: set"},
      {"return P.OptColor(3)",
       "Exception: parameter 1 expected Color, got Double, exception: Invalid cast from 'Ovyra.Double' to "
       "'OvyraEngine.Color'.\n  at Kit.Probe.OptColor"},
      // arrays from tables: the border is the length, each element converted
      {"return P.Ints({})", "1: {}"},
      {"return P.Ints({1.5, 2.5, -0.5})", "1: {2,2,0}"},
      {"return P.Bytes({1.5, 2.5, -0.5})",
       "Exception: parameter -1 expected Byte, got Double, exception: Value was either too large or too small for an "
       "unsigned byte.\n  at Kit.Probe.Bytes"},
      {"return P.Bytes({300})",
       "Exception: parameter -1 expected Byte, got Double, exception: Value was either too large or too small for an "
       "unsigned byte.\n  at Kit.Probe.Bytes"},
      {"return P.Ints({nil, 2})", "NullReferenceException: Object reference not set to an instance of an object.\n  at Kit.Probe.Ints"},
      {"return P.Texts({1, 2})", "1: {1,2}"},
      // arrays held by the script: the very object; another element type passes null
      {"return P.Ints(held)", "1: {4,5}"},
      {"return P.Bytes(held), P.Ints(nil), P.Ints(5)", "3: null|null|null"},
      // trailing lists: empty above the top, nil as null, numbers as doubles
      {"return P.Numbers()", "1: 0"},
      {"return P.Numbers(1, 2.5)", "1: 2 1 2.5"},
      {"return P.Numbers(1, 'x')", "Exception: arg 2 expect number, got string\n  at Kit.Probe.Numbers"},
      {"return P.Objects(nil, pair)", "1: 2 null obj"},
      // text views, optional results
      {"return P.Length('four'), P.Length(12345)", "2: 4|5"},
      {"return P.Maybe(true), P.Maybe(false)", "2: 7|nil"},
      // overloads: by count, then the first whose types match
      {"return P.ByCount(1), P.ByCount(1, 2)", "2: one int|two"},
      {"return P.ByCount('x')", "Exception: arg 1 expect number, got string\n  at Kit.Probe.ByCount"},
      {"return P.ByType(1), P.ByType('x'), P.ByType(1, 2)", "3: one int|one text|two"},
      {"return P.ByType(true)", "No matched override function to call"},
      {"return P.ByCount()", "No matched override function to call"},
      // forms sharing a slot's type: each slot is tested against every form's own type
      {"return P.ByTypes('a', 1), P.ByTypes('a', 'b'), P.ByTypes(1, 'b')", "3: text int|text text|int text"},
      {"return P.ByTypes(1, 1)", "No matched override function to call"},
      {"return P.ByTypes('a', true)", "No matched override function to call"},
      // classes: nil is null, anything else must hold the class
      {"return P.Owner(nil)", "1: null"},
      {"return P.Owner(5)", "Exception: arg 1 is not type of GameObject\n  at Kit.Probe.Owner"},
      {"return P.Owner(pair)", "Exception: arg 1 is not type of GameObject\n  at Kit.Probe.Owner"},
      // by-reference parameters: their values after the call follow the result
      {"return P.Split(7, 0, 't', '')", "3: 7|3|t7"},
      {"return P.Double(4)", "1: 8"},
  };
  // P is only a short name for the registered class; the messages still say Kit.Probe because that
  // is the name it was registered under.
  ASSERT_EQ(Run("P = Kit.Probe"), "");
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.code), c.expect) << c.code;
}

// The engine's scene object as scripts see it: one fixture row per member.
TEST_F(KitMarshalTest, TheGameObjectFaceMatchesItsFixture) {
  // The face is a fixed four characters with blanks for what is absent: "igs " is an instance
  // property that can be read and written, "s  c" a static function. The blanks matter, since the
  // strings are compared as they stand.
  struct Row {
    const char* name;
    const char* face;  // "s" static or "i" instance, then g(et) s(et) c(all)
  } rows[] = {
      {"Destroy", "s  c"}, {"DontDestroyOnLoad", "s  c"}, {"Find", "s  c"}, {"Instantiate", "s  c"},
      {"Equals", "i  c"}, {"GetHashCode", "i  c"}, {"GetInstanceID", "i  c"}, {"GetType", "i  c"},
      {"SetActive", "i  c"}, {"ToString", "i  c"}, {"activeInHierarchy", "ig  "}, {"activeSelf", "ig  "},
      {"layer", "igs "}, {"name", "igs "}, {"tag", "igs "}, {"transform", "ig  "},
  };
  std::vector<Kit::MemberFace> face = Kit::Describe(L, "OvyraEngine.GameObject");
  std::vector<std::string> got, want;
  for (const auto& m : face)
    got.push_back(m.name + std::string(" ") + (m.isStatic ? "s" : "i") + (m.get ? "g" : " ") + (m.set ? "s" : " ") +
                  (m.call ? "c" : " "));
  for (const Row& r : rows) want.push_back(r.name + std::string(" ") + r.face);
  // Whole lists are compared, so a member too many, one too few or a different order fails. The
  // rows put the statics first and then the instance members, each group with capitals before
  // small letters, and a newly bound member needs its row at that place.
  EXPECT_EQ(got, want);
}

// Changes the array in place and returns nothing, so the change can be seen afterwards only if the
// caller's own array was passed and not a copy. The array must have at least one element.
struct Writer {
  static void Bump(Ref<TypedArray<int32_t>> a) { a->items[0] += 10; }
};

class Gauge : public OvyraEngine::Object {
 public:
  static const Type* StaticType() {
    static const Type* t = Type::Register({"Gauge", "Kit", OvyraEngine::kGameModule, Object::StaticType(), 0, nullptr});
    return t;
  }
  const Type* GetType() const override { return StaticType(); }
  // One value for the whole class, and it lives as long as the process: the 5 written by the test
  // below stays. The level field, in contrast, starts at 3 in each new object.
  static inline int32_t made = 0;
  static int32_t Made() { return made; }
  int32_t Read() const { return level; }
  int32_t level = 3;
};

// One declaration line a member: the side from the function, fields and static data
// members as properties.
TEST_F(KitMarshalTest, DeclarationsTakeTheSideFromTheMemberItself) {
  // The declarations don't say which members are static. C++ already tells them apart, since
  // &Gauge::made is a plain pointer and &Gauge::level a pointer to member, and the kit can choose
  // the side from that.
  const Kit::MemberDecl kGauge[] = {
      Kit::Fn<&Gauge::Made>("Made"),
      Kit::Fn<&Gauge::Read>("Read"),
      Kit::Field<&Gauge::level>("level"),
      Kit::Field<&Gauge::made>("made"),
  };
  Kit::RegisterClass(L, {"Kit.Gauge", Gauge::StaticType(), nullptr, nullptr, kGauge});
  KorvalithObject::pushValue(L, OvyraEngine::MakeRef<Gauge>());
  lua_setglobal(L, "g");
  // The property is written and then read back through the function as well, which shows that both
  // reach the same variable. The next line confirms it from the native side.
  EXPECT_EQ(Outcome("Kit.Gauge.made = 5 return Kit.Gauge.Made(), Kit.Gauge.made"), "2: 5|5");
  EXPECT_EQ(Gauge::made, 5);
  EXPECT_EQ(Outcome("g.level = 9 return g:Read(), g.level"), "2: 9|9");
  // Each member exists on one side only. Asking the instance for the static function, or the class
  // for the instance method, reads as nil and raises nothing.
  EXPECT_EQ(Outcome("return g.Made, Kit.Gauge.Read"), "2: nil|nil");
  // A failed property write is reported under the name set_made, and the assigned value counts as
  // argument 2.
  EXPECT_EQ(Outcome("Kit.Gauge.made = 'x'"), "Exception: arg 2 expect number, got string\n  at Kit.Gauge.set_made");
}

// Values made by a constructor whose trailing arguments may be left out; one form of an
// overloaded function picked by its signature.
TEST_F(KitMarshalTest, ConstructorsWithOptionalArgumentsAndPickedOverloads) {
  using OvyraEngine::Color;
  using OvyraEngine::Quaternion;
  using OvyraEngine::Vector3;
  // Euler is overloaded, so its bare address does not name one function. The signature selects the
  // form that takes a Vector3.
  const Kit::MemberDecl kMade[] = {
      Kit::Fn<Kit::Sig<Quaternion(Vector3)>::Of<&Quaternion::Euler>>("EulerY"),
  };
  // Each Opt supplies a value for an argument that is left out: 0 for the three colour channels
  // and 1 for alpha. Tint(1, 0.5) therefore gives 1, 0.5, 0, 1.
  Kit::RegisterClass(L, {"Kit.Tint", Kit::StaticClassType("Tint", "Kit", OvyraEngine::kGameModule), nullptr,
                         &Kit::Constructor<Color, Kit::Opt<float>, Kit::Opt<float>, Kit::Opt<float>, Kit::Opt<float, 1>>,
                         kMade});
  EXPECT_EQ(Outcome("return Kit.Tint(1, 0.5)"), "1: Color(1.000000,0.500000,0.000000,1.000000)");
  // A nil in the middle counts as left out as well, so the second channel becomes 0 while the
  // arguments after it keep their places.
  EXPECT_EQ(Outcome("return Kit.Tint(1, nil, 1, 0.25)"), "1: Color(1.000000,0.000000,1.000000,0.250000)");
  // The class being called takes slot 1, so the first constructor argument is reported as arg 2.
  // The message names the type that is built, not the script name Kit.Tint.
  EXPECT_EQ(Outcome("return Kit.Tint('x')"), "Exception: arg 2 expect number, got string\n  at OvyraEngine.Color (constructor)");
  EXPECT_EQ(Outcome("return Kit.Tint.EulerY(OvyraEngine.Vector3.New(0, 90, 0)) == OvyraEngine.Quaternion.Euler(0, 90, 0)"),
            "1: true");
}

TEST_F(KitMarshalTest, AHeldArrayArrivesAsTheSameObject) {
  const Kit::MemberDecl kWriter[] = {Kit::Fn<&Writer::Bump>("Bump")};
  Kit::RegisterClass(L, {"Kit.Writer", OvyraEngine::Object::StaticType(), nullptr, nullptr, kWriter});
  // The held array is {4,5}, and adding 10 to its first element gives 14. The script's index 1 is
  // the native items[0], which the next line reads through the fixture's own reference.
  EXPECT_EQ(Outcome("Kit.Writer.Bump(held) return held[1]"), "1: 14");
  EXPECT_EQ(held->items[0], 14);
}


}  // namespace

// Two callable types with different signatures, so that two forms below can differ in nothing but
// the callable they accept.
OVYRA_DELEGATE(ChosenIntAction, void(int32_t))
OVYRA_DELEGATE_IMPL(ChosenIntAction, "Kit")
OVYRA_DELEGATE(ChosenTextAction, void(std::string))
OVYRA_DELEGATE_IMPL(ChosenTextAction, "Kit")

namespace {

// Forms of three slots for the choice below; each says which it is and what it read.
struct Chosen {
  // A GameObject is shown by its name and any other object by its type's name, so the text tells
  // which object arrived and not just that one did.
  static std::string Of(const Object* o) {
    if (!o) return "null";
    if (auto* g = dynamic_cast<const OvyraEngine::GameObject*>(o)) return g->name();
    return o->GetType()->Name();
  }
  // A and B agree in their first two slots, so the third decides between them: a vector selects A,
  // a number B.
  static std::string A(OvyraEngine::GameObject* g, int32_t n, OvyraEngine::Vector3 v) {
    return "A " + Of(g) + " " + std::to_string(n) + " " + OvyraEngine::ValueText(v.z);
  }
  static std::string B(OvyraEngine::GameObject* g, int32_t n, float f) {
    return "B " + Of(g) + " " + std::to_string(n) + " " + OvyraEngine::ValueText(f);
  }
  static std::string C(Ref<OvyraEngine::Component> c, const std::string& s, bool b) {
    return "C " + Of(c.Get()) + " " + s + (b ? " yes" : " no");
  }
  // The optional text is matched as plain text when choosing, but a nil that gets through is shown
  // as "none". D and F also share two slots and differ in the class wanted in the third.
  static std::string D(OvyraEngine::GameObject* g, std::optional<std::string> s, Ref<OvyraEngine::GameObject> h) {
    return "D " + Of(g) + " " + s.value_or("none") + " " + Of(h.Get());
  }
  // The first slot takes any Object, so E can accept a Transform where the forms asking for a
  // GameObject cannot.
  static std::string E(Ref<Object> o, int32_t n, bool b) { return "E " + Of(o.Get()) + " " + std::to_string(n) + (b ? " yes" : " no"); }
  static std::string F(OvyraEngine::GameObject* g, const std::string& s, Ref<OvyraEngine::Transform> t) {
    return "F " + Of(g) + " " + s + " " + Of(t.Get());
  }
  // S1 and S2 take their first argument as self instead of as an ordinary parameter. It still
  // counts as the first slot when the types are matched.
  static std::string S1(Kit::Self<OvyraEngine::GameObject> g, const std::string& s, Ref<OvyraEngine::GameObject> h) {
    return "S1 " + Of(g.p) + " " + s + " " + Of(h.Get());
  }
  static std::string S2(Kit::Self<OvyraEngine::GameObject> g, std::optional<std::string> s, Ref<OvyraEngine::Component> c) {
    return "S2 " + Of(g.p) + " " + s.value_or("none") + " " + Of(c.Get());
  }
  // G1 and G2 differ only in the callable type of the last slot. G3 takes the same callable as G1
  // but a number in the second slot, so neither slot alone settles the choice among the three.
  static std::string G1(OvyraEngine::GameObject* g, const std::string& s, Ref<ChosenIntAction> f) {
    return "G1 " + Of(g) + " " + s + " " + Of(f.Get());
  }
  static std::string G2(OvyraEngine::GameObject* g, const std::string& s, Ref<ChosenTextAction> f) {
    return "G2 " + Of(g) + " " + s + " " + Of(f.Get());
  }
  static std::string G3(OvyraEngine::GameObject* g, int32_t n, Ref<ChosenIntAction> f) {
    return "G3 " + Of(g) + " " + std::to_string(n) + " " + Of(f.Get());
  }
};

// The choice among forms of one count answers as testing each form in declaration order
// with matchType and reading the first that passes slot by slot, for every value in every
// slot: forms with no slot in common, forms sharing their first slots, forms reading their
// self, and forms told apart by a callable. What a form reads from a handle, a destroyed
// one or a callable included, is what the form alone reads.
TEST_F(KitMarshalTest, TheOverloadChoiceAnswersAsTheFormsTestedInOrder) {
  using OvyraEngine::GameObject;
  using OvyraEngine::TypeOf;
  Ref<GameObject> go = GameObject::Create("picked");
  Ref<GameObject> gone = GameObject::Create("gone");
  KorvalithObject::pushValue(L, go);
  lua_setglobal(L, "go");
  KorvalithObject::pushValue(L, Ref<OvyraEngine::Transform>(go->transform()));
  lua_setglobal(L, "tr");
  KorvalithObject::pushValue(L, gone);
  lua_setglobal(L, "gone");
  // Destroyed only after the handle was pushed, so the script holds a handle to a dead object. The
  // native Ref is still there too.
  OvyraEngine::EngineObject::DestroyImmediate(gone.Get());
  KorvalithObject::pushVar(L, OvyraEngine::Box(std::string("boxed")));
  lua_setglobal(L, "boxed");
  KorvalithObject::pushValue(L, OvyraEngine::MakeDelegate<ChosenIntAction>([](int32_t) {}));
  lua_setglobal(L, "act");
  KorvalithObject::pushValue(L, OvyraEngine::MakeDelegate<ChosenTextAction>([](std::string) {}));
  lua_setglobal(L, "textAct");
  // inst has the shape of a script class instance: a plain table that leads to its native object
  // through __base.
  ASSERT_EQ(Run("v = OvyraEngine.Vector3(1, 2, 3) inst = { __base = tr }"), "");
  // Fourteen values in three slots make 14 * 14 * 14 = 2744 calls for each member, in each reading
  // mode. A value added here multiplies the run accordingly.
  const char* values[] = {"nil", "true", "2",  "'s'",   "{}",    "v",    "print",
                          "go",  "tr",   "gone", "boxed", "inst", "act", "textAct"};

  // A form bound on its own, with the slot types that matchType tests for it. The types are
  // written by hand and must follow the parameters of the function; a wrong entry would make the
  // reference pick a different form.
  struct Form {
    lua_CFunction call;
    std::vector<const Type*> types;
  };
  const Type* go_ = TypeOf<GameObject>();
  const Type* i32 = TypeOf<int32_t>();
  const Type* text = TypeOf<std::string>();
  const Form a{&Kit::Static<&Chosen::A>, {go_, i32, TypeOf<OvyraEngine::Vector3>()}};
  const Form b{&Kit::Static<&Chosen::B>, {go_, i32, TypeOf<float>()}};
  const Form c{&Kit::Static<&Chosen::C>, {OvyraEngine::Component::StaticType(), text, TypeOf<bool>()}};
  const Form d{&Kit::Static<&Chosen::D>, {go_, text, go_}};
  const Form e{&Kit::Static<&Chosen::E>, {Object::StaticType(), i32, TypeOf<bool>()}};
  const Form f{&Kit::Static<&Chosen::F>, {go_, text, OvyraEngine::Transform::StaticType()}};
  const Form s1{&Kit::Static<&Chosen::S1>, {go_, text, go_}};
  const Form s2{&Kit::Static<&Chosen::S2>, {go_, text, OvyraEngine::Component::StaticType()}};
  const Form g1{&Kit::Static<&Chosen::G1>, {go_, text, ChosenIntAction::StaticType()}};
  const Form g2{&Kit::Static<&Chosen::G2>, {go_, text, ChosenTextAction::StaticType()}};
  const Form g3{&Kit::Static<&Chosen::G3>, {go_, i32, ChosenIntAction::StaticType()}};
  // The forms must be listed in the same order as the template arguments of the chooser, because
  // where several fit the first one wins on both sides.
  struct Member {
    const char* name;
    lua_CFunction chooser;
    std::vector<Form> forms;
  } members[] = {
      {"no slot shared", &Kit::Overloads<&Chosen::A, &Chosen::B, &Chosen::C, &Chosen::D, &Chosen::E>, {a, b, c, d, e}},
      {"first slots shared", &Kit::Overloads<&Chosen::A, &Chosen::B, &Chosen::F>, {a, b, f}},
      {"self shared", &Kit::Overloads<&Chosen::S1, &Chosen::S2>, {s1, s2}},
      {"callables", &Kit::Overloads<&Chosen::G1, &Chosen::G2, &Chosen::G3>, {g1, g2, g3}},
  };
  // Evaluates the expression afresh on each use, so "{}" is a new table every time. The ASSERTs
  // leave only this lambda, not the test.
  auto push = [&](const char* expr) {
    ASSERT_EQ(luaL_loadstring(L, (std::string("return ") + expr).c_str()), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
  };
  // The results of f called on the three values, as text.
  auto outcome = [&](lua_CFunction fn, const char* const* args) {
    // The stack must be empty here. The function then sits in slot 1, and after the call the
    // results start at slot 1, which is where the loop below begins to read.
    lua_pushcfunction(L, fn);
    for (int k = 0; k < 3; ++k) push(args[k]);
    std::string out;
    // On failure the message is the one value left. The prefix keeps a raised error from looking
    // equal to a returned text with the same words.
    if (lua_pcall(L, 3, LUA_MULTRET, 0) != 0) out = "raised ";
    for (int k = 1; k <= lua_gettop(L); ++k) {
      if (k > 1) out += "|";
      // Values other than booleans and strings are written as their type name. A table or userdata
      // printed by tostring could carry an address, and two equal outcomes would then compare as
      // different.
      if (lua_isboolean(L, k))
        out += lua_toboolean(L, k) ? "true" : "false";
      else if (lua_type(L, k) == LUA_TSTRING)
        out += lua_tostring(L, k);
      else
        out += lua_typename(L, lua_type(L, k));
    }
    lua_settop(L, 0);
    return out;
  };
  // Handles read in place from the call's slots where this VM allows it, and through the C API.
  const bool inLineReads = StackSlots::On();
  // The switch outlives this test, so the destructor puts the earlier setting back however the
  // test ends.
  struct Restore {
    bool on;
    ~Restore() { StackSlots::SetOn(on); }
  } restore{inLineReads};
  for (bool inLine : {false, true}) {
    // Where reading in place was off from the start, only the pass through the C API runs.
    if (inLine && !inLineReads) continue;
    StackSlots::SetOn(inLine);
    for (const Member& m : members) {
      for (const char* x : values)
        for (const char* y : values)
          for (const char* z : values) {
            const char* args[] = {x, y, z};
            for (int k = 0; k < 3; ++k) push(args[k]);
            const Form* first = nullptr;
            // Once a form has passed, first is set and the remaining ones are not tested, which is
            // the declaration-order rule that the chooser has to reproduce. For go, 2, 2 form A
            // fails because 2 is no vector, and B is taken.
            for (const Form& form : m.forms)
              if (!first && KorvalithObject::matchType(L, 3, 1, form.types)) first = &form;
            // The arguments were pushed just for matching. outcome pushes its own and needs an
            // empty stack.
            lua_settop(L, 0);
            // Called directly, a chooser without a match returns false and the message as two
            // ordinary results. Called through a registered member, as in the ByType(true) case
            // above, the same text arrives as a raised error.
            const std::string want = first ? outcome(first->call, args) : "false|No matched override function to call";
            // The expected text comes from calling the matching form by itself, so errors have to
            // agree too: if that form raises on a destroyed object, the chooser must raise the
            // same message.
            EXPECT_EQ(outcome(m.chooser, args), want)
                << m.name << ": " << x << ", " << y << ", " << z << (inLine ? " (in line)" : " (C API)");
          }
    }
  }
}

}  // namespace
}  // namespace bridge_test
