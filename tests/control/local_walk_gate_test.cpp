// ci: threaded
// The local player's walk as the in-process gate simulator decodes it, and the server's
// target lock sent by a gate script line.
#include "actors/BattleModule.h"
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

class WalkAtTheGate : public LogicFixture {
 protected:
  void SetUp() override {
    LogicFixture::SetUp();
    ASSERT_TRUE(gate.Start());
    got.Attach(conn, true, false, true);
    CustomActor::sendRawPacket = [this](ByteBuffer& b) { conn.SendMessage(b, Clt2GateProtocol::eRawPacket); };
    BattleModule::sendRaw = [this](ByteBuffer& b) { conn.SendMessage(b, Clt2GateProtocol::eRawPacket); };
    LocalPlayer::currentConnId = [this] { return conn.GetConnId(); };
    LogicManager::sceneMemId = 9;
    ActorMgr::localPlayerId = 10;
    me = static_cast<LocalPlayer*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, 10, 0, 0, 0, 0));
    ASSERT_TRUE(me);
  }
  void TearDown() override {
    conn.Stop();
    conn.Wait();
    gate.Stop();
    CustomActor::sendRawPacket = nullptr;
    BattleModule::sendRaw = nullptr;
    LocalPlayer::currentConnId = nullptr;
    LogicManager::sceneMemId = 0;
    ActorMgr::localPlayerId = 0;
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
  EXPECT_EQ(frames[0].payload, (Bytes{0, 100, 0, 0, 0, 100, 0, 0, 0, 0x90, 1, 0, 0, 100, 0, 0, 0, 9, 0, 0, 0}));
}

TEST_F(WalkAtTheGate, ALockTargetLineReachesTheLocalPlayer) {
  std::string why;
  ASSERT_TRUE(gate.ApplyScript("send locktarget 2\n", &why)) << why;
  EXPECT_FALSE(gate.ApplyScript("send locktarget x\n", &why));
  Open();
  NetPacketRef p = got.WaitFor(NetworkEvent::Packet);
  ASSERT_TRUE(p);
  Bytes body = NetTest::Body(p);
  EXPECT_EQ(body, (Bytes{34, 2, 0, 0, 0}));
  ByteBuffer b;
  b.WriteBytes(body.data(), static_cast<int32_t>(body.size()), 0, static_cast<int32_t>(body.size()));
  MessageDispatcher::CltLogicDispatcher().Dispatch(b);
  EXPECT_EQ(me->lockTargetId, 2u);
}

TEST(GateWalkLines, WrongSizesAndOtherPayloadsAreTold) {
  struct Case {
    Bytes payload;
    const char* line;
  };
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
