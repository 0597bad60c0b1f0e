// ci: threaded
// Another player's fishing stages and a wedding procession, scripted in the in-process gate
// simulator and read by the client's raw-message handlers.
#include "net/GameConnection.h"
#include "tests/actors/player_scripts.h"
#include "tests/net/NetTestSupport.h"
#include "tools/gatesim/GateSim.h"

using namespace actor_fixture;

namespace {

using GateSimulator::Bytes;
using GateSimulator::GateSim;
using namespace OvyraExtend::Game::Network;

// Each test gives the gate a script, LogIn plays it over a loopback connection and returns the raw
// packet bodies, and Hand then feeds chosen bodies to the client's dispatcher one at a time.
// Keeping arrival apart from handling lets a test check the actor between two packets.
class GateWorld : public PlayerScripts {
 protected:
  void SetUp() override {
    PlayerScripts::SetUp();
    // The hook records the requested bundle names in order and drops the completion callback, so
    // no clip arrives through it. It captures this fixture, which is why TearDown clears it before
    // the fixture goes away.
    Player::loadBundle = [this](Player*, const std::string& bundle, bool, ResHelper::BoolAction<ResHelper::Objects>) {
      bundles.push_back(bundle);
    };
    ASSERT_TRUE(gate.Start());
    got.Attach(conn, true, false, true);
  }
  void TearDown() override {
    // The connection is stopped and waited for before the gate at its other end is stopped.
    conn.Stop();
    conn.Wait();
    gate.Stop();
    Player::loadBundle = nullptr;
    PlayerScripts::TearDown();
  }
  // Applies the script, logs in and waits for the raw packets the login is answered with.
  std::vector<Bytes> LogIn(const std::string& script, size_t want) {
    std::string why;
    // A function that returns a value cannot use ASSERT, so a failure here does not end the test.
    // Callers therefore assert the packet count before they index the result.
    EXPECT_TRUE(gate.ApplyScript(script, &why)) << why;
    conn.Connect("127.0.0.1", gate.Port());
    EXPECT_TRUE(got.WaitFor(NetworkEvent::Connected));
    EXPECT_TRUE(got.WaitFor(NetworkEvent::InitKey));
    ByteBuffer login;
    // These two bytes are the 0a00 that the script lines name, so this one message sets off the
    // replies scripted under it.
    login.WriteByte(0x0a);
    login.WriteByte(0x00);
    conn.SendMessage(login, Clt2GateProtocol::eLuaPacket);
    // want is unsigned and must be at least 1: with 0 the subtraction would wrap to the largest
    // size_t.
    EXPECT_TRUE(got.WaitFor(NetworkEvent::Packet, want - 1));
    std::vector<Bytes> out;
    for (auto& p : got.All())
      if (p->ev == NetworkEvent::Packet) out.push_back(NetTest::Body(p));
    return out;
  }
  static void Hand(const Bytes& body) {
    ByteBuffer b;
    b.WriteBytes(body.data(), static_cast<int32_t>(body.size()), 0, static_cast<int32_t>(body.size()));
    // Writing has moved through the buffer, so reading is set back to the first byte before the
    // handler parses it.
    b.SetReadPosition(0);
    MessageDispatcher::CltLogicDispatcher().Dispatch(b);
  }

  GateSim gate;
  NetTest::Collector got;
  // Members are destroyed in reverse order: the connection goes before the collector attached to
  // it, and the gate goes last.
  GameConnection conn;
  std::vector<std::string> bundles;
};

TEST_F(GateWorld, AnotherPlayerFishesThroughItsStages) {
  // 13: player 30 of job 3 is announced, then fishes: the cast, a bite, the end.
  const auto packets = LogIn(
      "on script 0a00 reply raw 0d1e00000000000100 2c01 0300 0064 64 00000000\n"
      "on script 0a00 fish 30 1\non script 0a00 fish 30 3\non script 0a00 fish 30 0\n",
      4);
  ASSERT_EQ(packets.size(), 4u);
  // The body is the byte 44, the id 30 in four bytes with the low one first, four bytes that hold
  // 8 while fishing and 0 at the end, and the stage in one byte.
  EXPECT_EQ(packets[1], (Bytes{44, 30, 0, 0, 0, 8, 0, 0, 0, 1}));
  EXPECT_EQ(packets[3], (Bytes{44, 30, 0, 0, 0, 0, 0, 0, 0, 0}));
  Hand(packets[0]);
  auto* p = dynamic_cast<Player*>(ActorMgr::GetActor(30));
  ASSERT_TRUE(p);
  p->onModelLoaded(Template::Parse("body", kPlayerBody)->Instantiate().Get(), 3);
  Hand(packets[1]);
  EXPECT_TRUE(p->HasPlayerState(PlayerState::eFish));
  EXPECT_EQ(p->GetStateValue(), 1);
  // The cast alone asks for both bundles, the props first and then the clips of role3.
  EXPECT_EQ(bundles, (std::vector<std::string>{Player::kDiaoYuPrefab, "Props/Art/Character/Role/Animation/role3/diaoyu"}));
  Hand(packets[2]);
  EXPECT_EQ(p->GetStateValue(), 3);
  Hand(packets[3]);
  EXPECT_FALSE(p->HasPlayerState(PlayerState::eFish));
}

TEST_F(GateWorld, AWeddingProcessionIsAnnouncedWithItsRiderAndDress) {
  const auto packets = LogIn(
      "on script 0a00 reply raw 0d1e00000000000100 2c01 0300 0064 64 00000000\n"
      "on script 0a00 wedding 60 600 3 5 7\n"
      "on script 0a00 weddingdesc 60 follower 30\non script 0a00 weddingdesc 60 dynamic 9\n",
      6);
  ASSERT_EQ(packets.size(), 6u);
  EXPECT_EQ(packets[5], (Bytes{42, 60, 0, 0, 0, 9, 0, 0, 0, 4}));
  // Bodies are handed over in arrival order, so player 30 exists before the description that names
  // it as the follower.
  for (const Bytes& b : packets) Hand(b);
  auto* w = dynamic_cast<PlayerWeddingObj*>(ActorMgr::GetActor(60));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->JobConfigId, 3);
  EXPECT_EQ(w->monConfigId, 600);
  EXPECT_FLOAT_EQ(w->GetPositon().x, 5);
  EXPECT_FLOAT_EQ(w->GetPositon().z, 7);
  EXPECT_EQ(w->oFollow.Get(), ActorMgr::GetActor(30));
  EXPECT_FALSE(w->oFollow->IsVisible());
  EXPECT_EQ(w->nDynamicValue, 9u);
  EXPECT_EQ(w->nMountId, 11);  // the sample dress
  EXPECT_EQ(Calls(), "GetDressIdsById(600,9)");
}

TEST_F(GateWorld, TheGateLocksTheLocalPlayersTarget) {
  // The id is set before the actor is created, because it is what makes CreateActor build actor 10
  // as a LocalPlayer.
  ActorMgr::localPlayerId = 10;
  auto* me = dynamic_cast<LocalPlayer*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, 10, 0, 0, 0, 0));
  ASSERT_TRUE(me);
  const auto packets = LogIn("on script 0a00 locktarget 2001\non script 0a00 locktarget 0\n", 2);
  ASSERT_EQ(packets.size(), 2u);
  // 2001 is 0x07d1, sent low byte first as d1 07 00 00.
  EXPECT_EQ(packets[0], (Bytes{34, 0xd1, 0x07, 0, 0}));
  Hand(packets[0]);
  EXPECT_EQ(me->lockTargetId, 2001u);
  Hand(packets[1]);
  EXPECT_EQ(me->lockTargetId, 0u);
  ActorMgr::localPlayerId = 0;
}

TEST_F(GateWorld, BadWorldLinesAreRefused) {
  // In order: no stage, a stage of 300 that does not fit the single stage byte, a wedding without
  // job and place, an unknown description kind, an unknown verb, and a lock without a target.
  for (const char* line : {"on script 0a00 fish 30", "on script 0a00 fish 30 300", "on script 0a00 wedding 60 600",
                           "on script 0a00 weddingdesc 60 colour 1", "on script 0a00 juggle 1",
                           "on script 0a00 locktarget"}) {
    std::string why;
    EXPECT_FALSE(gate.ApplyScriptLine(line, &why)) << line;
    EXPECT_FALSE(why.empty());
  }
}

}  // namespace
