// ci: threaded
// Script calls from native code, the memory purge, float events, the timer manager and
// the script helper objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "framework/Facade.h"
#include "app/LuaHelper.h"
#include "framework/ManagerName.h"
#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "app/LuaManager.h"
#include "framework/TimerManager.h"
#include "app/Commands.h"
#include "app/ServiceUploads.h"
#include "framework/NotiConst.h"
#include "net/NetworkManager.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/ui/EventSystem.h"
#include "engine/Transform.h"
#include "script_bridge/BindKit.h"
#include "ui/richtext/QenRichText.h"
#include "engine/ui/UIControls.h"
#include "engine_bindings/BindOvyra.h"
#include "script_bridge/KorvalithBind.h"
#include "script_bridge/KorvalithObject.h"
#include "tests/support/TempDir.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Scoped.h"

using namespace OvyraExtend;
using namespace OvyraEngine;

namespace {

// Fixture for script calls from native code. It creates a manager whose state stays on the test's
// thread, with no worker start-up, so scripts can run at once. Tests define globals with Run,
// drive native code that calls them, and check the outcome in the script or in the captured log.
class LuaManagerUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    gm = GameObject::Create("GameManager");
    mgr = AppFacade::Instance()->AddManager<LuaManager>(ManagerName::Lua);
    // A plain pointer into the state that mgr owns; it must not be used once the state has been
    // disposed.
    L = mgr->luaState->L();
    Korvalith::KorvalithObject::init(L);
  }
  void TearDown() override {
    // The state is closed before the manager reference is dropped and the process state is reset,
    // while what it refers to still exists.
    if (!mgr->luaState->IsClosed()) mgr->luaState->Dispose();
    mgr = nullptr;
    OvyraEngine::ProcessState::ResetAll();
  }
  // A failed ASSERT returns from this helper, not from the test that called it, so the test goes
  // on with its next line.
  void Run(const char* code) { ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1); }
  Ref<Korvalith::LuaFunction> Fn(const char* name) { return mgr->luaState->getFunction(name); }
  std::vector<std::string> Errors() { return log.Errors(); }

  Ref<GameObject> gm;
  Ref<LuaManager> mgr;
  lua_State* L = nullptr;
  OvyraTest::LogCapture log;
};

TEST_F(LuaManagerUtilTest, PCallMethodResultShapes) {
  Run(R"(
    function none() end
    function one(x) return x * 2 end
    function three() return 1, "two", true end
    mod = { f = function(a, b) return a .. b end }
    function fails() error("bad call") end
  )");
  EXPECT_EQ(Util::PCallMethod("", "none"), nullptr);
  // The boxed int 21 becomes a script number and comes back as a double, so the result has to be
  // unboxed as double.
  Ref<Object> one = Util::PCallMethod("", "one", Util::ScriptArgs{Box(21)});
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(Unbox<double>(one), 42.0);
  Ref<Object> three = Util::PCallMethod("", "three");
  // One result comes back as the value itself and several come back as an Array, indexed from 0,
  // so index 1 below is the second result.
  auto* arr = dynamic_cast<Array*>(three.Get());
  ASSERT_NE(arr, nullptr);
  ASSERT_EQ(arr->Length(), 3);
  EXPECT_EQ(Unbox<std::string>(arr->GetValue(1)), "two");
  EXPECT_EQ(Unbox<std::string>(Util::PCallMethod("mod", "f", Util::ScriptArgs{Box(std::string("a")), Box(std::string("b"))})),
            "ab");
  EXPECT_EQ(Util::PCallMethod("", "missing"), nullptr);
  // An unknown function, a failing one and one without results all give null; what sets the
  // failure apart is the logged error.
  EXPECT_EQ(Util::PCallMethod("", "fails"), nullptr);
  ASSERT_FALSE(Errors().empty());
  EXPECT_NE(Errors().front().find("bad call"), std::string::npos);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaManagerUtilTest, CallMethodJoinsWithADot) {
  Run("function g() return 'global' end mod = { h = function() return 'mod' end }");
  // Module and function are joined to "mod.h" and looked up as one path.
  EXPECT_EQ(Unbox<std::string>(Util::CallMethod("mod", "h")), "mod");
  EXPECT_EQ(Util::CallMethod("", "g"), nullptr);  // looks up ".g"
  EXPECT_EQ(Util::CallMethod("nomod", "h"), nullptr);
  EXPECT_EQ(lua_gettop(L), 0);
}

// An unprotected call passes a script error on, after the error function has logged it
// with its trace; a failed call is never taken for one without results.
TEST_F(LuaManagerUtilTest, CallMethodPassesScriptErrorsOn) {
  Run("mod = { bad = function() error('broken module') end, fine = function() end }");
  EXPECT_EQ(Util::CallMethod("mod", "fine"), nullptr);
  // Caught by hand rather than with EXPECT_THROW, because the text of the exception is checked as
  // well.
  try {
    Util::CallMethod("mod", "bad");
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("broken module"), std::string::npos) << e.what();
  }
  auto errs = Errors();
  ASSERT_FALSE(errs.empty());
  EXPECT_NE(errs.back().find("stack traceback:"), std::string::npos) << errs.back();
  // The stack has to be empty although the call was left by an exception.
  EXPECT_EQ(lua_gettop(L), 0);
}

// "DispatchMessage" hands its event code and buffer to Network.OnSocket.
TEST_F(LuaManagerUtilTest, SocketCommandCallsTheScriptsOnSocket) {
  for (auto f : Korvalith::BindOvyra::GetBindList()) f(L);
  // The script joins the code and a not-nil test into one string, so the check for '101:true'
  // covers both arguments.
  Run("Network = { OnSocket = function(code, buf) got = code .. ':' .. tostring(buf ~= nil) end }");
  AppFacade::Instance()->RegisterCommand(NotiConst::DISPATCH_MESSAGE, CommandOf<SocketCommand>());
  auto buf = MakeRef<Game::Network::ByteBuffer>();
  AppFacade::Instance()->SendMessageCommand(NotiConst::DISPATCH_MESSAGE, MakeRef<SocketEvent>(101, buf));
  Run("assert(got == '101:true', tostring(got))");
  // The body is a boxed number and not a SocketEvent, so the command logs an error.
  AppFacade::Instance()->SendMessageCommand(NotiConst::DISPATCH_MESSAGE, Box(int32_t{3}));
  EXPECT_EQ(Errors().back(), "DispatchMessage: the body is not a socket event");
}

// Scripts pause the drain and tune its three budgets through the manager's class.
TEST_F(LuaManagerUtilTest, NetworkBudgetsAndDispatchAreScriptVisible) {
  for (auto f : Korvalith::BindOvyra::GetBindList()) f(L);
  for (auto f : Korvalith::BindLists::GetBindList(kGameModule, "Korvalith.BindCustom")) f(L);
  // The value is set on one side and read on the other, in both directions, which shows that the
  // script works on the static field itself.
  NetworkManager::MaxProcessTime = 7;
  Run("assert(NetworkManager.MaxProcessTime == 7, tostring(NetworkManager.MaxProcessTime))");
  Run("NetworkManager.MaxProcessTime = 5 NetworkManager.MaxActorCount = 3 NetworkManager.MaxPacketCount = 100");
  EXPECT_EQ(NetworkManager::MaxProcessTime, 5);
  EXPECT_EQ(NetworkManager::MaxActorCount, 3);
  EXPECT_EQ(NetworkManager::MaxPacketCount, 100);
  // A negative budget is the script's argument error; the budget stays.
  for (const char* name : {"MaxProcessTime", "MaxActorCount", "MaxPacketCount"}) {
    SCOPED_TRACE(name);
    const std::string code = std::string("NetworkManager.") + name + " = -1";
    // Called directly and not through Run, since an error is expected. The message stays on the
    // stack, so it is copied and then popped.
    ASSERT_NE(luaL_dostring(L, code.c_str()), 0);
    const std::string error = lua_tostring(L, -1);
    lua_pop(L, 1);
    EXPECT_EQ(error, std::string("ArgumentOutOfRangeException: NetworkManager.") + name +
                         " -1 is negative (0 is no budget)\n  at NetworkManager.set_" + name);
  }
  EXPECT_EQ(NetworkManager::MaxProcessTime, 5);
  EXPECT_EQ(NetworkManager::MaxActorCount, 3);
  EXPECT_EQ(NetworkManager::MaxPacketCount, 100);
  Run("NetworkManager.MaxActorCount = 0");
  EXPECT_EQ(NetworkManager::MaxActorCount, 0);
  Run("NetworkManager.Dispatch(false)");
  EXPECT_FALSE(NetworkManager::netDispatch);
  Run("NetworkManager.Dispatch(true)");
  EXPECT_TRUE(NetworkManager::netDispatch);
  // The budgets are static, so they go back to 0, which means no budget.
  NetworkManager::MaxProcessTime = NetworkManager::MaxActorCount = NetworkManager::MaxPacketCount = 0;
}

// The error function of protected calls hands the script's traceback to the error report.
TEST_F(LuaManagerUtilTest, AScriptErrorReportsItsTraceback) {
  std::vector<std::string> reports;
  // Declared after reports, so the hook is destroyed first and its lambda cannot reach a vector
  // that is gone.
  OvyraTest::ScopedHook sink(LogSaver::sink, [&](const std::string& t) { reports.push_back(t); });
  Korvalith::KorvalithState::errorFunc = &LuaManager::LoadLuaTask::LuaErrorHandler;
  Run("function deep() error('deep fault') end _G[''] = { outer = function() deep() end }");
  EXPECT_THROW(Util::CallMethod("", "outer"), Exception);
  // Put back before the fatal check below, which would leave the test and skip any line after it.
  Korvalith::KorvalithState::errorFunc = &Korvalith::KorvalithState::errorReport;
  Engine::Frame(0.016f);
  std::vector<std::string> traced;
  // The sink may receive other reports too, so the ones with a traceback are picked out first.
  for (const auto& r : reports)
    if (r.find("stack traceback:") != std::string::npos) traced.push_back(r);
  ASSERT_FALSE(traced.empty());
  EXPECT_NE(traced.front().find("deep"), std::string::npos) << traced.front();
}

// Both calls refuse off the owner thread with the same text, before the state is touched.
TEST_F(LuaManagerUtilTest, ScriptCallsOffTheOwnerThreadTouchNothing) {
  Run("calls = 0 m = { counted = function() calls = calls + 1 end }");
  struct Case {
    Ref<Object> (*call)(const std::string&, const std::string&, const std::optional<Util::ScriptArgs>&);
    const char* text;
  };
  // The two calls share a signature, so one loop covers both; they differ in the name at the start
  // of the text.
  const Case cases[] = {{&Util::PCallMethod, "PCallMethod module=m, func=counted "},
                        {&Util::CallMethod, "CallMethod module=m, func=counted "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    log.Clear();
    // Starts as a non-null object, so that a null afterwards must come from the call on the other
    // thread.
    Ref<Object> r = MakeRef<Object>();
    std::thread t([&] { r = c.call("m", "counted", std::nullopt); });
    // Joined before r and the log are read, since both are written by that thread.
    t.join();
    EXPECT_EQ(r, nullptr);
    auto errs = Errors();
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_EQ(errs[0], c.text);
  }
  Run("assert(calls == 0)");
}

TEST_F(LuaManagerUtilTest, FamilyPosNamesAreCachedEvenWhenEmpty) {
  // The function answers for 1 and returns nothing for other positions. Four lookups reach it
  // twice, once per position, so the empty answer for 2 is kept as well and not asked for again.
  Run("asked = 0 function GetDefaultPosName(p) asked = asked + 1 if p == 1 then return 'Leader' end end");
  EXPECT_EQ(Util::GetFamilyPosName(1), "Leader");
  EXPECT_EQ(Util::GetFamilyPosName(1), "Leader");
  EXPECT_EQ(Util::GetFamilyPosName(2), "");
  EXPECT_EQ(Util::GetFamilyPosName(2), "");
  Run("assert(asked == 2, asked)");
}

// The callbacks are plain functions that can capture nothing, so they record their order in this
// global. It outlives a test and is cleared before each purge.
std::vector<std::string> gOrder;
void ProcA() { gOrder.push_back("A"); }
void ProcB() { gOrder.push_back("B"); }

TEST_F(LuaManagerUtilTest, ClearMemoryRunsCallbacksLastRegisteredFirst) {
  gOrder.clear();
  Util::RemoveClearMemoryAction(&ProcA);  // nothing registered: nothing happens
  Util::AddClearMemoryAction(&ProcA);
  Util::AddClearMemoryAction(&ProcB);
  Util::AddClearMemoryAction(&ProcA);
  Util::ClearMemory();
  EXPECT_EQ(gOrder, std::vector<std::string>({"A", "B", "A"}));
  gOrder.clear();
  Util::RemoveClearMemoryAction(&ProcA);
  Util::ClearMemory();
  // Removing takes the earliest match: A, B, A becomes B, A, which runs backwards as A, B. Taking
  // the last A instead would have given B, A.
  EXPECT_EQ(gOrder, std::vector<std::string>({"A", "B"}));
}

// The purge's last step: the engine forgets loaded assets that nothing holds, so the next
// load reads them again; an asset still held stays the one loaded.
TEST_F(LuaManagerUtilTest, ClearMemoryUnloadsOnlyAssetsNothingHolds) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  auto dir = std::filesystem::temp_directory_path() / ("luamgr_assets_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The unnamed stream is closed at the end of the statement, so the file is complete before it is
  // loaded.
  std::ofstream(dir / "held.txt") << "held 1";
  std::ofstream(dir / "released.txt") << "released 1";
  Resources::SetRoot(dir.string());
  Ref<TextAsset> held = Resources::Load<TextAsset>("held");
  ASSERT_TRUE(held);
  // The returned reference ends with this statement, so nothing holds the asset from here on,
  // unlike held above.
  ASSERT_EQ(Resources::Load<TextAsset>("released")->text(), "released 1");
  // New text on disk makes a second read visible: "2" means the file was read again, "1" means the
  // loaded asset was used.
  std::ofstream(dir / "held.txt") << "held 2";
  std::ofstream(dir / "released.txt") << "released 2";
  EXPECT_EQ(Resources::Load<TextAsset>("released")->text(), "released 1");  // still the loaded one
  Util::ClearMemory();
  EXPECT_EQ(Resources::Load<TextAsset>("released")->text(), "released 2");
  EXPECT_EQ(Resources::Load<TextAsset>("held").Get(), held.Get());
  EXPECT_EQ(held->text(), "held 1");
  // The root is static and goes back to its usual value before the folder is deleted.
  Resources::SetRoot("Resources");
  std::filesystem::remove_all(dir);
}

// A traced copy of a component is the same component of the copied scene object.
TEST_F(LuaManagerUtilTest, TracedInstantiateCopiesAComponentWithItsObject) {
  auto go = GameObject::Create("Eye");
  go->AddComponent<Camera>();
  // The second of two cameras is the one copied, so a copy that picked the first camera of the new
  // object would fail the checks on index 1 and on 2.5.
  Ref<Camera> second = go->AddComponent<Camera>();
  second->nearClipPlane = 2.5f;
  Ref<Camera> copy = Util::TracedInstantiate(second.Get(), "camera");
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->gameObject(), go.Get());
  EXPECT_EQ(copy->gameObject()->name(), "Eye(Clone)");
  EXPECT_EQ(copy->gameObject()->GetComponents<Camera>()[1].Get(), copy.Get());
  EXPECT_EQ(copy->nearClipPlane, 2.5f);
  Ref<GameObject> goCopy = Util::TracedInstantiate(go.Get(), "object");
  ASSERT_TRUE(goCopy);
  EXPECT_EQ(goCopy->GetComponents<Camera>().size(), 2u);
  EXPECT_EQ(Util::TracedInstantiate<Camera>(nullptr, "none"), nullptr);
}

// The providers' quiet logger writes nothing, whichever of its operations is used.
TEST_F(LuaManagerUtilTest, DebugEWritesNothing) {
  size_t lines = 0;
  uint64_t id = Debug::AddLogHandler([&](const std::string&, const std::string&, LogType) { ++lines; });
  auto ctx = GameObject::Create("ctx");
  std::runtime_error err("x");
  DebugE::Log("a");
  DebugE::Log("a", ctx.Get());
  DebugE::LogError("a");
  DebugE::LogError("a", ctx.Get());
  DebugE::LogErrorFormat("{0}", 1);
  DebugE::LogErrorFormat(ctx.Get(), "{0}", 1);
  DebugE::LogException(err);
  DebugE::LogException(err, ctx.Get());
  DebugE::LogFormat("{0}", 1);
  DebugE::LogFormat(ctx.Get(), "{0}", 1);
  DebugE::LogWarning("a");
  DebugE::LogWarning("a", ctx.Get());
  DebugE::LogWarningFormat("{0}", 1);
  DebugE::LogWarningFormat(ctx.Get(), "{0}", 1);
  // The handler refers to the local counter, so it has to be removed before the test returns.
  Debug::RemoveLogHandler(id);
  EXPECT_EQ(lines, 0u);
}

TEST_F(LuaManagerUtilTest, RemoveLuaEventRemovesTheListenerItNames) {
  Run("got = {} function onValue(v) got[#got + 1] = v end function other(v) end");
  FloatEvent ev;
  Util::AddLuaEvent(ev, Fn("onValue"));
  Util::AddLuaEvent(ev, Fn("other"));
  ev.Invoke(0.5f);
  Util::RemoveLuaEvent(ev, Fn("onValue"));  // a fresh reference to the same function
  ev.Invoke(0.75f);
  // 0.5 and 0.75 are exact as floats, so comparing them with script numbers needs no tolerance.
  // The second value reached the other listener alone, which is the one still counted below.
  Run("assert(#got == 1 and got[1] == 0.5, #got)");
  EXPECT_EQ(ev.Count(), 1u);
}

// A timer target that counts its ticks. Being an EngineObject as well lets a test destroy it while
// the timer still lists it.
class Ticked final : public EngineObject, public ITimerBehaviour {
 public:
  int ticks = 0;
  void TimerUpdate() override { ++ticks; }
};

TEST_F(LuaManagerUtilTest, TimerEntriesPauseResumeAndRemove) {
  Ref<TimerManager> tm = AppFacade::Instance()->AddManager<TimerManager>(ManagerName::Timer);
  auto target = MakeRef<Ticked>();
  auto info = MakeRef<TimerInfo>("Ticked", target);
  tm->AddTimerEvent(info);
  // Adding the same record twice keeps one entry; a second one would tick it twice per Run.
  tm->AddTimerEvent(info);
  EXPECT_EQ(tm->Objects().size(), 1u);
  tm->Run();
  EXPECT_EQ(info->tick, 1);

  tm->StopTimerEvent(info);
  tm->Run();
  EXPECT_EQ(info->tick, 1);
  tm->ResumeTimerEvent(info);  // a paused entry runs again
  tm->Run();
  EXPECT_EQ(info->tick, 2);

  tm->RemoveTimerEvent(info);
  // Resuming before the next Run takes the removal back, as the tick count goes on to 3. A removal
  // that still stands when Run comes takes the entry out of the list.
  tm->ResumeTimerEvent(info);
  tm->Run();
  EXPECT_EQ(info->tick, 3);
  tm->RemoveTimerEvent(info);
  tm->Run();
  EXPECT_EQ(info->tick, 3);
  EXPECT_TRUE(tm->Objects().empty());

  // A destroyed target leaves the list instead of being ticked.
  auto gone = MakeRef<Ticked>();
  auto goneInfo = MakeRef<TimerInfo>("Gone", gone);
  tm->AddTimerEvent(goneInfo);
  // The object is destroyed but gone still refers to it, which is why its tick count can be read
  // afterwards.
  EngineObject::DestroyImmediate(gone.Get());
  tm->Run();
  EXPECT_EQ(gone->ticks, 0);
  EXPECT_TRUE(tm->Objects().empty());
}

TEST_F(LuaManagerUtilTest, TimerSchedulesRunOncePerIntervalAndScriptErrorsKeepTheTimer) {
  Ref<TimerManager> tm = AppFacade::Instance()->AddManager<TimerManager>(ManagerName::Timer);
  auto target = MakeRef<Ticked>();
  tm->AddTimerEvent(MakeRef<TimerInfo>("Ticked", target));
  Engine::Frame(0.1f);  // Start: the entry tick begins at once, then every second
  for (int i = 0; i < 10; ++i) Engine::Frame(0.1f);
  // The first frame ticks at once and ten frames of 0.1 s bring the next tick one second later, so
  // there are two.
  EXPECT_EQ(target->ticks, 2);
  tm->SetInterval(5);  // does not reschedule
  for (int i = 0; i < 10; ++i) Engine::Frame(0.1f);
  // One more second gives the third tick. Had SetInterval(5) changed the running schedule, the
  // count would still be 2.
  EXPECT_EQ(target->ticks, 3);
  tm->StopTimer();
  for (int i = 0; i < 20; ++i) Engine::Frame(0.1f);
  EXPECT_EQ(target->ticks, 3);

  Run("n = 0 function tickFn() n = n + 1 error('tick failed') end");
  tm->StartLuaTimer(0.5f, Fn("tickFn"));
  // Eleven frames make 1.1 s: ticks come at once, at 0.5 s and at 1.0 s, so n is 3 although each
  // one raised an error.
  for (int i = 0; i < 11; ++i) Engine::Frame(0.1f);
  tm->StopLuaTimer();
  for (int i = 0; i < 10; ++i) Engine::Frame(0.1f);
  Run("assert(n == 3, n)");
  EXPECT_GE(Errors().size(), 3u);
  // With no function: the tick is cancelled, and the call is the caller's fault.
  tm->StartLuaTimer(0.5f, nullptr);
  EXPECT_THROW(tm->StopLuaTimer(), NullReferenceException);
  // Another second without a tick shows that the schedule was cancelled even though the stop
  // threw.
  for (int i = 0; i < 10; ++i) Engine::Frame(0.1f);
  Run("assert(n == 3, n)");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaManagerUtilTest, HelperObjects) {
  auto shared = MakeRef<ByteArray>(3);
  LuaByteBuffer a(shared), b(shared);
  const uint8_t bytes[] = {1, 2, 3};
  LuaByteBuffer c(bytes, 3), d(bytes, 3);
  LuaByteBuffer empty{Ref<ByteArray>()};
  // Equality means the same array, not the same content: a and b share one, while c and d hold
  // equal bytes in arrays of their own.
  EXPECT_TRUE(LuaByteBuffer::Equals(&a, &b));
  EXPECT_FALSE(LuaByteBuffer::Equals(&c, &d));
  EXPECT_EQ(c.buffer->items, std::vector<uint8_t>({1, 2, 3}));
  // A buffer without an array counts as equal to null; one with an array does not.
  EXPECT_TRUE(LuaByteBuffer::Equals(&empty, nullptr));
  EXPECT_FALSE(LuaByteBuffer::Equals(&a, nullptr));
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());

  EXPECT_EQ(LuaBehaviour::BundleName("BagPanel"), "ui/bag.ab");
  // Each "Panel" is cut out, not just the ending, and the rest is lower-cased: PanelShopPanel
  // gives shop.
  EXPECT_EQ(LuaBehaviour::BundleName("PanelShopPanel"), "ui/shop.ab");
  auto go = GameObject::Create("widget");
  // The class name does not decide the type: a RectTransform is added even for a name that is no
  // component.
  Ref<Component> rect = LuaHelper::AddComponent(go.Get(), "AnythingAtAll");
  EXPECT_NE(dynamic_cast<RectTransform*>(rect.Get()), nullptr);
  EXPECT_EQ(LuaHelper::GetLuaManager(), mgr.Get());
  EXPECT_THROW(LuaHelper::OnCallLuaFunc(nullptr, nullptr), Exception);

  auto doc = MakeRef<CSVDocument>();
  ASSERT_TRUE(doc->LoadFromString("id:int32,name,#note\n1,sword,x\n2,shield,y\n", true));
  LuaCSVObject csv;
  csv.Loader = doc;
  csv.KeyCol = doc->GetColumn("id");
  // Rows run from 0 to RowCount() - 1. Outside that range a nil is pushed, so the stack grows by
  // one either way.
  csv.PushRow(L, -1);
  EXPECT_TRUE(lua_isnil(L, -1));
  csv.PushRow(L, doc->RowCount());
  EXPECT_TRUE(lua_isnil(L, -1));
  csv.PushRow(L, 1);
  lua_setglobal(L, "row");
  // Removes the two nils from the out-of-range rows; lua_setglobal has already taken the row
  // itself.
  lua_pop(L, 2);
  Run("assert(row.name == 'shield' and row.id == nil and row.note == nil)");
  // The key column is left out of a row, so id is nil above; without a key column it appears, as 1
  // in the first row. The column marked # is missing from the row checked above.
  csv.KeyCol = nullptr;
  csv.PushRow(L, 0);
  lua_setglobal(L, "first");
  Run("assert(first.id == 1 and first.name == 'sword')");
}

TEST_F(LuaManagerUtilTest, ListenersAndAnimationCallback) {
  Run("clicks = 0 function onClick(data) clicks = clicks + 1 end done = 0 function finished() done = done + 1 end");
  auto go = GameObject::Create("button");
  LuaHandle handle;
  handle.AddEventListener(go.Get(), EventTriggerType::PointerClick, Fn("onClick"));
  // A null object is passed over without an error, so callers need not test for one.
  handle.AddEventListener(nullptr, EventTriggerType::PointerClick, Fn("onClick"));
  // Gives the listener that AddEventListener attached, which lets the test raise the click
  // directly.
  Ref<EventTriggerListener> l = EventTriggerListener::Get(go.Get(), EventTriggerType::PointerClick);
  l->Raise(nullptr);
  handle.RemoveEventListener(go.Get(), EventTriggerType::PointerClick);
  l->Raise(nullptr);
  Run("assert(clicks == 1, clicks)");

  auto cb = go->AddComponent<LuaAnimationCallBack>();
  cb->SetFinishCallBack(Fn("finished"));
  Engine::Frame(0.02f);
  // The second frame shows that the callback runs once and not on every frame.
  Engine::Frame(0.02f);
  Run("assert(done == 1, done)");
}

// Scripts number the kinds as the event system does: 10 is deselect, 9 (select) has no
// listener class and is refused.
TEST_F(LuaManagerUtilTest, ScriptKindNumbersReachTheListenerOfThatKind) {
  for (auto f : Korvalith::BindOvyra::GetBindList()) f(L);
  // The engine list alone is not enough here: LuaHandle comes from the game's own list.
  for (auto f : Korvalith::BindLists::GetBindList(kGameModule, "Korvalith.BindCustom")) f(L);
  auto go = GameObject::Create("field");
  Run(R"(
    heard = 0
    h = LuaHandle()
    btn = OvyraEngine.GameObject.Find("field")
    h:AddEventListener(btn, 10, function(d) heard = heard + 1 end)
    ok9, err9 = pcall(function() h:AddEventListener(btn, 9, function() end) end)
    ok6 = pcall(function() h:AddEventListener(btn, 6, function() end) end)
  )");
  Ref<EventTriggerListener> l = EventTriggerListener::Get(go.Get(), EventTriggerType::Deselect, true);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->GetType()->Name(), "DeselectEventTriggerListener");
  // One listener in total: the refused kinds 9 and 6 attached nothing before they failed.
  EXPECT_EQ(go->GetComponents<EventTriggerListener>().size(), 1u);
  Ref<BaseEventData> data = MakeRef<BaseEventData>();
  // Sent through the event system and not with Raise, which also checks that the listener is
  // attached under the deselect kind.
  ExecuteEvents::Execute(go.Get(), data.Get(), &IDeselectHandler::OnDeselect);
  Run("assert(heard == 1, heard)");
  Run("assert(ok9 == false and tostring(err9):find('kind 9'), tostring(err9))");
  Run("assert(ok6 == false)");
  Run("h:RemoveEventListener(btn, 10)");
  ExecuteEvents::Execute(go.Get(), data.Get(), &IDeselectHandler::OnDeselect);
  Run("assert(heard == 1, heard)");
}

// A rich text's script face: its properties, and its three handles called with the link's
// argument, also when a handler raises an error, leaving the stack as it was.
TEST_F(LuaManagerUtilTest, RichTextHandlesCallTheScript) {
  for (auto f : Korvalith::BindOvyra::GetBindList()) f(L);
  for (auto f : Korvalith::BindOvyraUI::GetBindList()) f(L);
  for (auto f : Korvalith::BindLists::GetBindList(kGameModule, "Korvalith.BindCustom")) f(L);
  auto go = GameObject::Create("chat");
  go->AddComponent<RectTransform>();
  Ref<LuaRichText> rich = go->AddComponent<LuaRichText>();
  // Pushes the component and names it as a global, so the script below works on the same object as
  // the native calls.
  Korvalith::Kit::Push(L, rich);
  lua_setglobal(L, "rich");
  Run(R"(
    got, clicks, longs = nil, 0, 0
    rich.fontSize = 30
    rich.text = "a<url=item1>b</url>"
    rich:SetLinkHandle(function(arg) got = arg end)
    rich:SetClickHandle(function() clicks = clicks + 1 end)
    rich:SetLongPressHandle(function() longs = longs + 1 error("late") end)
    QenRichText.emotePngPathFormat = "ui,i{0},"
  )");
  EXPECT_EQ(rich->text(), "a<url=item1>b</url>");
  EXPECT_EQ(rich->fontSize(), 30);
  EXPECT_EQ(QenRichText::emotePngPathFormat, "ui,i{0},");
  // The format is static, so the value the script gave it must not stay for later tests.
  QenRichText::emotePngPathFormat = "Assets/QenRichText/Atlas/i{0}.png";
  // Taken after the setup, so the comparison covers what the three handlers leave behind,
  // including the long press, which counts first and then raises an error.
  const int top = lua_gettop(L);
  rich->onLinkClick->Invoke("item1");
  rich->onClick->Invoke();
  rich->onLongPress->Invoke();
  EXPECT_EQ(lua_gettop(L), top);
  Run("assert(got == 'item1' and clicks == 1 and longs == 1, tostring(got))");
  EXPECT_FALSE(Errors().empty());  // the handler's error is logged, and nothing else breaks
  Run("rich:SetLinkHandle(nil)");
  // With the handler cleared, a click on a link is harmless and got keeps its old value.
  rich->onLinkClick->Invoke("again");
  Run("assert(got == 'item1')");
}

TEST_F(LuaManagerUtilTest, ScriptsReachTheTimerManagerThroughTheGameList) {
  Ref<TimerManager> tm = AppFacade::Instance()->AddManager<TimerManager>(ManagerName::Timer);
  for (auto f : Korvalith::BindOvyra::GetBindList()) f(L);
  for (auto f : Korvalith::BindLists::GetBindList(kGameModule, "Korvalith.BindCustom")) f(L);
  Run(R"(
    n = 0
    tm = LuaHelper.GetTimerManager()
    tm:StartLuaTimer(0.5, function() n = n + 1 end)
  )");
  // Six frames make 0.6 s: one tick at once and one at 0.5 s, so n is 2.
  for (int i = 0; i < 6; ++i) Engine::Frame(0.1f);
  Run("tm:StopLuaTimer() assert(n == 2, n)");
  Run("tm.Interval = 3 assert(tm.Interval == 3, tostring(tm.Interval))");
  // Timer records are made by native code only: scripts have no class for them.
  Run("assert(TimerInfo == nil)");
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(LuaManagerUtilTest, ProtocolTextsGoToTheParser) {
  // Each call is stored as a table of its own, so one with a nil text still counts in #seen.
  Run("seen = {} parser = { register_text = function(text, name) seen[#seen + 1] = { text = text, name = name } end }");
  OvyraTest::TempDir dir("luamgr_proto");
  std::ofstream(dir / "login.proto") << "message Login {}";
  // Joining with an empty part leaves a separator at the end, so a file name can be put straight
  // behind the path.
  SystemDefine::protoPath = (dir / "").string();
  mgr->LoadPBCProto("login.proto");
  // A missing file still reaches the parser, with a nil text and its name, so the script side has
  // to cope with nil.
  mgr->LoadPBCProto("absent.proto");
  SystemDefine::protoPath.reset();
  Run("assert(#seen == 2 and seen[1].text == 'message Login {}' and seen[1].name == 'login.proto')");
  Run("assert(seen[2].text == nil and seen[2].name == 'absent.proto')");
}

TEST_F(LuaManagerUtilTest, PanelBehaviourCallsItsModule) {
  // The table bears the name of the game object created below, which is how the behaviour finds
  // its functions. OnClick tells a call with an object from one without, where it stores 'self'.
  Run(R"(
    BagPanel = {
      Awake = function(go) awoke = go.name end,
      Start = function() started = true end,
      OnClick = function(go) clicked = go and go.name or 'self' end,
    }
    pressed = 0 function onPress(b) pressed = pressed + 1 end
  )");
  std::vector<Korvalith::BindFunction> engine = Korvalith::BindOvyra::GetBindList();
  for (auto f : engine) f(L);
  auto panel = GameObject::Create("BagPanel");
  // Awake runs inside AddComponent, so the module and the bindings must be in place before this
  // line. Start waits for the next frame.
  Ref<LuaBehaviour> b = panel->AddComponent<LuaBehaviour>();
  Run("assert(awoke == 'BagPanel')");
  Engine::Frame(0.02f);
  Run("assert(started)");
  b->OnClick();
  Run("assert(clicked == 'self')");

  auto okGo = GameObject::Create("OK");
  Ref<Button> button = okGo->AddComponent<Button>();
  b->AddClick(okGo.Get(), Fn("onPress"));
  // An object takes one click handler; a second is refused with an exception until RemoveClick has
  // dropped the first.
  EXPECT_THROW(b->AddClick(okGo.Get(), Fn("onPress")), Exception);
  button->Click();
  Run("assert(pressed == 1, pressed)");
  b->RemoveClick(okGo.Get());
  EXPECT_TRUE(b->buttons.empty());
  b->AddClick(okGo.Get(), Fn("onPress"));
  // b keeps the behaviour readable after its panel is destroyed, so the emptied button list can be
  // checked.
  EngineObject::DestroyImmediate(panel.Get());
  EXPECT_TRUE(b->buttons.empty());
}

}  // namespace
