// ci: threaded
// A script logs in through a script remote call against the in-process gate simulator:
// connect, packet key, login request, the gate's answer in a script handler, disconnect.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <chrono>
#include <string>

#include "framework/Facade.h"
#include "framework/Message.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "net/GameConnection.h"
#include "net/NetworkManager.h"
#include "net/rpc/LuaRpc.h"
#include "framework/Util.h"
#include "script_bridge/KorvalithState.h"
#include "tests/net/NetTestSupport.h"
#include "tools/gatesim/GateSim.h"

using namespace OvyraExtend;
using namespace OvyraEngine;
using Game::LuaRpc::LuaRpc;
using GateSimulator::Bytes;
using GateSimulator::GateSim;

namespace {

int gInits = 0, gUninits = 0;
struct CountInit : ControllerCommand {
  OVYRA_TYPE(CountInit)
 public:
  void Execute(IMessage*) override { ++gInits; }
};
struct CountUninit : ControllerCommand {
  OVYRA_TYPE(CountUninit)
 public:
  void Execute(IMessage*) override { ++gUninits; }
};

}  // namespace

OVYRA_TYPE_IMPL(CountInit, ControllerCommand, "Tests", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(CountUninit, ControllerCommand, "Tests", kGameModule, kTypeNone)

namespace {

// The script side of the protocol set-up, as the script API offers it.
int SetPackName(lua_State* L) {
  LuaRpc::CltLogicLuaRpc()->SetPackTableName(luaL_checkstring(L, 1));
  return 0;
}
int SetUnPackName(lua_State* L) {
  LuaRpc::CltLogicLuaRpc()->SetUnPackTableName(luaL_checkstring(L, 1));
  return 0;
}
int AddPack(lua_State* L) {
  LuaRpc::CltLogicLuaRpc()->AddPackProtocol(static_cast<int32_t>(luaL_checkinteger(L, 1)), luaL_checkstring(L, 2),
                                            luaL_checkstring(L, 3));
  return 0;
}
int AddUnPack(lua_State* L) {
  LuaRpc::CltLogicLuaRpc()->AddUnPackProtocol(static_cast<int32_t>(luaL_checkinteger(L, 1)), luaL_checkstring(L, 2),
                                              luaL_checkstring(L, 3));
  return 0;
}

const char* kLoginScript = R"(
  Rpc.SetPackName("C2S")
  Rpc.SetUnPackName("S2C")
  Rpc.AddPack(10, "Login", "sSH")
  Rpc.AddUnPack(0, "LoginAck", "bsI")
  Rpc.AddUnPack(0, "Notice", "S")

  events = {}
  Network = {}
  function Network.OnSocket(ev, conn)
    events[#events + 1] = ev .. ":" .. conn
    -- frames sent before the packet key arrives would be scrambled with the wrong key
    if ev == 104 then C2S.Login(conn, "hero", "token-123", 7) end
  end
  function S2C.LoginAck(conn, ok, text, level)
    ack = (ok and "ok" or "refused") .. "/" .. text .. "/" .. level
  end
)";

class GateLogin : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    gInits = gUninits = 0;
    gm = GameObject::Create("GameManager");
    AppFacade* f = AppFacade::Instance();
    f->RegisterCommand("INIT_MAMANGERS", CommandOf<CountInit>());
    f->RegisterCommand("UNINIT_MANAGERS", CommandOf<CountUninit>());
    NetworkManager::init = false;
    NetworkManager::netDispatch = true;
    mgr = f->AddManager<NetworkManager>("NetworkManager");

    // The network manager reaches the scripts through the script host.
    host = MakeRef<Korvalith::KorvalithState>();
    L = host->L();
    savedHost = Util::scriptState;
    Util::scriptState = [this] { return host.Get(); };
    rpc = std::make_unique<LuaRpc>(L);
    LuaRpc::SetCltLogicLuaRpc(rpc.get());
    const luaL_Reg api[] = {{"SetPackName", SetPackName}, {"SetUnPackName", SetUnPackName},
                            {"AddPack", AddPack},         {"AddUnPack", AddUnPack},
                            {nullptr, nullptr}};
    luaL_register(L, "Rpc", api);
    lua_pop(L, 1);
    ASSERT_EQ(luaL_dostring(L, kLoginScript), 0) << lua_tostring(L, -1);
    ASSERT_TRUE(gate.Start());
  }
  void TearDown() override {
    mgr = nullptr;
    OvyraEngine::ProcessState::ResetAll();  // destroys the manager: the network thread is stopped and joined
    LuaRpc::SetCltLogicLuaRpc(nullptr);
    rpc.reset();
    Util::scriptState = savedHost;
    host->Dispose();
    gate.Stop();
  }

  std::string Global(const char* expr) {
    luaL_dostring(L, (std::string("return tostring(") + expr + ")").c_str());
    std::string s = lua_tostring(L, -1);
    lua_pop(L, 1);
    return s;
  }
  // Steps frames until the script's expression is true or the deadline passes; each frame
  // waits (bounded) for the network thread to have queued something first.
  bool FramesUntil(const std::string& expr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(NetTest::kGateAnswerMs);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Global(expr.c_str()) == "true") return true;
      NetTest::WaitUntil([] { return NetworkManager::RecvCount() > 0; }, 50);
      Engine::Frame(0.016f);
    }
    return Global(expr.c_str()) == "true";
  }

  GateSim gate;
  Ref<GameObject> gm;
  Ref<NetworkManager> mgr;
  Ref<Korvalith::KorvalithState> host;
  std::function<Korvalith::KorvalithState*()> savedHost;
  lua_State* L = nullptr;
  std::unique_ptr<LuaRpc> rpc;
};

TEST_F(GateLogin, ScriptLogsInThroughARemoteCall) {
  // The gate answers the login request (protocol 10) with LoginAck (receive id 1).
  Bytes ack = {0x01, 0x00, 0x01, 0x07, 'w', 'e', 'l', 'c', 'o', 'm', 'e', 42, 0, 0, 0};
  gate.AddReply(false, {0x0A, 0x00}, false, ack);

  mgr->Connect("127.0.0.1", gate.Port());
  ASSERT_TRUE(FramesUntil("ack ~= nil"));
  EXPECT_EQ(Global("ack"), "ok/welcome/42");
  std::string id = std::to_string(mgr->GetConnId());
  EXPECT_EQ(Global("events[1]"), "101:" + id);
  EXPECT_EQ(Global("events[2]"), "104:" + id);
  EXPECT_EQ(gInits, 1);
  EXPECT_TRUE(NetworkManager::init);

  // What reached the gate: one script frame carrying the login values.
  ASSERT_TRUE(gate.WaitFrames(1));
  auto frames = gate.Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].type, 2);
  EXPECT_TRUE(frames[0].checkOk);
  Bytes login = {0x0A, 0x00, 4, 'h', 'e', 'r', 'o', 9, 0, 't', 'o', 'k', 'e', 'n', '-', '1', '2', '3', 7, 0};
  EXPECT_EQ(frames[0].payload, login);

  mgr->Disconnect();
  ASSERT_TRUE(FramesUntil("events[3] ~= nil"));
  EXPECT_EQ(Global("events[3]"), "103:" + id);
  EXPECT_EQ(gUninits, 1);
  EXPECT_FALSE(NetworkManager::init);
  EXPECT_TRUE(gate.WaitClientGone());
}

TEST_F(GateLogin, AReconnectionStartsTheManagersAgain) {
  mgr->Connect("127.0.0.1", gate.Port());
  ASSERT_TRUE(FramesUntil("events[2] ~= nil"));
  uint32_t first = mgr->GetConnId();
  mgr->Disconnect();
  ASSERT_TRUE(FramesUntil("events[3] ~= nil"));
  mgr->Connect("127.0.0.1", gate.Port());
  ASSERT_TRUE(FramesUntil("events[5] ~= nil"));
  std::string a = std::to_string(first), b = std::to_string(mgr->GetConnId());
  EXPECT_NE(a, b);
  EXPECT_EQ(Global("table.concat(events, ' ')"), "101:" + a + " 104:" + a + " 103:" + a + " 101:" + b + " 104:" + b);
  EXPECT_EQ(gInits, 2);
  EXPECT_EQ(gUninits, 1);
}

TEST_F(GateLogin, PacketsOfTheLostConnectionAreNotDelivered) {
  ASSERT_EQ(luaL_dostring(L, "function S2C.Notice(c, s) notices = (notices or '') .. s end"), 0);
  mgr->Connect("127.0.0.1", gate.Port());
  ASSERT_TRUE(FramesUntil("events[2] ~= nil"));
  uint32_t first = mgr->GetConnId();
  // Draining paused: a notice and the loss queue up under the first connection while the
  // script reconnects, so both are handled only after the second connection began.
  NetworkManager::Dispatch(false);
  gate.SendScript(Bytes{0x02, 0x00, 0x03, 0x00, 'o', 'l', 'd'});
  ASSERT_TRUE(NetTest::WaitUntil([] { return NetworkManager::RecvCount() >= 1; }));
  mgr->Disconnect();
  ASSERT_TRUE(NetTest::WaitUntil([] { return NetworkManager::RecvCount() >= 2; }));
  mgr->Connect("127.0.0.1", gate.Port());
  ASSERT_TRUE(NetTest::WaitUntil([&] { return mgr->GetConnId() != first; }));
  NetworkManager::Dispatch(true);
  ASSERT_TRUE(FramesUntil("events[4] ~= nil"));
  EXPECT_EQ(Global("notices"), "nil");
  std::string a = std::to_string(first), b = std::to_string(mgr->GetConnId());
  EXPECT_EQ(Global("table.concat(events, ' ')"), "101:" + a + " 104:" + a + " 101:" + b + " 104:" + b);
  // The late loss still stopped the managers, so the new connection started them again.
  EXPECT_EQ(gUninits, 1);
  EXPECT_EQ(gInits, 2);
}

}  // namespace
