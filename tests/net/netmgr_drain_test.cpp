// The network manager's per-frame drain: budgets, connection gate, manager start and stop,
// script events, and that every packet taken from the queue goes back to its pool.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/Facade.h"
#include "framework/Message.h"
#include "engine/Engine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "net/GameConnection.h"
#include "net/MessageDispatcher.h"
#include "net/NetworkManager.h"
#include "net/rpc/LuaRpc.h"
#include "framework/Util.h"
#include "script_bridge/KorvalithState.h"
#include "script_api/Export2Lua.h"
#include "rpc_fixture.h"
#include "tests/support/LogCapture.h"

using namespace OvyraExtend;
using namespace OvyraEngine;
using Game::Network::ByteBuffer;
using Game::Network::GameConnection;
using Game::Network::MessageDispatcher;
using Game::Network::MessageHandle;
using Game::Network::NetPacketPool;
using Game::Network::NetPacketRef;
using Game::Network::NetworkEvent;

namespace {

// The first byte of a raw packet selects the handler; this is the one under which the fixture
// registers OnRaw.
constexpr uint8_t kRawId = 201;
// Commands are registered by type and not created by the test, so they report into a global. SetUp
// empties it for each test.
std::vector<std::string> gCommands;

struct InitRecorder : ControllerCommand {
  OVYRA_TYPE(InitRecorder)
 public:
  void Execute(IMessage* m) override { gCommands.push_back(m->Name()); }
};
// A tear-down that switches draining off, as a manager might.
struct UninitRecorder : ControllerCommand {
  OVYRA_TYPE(UninitRecorder)
 public:
  // Switching draining off here lets a test see that the manager switches it on again after the
  // tear-down.
  void Execute(IMessage* m) override {
    gCommands.push_back(m->Name());
    NetworkManager::Dispatch(false);
  }
};

// Stands in for the real actor count: OnRaw raises n to act as if a packet had created actors.
struct Counter : NetworkManager::ActorCounter {
  int32_t n = 0;
  int32_t Count() const override { return n; }
};

}  // namespace

OVYRA_TYPE_IMPL(InitRecorder, ControllerCommand, "Tests", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(UninitRecorder, ControllerCommand, "Tests", kGameModule, kTypeNone)

namespace {

// The fixture drives the drain without a gate. Raw and Event put packets straight into the
// manager's queue, Engine::Frame drains it, and OnRaw notes each sequence number. msPerPacket and
// actorsPerPacket set what a packet costs, and the onRaw hook lets a test act in the middle of a
// frame. WithScripts adds a script state when OnSocket or script packets matter.
class Drain : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    gCommands.clear();
    gm = GameObject::Create("GameManager");
    AppFacade* f = AppFacade::Instance();
    // The name must match the one the manager sends, letter for letter, or the command is not run;
    // the tests expect the same spelling.
    f->RegisterCommand("INIT_MAMANGERS", CommandOf<InitRecorder>());
    f->RegisterCommand("UNINIT_MANAGERS", CommandOf<UninitRecorder>());
    mgr = f->AddManager<NetworkManager>("NetworkManager");
    // Zero switches a budget off. These are static, so a test that sets one relies on this line to
    // keep it from reaching the next test.
    NetworkManager::MaxProcessTime = NetworkManager::MaxActorCount = NetworkManager::MaxPacketCount = 0;
    NetworkManager::netDispatch = true;
    NetworkManager::init = false;
    // The manager gets a pointer to a member of the fixture, so TearDown takes it back before the
    // fixture is destroyed.
    NetworkManager::SetActorCounter(&actors);
    MessageDispatcher::CltLogicDispatcher().RegisterHandler(kRawId, MessageHandle(this, [this](ByteBuffer& b) { OnRaw(b); }));
    // Packets carrying this id belong to the current connection; the tests use conn + 7 for one
    // that does not.
    conn = GameConnection::Instance().GetConnId();
  }
  void TearDown() override {
    // The handler is named by its owner, with an empty callable, so the same owner must be passed
    // as at registration.
    MessageDispatcher::CltLogicDispatcher().UnregisterHandler(kRawId, MessageHandle(this, nullptr));
    NetworkManager::SetActorCounter(nullptr);
    OvyraEngine::ProcessState::ResetAll();
    NetworkManager::netDispatch = true;
    // rpc is set only by WithScripts. It works on the host's script state and so goes before the
    // host is disposed of. The link and the host hook point into the fixture and are put back as
    // well.
    if (rpc) {
      rpc.reset();
      Game::LuaRpc::LuaRpc::SetLink(nullptr);
      Util::scriptState = savedHost;
      host->Dispose();
    }
  }

  // A raw packet [kRawId][seq] of connection c; one not taken from the pool leaves the
  // pool's count alone.
  static void Raw(uint8_t seq, uint32_t c, bool fromPool = true) {
    NetPacketRef p = fromPool ? NetPacketPool::Get() : NetPacketRef(new Game::Network::NetPacket());
    p->connId = c;
    p->buffer = Game::Network::ByteArray::New(16);  // pooled arrays are often longer than the body
    p->buffer->Data()[0] = kRawId;
    p->buffer->Data()[1] = seq;
    // Only these two bytes count as the body, although the array was requested with 16.
    p->len = 2;
    NetworkManager::AddRawNetPacket(p);
  }
  static void Event(NetworkEvent ev, uint32_t c) {
    // Events are made outside the pool, so the pool counts in the tests concern data packets only.
    NetPacketRef p(new Game::Network::NetPacket());
    p->connId = c;
    p->ev = ev;
    NetworkManager::AddNetEvent(p);
  }

  void OnRaw(ByteBuffer& b) {
    uint8_t seq = b.ReadByte();
    EXPECT_EQ(b.UnReadCount(), 0);  // the body's length, not the array's
    // The number is noted before the hook runs, so a packet whose hook throws still appears in
    // handled.
    handled.push_back(seq);
    // Handling takes time only on the manual clock, which makes the time budget exact and
    // independent of the machine.
    clock.AdvanceMs(msPerPacket);
    actors.n += actorsPerPacket;
    if (onRaw) onRaw(seq);
  }

  // Handled sequence numbers per frame until a frame handles nothing.
  std::vector<size_t> FramesUntilIdle() {
    std::vector<size_t> perFrame;
    // The bound keeps a queue that refills itself from hanging the test.
    for (int i = 0; i < 1000; ++i) {
      size_t before = handled.size();
      Engine::Frame(0.016f);
      // A frame that only frees packets or delivers events also counts as idle, because only
      // handled numbers are compared.
      if (handled.size() == before) break;
      perFrame.push_back(handled.size() - before);
    }
    return perFrame;
  }

  void WithScripts() {
    // The network manager reaches the scripts through the script host.
    host = MakeRef<Korvalith::KorvalithState>();
    L = host->L();
    savedHost = Util::scriptState;
    // The hook captures the fixture, which is why the earlier one is saved first and restored in
    // TearDown.
    Util::scriptState = [this] { return host.Get(); };
    rpc = std::make_unique<Game::LuaRpc::LuaRpc>(L);
    Game::LuaRpc::LuaRpc::SetCltLogicLuaRpc(rpc.get());
    link.connId = conn;
    Game::LuaRpc::LuaRpc::SetLink(&link);
    // OnSocket notes each call as "event:connection". With failNext set, the next event 105 is
    // noted and then raises an error, once only, as the flag is cleared first.
    ASSERT_EQ(luaL_dostring(L, "sockets = {} Network = {} function Network.OnSocket(ev, c) "
                               "sockets[#sockets + 1] = ev .. ':' .. c if ev == 105 and failNext then "
                               "failNext = false error('script fault') end end"),
              0);
  }
  std::string Sockets() {
    luaL_dostring(L, "return table.concat(sockets, ' ')");
    std::string s = lua_tostring(L, -1);
    lua_pop(L, 1);
    return s;
  }
  bool Logged(const std::string& part) const {
    // Plain log lines are skipped, so a match proves that the text was logged as a warning or
    // worse.
    for (const auto& l : log.Lines())
      if (l.type != LogType::Log && l.text.find(part) != std::string::npos) return true;
    return false;
  }

  // The clock is declared before the ScopedClock that installs it, and is therefore destroyed
  // after it.
  ManualClock clock;
  ScopedClock scoped{clock};
  Ref<GameObject> gm;
  Ref<NetworkManager> mgr;
  Counter actors;
  uint32_t conn = 0;
  std::vector<uint8_t> handled;
  int msPerPacket = 0;
  int actorsPerPacket = 0;
  std::function<void(uint8_t)> onRaw;
  OvyraTest::LogCapture log;
  Ref<Korvalith::KorvalithState> host;
  std::function<Korvalith::KorvalithState*()> savedHost;
  lua_State* L = nullptr;
  std::unique_ptr<Game::LuaRpc::LuaRpc> rpc;
  rpctest::FakeLink link;
};

// A budget is checked after a packet and must be exceeded, not just reached. With 5 ms and 2 ms a
// packet, the time is 2, 4, then 6, so three are handled. With 3 actors and one a packet, the
// count passes 3 at the fourth. In the fourth row only 4 ms have passed by then, so the actors
// stop the frame.
TEST_F(Drain, BudgetsBoundEachFrame) {
  struct Case {
    int32_t time, actorBudget, packetLimit;
    int backlog, msPer, actorsPer;
    std::vector<size_t> frames;
  } cases[] = {
      {0, 0, 0, 10, 1, 1, {10}},               // no budget: the whole backlog
      {5, 0, 0, 10, 2, 0, {3, 3, 3, 1}},       // stops after the packet that ends past 5 ms
      {0, 3, 0, 10, 0, 1, {4, 4, 2}},          // stops once 4 actors more than at the start
      {5, 3, 0, 10, 1, 1, {4, 4, 2}},          // the actor budget first
      {5, 0, 100, 150, 2, 0, {150}},           // a backlog above the limit is drained whole
      {5, 0, 10, 10, 2, 0, {3, 3, 3, 1}},      // at the limit the budgets still apply
      {0, 1, 0, 3, 0, 0, {3}},                 // no actors made: no stop
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "time " << c.time << " actors " << c.actorBudget << " limit " << c.packetLimit);
    // The actor count is not reset between cases; that works because the budget measures growth
    // since the start of the frame, not the total.
    handled.clear();
    NetworkManager::MaxProcessTime = c.time;
    NetworkManager::MaxActorCount = c.actorBudget;
    NetworkManager::MaxPacketCount = c.packetLimit;
    msPerPacket = c.msPer;
    actorsPerPacket = c.actorsPer;
    // The largest backlog is 150, so the sequence numbers fit in a byte without wrapping.
    for (int i = 0; i < c.backlog; ++i) Raw(static_cast<uint8_t>(i), conn);
    EXPECT_EQ(FramesUntilIdle(), c.frames);
    ASSERT_EQ(handled.size(), static_cast<size_t>(c.backlog));
    for (int i = 0; i < c.backlog; ++i) EXPECT_EQ(handled[i], static_cast<uint8_t>(i));  // oldest first
  }
}

// Packet 100 is queued while packet 0 is being handled. The frame handles the three it started
// with, and the new one is the single packet of the second frame. Handlers that keep queueing can
// therefore not hold a frame forever.
TEST_F(Drain, PacketsArrivingDuringAFrameWaitForTheNext) {
  onRaw = [this](uint8_t seq) {
    if (seq == 0) Raw(100, conn);
  };
  for (int i = 0; i < 3; ++i) Raw(static_cast<uint8_t>(i), conn);
  EXPECT_EQ(FramesUntilIdle(), (std::vector<size_t>{3, 1}));
  EXPECT_EQ(handled.back(), 100);
}

TEST_F(Drain, PacketsOfAnOldConnectionAreFreedUnreadAndCountNoBudget) {
  WithScripts();
  NetworkManager::MaxActorCount = 1;
  // One handled packet already exceeds the budget of 1, so each frame handles one. The two old
  // packets in front cost nothing: packet 3 is still reached in the first frame.
  actorsPerPacket = 5;
  Raw(1, conn + 7);
  Raw(2, conn + 7);
  Raw(3, conn);
  Raw(4, conn);
  Event(NetworkEvent::Connected, conn + 7);
  // Read after the packets have left the pool, so any growth from here on is packets given back.
  size_t pooled = NetPacketPool::Count();
  EXPECT_EQ(FramesUntilIdle(), (std::vector<size_t>{1, 1}));
  EXPECT_EQ(handled, (std::vector<uint8_t>{3, 4}));
  EXPECT_EQ(NetPacketPool::Count(), pooled + 4);  // all four packets, events are not pooled
  EXPECT_TRUE(gCommands.empty());
  EXPECT_EQ(Sockets(), "");
}

TEST_F(Drain, ManagersStartOncePerConnectionBeforeTheScriptHears) {
  WithScripts();
  std::string c = std::to_string(conn);
  // A failed connection starts no managers, yet the script hears of it as 102.
  Event(NetworkEvent::ConnectFailure, conn);
  Engine::Frame(0.016f);
  EXPECT_TRUE(gCommands.empty());
  Event(NetworkEvent::Connected, conn);
  Event(NetworkEvent::InitKey, conn);
  // A second Connected on the same connection reaches the script again but must not start the
  // managers twice.
  Event(NetworkEvent::Connected, conn);
  Event(NetworkEvent::ServerNotReady, conn);
  Engine::Frame(0.016f);
  EXPECT_EQ(gCommands, std::vector<std::string>{"INIT_MAMANGERS"});
  EXPECT_TRUE(NetworkManager::init);
  Event(NetworkEvent::Disconnect, conn);
  Event(NetworkEvent::Disconnect, conn);
  Engine::Frame(0.016f);  // the first loss discards the second event with the rest
  EXPECT_EQ(gCommands, (std::vector<std::string>{"INIT_MAMANGERS", "UNINIT_MANAGERS"}));
  EXPECT_FALSE(NetworkManager::init);
  EXPECT_TRUE(NetworkManager::netDispatch);  // on again, whatever the tear-down did
  Event(NetworkEvent::Disconnect, conn);  // without init: no tear-down
  Engine::Frame(0.016f);
  Event(NetworkEvent::Connected, conn);
  Engine::Frame(0.016f);
  EXPECT_EQ(gCommands, (std::vector<std::string>{"INIT_MAMANGERS", "UNINIT_MANAGERS", "INIT_MAMANGERS"}));
  // The numbers are 101 for Connected, 102 for ConnectFailure, 103 for Disconnect, 104 for InitKey
  // and 105 for ServerNotReady. Five Connected or Disconnect calls are listed for six queued,
  // since the repeated Disconnect was discarded.
  EXPECT_EQ(Sockets(), "102:" + c + " 101:" + c + " 104:" + c + " 101:" + c + " 105:" + c + " 103:" + c + " 103:" + c +
                           " 101:" + c);
}

// An old connection's Connected is ignored, but its Disconnect still counts while the managers
// run. They are stopped and then started anew for the connection behind it, so no state is carried
// over from one to the other.
TEST_F(Drain, ALossSeenAfterTheNextConnectionBeganStillStopsTheManagers) {
  WithScripts();
  Event(NetworkEvent::Connected, conn);
  Engine::Frame(0.016f);
  // The old connection's loss arrives with its own id, behind the new connection's start.
  Event(NetworkEvent::Disconnect, conn + 7);
  Event(NetworkEvent::Connected, conn);
  Engine::Frame(0.016f);
  EXPECT_EQ(gCommands, (std::vector<std::string>{"INIT_MAMANGERS", "UNINIT_MANAGERS", "INIT_MAMANGERS"}));
  EXPECT_TRUE(NetworkManager::init);
  std::string c = std::to_string(conn);
  EXPECT_EQ(Sockets(), "101:" + c + " 101:" + c);  // the old event itself is not heard
}

// The loss drops packets 2 and 3, which were queued behind it, unhandled. Packet 9 arrives while
// the frame is already running, so it is not among those dropped and is handled in the next frame.
TEST_F(Drain, ADisconnectDiscardsTheQueueBehindIt) {
  WithScripts();
  Raw(1, conn);
  Event(NetworkEvent::Disconnect, conn);
  Raw(2, conn);
  Raw(3, conn);
  size_t pooled = NetPacketPool::Count();
  onRaw = [this](uint8_t seq) {
    // Made outside the pool, so that the count below covers the three pooled packets alone.
    if (seq == 1) Raw(9, conn, false);  // reaches the receive queue: a later frame handles it
  };
  Engine::Frame(0.016f);
  EXPECT_EQ(handled, std::vector<uint8_t>{1});
  EXPECT_EQ(NetPacketPool::Count(), pooled + 3);  // the handled one and the two discarded
  Engine::Frame(0.016f);
  EXPECT_EQ(handled, (std::vector<uint8_t>{1, 9}));
  EXPECT_EQ(Sockets(), "103:" + std::to_string(conn));
}

// The flag itself, the scripts' pair, and a scene switch until the scene is ready.
TEST_F(Drain, DispatchOffStopsAfterTheCurrentPacket) {
  // In each case packet 2 switches draining off while it is being handled. It is finished, and
  // packets 3 and 4 and the event stay queued until the matching start.
  WithScripts();
  struct Case {
    const char* name;
    void (*stop)();
    void (*start)();
  } cases[] = {
      {"flag", [] { NetworkManager::Dispatch(false); }, [] { NetworkManager::Dispatch(true); }},
      {"script", &Export2Lua::StopDispatch, &Export2Lua::StartDispatch},
      {"scene", [] { Export2Lua::OnSwitchScene(1, 2); }, [] { Export2Lua::OnSceneReady(1, 2, 0, 0); }},
  };
  // The script's list is not emptied between cases, so the expected text grows by one 104 entry a
  // round.
  std::string sockets;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handled.clear();
    onRaw = [&c](uint8_t seq) {
      if (seq == 2) c.stop();
    };
    for (int i = 1; i <= 4; ++i) Raw(static_cast<uint8_t>(i), conn);
    Event(NetworkEvent::InitKey, conn);
    Engine::Frame(0.016f);
    // A second frame shows that the queue stays held, and is not just put off by one frame.
    Engine::Frame(0.016f);
    EXPECT_EQ(handled, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(Sockets(), sockets);
    c.start();
    Engine::Frame(0.016f);
    EXPECT_EQ(handled, (std::vector<uint8_t>{1, 2, 3, 4}));
    sockets += (sockets.empty() ? "" : " ") + ("104:" + std::to_string(conn));
    EXPECT_EQ(Sockets(), sockets);
  }
}

// The exception does not leave Engine::Frame: it is logged, the failing packet returns to the
// pool, and packet 3 stays queued for the next frame. One bad packet thus costs neither the pool
// nor the packets behind it.
TEST_F(Drain, AFailingHandlerEndsTheFrameAndItsPacketGoesBack) {
  WithScripts();
  onRaw = [](uint8_t seq) {
    if (seq == 2) throw std::runtime_error("bad field");
  };
  for (int i = 1; i <= 3; ++i) Raw(static_cast<uint8_t>(i), conn);
  size_t pooled = NetPacketPool::Count();
  Engine::Frame(0.016f);
  EXPECT_EQ(handled, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(NetPacketPool::Count(), pooled + 2);
  EXPECT_TRUE(Logged("NetworkManager: handling of 106 failed: Exception: bad field"));
  Engine::Frame(0.016f);
  EXPECT_EQ(handled, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(NetPacketPool::Count(), pooled + 3);

  // A script error in OnSocket ends the frame the same way; the rest waits.
  luaL_dostring(L, "failNext = true");
  Event(NetworkEvent::ServerNotReady, conn);
  Raw(4, conn);
  Engine::Frame(0.016f);
  EXPECT_TRUE(Logged("Network.OnSocket(105, " + std::to_string(conn) + ") failed"));
  EXPECT_EQ(handled.size(), 3u);
  Engine::Frame(0.016f);
  EXPECT_EQ(handled.size(), 4u);
  // Neither the failed call nor the good ones may leave values behind, or the script stack would
  // grow from frame to frame.
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(Drain, ScriptPacketsReachTheirHandler) {
  WithScripts();
  // The table and the protocol come first: the chunk below defines a function inside S2C, which
  // must exist by then.
  rpc->SetUnPackTableName("S2C");
  rpc->AddUnPackProtocol(0, "Hello", "sC");
  ASSERT_EQ(luaL_dostring(L, "function S2C.Hello(c, s, n) hello = c .. s .. n end"), 0);
  // The explicit length 6 is needed because the text contains a zero byte, at which a plain C
  // string would end. The string has a two-byte length, high byte first: 0 and 2, then "hi"; the
  // last byte is the number 5. The handler therefore joins the connection id, "hi" and 5.
  std::string payload("\x01\x00\x02hi\x05", 6);
  NetPacketRef p = NetPacketPool::Get();
  p->connId = conn;
  p->buffer = Game::Network::ByteArray::New(64);
  std::copy(payload.begin(), payload.end(), p->buffer->Data());
  p->len = static_cast<int32_t>(payload.size());
  NetworkManager::AddLuaNetPacket(p);
  // A body-less packet is refused, not handed over as the whole array.
  NetPacketRef empty = NetPacketPool::Get();
  empty->connId = conn;
  empty->buffer = Game::Network::ByteArray::New(64);
  empty->len = 0;
  NetworkManager::AddRawNetPacket(empty);
  // Both packets have been taken by now, so a growth of two shows that the refused one is given
  // back as well.
  size_t pooled = NetPacketPool::Count();
  Engine::Frame(0.016f);
  luaL_dostring(L, "return hello");
  EXPECT_EQ(std::string(lua_tostring(L, -1)), std::to_string(conn) + "hi5");
  lua_pop(L, 1);
  EXPECT_TRUE(Logged("a packet without a body is dropped"));
  EXPECT_EQ(NetPacketPool::Count(), pooled + 2);
}

}  // namespace
