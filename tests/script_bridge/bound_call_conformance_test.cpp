// What a script sees of bound members, as one table of snippets and their exact results
// or error texts. It runs under both forms a class table can hold its kit members in: the
// member compiled into a raising function, and the flagged function behind the state's
// wrapper. Both must give the same results, texts and positions.
#include "BridgeFixture.h"
#include "engine/Time.h"
#include "engine/Math.h"
#include "engine_bindings/BindOvyra.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithBind.h"
namespace bridge_test {

class ConfBase : public OvyraEngine::Object {
  OVYRA_TYPE(ConfBase)
 public:
  double Scale(double f) const { return hp * f; }
  int Twice(int v) const { return v * 2; }
  std::string Greet(const std::string& who) const { return "hi " + who; }
  void Nothing() {}
  int Fail() const { throw OvyraEngine::InvalidOperationException("no scaling today"); }
  static double Sum3(double a, double b, double c) { return a + b + c; }
  static int Count() { return 3; }
  static int level;
  double hp = 5;
  std::string secret = "s";
};
int ConfBase::level = 1;
OVYRA_TYPE_IMPL(ConfBase, OvyraEngine::Object, "Conf", OvyraEngine::kGameModule, 0)
class ConfMid : public ConfBase {
  OVYRA_TYPE(ConfMid)
};
OVYRA_TYPE_IMPL(ConfMid, ConfBase, "Conf", OvyraEngine::kGameModule, 0)
class ConfLeaf : public ConfMid {
  OVYRA_TYPE(ConfLeaf)
 public:
  int Depth() const { return 3; }
};
OVYRA_TYPE_IMPL(ConfLeaf, ConfMid, "Conf", OvyraEngine::kGameModule, 0)
class ConfOther : public OvyraEngine::Object {
  OVYRA_TYPE(ConfOther)
};
OVYRA_TYPE_IMPL(ConfOther, OvyraEngine::Object, "Conf", OvyraEngine::kGameModule, 0)

namespace {

namespace Kit = Korvalith::Kit;

int ConfLevel() { return ConfBase::level; }
void ConfSetLevel(int v) { ConfBase::level = v; }

// Handwritten members: two results, and a label only readable.
int Pair(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    KorvalithObject::checkSelf<ConfBase>(L);
    lua_pushliteral(L, "a");
    lua_pushliteral(L, "b");
    return KorvalithObject::ok(L, 2);
  });
}
int Label(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    KorvalithObject::pushValue(L, KorvalithObject::checkSelf<ConfBase>(L)->secret + "!");
    return KorvalithObject::ok(L, 1);
  });
}

// A handwritten setter whose bad value is the machine's own argument error.
int SetCount(lua_State* L) {
  KorvalithObject::checkSelf<ConfBase>(L)->hp = luaL_checknumber(L, 2);
  return KorvalithObject::ok(L);
}

// Raw entries: one throws from inside, one answers nothing, one answers false and a text.
int Explode(lua_State*) { throw OvyraEngine::InvalidOperationException("raw boom"); }
int Quiet(lua_State*) { return 0; }
int Refuse(lua_State* L) {
  lua_pushboolean(L, 0);
  lua_pushliteral(L, "refused");
  return 2;
}

const Kit::MemberDecl kBase[] = {
    Kit::Fn<&ConfBase::Scale>("Scale"),
    Kit::Fn<&ConfBase::Twice>("Twice"),
    Kit::Fn<&ConfBase::Greet>("Greet"),
    Kit::Fn<&ConfBase::Nothing>("Nothing"),
    Kit::Fn<&ConfBase::Fail>("Fail"),
    Kit::Raw("Pair", &Pair),
    Kit::Raw("Explode", &Explode),
    Kit::Raw("Quiet", &Quiet),
    Kit::Raw("Refuse", &Refuse),
    Kit::Fn<&ConfBase::Sum3>("Sum3"),
    Kit::Fn<&ConfBase::Count, &ConfBase::Sum3>("Pick"),
    Kit::Field<&ConfBase::hp>("hp"),
    Kit::RawProp("label", &Label, nullptr, Kit::Side::Instance),
    Kit::RawProp("count", nullptr, &SetCount, Kit::Side::Instance),
    Kit::Field<&ConfBase::secret, Kit::Access::WriteOnly>("secret"),
    Kit::Prop<&ConfLevel, &ConfSetLevel>("level"),
    Kit::Prop<&ConfBase::Count>("frozen"),
};
const Kit::MemberDecl kLeaf[] = {
    Kit::Fn<&ConfLeaf::Depth>("Depth"),
};

struct Snippet {
  const char* code;
  const char* expect;  // "n: v1|v2" for n results, or the error text
};

// Positions: the snippet chunk is named "conf", and every snippet is one line.
const Snippet kSnippets[] = {
    // hits: own, inherited through two parents, statics through the type tables
    {"return obj:Scale(2)", "1: 10"},
    {"return obj:Depth()", "1: 3"},
    {"return obj.hp", "1: 5"},
    {"obj.hp = 7 local a, b = obj.hp, obj:Scale(1) obj.hp = 5 return a, b", "2: 7|7"},
    {"return Conf.Base.Sum3(1, 2, 3)", "1: 6"},
    {"return Conf.Leaf.Sum3(1, 2, 3)", "1: 6"},
    {"return Conf.Leaf.Pick(), Conf.Leaf.Pick(1, 1, 1)", "2: 3|3"},
    {"return obj:ToString() == tostring(obj), obj:Equals(obj)", "2: true|true"},
    {"return obj.label", "1: s!"},
    {"obj.secret = 'x' return obj.label", "1: x!"},
    {"return type(obj.Scale), obj.Scale == obj.Scale", "2: function|true"},
    // misses and unknown names
    {"return obj.nothing", "1: nil"},
    {"return obj.__typename", "1: nil"},
    {"return Conf.Leaf.nothing, Conf.Base.Scale, obj.Sum3", "3: nil|nil|nil"},
    {"obj.unknown = 5 return rawequal(obj.unknown, nil)", "1: true"},
    {"Conf.Leaf.unknown = 5 return rawget(Conf.Leaf, 'unknown')", "1: nil"},
    // properties without a getter or a setter, with the caller's position
    {"return obj.secret", "conf:1: property secret is write only"},
    {"obj.label = 1", "conf:1: property label is read only"},
    {"local t = obj.hp + obj.secret", "conf:1: property secret is write only"},
    {"Conf.Base.frozen = 2", "conf:1: property frozen is read only"},
    {"Conf.Leaf.frozen = 2", "conf:1: property frozen is read only"},
    // argument errors, by slot, from a tail call and from a plain call alike
    {"return obj:Scale('x')", "Exception: arg 2 expect number, got string\n  at Conf.Base.Scale"},
    {"return obj:Scale()", "Exception: arg 2 expect number, got no value\n  at Conf.Base.Scale"},
    {"return Conf.Base.Sum3(1, 2)", "Exception: arg 3 expect number, got no value\n  at Conf.Base.Sum3"},
    {"return Conf.Base.Sum3(1, {}, 2)", "Exception: arg 2 expect number, got table\n  at Conf.Base.Sum3"},
    {"local v = obj:Scale('x')", "Exception: arg 2 expect number, got string\n  at Conf.Base.Scale"},
    {"local v = Conf.Base.Sum3(1, 2)", "Exception: arg 3 expect number, got no value\n  at Conf.Base.Sum3"},
    {"local f = obj.Scale local v = f(nil, 1)", "Exception: arg 1 expect self, but get null\n  at Conf.Base.Scale"},
    {"obj.hp = 'many'", "Exception: arg 2 expect number, got string\n  at Conf.Base.set_hp"},
    {"return Conf.Base.Pick('x')", "No matched override function to call"},
    // self
    {"return obj.Scale(nil, 2)", "Exception: arg 1 expect self, but get null\n  at Conf.Base.Scale"},
    {"return obj.Scale(5, 2)", "Exception: arg 1 expect self, but get null\n  at Conf.Base.Scale"},
    {"return obj.Scale({}, 2)", "Exception: arg 1 expect self, but get null\n  at Conf.Base.Scale"},
    {"return obj.Scale(other, 2)",
     "InvalidCastException: Unable to cast object of type 'Conf.ConfOther' to type 'Conf.ConfBase'.\n  at "
     "Conf.Base.Scale"},
    {"return obj.Depth(base)",
     "InvalidCastException: Unable to cast object of type 'Conf.ConfBase' to type 'Conf.ConfLeaf'.\n  at "
     "Conf.Leaf.Depth"},
    {"return base:Scale(2)", "1: 10"},
    // numeric strings are no numbers to the argument checks; number conversions
    {"return obj:Scale('3')", "Exception: arg 2 expect number, got string\n  at Conf.Base.Scale"},
    {"return obj:Twice('21')", "Exception: arg 2 expect number, got string\n  at Conf.Base.Twice"},
    {"return obj:Twice(21), obj:Twice(2.9), obj:Twice(-2.9)", "3: 42|4|-4"},
    {"return Conf.Base.Sum3('1', '0x10', 1e1)", "Exception: arg 1 expect number, got string\n  at Conf.Base.Sum3"},
    {"return Conf.Base.Sum3(1, 0x10, 1e1)", "1: 27"},
    {"return obj:Greet(12)", "1: hi 12"},
    // result counts
    {"return obj:Nothing()", "0: "},
    {"return select('#', obj:Nothing())", "1: 0"},
    {"return obj:Pair()", "2: a|b"},
    {"return select('#', obj:Pair())", "1: 2"},
    {"return (obj:Pair())", "1: a"},
    // errors inside members, and inside protected calls of them
    {"return obj:Fail()", "InvalidOperationException: no scaling today\n  at Conf.Base.Fail"},
    {"return pcall(obj.Fail, obj)", "2: false|InvalidOperationException: no scaling today\n  at Conf.Base.Fail"},
    {"return pcall(obj.Scale, obj, 'x')", "2: false|Exception: arg 2 expect number, got string\n  at Conf.Base.Scale"},
    {"return pcall(function() return obj.secret end)", "2: false|conf:1: property secret is write only"},
    {"local ok, e = pcall(obj.Fail, obj) return obj:Scale(1)", "1: 5"},
    // raw entries: a C++ exception is the script error with its text; the flag convention
    {"return obj:Explode()", "InvalidOperationException: raw boom\n  at Conf.Base.Explode"},
    {"return pcall(obj.Explode, obj)", "2: false|InvalidOperationException: raw boom\n  at Conf.Base.Explode"},
    {"local ok, e = pcall(obj.Explode, obj) return obj:Scale(1)", "1: 5"},
    {"return obj:Quiet()", "assertion failed!"},
    {"return obj:Refuse()", "refused"},
    {"return Conf.Base.Explode", "1: nil"},  // instance side only
};

class BoundCallConformanceTest : public BridgeTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    saved_ = KorvalithObject::compiledMembers;
    KorvalithObject::compiledMembers = GetParam();
    Kit::RegisterClass(L, {"Conf.Base", ConfBase::StaticType(), nullptr, nullptr, kBase});
    Kit::RegisterClass(L, {"Conf.Mid", ConfMid::StaticType(), ConfBase::StaticType(), nullptr, {}});
    Kit::RegisterClass(L, {"Conf.Leaf", ConfLeaf::StaticType(), ConfMid::StaticType(), nullptr, kLeaf});
    Kit::RegisterClass(L, {"Conf.Other", ConfOther::StaticType(), nullptr, nullptr, {}});
    ConfBase::level = 1;
    Publish("obj", MakeRef<ConfLeaf>());
    Publish("base", MakeRef<ConfBase>());
    Publish("other", MakeRef<ConfOther>());
  }
  void TearDown() override {
    KorvalithObject::compiledMembers = saved_;
    BridgeTest::TearDown();
  }
  void Publish(const char* name, const Ref<Object>& o) {
    KorvalithObject::pushValue(L, o);
    lua_setglobal(L, name);
  }
  // "n: v1|v2" or the error text.
  std::string Outcome(const char* code) {
    int top = lua_gettop(L);
    std::string out;
    if (luaL_loadbuffer(L, code, std::strlen(code), "=conf") != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
      out = lua_tostring(L, -1);
    } else {
      int n = lua_gettop(L) - top;
      out = std::to_string(n) + ": ";
      lua_getglobal(L, "tostring");
      for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, top + i);
        lua_call(L, 1, 1);
        out += (i > 1 ? "|" : "") + std::string(lua_tostring(L, -1));
        lua_pop(L, 1);
      }
    }
    lua_settop(L, top);
    return out;
  }

 private:
  bool saved_ = true;
};

TEST_P(BoundCallConformanceTest, EverySnippetGivesItsResultOrText) {
  for (const Snippet& s : kSnippets) {
    // Each snippet twice: the second run is the one a compiled script loop repeats.
    EXPECT_EQ(Outcome(s.code), s.expect) << s.code;
    EXPECT_EQ(Outcome(s.code), s.expect) << s.code << " (again)";
  }
}

// The table above compares two different forms only if the class tables really hold them.
TEST_P(BoundCallConformanceTest, ClassTablesHoldTheFormAsked) {
  LuaCSFunction flagged = &Kit::Method<&ConfBase::Scale>;
  LuaCSFunction raising = KorvalithObject::RaisingFormOf(flagged);
  ASSERT_NE(raising, nullptr);
  ASSERT_NE(raising, flagged);
  lua_getfield(L, LUA_REGISTRYINDEX, ObjectCache::getAQName(ConfBase::StaticType()).c_str());
  lua_getfield(L, -1, "Scale");
  LuaCSFunction held = lua_tocfunction(L, -1);
  lua_pop(L, 2);
  if (GetParam())
    EXPECT_EQ(held, raising);
  else
    EXPECT_TRUE(held != raising && held != flagged);  // the wrapper around the flagged form
  EXPECT_EQ(KorvalithObject::RaisingFormOf(&Pair), nullptr);  // handwritten: flagged only
}

// Hot loops: the lookups must not stop a loop that calls members from being compiled, and
// a compiled loop must see the same values and the same errors.
TEST_P(BoundCallConformanceTest, LoopsOverMembersGiveTheSameResults) {
  EXPECT_EQ(Outcome("local x = 0 for i = 1, 300 do x = x + obj:Scale(1) + obj.hp + Conf.Leaf.Sum3(i, 0, 0) end return x"),
            "1: 48150");
  EXPECT_EQ(Outcome("for i = 1, 300 do obj.hp = i end return obj.hp"), "1: 300");
  EXPECT_EQ(Outcome("local n = 0 for i = 1, 300 do if obj.nothing == nil then n = n + 1 end end return n"), "1: 300");
  EXPECT_EQ(Outcome("for i = 1, 300 do local v = obj.hp if i == 250 then return obj.secret end end"),
            "conf:1: property secret is write only");
  EXPECT_EQ(Outcome("for i = 1, 300 do obj:Scale(i < 250 and i or 'x') end"),
            "Exception: arg 2 expect number, got string\n  at Conf.Base.Scale");
}

// Assignments, once and in a compiled loop: a kit setter's failure is its message alone; a
// handwritten setter is called from the lookup's line 10 under the name "set", so an
// argument error the machine raises in it says so.
TEST_P(BoundCallConformanceTest, SetterFailuresKeepTheirTextsInLoopsToo) {
  const char* kHandText = "[string \"temp buffer\"]:10: bad argument #2 to 'set' (number expected, got string)";
  const Snippet cases[] = {
      {"obj.hp = 'x'", "Exception: arg 2 expect number, got string\n  at Conf.Base.set_hp"},
      {"for i = 1, 300 do obj.hp = i < 250 and i or 'x' end", "Exception: arg 2 expect number, got string\n  at Conf.Base.set_hp"},
      {"for i = 1, 300 do obj.hp = i < 250 and i or 'x' end return obj.hp", "Exception: arg 2 expect number, got string\n  at Conf.Base.set_hp"},
      {"local ok = pcall(function() for i = 1, 300 do obj.hp = i < 250 and i or 'x' end end) return ok, obj.hp",
       "2: false|249"},
      {"obj.count = 'x'", kHandText},
      {"for i = 1, 300 do obj.count = i < 250 and i or 'x' end", kHandText},
      {"for i = 1, 300 do obj.count = i end return obj.hp", "1: 300"},
      {"for i = 1, 300 do Conf.Leaf.level = i < 250 and i or {} end", "Exception: arg 2 expect number, got table\n  at Conf.Base.set_level"},
      {"for i = 1, 300 do Conf.Leaf.level = i end return Conf.Base.level", "1: 300"},
  };
  for (const Snippet& c : cases) EXPECT_EQ(Outcome(c.code), c.expect) << c.code;
}

// Static properties of the class and of a parent, read and written from scripts.
TEST_P(BoundCallConformanceTest, StaticPropertiesReadAndWrite) {
  EXPECT_EQ(Outcome("return Conf.Base.level"), "1: 1");
  EXPECT_EQ(Outcome("Conf.Base.level = 4 return Conf.Base.level, Conf.Leaf.level"), "2: 4|4");
  EXPECT_EQ(Outcome("Conf.Leaf.level = 9 return Conf.Base.level"), "1: 9");
  EXPECT_EQ(ConfBase::level, 9);
  EXPECT_EQ(Outcome("Conf.Base.level = {}"), "Exception: arg 2 expect number, got table\n  at Conf.Base.set_level");
  EXPECT_EQ(Outcome("Conf.Leaf.level = '9'"), "Exception: arg 2 expect number, got string\n  at Conf.Base.set_level");
}

// Static setters of every kind of value, each read back; a handwritten flagged setter
// reads its value from slot 2 like the kit's static form; the engine's own time scale.
enum class Mood { Calm = 0, Cross = 2 };
struct Statics {
  static inline float f = 0;
  static inline double d = 0;
  static inline int32_t i = 0;
  static inline uint8_t b8 = 0;
  static inline bool flag = false;
  static inline std::string text;
  static inline std::optional<std::string> maybe;
  static inline Mood mood = Mood::Calm;
  static inline OvyraEngine::Vector3 v;
  static inline Ref<ConfBase> obj;
};
template <auto& V>
auto Read() {
  return V;
}
template <auto& V>
void Write(std::remove_reference_t<decltype(V)> x) {
  V = std::move(x);
}
int HandSetText(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    Statics::text = "hand " + Kit::Get<std::string>(L, 2);
    return KorvalithObject::ok(L);
  });
}
#define STATIC_PROP(name, var) Kit::Prop<&Read<var>, &Write<var>>(name)
const Kit::MemberDecl kStatics[] = {
    STATIC_PROP("f", Statics::f),       STATIC_PROP("d", Statics::d),         STATIC_PROP("i", Statics::i),
    STATIC_PROP("b8", Statics::b8),     STATIC_PROP("flag", Statics::flag),   STATIC_PROP("text", Statics::text),
    STATIC_PROP("maybe", Statics::maybe), STATIC_PROP("mood", Statics::mood), STATIC_PROP("v", Statics::v),
    STATIC_PROP("obj", Statics::obj),
    Kit::RawProp("hand", &Kit::Static<&Read<Statics::text>>, &HandSetText, Kit::Side::Static),
};
#undef STATIC_PROP

TEST_P(BoundCallConformanceTest, StaticSettersOfEveryKind) {
  static const Type* statics = Type::Register(
      {"Statics", "Conf", OvyraEngine::kGameModule, Object::StaticType(), OvyraEngine::kTypeStatic, nullptr});
  Kit::RegisterClass(L, {"Conf.Statics", statics, nullptr, nullptr, kStatics});
  for (BindFunction f : BindOvyra::GetBindList()) f(L);
  struct Case {
    const char* code;
    const char* expect;
  } cases[] = {
      {"S.f = 0.5 return S.f", "1: 0.5"},
      {"S.d = 1e300 return S.d", "1: 1e+300"},
      {"S.i = -7.9 return S.i", "1: -7"},
      {"S.b8 = 258 return S.b8", "1: 2"},
      {"S.flag = true return S.flag", "1: true"},
      {"S.text = 'abc' return S.text", "1: abc"},
      {"S.maybe = nil return S.maybe", "1: nil"},
      {"S.maybe = 'x' return S.maybe", "1: x"},
      {"S.mood = 2 return S.mood", "1: 2"},
      {"S.v = OvyraEngine.Vector3(1, 2, 3) return S.v[2]", "1: 2"},
      {"S.obj = base return S.obj == base", "1: true"},
      {"S.obj = nil return S.obj", "1: nil"},
      {"S.hand = 'made' return S.text", "1: hand made"},
      {"OvyraEngine.Time.timeScale = 0.5 return OvyraEngine.Time.timeScale", "1: 0.5"},
      {"OvyraEngine.Time.timeScale = 1 return OvyraEngine.Time.timeScale", "1: 1"},
      {"S.flag = 1", "Exception: arg 2 expect boolean, got number\n  at Conf.Statics.set_flag"},
      {"OvyraEngine.Time.time = 3", "conf:1: property time is read only"},
  };
  for (const auto& c : cases) {
    std::string code = std::string("local S = Conf.Statics ") + c.code;
    EXPECT_EQ(Outcome(code.c_str()), c.expect) << c.code;
  }
  EXPECT_EQ(Statics::obj, nullptr);
  EXPECT_FLOAT_EQ(Statics::f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(BothForms, BoundCallConformanceTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Compiled" : "Flagged"; });

}  // namespace
}  // namespace bridge_test
