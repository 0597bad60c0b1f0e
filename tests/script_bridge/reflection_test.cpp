// Objects without a binding: members through the type registry, lists and maps, overloads.
#include "BridgeFixture.h"
#include "engine/core/Collections.h"
#include "engine/core/Reflect.h"
#include "script_bridge/KorvalithVarObject.h"

namespace bridge_test {

// A class with no binding table: scripts see just what Describe files in the type registry. The
// tests rely on the starting values 3 and 9.
class Gadget : public OvyraEngine::Object {
  OVYRA_TYPE(Gadget)
 public:
  // f and g share the script name "f", and their results differ in form, so the answer shows which
  // one ran.
  int f(int v) { return v + 1; }
  std::string g(const std::string& s) { return "s:" + s; }
  int two(int a, int b) { return a + b; }
  static int twice(int v) { return v * 2; }
  int power = 3;
  int hidden = 9;
};
OVYRA_TYPE_IMPL(Gadget, OvyraEngine::Object, "Test", OvyraEngine::kGameModule, 0)

namespace {

namespace Reflect = OvyraEngine::Reflect;
using OvyraEngine::Box;

class ReflectionTest : public BridgeTest {
 protected:
  // The type object is shared by every test in the process while SetUp runs for each, so the flag
  // keeps the members from being added again.
  static void Describe() {
    static bool done = false;
    if (done) return;
    done = true;
    const Type* t = Gadget::StaticType();
    t->AddMember(Reflect::Method<&Gadget::f>("f"));
    t->AddMember(Reflect::Method<&Gadget::g>("f"));  // an overload
    t->AddMember(Reflect::Method<&Gadget::two>("two"));
    t->AddMember(Reflect::Method<&Gadget::twice>("twice"));
    t->AddMember(Reflect::Field<&Gadget::power>("power"));
    // Filed but marked non-public, so a script lookup fails as it does for an unknown name.
    t->AddMember(Reflect::NonPublic(Reflect::Field<&Gadget::hidden>("hidden")));
  }
  // o is an instance and cls a handle on the class itself, through which statics are called
  // without an object.
  void SetUp() override {
    BridgeTest::SetUp();
    Describe();
    gadget = MakeRef<Gadget>();
    KorvalithObject::pushValue(L, gadget);
    lua_setglobal(L, "o");
    KorvalithObject::pushValue(L, MakeRef<LuaClassObject>(Gadget::StaticType()));
    lua_setglobal(L, "cls");
  }
  // The same object scripts see as o, so a test can check a script's write on the native side.
  Ref<Gadget> gadget;
};

// The number 1 selects f and gives 2; the string 'x' selects g and gives "s:x".
TEST_F(ReflectionTest, OverloadsAreChosenByArgumentKind) {
  struct Case {
    const char* expr;
    const char* expect;
  } cases[] = {
      {"o:f(1)", "2"},
      {"o:f('x')", "s:x"},
      {"o:two(1, 2)", "3"},
      {"cls.twice(4)", "8"},  // a static through a class handle, arguments from slot 2
      {"o.power", "3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expr), c.expect) << c.expr;
  // A numeric string is converted to the field's int, and the result is read from the native
  // object rather than back through the script.
  ASSERT_EQ(Run("o.power = '7'"), "");
  EXPECT_EQ(gadget->power, 7);
}

// A boolean fits neither overload of f, and two needs both its arguments. In the last row the read
// of power succeeds and yields a number, so the error is Lua's own for indexing it.
TEST_F(ReflectionTest, MismatchesAndUnsupportedWritesFail) {
  struct Case {
    const char* code;
    const char* message;
  } cases[] = {
      {"return o:f(true)", "No matched override function to call"},
      {"return o:two(1)", "No matched override function to call"},
      {"return o.nothing", "Can't find nothing"},
      {"o.f = 1", "Method can't set"},
      {"o[1] = 5", "Test.Gadget can't be indexed by number"},
      {"o[{}] = 5", "Test.Gadget can't be indexed by object"},
      {"return o[1]", "Test.Gadget can't be indexed by number"},
      {"return o.hidden", "Can't find hidden"},  // not registered as public
      {"return o.power.x", "attempt to index"},
  };
  for (const auto& c : cases) {
    std::string err = Run(c.code);
    EXPECT_TRUE(Contains(err, c.message)) << c.code << " gave " << err;
  }
  EXPECT_EQ(gadget->hidden, 9);
}

TEST_F(ReflectionTest, ListsAndMaps) {
  auto list = MakeRef<OvyraEngine::ObjectList>(OvyraEngine::TypeOf<int32_t>());
  // The containers store objects, so each int is boxed, with its width spelled out to match the
  // element type.
  list->items = {Box(int32_t{10}), Box(int32_t{20})};
  KorvalithObject::pushValue(L, list);
  lua_setglobal(L, "list");
  auto map = MakeRef<OvyraEngine::ObjectDictionary>(OvyraEngine::TypeOf<std::string>(), OvyraEngine::TypeOf<int32_t>());
  map->Set(Box(std::string("k")), Box(int32_t{5}));
  KorvalithObject::pushValue(L, map);
  lua_setglobal(L, "map");
  EXPECT_EQ(Eval("list[0]"), "10");  // as the list counts
  EXPECT_EQ(Eval("list[1]"), "20");
  // With two items the valid indices are 0 and 1, so 2 is the first one past the end.
  EXPECT_TRUE(Contains(Run("return list[2]"), "Index was out of range"));
  // Writes convert to the declared element type: 21.5 is rounded to 22, not cut to 21, and '6'
  // becomes the int 6. The map had no key n, so that assignment adds an entry.
  ASSERT_EQ(Run("list[1] = 21.5; map.n = '6'"), "");
  EXPECT_EQ(OvyraEngine::Unbox<int32_t>(list->items[1]), 22);
  EXPECT_EQ(Eval("map.k"), "5");
  EXPECT_EQ(Eval("map.n"), "6");
}

}  // namespace
}  // namespace bridge_test
