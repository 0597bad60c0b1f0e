// Character loads, moves, turns and animations of plot characters.
#include <gtest/gtest.h>

#include <cmath>

#include "actors/ActorKinds.h"
#include "actors/ActorPart.h"
#include "actors/ActorProviders.h"
#include "actors/NpcData.h"
#include "framework/DataManager.h"
#include "plot/PlotActor.h"
#include "plot/PlotEventCharacterLoad.h"
#include "plot/PlotEventCharacterMotion.h"
#include "tests/plot/plot_events_fixture.h"
#include "tests/scene/WalkGridFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace plot_events;

// Adds script rows, bodies, monsters and ground to the shared event fixture. Loads of plot-only
// actors finish only once the actor has a model, and since no real resources are loaded here, a
// test decides when that happens.
class Characters : public EventsFixture {
 protected:
  // A load event for the local player (model -1) or a plot-only actor, fired at load.
  static std::vector<std::string> Load(int charId, int model, float x = 0, float y = 0, float z = 0,
                                       bool hide = false) {
    // Time -1 makes the event fire at load, before the timeline starts. The 90 is the turn about
    // the y axis, which leaves the actor facing along +x.
    return Ev("CharacterLoad", -1, {std::to_string(charId), std::to_string(model), "0", "0", "n", std::to_string(x),
                                   std::to_string(y), std::to_string(z), "0", "90", "0", "1", hide ? "true" : "false"});
  }
  // Gives every created plot actor a body, so its load completes.
  void GiveBodies() {
    // Call this after the frame that fires the loads, as the actors do not exist earlier. The
    // local player and actors that already have a model are left alone.
    for (auto& [id, c] : plot->Chars())
      if (CustomActor* a = c->GetActor(); a && a != local && !a->model) a->model = GameObject::Create("body");
  }
  Monster* MakeMonster(uint32_t gid, const char* model) {
    Monster* m = Make(gid);
    // A null name leaves the monster without a model, as if its resources were still loading.
    if (model) m->model = GameObject::Create(model);
    return m;
  }
  // Ground under the whole 64 x 64 area at height 1.
  void Ground() {
    // The plan starts without any ground (NAN), and the quad then covers it all at height 1.
    OvyraTools::Block::Plan plan(64, 64, NAN);
    plan.AddQuad(0, 0, 64, 64, 1, 1);
    LogicManager::MateScene = OvyraTest::LoadGrid(plan);
  }
  // Reads four bytes, lowest first: 50, 0, 0, 0 at the offset gives 50. The packet must be at
  // least four bytes long from there.
  static uint32_t U32(const std::vector<uint8_t>& p, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[at + static_cast<size_t>(i)];
    return v;
  }
};

TEST_F(Characters, CreatedActorsArePlacedByTheirKeysAndHiddenUntilAllLoad) {
  struct Case {
    float x, y, z;
    // An all-zero position means that no place was given, so the actor stays at the origin. With x
    // and z alone the height is left unchecked; a y such as 2.5 is taken as it stands.
    bool placed, exact;
  } cases[] = {{0, 0, 0, false, false}, {3, 0, 4, true, false}, {3, 2.5f, 4, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    Start({Load(2, 11, c.x, c.y, c.z), Load(3, 12), Ev("End", 20)});
    Frame();
    auto* load = EventOf<PlotEventCharacterLoad>(0);
    ASSERT_NE(load, nullptr);
    CustomActor* a = load->GetActor();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->globalId(), ~2u);
    const Vector3 p = a->GetPositon();
    if (c.placed) {
      EXPECT_FLOAT_EQ(p.x, c.x);
      EXPECT_FLOAT_EQ(p.z, c.z);
      EXPECT_NEAR(a->GetDir().x, 1, 1e-4);  // turned to rot_y 90
    } else {
      EXPECT_EQ(p, Vector3::zero());
    }
    if (c.exact) {
      EXPECT_FLOAT_EQ(p.y, c.y);
    }
    EXPECT_FALSE(a->TF->gameObject()->activeSelf());
    // Only the first actor gets its body, so its own load can finish while the second still holds
    // everyone hidden.
    a->model = GameObject::Create("body");
    Frames(2);
    EXPECT_FALSE(a->TF->gameObject()->activeSelf());  // the other load still runs
    GiveBodies();
    Frames(2);
    EXPECT_TRUE(a->TF->gameObject()->activeSelf());
    // Each case starts its own script, so the previous plot has to be ended and given a frame
    // first.
    plot->Stop();
    Frame();
  }
}

TEST_F(Characters, TheLocalPlayerIsCompleteAtFireAndHiddenWhenAsked) {
  for (bool hide : {true, false}) {
    Start({Load(1, -1, 0, 0, 0, hide), Ev("End", 20)});
    Frame();
    // The player already has its body, so the load is finished in the frame in which it fires.
    EXPECT_TRUE(plot->GetPlaying()->GetEvents()[0]->IsComplete());
    EXPECT_EQ(local->TF->gameObject()->activeSelf(), !hide);
    plot->Stop();
    Frame();
  }
}

TEST_F(Characters, WorldLoadsWithoutAnIdCompleteAtFire) {
  OvyraTest::LogCapture log;
  // Both rows name the thing to load with a 0. Each logs its failure and completes at once, so
  // neither can keep the plot from ending.
  Start({Ev("CharacterLoadMonster", 0, {"4", "wolf", "0", "0", "0"}), Ev("CharacterLoadSceneNPC", 0, {"5", "0"}),
         Ev("End", 0.2f)});
  Frame();
  EXPECT_TRUE(plot->GetPlaying()->GetEvents()[0]->IsComplete());
  EXPECT_TRUE(plot->GetPlaying()->GetEvents()[1]->IsComplete());
  EXPECT_TRUE(log.Contains("1 load charid 4 fail"));
  EXPECT_TRUE(log.Contains("NPC load failed. 0"));
  // These frames pass the end at 0.2 s; a load that was still waiting would keep the plot playing.
  Frames(4);
  EXPECT_FALSE(plot->IsPlaying());
}

TEST_F(Characters, TheMonsterPlaceholderHoldsTheGateAndTheLimitNeedsNoMonster) {
  // A placeholder body does not count as loaded, however long it stays: thirty frames later the
  // gate is still shut.
  Monster* m = MakeMonster(50, "ModelMonster0(Clone)");
  Start({Ev("CharacterLoadMonster", -1, {"4", "wolf", "1", "0", "0"}), Ev("ScreenFadeIn", 0), Ev("End", 20)});
  Frames(30);
  EXPECT_FALSE(plot->GetPlaying()->GetEvents()[0]->IsComplete());
  EXPECT_FALSE(plot->GetPlaying()->GetEvents()[1]->IsFired());
  // The real model replaces the placeholder, and the load ends within two frames.
  m->model = GameObject::Create("wolf");
  Frames(2);
  EXPECT_TRUE(plot->GetPlaying()->GetEvents()[1]->IsFired());
  ASSERT_NE(plot->GetChar(4), nullptr);
  EXPECT_EQ(plot->GetChar(4)->GetActor(), m);
  plot->Stop();
  Frame();

  // No monster matches 77, and only in this case does the waiting time run out.
  Start({Ev("CharacterLoadMonster", -1, {"4", "wolf", "77", "0", "0"}), Ev("ScreenFadeIn", 0), Ev("End", 20)});
  // The wait still holds after 15 frames and has been given up by 23. The plot then goes on
  // without a character 4.
  Frames(15);
  EXPECT_FALSE(plot->GetPlaying()->GetEvents()[1]->IsFired());
  Frames(8);
  EXPECT_TRUE(plot->GetPlaying()->GetEvents()[0]->IsComplete());
  EXPECT_EQ(plot->GetChar(4), nullptr);
}

TEST_F(Characters, DeleteRemovesThePlotActor) {
  Start({Load(2, 11), Ev("CharacterDelete", 0.3f, {"2"}), Ev("CharacterShowHide", 0.5f, {"2", "true"}), Ev("End", 20)});
  Frame();
  GiveBodies();
  CustomActor* a = plot->GetChar(2)->GetActor();
  // Holding a reference keeps the object readable, so that IsAlive can be asked after the delete
  // has destroyed it.
  Ref<GameObject> root(a->TF->gameObject());
  Frames(8);
  EXPECT_EQ(plot->GetChar(2), nullptr);
  EXPECT_FALSE(root->IsAlive());
  // An event aimed at the deleted character must still fire and not stall the plot.
  EXPECT_TRUE(plot->GetPlaying()->GetEvents()[2]->IsFired());
}

TEST_F(Characters, CameraOffsetIsComputedOnce) {
  struct Tall : NPC {
    float GetOriBodyHeight() override { return 2.0f; }
  };
  Ref<PlotEventCharacterLoad> load = GameObject::Create("load")->AddComponent<PlotEventCharacterLoad>();
  // The zero returned without an actor must not be stored, or the loop below would get it back.
  EXPECT_EQ(load->GetCamOffset(60), Vector3::zero());  // no actor: nothing cached
  load->m_actor = MakeRef<Tall>();
  // The second angle gives the same offset as the first, because the result for 60 is kept and the
  // angle is not looked at again.
  for (float angle : {60.0f, 90.0f}) {
    const Vector3 o = load->GetCamOffset(angle);
    EXPECT_FLOAT_EQ(o.x, 0);
    EXPECT_NEAR(o.y, 1.3f, 1e-4);
    EXPECT_NEAR(o.z, -1.2124f, 1e-3);
  }
}

TEST_F(Characters, ASceneNPCIsPutBackAndTurnedBack) {
  // An NPC is made only from its table row.
  NPCDataProvider rows;
  NPCInfo row;
  row.nId = 7;
  row.sName = "guard";
  rows.npcInfos[7] = row;
  // Puts the global provider back even when an ASSERT leaves the test early. It is declared after
  // rows, so it is destroyed first and the global never points at a dead table.
  struct Restore {
    NPCDataProvider* saved = DataManager::npcDataProvider;
    ~Restore() { DataManager::npcDataProvider = saved; }
  } restore;
  DataManager::npcDataProvider = &rows;
  // The 7 is the id of the table row; without that row no NPC would be made.
  auto* npc = static_cast<NPC*>(ActorMgr::CreateActor(ActorType::eFunNpc, 0, 60, 7, 0, 0, 0));
  ASSERT_NE(npc, nullptr);
  npc->SetPosition(Vector3(4, 0, 5));
  npc->model = GameObject::Create("npc body");
  Start({Ev("CharacterLoadSceneNPC", 0, {"3", "7"}), Ev("End", 20)});
  Frames(2);
  ASSERT_NE(plot->GetChar(3), nullptr);
  // Turned and moved while the plot runs, so that Stop has something to undo. The place and facing
  // it had at the load, (4, 0, 5) and +z, must come back.
  npc->FaceTo(Vector3(1, 0, 0));
  npc->SetPosition(Vector3(9, 0, 9));
  plot->Stop();
  EXPECT_EQ(npc->GetPositon(), Vector3(4, 0, 5));
  EXPECT_NEAR(npc->GetDir().z, 1, 1e-4);
}

TEST_F(Characters, PlainMovesAreTimedByTheScript) {
  // The walk itself is the path finder's; here every request starts.
  LocalPlayer::pathDriver = [](const LocalPlayer::PathRequest&) { return LocalPlayer::PathToResult::eSucess; };
  local->SetPosition(Vector3(0, 0, 0));
  // The walker's own speed, which has to return after every kind of move below.
  local->Speed(3);
  // 10 units in 2 s.
  Start({Load(1, -1), Ev("CharacterMove", 0.1f, {"1", "6", "0", "8", "2", "false", "Run"}), Ev("End", 20)});
  Frames(3);
  ASSERT_TRUE(local->pathRequest.has_value());
  // From (0, 0, 0) to (6, 0, 8) is 10 units, and 10 over 2 s gives a speed of 5.
  EXPECT_FLOAT_EQ(local->Speed(), 5);
  // Reports the arrival by hand; that restores the speed, and the event's object is gone a frame
  // later.
  local->ArrivePath();
  EXPECT_FLOAT_EQ(local->Speed(), 3);
  Frame();
  EXPECT_EQ(EventObject(1), nullptr);
  plot->Stop();
  Frame();

  // No walk starts: the speed stays.
  LocalPlayer::pathDriver = [](const LocalPlayer::PathRequest&) { return LocalPlayer::PathToResult::eFail; };
  Start({Load(1, -1), Ev("CharacterMove", 0.1f, {"1", "6", "0", "8", "2", "false", "Run"}), Ev("End", 20)});
  Frames(3);
  EXPECT_FLOAT_EQ(local->Speed(), 3);
  EXPECT_EQ(EventObject(1), nullptr);
  // The driver is static, so the failing one is replaced before the next script starts.
  LocalPlayer::pathDriver = [](const LocalPlayer::PathRequest&) { return LocalPlayer::PathToResult::eSucess; };
  plot->Stop();
  Frame();

  // No time to walk in: the walker is put at the target.
  Start({Load(1, -1), Ev("CharacterMove", 0.1f, {"1", "6", "0", "8", "0", "false", "Run"}), Ev("End", 20)});
  Frames(3);
  EXPECT_FLOAT_EQ(local->Speed(), 3);
  EXPECT_FLOAT_EQ(local->GetPositon().x, 6);
  EXPECT_FLOAT_EQ(local->GetPositon().z, 8);
  // With a time of 0 there is no speed to compute, so no path is asked for at all.
  EXPECT_FALSE(local->pathRequest.has_value());
  EXPECT_EQ(EventObject(1), nullptr);
  LocalPlayer::pathDriver = nullptr;
}

TEST_F(Characters, RealMovesOfWorldActorsTellTheServerAndWatchTheArrival) {
  // The test area gets its ground first, at the height of 1 on which the monster stands.
  Ground();
  Monster* m = MakeMonster(50, "wolf");
  m->SetPosition(Vector3(2, 1, 2));
  Start({Ev("CharacterLoadMonster", 0, {"4", "wolf", "1", "0", "0"}),
         Ev("CharacterMoveReal", 0.1f, {"4", "10", "20", "true"}), Ev("CharacterMoveReal", 5, {"4", "30", "40", "false"}),
         Ev("End", 20)});
  Frames(3);
  // Checked with ASSERT because the lines below index into the packet.
  ASSERT_EQ(packets.size(), 1u);
  // The first byte is the packet's kind, followed by the global id and the target's x and z as
  // 32-bit numbers at offsets 1, 5 and 9.
  EXPECT_EQ(packets[0][0], 6);
  EXPECT_EQ(U32(packets[0], 1), 50u);
  EXPECT_EQ(U32(packets[0], 5), 10u);
  EXPECT_EQ(U32(packets[0], 9), 20u);
  // The last script value, true, holds the timeline until the monster arrives. The second move
  // passes false and does not.
  EXPECT_EQ(plot->PauseDepth(), 1u);
  m->SetPosition(Vector3(10.9f, 1, 19.1f));  // within 1.0 on both axes, still moving or not
  Frame();
  EXPECT_EQ(plot->PauseDepth(), 0u);
  EXPECT_TRUE(plot->GetPlaying()->GetEvents()[1]->IsComplete());
  // The release of a move under way puts the monster at its target and tells the server.
  for (int i = 0; i < 60 && !plot->GetPlaying()->GetEvents()[2]->IsFired(); ++i) Frame();
  ASSERT_EQ(packets.size(), 2u);
  plot->Stop();
  // The second move is still under way when the plot stops, which causes one more packet, of
  // another kind, with the target 30, 40.
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[2][0], 5);
  EXPECT_EQ(U32(packets[2], 1), 50u);
  EXPECT_EQ(U32(packets[2], 5), 30u);
  EXPECT_EQ(U32(packets[2], 9), 40u);
}

TEST_F(Characters, RealMovesOfPlotOnlyOrMissingActorsSendNothingAndHoldNothing) {
  Ground();
  // Character 2 exists only in the plot and character 9 not at all. Both ask to hold the timeline,
  // which for a world actor would pause it until the arrival.
  Start({Load(2, 11), Ev("CharacterMoveReal", 0.1f, {"2", "10", "20", "true"}),
         Ev("CharacterMoveReal", 0.1f, {"9", "10", "20", "true"}), Ev("CharacterSetPositionReal", 0.2f, {"2", "3", "4"}),
         Ev("End", 20)});
  Frame();
  GiveBodies();
  Frames(4);
  EXPECT_TRUE(packets.empty());
  EXPECT_EQ(plot->PauseDepth(), 0u);
  // Completing at once matters here: no arrival would ever be seen to release a pause.
  EXPECT_TRUE(plot->GetPlaying()->GetEvents()[1]->IsComplete());
  EXPECT_TRUE(plot->GetPlaying()->GetEvents()[2]->IsComplete());
  EXPECT_TRUE(plot->GetPlaying()->GetEvents()[3]->IsFired());
  // The position is still set on the actor itself, just without a packet.
  const Vector3 p = plot->GetChar(2)->GetActor()->GetPositon();
  EXPECT_FLOAT_EQ(p.x, 3);
  EXPECT_FLOAT_EQ(p.z, 4);
}

TEST_F(Characters, FaceToTargetOnTheSameSpotEndsWithoutAPause) {
  // Characters 2 and 3 stand on the same spot, so there is no direction to turn to. Character 4 is
  // 4 units away along +x.
  Start({Load(2, 11, 5, 0, 5), Load(3, 12, 5, 0, 5), Load(4, 13, 9, 0, 5),
         Ev("CharacterFaceToTarget", 0.1f, {"2", "3", "true"}), Ev("CharacterFaceToTarget", 0.1f, {"2", "4", "true"}),
         Ev("End", 20)});
  Frame();
  GiveBodies();
  // The loop is bounded, so a plot that hangs fails the check below and does not run forever.
  for (int i = 0; i < 10 && !plot->GetPlaying()->GetEvents()[3]->IsFired(); ++i) Frame();
  const auto& events = plot->GetPlaying()->GetEvents();
  ASSERT_TRUE(events[3]->IsFired());
  EXPECT_TRUE(events[3]->IsComplete());
  // The second turns for real and holds the timeline until the turn has finished.
  ASSERT_TRUE(events[4]->IsFired());
  for (int i = 0; i < 40 && plot->PauseDepth() > 0; ++i) Frame();
  EXPECT_EQ(plot->PauseDepth(), 0u);
  EXPECT_TRUE(events[4]->IsComplete());
  // Facing character 4 means facing along x, so z has to be close to 0.
  EXPECT_NEAR(plot->GetChar(2)->GetActor()->GetDir().z, 0, 1e-2);
}

TEST_F(Characters, AnimationNamesAndMissingCharacters) {
  OvyraTest::LogCapture log;
  Start({Load(2, 11), Ev("CharacterAnimate", 0.1f, {"2", "Attackx", "1", "false", "false", "", ""}),
         Ev("CharacterAnimate", 0.1f, {"2", "Wave", "1", "false", "false", "", ""}),
         Ev("CharacterAnimate", 0.1f, {"9", "Idle", "1", "false", "false", "", ""}),
         Ev("CharacterAnimate", 0.1f, {"9", "Idle", "1", "true", "false", "", ""}), Ev("End", 20)});
  Frame();
  GiveBodies();
  Frames(3);
  EXPECT_EQ(EventObject(1), nullptr);  // "Attack" and a letter: nothing, and it ends
  EXPECT_EQ(EventObject(2), nullptr);
  // Without a part to play on, "Wave" is no known action. It is logged with the character's id,
  // and the event ends.
  EXPECT_TRUE(log.Contains("play action error 2 Wave"));
  EXPECT_NE(EventObject(3), nullptr);  // a missing character idles until the end
  EXPECT_EQ(EventObject(4), nullptr);  // unless looping
}

TEST_F(Characters, APartModelClipGoesToThePlayersPartAndAnUnsafePathPlaysNothing) {
  OvyraTest::LogCapture log;
  std::vector<std::pair<std::string, bool>> loads;
  // Records each request and never calls back, so no model or clip finishes loading in this test.
  ActorPart::loadBundle = [&](ResHelper*, const std::string& bundle, bool clip,
                              ResHelper::BoolAction<ResHelper::Objects>) { loads.emplace_back(bundle, clip); };
  Start({Load(1, -1), Ev("CharacterAnimate", 0.1f, {"1", "Wave", "1", "false", "false", "hand", "Props/fan.prefab"}),
         Ev("CharacterAnimate", 0.1f, {"1", "Wave", "1", "false", "false", "hand", "../../fan.prefab"}),
         Ev("End", 20)});
  Frames(4);
  // Cleared before the first ASSERT, because the hook refers to the local list and must not
  // outlive it.
  ActorPart::loadBundle = nullptr;
  // The part and its clip from the plot bundle of the player's body kind; the event lives on.
  ASSERT_EQ(loads.size(), 2u);
  // The flag tells the two requests apart: false for the part's model, true for its clip. Both
  // come from the same bundle name.
  EXPECT_EQ(loads[0], std::make_pair(std::string("Props/fan.prefab"), false));
  // A result of 0 from rfind with start 0 means that the text begins with this prefix.
  EXPECT_EQ(loads[1].first.rfind("Props/Art/Character/Role/Animation/", 0), 0u);
  EXPECT_TRUE(loads[1].second);
  EXPECT_NE(EventObject(1), nullptr);
  // A path that climbs out with ".." is refused before any load. That is why the two recorded
  // requests both belong to the first event.
  EXPECT_EQ(EventObject(2), nullptr);
  EXPECT_TRUE(log.Contains("plot part model name refused: ../../fan.prefab"));
  EXPECT_FALSE(log.Contains("play action error"));
}

}  // namespace
