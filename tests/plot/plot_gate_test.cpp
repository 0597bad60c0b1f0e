// ci: threaded
// The raw messages a plot's real moves send, as the in-process gate simulator receives them.
#include <cmath>

#include "actors/ActorKinds.h"
#include "net/GameConnection.h"
#include "tests/net/GateLink.h"
#include "tests/plot/plot_events_fixture.h"
#include "tests/scene/WalkGridFixture.h"
#include "tools/gatesim/GateSim.h"

namespace {

using namespace plot_events;
using GateSimulator::Bytes;
using GateSimulator::GateSim;
using namespace OvyraExtend::Game::Network;

class PlotAtTheGate : public EventsFixture, protected NetTest::GateLink {
 protected:
  void SetUp() override {
    EventsFixture::SetUp();
    ASSERT_TRUE(StartGate());
    CustomActor::sendRawPacket = [this](ByteBuffer& b) { SendRaw(b); };
    OvyraTools::Block::Plan plan(64, 64, NAN);
    plan.AddQuad(0, 0, 64, 64, 1, 1);
    LogicManager::MateScene = OvyraTest::LoadGrid(plan);
    ASSERT_TRUE(ConnectGate());
  }
  void TearDown() override {
    StopGate();
    EventsFixture::TearDown();
  }
};

TEST_F(PlotAtTheGate, RealMovesAndTheirReleaseReachTheGate) {
  Monster* m = Make(50);
  m->model = GameObject::Create("wolf");
  m->SetPosition(Vector3(2, 1, 2));
  // A plot-only actor's real move goes first: it must send nothing, so the gate's first
  // frame is the monster's.
  Start({Ev("CharacterLoad", -1, {"2", "11", "0", "0", "n", "0", "0", "0", "0", "90", "0", "1", "false"}),
         Ev("CharacterLoadMonster", 0, {"4", "wolf", "1", "0", "0"}),
         Ev("CharacterMoveReal", 0.05f, {"2", "10", "20", "false"}),
         Ev("CharacterMoveReal", 0.1f, {"4", "10.7", "20.2", "true"}),
         Ev("CharacterMoveReal", 5, {"4", "30", "40", "false"}), Ev("End", 20)});
  for (auto& [id, c] : plot->Chars())
    if (CustomActor* a = c->GetActor(); a && a != m && !a->model) a->model = GameObject::Create("body");
  Frames(3);
  m->SetPosition(Vector3(10.1f, 1, 19.5f));  // arrived within 1.0 on both axes
  Frame();
  for (int i = 0; i < 60 && !plot->GetPlaying()->GetEvents()[4]->IsFired(); ++i) Frame();
  plot->Stop();  // the move under way is released at its target
  ASSERT_TRUE(gate.WaitFrames(3));
  EXPECT_EQ(gate.Log(), (std::vector<std::string>{
                            "raw 6 move request: id 50 x 10 z 20 -> scene (10.0, 20.0)",
                            "raw 6 move request: id 50 x 30 z 40 -> scene (30.0, 40.0)",
                            "raw 5 placed: id 50 x 30 z 40 -> scene (30.0, 40.0)",
                        }));
  const auto frames = gate.Frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].payload, (Bytes{6, 50, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0}));
  EXPECT_EQ(frames[2].payload, (Bytes{5, 50, 0, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0}));
}

}  // namespace
