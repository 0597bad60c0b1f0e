// The network manager's actor budget counts the actors the registry really holds.
#include "tests/actors/actor_fixture.h"

#include "framework/Facade.h"
#include "net/GameConnection.h"
#include "net/MessageDispatcher.h"
#include "net/NetPacketQueue.h"
#include "net/NetworkManager.h"

using namespace actor_fixture;
using Game::Network::GameConnection;
using Game::Network::MessageDispatcher;
using Game::Network::MessageHandle;
using Game::Network::NetPacketRef;

namespace {

constexpr uint8_t kRawId = 201;

// A handled packet makes one actor, so the drain's progress shows both in handled and in the
// registry's count.
class ActorBudget : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    AppFacade::Shutdown();
    gm = GameObject::Create("GameManager");
    net = AppFacade::Instance()->AddManager<NetworkManager>("NetworkManager");
    NetworkManager::ClearQueues();
    // Four packets still get through a frame with both at zero, so zero sets no cap here and the
    // actor budget alone ends the drain.
    NetworkManager::MaxProcessTime = NetworkManager::MaxPacketCount = 0;
    NetworkManager::MaxActorCount = 3;
    NetworkManager::SetActorCounter(&ActorMgr::Counter());
    MessageDispatcher::CltLogicDispatcher().RegisterHandler(kRawId, MessageHandle(this, [this](ByteBuffer& b) {
      uint8_t seq = b.ReadByte();
      handled.push_back(seq);
      ActorMgr::CreateActor(ActorType::eMonster, 0, 1000u + seq, 1, 0, 0, 0);
    }));
  }
  void TearDown() override {
    // The handler captured this fixture and the manager's settings are static, so both are undone
    // before the fixture goes away.
    MessageDispatcher::CltLogicDispatcher().UnregisterHandler(kRawId, MessageHandle(this, nullptr));
    NetworkManager::SetActorCounter(nullptr);
    NetworkManager::ClearQueues();
    NetworkManager::MaxActorCount = 0;
    AppFacade::Shutdown();
    ActorFixture::TearDown();
  }
  static void Raw(uint8_t seq) {
    NetPacketRef p(new Game::Network::NetPacket());
    p->connId = GameConnection::Instance().GetConnId();
    p->buffer = Game::Network::ByteArray::New(2);
    p->buffer->Data()[0] = kRawId;
    p->buffer->Data()[1] = seq;
    p->len = 2;
    NetworkManager::AddRawNetPacket(p);
  }
  Ref<GameObject> gm;
  Ref<NetworkManager> net;
  std::vector<uint8_t> handled;
};

// The frame's drain ends once more actors than the budget were made.
TEST_F(ActorBudget, RealActorsEndTheFramesDrain) {
  for (uint8_t i = 0; i < 9; ++i) Raw(i);
  Frame();
  // With a budget of 3, the third actor does not exceed it, so a fourth packet is handled before
  // the drain stops.
  EXPECT_EQ(handled.size(), 4u);
  EXPECT_EQ(ActorMgr::Count(), 4);
  Frame();
  // This frame began with 4 actors registered and still took 4 packets, so the budget measures
  // growth within a frame, not the total. The next frame takes the one left: 8 + 1 = 9.
  EXPECT_EQ(handled.size(), 8u);
  Frame();
  EXPECT_EQ(handled.size(), 9u);
  EXPECT_EQ(ActorMgr::Count(), 9);
}

}  // namespace
