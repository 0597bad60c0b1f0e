// ci: threaded
// The owner-thread rule and the release queue that other threads feed.
#include <thread>

#include "BridgeFixture.h"
#include "tests/support/LogCapture.h"

namespace bridge_test {
namespace {

using ThreadTest = BridgeTest;

TEST_F(ThreadTest, OtherThreadsAreRefusedWithTheExactMessage) {
  std::string message;
  std::thread t([&] {
    // The exception has to be caught inside the thread, since one that leaves a thread's function
    // ends the process.
    try {
      state->L();
    } catch (const OvyraEngine::Exception& e) {
      message = e.what();
    }
  });
  // The join orders the worker's write to message before the reads below, so no lock is needed.
  t.join();
  EXPECT_EQ(message, "Can't access lua in bg thread");
  ASSERT_FALSE(log.Errors().empty());
  EXPECT_EQ(log.Errors().back(), "Can't access lua in bg thread");
}

TEST_F(ThreadTest, FunctionCallsOffTheOwnerThreadFailCleanly) {
  Ref<LuaFunction> f = state->getFunction("tostring");
  ASSERT_TRUE(f);
  // Starts as true, so that the false checked below can only come from the call.
  bool pcallResult = true;
  std::string callError;
  std::thread t([&] {
    // The two calls refuse differently: pcall returns false, while call throws to its caller.
    pcallResult = f->pcall(0, 0);
    try {
      f->call();
    } catch (const OvyraEngine::Exception& e) {
      callError = e.what();
    }
  });
  t.join();
  EXPECT_FALSE(pcallResult);
  EXPECT_EQ(callError, "Can't access lua in bg thread");
  // The whole list is searched because the call after pcall may log its own message behind this
  // one.
  const std::vector<std::string> errors = log.Errors();
  EXPECT_NE(std::find(errors.begin(), errors.end(), "Can't call lua function in bg thread"), errors.end());
}

TEST_F(ThreadTest, OwnershipMovesWithUpdateMainThreadId) {
  std::string worker;
  std::thread t([&] {
    state->UpdateMainThreadId();
    worker = OvyraEngine::Unbox<std::string>(state->doString("return 'ran'"));
  });
  t.join();
  EXPECT_EQ(worker, "ran");
  // Ownership stays with the finished worker, so this thread is refused until it claims the state
  // back, which it must do before the fixture tears the state down.
  EXPECT_FALSE(state->isMainThread());
  EXPECT_THROW(state->L(), OvyraEngine::Exception);
  state->UpdateMainThreadId();
  EXPECT_TRUE(state->isMainThread());
}

TEST_F(ThreadTest, ReleaseFromAnotherThreadRunsAtTheNextDrain) {
  ASSERT_EQ(Run("held = {}"), "");
  Ref<LuaTable> t = state->getTable("held");
  ASSERT_TRUE(t);
  // The registry index is read while the wrapper still exists; later it is the only way to look at
  // the slot directly.
  int ref = t->GetRef();
  std::thread worker([&] { t = nullptr; });  // the last reference goes on the worker
  worker.join();
  EXPECT_EQ(state->PendingReleases(), 1u);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  EXPECT_TRUE(lua_istable(L, -1));  // still pinned until the owner drains
  lua_pop(L, 1);
  state->checkRef();
  EXPECT_EQ(state->PendingReleases(), 0u);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  // Asks for "not a table" instead of nil, because luaL_unref may leave a free-list number in a
  // released slot.
  EXPECT_FALSE(lua_istable(L, -1));
  lua_pop(L, 1);
}

TEST_F(ThreadTest, ReleaseQueuedDuringADrainWaitsForTheNextOne) {
  // Static variables need no capture, so the lambdas can convert to plain callbacks.
  static KorvalithState* st;
  static int ran;
  st = state.Get();
  ran = 0;
  auto second = [](lua_State*, int) { ++ran; };
  static UnRefAction secondAct = second;
  state->gcRef([](lua_State*, int) { st->gcRef(secondAct, 0); }, 0);
  state->checkRef();
  // The first drain runs only what was queued when it began. An action that queues another can
  // therefore not keep a drain going for ever.
  EXPECT_EQ(ran, 0);
  state->checkRef();
  EXPECT_EQ(ran, 1);
}

TEST_F(ThreadTest, DisposingTwiceQueuesOneRelease) {
  ASSERT_EQ(Run("f = function() end"), "");
  Ref<LuaFunction> f = state->getFunction("f");
  std::thread worker([&] {
    f->Dispose();
    f->Dispose();
  });
  worker.join();
  EXPECT_EQ(state->PendingReleases(), 1u);
  // Dropping the last reference after Dispose must add nothing: a second release of the same index
  // could free a slot already handed to another value.
  f = nullptr;
  EXPECT_EQ(state->PendingReleases(), 1u);
  state->checkRef();
}

}  // namespace
}  // namespace bridge_test
