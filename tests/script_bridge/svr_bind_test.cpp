// ci: threaded
// The script server: binding on a worker with progress while frames go on, binding
// failures, the bridge libraries, the main script, the per-frame tick and script waits.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Clock.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/Resources.h"
#include "engine_bindings/BindOvyra.h"
#include "engine/core/ProcessState.h"
#include "script_bridge/KorvalithBind.h"
#include "script_bridge/KorvalithSvr.h"
#include "script_bridge/LuaTimer.h"
#include "tests/script_bridge/BridgeFixture.h"
#include "tests/support/LogCapture.h"

namespace svr_test {

using namespace Korvalith;
using OvyraEngine::Debug;
using OvyraEngine::Engine;
using OvyraEngine::LogType;
using OvyraEngine::MakeRef;

// These names must match the ones RestoreEngineLists registers, because OnlyCustom removes the
// lists by name.
constexpr const char* kEngineLists[] = {"Korvalith.BindOvyra", "Korvalith.BindOvyraUI", "Korvalith.BindDll"};

// What the registration functions saw; written on the binding thread, read after it ends.
KorvalithSvr* gSvr = nullptr;
std::vector<int> gSeen;
std::mutex gGateLock;
std::condition_variable gGateCv;
// Read and written under gGateLock, so that opening the gate can't slip between a waiter's check
// and its sleep.
bool gGateOpen = false;

// Stores the progress as it stands on entry, which is the value left by the registration before
// this one.
void Record(lua_State*) { gSeen.push_back(gSvr->progress()); }
// Holds the binding worker until a test opens the gate. The predicate covers a gate opened before
// the wait and wake-ups without cause; the limit of ten seconds keeps a failed test from hanging.
void Gate(lua_State*) {
  std::unique_lock<std::mutex> g(gGateLock);
  gGateCv.wait_for(g, std::chrono::seconds(10), [] { return gGateOpen; });
}
void Broken(lua_State*) { throw OvyraEngine::Exception("broken class table"); }

// Each test gets a fresh server, while the bind lists, the gate and the loader delegate are global
// and have to be put back between tests.
class SvrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RestoreEngineLists();  // the composition root files them in the client
    OvyraEngine::ProcessState::ResetAll();
    // The globals outlive a test, so what the last one recorded is dropped before a new worker can
    // start.
    gSeen.clear();
    gGateOpen = false;
    svr = MakeRef<KorvalithSvr>(0);
    // A borrowed pointer for the registration functions, which are plain functions and can't
    // capture the server. It is cleared in TearDown before the server is released.
    gSvr = svr.Get();
  }
  void TearDown() override {
    {
      // The gate opens before the join: a worker still waiting in Gate would otherwise hold
      // joinBind until its time limit.
      std::lock_guard<std::mutex> g(gGateLock);
      gGateOpen = true;
    }
    gGateCv.notify_all();
    // The worker has to end before the lists are changed and the machine it binds into is
    // disposed.
    svr->joinBind();
    BindLists::Unregister(OvyraEngine::kGameModule, "Korvalith.BindCustom");
    RestoreEngineLists();
    if (!svr->luaState->IsClosed()) svr->luaState->Dispose();
    gSvr = nullptr;
    svr = nullptr;
    // A delegate set by a test holds references to that test's locals, so it can't stay for the
    // next one.
    KorvalithState::loaderDelegate = nullptr;
    OvyraEngine::ProcessState::ResetAll();
  }
  static void RestoreEngineLists() {
    BindLists::Register(OvyraEngine::kGameModule, "Korvalith.BindOvyra", &BindOvyra::GetBindList);
    BindLists::Register(OvyraEngine::kGameModule, "Korvalith.BindOvyraUI", &BindOvyraUI::GetBindList);
    BindLists::Register(OvyraEngine::kGameModule, "Korvalith.BindDll", &BindDll::GetBindList);
  }
  static void OnlyCustom(std::vector<BindFunction> list) {
    for (const char* name : kEngineLists) BindLists::Unregister(OvyraEngine::kGameModule, name);
    // The list is captured by value, so the registered function keeps working after the caller's
    // vector is gone.
    BindLists::Register(OvyraEngine::kGameModule, "Korvalith.BindCustom", [list] { return list; });
  }
  // Steps frames until done(), for at most ten seconds; the frames stepped. The binding
  // worker may need a while to be scheduled on a busy machine.
  template <class F>
  int StepUntil(F done) {
    // Bounded by real time instead of a number of frames, because the worker is a real thread and
    // frames can pass faster than it is scheduled.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int n = 0;
    // The condition is tested before the first frame, so nothing is stepped when it already holds.
    // Running out of time is not reported here; callers check their condition again afterwards.
    while (!done() && std::chrono::steady_clock::now() < until) {
      Engine::Frame(0.02f);
      std::this_thread::yield();
      ++n;
    }
    return n;
  }
  std::string Run(const std::string& code) {
    lua_State* L = svr->luaState->L();
    std::string err;
    // A load error skips the call, and either failure leaves one message on the stack, so a single
    // pop suits both. Success leaves nothing and returns an empty string.
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
      err = lua_tostring(L, -1);
      lua_pop(L, 1);
    }
    return err;
  }
  std::string Eval(const std::string& expr) {
    lua_State* L = svr->luaState->L();
    std::string out;
    // The expression is wrapped in tostring, so success and failure both leave one string on top.
    // It is copied into out before the pop, after which Lua may collect it.
    if (luaL_loadstring(L, ("return tostring(" + expr + ")").c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
      out = std::string("error: ") + lua_tostring(L, -1);
    else
      out = lua_tostring(L, -1);
    lua_pop(L, 1);
    return out;
  }
  // Binds everything and waits for completion.
  void BindAll() {
    bool done = false;
    // The callback writes to a local of this function, so it must run before BindAll returns; the
    // wait below sees to that.
    svr->init(nullptr, [&] { done = true; }, LSF_EXTLIB);
    StepUntil([&] { return done; });
    ASSERT_TRUE(done);
  }

  Ref<KorvalithSvr> svr;
  // As a member it is built before SetUp and destroyed after TearDown, so errors logged in either
  // are captured too.
  OvyraTest::LogCapture log;
};

TEST_F(SvrTest, ProgressWithNoRegistrationsGoesTwoThenHundred) {
  OnlyCustom({});
  std::vector<int> ticks;
  bool done = false;
  svr->init([&](int p) { ticks.push_back(p); }, [&] { done = true; });
  StepUntil([&] { return done; });
  ASSERT_TRUE(done);
  ASSERT_GE(ticks.size(), 2u);
  EXPECT_EQ(ticks.back(), 100);
  // Which values a frame happens to see depends on when the worker runs, so the test fixes the set
  // of allowed values, not the sequence: 0, 2 and 100.
  for (int p : ticks) EXPECT_TRUE(p == 0 || p == 2 || p == 100) << p;
  EXPECT_TRUE(svr->inited);
}

TEST_F(SvrTest, NinetyEightRegistrationsRepeatAndSkipValues) {
  std::vector<BindFunction> list(98, &Record);
  OnlyCustom(list);
  bool done = false;
  svr->init(nullptr, [&] { done = true; });
  StepUntil([&] { return done; });
  ASSERT_TRUE(done);
  // gSeen[i] is the progress left by registration i - 1.
  ASSERT_EQ(gSeen.size(), 98u);
  EXPECT_EQ(gSeen[2], 2);   // after the first two
  EXPECT_EQ(gSeen[3], 3);   // after the third
  // Progress is whole numbers and does not move by one each time. From entry 3 to entry 97 there
  // are 94 steps for a rise of 95, from 3 to 98, so at least one value is skipped.
  EXPECT_EQ(gSeen[97], 98);
  // No registration runs after the last one to see this value, so the calculation is asked
  // directly.
  EXPECT_EQ(KorvalithSvr::bindProgressAfter(97, 98), 99);  // after the last, before 100
  EXPECT_EQ(svr->progress(), 100);
}

TEST_F(SvrTest, WaitingTakesOneLookAFrameWhileTheWorkerBinds) {
  OnlyCustom({&Gate});
  int ticks = 0;
  bool done = false;
  svr->init([&](int) { ++ticks; }, [&] { done = true; });
  // Taken after init returns, so a tick given during init itself does not count against the ten
  // frames.
  int framesBefore = ticks;
  // The worker is stuck in Gate for all these frames, so the callback can tick but completion
  // can't come.
  for (int i = 0; i < 10; ++i) Engine::Frame(0.02f);
  EXPECT_FALSE(done);
  EXPECT_LE(ticks - framesBefore, 10);  // never spins within a frame
  {
    std::lock_guard<std::mutex> g(gGateLock);
    gGateOpen = true;
  }
  gGateCv.notify_all();
  StepUntil([&] { return done; });
  EXPECT_TRUE(done);
}

TEST_F(SvrTest, BindingFailureEndsTheWaitWithItsText) {
  OnlyCustom({&Record, &Broken, &Record});
  bool done = false;
  std::string failure;
  // The failure callback is the fourth parameter, so the flags before it have to be written out.
  svr->init(nullptr, [&] { done = true; }, LSF_BASIC, [&](const std::string& t) { failure = t; });
  // Waits for the failure text, because the completion callback is not called on this path.
  StepUntil([&] { return !failure.empty(); });
  EXPECT_FALSE(done);
  EXPECT_FALSE(svr->inited);
  EXPECT_TRUE(bridge_test::Contains(failure, "broken class table")) << failure;
  // Only the first Record ran; the exception from Broken ended the list before the third entry.
  EXPECT_EQ(gSeen.size(), 1u);
  EXPECT_LT(svr->progress(), 100);
  ASSERT_FALSE(log.Errors().empty());
  EXPECT_TRUE(bridge_test::Contains(log.Errors().back(), "broken class table"));
}

TEST_F(SvrTest, LibrariesAreInOnceBound) {
  BindAll();
  EXPECT_EQ(Eval("Korvalith.version"), "4113");
  EXPECT_EQ(Eval("type(LuaTimer.Add)"), "function");
  EXPECT_EQ(Eval("OvyraEngine.Vector3.New(1, 2, 3) + OvyraEngine.Vector3.one"), "Vector3(2.000000,3.000000,4.000000)");
  // Both names must hold the same function, not merely two that behave alike, since Lua compares
  // functions by identity.
  EXPECT_EQ(Eval("type(uCoroutine.yield) == 'function' and OvyraEngine.Yield == uCoroutine.yield"), "true");
  EXPECT_EQ(Eval("OvyraEngine.GameObject.Find('LuaSvrProxy').activeSelf"), "true");
  EXPECT_EQ(svr->lgo->state.Get(), svr->luaState.Get());
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(SvrTest, StartRunsTheMainScriptAndItsMain) {
  BindAll();
  std::map<std::string, std::string> files = {
      {"Main.lua", "loaded = true function main() return 'from main' end"},
      {"NoMain.lua", "other = 1"},
  };
  KorvalithState::loaderDelegate = [&](std::string& name) -> std::optional<std::vector<uint8_t>> {
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return std::vector<uint8_t>(it->second.begin(), it->second.end());
  };
  // Without a script name nothing is run and the result is null.
  EXPECT_EQ(svr->start(std::nullopt), nullptr);
  Ref<Object> r = svr->start(std::string("Main.lua"));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(OvyraEngine::Unbox<std::string>(r), "from main");
  // The global main from the first script would still be there, and starting NoMain.lua would call
  // it.
  ASSERT_EQ(Run("main = nil"), "");
  EXPECT_EQ(svr->start(std::string("NoMain.lua")), nullptr);
  // A null result alone could also mean that the script never ran; the global it sets shows that
  // it did.
  EXPECT_EQ(Eval("other"), "1");
}

TEST_F(SvrTest, TickReportsStackLeaksOncePerChangeAndDrivesTimers) {
  BindAll();
  svr->startTick();
  ASSERT_EQ(Run("fired = 0 LuaTimer.Add(50, function() fired = fired + 1 end)"), "");
  // Five frames of 0.02 s make 100 ms, well past the 50 ms delay, and the count of 1 also shows
  // that the timer does not repeat.
  for (int i = 0; i < 5; ++i) Engine::Frame(0.02f);
  EXPECT_EQ(Eval("fired"), "1");
  EXPECT_TRUE(log.Errors().empty());

  lua_State* L = svr->luaState->L();
  // The number stays behind like a forgotten temporary. The first frame sees the height go from 0
  // to 1 and reports it; the second sees 1 again and stays quiet.
  lua_pushnumber(L, 1);
  Engine::Frame(0.02f);
  Engine::Frame(0.02f);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(log.Errors()[0], "Some function not remove temp value(number) from lua stack. You should fix it.");
  lua_pop(L, 1);
  // Going back to 0 is a change of height as well, so it gives a second report. With an empty
  // stack the type name at the top is "no value".
  Engine::Frame(0.02f);
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_EQ(log.Errors()[1], "Some function not remove temp value(no value) from lua stack. You should fix it.");
}

TEST_F(SvrTest, ScriptCoroutinesWaitOnEngineFrames) {
  BindAll();
  ASSERT_EQ(Run(R"(
    step = 0
    uCoroutine.create(function()
      step = 1
      uCoroutine.yield(nil)
      step = 2
      uCoroutine.yield(0.1)
      step = 3
    end)
  )"), "");
  // No frame has run yet: create itself runs the coroutine up to its first yield.
  EXPECT_EQ(Eval("step"), "1");
  // Yielding nil waits for the next frame, so one step is enough.
  Engine::Frame(0.02f);
  EXPECT_EQ(Eval("step"), "2");
  // Polls for the result because the 0.1 wait spans a number of frames that the test does not fix.
  StepUntil([&] { return Eval("step") == "3"; });
  EXPECT_EQ(Eval("step"), "3");
  EXPECT_TRUE(bridge_test::Contains(Run("OvyraEngine.Yieldk(nil, function() end)"),
                                    "should put Yield call into lua coroutine."));
  EXPECT_TRUE(bridge_test::Contains(Run("uCoroutine.yield()"), "Can not yield in main thread"));
}

// Lets the test choose the moment at which the operation completes.
struct FinishableOperation final : OvyraEngine::AsyncOperation {
  void Finish() { Complete(); }
};

TEST_F(SvrTest, EveryKindOfWaitValueHoldsTheCoroutine) {
  BindAll();
  using OvyraEngine::YieldInstruction;
  OvyraEngine::ManualClock clock;
  // Starting at the present real time keeps the clock from jumping backwards for code that has
  // already read the system clock.
  clock.AdvanceNs(OvyraEngine::SystemClock().MonotonicNs());  // real time goes on from here
  // Declared after clock and so destroyed before it, which keeps the installed clock valid for as
  // long as it is in use.
  OvyraEngine::ScopedClock useClock(clock);
  lua_State* L = svr->luaState->L();
  auto op = MakeRef<FinishableOperation>();
  Ref<Object> waits[] = {MakeRef<YieldInstruction>(YieldInstruction::Kind::ScaledSeconds, 0.1f),
                         MakeRef<YieldInstruction>(YieldInstruction::Kind::RealSeconds, 0.1f),
                         MakeRef<YieldInstruction>(YieldInstruction::Kind::EndOfFrame, 0.0f), op};
  const char* names[] = {"scaled", "real", "endOfFrame", "operation"};
  for (size_t i = 0; i < 4; ++i) {
    // Each wait value becomes a global under the name at the same index, where the script finds it
    // through _G. The two arrays must stay in step.
    KorvalithObject::pushObject(L, waits[i].Get());
    lua_setglobal(L, names[i]);
  }
  ASSERT_EQ(Run(R"(
    log = {}
    for _, name in ipairs({"scaled", "real", "endOfFrame", "operation"}) do
      uCoroutine.create(function() uCoroutine.yield(_G[name]) log[name] = true end)
    end
  )"), "");
  // Moves the manual clock and the frame delta by the same 20 ms, so waits on real time and waits
  // on scaled time advance together.
  auto frame = [&] {
    clock.AdvanceMs(20);
    Engine::Frame(0.02f);
  };
  frame();
  EXPECT_EQ(Eval("log.endOfFrame"), "true");
  EXPECT_EQ(Eval("log.scaled"), "nil");  // a timed wait is not one frame
  EXPECT_EQ(Eval("log.real"), "nil");
  // With the first frame this makes 11 frames, or 220 ms, which is past both waits of 0.1 s. The
  // operation has no time limit and goes on waiting until Finish.
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(Eval("log.scaled"), "true");
  EXPECT_EQ(Eval("log.real"), "true");
  EXPECT_EQ(Eval("log.operation"), "nil");  // still loading
  op->Finish();
  frame();
  EXPECT_EQ(Eval("log.operation"), "true");
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(SvrTest, CoroutineErrorsAreReportedOnceAndNeverRaisedIntoTheirCaller) {
  BindAll();
  // Failing at once: create still returns the (dead) coroutine to its caller.
  ASSERT_EQ(Run(R"(
    co = uCoroutine.create(function() error("first step fails") end)
    after = coroutine.status(co)
  )"), "");
  EXPECT_EQ(Eval("after"), "dead");
  ASSERT_EQ(log.Errors().size(), 1u) << log.Errors()[0] << "\n----\n" << log.Errors()[1];
  EXPECT_TRUE(bridge_test::Contains(log.Errors()[0], "first step fails")) << log.Errors()[0];

  // Failing after a wait: one report, from the callback that resumed it.
  log.Clear();
  ASSERT_EQ(Run("uCoroutine.create(function() uCoroutine.yield(nil) error('after the wait') end)"), "");
  // Nothing is logged yet, because the coroutine is still parked at its yield and has not reached
  // the error.
  EXPECT_TRUE(log.Errors().empty());
  // One frame resumes the coroutine and makes it fail; the further ones would show a report that
  // repeats.
  for (int i = 0; i < 3; ++i) Engine::Frame(0.02f);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_TRUE(bridge_test::Contains(log.Errors()[0], "after the wait")) << log.Errors()[0];
}

TEST_F(SvrTest, WithoutAScriptLoaderScriptsComeFromBuiltInTextAssets) {
  BindAll();
  OvyraEngine::Resources::Register("tools/greet", MakeRef<OvyraEngine::TextAsset>("greet", "return 'hello'"));
  OvyraEngine::Resources::Register("boot", MakeRef<OvyraEngine::TextAsset>("boot", "function main() return 7 end"));
  // The module name's dot becomes a slash, so tools.greet is looked up as tools/greet. In the same
  // way start drops the extension and finds boot.lua under boot.
  EXPECT_EQ(Eval("require('tools.greet')"), "hello");
  Ref<Object> r = svr->start(std::string("boot.lua"));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(OvyraEngine::Unbox<double>(r), 7.0);
  // The registered assets are global and would otherwise be found by later tests.
  OvyraEngine::Resources::Clear();
}

// An opener in the form require expects: the table it leaves on the stack and counts as its one
// result becomes the module.
int OpenGreetLib(lua_State* L) {
  lua_newtable(L);
  lua_pushliteral(L, "hi");
  lua_setfield(L, -2, "word");
  return 1;
}

TEST_F(SvrTest, ExtraLibrariesOfTheListedClassesWaitInPackagePreload) {
  BindAll();
  Korvalith3rdDLL::Register("Game.ListedLibs", "greet3rd", &OpenGreetLib);
  Korvalith3rdDLL::Register("Game.UnlistedLibs", "hidden3rd", &OpenGreetLib);
  OvyraEngine::Resources::Register(
      "lua3rdmeta", MakeRef<OvyraEngine::TextAsset>("lua3rdmeta", R"({"typesWithAttribtues": ["Game.ListedLibs", 7]})"));
  Korvalith3rdMeta meta = Korvalith3rdMeta::Load();
  OvyraEngine::Resources::Clear();
  // The entry 7 is not a string, so it is dropped with one logged error and the valid name beside
  // it is kept.
  EXPECT_EQ(meta.typesWithAttribtues, std::vector<std::string>{"Game.ListedLibs"});
  ASSERT_EQ(log.Errors().size(), 1u);  // the number in the list
  log.Clear();
  lua_State* L = svr->luaState->L();
  // A value left on the stack beforehand shows that open empties the whole stack, so a caller
  // can't keep temporaries there across the call.
  lua_pushnumber(L, 1);
  Korvalith3rdDLL::open(L, meta);
  EXPECT_EQ(lua_gettop(L), 0);
  // Only the opener is stored in package.preload; the library's table is not made until require
  // calls it.
  EXPECT_EQ(Eval("type(package.preload.greet3rd)"), "function");
  EXPECT_EQ(Eval("require('greet3rd').word"), "hi");
  EXPECT_EQ(Eval("package.preload.hidden3rd"), "nil");
  EXPECT_TRUE(Korvalith3rdMeta::Parse("").typesWithAttribtues.empty());
  EXPECT_TRUE(log.Errors().empty());
}

// Each setting falls back alone. A wildcard address is replaced by the IPv4 loopback while the
// port 9000 beside it is kept, and the IPv6 loopback is accepted as given. The port 70000 is above
// 65535 and becomes 10240, and text that is not JSON gives every default.
TEST(KorvalithSettingTest, DebuggerAddressStaysOnLoopback) {
  Debug::SetEcho(false);
  struct Case {
    const char* json;
    const char* ip;
    int port;
  } cases[] = {
      {"{}", "127.0.0.1", 10240},
      {R"({"debugIP": "0.0.0.0", "debugPort": 9000})", "127.0.0.1", 9000},
      {R"({"debugIP": "::1"})", "::1", 10240},
      {R"({"debugPort": 70000})", "127.0.0.1", 10240},
      {"not json", "127.0.0.1", 10240},
  };
  for (const Case& c : cases) {
    KorvalithSetting s = KorvalithSetting::Parse(c.json);
    EXPECT_EQ(s.debugIP, c.ip) << c.json;
    EXPECT_EQ(s.debugPort, c.port) << c.json;
    EXPECT_TRUE(s.exportExtensionMethod);
  }
}

}  // namespace svr_test
