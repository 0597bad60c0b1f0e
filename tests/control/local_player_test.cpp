// The local player's life cycle: construction from the global rows, the pause between a
// scene switch and its ready notice, control counters, the same-map rule, the server clock,
// team points, model shaders, the idle decision's guard and wait slots, and its move packets.
#include <cmath>
#include <limits>
#include <stdexcept>

#include "skills/BattleModule.h"
#include "control/ActorController.h"
#include "engine/Animation.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "tests/actors/world_scripts.h"

using namespace actor_fixture;

namespace {

constexpr uint32_t kLocal = 10;
using Packet = std::vector<uint8_t>;

// Fixture for one local player whose raw packets are caught instead of sent. Tests drive `me`,
// then compare the bytes from Take() and the script log from Calls().
class LocalLife : public WorldScripts {
 protected:
  void SetUp() override {
    WorldScripts::SetUp();
    CustomActor::sendRawPacket = [this](ByteBuffer& b) { sent.emplace_back(b.Data(), b.Data() + b.WritePosition()); };
    LocalPlayer::currentConnId = [this] { return connId; };
    LogicManager::sceneMemId = 7;
    Run(R"lua(for _, n in ipairs({"OnClostFishOper", "CloseTransfer"}) do
                _G[n] = function(...) calls[#calls + 1] = n .. "()" end
              end)lua");
    me = MakeLocal();
  }
  void TearDown() override {
    // The hooks capture this fixture, so they are cleared before it goes away. The scene lookup is
    // set by one test alone and is cleared here whichever test ran.
    CustomActor::sendRawPacket = nullptr;
    LocalPlayer::currentConnId = nullptr;
    LogicManager::sceneWorld.sceneFileName = nullptr;
    WorldScripts::TearDown();
  }
  LocalPlayer* MakeLocal() {
    // The id must be set before CreateActor: it is what marks the new ePlayer as the local one,
    // and the static_cast to LocalPlayer checks nothing.
    ActorMgr::localPlayerId = kLocal;
    auto* lp = static_cast<LocalPlayer*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, kLocal, 0, 0, 0, 0));
    EXPECT_TRUE(lp);
    return lp;
  }
  // Hands over the packets and leaves the list empty, so each check sees what was sent since the
  // last Take.
  std::vector<Packet> Take() { return std::exchange(sent, {}); }

  LocalPlayer* me = nullptr;
  std::vector<Packet> sent;
  uint32_t connId = 1;
};

// Little-endian bytes of a 32-bit value, for packet literals.
Packet U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Packet Cat(std::initializer_list<Packet> parts) {
  Packet out;
  for (const Packet& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(LocalLife, ScaledPositionsAndFacingAngles) {
  // Scaling multiplies by 100 and cuts the fraction: 12.349 gives 1234. Negative values and NaN
  // give 0, and 5e7, whose product 5e9 does not fit 32 bits, stops at 4294967295.
  const std::pair<float, uint32_t> positions[] = {
      {12.349f, 1234}, {-0.5f, 0}, {0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {5e7f, 4294967295u}};
  for (auto [v, want] : positions) EXPECT_EQ(LocalPlayer::ScalePos(v), want) << v;
  // The values match atan2(z, x) in radians cut toward zero: +z is 1.57 and gives 1, -x is 3.14
  // and gives 3, and a slight turn past -x flips to -3.13 and gives -3.
  const std::pair<Vector3, int16_t> dirs[] = {
      {{0, 0, 1}, 1}, {{-1, 0, 0}, 3}, {{0, 0, -1}, -1}, {{1, 0, 0}, 0}, {{-1, 0, -0.01f}, -3}};
  for (auto [d, want] : dirs) EXPECT_EQ(LocalPlayer::DirAngle(d), want) << d.x << "," << d.z;
}

TEST_F(LocalLife, MovePacketsFollowTheBeginChangeEndRules) {
  me->SetPosition(Vector3(12.349f, 0, -0.5f));
  Take();
  me->OnMoveChanged(Vector3(20, 0, 5), true);  // no begin yet
  EXPECT_TRUE(Take().empty());
  me->onMoveStarted(Vector3(20, 0, 5), true);
  // A begin is the byte 0, then own x and z, destination x and z and the scene id, each as four
  // bytes; 12.349 and -0.5 become 1234 and 0.
  EXPECT_EQ(Take(), (std::vector<Packet>{Cat({{0}, U32(1234), U32(0), U32(2000), U32(500), U32(7)})}));
  EXPECT_TRUE(me->startSend);
  me->onMoveStarted(Vector3(30, 0, 5), true);  // a second begin while one is out
  me->OnMoveChanged(Vector3(12.345f, 0, -0.2f), true);  // scales onto the player's own place
  EXPECT_TRUE(Take().empty());
  me->OnMoveChanged(Vector3(30, 0, 6), true);
  me->OnMoveChanged(Vector3(30.001f, 0, 6.001f), true);  // the same scaled destination again
  // One change for two calls: destinations are compared after scaling, and 30.001 and 6.001 become
  // 3000 and 600 again.
  EXPECT_EQ(Take(), (std::vector<Packet>{Cat({{2}, U32(1234), U32(0), U32(3000), U32(600), U32(7)})}));
  me->onMoveStoped(true);
  EXPECT_EQ(Take(), (std::vector<Packet>{Cat({{1}, U32(1234), U32(0), U32(7)})}));
  // The end also forgets the last destination; otherwise the change to (30, 6) after the next
  // begin would be taken for a repeat.
  EXPECT_EQ(me->destEndX, 0u);
  me->onMoveStarted(Vector3(20, 0, 5), true);
  me->OnMoveChanged(Vector3(30, 0, 6), true);  // sent again after the end
  EXPECT_EQ(Take().size(), 2u);
  // A stop the server asked for sends no end but forgets the walk.
  me->tryMount = true;
  me->onMoveStoped(false);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(me->startSend || me->tryMount);
  // Moves not started by the player report nothing.
  me->onMoveStarted(Vector3(20, 0, 5), false);
  me->OnMoveChanged(Vector3(30, 0, 6), false);
  EXPECT_TRUE(Take().empty());
  // Four entries match the four onMoveStarted calls, including the repeated begin and the one not
  // started by the player, neither of which sent a packet.
  EXPECT_EQ(Calls(), "OnClostFishOper();OnClostFishOper();OnClostFishOper();OnClostFishOper()");
  me->SetRemoteDirection(Vector3(0, 0, -1), true);
  // The kind byte 4 is followed by -1 as a 16-bit little-endian value.
  EXPECT_EQ(Take(), (std::vector<Packet>{{4, 0xFF, 0xFF}}));
}

TEST_F(LocalLife, ANewConnectionBeginsTheWalkAfresh) {
  me->onMoveStarted(Vector3(20, 0, 5), true);
  me->OnMoveChanged(Vector3(30, 0, 6), true);
  ASSERT_EQ(Take().size(), 2u);
  connId = 2;  // the old connection dropped what it had
  // The begin went out on connection 1, so on connection 2 this change has none before it and is
  // held back.
  me->OnMoveChanged(Vector3(30, 0, 6), true);
  EXPECT_TRUE(Take().empty());
  // Without the connection check this would count as a second begin while one is out, and nothing
  // would be sent.
  me->onMoveStarted(Vector3(30, 0, 6), true);
  me->OnMoveChanged(Vector3(40, 0, 6), true);
  auto packets = Take();
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0][0], 0);
  EXPECT_EQ(packets[1][0], 2);
}

TEST_F(LocalLife, ControlCountersOnlyTheFirstDisableStops) {
  ActorController* hud = me->GetActorController();
  ASSERT_TRUE(hud);
  me->SetControlEnabled(true);
  EXPECT_EQ(hud->EnableControlRefer, 0);  // never above 0
  me->SetPosition(Vector3(1, 0, 1));
  me->StartMove(Vector3(5, 0, 1), 0, true, false, true, true);
  Take();
  me->SetControlEnabled(false);
  EXPECT_FALSE(me->IsMoving());
  EXPECT_EQ(Take(), (std::vector<Packet>{Cat({{1}, U32(100), U32(100), U32(7)})}));
  me->StartMove(Vector3(5, 0, 1), 0, true, false, true, true);
  Take();
  me->SetControlEnabled(false);
  EXPECT_TRUE(me->IsMoving());  // the second holder stops nothing
  EXPECT_EQ(Take().size(), 0u);
  // Two disables put the count at -2. The first enable brings it to -1 and control stays off; the
  // second brings it to 0 and turns control on.
  me->SetControlEnabled(true);
  EXPECT_EQ(hud->EnableControlRefer, -1);
  EXPECT_FALSE(me->controlEnabled);
  me->SetControlEnabled(true);
  EXPECT_TRUE(me->controlEnabled);
  me->SetAttackControlEnabled(true);
  EXPECT_EQ(hud->EnableAttackControlRefer, 1);  // no bound
}

TEST_F(LocalLife, NothingRunsBetweenASwitchAndItsReadyNotice) {
  LogicManager::sceneWorld.sceneFileName = [](int32_t id) -> std::optional<std::string> {
    if (id == 1001 || id == 1002) return std::string("map_a");
    if (id == 2001) return std::string("map_b");
    return std::nullopt;
  };
  int waits = 0;
  // The comma counts the call and returns true. The slot is emptied when it runs, so later frames
  // do not raise the count.
  me->InputWaitAction = [&] { return ++waits, true; };
  me->skillTargetId = 5;
  me->traceSkillId = 3;
  // Both ids map to "map_a", so the skill target and the traced skill are kept. The later switch
  // from 1002 to 2001 changes the map to "map_b" and clears them.
  me->OnSwitchScene(1001, 1002);  // another instance of the same map
  EXPECT_EQ(me->skillTargetId, 5u);
  EXPECT_EQ(me->traceSkillId, 3);
  EXPECT_TRUE(me->stop);
  for (int i = 0; i < 3; ++i) Engine::Frame(0.1f);
  EXPECT_EQ(waits, 0);
  me->OnReadyForRun();
  EXPECT_FALSE(me->stop);
  EXPECT_TRUE(me->controlEnabled);
  Engine::Frame(0.1f);
  EXPECT_EQ(waits, 1);
  // A path to a third scene survives; one to the scene being left does not.
  me->pathTargetSceneId = 3001;
  me->m_bIsOnAutoFight = true;
  me->OnSwitchScene(1002, 2001);
  EXPECT_EQ(me->skillTargetId, 0u);
  EXPECT_EQ(me->traceSkillId, -1);
  EXPECT_FALSE(me->m_bIsOnAutoFight);
  EXPECT_EQ(me->pathTargetSceneId, 3001);
  me->OnReadyForRun();
  me->pathTargetSceneId = 2001;
  me->OnSwitchScene(2001, 1001);
  EXPECT_EQ(me->pathTargetSceneId, 0);
  me->OnReadyForRun();
  // Three switches and three ready notices have run; a hold left behind would show as a negative
  // count.
  EXPECT_EQ(me->GetActorController()->EnableControlRefer, 0);  // switch and ready balance
}

TEST_F(LocalLife, ServerClockCountsOnForThirtySecondsThenAsksAgain) {
  Run("answers.GetServerTime2CS = {any = 5000}");
  Engine::Frame(2);  // engine time past the first second
  const float start = Time::time();
  EXPECT_EQ(me->GetServerTime(), 5000u);
  EXPECT_EQ(Calls(), "GetServerTime2CS()");
  // The clock adds whole seconds counted from the floored sync time: 10.7 after it gives 5000 + 10
  // = 5010. The new answer 9000 stays unseen until the age passes 30.
  const float synced = std::floor(start);
  Run("answers.GetServerTime2CS = {any = 9000}");
  Engine::Frame(synced + 10.7f - Time::time());
  EXPECT_EQ(me->GetServerTime(), 5010u);
  EXPECT_EQ(me->GetServerTimeValue(), 5000u);  // no ageing
  EXPECT_EQ(Calls(), "");
  Engine::Frame(synced + 31 - Time::time());
  EXPECT_EQ(me->GetServerTime(), 9000u);
  EXPECT_EQ(Calls(), "GetServerTime2CS()");
}

TEST_F(LocalLife, TeamPointsVisibilityAndLayer) {
  me->SetTeamMemPos(5, 77, 1.5f, 2.5f);
  ASSERT_EQ(me->GetTeamMemPos().size(), 1u);
  EXPECT_EQ(me->GetTeamMemPos()[0].nGlobalId, 77);
  me->SetTeamMemPos(0, 78, 3, 4);
  me->SetTeamMemPos(1, 79, 5, 6);
  // Two points, not three: index 0 takes the place of the point first stored with index 5 instead
  // of adding to it.
  ASSERT_EQ(me->GetTeamMemPos().size(), 2u);
  EXPECT_FLOAT_EQ(me->GetTeamMemPos()[0].nPosX, 3);
  me->SetTeamId(4);
  // Going to team id 0 keeps both slots in the list, but the id in the second, 79 before, then
  // reads 0.
  me->SetTeamId(0);
  ASSERT_EQ(me->GetTeamMemPos().size(), 2u);
  EXPECT_EQ(me->GetTeamMemPos()[1].nGlobalId, 0);
  me->SetbInitVisible(false);
  EXPECT_TRUE(me->bInitVisible());
  EXPECT_FALSE(me->CanClick());
  EXPECT_EQ(me->gameObject->name(), "LocalPlayer");
}

TEST_F(LocalLife, GlobalRowsAreReadAndAMissingOneCountsAsZero) {
  std::string text = "Name:String,IntegerValue:Integer32,DoubleValue:Float,StringValue:String,BooleanValue:Boolean\n"
                     "nFireSkillOffsetX,3,,,\nnFireSkillOffsetY,4,,,\nnFireSkillRandomRangeX,5,,,\n"
                     "nFireSkillRandomRangeY,6,,,\nnFireSkillRandomAngle,7,,,\n";
  Replace("configs/global.csv", text);
  DataManager::globalDataProvider->Load();
  errors.clear();
  // Two players are built from the same rows, because the missing row may be reported at most once
  // over both, not once for each.
  Ref<LocalPlayer> a = MakeRef<LocalPlayer>();
  Ref<LocalPlayer> b = MakeRef<LocalPlayer>();
  EXPECT_EQ(a->nFireSkillOffsetX, 3);
  EXPECT_EQ(a->nFireSkillRandomAngle, 7);
  EXPECT_EQ(b->nFireSkillDistanceX, 0);
  size_t reports = 0;
  for (const auto& e : errors) reports += e.find("nFireSkillDistanceX") != std::string::npos;
  EXPECT_LE(reports, 1u);
  a->DestroyGameObject();
  b->DestroyGameObject();
}

TEST_F(LocalLife, ModelShaderSwapKeepsLowerAndAlreadyLocalMaterials) {
  struct Case {
    const char* child;
    const char* shader;
    const char* want;
  };
  // The child's name picks the shader: "combined" gets the combine variant and "body" the plain
  // one. The last row already has its local shader and keeps it.
  const Case cases[] = {
      {"combined", "Ombervale/Character/Body", "Zol/Charactors/Char-BRDF-Combine-Local"},
      {"body", "Ombervale/Character/Body", "Zol/Charactors/Char-BRDF-Local"},
      {"body", "Zol/Charactors/Char-BRDF-Local", "Zol/Charactors/Char-BRDF-Local"},
  };
  // Shaders the bundles would bring.
  for (const Case& c : cases) Shader::AddKnown(c.want);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.child);
    Ref<GameObject> model = GameObject::Create("model");
    Ref<GameObject> part = GameObject::Create(c.child);
    part->transform()->SetParent(model->transform(), false);
    Ref<SkinnedMeshRenderer> r = part->AddComponent<SkinnedMeshRenderer>();
    Ref<Material> shared = MakeRef<Material>(Shader::Named(c.shader).Get());
    r->SetSharedMaterial(shared.Get());
    me->onModelLoaded(model.Get(), 1);
    ASSERT_TRUE(r->sharedMaterial());
    EXPECT_EQ(r->sharedMaterial()->shader()->name(), c.want);
    EXPECT_EQ(shared->shader()->name(), c.shader);  // the shared one is not touched
    if (std::string(c.want) != c.shader) {
      const Color t = r->sharedMaterial()->GetColor("_TransColor");
      EXPECT_NEAR(t.g, 57 / 255.0f, 1e-6);
    }
  }
}

TEST_F(LocalLife, IdleDecisionGuardAndWaitSlots) {
  std::vector<std::string> order;
  // A slot that returns true ends the decision, so one call runs one slot and this one has to wait
  // for the second call.
  me->InputWaitAction2 = [&] { return order.push_back("second"), true; };
  me->InputWaitAction = [&] {
    order.push_back("first");
    EXPECT_FALSE(me->InputWaitAction);  // free before the call: it may be filled again
    me->setToIdleAction();  // re-entry returns at once
    return true;
  };
  me->setToIdleAction();
  EXPECT_EQ(order, std::vector<std::string>{"first"});
  me->setToIdleAction();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  // A throwing wait action leaves the guard open for the next decision.
  me->InputWaitAction = [] () -> bool { throw std::runtime_error("boom"); };
  // The exception must reach the caller, and the guard must still be released on the way out; left
  // set, it would make later decisions return at once.
  EXPECT_THROW(me->setToIdleAction(), std::runtime_error);
  EXPECT_FALSE(me->m_boSettingIdleAction);
  me->InputWaitAction = [&] { return order.push_back("third"), true; };
  me->setToIdleAction();
  EXPECT_EQ(order.back(), "third");
}

}  // namespace
