// Class registration from declaration tables: static and instance members, the parent
// chain, properties, operators, enums and constructors.
#include <algorithm>

#include "BridgeFixture.h"
#include "script_bridge/BindKit.h"

namespace bridge_test {

class Animal : public OvyraEngine::Object {
  OVYRA_TYPE(Animal)
 public:
  Animal() = default;
  explicit Animal(std::string n) : name(std::move(n)) {}
  std::string Speak() const { return name + " speaks"; }
  static int Count() { return 7; }
  std::string name = "animal";
  int legs = 4;
  std::string ToString() const override { return "Animal(" + name + ")"; }
};
OVYRA_TYPE_IMPL(Animal, OvyraEngine::Object, "Zoo", OvyraEngine::kGameModule, 0)

class Dog : public Animal {
  OVYRA_TYPE(Dog)
 public:
  Dog() { name = "dog"; }
  int Fetch(int times) const { return times * 2; }
  std::string Fetch2(const std::string& what) const { return "fetched " + what; }
};
OVYRA_TYPE_IMPL(Dog, Animal, "Zoo", OvyraEngine::kGameModule, 0)

class Puppy : public Dog {
  OVYRA_TYPE(Puppy)
};
OVYRA_TYPE_IMPL(Puppy, Dog, "Zoo", OvyraEngine::kGameModule, 0)

struct Money : OvyraEngine::Object {
  OVYRA_TYPE(Money)
 public:
  explicit Money(double v = 0) : value(v) {}
  static Ref<Money> Add(const Ref<Money>& a, const Ref<Money>& b) { return OvyraEngine::MakeRef<Money>(a->value + b->value); }
  double value;
};
OVYRA_TYPE_IMPL(Money, OvyraEngine::Object, "Zoo", OvyraEngine::kGameModule, 0)

class Kennel : public OvyraEngine::Object {
  OVYRA_TYPE(Kennel)
 public:
  std::string Call(int32_t times) const { return "called " + std::to_string(times) + " times"; }
  std::string Call(const std::string& who) const { return "called " + who; }
  static inline int32_t capacity = 3;
  std::string name = "kennel";
};
OVYRA_TYPE_IMPL(Kennel, OvyraEngine::Object, "Zoo", OvyraEngine::kGameModule, 0)

namespace {

namespace Kit = Korvalith::Kit;

int ReadOnlyName(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    KorvalithObject::pushValue(L, KorvalithObject::checkSelf<Animal>(L)->name);
    return KorvalithObject::ok(L, 1);
  });
}

const Kit::MemberDecl kAnimal[] = {
    Kit::Fn<&Animal::Speak>("Speak"),
    Kit::Fn<&Animal::Count>("Count"),
    Kit::Field<&Animal::legs>("legs"),
    Kit::RawProp("label", &ReadOnlyName, nullptr, Kit::Side::Instance),
    Kit::Field<&Animal::name, Kit::Access::WriteOnly>("secret"),
};
const Kit::MemberDecl kDog[] = {
    Kit::Fn<&Dog::Fetch, &Dog::Fetch2>("Fetch"),
};
const Kit::MemberDecl kMoney[] = {
    Kit::Op<&Money::Add>("op_Addition"),
    Kit::Field<&Money::value, Kit::Access::ReadOnly>("value"),
};

// A class the binding file only declares cannot cross as a pointer or Ref: the kit stops
// the build rather than let the pointer convert to bool.
struct DeclaredOnly;
static_assert(!Kit::NamesCompleteClass<DeclaredOnly*>());
static_assert(!Kit::NamesCompleteClass<const DeclaredOnly*>());
static_assert(!Kit::NamesCompleteClass<Ref<DeclaredOnly>>());
static_assert(Kit::NamesCompleteClass<Animal*>());
static_assert(Kit::NamesCompleteClass<Ref<Money>>());
static_assert(Kit::NamesCompleteClass<const char*>());
static_assert(Kit::NamesCompleteClass<double>());

class RegisterTest : public BridgeTest {
 protected:
  void RegisterAll(bool parentFirst) {
    auto animal = [&] {
      Kit::RegisterClass(L, {"Zoo.Animal", Animal::StaticType(), nullptr,
                             &Kit::Constructor<Animal, std::string>, kAnimal});
    };
    auto dog = [&] { Kit::RegisterClass(L, {"Zoo.Dog", Dog::StaticType(), Animal::StaticType(), nullptr, kDog}); };
    if (parentFirst) {
      animal();
      dog();
    } else {
      dog();
      animal();
    }
    Kit::RegisterClass(L, {"Zoo.Puppy", Puppy::StaticType(), Dog::StaticType(), nullptr, {}});
    Kit::RegisterClass(L, {"Zoo.Money", Money::StaticType(), nullptr, &Kit::Constructor<Money, double>, kMoney});
  }
  void Publish(const char* name, const Ref<Object>& o) {
    KorvalithObject::pushValue(L, o);
    lua_setglobal(L, name);
  }
};

TEST_F(RegisterTest, MembersThroughTheParentChain) {
  RegisterAll(true);
  Publish("d", MakeRef<Dog>());
  Publish("p", MakeRef<Puppy>());
  struct Case {
    const char* expr;
    const char* expect;
  } cases[] = {
      {"d:Speak()", "dog speaks"},
      {"p:Speak()", "dog speaks"},
      {"p.legs", "4"},
      {"Zoo.Dog.Count()", "7"},  // a static of the parent through the child's type table
      {"Zoo.Animal.Count()", "7"},
      {"d:Fetch(3)", "6"},
      {"d:Fetch('ball')", "fetched ball"},
      {"d.nothing", "nil"},
      {"tostring(Zoo.Dog)", "Zoo.Dog, OvyraGame"},
      {"tostring(d)", "Animal(dog)"},
      {"d:ToString()", "Animal(dog)"},
      {"d:Equals(d)", "true"},
      {"Zoo.Animal('cat'):Speak()", "cat speaks"},
      {"Zoo.Animal.Speak", "nil"},  // instance members are not on the type table
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expr), c.expect) << c.expr;
  ASSERT_EQ(Run("d.legs = 3; d.unknown = 5"), "");  // an unknown name is dropped silently
  EXPECT_EQ(Eval("d.legs"), "3");
  EXPECT_EQ(Eval("rawequal(d.unknown, nil)"), "true");
}

TEST_F(RegisterTest, ErrorsOfPropertiesConstructorsAndOverloads) {
  RegisterAll(true);
  Publish("d", MakeRef<Dog>());
  struct Case {
    const char* code;
    const char* message;
  } cases[] = {
      {"d.label = 'x'", "property label is read only"},
      {"return d.secret", "property secret is write only"},
      {"return Zoo.Dog()", "Can't new this object"},
      {"return d:Fetch(true)", "No matched override function to call"},
      {"return d:Fetch()", "No matched override function to call"},
      {"return d + d", "No add operator"},
      {"return -d", "No unm operator"},
      {"return Zoo.Money('x')", "arg 2 expect number, got string"},
      {"return d.legs.x", "attempt to index"},
  };
  for (const auto& c : cases) {
    std::string err = Run(c.code);
    EXPECT_TRUE(Contains(err, c.message)) << c.code << " gave " << err;
  }
  ASSERT_EQ(Run("d.secret = 'rex'"), "");
  EXPECT_EQ(Eval("d.label"), "rex");
}

TEST_F(RegisterTest, OperatorsDispatchToTheOperatorFunction) {
  RegisterAll(true);
  EXPECT_EQ(Eval("(Zoo.Money(2) + Zoo.Money(3)).value"), "5");
}

// Registering a child before its parent is a mistake in the list: the child would lack
// every inherited member. Release builds log it once the parent arrives; debug builds
// stop there. A parent that no list registers is no error: the child stays unlinked.
TEST_F(RegisterTest, ChildRegisteredBeforeItsParentIsAnError) {
#ifdef NDEBUG
  Kit::RegisterClass(L, {"Zoo.Puppy", Puppy::StaticType(), Dog::StaticType(), nullptr, {}});
  Publish("p", MakeRef<Puppy>());
  EXPECT_EQ(Eval("p.ToString"), "nil");  // no link, not even to the base object
  EXPECT_TRUE(log.Errors().empty());
  RegisterAll(false);  // Dog, then Animal
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_EQ(log.Errors()[0], "Zoo.Puppy is registered before its parent Zoo.Dog: it has none of the parent's members");
  EXPECT_EQ(log.Errors()[1], "Zoo.Dog is registered before its parent Zoo.Animal: it has none of the parent's members");
  RegisterAll(true);  // in order, nothing more to report
  EXPECT_EQ(log.Errors().size(), 2u);
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(RegisterAll(false), "");
#endif
}

// The class's script face, as one table: side, name and access of every member.
TEST_F(RegisterTest, DescribeAnswersEveryMemberWithItsSideAndAccess) {
  RegisterAll(true);
  using Face = Kit::MemberFace;
  const std::vector<Face> animal = {
      {"Count", true, false, false, true},
      {"Equals", false, false, false, true, true},  // the base object's, handwritten
      {"GetHashCode", false, false, false, true, true},  // the base object's, handwritten
      {"GetType", false, false, false, true, true},  // the base object's, handwritten
      {"Speak", false, false, false, true},
      {"ToString", false, false, false, true, true},  // the base object's, handwritten
      {"label", false, true, false, false},
      {"legs", false, true, true, false},
      {"secret", false, false, true, false},
  };
  std::vector<Face> got = Kit::Describe(L, "Zoo.Animal");
  EXPECT_EQ(got, animal);
  for (const Face& f : got) EXPECT_TRUE(f.get || f.set || f.call) << f.name;
  std::vector<Face> dog = Kit::Describe(L, "Zoo.Dog");  // its own and the inherited ones
  EXPECT_EQ(dog.size(), animal.size() + 1);
  EXPECT_TRUE(std::find(dog.begin(), dog.end(), Face{"Fetch", false, false, false, true}) != dog.end());
  EXPECT_TRUE(Kit::Describe(L, "Zoo.Nothing").empty());
  EXPECT_TRUE(Kit::Describe(L, "Nowhere.At.All").empty());
  EXPECT_EQ(Eval("Zoo.Nothing"), "nil");  // describing creates nothing
  EXPECT_EQ(lua_gettop(L), 0);
}

// An assignment to a name no table holds is dropped; debug builds say so once for each
// class and name, and nothing else changes.
TEST_F(RegisterTest, AnAssignmentToAnUnknownNameIsDroppedAndWarnedOnceInDebugBuilds) {
  RegisterAll(true);
  Publish("d", MakeRef<Dog>());
  EXPECT_EQ(Run("d.legz = 4 d.legz = 5 Zoo.Dog.legz = 1 d.legs = 3"), "");
  EXPECT_EQ(Eval("d.legz"), "nil");
  EXPECT_EQ(Eval("rawget(Zoo.Dog, 'legz')"), "nil");
  EXPECT_EQ(Eval("d.legs"), "3");
  const int warned = log.CountContaining("has no member legz");
#ifndef NDEBUG
  EXPECT_EQ(warned, 2);  // the instance side and the class table, once each
#else
  EXPECT_EQ(warned, 0);
#endif
  EXPECT_EQ(log.CountContaining("has no member legs"), 0);
}

// What a golden face needs beside the members: the parent's script name, whether the
// class table constructs, and which functions are raw (no raising form filed).
TEST_F(RegisterTest, DescribeClassAnswersParentConstructorAndRawEntries) {
  RegisterAll(true);
  struct Case {
    const char* name;
    bool found;
    const char* parent;
    bool baseObject;
    bool constructor;
  } cases[] = {
      {"Zoo.Animal", true, "", true, true},
      {"Zoo.Dog", true, "Zoo.Animal", false, false},
      {"Zoo.Puppy", true, "Zoo.Dog", false, false},
      {"Zoo.Money", true, "", true, true},
      {"Zoo.Nothing", false, "", false, false},
  };
  for (const Case& c : cases) {
    Kit::ClassFace face = Kit::DescribeClass(L, c.name);
    EXPECT_EQ(face.found, c.found) << c.name;
    EXPECT_EQ(face.parent, c.parent) << c.name;
    EXPECT_EQ(face.baseObject, c.baseObject) << c.name;
    EXPECT_EQ(face.constructor, c.constructor) << c.name;
    EXPECT_EQ(face.members, Kit::Describe(L, c.name)) << c.name;
  }
  auto member = [&](const char* cls, const char* name) {
    for (const Kit::MemberFace& m : Kit::Describe(L, cls))
      if (m.name == name) return m;
    return Kit::MemberFace{};
  };
  EXPECT_FALSE(member("Zoo.Dog", "Fetch").raw);  // kit overloads: a raising form is filed
  EXPECT_FALSE(member("Zoo.Animal", "Speak").raw);
  EXPECT_TRUE(member("Zoo.Animal", "ToString").raw);
  EXPECT_EQ(Kit::DescribeBaseObject(L).size(), 4u);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(RegisterTest, StaticSuffixRuleAndEnums) {
  KorvalithObject::getTypeTable(L, "Zoo.Tools");
  KorvalithObject::addMember(L, &Kit::Static<&Animal::Count>, "Find_s");
  KorvalithObject::addMember(L, &Kit::Static<&Animal::Count>, "Find", true);
  KorvalithObject::createTypeMetatable(L, Money::StaticType());
  EXPECT_EQ(Eval("Zoo.Tools.Find()"), "7");
  const Kit::EnumValueDecl kinds[] = {{"eA", 0}, {"eB", 1}, {"eC", 2}};
  Kit::RegisterEnum(L, "Zoo.Kind", kinds);
  EXPECT_EQ(Eval("Zoo.Kind.eC"), "2");
  EXPECT_EQ(Eval("Zoo.Kind.eD"), "nil");
  EXPECT_EQ(Eval("getmetatable(Zoo.Kind)"), "nil");
  EXPECT_EQ(Eval("(function() local n = 0 for _ in pairs(Zoo.Kind) do n = n + 1 end return n end)()"), "3");
}

TEST_F(RegisterTest, ThrowingMemberNeverUnwindsThroughTheVm) {
  static int cleaned;
  cleaned = 0;
  struct Guard {
    ~Guard() { ++cleaned; }
  };
  auto thrower = [](lua_State* L) {
    return Protect(L, [](lua_State*) -> int {
      Guard g;
      throw OvyraEngine::InvalidOperationException("no fetching today");
    });
  };
  KorvalithObject::getTypeTable(L, "Zoo.Bad");
  KorvalithObject::addMember(L, +thrower, "Go_s");
  KorvalithObject::createTypeMetatable(L, Money::StaticType());
  EXPECT_EQ(Run("Zoo.Bad.Go()"), "InvalidOperationException: no fetching today\n  at Zoo.Bad.Go");
  EXPECT_EQ(cleaned, 1);
}

// A free function taking Kit::Self first is an instance member; a static function or
// variable is static; Kit::Sig picks one const overload of a member.
void KennelRename(Kit::Self<Kennel> k, std::string n) { k->name = std::move(n); }
std::string KennelName(Kit::Self<Kennel> k) { return k->name; }
constexpr Kit::Class kKennel{"Zoo.Kennel", &OvyraEngine::TypeOf<Kennel>, &Kit::Constructor<Kennel>, {
    Kit::Fn<&KennelRename>("Rename"),
    Kit::Prop<&KennelName, &KennelRename>("title"),
    Kit::Fn<Kit::Sig<std::string(int32_t) const, Kennel>::Of<&Kennel::Call>,
            Kit::Sig<std::string(const std::string&) const, Kennel>::Of<&Kennel::Call>>("Call"),
    Kit::Field<&Kennel::capacity>("capacity"),
    Kit::Field<&Kennel::name, Kit::Access::ReadOnly>("name"),
    Kit::Fn<&Animal::Count>("Count"),
}};
constexpr Kit::Class kKeeper{"Zoo.Keeper", Kit::kStaticClass, nullptr, {Kit::Fn<&Animal::Count>("Count")}};

TEST_F(RegisterTest, RowsTakeTheirSideFromTheNativeMember) {
  Kit::Bind<kKennel>(L);
  Kit::Bind<kKeeper>(L);
  auto face = [&](const char* cls) {
    std::string out;
    for (const auto& m : Kit::Describe(L, cls))
      if (m.name != "Equals" && m.name != "GetHashCode" && m.name != "GetType" && m.name != "ToString")
        out += std::string(m.isStatic ? "static " : "") + m.name + (m.get ? " get" : "") + (m.set ? " set" : "") +
               (m.call ? " call" : "") + "; ";
    return out;
  };
  EXPECT_EQ(face("Zoo.Kennel"), "static Count call; static capacity get set; Call call; Rename call; name get; "
                                "title get set; ");
  EXPECT_EQ(face("Zoo.Keeper"), "static Count call; ");
  Kennel::capacity = 3;
  struct Case {
    const char* expr;
    const char* value;
  } cases[] = {
      {"(function() local k = Zoo.Kennel() k:Rename('rex') return k.name end)()", "rex"},
      {"(function() local k = Zoo.Kennel() k.title = 'fido' return k.title end)()", "fido"},
      {"Zoo.Kennel():Call(2)", "called 2 times"},
      {"Zoo.Kennel():Call('rex')", "called rex"},
      {"(function() Zoo.Kennel.capacity = 5 return Zoo.Kennel.capacity end)()", "5"},
      {"Zoo.Keeper.Count()", "7"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expr), c.value) << c.expr;
  EXPECT_EQ(Kennel::capacity, 5);
  Kennel::capacity = 3;
  EXPECT_TRUE(Contains(Run("Zoo.Kennel().name = 'x'"), "name")) << "a read-only field refuses a write";
  // A static class of the game's namespace is the game module's.
  EXPECT_EQ(Eval("Zoo.Keeper.__fullname"), "Zoo.Keeper, " + std::string(OvyraEngine::kGameModule));
}

}  // namespace
}  // namespace bridge_test
