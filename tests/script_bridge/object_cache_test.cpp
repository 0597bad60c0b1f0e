// Native objects handed to scripts: one userdata per live object, new slots for boxed
// records, release on collection, destroyed engine objects read as null.
#include <map>

#include "BridgeFixture.h"
#include "engine/core/Boxed.h"
#include "engine/core/Type.h"

namespace bridge_test {

// An engine-like object that can be destroyed while still referenced.
class Widget : public OvyraEngine::Object {
  OVYRA_TYPE(Widget)
 public:
  Widget() { ++live; }
  ~Widget() override { --live; }
  bool IsAlive() const override { return !destroyed; }
  int value = 0;
  bool destroyed = false;
  static inline int live = 0;
};
OVYRA_TYPE_IMPL(Widget, OvyraEngine::Object, "Test", OvyraEngine::kGameModule, 0)

// A value record: boxed copies are not collectable and never share a slot.
struct Point {
  int x = 0;
};

}  // namespace bridge_test

template <>
struct OvyraEngine::TypeOfT<bridge_test::Point> {
  static const OvyraEngine::Type* Get() {
    static const Type* t = Type::Register({"Point", "Test", kGameModule, ValueTypeRoot(), kTypeValueType, nullptr});
    return t;
  }
};

namespace bridge_test {
namespace {

int GetValue(lua_State* L) {
  auto* w = KorvalithObject::checkSelf<Widget>(L);
  KorvalithObject::pushValue(L, w->value);
  return KorvalithObject::ok(L, 1);
}

class ObjectCacheTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    KorvalithObject::getTypeTable(L, "Test.Widget");
    KorvalithObject::addMember(L, &Bound<&GetValue>, "GetValue");
    KorvalithObject::createTypeMetatable(L, nullptr, Widget::StaticType(), Object::StaticType());
    cache = ObjectCache::get(L);
  }
  void Collect() { lua_gc(L, LUA_GCCOLLECT, 0); }
  ObjectCache* cache = nullptr;
};

TEST_F(ObjectCacheTest, SameObjectGivesTheRawEqualUserdata) {
  auto w = MakeRef<Widget>();
  w->value = 42;
  KorvalithObject::pushValue(L, w);
  KorvalithObject::pushValue(L, w);
  EXPECT_EQ(lua_rawequal(L, -1, -2), 1);
  EXPECT_EQ(luaS_rawnetobj(L, -1), 1);  // the first slot of a new state
  lua_setglobal(L, "w");
  lua_pop(L, 1);
  EXPECT_EQ(Eval("w:GetValue()"), "42");
  EXPECT_EQ(Eval("tostring(w)"), "Test.Widget");
  EXPECT_EQ(KorvalithObject::checkObj(L, 0), nullptr);
}

TEST_F(ObjectCacheTest, ACoroutineHandleFindsTheMainCacheAndLeavesTheMainHandleInTheMemo) {
  ObjectCache* main = ObjectCache::get(L);
  lua_State* co = lua_newthread(L);
  ObjectCache::clear();
  EXPECT_EQ(ObjectCache::get(co), main);
  EXPECT_EQ(ObjectCache::memoHandle(), L);
  EXPECT_EQ(lua_gettop(co), 0);
  lua_pop(L, 1);
}

TEST_F(ObjectCacheTest, BoxedValuesGetANewSlotEachPush) {
  Ref<Object> p = OvyraEngine::Box(Point{3});
  KorvalithObject::pushVar(L, p);
  KorvalithObject::pushVar(L, p);
  EXPECT_EQ(lua_rawequal(L, -1, -2), 0);
  EXPECT_NE(luaS_rawnetobj(L, -1), luaS_rawnetobj(L, -2));
  lua_pop(L, 2);
}

TEST_F(ObjectCacheTest, GcReleasesTheNativeReference) {
  {
    auto w = MakeRef<Widget>();
    KorvalithObject::pushValue(L, w);
    lua_setglobal(L, "w");
    EXPECT_EQ(w->RefCount(), 2);
  }
  EXPECT_EQ(Widget::live, 1);  // the cache keeps it while the script holds it
  ASSERT_EQ(Run("w = nil"), "");
  Collect();
  EXPECT_EQ(Widget::live, 0);
  EXPECT_EQ(cache->Count(), 0u);
}

TEST_F(ObjectCacheTest, RepushAfterCollectionGetsANewSlotAndTheOldGcKeepsIt) {
  auto w = MakeRef<Widget>();
  KorvalithObject::pushValue(L, w);
  int64_t first = luaS_rawnetobj(L, -1);
  // Drop the userdata from the weak table as a collection would, but keep it alive so that
  // its __gc runs only after the object was pushed again.
  lua_setglobal(L, "old");
  lua_rawgeti(L, LUA_REGISTRYINDEX, cache->udCacheRef());
  lua_pushnumber(L, static_cast<double>(first));
  lua_pushnil(L);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  KorvalithObject::pushValue(L, w);
  int64_t second = luaS_rawnetobj(L, -1);
  EXPECT_GT(second, first);
  lua_setglobal(L, "new");
  ASSERT_EQ(Run("old = nil"), "");
  Collect();
  EXPECT_EQ(cache->getSlot(first), nullptr);
  KorvalithObject::pushValue(L, w);
  EXPECT_EQ(luaS_rawnetobj(L, -1), second);  // objMap still names the newer slot
  lua_pop(L, 1);
}

TEST_F(ObjectCacheTest, DestroyedEngineObjectReadsAsNull) {
  auto w = MakeRef<Widget>();
  KorvalithObject::pushValue(L, w);
  lua_setglobal(L, "w");
  w->destroyed = true;
  lua_getglobal(L, "w");
  EXPECT_EQ(KorvalithObject::checkObj(L, -1), nullptr);
  lua_pop(L, 1);
  EXPECT_EQ(Eval("select(2, pcall(w.GetValue, w))"), "Exception: arg 1 expect self, but get null\n  at Test.Widget.GetValue");
  KorvalithObject::pushValue(L, w);
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
}

TEST_F(ObjectCacheTest, SlotNumbersKeepGrowingPastTwoToThe31) {
  cache->SetNextSlotForTest(2147483647);
  auto a = MakeRef<Widget>();
  auto b = MakeRef<Widget>();
  a->value = 1;
  b->value = 2;
  KorvalithObject::pushValue(L, a);
  lua_setglobal(L, "a");
  KorvalithObject::pushValue(L, b);
  lua_setglobal(L, "b");
  EXPECT_EQ(cache->NextSlot(), 2147483649);
  EXPECT_EQ(Eval("a:GetValue() .. b:GetValue()"), "12");
  lua_getglobal(L, "b");
  EXPECT_EQ(luaS_rawnetobj(L, -1), 2147483648);
  lua_pop(L, 1);
}

TEST_F(ObjectCacheTest, NullPushesNilAndForeignUserdataIsNoObject) {
  KorvalithObject::pushObject(L, static_cast<Object*>(nullptr));
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
  lua_newuserdata(L, 16);  // same size as ours, but not ours
  EXPECT_EQ(luaS_rawnetobj(L, -1), -1);
  EXPECT_EQ(KorvalithObject::checkObj(L, -1), nullptr);
  lua_pop(L, 1);
}

// The slot table against a plain map, through growth, runs of colliding slots (slots a
// table size apart share a home) and removals from the middle of such runs, which must
// leave every later entry of the run findable.
TEST(SlotTable, AgreesWithAMapThroughGrowthCollisionsAndRemovals) {
  SlotTable table;
  std::map<int64_t, Object*> expect;
  std::vector<Ref<Object>> objects;
  uint64_t rng = 12345;
  auto next = [&rng] {
    rng = rng * 6364136223846793005ULL + 1442695040888963407ULL;
    return rng >> 33;
  };
  int64_t counter = 1;
  for (int round = 0; round < 20000; ++round) {
    uint64_t r = next() % 10;
    if (r < 5 || expect.empty()) {
      // New slots from the counter, and now and then one 64 or 128 apart from a live one.
      int64_t slot = (r == 0 && !expect.empty()) ? expect.rbegin()->first + 64 * (1 + next() % 2) : counter;
      counter = std::max(counter, slot) + 1;
      objects.push_back(MakeRef<OvyraEngine::Boxed<int32_t>>(static_cast<int32_t>(slot)));
      table.set(slot, objects.back());
      expect[slot] = objects.back().Get();
    } else if (r < 9) {
      auto it = expect.begin();
      std::advance(it, static_cast<long>(next() % expect.size()));
      EXPECT_EQ(table.erase(it->first).Get(), it->second);
      expect.erase(it);
    } else {
      auto it = expect.begin();
      std::advance(it, static_cast<long>(next() % expect.size()));
      objects.push_back(MakeRef<OvyraEngine::Boxed<int32_t>>(-1));
      table.set(it->first, objects.back());  // replaces, never adds
      it->second = objects.back().Get();
    }
    if (round % 500 == 0) {
      ASSERT_EQ(table.size(), expect.size());
      for (const auto& [slot, o] : expect) ASSERT_EQ(table.find(slot), o) << "slot " << slot << " round " << round;
      ASSERT_EQ(table.find(counter + 7), nullptr);
    }
  }
  for (const auto& [slot, o] : expect) EXPECT_EQ(table.find(slot), o);
  EXPECT_EQ(table.erase(counter + 1), nullptr);
}

TEST(WeakDictionary, AddFailsOnALiveValueAndReusesADeadOne) {
  auto st = MakeRef<KorvalithState>(0);
  lua_State* L = st->L();
  KorvalithObject::init(L);
  WeakDictionary<int, LuaDelegate> map;
  luaL_loadstring(L, "return 1");
  auto d1 = MakeRef<LuaDelegate>(L, luaL_ref(L, LUA_REGISTRYINDEX));
  map.Add(1, d1);
  luaL_loadstring(L, "return 2");
  auto d2 = MakeRef<LuaDelegate>(L, luaL_ref(L, LUA_REGISTRYINDEX));
  try {
    map.Add(1, d2);
    ADD_FAILURE() << "expected key exists";
  } catch (const OvyraEngine::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "key exists");
  }
  d1 = nullptr;
  Ref<LuaDelegate> out;
  EXPECT_TRUE(map.TryGetValue(1, out));
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(map.ContainsKey(1));
  map.Add(1, d2);
  EXPECT_EQ(map.Get(1), d2);
  EXPECT_THROW(map.Get(2), OvyraEngine::KeyNotFoundException);
  d2 = nullptr;
  st->checkRef();
  st->Dispose();
}

}  // namespace
}  // namespace bridge_test
