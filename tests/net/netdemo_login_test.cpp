// ci: threaded
// The sample scripts' login (samples/scripts/Game/NetDemo.lua) through the script host's
// real bindings and the network manager, against the in-process gate simulator running
// the demo's gate script: the answer, and every way the login can end without one.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "app/Commands.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/NotiConst.h"
#include "control/LocalPlayer.h"
#include "net/LogicManager.h"
#include "framework/ManagerName.h"
#include "app/LuaManager.h"
#include "engine/core/ProcessState.h"
#include "net/NetworkManager.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "net/GameConnection.h"
#include "net/MessageDispatcher.h"
#include "net/rpc/LuaRpc.h"
#include "script_bridge/LuaTimer.h"
#include "tests/support/WatchedWorld.h"
#include "tests/net/NetTestSupport.h"
#include "tests/net/ScriptFrames.h"
#include "net/pb/LuaProtobuf.h"
#include "tools/gatesim/GateSim.h"
#include "tests/support/SourceTree.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Wait.h"

using namespace OvyraExtend;
using namespace OvyraEngine;
using GateSimulator::Bytes;
using GateSimulator::GateSim;
namespace fs = std::filesystem;

namespace {

fs::path Source() { return OvyraTest::SourceDir(); }

// Binary mode keeps the bytes as they are on disk. A path that cannot be opened gives an empty
// string, not an error.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A port bound but not listening: connecting is refused, and no other test can take it
// while it is held.
struct ClosedPort {
  // The address is zeroed, so bind is asked for port 0 and the system picks a free one;
  // getsockname then reads back which. If any step fails, port stays 0, and a test has to check
  // for that before using it.
  ClosedPort() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
      port = ntohs(a.sin_port);
  }
  ~ClosedPort() {
    if (fd >= 0) ::close(fd);
  }
  // -1 means no socket was made, and the destructor then closes nothing.
  int fd = -1;
  int port = 0;
};

// The fixture wires the real script host, the network manager and the sample scripts together. A
// test starts a GateSim, calls NetDemo.Run through Eval, and steps engine frames until
// NetDemo.closed is true. It then reads NetDemo.result, the two log captures and the frames the
// gate recorded. The connection and the managers are process-wide, so set-up and tear-down both
// reset the process state.
class NetDemoLogin : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    // Both flags are static, so they are set here by hand: the managers count as not yet started,
    // and draining is on.
    NetworkManager::init = false;
    NetworkManager::netDispatch = true;
    gm = GameObject::Create("GameManager");
    AppFacade* f = AppFacade::Instance();
    lua = f->AddManager<LuaManager>(ManagerName::Lua);
    net = f->AddManager<NetworkManager>(ManagerName::Network);

    // Scripts as loose files from the samples, the way the development set-up loads them.
    lua->fromZip = false;
    lua->AddSearchPath((Source() / "samples" / "scripts" / "Game").string());
    LuaManager* m = lua.Get();
    // The delegate is static and holds a bare pointer to the manager, so it must be in place
    // before the first require and be cleared before the manager goes.
    Korvalith::KorvalithState::loaderDelegate = [m](std::string& name) { return m->LoaderDelegate(name); };

    bool bound = false;
    // Binding finishes through a callback, not on return. The frames stepped below let it
    // complete, and a failure is reported with its reason instead of showing up only as a wait
    // that ran out.
    lua->svr->init(nullptr, [&bound] { bound = true; }, Korvalith::LSF_BASIC,
                   [](const std::string& why) { ADD_FAILURE() << "binding failed: " << why; });
    ASSERT_TRUE(OvyraTest::FrameUntil([&] { return bound; }, {.dt = 0.02f}));
    lua->svr->startTick();  // the script timers run from here
    // The state is taken only after binding is done, and Run, Eval and FramesUntil all work on it.
    L = lua->luaState->L();
    Game::LuaPb::Open(L);  // as the client's script start does
    // The module becomes the global NetDemo, which the expressions in the tests rely on. Comparing
    // with an empty string makes a load error print its own text.
    ASSERT_EQ(Run("NetDemo = require('NetDemo')"), "");
  }
  // The order matters here. New script loads are cut off first, then the binding work is joined,
  // then the network side ends, and the script state is disposed of last, when no network thread
  // is left to reach it. The null checks cover a set-up that stopped half way.
  void TearDown() override {
    Korvalith::KorvalithState::loaderDelegate = nullptr;
    if (lua && lua->svr) lua->svr->joinBind();
    // The fixture's own reference is dropped first, so that it does not keep the manager alive
    // through the reset.
    net = nullptr;
    OvyraEngine::ProcessState::ResetAll();  // destroys the network manager: the network thread is stopped and joined
    if (lua && lua->luaState && !lua->luaState->IsClosed()) lua->luaState->Dispose();
    lua = nullptr;
  }

  // Runs a chunk: "" when it ran, else the error.
  std::string Run(const std::string& chunk) {
    // luaL_dostring returns 0 on success. On failure it leaves one error value on the stack, which
    // is popped below so that the stack stays level. A chunk that returns values would leave them
    // there, so pass statements only and use Eval for values.
    if (luaL_dostring(L, chunk.c_str()) == 0) return "";
    // An error value that is neither a string nor a number has no text and is reported as "?",
    // which still differs from the empty string of success.
    std::string e = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return e;
  }
  std::string Eval(const std::string& expr) { return NetTest::Eval(L, expr); }
  bool FramesUntil(const std::string& expr) { return NetTest::FramesUntil(L, expr); }
  // True when at least one entry contains the part; the position in the text does not matter.
  static bool Logged(const std::vector<std::string>& in, const std::string& part) {
    for (const std::string& s : in)
      if (s.find(part) != std::string::npos) return true;
    return false;
  }
  // Warnings count as information here, so a message found by Info may have either level.
  bool Info(const std::string& part) { return Logged(infoLog.Texts({LogType::Warning, LogType::Log}), part); }
  bool Error(const std::string& part) { return Logged(Errors(), part); }
  std::vector<std::string> Errors() { return errorLog.Texts({LogType::Error, LogType::Exception, LogType::Assert}); }
  std::string Address(const GateSim& gate) { return "127.0.0.1:" + std::to_string(gate.Port()); }

  Ref<GameObject> gm;
  Ref<LuaManager> lua;
  Ref<NetworkManager> net;
  lua_State* L = nullptr;
  // Two captures, so that a test can start its errors afresh and keep what was logged else.
  OvyraTest::LogCapture infoLog, errorLog;
};

// Run returns true once the login has been started; its outcome comes later, while FramesUntil
// steps frames.
TEST_F(NetDemoLogin, LogsInWithTheDemoGateAndDisconnects) {
  GateSim gate;
  std::string error;
  ASSERT_TRUE(gate.ApplyScript(ReadText(Source() / "tools" / "gatesim" / "demo.gatesim"), &error)) << error;
  ASSERT_TRUE(gate.Start());

  ASSERT_EQ(Eval("NetDemo.Run('" + Address(gate) + "')"), "true");
  ASSERT_TRUE(FramesUntil("NetDemo.closed"));
  EXPECT_EQ(Eval("NetDemo.result"), "answered");
  EXPECT_TRUE(Info("network demo: notice from the gate: gate simulator ready"));
  EXPECT_TRUE(Info("network demo: login answered: accepted, \"welcome\", level 42"));
  EXPECT_TRUE(Info("network demo: disconnected from the gate"));
  EXPECT_TRUE(Errors().empty()) << Errors().front();

  // The fingerprints reach the script as unsigned numbers.
  Game::LuaRpc::LuaRpc* rpc = Game::LuaRpc::LuaRpc::Installed();
  // The test stops here without an instance, since the next line reads both keys through the
  // pointer.
  ASSERT_NE(rpc, nullptr);
  EXPECT_TRUE(Info(fmt::format("keys {:08x} (send) {:08x} (receive)", rpc->GetPackKey(), rpc->GetUnpackKey())));

  EXPECT_TRUE(Info("network demo: sent a protobuf hello"));
  EXPECT_TRUE(Info("network demo: notice from the gate: protobuf hello received"));

  // What the gate got: the protobuf hello, then the login, each one script frame.
  ASSERT_TRUE(gate.WaitFrames(2));
  // Frames returns what has arrived so far, hence the wait for two before it. The exact size check
  // afterwards also catches a third frame.
  auto frames = gate.Frames();
  ASSERT_EQ(frames.size(), 2u);
  // The type name is 13 bytes long. It travels in front of the message, so that the receiver knows
  // what to decode.
  const std::string type = "netdemo.Hello";
  // text = "hello over protobuf" (field 1), build = 1 (field 2), in the standard wire form
  const std::string message = std::string("\x0a\x13hello over protobuf\x10\x01", 23);
  // The head is the id 11, low byte first, then the name's length 13 in one byte and the message's
  // length 23 in two bytes, low byte first. Both lengths come before both texts, so the payload
  // has 5 + 13 + 23 = 41 bytes.
  Bytes hello = {0x0B, 0x00, static_cast<uint8_t>(type.size()), static_cast<uint8_t>(message.size()), 0};
  hello.insert(hello.end(), type.begin(), type.end());
  hello.insert(hello.end(), message.begin(), message.end());
  EXPECT_EQ(frames[0].payload, hello);
  // The id is 10, low byte first. The name "demo" has a one-byte length, 4, while "demo-token" has
  // a two-byte length, 10 and 0. A change to either width in the script's format shows up here.
  Bytes login = {0x0A, 0x00, 4, 'd', 'e', 'm', 'o', 10, 0, 'd', 'e', 'm', 'o', '-', 't', 'o', 'k', 'e', 'n', 1, 0};
  EXPECT_EQ(frames[1].payload, login);
  for (auto& f : frames) {
    EXPECT_EQ(f.type, 2);
    EXPECT_TRUE(f.checkOk);
  }
  // The script's own closed flag covers the client's side only; this waits until the gate too has
  // seen the connection end.
  EXPECT_TRUE(gate.WaitClientGone());
}

TEST_F(NetDemoLogin, TheWorldAfterTheLoginIsMadeMovedAndClearedWithTheConnection) {
  // The monsters and the pet announced need their rows; nothing else of the tables is read.
  MonsterDataProvider monsters;
  // The world script announces monsters with the rows 1, 2 and 8, and a pet with row 20. A new
  // creature in world.gatesim needs its row added here.
  for (uint16_t id : {1, 2, 8, 20}) {
    MonsterInfo row;
    row.Id = id;
    row.ModelId = 0;
    row.bNotShowLevel = true;
    monsters.AddMonsterInfo(row);
  }
  MonsterDataProvider* savedMonsters = DataManager::monsterDataProvider;
  DataManager::monsterDataProvider = &monsters;
  // The static pointer refers to a local object. The guard is declared after that object and so
  // runs before it is destroyed, also when an ASSERT leaves the test early.
  struct Restore {
    MonsterDataProvider* saved;
    ~Restore() { DataManager::monsterDataProvider = saved; }
  } restore{savedMonsters};
  AppFacade* f = AppFacade::Instance();
  // The network manager announces the connection's start and end as these commands, so they must
  // be registered before the login begins.
  f->RegisterCommand(NotiConst::INIT_MANAGERS, CommandOf<InitCommond>());
  f->RegisterCommand(NotiConst::UNINIT_MANAGERS, CommandOf<UninitCommand>());
  Ref<LogicManager> logic = f->AddManager<LogicManager>(ManagerName::Logic);
  // What the registry holds when the connection ends, just before the world is cleared.
  std::vector<std::string> atClose;
  int closes = 0;
  OvyraTest::WatchedWorld watched;
  OvyraTest::WorldSwap swap{watched};
  // The callback runs while the actors still exist, which is the only moment their last state can
  // be read; after the login has closed, the registry is empty. It fills locals by reference, so
  // they are declared before the swap.
  watched.beforeClear = [&] {
    ++closes;
    // An entry reads id, actor type, configuration id: "2004 3 20" is actor 2004 of type 3 with
    // row 20. Entries keep the registry's own order, which is not sorted by id, and the expected
    // list depends on it.
    for (auto& [id, a] : ActorMgr::_dictActors)
      atClose.push_back(fmt::format("{} {} {}", id, static_cast<int>(a->actorType), a->configId));
    // The local player is not among the registry's entries, so it gets a line of its own.
    if (LocalPlayer* me = ActorMgr::localPlayer.Get()) {
      Vector2 p = me->GetPlanePositon();
      atClose.push_back(fmt::format("local {} at {:.2f} {:.2f}", me->globalId(), p.x, p.y));
    }
    if (auto* wolf = ActorMgr::GetActor(2001)) atClose.push_back(fmt::format("wolf speed {:.2f}", wolf->Speed()));
    // A dissolve value of 0 or more means that the dissolving has begun; a negative one means that
    // it has not.
    if (auto* dummy = ActorMgr::GetActor(2003))
      atClose.push_back(fmt::format("dummy {}, {}", dummy->IsDead() ? "dead" : "alive",
                                    dummy->dissolve >= 0 ? "dissolving" : "whole"));
    if (auto* fox = ActorMgr::GetActor(2004)) atClose.push_back(fmt::format("fox owned by {}", fox->ownGlobalId));
  };

  GateSim gate;
  std::string error;
  // Both scripts go into the same gate: the first answers the login, the second adds the world.
  for (const char* script : {"demo.gatesim", "world.gatesim"})
    ASSERT_TRUE(gate.ApplyScript(ReadText(Source() / "tools" / "gatesim" / script), &error)) << error;
  ASSERT_TRUE(gate.Start());
  // The show object asks the scripts which monster it shows.
  ASSERT_EQ(Eval("(function() function GetSceneShowName() return 1 end return true end)()"), "true");
  ASSERT_EQ(Eval("NetDemo.Run('" + Address(gate) + "')"), "true");
  ASSERT_TRUE(FramesUntil("NetDemo.closed"));

  EXPECT_EQ(Eval("NetDemo.result"), "answered");
  EXPECT_TRUE(Info("network demo: notice from the gate: world sent"));
  // A second clearing would also append its lines to atClose, so the count tells a repeated
  // clearing from a wrong world.
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(atClose, (std::vector<std::string>{"2001 2 1", "3001 4 1", "4004 0 1", "4101 14 3", "4001 0 1", "4002 0 1",
                                               "2005 2 1", "4003 0 1", "2003 2 8", "2004 3 20", "4005 0 1", "2006 2 1",
                                               "local 1001 at 20.00 20.00",
                                               "wolf speed 4.50", "dummy dead, dissolving",
                                               "fox owned by 1001"}));
  for (const char* described : {"player 4001 described: Wen, body 1, weapon 1, mount 1 (state 1)",
                                "player 4001 family line: Clan·Elder", "player 4002 rides along with 4001"})
    EXPECT_TRUE(Info(described)) << described;
  for (const char* made : {"actor 1001 created: Player 1", "actor 2001 created: Monster 1", "actor 2002 created: Monster 2",
                           "actor 3001 created: SceneObj 1", "actor 2005 created: Monster 1"})
    EXPECT_TRUE(Info(made)) << made;
  EXPECT_EQ(ActorMgr::Count(), 0);
  EXPECT_FALSE(ActorMgr::localPlayer);
  // This set-up has scripts but no configuration tables: a table asked for is missing.
  std::vector<std::string> errors;
  // rfind with position 0 looks only at the start of the text, so a message is left out only if it
  // begins with one of these prefixes. Any other error is kept and fails the test.
  for (const std::string& e : Errors())
    if (e.rfind("GetCSVLoader ", 0) != 0 && e.rfind("GetCampInfo: ", 0) != 0 && e.rfind("Player: mount ", 0) != 0 &&
        e.rfind("SceneShowObj: the global setting ", 0) != 0 && e.rfind("language file 8 has no text ", 0) != 0 &&
        e.rfind("Player.DiaoYu: ", 0) != 0 && e.rfind("PlayerWeddingObj: GetDressIdsById", 0) != 0 &&
        e.rfind("ResHelper: there is no ResourceManager", 0) != 0 &&
        e.rfind("refused a ", 0) != 0 && e.rfind("LocalPlayer: global row ", 0) != 0 &&
        e.rfind("GateObj.Init: gate ", 0) != 0)
      errors.push_back(e);
  EXPECT_TRUE(errors.empty()) << errors.front();
  // The handlers are off with the connection.
  EXPECT_EQ(Game::Network::MessageDispatcher::CltLogicDispatcher().HandlerCount(13), 0u);
}

// The cases share one fixture, so each login also starts from what the one before left behind in
// the manager and the connection.
TEST_F(NetDemoLogin, EveryLoginWithoutAnAnswerEndsLoggedAndClosed) {
  struct Case {
    const char* name;
    std::function<void(GateSim&)> setUp;
    bool listening;
    const char* result;
    const char* error;
  } cases[] = {
      {"the gate never answers", [](GateSim&) {}, true, "timeout", "no login answer from the gate within 1000 ms"},
      {"no packet key", [](GateSim& g) { g.SetAutoInitKey(false); }, true, "timeout", "no login answer"},
      {"the gate hangs up at the login", [](GateSim& g) { g.ApplyScriptLine("on script 0a00 drop", nullptr); }, true,
       "dropped", "the gate closed the connection before answering the login"},
      {"the login is refused",
       [](GateSim& g) { g.ApplyScriptLine("on script 0a00 reply script 0100000662616e6e656400000000", nullptr); },
       true, "refused", "login answered: refused, \"banned\""},
      {"nobody listens", [](GateSim&) {}, false, "unreachable", "could not connect to the gate at 127.0.0.1:"},
  };
  // The error log is emptied on each round, because several cases expect similar texts and an
  // earlier message could otherwise satisfy a later check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errorLog.Clear();
    GateSim gate;
    c.setUp(gate);
    std::string address;
    // It is made in each round but used only where nobody listens. It must live until the end of
    // the round, so that the port stays taken while the script tries to connect.
    ClosedPort closed;
    if (c.listening) {
      ASSERT_TRUE(gate.Start());
      address = Address(gate);
    } else {
      ASSERT_GT(closed.port, 0);
      address = "127.0.0.1:" + std::to_string(closed.port);
    }

    // The second argument is the time limit in milliseconds, the 1000 that the first case expects
    // in its message.
    ASSERT_EQ(Eval("NetDemo.Run('" + address + "', 1000)"), "true");
    ASSERT_TRUE(FramesUntil("NetDemo.closed"));
    EXPECT_EQ(Eval("NetDemo.result"), c.result);
    EXPECT_TRUE(Error(std::string("network demo: ") + c.error));
    // With nobody listening, no client ever reached the gate, so there is nothing to wait for.
    if (c.listening) {
      EXPECT_TRUE(gate.WaitClientGone());
    }
    // Nothing is left running: the manager's queue drains and the connection stays down.
    EXPECT_EQ(Game::Network::GameConnection::Instance().Status(), Game::Network::ConnectionStatus::eDisconnected);
  }
}

// Run must return false at once, before any connection is tried. The list covers a missing port, a
// port above 65535, port 0 and a missing host. An empty address is different: it means that no
// gate was asked for and is logged without an error.
TEST_F(NetDemoLogin, AnAddressItCannotUseStartsNothing) {
  struct Case {
    const char* address;
    bool error;
  } cases[] = {{"''", false}, {"'gate.example'", true}, {"'127.0.0.1:70000'", true}, {"'127.0.0.1:0'", true},
               {"':7001'", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    errorLog.Clear();
    EXPECT_EQ(Eval(std::string("NetDemo.Run(") + c.address + ")"), "false");
    // Comparing with the flag checks both directions, so the empty address must not log this
    // error.
    EXPECT_EQ(Error("network demo: bad gate address"), c.error);
  }
  EXPECT_TRUE(Info("network demo: no gate address given"));
  EXPECT_EQ(net->GetConnId(), Game::Network::GameConnection::Instance().GetConnId());
  EXPECT_EQ(Game::Network::GameConnection::Instance().Status(), Game::Network::ConnectionStatus::eDisconnected);
}

TEST_F(NetDemoLogin, TheBindingsReachTheManagerAndTheRemoteCalls) {
  // The comparison is done inside the script, so it does not depend on how a number is turned into
  // text.
  EXPECT_EQ(Eval("LuaHelper.GetNetManager():GetConnId() == " + std::to_string(net->GetConnId())), "true");
  // Instance members live on the instance side and need the manager in slot 1.
  EXPECT_EQ(Eval("NetworkManager.GetConnId"), "nil");
  EXPECT_NE(Eval("select(2, pcall(LuaHelper.GetNetManager().GetConnId))").find("expect self, but get null"),
            std::string::npos);
  // Protocols declared through the script API land in the process-wide instance.
  Game::LuaRpc::LuaRpc* rpc = Game::LuaRpc::LuaRpc::Installed();
  ASSERT_NE(rpc, nullptr);
  // The two lists are numbered differently. The pack protocol with id 3 is the only entry and sits
  // at position 0, whereas the unpack protocol with id 1 is stored at position 1.
  ASSERT_EQ(Run("Export2Lua.SetPackName('Out') Export2Lua.SetUnPackName('In') "
                "Export2Lua.AddPackProtocol(3, 'Ping', 'I') Export2Lua.AddUnPackProtocol(1, 'Pong', 'I')"),
            "");
  ASSERT_EQ(rpc->PackProtocols().size(), 1u);
  EXPECT_EQ(rpc->PackProtocols()[0].Name(), "Ping");
  ASSERT_EQ(rpc->UnPackProtocols().size(), 2u);  // position 0 stays empty
  EXPECT_EQ(Eval("type(Out.Ping)"), "function");
  EXPECT_EQ(Eval("Export2Lua.GetPackKey() == " + std::to_string(rpc->GetPackKey())), "true");
  EXPECT_EQ(Eval("Export2Lua.GetUnpackKey() == " + std::to_string(rpc->GetUnpackKey())), "true");

  // Without an installed instance the calls fail as script errors.
  Game::LuaRpc::LuaRpc::SetCltLogicLuaRpc(nullptr);
  // pcall turns the error into a value, and select(2, ...) picks its message. Both results are
  // only collected here and are checked after the instance is back, so a failed check cannot leave
  // the process without one.
  std::string failed = Eval("select(2, pcall(Export2Lua.AddPackProtocol, 4, 'Late', 'I'))");
  std::string key = Eval("select(2, pcall(Export2Lua.GetPackKey))");
  Game::LuaRpc::LuaRpc::SetCltLogicLuaRpc(rpc);
  EXPECT_NE(failed.find("no script remote-call layer is installed"), std::string::npos) << failed;
  EXPECT_NE(key.find("no script remote-call layer is installed"), std::string::npos) << key;
  // The failed call must not have added "Late" to the instance that was out of place at the time.
  EXPECT_EQ(rpc->PackProtocols().size(), 1u);
}

}  // namespace
