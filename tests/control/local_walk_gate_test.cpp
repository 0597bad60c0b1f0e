// ci: threaded
// The local player's walk as the in-process gate simulator decodes it, and the server's
// target lock sent by a gate script line.
#include "skills/BattleModule.h"
#include "net/GameConnection.h"
#include "tests/actors/logic_fixture.h"
#include "tests/net/NetTestSupport.h"
#include "tools/gatesim/GateSim.h"

using namespace actor_fixture;
using namespace logic_fixture;

namespace {

using GateSimulator::Bytes;
using GateSimulator::GateSim;
using namespace OvyraExtend::Game::Network;

// Fixture that joins a LocalPlayer to a simulated gate over a real connection, so tests check what
// the gate decoded rather than the bytes handed to a hook.
class WalkAtTheGate : public LogicFixture {
 protected:
  void SetUp() override {
    LogicFixture::SetUp();
    ASSERT_TRUE(gate.Start());
    got.Attach(conn, true, false, true);
    // Walk packets and BattleModule's triggers share one connection, so they reach the gate in the
    // order they were sent. That is what lets a trigger serve as a closing marker.
    CustomActor::sendRawPacket = [this](ByteBuffer& b) { conn.SendMessage(b, Clt2GateProtocol::eRawPacket); };
    BattleModule::sendRaw = [this](ByteBuffer& b) { conn.SendMessage(b, Clt2GateProtocol::eRawPacket); };
    LocalPlayer::currentConnId = [this] { return conn.GetConnId(); };
    LogicManager::sceneMemId = 9;
    ActorMgr::localPlayerId = 10;
    me = static_cast<LocalPlayer*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, 10, 0, 0, 0, 0));
    ASSERT_TRUE(me);
  }
  void TearDown() override {
    // The connection is stopped and waited for before the gate and the hooks go, so that none of
    // its work still uses them. The hooks capture this fixture and must not outlive it.
    conn.Stop();
    conn.Wait();
    gate.Stop();
    CustomActor::sendRawPacket = nullptr;
    BattleModule::sendRaw = nullptr;
    LocalPlayer::currentConnId = nullptr;
    LogicFixture::TearDown();
  }
  void Open() {
    conn.Connect("127.0.0.1", gate.Port());
    ASSERT_TRUE(got.WaitFor(NetworkEvent::Connected));
    ASSERT_TRUE(got.WaitFor(NetworkEvent::InitKey));
  }

  GateSim gate;
  NetTest::Collector got;
  GameConnection conn;
  LocalPlayer* me = nullptr;
};

TEST_F(WalkAtTheGate, ThreeWayPointsSendBeginTwoChangesAndEnd) {
  Open();
  me->SetPosition(Vector3(1, 0, 1));
  me->StartMove(Vector3(4, 0, 1), 0, true, true, true, true);
  me->StartMove(Vector3(4, 0, 5.5f), 0, true, true, true, true);
  // -2 lies below zero and is sent as 0. No frame runs between the calls, so the begin, change and
  // end lines all give the player's place as 100 100.
  me->StartMove(Vector3(-2, 0, 5.5f), 0, true, true, true, true);
  me->StopMove(true);
  me->SetRemoteDirection(Vector3(-1, 0, 0), true);
  BattleModule::SendSceneTrigger(5);
  ASSERT_TRUE(gate.WaitWalk(6));
  EXPECT_EQ(gate.Walk(), (std::vector<std::string>{
                             "walk begin 100 100 -> 400 100 scene 9",
                             "walk change 100 100 -> 400 550 scene 9",
                             "walk change 100 100 -> 0 550 scene 9",
                             "walk end 100 100 scene 9",
                             "walk dir 3",
                             "walk trigger 5",
                         }));
  const auto frames = gate.Frames();
  ASSERT_GE(frames.size(), 1u);
  // The raw begin is the kind byte 0 and five little-endian 32-bit values: 100, 100, 400 (0x90 +
  // 256), 100 and scene 9, 21 bytes in all.
  EXPECT_EQ(frames[0].payload, (Bytes{0, 100, 0, 0, 0, 100, 0, 0, 0, 0x90, 1, 0, 0, 100, 0, 0, 0, 9, 0, 0, 0}));
}

TEST_F(WalkAtTheGate, ALockTargetLineReachesTheLocalPlayer) {
  std::string why;
  // The line is given before Open, so the gate has to keep the lock until a client is connected.
  ASSERT_TRUE(gate.ApplyScript("send locktarget 2\n", &why)) << why;
  EXPECT_FALSE(gate.ApplyScript("send locktarget x\n", &why));
  Open();
  NetPacketRef p = got.WaitFor(NetworkEvent::Packet);
  ASSERT_TRUE(p);
  Bytes body = NetTest::Body(p);
  EXPECT_EQ(body, (Bytes{34, 2, 0, 0, 0}));
  // The body is copied into a buffer and dispatched by hand on the test's own thread; this is the
  // step that sets lockTargetId.
  ByteBuffer b;
  b.WriteBytes(body.data(), static_cast<int32_t>(body.size()), 0, static_cast<int32_t>(body.size()));
  MessageDispatcher::CltLogicDispatcher().Dispatch(b);
  EXPECT_EQ(me->lockTargetId, 2u);
}

// A gate line answers a walk that ends within its radius, once per such end, and nothing
// else; lines it cannot read are refused.
TEST_F(WalkAtTheGate, AWalkEndingAtAGateIsAnsweredAndOneElsewhereIsNot) {
  std::string why;
  // Refused in turn: a radius of 0, a reply with no bytes, a verb other than reply, and a
  // coordinate that is not a number.
  for (const char* bad : {"gate 4 1 0 reply raw 2a\n", "gate 4 1 1 reply raw\n", "gate 4 1 1 send raw 2a\n",
                          "gate 4 nan 1 reply raw 2a\n"})
    EXPECT_FALSE(gate.ApplyScript(bad, &why)) << bad;
  ASSERT_TRUE(gate.ApplyScript("gate 4 1 1 reply raw 2a01\n", &why)) << why;
  Open();
  me->SetPosition(Vector3(1, 0, 1));
  me->StartMove(Vector3(10, 0, 1), 0, true, true, true, true);
  // This place is about 0.71 from the gate at (4, 1), within its radius of 1, so the stop is
  // answered. The second walk ends at (10, 1), 6 away, and is not.
  me->SetPosition(Vector3(4.5f, 0, 1.5f));
  me->StopMove(true);
  me->StartMove(Vector3(10, 0, 1), 0, true, true, true, true);
  me->SetPosition(Vector3(10, 0, 1));
  me->StopMove(true);
  BattleModule::SendSceneTrigger(5);
  // Six lines, since the gate adds its own "reached" line to the two begins, the two ends and the
  // trigger.
  ASSERT_TRUE(gate.WaitWalk(6));
  EXPECT_EQ(gate.Walk(), (std::vector<std::string>{
                             "walk begin 100 100 -> 1000 100 scene 9",
                             "walk end 450 150 scene 9",
                             "walk reached the gate at (4.0, 1.0)",
                             "walk begin 450 150 -> 1000 100 scene 9",
                             "walk end 1000 100 scene 9",
                             "walk trigger 5",
                         }));
  NetPacketRef p = got.WaitFor(NetworkEvent::Packet);
  ASSERT_TRUE(p);
  EXPECT_EQ(NetTest::Body(p), (Bytes{0x2a, 1}));
  EXPECT_FALSE(got.WaitFor(NetworkEvent::Packet, 1, 100)) << "one answer for the one end at the gate";
}

TEST(GateWalkLines, WrongSizesAndOtherPayloadsAreTold) {
  struct Case {
    Bytes payload;
    const char* line;
  };
  // A begin takes 21 bytes and a direction 3, so 20 and 2 are told as bad lengths. 0xFD 0xFF read
  // as a signed little-endian value is -3. The payload of kind 6 and the empty one give empty
  // text.
  const Case cases[] = {
      {{0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0}, "walk bad begin length 20"},
      {{1, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}, "walk end 1 2 scene 3"},
      {{4, 0xFD, 0xFF}, "walk dir -3"},
      {{4, 1}, "walk bad dir length 2"},
      {{3, 5, 25, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 1, 7, 0, 0, 0},
       "walk bigjump 1 2 -> 3 4 5 last 1 clip 7"},
      {{6, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(GateSimulator::GateCodec::DescribeWalk(c.payload), c.line);
  }
}

}  // namespace

namespace {

// The move-packet rules, each row's packets as the gate decoded them. Every row ends with a
// trigger packet, so that a row that must send nothing shows it by the marker coming next.
TEST_F(WalkAtTheGate, MovePacketRulesAsTheGateDecodesThem) {
  using Step = std::function<void(LocalPlayer*)>;
  // `walk` lists the lines the step itself must cause, without the marker that the loop adds. An
  // empty list means that the step must send nothing.
  struct Case {
    const char* what;
    Step step;
    std::vector<std::string> walk;
  };
  // The rows share one player and depend on their order: the place 1234 0 set in the first row
  // holds to the end, and the second row needs the first row's begin still out.
  const Case cases[] = {
      {"scaled positions",
       [](LocalPlayer* p) {
         p->SetPosition(Vector3(12.349f, 0, -0.5f));
         p->onMoveStarted(Vector3(20, 0, 5), true);
       },
       {"walk begin 1234 0 -> 2000 500 scene 9"}},
      {"a second begin while one is out", [](LocalPlayer* p) { p->onMoveStarted(Vector3(30, 0, 5), true); }, {}},
      {"a change onto the player's own scaled place",
       [](LocalPlayer* p) { p->OnMoveChanged(Vector3(12.345f, 0, -0.2f), true); }, {}},
      {"a change, then the same scaled destination",
       [](LocalPlayer* p) {
         p->OnMoveChanged(Vector3(30, 0, 6), true);
         p->OnMoveChanged(Vector3(30.001f, 0, 6.001f), true);
       },
       {"walk change 1234 0 -> 3000 600 scene 9"}},
      {"the end", [](LocalPlayer* p) { p->onMoveStoped(true); }, {"walk end 1234 0 scene 9"}},
      {"a change without a begin", [](LocalPlayer* p) { p->OnMoveChanged(Vector3(40, 0, 6), true); }, {}},
      {"the same destination again after the end",
       [](LocalPlayer* p) {
         p->onMoveStarted(Vector3(20, 0, 5), true);
         // This destination was already sent before the end, yet it goes out again because the end
         // cleared the remembered one.
         p->OnMoveChanged(Vector3(30, 0, 6), true);
       },
       {"walk begin 1234 0 -> 2000 500 scene 9", "walk change 1234 0 -> 3000 600 scene 9"}},
      {"a stop the server asked for",
       [](LocalPlayer* p) {
         p->tryMount = true;
         p->onMoveStoped(false);
         EXPECT_FALSE(p->startSend || p->tryMount);
         // Silent because the stop forgot the begin, although no end was sent for it.
         p->OnMoveChanged(Vector3(40, 0, 6), true);
       },
       {}},
      {"moves the player did not start",
       [](LocalPlayer* p) {
         p->onMoveStarted(Vector3(20, 0, 5), false);
         p->OnMoveChanged(Vector3(30, 0, 6), false);
       },
       {}},
      {"directions",
       [](LocalPlayer* p) {
         p->SetRemoteDirection(Vector3(0, 0, 1), true);
         p->SetRemoteDirection(Vector3(-1, 0, 0), true);
         p->SetRemoteDirection(Vector3(0, 0, -1), true);
       },
       {"walk dir 1", "walk dir 3", "walk dir -1"}},
  };
  Open();
  std::vector<std::string> want;
  int32_t marker = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.step(me);
    BattleModule::SendSceneTrigger(marker);
    want.insert(want.end(), c.walk.begin(), c.walk.end());
    want.push_back("walk trigger " + std::to_string(marker++));
    // Walk() holds the lines of all rows so far, so the wanted list grows with it. A missing line
    // ends the test here, as later rows would start from the wrong state.
    ASSERT_TRUE(gate.WaitWalk(want.size()));
    EXPECT_EQ(gate.Walk(), want);
  }
}

}  // namespace
