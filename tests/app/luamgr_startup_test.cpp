// ci: threaded
// The script host's start-up: binding in the background, "Main.lua" loaded on a pool
// worker that owns the state, ownership handed back, and the global Main on the main
// thread; plus where script files come from.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "app/LuaManager.h"
#include "framework/TaskMgr.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "interop/Vade.h"
#include "tools/pkgbuild/PackageWriter.h"
#include "script_bridge/KorvalithBind.h"
#include "script_bridge/LuaTimer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Wait.h"
#include "tests/support/TempDir.h"

using namespace OvyraExtend;
using namespace OvyraEngine;
namespace fs = std::filesystem;

namespace {

// Guards gThreads, which is written by a pool worker and by the main thread.
std::mutex gThreadsLock;
std::vector<std::thread::id> gThreads;

// Registered in the script state as recordThread. It stores the id of the calling thread, so
// gThreads lists the callers in call order; returning 0 tells Lua that there are no results.
int RecordThread(lua_State*) {
  std::lock_guard<std::mutex> g(gThreadsLock);
  gThreads.push_back(std::this_thread::get_id());
  return 0;
}

// Fixture with a script manager, a two-worker task pool and a temporary script folder. A test
// writes ls.txt and the scripts, calls InitStart or StartMain, and runs frames until
// onThreadFinish has set threadFinished. Nothing is started in SetUp, so a test can still change
// files or bindings first.
class LuaManagerStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    {
      std::lock_guard<std::mutex> g(gThreadsLock);
      gThreads.clear();
    }
    dir = tmp.path();
    fs::create_directories(dir / "scripts" / "Game");
    // The manager looks for ls.txt in this folder. It is static, so TearDown clears it for the
    // next test.
    LuaManager::devFileDir = dir.string();
    gm = GameObject::Create("GameManager");
    tasks = AppFacade::Instance()->AddManager<TaskMgr>(ManagerName::Task);
    tasks->Setup(2);
    mgr = AppFacade::Instance()->AddManager<LuaManager>(ManagerName::Lua);
    // Registered here, before start-up passes the state to a worker, so that the main script can
    // call it as soon as it is loaded.
    lua_register(mgr->luaState->L(), "recordThread", &RecordThread);
    LuaManager::onThreadFinish = [this] { threadFinished = true; };
  }
  void TearDown() override {
    LuaManager::onThreadFinish = nullptr;
    LuaManager::devFileDir.clear();
    Korvalith::KorvalithState::loaderDelegate = nullptr;
    // errorFunc is static too; the standard reporter is put back in case start-up has replaced it.
    Korvalith::KorvalithState::errorFunc = &Korvalith::KorvalithState::errorReport;
    if (Alive(tasks)) tasks->Release();
    // The binding is joined before the state is disposed. In the other order a worker that is
    // still binding would write into a closed state.
    if (mgr && mgr->svr) mgr->svr->joinBind();
    if (mgr && mgr->luaState && !mgr->luaState->IsClosed()) mgr->luaState->Dispose();
    mgr = nullptr;
    tasks = nullptr;
    OvyraEngine::ProcessState::ResetAll();
  }
  void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // Runs frames of 0.02 s until done returns true. Callers assert the result, as the checks that
  // follow would otherwise look at a start-up that is still under way.
  template <class F>
  bool StepUntil(F done) {
    return OvyraTest::FrameUntil(done, {.dt = 0.02f});
  }
  // Leaves out LogType::Error, which Errors() is there for, so progress lines can be compared
  // without failures mixed in.
  std::vector<std::string> Infos() { return log.Texts({LogType::Assert, LogType::Warning, LogType::Log, LogType::Exception}); }
  std::vector<std::string> Errors() { return log.Errors(); }

  OvyraTest::TempDir tmp{"luamgr"};  // lower case: the script loader lower-cases its paths
  fs::path dir;
  Ref<GameObject> gm;
  Ref<TaskMgr> tasks;
  Ref<LuaManager> mgr;
  bool threadFinished = false;
  OvyraTest::LogCapture log;
};

TEST_F(LuaManagerStartupTest, MainLoadsOnTheWorkerAndMainRunsOnTheMainThread) {
  // The pattern names the script root, not the folder of Main.lua: the manager puts Game/ behind
  // the root, so scripts/?.lua leads to scripts/Game/Main.lua.
  Write(dir / "ls.txt", (dir / "scripts" / "?.lua").string());
  // The first recordThread() stands at file level and runs while the file loads; the second runs
  // when Main is called. That gives two ids in a known order. Vector3 and LuaTimer need the
  // bindings to be complete by then.
  Write(dir / "scripts" / "Game" / "Main.lua", R"(
    recordThread()
    loadedName = ...
    function main() mainRan = true end
    function Main()
      recordThread()
      v = OvyraEngine.Vector3.New(1, 2, 3) * 2
      started = LuaTimer.Add(40, function() timerFired = true end)
    end
  )");
  mgr->InitStart();
  mgr->InitStart();  // once is enough
  ASSERT_TRUE(StepUntil([&] { return threadFinished; })) << (Errors().empty() ? "" : Errors().front());
  EXPECT_EQ(mgr->svr->progress(), 100);
  EXPECT_TRUE(mgr->luaState->isMainThread());
  EXPECT_FALSE(mgr->fromZip);
  // Both order and count are checked: a second start from the repeated InitStart would show up as
  // extra lines.
  std::vector<std::string> expected = {"lua OnStart",   "lua OnStart 2", "lua OnStart 3", "lua OnStart 4",
                                       "lua OnStart 5", "lua OnStart 6"};
  std::vector<std::string> seen;
  for (const auto& m : Infos())
    if (m.rfind("lua OnStart", 0) == 0) seen.push_back(m);
  EXPECT_EQ(seen, expected);

  // Runs the global Main on the calling thread. It also ends the task pool, as the next line
  // checks.
  mgr->OnMainStart();
  EXPECT_TRUE(tasks->isQuit());
  {
    std::lock_guard<std::mutex> g(gThreadsLock);
    // A fatal check, because the two lines below index into the vector.
    ASSERT_EQ(gThreads.size(), 2u);
    EXPECT_NE(gThreads[0], std::this_thread::get_id());  // the file ran on the worker
    EXPECT_EQ(gThreads[1], std::this_thread::get_id());  // Main on the main thread
  }
  lua_State* L = mgr->luaState->L();
  // v is (1, 2, 3) * 2, so (2, 4, 6). mainRan is set by the lower-case main, so the script's two
  // functions have both been called by now.
  EXPECT_EQ(luaL_dostring(L, "assert(mainRan and v == OvyraEngine.Vector3.New(2, 4, 6))"), 0);
  // Five frames of 0.02 s make 0.1 s, by which time the timer that Main added with 40 must have
  // fired.
  for (int i = 0; i < 5; ++i) Engine::Frame(0.02f);
  lua_getglobal(L, "timerFired");
  EXPECT_TRUE(lua_toboolean(L, -1));
  lua_pop(L, 1);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// A script's tween keeps its script functions, and so the state, while the state keeps the
// tween: the manager's end closes the state all the same (the sanitizer's leak check saw it).
TEST_F(LuaManagerStartupTest, TheStateEndsWithItsManagerThoughATweenHoldsItsFunctions) {
  Write(dir / "ls.txt", (dir / "scripts" / "?.lua").string());
  Write(dir / "scripts" / "Game" / "Main.lua", R"(
    function Main()
      local v = 0
      kept = OvyraEngine.Tweens.To(function() return v end, function(x) v = x end, 1, 0.1)
      kept:OnComplete(function() done = true end)
    end
  )");
  mgr->InitStart();
  ASSERT_TRUE(StepUntil([&] { return threadFinished; }));
  mgr->OnMainStart();
  // Ten frames make 0.2 s, longer than the tween's 0.1 s. It therefore runs to its end, while the
  // global kept still refers to it.
  for (int i = 0; i < 10; ++i) Engine::Frame(0.02f);
  // This reference keeps the state object alive after the manager is gone, so that IsClosed() can
  // still be asked.
  Ref<Korvalith::KorvalithState> state = mgr->luaState;
  EngineObject::DestroyImmediate(mgr.Get());
  EXPECT_TRUE(state->IsClosed());
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The manager going while its worker still binds: the state closes only after the binding
// has stopped writing into it (the sanitizers saw the worker write into the freed state).
TEST_F(LuaManagerStartupTest, AManagerEndingMidBindingClosesTheStateAfterTheWorker) {
  Write(dir / "ls.txt", (dir / "scripts" / "?.lua").string());
  Write(dir / "scripts" / "Game" / "Main.lua", "function Main() end");
  // No frame is run before the manager is destroyed, so the worker may be at any point of its
  // binding. The checks below hold wherever it is.
  mgr->InitStart();
  Ref<Korvalith::KorvalithState> state = mgr->luaState;
  Ref<Korvalith::KorvalithSvr> svr = mgr->svr;
  EngineObject::DestroyImmediate(mgr.Get());
  EXPECT_TRUE(state->IsClosed());
  // Progress 100 means the binding ran to its end, and a bind error means it stopped early. In
  // both cases the worker no longer writes into the state.
  EXPECT_TRUE(svr->progress() == 100 || !svr->bindError().empty()) << svr->progress();
  for (int i = 0; i < 5; ++i) Engine::Frame(0.02f);
  // The frames above give late work a chance to run: a destroyed manager must not report its
  // start-up as finished.
  EXPECT_FALSE(threadFinished);
}

TEST_F(LuaManagerStartupTest, ScriptErrorInMainIsReportedAndTheClientGoesOn) {
  Write(dir / "ls.txt", (dir / "scripts" / "?.lua").string());
  Write(dir / "scripts" / "Game" / "Main.lua", R"(
    local function deeper() error("no such panel") end
    function Main() deeper() end
  )");
  mgr->InitStart();
  ASSERT_TRUE(StepUntil([&] { return threadFinished; }));
  mgr->OnMainStart();
  auto errs = Errors();
  // The error arrives as two entries, the message first and then the traceback, and both are
  // indexed below.
  ASSERT_GE(errs.size(), 2u);
  EXPECT_NE(errs[0].find("LuaError : "), std::string::npos);
  EXPECT_NE(errs[0].find("no such panel"), std::string::npos);
  EXPECT_NE(errs[1].find("stack traceback"), std::string::npos);
  EXPECT_NE(errs[1].find("deeper"), std::string::npos);
  for (int i = 0; i < 3; ++i) Engine::Frame(0.02f);
  // A failed call must leave the script stack empty, or each further error would leave values
  // behind on it.
  EXPECT_EQ(lua_gettop(mgr->luaState->L()), 0);
}

TEST_F(LuaManagerStartupTest, MissingMainScriptIsReportedAndStillFinishes) {
  // This folder is not created, so Main.lua is found under none of the search paths.
  Write(dir / "ls.txt", (dir / "nowhere" / "?.lua").string());
  mgr->InitStart();
  ASSERT_TRUE(StepUntil([&] { return threadFinished; }));
  auto errs = Errors();
  ASSERT_FALSE(errs.empty());
  EXPECT_NE(errs[0].find("Can't find Main.lua"), std::string::npos) << errs[0];
  // Ownership comes back to the main thread even though the load failed; without it, script calls
  // from this thread would be refused.
  EXPECT_TRUE(mgr->luaState->isMainThread());
}

// Throws a C++ exception from inside a bind function, so the failure starts on the path that real
// bindings take.
void BrokenBinding(lua_State*) { throw OvyraEngine::Exception("cannot bind the actor classes"); }

TEST_F(LuaManagerStartupTest, BindingFailureStopsStartUpWithItsReason) {
  // Registered before InitStart, because the binding begins there and would miss a later entry.
  Korvalith::BindLists::Register(kGameModule, "Korvalith.BindCustom",
                                 [] { return std::vector<Korvalith::BindFunction>{&BrokenBinding}; });
  mgr->InitStart();
  // Waits for startError and not for threadFinished, which stays false when the binding fails.
  ASSERT_TRUE(StepUntil([&] { return !mgr->startError.empty(); }));
  EXPECT_NE(mgr->startError.find("cannot bind the actor classes"), std::string::npos);
  // Further frames show that the load is not begun later, after the failure has been noted.
  for (int i = 0; i < 10; ++i) Engine::Frame(0.02f);
  EXPECT_FALSE(mgr->startLoad);
  EXPECT_FALSE(threadFinished);
  bool reported = false;
  for (const auto& e : Errors()) reported |= e.find("cannot bind the actor classes") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(LuaManagerStartupTest, DevFileSearchPatterns) {
  // The root is lower-cased, backslashes become slashes, and a trailing ?.lua and line end are
  // dropped; then four folders are added with their case kept. So D:\Proj\Lua\?.lua first gives
  // d:/proj/lua/Game/?.lua, and /Srv/Lua without a pattern works the same way.
  struct Case {
    std::string content;
    std::vector<std::string> paths;
  } cases[] = {
      {"D:/Proj/Lua/?.lua",
       {"d:/proj/lua/Game/?.lua", "d:/proj/lua/ToLua/?.lua", "d:/proj/lua/Game/Client/?.lua",
        "d:/proj/lua/Game/ClientCommon/?.lua"}},
      {"D:\\Proj\\Lua\\?.lua\r\n",
       {"d:/proj/lua/Game/?.lua", "d:/proj/lua/ToLua/?.lua", "d:/proj/lua/Game/Client/?.lua",
        "d:/proj/lua/Game/ClientCommon/?.lua"}},
      {"/Srv/Lua", {"/srv/lua/Game/?.lua", "/srv/lua/ToLua/?.lua", "/srv/lua/Game/Client/?.lua",
                    "/srv/lua/Game/ClientCommon/?.lua"}},
  };
  for (const Case& c : cases) {
    // Cleared so that each case is compared with its own four paths, without those of the case
    // before.
    mgr->searchPaths.clear();
    Write(dir / "ls.txt", c.content);
    EXPECT_TRUE(mgr->ReadDevFile());
    EXPECT_FALSE(mgr->fromZip);
    EXPECT_EQ(mgr->searchPaths, c.paths) << c.content;
  }
  // Without ls.txt the manager turns to the package: ReadDevFile returns false and sets fromZip.
  fs::remove(dir / "ls.txt");
  EXPECT_FALSE(mgr->ReadDevFile());
  EXPECT_TRUE(mgr->fromZip);
}

TEST_F(LuaManagerStartupTest, FindingLooseScriptFiles) {
  struct Case {
    const char* in;
    const char* out;
  } paths[] = {{"a\\b", "a/b/?.lua"}, {"a/b/", "a/b/?.lua"}, {"a/b", "a/b/?.lua"}, {"", "?.lua"}};
  for (const auto& c : paths) EXPECT_EQ(LuaManager::ToPackagePath(c.in), c.out) << c.in;

  Write(dir / "one" / "ui" / "login.lua", "return 1");
  Write(dir / "two" / "ui" / "login.lua", "return 2");
  mgr->fromZip = false;
  // The order of adding is the order of searching. Both folders hold ui/login.lua, and the one
  // added first is found.
  mgr->AddSearchPath((dir / "one").string());
  mgr->AddSearchPath((dir / "two").string());
  EXPECT_EQ(mgr->FindFile(""), std::string());
  // A rooted path skips the search and gets its extension if it has none. The file need not exist:
  // /x/y.lua is returned although it was not written.
  EXPECT_EQ(mgr->FindFile("/x/y"), std::string("/x/y.lua"));
  EXPECT_EQ(mgr->FindFile("/x/y.lua"), std::string("/x/y.lua"));
  EXPECT_EQ(mgr->FindFile("ui/login"), (dir / "one" / "ui" / "login.lua").string());
  EXPECT_EQ(mgr->FindFile("ui/login.lua"), (dir / "one" / "ui" / "login.lua").string());
  // A name that the search does not find gives nullopt, so callers must test the result before
  // using it as a path.
  EXPECT_EQ(mgr->FindFile("ui/missing"), std::nullopt);

  std::string name = "ui/login";
  auto bytes = mgr->LoaderDelegate(name);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "return 1");
  // The name is passed by reference and becomes the path of the file that was loaded. On a miss,
  // below, it stays as it was asked.
  EXPECT_EQ(name, (dir / "one" / "ui" / "login.lua").string());
  std::string missing = "ui/none";
  EXPECT_FALSE(mgr->LoaderDelegate(missing));
  EXPECT_EQ(missing, "ui/none");
}

TEST_F(LuaManagerStartupTest, PackageScriptsByDataPath) {
  OvyraTools::PackageWriter w;
  // Package entries lie under script/, which callers leave out: ui/login and ui/login.lua both
  // reach script/ui/login.lua.
  ASSERT_TRUE(w.AddFile("script/ui/login.lua", "return 'login'"));
  ASSERT_TRUE(w.AddFile("script/Main.lua", "function main() return 'packaged' end"));
  ASSERT_TRUE(w.Write(dir / "apk"));
  ASSERT_EQ(Vade::SetAPKPath((dir / "apk").string()), 1);
  EXPECT_FALSE(mgr->ReadDevFile());
  for (std::string name : {"ui/login", "ui/login.lua"}) {
    std::string asked = name;
    auto bytes = mgr->LoaderDelegate(asked);
    ASSERT_TRUE(bytes) << name;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "return 'login'");
    EXPECT_EQ(asked, name);  // the name is not changed
  }
  std::string missing = "ui/none";
  EXPECT_FALSE(mgr->LoaderDelegate(missing));
  // A name that climbs out of the script folder gives no bytes, as a missing one does.
  std::string outside = "../etc/passwd";
  EXPECT_FALSE(mgr->LoaderDelegate(outside));
  Vade::SetAPKPath("");
}

TEST_F(LuaManagerStartupTest, BundlesAndTheLoadFlag) {
  mgr->AddBundle("lua/lua_protos.ab", MakeRef<Object>());
  mgr->AddBundle("plain.ab", MakeRef<Object>());
  mgr->AddSearchBundle("lua/x.ab", MakeRef<Object>());
  // AddBundle drops the folder, so lua/lua_protos.ab is stored as lua_protos.ab, while
  // AddSearchBundle keeps the name as given, here lua/x.ab. A lookup has to use the form that
  // matches the call.
  EXPECT_EQ(mgr->zipMap.count("lua_protos.ab"), 1u);
  EXPECT_EQ(mgr->zipMap.count("plain.ab"), 1u);
  EXPECT_EQ(mgr->zipMap.count("lua/x.ab"), 1u);
  mgr->Close();
  EXPECT_TRUE(mgr->zipMap.empty());

  // Two requests before the next frame queue one load.
  Write(dir / "ls.txt", (dir / "scripts" / "?.lua").string());
  Write(dir / "scripts" / "Game" / "Main.lua", "recordThread()");
  mgr->StartMain();
  mgr->StartMain();
  Engine::Frame(0.02f);
  // The frame has taken up the request and cleared the flag, so a later StartMain could queue a
  // load again.
  EXPECT_FALSE(mgr->startLoad);
  ASSERT_TRUE(StepUntil([&] { return threadFinished; }));
  std::lock_guard<std::mutex> g(gThreadsLock);
  // recordThread stands at file level here, so one entry means that the file was loaded once.
  EXPECT_EQ(gThreads.size(), 1u);
}

}  // namespace
