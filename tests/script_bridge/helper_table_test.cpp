// The helper table "Korvalith": version and out marker, null tests, iteration, bytes,
// arrays, class creation, casts and script classes.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/core/Collections.h"
#include "engine/core/Reflect.h"
#include "engine_bindings/BindOvyra.h"
#include "script_bridge/KorvalithBind.h"
#include "script_bridge/KorvalithHelper.h"
#include "tests/script_bridge/BridgeFixture.h"

namespace helper_test {

using namespace bridge_test;
using OvyraEngine::Box;
using OvyraEngine::GameObject;
using OvyraEngine::TypeOf;

// A class whose only constructor takes one text.
class Named final : public OvyraEngine::Object {
 public:
  // This one-text constructor is the only way to build a Named, so creating one from script
  // depends on matching a text argument. A number such as 5 finds no form to use.
  explicit Named(std::string n) : name(std::move(n)) {}
  // The function-local static runs the registration and the AddMember call once, on first use, and
  // later calls return the same pointer. The type cannot be found by its text name until this has
  // run.
  static const OvyraEngine::Type* StaticType() {
    static const OvyraEngine::Type* t = [] {
      const OvyraEngine::Type* type = OvyraEngine::Type::Register(
          {"Named", "HelperTest", OvyraEngine::kGameModule, Object::StaticType(), 0, nullptr});
      type->AddMember(OvyraEngine::Reflect::Constructor<Named, std::string>());
      return type;
    }();
    return t;
  }
  const OvyraEngine::Type* GetType() const override { return StaticType(); }
  // The text carries both the class and the constructor argument, so "Named:bob" proves that the
  // right type was built and that the argument reached it.
  std::string ToString() const override { return "Named:" + name; }
  std::string name;
};

class HelperTableTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    // The engine classes and the helper table go into the state first, because the scripts below
    // use both OvyraEngine.* and Korvalith.*.
    for (BindFunction f : BindOvyra::GetBindList()) f(L);
    Helper::reg(L);
    // CreateClass and GetClass look the type up by name, so registration is forced here rather
    // than left to the first native use.
    Named::StaticType();
    ASSERT_EQ(lua_gettop(L), 0);
  }
  // lua_setglobal pops what pushVar pushed, so the stack is level again afterwards.
  void SetGlobal(const char* name, const Ref<Object>& o) {
    KorvalithObject::pushVar(L, o);
    lua_setglobal(L, name);
  }
};

TEST_F(HelperTableTest, VersionAndOutMarker) {
  EXPECT_EQ(Eval("Korvalith.version"), "4113");
  // The write has to raise; a version silently replaced by a script would pass unnoticed.
  EXPECT_TRUE(Contains(Run("Korvalith.version = 1"), "property version is read only"));
  EXPECT_EQ(Eval("rawequal(Korvalith.out, Korvalith.out)"), "true");
  EXPECT_TRUE(Contains(Run("Korvalith()"), "Can't new this object"));
}

TEST_F(HelperTableTest, IsNullAcrossValues) {
  auto live = GameObject::Create("live");
  auto dead = GameObject::Create("dead");
  SetGlobal("live", live);
  SetGlobal("dead", dead);
  // The Ref and the script's handle both still exist after this, so IsNull has to recognise a
  // destroyed engine object behind a handle that is not nil itself.
  OvyraEngine::EngineObject::DestroyImmediate(dead.Get());
  struct Case {
    const char* arg;
    const char* expected;
  } cases[] = {{"nil", "true"}, {"dead", "true"}, {"live", "false"}, {"1", "false"}, {"{}", "false"}, {"'x'", "false"}};
  for (const Case& c : cases) EXPECT_EQ(Eval(std::string("Korvalith.IsNull(") + c.arg + ")"), c.expected) << c.arg;
  OvyraEngine::EngineObject::DestroyImmediate(live.Get());
}

TEST_F(HelperTableTest, IterStopsAtTheEndOrAtANullElement) {
  auto full = MakeRef<OvyraEngine::ObjectList>();
  for (int i = 0; i < 3; ++i) full->items.push_back(MakeRef<Named>("n" + std::to_string(i)));
  auto gap = MakeRef<OvyraEngine::ObjectList>();
  // A generic for ends when its first value is nil. The null in the middle therefore ends the loop
  // after "a", which gives m = 1, and "c" is never visited.
  gap->items = {MakeRef<Named>("a"), nullptr, MakeRef<Named>("c")};
  SetGlobal("full", full);
  SetGlobal("gap", gap);
  ASSERT_EQ(Run("n = 0 for v in Korvalith.iter(full) do n = n + 1 end "
                "m = 0 for v in Korvalith.iter(gap) do m = m + 1 end"),
            "");
  EXPECT_EQ(Eval("n"), "3");
  EXPECT_EQ(Eval("m"), "1");
  EXPECT_TRUE(Contains(Run("Korvalith.iter(5)"), "passed in object isn't enumerable"));
}

TEST_F(HelperTableTest, BytesAndArrays) {
  auto ab = MakeRef<OvyraEngine::ByteArray>(2);
  ab->items = {'A', 'B'};
  SetGlobal("ab", ab);
  // A Type is itself an Object and can be handed to scripts like one. The cast drops the const
  // because Ref<Object> holds a mutable pointer.
  SetGlobal("Int32", Ref<Object>(const_cast<OvyraEngine::Type*>(TypeOf<int32_t>())));
  EXPECT_EQ(Eval("Korvalith.ToString(ab)"), "AB");
  // A value that is no byte array gives nil here, whereas MakeArray below raises on a second
  // argument that is no table.
  EXPECT_EQ(Eval("Korvalith.ToString({})"), "nil");
  EXPECT_EQ(Eval("Korvalith.ToBytes('AB').Length"), "2");
  EXPECT_EQ(Eval("Korvalith.ToBytes({})"), "nil");
  ASSERT_EQ(Run("arr = Korvalith.MakeArray(Int32, {1, 2, 3}) empty = Korvalith.MakeArray(Int32, {})"), "");
  lua_getglobal(L, "arr");
  // The cast to TypedArray<int32_t> checks the element type as well as the contents. The pointer
  // is borrowed: the global arr keeps the array alive after the pop.
  auto* arr = dynamic_cast<OvyraEngine::TypedArray<int32_t>*>(KorvalithObject::checkObj(L, -1));
  lua_pop(L, 1);
  ASSERT_NE(arr, nullptr);
  EXPECT_EQ(arr->items, std::vector<int32_t>({1, 2, 3}));
  EXPECT_EQ(Eval("empty.Length"), "0");
  EXPECT_EQ(Run("Korvalith.MakeArray(Int32, 5)"), "Exception: arg 2 expect table, got number\n  at Korvalith.MakeArray");
}

TEST_F(HelperTableTest, CreateClassMatchesConstructorArguments) {
  // select('#') counts results, so "0" means that nothing at all came back when no constructor
  // matched. A returned nil would have counted as 1.
  EXPECT_EQ(Eval("select('#', Korvalith.CreateClass('HelperTest.Named', 5))"), "0");
  EXPECT_EQ(Eval("Korvalith.ToString(Korvalith.CreateClass('HelperTest.Named', 'bob'))"), "Named:bob");
  // An unknown type name raises, unlike a known type without a matching constructor, which just
  // returns nothing.
  EXPECT_TRUE(Contains(Run("Korvalith.CreateClass('No.Such')"), "Can't find No.Such to create"));
  EXPECT_TRUE(Contains(Run("Korvalith.GetClass('No.Such')"), "Can't find No.Such to create"));
  EXPECT_EQ(Run("cls = Korvalith.GetClass('HelperTest.Named')"), "");
  EXPECT_EQ(Eval("Korvalith.IsNull(cls)"), "false");
}

TEST_F(HelperTableTest, AsChangesOnlyTheScriptsView) {
  auto go = GameObject::Create("viewed");
  SetGlobal("go", go);
  EXPECT_EQ(Eval("go.activeSelf"), "true");
  // The view is taken as the base class: name belongs to Object and stays readable through it,
  // while activeSelf belongs to GameObject and reads as nil.
  ASSERT_EQ(Run("base = Korvalith.As(go, OvyraEngine.Object)"), "");
  EXPECT_EQ(Eval("base.name"), "viewed");
  // pcall returns true and the value, or false and a message, and select(2, ...) keeps the second.
  // Getting "nil" therefore shows that the read itself succeeded and found nothing.
  EXPECT_EQ(Eval("select(2, pcall(function() return base.activeSelf end))"), "nil");
  EXPECT_EQ(Run("Korvalith.As(go, {})"), "Exception: No matched type of param 2\n  at Korvalith.As");
  // Values without a metatable of their own would change it for every value of their kind.
  for (const char* v : {"'text'", "1", "true", "nil", "function() end"}) {
    std::string code = std::string("Korvalith.As(") + v + ", OvyraEngine.Object)";
    EXPECT_EQ(Run(code), "Exception: No matched object of param 1\n  at Korvalith.As") << v;
  }
  // All strings share one metatable, so if the refused As calls above had replaced it, this method
  // call would fail.
  EXPECT_EQ(Eval("('abc'):len()"), "3");
  EXPECT_EQ(Eval("getmetatable(1) == nil and getmetatable(true) == nil"), "true");
  OvyraEngine::EngineObject::DestroyImmediate(go.Get());
}

TEST_F(HelperTableTest, ScriptClassesWrapANativeObject) {
  // The ctor receives the instance, the class and then the call's arguments. It stores with rawset
  // because a plain assignment goes to the native object, which drops unknown names. Since the
  // ctor keeps the name only under seen, the self.name read in Describe comes from the wrapped
  // GameObject.
  ASSERT_EQ(Run(R"(
    Box = Korvalith.Class(OvyraEngine.GameObject, nil, {
      ctor = function(self, cls, name) rawset(self, "seen", { cls = cls, name = name }) end,
      Describe = function(self) return "box " .. self.name end,
    })
    b = Box("crate")
  )"), "");
  EXPECT_EQ(Eval("b.seen.cls == Box and b.seen.name == 'crate'"), "true");
  EXPECT_EQ(Eval("b:Describe()"), "box crate");
  EXPECT_EQ(Eval("Korvalith.IsNull(b)"), "false");
  // An unknown name is dropped by the native object rather than stored on the instance.
  EXPECT_EQ(Run("b.nothingLikeThis = 3"), "");
  EXPECT_EQ(Eval("rawget(b, 'nothingLikeThis')"), "nil");
  // The instance is a script table, so the engine call is given the native object it keeps under
  // __base.
  ASSERT_EQ(Run("OvyraEngine.Object.Destroy(b.__base)"), "");
}

TEST_F(HelperTableTest, ActionsCallTheirFunction) {
  ASSERT_EQ(Run("hits = 0 act = Korvalith.CreateAction(function() hits = hits + 1 end)"), "");
  lua_getglobal(L, "act");
  // The global act still holds the callable after the pop, so the borrowed pointer stays valid for
  // both calls.
  auto* a = dynamic_cast<Action*>(KorvalithObject::checkObj(L, -1));
  lua_pop(L, 1);
  ASSERT_NE(a, nullptr);
  a->Invoke();
  a->Invoke();
  EXPECT_EQ(Eval("hits"), "2");
  ASSERT_EQ(Run("none = Korvalith.CreateAction(nil)"), "");
  lua_getglobal(L, "none");
  auto* n = dynamic_cast<Action*>(KorvalithObject::checkObj(L, -1));
  lua_pop(L, 1);
  ASSERT_NE(n, nullptr);
  // An action made from nil is still a real callable. Calling it must simply return, and an
  // exception here would fail the test.
  n->Invoke();
}

}  // namespace helper_test
