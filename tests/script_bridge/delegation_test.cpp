// ci: threaded
// Typed callables made from script functions: stored callables set, combined, removed and
// cleared from scripts; one callable type per function; results read back by their
// declared types; the stack after a call; calls off the owner thread; and the adapter,
// closure and callable all going once the last holder lets go.
#include <thread>

#include "BridgeFixture.h"
#include "engine/core/Delegate.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDelegation.h"

namespace bridge_test {

OVYRA_DELEGATE(TestIntAction, void(int32_t))
OVYRA_DELEGATE_IMPL(TestIntAction, "Test")
OVYRA_DELEGATE(TestStrAction, void(std::string))
OVYRA_DELEGATE_IMPL(TestStrAction, "Test")
OVYRA_DELEGATE(TestPredicate, bool(int32_t))
OVYRA_DELEGATE_IMPL(TestPredicate, "Test")
OVYRA_DELEGATE(TestComparison, int32_t(int32_t, int32_t))
OVYRA_DELEGATE_IMPL(TestComparison, "Test")
OVYRA_DELEGATE(TestAssetFn, Ref<OvyraEngine::Object>(int32_t))
OVYRA_DELEGATE_IMPL(TestAssetFn, "Test")

class CallableHolder : public OvyraEngine::Object {
  OVYRA_TYPE(CallableHolder)
 public:
  Ref<TestIntAction> onHit;
  int32_t Hit(int32_t v) {
    if (onHit) onHit->Invoke(v);
    return v;
  }
  // A native invoker inside a binding: its conversion failure is the script's error.
  int32_t Find(Ref<TestPredicate> match) {
    for (int32_t v : {3, 8, 12})
      if (match->Invoke(v)) return v;
    return -1;
  }
};
OVYRA_TYPE_IMPL(CallableHolder, OvyraEngine::Object, "Test", OvyraEngine::kGameModule, 0)

namespace {

namespace Kit = Korvalith::Kit;

const Kit::MemberDecl kHolder[] = {
    Kit::DelegateField<&CallableHolder::onHit>("onHit"),
    Kit::Fn<&CallableHolder::Hit>("Hit"),
    Kit::Fn<&CallableHolder::Find>("Find"),
};

class DelegationTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    Kit::RegisterClass(L, {"Test.CallableHolder", CallableHolder::StaticType(), nullptr, nullptr, kHolder});
    holder = MakeRef<CallableHolder>();
    KorvalithObject::pushValue(L, holder);
    lua_setglobal(L, "h");
    ASSERT_EQ(Run("log = '' f1 = function(v) log = log .. 'f1:' .. v .. ' ' end "
                  "f2 = function(v) log = log .. 'f2:' .. v .. ' ' end"),
              "");
  }
  template <class D>
  Ref<D> Convert(const char* global, int* opOut = nullptr) {
    lua_getglobal(L, global);
    struct Pop {
      lua_State* L;
      ~Pop() { lua_pop(L, 1); }
    } pop{L};
    Ref<D> d;
    int op = -1;
    LuaDelegation::checkDelegate<D>(L, -1, d, op);
    EXPECT_EQ(lua_gettop(L), 1);  // the check leaves the stack as it found it
    if (opOut) *opOut = op;
    return d;
  }
  Ref<CallableHolder> holder;
};

TEST_F(DelegationTest, StoredCallablesReplaceCombineRemoveAndClear) {
  struct Step {
    const char* code;
    const char* log;  // after h:Hit(1)
  } steps[] = {
      {"h.onHit = f1", "f1:1 "},
      {"h.onHit = {'+=', f2}", "f1:1 f2:1 "},
      {"h.onHit = {'x', f2}", "f1:1 "},
      {"h.onHit = {'x', f2}", "f1:1 "},  // nothing left to remove
      {"h.onHit = nil", ""},
      {"h.onHit = {'+=', f2}", "f2:1 "},
  };
  for (const Step& s : steps) {
    ASSERT_EQ(Run(std::string(s.code) + " log = '' h:Hit(1)"), "") << s.code;
    EXPECT_EQ(Eval("log"), s.log) << s.code;
  }
  EXPECT_EQ(Run("h.onHit = 5"), "Exception: expect valid Delegate\n  at Test.CallableHolder.set_onHit");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(DelegationTest, OneFunctionIsOneCallableTypeAndTheSameCallable) {
  int op = -1;
  Ref<TestIntAction> a = Convert<TestIntAction>("f1", &op);
  EXPECT_EQ(op, 0);
  EXPECT_EQ(Convert<TestIntAction>("f1"), a);
  try {
    Convert<TestStrAction>("f1");
    FAIL() << "a second callable type for one function";
  } catch (const OvyraEngine::InvalidCastException& e) {
    EXPECT_STREQ(e.what(), "type mismatch: expect TestStrAction, got TestIntAction");
  }
  // The callable itself, handed back from the script, must be of exactly the type asked.
  KorvalithObject::pushValue(L, a);
  lua_setglobal(L, "held");
  EXPECT_EQ(Convert<TestIntAction>("held"), a);
  EXPECT_THROW(Convert<TestPredicate>("held"), OvyraEngine::InvalidCastException);
  EXPECT_EQ(Convert<TestIntAction>("nothing"), nullptr);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(DelegationTest, ResultsReadByTheirDeclaredTypes) {
  ASSERT_EQ(Run("none = function() end yes = function(v) return v > 5 end "
                "cmp = function(a, b) return tostring(a - b) end nilAsset = function() return nil end "
                "badBool = function() return 1 end"),
            "");
  EXPECT_TRUE(Convert<TestPredicate>("yes")->Invoke(8));
  EXPECT_FALSE(Convert<TestPredicate>("yes")->Invoke(2));
  EXPECT_EQ(Convert<TestComparison>("cmp")->Invoke(5, 2), 3);  // a numeric string converts
  EXPECT_EQ(Convert<TestAssetFn>("nilAsset")->Invoke(1), nullptr);
  EXPECT_EQ(lua_gettop(L), 0);  // every call leaves the stack as it found it
  EXPECT_THROW(Convert<TestPredicate>("none")->Invoke(1), OvyraEngine::InvalidCastException);
  EXPECT_THROW(Convert<TestPredicate>("badBool")->Invoke(1), OvyraEngine::InvalidCastException);
  EXPECT_EQ(lua_gettop(L), 0);
  // Inside a binding the failure reaches the script as its error; true and false work.
  EXPECT_EQ(Eval("h:Find(yes)"), "8");
  EXPECT_EQ(Eval("h:Find(function() return false end)"), "-1");
  EXPECT_EQ(Run("h:Find(none)"),
            "InvalidCastException: Specified cast is not valid: the script function returned nothing\n"
            "  at Test.CallableHolder.Find");
}

TEST_F(DelegationTest, OffTheOwnerThreadNothingOfTheScriptStateIsTouched) {
  Ref<TestComparison> cmp = Convert<TestComparison>("f1");
  int32_t result = -1;
  std::thread worker([&] { result = cmp->Invoke(1, 2); });
  worker.join();
  EXPECT_EQ(result, 0);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(log.Errors()[0], "Can't call lua function in bg thread");
  EXPECT_EQ(Eval("log"), "");
}

TEST_F(DelegationTest, TheLastHolderLettingGoFreesAdapterAndEntryAtTheNextTick) {
  auto entry = [&] { return Eval("__LuaDelegate[f1] ~= nil"); };
  Ref<TestIntAction> a = Convert<TestIntAction>("f1");
  const Object* first = a.Get();
  EXPECT_EQ(entry(), "true");
  EXPECT_EQ(state->PendingReleases(), 0u);
  a = nullptr;  // the callable held the adapter; nothing holds either now
  EXPECT_EQ(state->PendingReleases(), 1u);
  state->checkRef();
  EXPECT_EQ(entry(), "false");
  Ref<TestIntAction> again = Convert<TestIntAction>("f1");
  EXPECT_EQ(entry(), "true");
  again->Invoke(4);
  EXPECT_EQ(Eval("log"), "f1:4 ");
  (void)first;
}

TEST_F(DelegationTest, AFunctionConvertedAgainBeforeTheTickKeepsItsCallableAfterIt) {
  // The dead adapter's release is still queued when the function is converted again;
  // running it must not take the living adapter's entry, so the same callable is found
  // again after the tick (a listener removed by its function finds its registration).
  struct Case {
    const char* name;
    bool otherReleaseAfter;  // another release queued behind the adapter's
  } cases[] = {{"adapter's release last", false}, {"another release behind it", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<TestIntAction> first = Convert<TestIntAction>("f1");
    first = nullptr;
    if (c.otherReleaseAfter) state->getFunction("f2")->Dispose();
    Ref<TestIntAction> again = Convert<TestIntAction>("f1");
    state->checkRef();
    EXPECT_EQ(state->PendingReleases(), 0u);
    EXPECT_EQ(Eval("__LuaDelegate[f1] ~= nil"), "true");
    Ref<TestIntAction> found = Convert<TestIntAction>("f1");
    EXPECT_EQ(found.Get(), again.Get());
    found->Invoke(3);
    EXPECT_EQ(Eval("log"), "f1:3 ");
    ASSERT_EQ(Run("log = ''"), "");
    found = nullptr;
    again = nullptr;
    state->checkRef();
    EXPECT_EQ(Eval("__LuaDelegate[f1] ~= nil"), "false");
    EXPECT_EQ(state->PendingReleases(), 0u);
  }
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(DelegationTest, AFunctionAdaptedAndDroppedInALoopKeepsOneReferenceAndBoundedStorage) {
  // A loop that never reaches the tick: the function keeps its one reference, one release
  // stays queued, and the dead callables' storage does not pile up.
  const auto& storage = state->callableStorage();
  const std::string ref = (Convert<TestIntAction>("f1"), Eval("__LuaDelegate[f1]"));
  for (int i = 0; i < 300; ++i) {
    Ref<TestIntAction> a = Convert<TestIntAction>("f1");
    a->Invoke(i);
    ASSERT_EQ(Eval("__LuaDelegate[f1]"), ref) << i;
  }
  EXPECT_EQ(state->PendingReleases(), 1u);
  EXPECT_LT(storage->Pending(), 64u);
  EXPECT_EQ(Eval("log").size(), std::string("f1:0 ").size() * 10 + std::string("f1:10 ").size() * 90 +
                                    std::string("f1:100 ").size() * 200);
  state->checkRef();
  EXPECT_EQ(state->PendingReleases(), 0u);
  EXPECT_EQ(storage->Pending(), 0u);
  EXPECT_EQ(Eval("__LuaDelegate[f1] ~= nil"), "false");
}

TEST_F(DelegationTest, FindingACallableAgainRacesWithItsLastReleaseOnAnotherThread) {
  // The weak handles are read on this thread while a worker drops the only holder: each
  // conversion hands out a live callable, the one found again or a new one.
  for (int i = 0; i < 200; ++i) {
    Ref<TestIntAction> first = Convert<TestIntAction>("f1");
    std::thread worker([held = std::move(first)]() mutable { held = nullptr; });
    Ref<TestIntAction> again = Convert<TestIntAction>("f1");
    worker.join();
    ASSERT_TRUE(again);
    EXPECT_GE(again->RefCount(), 1);
    again = nullptr;
    state->checkRef();
  }
  Convert<TestIntAction>("f1")->Invoke(7);
  EXPECT_EQ(Eval("log"), "f1:7 ");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(DelegationTest, AnAdaptedCallableIsFreedAtTheTickWhereverItsLastHolderLetsGo) {
  // Found again without locks on this thread: its storage must outlive a release elsewhere
  // until this thread's tick, and only then go.
  const auto& storage = state->callableStorage();
  struct Case {
    const char* where;
    bool onWorker;
  } cases[] = {{"owner thread", false}, {"worker", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Ref<TestIntAction> a = Convert<TestIntAction>("f1");
    auto cell = a->WeakCellOf();
    if (c.onWorker)
      std::thread([held = std::move(a)]() mutable { held = nullptr; }).join();
    else
      a = nullptr;
    EXPECT_FALSE(cell->LockOnDrainThread());
    EXPECT_EQ(storage->Pending(), 1u);
    state->checkRef();
    EXPECT_EQ(storage->Pending(), 0u);
    EXPECT_EQ(Eval("__LuaDelegate[f1] ~= nil"), "false");
  }
  // A native callable is no adapter's: freed at once.
  auto native = OvyraEngine::MakeDelegate<TestIntAction>([](int32_t) {});
  native = nullptr;
  EXPECT_EQ(storage->Pending(), 0u);
  // Once the state is gone, what dies later is freed at once.
  Ref<TestIntAction> late = Convert<TestIntAction>("f2");
  auto keep = storage;
  state->Dispose();
  late = nullptr;
  EXPECT_EQ(keep->Pending(), 0u);
}

TEST(DelegateTest, RemoveTakesTheLastMatchingRunAndLeavesItsArgumentsAlone) {
  using OvyraEngine::CombineDelegates;
  using OvyraEngine::MakeDelegate;
  using OvyraEngine::RemoveDelegate;
  std::string log;
  int a = 0, b = 0;
  auto fa = MakeDelegate<TestIntAction>([&](int32_t v) { log += "a" + std::to_string(v); }, &a);
  auto fb = MakeDelegate<TestIntAction>([&](int32_t v) { log += "b" + std::to_string(v); }, &b);
  auto all = CombineDelegates(CombineDelegates(fa, fb), fa);
  all->Invoke(1);
  EXPECT_EQ(log, "a1b1a1");
  auto less = RemoveDelegate(all, fa);
  log.clear();
  less->Invoke(2);
  EXPECT_EQ(log, "a2b2");
  EXPECT_EQ(all->Count(), 3u);  // unchanged
  EXPECT_EQ(RemoveDelegate(fa, fa), nullptr);
  EXPECT_EQ(RemoveDelegate(fb, fa), fb);
  EXPECT_EQ(TestIntAction::StaticType()->BaseType(), OvyraEngine::MulticastDelegateRoot());
  EXPECT_EQ(TestIntAction::StaticType()->Name(), "TestIntAction");
}

}  // namespace
}  // namespace bridge_test
