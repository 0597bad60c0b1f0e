// ci: threaded
// Auto-fight against the in-process gate simulator: the gate announces two monsters, the
// client picks each as its target, walks into range, casts from its slot list, the gate's
// combat answers kill both and announce a drop where the second fell; the drop is picked up
// through the script's PlayerPickDrop, which asks the gate by a script request, and the
// player walks back once it stands MaxAutoFighDist from where it started.
#include <algorithm>

#include "actors/LogicMessages.h"
#include "net/GameConnection.h"
#include "net/MessageDispatcher.h"
#include "tests/actors/logic_fixture.h"
#include "tests/control/auto_fixture.h"
#include "tests/net/GateLink.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/Wait.h"
#include "tools/gatesim/GateSim.h"

namespace {

using namespace auto_fixture;
using namespace OvyraExtend::Game::Network;
using GateSimulator::Bytes;
using logic_fixture::Msg;

// The request the sample scripts send for a pick-up: script protocol 12 with the drop's id.
GameConnection* pickConnection = nullptr;
int SendPickRequest(lua_State* L) {
  const auto id = static_cast<uint32_t>(luaL_checknumber(L, 1));
  if (pickConnection) {
    ByteBuffer b;
    b.WriteUShort(12);
    b.WriteUInt(id);
    pickConnection->SendMessage(b, Clt2GateProtocol::eLuaPacket);
  }
  return 0;
}

Bytes Payload(Msg m) { return Bytes(m.b.Data(), m.b.Data() + m.b.WritePosition()); }

class AutoFightAtTheGate : public AutoPlay {
 protected:
  void SetUp() override {
    AutoPlay::SetUp();
    LogicMessages::Install();
    lm = gm->AddComponent<LogicManager>();
    lm->Initialize();
    ASSERT_TRUE(gate.Start());
    got.Attach(conn, true, false, true);
    BattleModule::sendRaw = [this](ByteBuffer& b) { conn.SendMessage(b, Clt2GateProtocol::eRawPacket); };
    pickConnection = &conn;
    lua_register(L, "PickDropRequest", &SendPickRequest);
    Run("answers.GetItemNameAndColorQualityByType = {any = {'Gold', 'FFD700', 1}}");
    // The walk seam carries the player to the point asked for on the next frame.
    LocalPlayer::pathDriver = [this](const LocalPlayer::PathRequest& r) {
      paths.push_back(r);
      return Result::eSucess;
    };
  }
  void TearDown() override {
    conn.Stop();
    conn.Wait();
    gate.Stop();
    pickConnection = nullptr;
    BattleModule::sendRaw = nullptr;
    lm->Uninitialize();
    AutoPlay::TearDown();
  }
  // Frames until done() holds or the bound passes: before each, the client gets what the gate
  // sent and completes the walk asked for. Bounded by time, not frames: the gate's answers
  // come when its thread gets to them.
  bool Play(const std::function<bool()>& done, int timeoutMs = NetTest::kGateAnswerMs) {
    return OvyraTest::FrameUntil(
        [&] {
          if (done()) return true;
          HandOver();
          return false;
        },
        {.dt = 0.1f, .bound = std::chrono::milliseconds(timeoutMs), .pause = std::chrono::milliseconds(3)});
  }
  void HandOver() {
    for (const auto& p : got.All()) {
      if (seen.count(p.Get()) || p->ev != NetworkEvent::Packet) continue;
      seen.insert(p.Get());
      Bytes body = NetTest::Body(p);
      if (body.empty()) continue;
      ByteBuffer b;
      b.WriteBytes(body.data(), static_cast<int32_t>(body.size()), 0, static_cast<int32_t>(body.size()));
      b.SetReadPosition(0);
      MessageDispatcher::CltLogicDispatcher().Dispatch(b);
    }
    if (LocalPlayer* me = ActorMgr::localPlayer.Get(); me && me->pathRequest) {
      me->SetPosition(Vector3(me->pathRequest->x, 0, me->pathRequest->z));
      me->ArrivePath();
    }
  }
  static Bytes Monster(uint32_t id) {
    // kind 2, camp 0, level 5, speed 3.00, table id 1, facing +z, skill speed 1, no owner
    return Payload(Msg(13).u32(id).u8(2).u8(0).u16(5).u16(300).u16(1).i8(0).i8(1).u8(100).u32(0));
  }
  static Bytes Place(uint32_t id, uint32_t x, uint32_t z) { return Payload(Msg(5).u32(id).u32(x).u32(z)); }

  Ref<LogicManager> lm;
  GateSimulator::GateSim gate;
  NetTest::Collector got;
  GameConnection conn;
  std::set<const void*> seen;
};

TEST_F(AutoFightAtTheGate, TwoMonstersDieTheDropIsPickedAndThePlayerWalksBack) {
  LocalPlayer::MaxAutoFighDist = 5;
  std::string why;
  ASSERT_TRUE(gate.ApplyScript("combat on\nhp 2001 100 100\nhp 2002 100 100\ndamage 100\n"
                               "drop 2002 3001 1 2\npickdrop 0c00\n",
                               &why))
      << why;
  for (const Bytes& b : {Monster(2001), Place(2001, 300, 200), Payload(Msg(15).u32(2001)), Monster(2002),
                         Place(2002, 600, 300), Payload(Msg(15).u32(2002))})
    gate.SendRaw(b);
  conn.Connect("127.0.0.1", gate.Port());
  ASSERT_TRUE(got.WaitFor(NetworkEvent::Connected));
  ASSERT_TRUE(got.WaitFor(NetworkEvent::InitKey));
  ASSERT_TRUE(Play([] { return ActorMgr::GetActor(2001) && ActorMgr::GetActor(2002); }));

  local->SetPickUpTypes("1");
  local->updateReleaseSkillSlot({kSlot1});
  local->SetPlayFuncData(0, true);  // targets before drops
  local->StartAutoFight(std::nullopt);
  ASSERT_TRUE(Play([&] { return gate.CombatHp(2001)->first == 0 && gate.CombatHp(2002)->first == 0; }));
  ASSERT_TRUE(Play([&] {
    const auto log = gate.Log();
    return std::find(log.begin(), log.end(), "drop 3001 picked up") != log.end();
  }));
  ASSERT_TRUE(Play([&] { return !ActorMgr::GetActor(3001); })) << "the gate removes the picked drop";
  ASSERT_TRUE(Play([&] { return local->m_bAutoFightReturn; }));
  ASSERT_TRUE(Play([&] { return !local->m_bAutoFightReturn; }));
  EXPECT_TRUE(local->IsOnAutoFight());
  EXPECT_LT(Vector3::Distance(local->GetPositon(), Vector3()), 1);

  // Walks: into range of each monster (kill paths), then back to the start.
  std::vector<std::string> walks;
  for (const auto& p : paths)
    walks.push_back(std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.z)) +
                    (p.reasonValue == Reason::eKillMon ? " kill" : " common"));
  EXPECT_EQ(walks, (std::vector<std::string>{"3,2 kill", "6,3 kill", "0,0 common"}));
  // The casts the gate saw: the slot skill first, then the normal attack while it cools down.
  std::vector<std::string> casts;
  for (const auto& f : gate.Frames())
    if (auto d = GateSimulator::BattleCodec::Decode(f.payload.data(), f.payload.size()))
      if (d->name == "eNormalAttack" || d->name == "eSkillAttack")
        casts.push_back(d->name + " " + std::to_string(d->fields["target"]));
  EXPECT_EQ(casts, (std::vector<std::string>{"eSkillAttack 2001", "eNormalAttack 2002"}));
  EXPECT_NE(Calls().find("PlayerPickDrop(3001)"), std::string::npos);
}

TEST(GateDropLines, BadLinesAreRefused) {
  GateSimulator::GateSim gate;
  std::string why;
  for (const char* line : {"drop 1 2 3", "drop 1 2 3 256", "pickdrop", "pickdrop zz"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(gate.ApplyScriptLine(line, &why));
  }
  EXPECT_TRUE(gate.ApplyScriptLine("drop 2001 3001 5 2", &why)) << why;
  EXPECT_TRUE(gate.ApplyScriptLine("pickdrop 0c00", &why)) << why;
}

}  // namespace
