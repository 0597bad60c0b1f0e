// The raw client-logic messages: each id's body against the calls and state it must give,
// the edge cases of creation, movement and description, and the handler registration
// across connections.
#include "tests/actors/logic_fixture.h"
#include "tests/support/LogCapture.h"

#include <functional>

#include "actors/LineModule.h"
#include <lua.hpp>

#include "framework/Util.h"
#include "script_bridge/KorvalithState.h"
#include "actors/ValueModule.h"
#include "scene/MateScene.h"
#include "tests/scene/WalkGridFixture.h"

using namespace logic_fixture;

namespace {

// A world with one actor per kind, at the fixed ids the messages name: 1 the local player, 2 a
// player, 3 a monster, 4 a pet, 5 a scene object, 6 a wedding object, 7 an arena robot. The first
// three are Rec kinds that record their movement calls; the rest come from CreateActor and are
// checked by their fields. The members are public because the checks in Cases() are lambdas
// outside the class.
class RawMessages : public LogicFixture {
 public:
  void SetUp() override {
    // The base makes lm and registers the handlers. The tables and the script function must be in
    // place before Populate, which creates the actors that need them.
    LogicFixture::SetUp();
    // The monster, pet and show object need a monster row; the show object asks the
    // scripts which one.
    MonsterInfo row;
    row.Id = 1;
    // The row for message 48 expects this value on monster 3.
    row.nBornEffectId = 31;
    row.ModelId = 0;
    row.bNotShowLevel = true;
    monsters.AddMonsterInfo(row);
    // Every text of both language files reads "{0} {1}".
    for (uint32_t file : {3u, 8u})
      for (uint32_t i = 0; i < 100; ++i) langs.langFiles[file].Set(i, {i, "{0} {1}"});
    // DataManager holds bare pointers to members of this fixture, so TearDown has to take them out
    // again before the fixture is destroyed.
    savedLang = DataManager::langDataProvider;
    DataManager::langDataProvider = &langs;
    DataManager::monsterDataProvider = &monsters;
    host = MakeRef<Korvalith::KorvalithState>();
    savedScripts = Util::scriptState;
    // The lambda captures this. TearDown puts the saved function back before it disposes of the
    // state, so a later caller cannot be handed a disposed one.
    Util::scriptState = [this] { return host.Get(); };
    ASSERT_EQ(luaL_dostring(host->L(), "function GetSceneShowName() return 1 end"), 0);
    // A unique_ptr owns this provider, so it is moved aside here and moved back in TearDown, where
    // the language table needs only its pointer copied.
    savedGlobals = std::move(DataManager::globalDataProvider);
    ZeroActorGlobals();
    me = AddLocal(1);
    Populate();
  }
  void TearDown() override {
    // The actors go first, while the tables and scripts they were made with are still there. The
    // base comes last because it uninitializes lm.
    ActorMgr::ResetAll();
    Util::scriptState = savedScripts;
    host->Dispose();
    DataManager::globalDataProvider = std::move(savedGlobals);
    DataManager::langDataProvider = savedLang;
    DataManager::monsterDataProvider = nullptr;
    LogicFixture::TearDown();
  }
  MonsterDataProvider monsters;
  Ref<Korvalith::KorvalithState> host;
  decltype(Util::scriptState) savedScripts;
  LangDataProvider langs;
  LangDataProvider* savedLang = nullptr;
  std::unique_ptr<GlobalDataProvider> savedGlobals;
  // Every actor but the local player, made anew.
  void Populate() {
    // Clear spares the local player, so me stays valid. The other six pointers must not be used
    // after it until they are set again below.
    ActorMgr::Clear();
    player = Add<Player>(2, ActorType::ePlayer);
    mon = Add<Monster>(3, ActorType::eMonster);
    // A null from CreateActor stays null through the cast and is caught by the assertion at the
    // end.
    pet = static_cast<Pet*>(ActorMgr::CreateActor(ActorType::ePet, 0, 4, 1, 0, 0, 0));
    show = static_cast<SceneShowObj*>(ActorMgr::CreateActor(ActorType::eSceneObj, 7, 5, 1, 0, 0, 0));
    wedding = static_cast<PlayerWeddingObj*>(ActorMgr::CreateActor(ActorType::eActorWeddingObj, 0, 6, 1, 0, 0, 0));
    robot = static_cast<ArenaRobot*>(ActorMgr::CreateActor(ActorType::eArenaRobot, 0, 7, 1, 0, 0, 0));
    ASSERT_TRUE(me && player && mon && pet && show && wedding && robot);
  }

  Rec<LocalPlayer>* me = nullptr;
  Rec<Player>* player = nullptr;
  Rec<Monster>* mon = nullptr;
  Pet* pet = nullptr;
  SceneShowObj* show = nullptr;
  PlayerWeddingObj* wedding = nullptr;
  ArenaRobot* robot = nullptr;
};

using Calls = std::vector<std::string>;

// One row of the table. msg builds a new message at each call, and check looks at the world after
// it was sent. id only labels a failure: the handler is chosen by the first byte of the message
// itself.
struct Case {
  int id;
  std::function<Msg()> msg;
  std::function<void(RawMessages&)> check;
};
// Gives back its argument, so W(f).mon and f.mon are the same actor.
RawMessages& W(RawMessages& f) { return f; }

// The lambdas capture nothing, so the table is built once and can outlive any one fixture. Most
// coordinates and speeds travel in hundredths, and angles in degrees: 90 gives the direction (0,
// 1) and 180 gives (-1, 0). In message 42 the last byte picks the field: 2 the monster's state, 4
// the wedding object's value, 3 the actor it follows. In message 55 the signed byte -5 is read
// back as 251, which is 256 - 5.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {0, [] { return Msg(0).u32(3).u32(9).u32(9).u32(1250).u32(300).i16(450).u8(0); },
       [](RawMessages& f) {
         // 1250 and 300 become 12.5 and 3, and 450 becomes a speed of 4.5. The two 9s sent before
         // the target show up in no call. The third number is the acc argument: 0 for this
         // monster, 0.2 for the player in the next row.
         EXPECT_EQ(W(f).mon->calls, (Calls{"move 12.5 3 0 0"}));
         EXPECT_FLOAT_EQ(W(f).mon->Speed(), 4.5f);
       }},
      {0, [] { return Msg(0).u32(2).u32(0).u32(0).u32(100).u32(100).i16(100).u8(0); },
       [](RawMessages& f) { EXPECT_EQ(W(f).player->calls, (Calls{"move 1 1 0.2 0"})); }},
      {1, [] { return Msg(1).u32(3).i32(-150).i32(-200).i16(90); },
       [](RawMessages& f) { EXPECT_EQ(W(f).mon->calls, (Calls{"move -1.5 -2 0.2 0", "dir 0 1 1"})); }},
      {2, [] { return Msg(2).u32(3).i32(500).i32(-700); },
       [](RawMessages& f) { EXPECT_EQ(W(f).mon->calls, (Calls{"move 5 -7 0 0"})); }},
      {3, [] { return Msg(3).u32(1).u32(100).u32(200); },
       [](RawMessages& f) { EXPECT_EQ(W(f).me->calls, (Calls{"pos 1 2", "stop 0"})); }},
      {4, [] { return Msg(4).u32(3).u32(1).u32(2).u32(300).u32(400); },
       [](RawMessages& f) { EXPECT_EQ(W(f).mon->calls, (Calls{"move 3 4 0 0"})); }},
      {5, [] { return Msg(5).u32(1).u32(300).u32(400); },
       [](RawMessages& f) { EXPECT_EQ(W(f).me->calls, (Calls{"stop 1", "pos 3 4"})); }},
      {6, [] { return Msg(6).u32(3).u32(500).u32(600); },
       [](RawMessages& f) {
         // The actor is placed at once and no move starts; endX and endY hold the same point in
         // world units, endY being the z coordinate.
         const ActorMoveInfo& i = W(f).mon->actorMoveInfo;
         EXPECT_EQ(i.moveType, ActorMoveInfo::MoveType::eStatic);
         EXPECT_FLOAT_EQ(i.endX, 5);
         EXPECT_FLOAT_EQ(i.endY, 6);
         EXPECT_EQ(W(f).mon->calls, (Calls{"pos 5 6"}));
       }},
      {7, [] { return Msg(7).u32(3).u32(100).u32(200).u32(300).u32(400).u16(350); },
       [](RawMessages& f) {
         // The first pair of coordinates places the actor and the second is where it walks to, so
         // "pos" has to come before "move".
         const ActorMoveInfo& i = W(f).mon->actorMoveInfo;
         EXPECT_EQ(i.moveType, ActorMoveInfo::MoveType::eMoving);
         EXPECT_EQ(i.speed, 350u);  // raw, not scaled
         EXPECT_EQ(W(f).mon->calls, (Calls{"pos 1 2", "move 3 4 0 0"}));
       }},
      {8, [] { return Msg(8).u32(3); }, [](RawMessages&) { EXPECT_EQ(ActorMgr::GetActor(3), nullptr); }},
      {9, [] { return Msg(9).u32(3).u32(250); }, [](RawMessages& f) { EXPECT_FLOAT_EQ(W(f).mon->Speed(), 2.5f); }},
      {13, [] { return Msg(13).i32(20).u8(2).u8(2).u16(7).u16(300).u16(1).i8(1).i8(0).u8(150).u32(2); },
       [](RawMessages&) {
         // Id 20 is not among the actors of Populate, so finding it shows that the message made
         // it, and the cast shows its class. 300 gives the speed 3, 150 gives the factor 1.5, and
         // the last word is the owner.
         auto* m = dynamic_cast<Monster*>(ActorMgr::GetActor(20));
         ASSERT_TRUE(m);
         EXPECT_EQ(m->level, 7);
         EXPECT_EQ(m->campId, CampDefine::Monster);
         EXPECT_FLOAT_EQ(m->Speed(), 3);
         EXPECT_FLOAT_EQ(m->SkillSpeedUp, 1.5f);
         EXPECT_EQ(m->ownGlobalId, 2u);
       }},
      {14, [] { return Msg(14); },
       [](RawMessages& f) {
         // This body names no actor; it goes to the local player. Rec's InitEnd only records the
         // call, so readyForRun must have been set outside InitEnd.
         EXPECT_EQ(W(f).me->calls, (Calls{"initEnd"}));
         EXPECT_TRUE(W(f).me->readyForRun);
       }},
      {15, [] { return Msg(15).u32(3); }, [](RawMessages& f) { EXPECT_EQ(W(f).mon->calls, (Calls{"initEnd"})); }},
      {16, [] { return Msg(16).u8(201); }, [](RawMessages&) { EXPECT_TRUE(BattleModule::loggedCommands.count(201)); }},
      {17, [] { return Msg(17).u8(1).u32(3).u64(250); },
       [](RawMessages& f) { EXPECT_EQ(W(f).mon->battleModule->CurrentHP(), 250); }},
      {18, [] { return Msg(18).u32(30).u32(0x12345).u8(7).u8(2); },
       [](RawMessages&) {
         // Only the low 16 bits of 0x12345 end up in configId, which leaves 0x2345.
         auto* o = dynamic_cast<SceneShowObj*>(ActorMgr::GetActor(30));
         ASSERT_TRUE(o);
         EXPECT_EQ(o->configId, 0x2345);
       }},
      {19,
       [] {
         return Msg(19).u32(2).u16(11).u16(12).name("Wen").u32(0x4).u16(13).u32(14).u16(1).u32(15).u32(16).u16(17)
             .u16(18).u8(19).u16(0).u64(0x1122334455667788ull).u32(21).u16(22).u16(23).u16(24).u16(25).u32(26);
       },
       [](RawMessages& f) {
         // The body uses a different number for nearly every field, so two fields read in the
         // wrong order would fail here. The one name fills both realName and actorName.
         Player* p = W(f).player;
         EXPECT_EQ(p->realName, "Wen");
         EXPECT_EQ(p->actorName, "Wen");
         EXPECT_EQ((std::vector<int>{p->body, p->weapon, p->back, p->wingsId, p->jianqiId}),
                   (std::vector<int>{11, 12, 17, 22, 23}));
         EXPECT_EQ(p->playerState, 4u);
         EXPECT_EQ(p->stateValue, 19);
         EXPECT_EQ(p->equipMountId, 13);
         EXPECT_EQ(p->playerTeamId, 14u);
         EXPECT_EQ(p->mountId, -1);  // mount 13 has no mount-facade row
         EXPECT_EQ(p->touxianId, 15u);
         EXPECT_EQ(p->nEvil, 16u);
         EXPECT_EQ(p->playerCeleBrity, 18);
         EXPECT_EQ(p->nCharId, 0x1122334455667788ull);
         EXPECT_EQ(p->titleId, 21u);
         EXPECT_EQ(p->footprintId, 24);
         EXPECT_EQ(p->hiddenWeaponId, 25);
         EXPECT_EQ(p->dressfootprintId, 26u);
       }},
      {20, [] { return Msg(20).u32(2).u32(9).u8(6); }, [](RawMessages& f) { EXPECT_EQ(W(f).player->playerTeamId, 9u); }},
      {21, [] { return Msg(21).u32(3).u64(400).u64(900).u16(0).u8(1).u64(10).u64(20); },
       [](RawMessages& f) {
         // The 64-bit values come in pairs, current before maximum: 400 of 900, then 10 of 20.
         const BattleModule& b = *W(f).mon->battleModule;
         EXPECT_EQ(b.CurrentHP(), 400);
         EXPECT_EQ(b.MaxHP(), 900);
         EXPECT_FALSE(b.IsDie);
         EXPECT_EQ(b.CurrentHuDun(), 10);
         EXPECT_EQ(b.MaxHuDun(), 20);
         EXPECT_EQ(W(f).mon->userBattleMode, BattleMode::ePeace);
       }},
      {22, [] { return Msg(22).i32(1); }, [](RawMessages&) { EXPECT_EQ(ActorMgr::localPlayerId, 1u); }},
      {23, [] { return Msg(23).u32(3).u8(120); }, [](RawMessages& f) { EXPECT_FLOAT_EQ(W(f).mon->SkillSpeedUp, 1.2f); }},
      {24, [] { return Msg(24).u32(1).u32(0).u32(0).u32(700).u32(800).i16(300); },
       [](RawMessages& f) {
         // Same layout as message 0, but this one does move the local player.
         EXPECT_EQ(W(f).me->calls, (Calls{"move 7 8 0 0"}));
         EXPECT_FLOAT_EQ(W(f).me->Speed(), 3);
       }},
      {25, [] { return Msg(25).u32(2).name("Clan"); }, [](RawMessages& f) { EXPECT_EQ(W(f).player->familyName, "Clan"); }},
      {26, [] { return Msg(26).u32(3).u32(2).u8(1); }, [](RawMessages& f) { EXPECT_EQ(W(f).mon->ownGlobalId, 2u); }},
      {27, [] { return Msg(27).u8(99); }, [](RawMessages&) {}},
      {28, [] { return Msg(28).u32(3).u32(1).u32(44); },
       [](RawMessages& f) {
         // Populate makes new actors, not a new lm, so records stay in this list from row to row.
         // The size of 1 holds because no other row sends message 28.
         ASSERT_EQ(W(f).lm->listDropTargetInfo.size(), 1u);
         EXPECT_EQ(W(f).lm->listDropTargetInfo.front().targetType, DropTargetInfo::Type::eTeam);
         EXPECT_EQ(W(f).lm->listDropTargetInfo.front().targetId, 44u);
       }},
      {29, [] { return Msg(29).u32(2).name("Elder"); }, [](RawMessages& f) { EXPECT_EQ(W(f).player->familyPosName, "Elder"); }},
      {30, [] { return Msg(30).u32(7).u16(1).u16(2).name("Bot").u32(3).u16(4).u16(0).u16(6).u16(7).u16(8).u16(9); },
       [](RawMessages& f) {
         // The robot's body has the order of message 19 only at its start: after the name come
         // touxianId (3) and back (4), and titleId (6) precedes the wings (7).
         ArenaRobot* r = W(f).robot;
         EXPECT_EQ(r->realName, "Bot");
         EXPECT_EQ((std::vector<int>{r->body, r->weapon, r->back, r->wingsId, r->jianqiId}), (std::vector<int>{1, 2, 4, 7, 8}));
         EXPECT_EQ(r->touxianId, 3u);
         EXPECT_EQ(r->titleId, 6u);
         EXPECT_EQ(r->footprintId, 9);
       }},
      {31, [] { return Msg(31).u32(2).u32(77).name("Clan").u8(3).name("Elder"); },
       [](RawMessages& f) {
         // One body sets what messages 25 and 29 set singly, the two names, together with the
         // family id and the position number.
         Player* p = W(f).player;
         EXPECT_EQ(p->playerFamilyId, 77u);
         EXPECT_EQ(p->playerFamilyPos, 3);
         EXPECT_EQ(p->familyName, "Clan");
         EXPECT_EQ(p->familyPosName, "Elder");
       }},
      {32, [] { return Msg(32).u16(12).f32(1.5f).f32(-2.25f); },
       [](RawMessages& f) {
         // These are real floats, taken as they are and not divided by 100.
         EXPECT_EQ(W(f).lm->citySceneId, 12);
         EXPECT_FLOAT_EQ(W(f).lm->cityPosX, 1.5f);
         EXPECT_FLOAT_EQ(W(f).lm->cityPosY, -2.25f);
       }},
      {33, [] { return Msg(33).u32(4).u32(55).u8(2); }, [](RawMessages& f) { EXPECT_EQ(W(f).pet->petBodyId, 55); }},
      {34, [] { return Msg(34).u32(3); }, [](RawMessages& f) { EXPECT_EQ(W(f).me->lockTargetId, 3u); }},
      {35, [] { return Msg(35).i32(31).u32(1).u8(7).u8(0).name("Well"); },
       [](RawMessages&) {
         // Id 31 is new to this world, so the actor found here was made by the message, already
         // carrying its name.
         CustomActor* a = ActorMgr::GetActor(31);
         ASSERT_TRUE(a);
         EXPECT_EQ(a->actorName, "Well");
       }},
      {36, [] { return Msg(36).i32(5).name("Statue"); }, [](RawMessages& f) { EXPECT_EQ(W(f).show->actorName, "Statue"); }},
      {37, [] { return Msg(37).i32(1).i16(180); }, [](RawMessages& f) { EXPECT_EQ(W(f).me->calls, (Calls{"dir -1 0 1"})); }},
      {39, [] { return Msg(39).u32(4).u32(0x10005).u32(0x20006).u8(7); },
       [](RawMessages& f) {
         // petBodyId and petQuaValue show only the low 16 bits of their words: 0x10005 gives 5 and
         // 0x20006 gives 6.
         EXPECT_EQ(W(f).pet->petBodyId, 5);
         EXPECT_EQ(W(f).pet->petQuaValue, 6);
         EXPECT_EQ(W(f).pet->petSkillEffect, 7);
       }},
      {40, [] { return Msg(40).u8(99); }, [](RawMessages&) {}},
      {41, [] { return Msg(41).u32(3); }, [](RawMessages& f) { EXPECT_TRUE(W(f).mon->firstShow); }},
      {42, [] { return Msg(42).u32(3).u32(8).u8(2); }, [](RawMessages& f) { EXPECT_EQ(W(f).mon->monsterState, 8u); }},
      {42, [] { return Msg(42).u32(6).u32(9).u8(4); }, [](RawMessages& f) { EXPECT_EQ(W(f).wedding->nDynamicValue, 9u); }},
      {42, [] { return Msg(42).u32(6).u32(3).u8(3); }, [](RawMessages& f) { EXPECT_EQ(W(f).wedding->oFollow.Get(), W(f).mon); }},
      {44, [] { return Msg(44).i32(2).u32(0x8).u8(2); },
       [](RawMessages& f) {
         EXPECT_EQ(W(f).player->playerState, 8u);
         EXPECT_EQ(W(f).player->stateValue, 2);
       }},
      {45, [] { return Msg(45).i32(3).text("Wolf"); }, [](RawMessages& f) { EXPECT_EQ(W(f).mon->actorName, "Wolf"); }},
      {45, [] { return Msg(45).i32(6).text("Cart"); }, [](RawMessages& f) { EXPECT_EQ(W(f).wedding->actorName, "Cart"); }},
      {46, [] { return Msg(46).i32(3).u16(1500); }, [](RawMessages& f) { EXPECT_FLOAT_EQ(W(f).mon->Scale(), 1.5f); }},
      {47, [] { return Msg(47).i32(1).i16(90); }, [](RawMessages& f) { EXPECT_EQ(W(f).me->calls, (Calls{"dir 0 1 1"})); }},
      {48, [] { return Msg(48).u32(3); }, [](RawMessages& f) { EXPECT_EQ(W(f).mon->nBornEffectId, 31); }},
      {49, [] { return Msg(49).u32(3).text("Run2"); }, [](RawMessages& f) { EXPECT_EQ(W(f).mon->m_runName, "Run2"); }},
      {50, [] { return Msg(50).u32(3).text("Idle2"); }, [](RawMessages& f) { EXPECT_EQ(W(f).mon->m_idleName, "Idle2"); }},
      {52, [] { return Msg(52).i32(3).text("Chief"); },
       [](RawMessages& f) {
         EXPECT_EQ(W(f).mon->actorName, "");  // the title alone changes
         EXPECT_EQ(W(f).mon->title, "Chief");
       }},
      {53, [] { return Msg(53).u32(3).u32(66); }, [](RawMessages& f) { EXPECT_EQ(W(f).mon->GroupId, 66u); }},
      {54, [] { return Msg(54).u32(5).u16(321); }, [](RawMessages& f) { EXPECT_EQ(W(f).show->GetModuleId(), 321); }},
      {55, [] { return Msg(55).u32(2).i8(-5); }, [](RawMessages& f) { EXPECT_EQ(W(f).player->anger, 251); }},
      {56, [] { return Msg(56).u32(2).u16(4); }, [](RawMessages& f) { EXPECT_EQ(W(f).player->militaryId, 4); }},
      {57, [] { return Msg(57).u32(32).u32(1).u8(7).u8(0).u32(0).i32(-3); },
       [](RawMessages&) {
         // The last word is signed: -3 must stay -3 and not turn into a number above four billion.
         auto* o = dynamic_cast<SceneShowObj*>(ActorMgr::GetActor(32));
         ASSERT_TRUE(o);
         EXPECT_EQ(o->nLeftTime, -3);
       }},
      {58, [] { return Msg(58).u32(7).u32(12).u8(1); }, [](RawMessages& f) { EXPECT_EQ(W(f).robot->showHeadImgVal, 12u); }},
  };
  return cases;
}

TEST_F(RawMessages, EachBodyGivesItsCallsAndState) {
  // Each row gets a world of its own, so no row leans on what another left behind.
  for (const Case& c : Cases()) {
    // Ids 0, 42 and 45 have several rows, which this trace does not tell apart; the line of the
    // failed check does.
    SCOPED_TRACE(c.id);
    Populate();
    // Populate keeps the local player, so its recorded calls have to be emptied by hand. Its other
    // state carries over from row to row.
    me->calls.clear();
    Send(c.msg());
    c.check(*this);
  }
}

// A snapshot of what the messages may change, to show that a message changed nothing.
std::string Snapshot(RawMessages& f) {
  // Covers the actor count, the local id, and each filed actor's name, speed, x, owner and level,
  // then the number of drop records and the city scene. A change to any other field goes unseen
  // here and needs a check of its own.
  std::string s = Format("{0} actors, local {1};", ActorMgr::Count(), ActorMgr::localPlayerId);
  for (auto& [id, a] : ActorMgr::_dictActors)
    s += Format("{0}:{1}/{2}/{3}/{4}/{5};", id, a->actorName, a->Speed(), a->GetPositon().x, a->ownGlobalId, a->level);
  s += Format("drops {0} city {1}", W(f).lm->listDropTargetInfo.size(), W(f).lm->citySceneId);
  return s;
}

TEST_F(RawMessages, IgnoredIdsAndForeignKindsChangeNothing) {
  const std::string before = Snapshot(*this);
  std::vector<Msg> msgs;
  // The counter is an int because a uint8_t could never reach 256 and the loop would not end. The
  // builder calls return a reference to the temporary, hence the std::move to take its buffer
  // over.
  for (int id = 59; id < 256; ++id) msgs.push_back(std::move(Msg(static_cast<uint8_t>(id)).u32(3).u32(1).u32(2)));
  for (int id : {10, 11, 12})
    for (uint32_t word : {0u, 3u, 0xFFFFFFFFu}) msgs.push_back(std::move(Msg(static_cast<uint8_t>(id)).u32(word).u32(word)));
  // Messages naming an actor of another class, and unknown ids for 15 and 8.
  msgs.push_back(std::move(Msg(19).u32(3).u16(1).u16(1).name("Nope")));
  msgs.push_back(std::move(Msg(33).u32(3).u32(9).u8(2)));
  msgs.push_back(std::move(Msg(36).i32(3).name("Nope")));
  msgs.push_back(std::move(Msg(54).u32(3).u16(9)));
  msgs.push_back(std::move(Msg(58).u32(7).u32(12).u8(2)));  // descType 2
  msgs.push_back(std::move(Msg(58).u32(3).u32(12).u8(1)));  // a monster
  msgs.push_back(std::move(Msg(49).u32(2).text("Nope")));   // not a monster
  msgs.push_back(std::move(Msg(15).u32(99)));
  msgs.push_back(std::move(Msg(8).u32(99)));
  for (Msg& m : msgs) Send(m);
  EXPECT_EQ(Snapshot(*this), before);
  // Neither this field nor m_runName is part of the snapshot, so they are checked separately.
  EXPECT_EQ(robot->showHeadImgVal, 0u);
  EXPECT_FALSE(mon->m_runName.has_value() && *mon->m_runName == "Nope");
}

TEST_F(RawMessages, MovesOfTheLocalPlayerAreItsOwn) {
  // One body serves four ids of different layouts; a handler that reads fewer fields leaves the
  // rest unread. Each names actor 1, and none may reach it: a remote move order does not override
  // the local player.
  for (uint8_t id : {0, 1, 2, 4}) Send(Msg(id).u32(1).u32(500).u32(500).u32(500).u32(500).i16(100));
  EXPECT_TRUE(me->calls.empty());
  Send(Msg(3).u32(1).u32(100).u32(100));
  Send(Msg(5).u32(1).u32(200).u32(200));
  Send(Msg(24).u32(1).u32(0).u32(0).u32(300).u32(300).i16(100));
  Send(Msg(37).i32(1).i16(90));
  Send(Msg(47).i32(1).i16(90));
  // The order inside each message counts too: message 3 places and then stops with 0, message 5
  // stops with 1 and then places.
  EXPECT_EQ(me->calls, (Calls{"pos 1 1", "stop 0", "stop 1", "pos 2 2", "move 3 3 0 0", "dir 0 1 1", "dir 0 1 1"}));
}

TEST_F(RawMessages, MoveEndStopsOnlyAtTheExactPointAndFacingZeroKeepsTheFacing) {
  // The handler must find the monster exactly on the point sent, so the position is built from the
  // same integers and PixelScals. The call is recorded by none of the checks, since calls is
  // emptied next.
  mon->CustomActor::SetPosition(Vector3(250 * CustomActor::PixelScals, 0, -400 * CustomActor::PixelScals));
  mon->calls.clear();
  Send(Msg(1).u32(3).i32(250).i32(-400).i16(0));
  EXPECT_EQ(mon->calls, (Calls{"stop 1"}));
  mon->calls.clear();
  // One unit further, 251 against 250, is no longer the same point, so the monster walks to 2.51.
  // An angle of 0 adds no "dir" call in either case.
  Send(Msg(1).u32(3).i32(251).i32(-400).i16(0));
  EXPECT_EQ(mon->calls, (Calls{"move 2.51 -4 0.2 0"}));
}

TEST_F(RawMessages, SelfIdFirstThenAnnouncementMakesTheLocalPlayer) {
  // SetUp has already made a local player with id 1; both are cleared to stand for a client that
  // does not know its id yet. me is not to be used after this.
  ActorMgr::localPlayer = nullptr;
  ActorMgr::localPlayerId = 0;
  Send(Msg(22).i32(40));
  EXPECT_EQ(ActorMgr::localPlayerId, 40u);
  EXPECT_FALSE(ActorMgr::localPlayer);
  Send(Msg(13).i32(40).u8(0).u8(1).u16(1).u16(100).u16(1).i8(0).i8(1).u8(100).u32(0));
  ASSERT_TRUE(ActorMgr::localPlayer);
  EXPECT_EQ(ActorMgr::localPlayer->globalId(), 40u);
  // A repeated announcement of the same id changes nothing.
  LocalPlayer* made = ActorMgr::localPlayer.Get();
  // Level 9 differs from the 1 of the first announcement, so a repeat that was applied would show
  // in made->level.
  Send(Msg(13).i32(40).u8(0).u8(1).u16(9).u16(100).u16(1).i8(0).i8(1).u8(100).u32(0));
  EXPECT_EQ(ActorMgr::localPlayer.Get(), made);
  EXPECT_EQ(made->level, 1);
}

TEST_F(RawMessages, RepeatedSelfIdKeepsOnlyTheLocalPlayerUnderItsNewId) {
  Send(Msg(22).i32(50));
  // The count is 0 although GetActor(50) finds the local player: it is kept apart from the counted
  // actors. The same object lives on and only its id changes.
  EXPECT_EQ(ActorMgr::Count(), 0);
  EXPECT_EQ(ActorMgr::localPlayerId, 50u);
  EXPECT_EQ(ActorMgr::GetActor(50), me);
  EXPECT_EQ(me->globalId(), 50u);
}

TEST_F(RawMessages, AnnouncedMonsterIsMadeWhileItsPoolIsEmpty) {
  // The pool starts with nothing in it, so the first monster cannot come from there and has to be
  // made new.
  ActorMgr::monsterPool = std::make_unique<PoolEx<Monster>>(false);
  Send(Msg(13).i32(70).u8(2).u8(2).u16(1).u16(100).u16(1).i8(0).i8(0).u8(0).u32(0));
  EXPECT_TRUE(dynamic_cast<Monster*>(ActorMgr::GetActor(70)));
  // Removed, it goes to the pool and the next announcement takes it from there.
  Monster* first = static_cast<Monster*>(ActorMgr::GetActor(70));
  Send(Msg(8).u32(70));
  EXPECT_EQ(ActorMgr::monsterPool->Count(), 1);
  Send(Msg(13).i32(71).u8(2).u8(2).u16(1).u16(100).u16(1).i8(0).i8(0).u8(0).u32(0));
  // The same address under a new id: the pooled object was reused, not replaced.
  EXPECT_EQ(ActorMgr::GetActor(71), first);
  // The pool is static and would otherwise still be set after this test.
  ActorMgr::monsterPool.reset();
}

TEST_F(RawMessages, BattleDataMaximumAndDeath) {
  struct Row {
    int64_t hp, hpMax, wantMax;
    bool dies;
  };
  // A maximum of 0 is replaced by the current value, and by 1 when that is 0 as well: 500/0 gives
  // 500 and 0/0 gives 1. Only the row with 0 left dies.
  for (const Row& r : {Row{500, 0, 500, false}, Row{0, 0, 1, true}, Row{10, 50, 50, false}}) {
    // The ids come out as 600, 100 and 160, so the three monsters do not collide.
    Rec<Monster>* m = Add<Monster>(static_cast<uint32_t>(100 + r.hp + r.hpMax), ActorType::eMonster);
    Send(Msg(21).u32(m->globalId()).u64(static_cast<uint64_t>(r.hp)).u64(static_cast<uint64_t>(r.hpMax)).u16(0).u8(0).u64(0).u64(0));
    EXPECT_EQ(m->battleModule->MaxHP(), r.wantMax) << r.hp << "/" << r.hpMax;
    EXPECT_EQ(m->battleModule->IsDie, r.dies) << r.hp << "/" << r.hpMax;
  }
}

TEST_F(RawMessages, FirstDamageRecordsReplaceRemoveAndPrune) {
  Send(Msg(28).u32(3).u32(0).u32(2));
  // A second record for monster 3 replaces the first, so the list holds one entry and the target
  // is now team 14.
  Send(Msg(28).u32(3).u32(1).u32(14));
  ASSERT_EQ(lm->listDropTargetInfo.size(), 1u);
  EXPECT_EQ(lm->listDropTargetInfo.front().targetId, 14u);
  EXPECT_TRUE(lm->CheckActorFirstDamageInfo(2, 14));   // team 14 owns monster 3
  EXPECT_FALSE(lm->CheckActorFirstDamageInfo(2, 15));
  // A target of 0 takes the record away.
  Send(Msg(28).u32(3).u32(1).u32(0));
  EXPECT_TRUE(lm->listDropTargetInfo.empty());
  // Records of actors that left are pruned on the walk.
  lm->AddFirstDamageInfo(90, 0, 2);
  // Team 14 would match this record, but no actor 91 is filed. The query drops both records on its
  // way and answers false.
  lm->AddFirstDamageInfo(91, 1, 14);
  EXPECT_FALSE(lm->CheckActorFirstDamageInfo(2, 14));
  EXPECT_TRUE(lm->listDropTargetInfo.empty());
}

TEST_F(RawMessages, NamesAreClampedCutAtACharacterAndRepaired) {
  struct Row {
    std::string field;
    int len;
    std::string want;
  };
  const std::string longName(32, 'a');
  // "é" is two bytes; placed at bytes 31-32, a length beyond 32 would split it.
  const std::string split = std::string(31, 'b') + "\xC3";
  // A length of 200 is clamped to the 32 bytes of the field. With 40 the clamp leaves the first
  // half of a two-byte character at the end, which is cut off, so 31 bytes remain. A byte of 0xFF
  // is never valid UTF-8 and becomes U+FFFD. Its literal is split because the hex escape would
  // otherwise take the following b as one more digit.
  const Row rows[] = {
      {"", 0, ""},
      {"Wen", 3, "Wen"},
      {longName, 200, longName},
      {split, 40, std::string(31, 'b')},
      {"a\xFF" "b", 3, "a\xEF\xBF\xBD" "b"},
  };
  for (const Row& r : rows) {
    Send(Msg(25).u32(2).name(r.field, r.len));
    EXPECT_EQ(player->familyName, r.want) << r.len;
  }
  // A short text longer than the body keeps what the body holds.
  Send(Msg(45).i32(3).u8(200).u8('Z'));
  EXPECT_EQ(mon->actorName, "Z");
}

TEST_F(RawMessages, ReconnectLeavesOneHandlerPerId) {
  auto& d = MessageDispatcher::CltLogicDispatcher();
  lm->Uninitialize();
  for (uint32_t id = 0; id < LogicManager::kRawMessageCount; ++id) EXPECT_EQ(d.HandlerCount(id), 0u) << id;
  lm->Initialize();
  lm->Uninitialize();
  lm->Initialize();
  // Two Initialize calls in a row, with no Uninitialize between them: the second must not add a
  // second handler.
  lm->Initialize();
  for (uint32_t id = 0; id < LogicManager::kRawMessageCount; ++id) EXPECT_EQ(d.HandlerCount(id), 1u) << id;
  // One message, one effect (the tear-downs took the local player away).
  me = AddLocal(1);
  Send(Msg(5).u32(1).u32(300).u32(400));
  EXPECT_EQ(me->calls, (Calls{"stop 1", "pos 3 4"}));
}

TEST_F(RawMessages, AnAnnouncementWithoutABufferIsLoggedAndDropped) {
  OvyraTest::LogCapture log;
  OvyraExtend::LogicMessages::syncActorDesc(*lm, nullptr);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"syncActorDesc buffer is null"}));
  Msg m = Msg(13).i32(62).u8(2).u8(2).u16(1).u16(100).u16(1).i8(0).i8(0).u8(0).u32(0);
  // The first byte is the message id. Calling the handler directly skips the dispatcher, so the
  // read position is set past the id by hand.
  m.b.SetReadPosition(1);
  OvyraExtend::LogicMessages::syncActorDesc(*lm, &m.b);
  EXPECT_TRUE(ActorMgr::GetActor(62));
}

// A new connection starts from an empty walk grid: until the next map loads, the old map's
// cells, area data and mask answer nothing, so a remote move is refused and sends nothing,
// while the packet-distance test still measures from the local player.
TEST_F(RawMessages, AReconnectStartsFromAnEmptyWalkGrid) {
  std::vector<std::vector<uint8_t>> sent;
  CustomActor::sendRawPacket = [&](ByteBuffer& b) { sent.emplace_back(b.Data(), b.Data() + b.WritePosition()); };
  // The hook is static and refers to the local sent. Clearing it in a destructor also covers an
  // early return from an ASSERT, and being declared after sent, it runs while sent still exists.
  struct Unhook {
    ~Unhook() { CustomActor::sendRawPacket = nullptr; }
  } unhook;
  auto old = OvyraTest::LoadGrid(OvyraTest::FlatPlan(32, 32, 2));
  ASSERT_TRUE(old);
  old->SetAreaAloneData(std::vector<uint8_t>(32 * 32, 1));
  old->SetAreaAloneMaskFlagRaw(0x3);
  LogicManager::MateScene = old;
  // Shows that the old grid does allow the move and that one packet leaves, which gives the
  // refusal further down its meaning.
  EXPECT_TRUE(me->RemoteMove(10, 10, 0, false));
  ASSERT_EQ(sent.size(), 1u);

  lm->Uninitialize();
  lm->Initialize();
  // A reference to the static pointer itself, so it is empty too after the reset at the end. old
  // keeps the former grid alive for the comparison.
  const auto& fresh = LogicManager::MateScene;
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, old);
  EXPECT_EQ(fresh->mateWidth, 0u);
  EXPECT_FALSE(fresh->areaAloneInfo);
  EXPECT_EQ(fresh->areaAloneMaskFlag, 0u);
  // Uninitialize took the local player away, so me has to be made again before it is used.
  me = AddLocal(1);
  me->CustomActor::SetPosition(Vector3(3, 0, 4));
  EXPECT_FALSE(me->RemoteMove(10, 10, 0, false));
  EXPECT_EQ(sent.size(), 1u);
  LogicManager::packetInvalidDistance = 5;
  // From (3, 4) the origin is exactly 5 away and is accepted; (10, 10) is about 9.2 away and is
  // not.
  EXPECT_TRUE(lm->CheckPacketInvalid(0, 0));
  EXPECT_FALSE(lm->CheckPacketInvalid(10, 10));
  LogicManager::packetInvalidDistance = 0;
  LogicManager::MateScene.reset();
}

TEST_F(RawMessages, UninitializeClearsTheWorldAndRecords) {
  lm->AddFirstDamageInfo(3, 0, 1);
  LogicManager::sceneId = 12;
  Ref<GameObject> uiRoot = GameObject::Create("UIScene");
  lm->AddUISceneInfo(4, "Login", uiRoot);
  lm->Uninitialize();
  EXPECT_EQ(ActorMgr::Count(), 0);
  EXPECT_FALSE(ActorMgr::localPlayer);
  EXPECT_TRUE(lm->listDropTargetInfo.empty());
  EXPECT_TRUE(lm->uiSceneInfos.empty());
  EXPECT_TRUE(Alive(uiRoot));  // the records go, the roots stay
  EXPECT_EQ(LogicManager::sceneId, 0);
  // Messages after the tear-down reach no handler.
  Send(Msg(13).i32(61).u8(2).u8(2).u16(1).u16(100).u16(1).i8(0).i8(0).u8(0).u32(0));
  EXPECT_FALSE(ActorMgr::GetActor(61));
  // TearDown uninitializes lm once more, so it is brought back to its working state first.
  lm->Initialize();
}

TEST_F(RawMessages, ForeignKindReportsAreLimitedPerIdAndSecond) {
  errors.clear();
  // The counter is not reset for each test, so only the difference is compared: 50 messages of id
  // 29 and one of id 31.
  const uint64_t before = OvyraExtend::LogicMessages::DroppedCount();
  for (int i = 0; i < 50; ++i) Send(Msg(29).u32(3).name("x"));
  // The body ends after the actor id. Actor 3 is a monster and the message is for players, so it
  // is dropped all the same.
  Send(Msg(31).u32(3));
  // Every one is dropped; the log holds at most a line per id (another test may have
  // reported the same id within the second).
  EXPECT_EQ(OvyraExtend::LogicMessages::DroppedCount() - before, 51u);
  size_t lines29 = 0, lines31 = 0;
  for (const std::string& e : errors) {
    lines29 += e.find("raw message 29") != std::string::npos;
    lines31 += e.find("raw message 31") != std::string::npos;
  }
  EXPECT_LE(lines29, 1u);
  EXPECT_LE(lines31, 1u);
  EXPECT_EQ(mon->actorName, "");
}

TEST_F(RawMessages, MonsterDeathReachesNothingWithoutACallback) {
  ASSERT_TRUE(Monster::OnMonDie);
  errors.clear();  // what setting up the world reported
  Monster::OnMonDie(3, 1, 2);  // no callback stored: nothing happens, nothing is logged
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  lm->Uninitialize();
  // OnMonDie is empty between Uninitialize and Initialize, and calling an empty std::function
  // throws, so a caller has to test it first.
  EXPECT_FALSE(Monster::OnMonDie);
  lm->Initialize();
}

TEST_F(RawMessages, AloneAreaMaskAndPacketDistance) {
  lm->areaAloneMulEffect = false;
  lm->lastAloneAreaId = 3;
  lm->playerAreaMulEffect = true;
  lm->playerAloneFlag = 0x10;
  // Area 3 sets bit 2, which is 0x4, and the player's own flag 0x10 is added to it.
  EXPECT_EQ(lm->calcAloneAreaEffect(), 0x14u);
  lm->lastAloneAreaId = 33;  // wraps to bit 0
  EXPECT_EQ(lm->calcAloneAreaEffect(), 0x11u);
  lm->lastAloneAreaId = 0;
  lm->playerAreaMulEffect = false;
  lm->lastPlayerAloneAreaId = 0;
  // With no area and playerAreaMulEffect off, the 0x10 still stored in playerAloneFlag no longer
  // counts.
  EXPECT_EQ(lm->calcAloneAreaEffect(), 0u);

  me->CustomActor::SetPosition(Vector3(3, 0, 4));
  LogicManager::packetInvalidDistance = 5;
  // True means that the point is near enough. The player stands at (3, 4), so the origin is 5
  // away, while x = -0.1 makes it about 5.06.
  EXPECT_TRUE(lm->CheckPacketInvalid(0, 0));  // exactly at the distance
  EXPECT_FALSE(lm->CheckPacketInvalid(-0.1f, 0));
  LogicManager::packetInvalidDistance = 0;
  // A distance of 0 accepts the player's own point and nothing beside it.
  EXPECT_TRUE(lm->CheckPacketInvalid(3, 4));
  EXPECT_FALSE(lm->CheckPacketInvalid(3, 4.01f));
  ActorMgr::localPlayer = nullptr;
  // With no local player there is nothing to measure from, and any point is accepted.
  EXPECT_TRUE(lm->CheckPacketInvalid(100, 100));
}

}  // namespace
