// Native arrays in scripts: 1-based indexing, Length, Table, assignment with conversion.
#include "BridgeFixture.h"
#include "engine/core/Boxed.h"

namespace bridge_test {
namespace {

using OvyraEngine::ObjectArray;
using OvyraEngine::TypedArray;

class ArrayTest : public BridgeTest {
 protected:
  template <class A>
  void Publish(const char* name, const Ref<A>& a) {
    // Passed as its Object base, so one template serves typed arrays and ObjectArray alike.
    KorvalithObject::pushVar(L, Ref<Object>(a.Get()));
    // lua_setglobal pops the pushed value, which keeps the stack balanced for TearDown.
    lua_setglobal(L, name);
  }
};

TEST_F(ArrayTest, ReadsLengthAndErrors) {
  auto a = MakeRef<TypedArray<int32_t>>(std::vector<int32_t>{10, 20, 30});
  Publish("a", a);
  struct Case {
    const char* expr;
    const char* expect;
  } cases[] = {
      {"a[1]", "10"},
      {"a[3]", "30"},
      {"a.Length", "3"},
      {"#a", "3"},
      {"a['Length']", "3"},
      {"tostring(a)", "Array<Int32>"},
      {"a.Table[2]", "20"},
      {"#a.Table", "3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expr), c.expect) << c.expr;

  // With three elements, 0 and -1 break the index base rule, while 4 is one past the end and gives
  // the range error. A string key is looked up as a property name on reading, but on writing it is
  // refused as an index.
  struct ErrCase {
    const char* code;
    const char* message;
  } errs[] = {
      {"return a[0]", "index base 1"},
      {"return a[-1]", "index base 1"},
      {"return a[4]", "IndexOutOfRangeException: Index was outside the bounds of the array."},
      {"return a.Count", "Can't find property named Count"},
      {"return a['1']", "Can't find property named 1"},
      {"return a[true]", "Exception: arg 2 expect number, got boolean"},
      {"a[0] = 1", "index base 1"},
      {"a[1] = {}", "InvalidCastException: Object cannot be stored in an array of this type."},
      {"a[{}] = 1", "Exception: arg 2 expect number, got table"},
      {"a['2'] = 7", "Exception: arg 2 expect number, got string"},  // an index is a script number
  };
  for (const auto& e : errs) {
    std::string err = Run(e.code);
    // A substring match, so text around the message does not matter.
    EXPECT_TRUE(Contains(err, e.message)) << e.code << " gave " << err;
  }
}

TEST_F(ArrayTest, WritesConvertToTheElementType) {
  auto a = MakeRef<TypedArray<int32_t>>(std::vector<int32_t>{0, 0, 0});
  Publish("a", a);
  // Script slots 1 to 3 land in items 0 to 2, and the string '5' is stored as the number 5.
  ASSERT_EQ(Run("a[1] = '5'; a[2] = 7; a[3] = 2.5"), "");
  EXPECT_EQ(a->items, (std::vector<int32_t>{5, 7, 2}));  // 2.5 rounds half to even
  auto s = MakeRef<ObjectArray>(OvyraEngine::TypeOf<std::string>(), 1);
  Publish("s", s);
  // The element type is string, so the number 12 is stored as the text "12".
  ASSERT_EQ(Run("s[1] = 12"), "");
  EXPECT_EQ(OvyraEngine::Unbox<std::string>(s->items[0]), "12");
  EXPECT_EQ(Eval("tostring(s)"), "Array<String>");
}

TEST_F(ArrayTest, EmptyArrayAndTableIsACopy) {
  Publish("e", MakeRef<TypedArray<double>>(0));
  // The three zero lengths are concatenated, not added, hence "000".
  EXPECT_EQ(Eval("e.Length .. #e .. #e.Table"), "000");
  auto a = MakeRef<TypedArray<double>>(std::vector<double>{1.5});
  Publish("a", a);
  // Writing 9 into the table must leave the native element at 1.5.
  ASSERT_EQ(Run("local t = a.Table; t[1] = 9"), "");
  EXPECT_EQ(a->items[0], 1.5);
}

TEST_F(ArrayTest, FreedSlotReadsAsNullSelf) {
  Publish("a", MakeRef<TypedArray<int32_t>>(1));
  lua_getglobal(L, "a");
  // Releases the cache slot by the index held in the userdata, while the global a still refers to
  // that userdata. Later accesses therefore find a self whose object is gone and must raise an
  // error.
  ObjectCache::get(L)->gc(luaS_rawnetobj(L, -1));
  lua_pop(L, 1);
  EXPECT_EQ(Run("return a[1]"), "Exception: expect self, but get null");
  // The length operator has to make the same self check as indexing.
  EXPECT_EQ(Run("return #a"), "Exception: expect self, but get null");
}

}  // namespace
}  // namespace bridge_test
