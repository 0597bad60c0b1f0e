// Held-back NPCs and collection points: their records, what the scripts hear, and the
// actors made from them.
#include "actors/CollectionObj.h"
#include "actors/ActorKinds.h"
#include "actors/DelayCreateActor.h"
#include "actors/LogicMessages.h"
#include "net/ByteBuffer.h"
#include "net/LogicManager.h"
#include "script_api/Export2Lua.h"
#include "tests/actors/world_scripts.h"

using namespace actor_fixture;

namespace {

class Delayed : public WorldScripts {
 protected:
  void SetUp() override {
    WorldScripts::SetUp();
    ASSERT_TRUE(DataManager::npcDataProvider);
    DataManager::npcDataProvider->Load();
  }
  void TearDown() override { WorldScripts::TearDown(); }
  static CustomActor* Announce(ActorType type, uint8_t sub, uint32_t gid, uint16_t row) {
    return ActorMgr::CreateActor(type, sub, gid, row, 0, 0, 0);
  }
};

TEST_F(Delayed, HeldNpcsTellTheScriptsWhenHeldAndWhenTheRecordGoes) {
  EXPECT_TRUE(Announce(ActorType::eFunNpc, 0, 30, 1));  // not task-bound: the registry's own notice
  EXPECT_EQ(Calls(), "NpcAppear(30,1)");
  EXPECT_FALSE(Announce(ActorType::eFunNpc, 0, 31, 2));
  EXPECT_EQ(Calls(), "NpcAppear(31,2)");
  ASSERT_TRUE(ActorMgr::GetDelayCreateActor(31));
  EXPECT_EQ(ActorMgr::GetDelayCreateActor(31)->type, ActorType::eFunNpc);
  // Made from its record: the record goes first, then the registry takes the NPC.
  CustomActor* npc = ActorMgr::CreateDelayCreateActor(31, true);
  ASSERT_TRUE(npc);
  EXPECT_EQ(Calls(), "NpcDisappear(31,2);NpcAppear(31,2)");
  EXPECT_FALSE(ActorMgr::GetDelayCreateActor(31));
  // Removed by the server while held.
  EXPECT_FALSE(Announce(ActorType::eFunNpc, 0, 32, 2));
  Calls();
  EXPECT_FALSE(ActorMgr::RemoveActor(32));
  EXPECT_EQ(Calls(), "NpcDisappear(32,2)");
  EXPECT_FALSE(ActorMgr::GetDelayCreateActor(32));
  // Clearing the registry ends every record.
  Announce(ActorType::eFunNpc, 0, 33, 2);
  Calls();
  ActorMgr::Clear();
  EXPECT_EQ(Calls(), "NpcDisappear(33,2)");
  EXPECT_TRUE(ActorMgr::_dictDelayCreateActors.empty());
}

TEST_F(Delayed, TheScriptApiMakesAHeldNpcWhenItsStateShowsIt) {
  ASSERT_FALSE(Announce(ActorType::eFunNpc, 0, 31, 2));
  Calls();
  Export2Lua::UpdateNpcState(31, 5, 1);  // no local player yet
  EXPECT_TRUE(ActorMgr::GetDelayCreateActor(31));
  ActorMgr::localPlayerId = 10;
  ActorMgr::CreateActor(ActorType::ePlayer, 0, 10, 0, 0, 0, 0);
  Export2Lua::UpdateNpcState(31, 5, 0);  // hidden: stays held
  EXPECT_TRUE(ActorMgr::GetDelayCreateActor(31));
  Export2Lua::UpdateNpcState(31, 5, 1);
  EXPECT_EQ(Calls(), "NpcDisappear(31,2);NpcAppear(31,2)");
  auto* npc = dynamic_cast<NPC*>(ActorMgr::GetActor(31));
  ASSERT_TRUE(npc);
  EXPECT_EQ(npc->taskState, 5);
  EXPECT_TRUE(npc->IsVisible());
  // Once shown, later states leave the visibility alone.
  Export2Lua::UpdateNpcState(31, 6, 0);
  EXPECT_EQ(npc->taskState, 6);
  EXPECT_TRUE(npc->IsVisible());
}

TEST_F(Delayed, MadeActorsTakeTheRecordsDirectionAndMovement) {
  struct Case {
    float dirX, dirY;
  } cases[] = {{0, 0}, {1, 0}, {0, -1}};
  uint32_t gid = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(gid);
    ASSERT_FALSE(Announce(ActorType::eFunNpc, 0, gid, 2));
    DelayCreateActor* record = ActorMgr::GetDelayCreateActor(gid);
    record->dirX = c.dirX;
    record->dirY = c.dirY;
    record->actorMoveInfo = ActorMoveInfo{3, 4, 3, 4, 0, ActorMoveInfo::MoveType::eStatic};
    CustomActor* npc = ActorMgr::CreateDelayCreateActor(gid, true);
    ASSERT_TRUE(npc);
    EXPECT_FLOAT_EQ(npc->actorMoveInfo.startX, 3);
    const Vector3 forward = npc->GetDir();
    if (c.dirX == 0 && c.dirY == 0) {
      EXPECT_TRUE(forward == Vector3::forward());  // none set
    } else {
      EXPECT_NEAR(forward.x, c.dirX, 1e-4f);
      EXPECT_NEAR(forward.z, c.dirY, 1e-4f);
    }
    ++gid;
  }
}

TEST_F(Delayed, CollectionRecordsAndTheirTasks) {
  Replace("configs/collection/collection.csv",
          "nId:Integer32,sName:String,nModelId:UInteger16,nShowTaskId:Integer32,nShowName:Integer32\n"
          "2,Chest,42,105,2\n3,Stray,43,-3,0\n");
  DataManager::npcDataProvider->Load();
  // A task below 1 is held, calls no script and is filed under no task.
  EXPECT_FALSE(Announce(ActorType::eSceneObj, 3, 30, 3));
  EXPECT_EQ(Calls(), "");
  EXPECT_TRUE(ActorMgr::GetDelayCreateActor(30));
  EXPECT_FALSE(ActorMgr::GetDelayCollectionDic(-3));
  EXPECT_FALSE(ActorMgr::RemoveActor(30));
  EXPECT_EQ(Calls(), "");
  EXPECT_FALSE(ActorMgr::GetDelayCreateActor(30));

  // Held while the scripts say no; filed under its task.
  EXPECT_FALSE(Announce(ActorType::eSceneObj, 3, 31, 2));
  EXPECT_EQ(Calls(), "CollAddCheck(105,31)");
  ASSERT_TRUE(ActorMgr::GetDelayCollectionDic(105));
  EXPECT_EQ(ActorMgr::GetDelayCollectionDic(105)->count(31), 1u);

  // The end of data came while it was held.
  ActorMgr::GetDelayCreateActor(31)->initEnd = true;
  // The script API shows the task: the new point's check, then the record's removal.
  ActorMgr::localPlayerId = 10;
  ActorMgr::CreateActor(ActorType::ePlayer, 0, 10, 0, 0, 0, 0);
  Run("answers.CollAddCheck = {any = true}");
  Export2Lua::CheckCollectionShow(105, true);
  EXPECT_EQ(Calls(), "CollAddCheck(105,31);CollRemoveCheck(105,31)");
  auto* point = dynamic_cast<CollectionObj*>(ActorMgr::GetActor(31));
  ASSERT_TRUE(point);
  EXPECT_TRUE(point->ShowState());
  EXPECT_TRUE(point->sensorComponent);  // its InitEnd ran at once
  EXPECT_FALSE(ActorMgr::GetDelayCollectionDic(105));

  // A yes at once: the record's check, its removal, then the new point's own check.
  EXPECT_TRUE(ActorMgr::GetActor(31));
  EXPECT_FALSE(Announce(ActorType::eSceneObj, 3, 32, 2));
  EXPECT_EQ(Calls(), "CollAddCheck(105,32);CollRemoveCheck(105,32);CollAddCheck(105,32)");
  EXPECT_TRUE(ActorMgr::GetActor(32));
  EXPECT_FALSE(ActorMgr::GetDelayCreateActor(32));
}

}  // namespace

namespace {

// The raw messages that reach a held NPC: its announcement's facing, a move and the end of
// its data go into the record, and the actor made from it has them.
TEST_F(Delayed, RawMessagesOfAHeldNpcFillItsRecord) {
  Ref<LogicManager> lm = GameObject::Create("GameManager")->AddComponent<LogicManager>();
  auto send = [&](uint8_t id, const std::function<void(Game::Network::ByteBuffer&)>& body) {
    Game::Network::ByteBuffer b;
    body(b);
    b.SetReadPosition(0);
    LogicMessages::HandlerOf(id)(*lm, b);
  };
  send(13, [](auto& b) {
    b.WriteInt(31);
    b.WriteByte(static_cast<uint8_t>(ActorType::eFunNpc));
    b.WriteByte(0);
    b.WriteUShort(5);  // the level goes as the extra parameter: 1 would make it at once
    b.WriteUShort(100);
    b.WriteUShort(2);  // a task-bound row: held back
    b.WriteSByte(0);
    b.WriteSByte(1);
    b.WriteByte(100);
    b.WriteUInt(0);
  });
  Calls();
  DelayCreateActor* r = ActorMgr::GetDelayCreateActor(31);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->dirY, 1);
  send(6, [](auto& b) {
    b.WriteUInt(31);
    b.WriteUInt(500);
    b.WriteUInt(700);
  });
  ASSERT_TRUE(r->actorMoveInfo);
  EXPECT_EQ(r->actorMoveInfo->moveType, ActorMoveInfo::MoveType::eStatic);
  // A later moving follower replaces the static one.
  send(7, [](auto& b) {
    b.WriteUInt(31);
    b.WriteUInt(100);
    b.WriteUInt(200);
    b.WriteUInt(300);
    b.WriteUInt(400);
    b.WriteUShort(250);
  });
  EXPECT_EQ(r->actorMoveInfo->moveType, ActorMoveInfo::MoveType::eMoving);
  EXPECT_EQ(r->actorMoveInfo->speed, 250);
  EXPECT_FLOAT_EQ(r->actorMoveInfo->startX, 100 * CustomActor::PixelScals);
  EXPECT_FLOAT_EQ(r->actorMoveInfo->endY, 400 * CustomActor::PixelScals);
  send(15, [](auto& b) { b.WriteUInt(31); });
  EXPECT_TRUE(r->initEnd);
  send(8, [](auto& b) { b.WriteUInt(31); });
  EXPECT_FALSE(ActorMgr::GetDelayCreateActor(31));
  EXPECT_EQ(Calls(), "NpcDisappear(31,2)");
}

}  // namespace

namespace {

// The side tables walk in order of announcement, not of id: ids are filed high to low here.
TEST_F(Delayed, SideTablesKeepTheOrderOfAnnouncement) {
  Replace("configs/collection/collection.csv",
          "nId:Integer32,sName:String,nModelId:UInteger16,nShowTaskId:Integer32,nShowName:Integer32\n"
          "7,Ore,42,7,0\n3,Herb,43,3,0\n");
  DataManager::npcDataProvider->Load();
  Run("answers.CollAddCheck = {any = true}");
  ActorMgr::localPlayerId = 10;
  ActorMgr::CreateActor(ActorType::ePlayer, 0, 10, 0, 0, 0, 0)->SetPosition(Vector3());

  for (auto [gid, row] : {std::pair{42u, 4}, {41u, 3}, {40u, 1}})
    ASSERT_TRUE(Announce(ActorType::eFunNpc, 0, gid, static_cast<uint16_t>(row)));
  std::vector<uint32_t> npcs;
  for (auto& [npcId, npc] : ActorMgr::GetNpcList()) npcs.push_back(npcId);
  EXPECT_EQ(npcs, (std::vector<uint32_t>{4, 3, 1}));

  // A point of task 7 at distance 5 filed before a point of task 3 at distance 1: the first
  // task with a candidate answers. Two of row 7 at the same distance: the first filed wins.
  auto point = [](uint32_t gid, uint16_t row, float x) {
    CustomActor* a = ActorMgr::CreateActor(ActorType::eSceneObj, 3, gid, row, 0, 0, 1);
    a->SetPosition(Vector3(x, 0, 0));
    a->InitEnd();
    return dynamic_cast<CollectionObj*>(a);
  };
  CollectionObj* far7 = point(60, 7, 5);
  CollectionObj* near3 = point(55, 3, 1);
  CollectionObj* twin7 = point(50, 7, -5);
  ASSERT_TRUE(far7 && near3 && twin7 && far7->IsVisible());
  EXPECT_EQ(ActorMgr::GetNearestCollect(), far7);
  EXPECT_EQ(ActorMgr::GetNearestCollect(7), far7);
  EXPECT_EQ(ActorMgr::GetNearestCollect(3), near3);
  far7->SetActorDisposeState(true);
  EXPECT_EQ(ActorMgr::GetNearestCollect(), twin7);
  twin7->SetActorDisposeState(true);
  EXPECT_EQ(ActorMgr::GetNearestCollect(), near3);  // task 7 has no candidate left
  for (uint32_t gid : {60u, 55u, 50u}) ActorMgr::RemoveActor(gid);
  Calls();

  // Held-back records: the task's list and the notices of a clear follow the filing.
  Run("answers.CollAddCheck = {any = false}");
  for (uint32_t gid : {73u, 72u, 71u}) ASSERT_FALSE(Announce(ActorType::eSceneObj, 3, gid, 7));
  for (uint32_t gid : {33u, 32u}) ASSERT_FALSE(Announce(ActorType::eFunNpc, 0, gid, 2));
  std::vector<uint32_t> held;
  ASSERT_TRUE(ActorMgr::GetDelayCollectionDic(7));
  for (auto& [gid, record] : *ActorMgr::GetDelayCollectionDic(7)) held.push_back(gid);
  EXPECT_EQ(held, (std::vector<uint32_t>{73, 72, 71}));
  Calls();
  ActorMgr::Clear();
  EXPECT_EQ(Calls(),
            "CollRemoveCheck(7,73);CollRemoveCheck(7,72);CollRemoveCheck(7,71);NpcDisappear(33,2);NpcDisappear(32,2)");
}

}  // namespace
