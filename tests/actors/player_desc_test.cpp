// The player's descriptions as the server sends them: message bodies through the handlers
// to the head title's state, the single-field updates, the activity states and their poses,
// the name rules and the name lines with their script answers.
#include "tests/actors/player_scripts.h"

using namespace actor_fixture;
using logic_fixture::Msg;

namespace {

using AT = CustomActor::ActionType;

// p is player 2, the id most messages below carry, already showing body 1 and weapon 1. Reading
// Calls() also empties the log, so SetUp drops what creation logged and tests start from an empty
// one.
class PlayerDesc : public PlayerScripts {
 protected:
  void SetUp() override {
    PlayerScripts::SetUp();
    p = Shown(2);
    Calls();
  }
  HeadTitleController& Title() { return *p->headTitleComp; }
  Player* p = nullptr;
};

// The values follow the order the handler reads: id 2, body 1, weapon 2, name, state, mount 5,
// team 14, and later icon 15, evil 100, celebrity 3, state value 9, the 64-bit nCharId and title
// 21. A nameLength other than -1 declares a length that can differ from the real one.
Msg FullDescription(const std::string& name, uint32_t state, int nameLength = -1) {
  return std::move(Msg(19).u32(2).u16(1).u16(2).name(name, nameLength).u32(state).u16(5).u32(14).u16(1).u32(15)
                       .u32(100).u16(0).u16(3).u8(9).u16(0).u64(0x1122334455667788ull).u32(21).u16(0).u16(0)
                       .u16(0).u16(0).u32(0));
}

TEST_F(PlayerDesc, FullDescriptionAppliesEveryField) {
  Send(FullDescription("[S1]Wen", PlayerState::eSitdown));
  FinishLooks();
  // The real name keeps its server tag while the title drops it, so later name updates can still
  // start from the whole text.
  EXPECT_EQ(p->GetRealName(), "[S1]Wen");
  EXPECT_EQ(p->body, 1);
  EXPECT_EQ(p->weapon, 2);
  EXPECT_EQ(p->dataInfo[1]->AssetBundle, "b/w2");
  EXPECT_EQ(p->CurActionName(), "SitLoop");  // the seated state shows at once, without the pose
  EXPECT_EQ(p->stateValue, 9);
  EXPECT_EQ(p->equipMountId, 5);
  // Mount 5 is looked up in the mount table, whose row 5 names model 50.
  EXPECT_EQ(p->mountId, 50);
  EXPECT_EQ(p->playerTeamId, 14u);
  EXPECT_EQ(p->nCharId, 0x1122334455667788ull);
  const HeadTitleController& t = Title();
  EXPECT_EQ(t.nameText, "Wen");
  EXPECT_EQ(t.nTouxianIconId, 15u);
  EXPECT_EQ(t.nameColor, "FF0000");  // evil 100
  EXPECT_EQ(t.gradientTop, "FFD700");
  EXPECT_EQ(t.gradientBottom, "FF8C00");
  EXPECT_EQ(t.sCelebrityName, "Celebrity 3");
  EXPECT_EQ(t.nTitleId, 21u);
  EXPECT_EQ(Calls(), "GetEvilColor(100);GetCelebrityColors(3);GetCeleBrityTitle(3)");
}

TEST_F(PlayerDesc, ServerNamesAreClampedAndShownAsPlainText) {
  // A length past the field keeps its 32 bytes, cut back to a whole character.
  std::string longName = std::string(31, 'a') + "\xE5\x90\x8D";
  // 31 letters and a 3-byte character make 34 bytes; the field holds 32, so the cut falls after
  // the character's first byte and only the 31 letters remain.
  Send(FullDescription(longName, 0, 200));
  EXPECT_EQ(p->GetRealName(), std::string(31, 'a'));
  Send(FullDescription("<color=#f00>Red</color>", 0));
  // The opening angle bracket is escaped and the closing one stays as it is, so a tag in a name
  // shows as text.
  EXPECT_EQ(Title().nameText, "&lt;color=#f00>Red&lt;/color>");
  Send(Msg(31).u32(2).u32(77).name("<b>Clan").u8(2).name("Elder"));
  EXPECT_EQ(Title().unionName, "&lt;b>Clan·Elder");
}

TEST_F(PlayerDesc, SingleFieldUpdates) {
  // The cases run in order on one player, and some lean on earlier ones: type 99 must leave the
  // mount id at the 6 set just before. Values are cut to their field's width, so 0x12345 becomes
  // body 0x2345 and 0x103 becomes position 3.
  struct Case {
    Player::DescType type;
    uint32_t value;
    std::function<void(Player&)> check;
  } cases[] = {
      {Player::DescType::eBody, 0x12345, [](Player& q) { EXPECT_EQ(q.body, 0x2345); }},
      {Player::DescType::eFamilyPos, 0x103, [](Player& q) { EXPECT_EQ(q.playerFamilyPos, 3); }},
      {Player::DescType::eTouxian, 7, [](Player& q) { EXPECT_EQ(q.headTitleComp->nTouxianIconId, 7u); }},
      {Player::DescType::eTouxian, 0,
       [](Player& q) {
         EXPECT_EQ(q.touxianId, 0u);
         EXPECT_EQ(q.headTitleComp->nTouxianIconId, 7u);  // 0 leaves the icon
       }},
      {Player::DescType::eMagicJobState, 4, [](Player& q) { EXPECT_TRUE(q.GetMagicJobState()); }},
      {Player::DescType::eShowHeadImg, 12,
       [](Player& q) { EXPECT_EQ(q.headTitleComp->otherImagePath, "icons/other/12.png"); }},
      {Player::DescType::eShowHeadImg, 0, [](Player& q) { EXPECT_FALSE(q.headTitleComp->otherImageVisible); }},
      {Player::DescType::eCamp, 3, [](Player& q) { EXPECT_EQ(q.campId, CampDefine::PvpA); }},
      {Player::DescType::eTitle, 9, [](Player& q) { EXPECT_EQ(q.headTitleComp->nTitleId, 9u); }},
      {Player::DescType::ePlayerState, 1, [](Player& q) { EXPECT_EQ(q.playerState, 0u); }},
      {Player::DescType::eMount, 6, [](Player& q) { EXPECT_EQ(q.equipMountId, 6); }},
      {static_cast<Player::DescType>(99), 1, [](Player& q) { EXPECT_EQ(q.equipMountId, 6); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Send(Msg(20).u32(2).u32(c.value).u8(static_cast<uint8_t>(c.type)));
    c.check(*p);
  }
  // The hidden weapon's offset is read once from its setting.
  Global("sHiddenWeaponInitPos", 0, "0.1;0.2;0.3");
  Send(Msg(20).u32(2).u32(4).u8(static_cast<uint8_t>(Player::DescType::eAnQi)));
  ASSERT_TRUE(p->anqiModelOffset);
  EXPECT_FLOAT_EQ(p->anqiModelOffset->x, 0.1f);
  EXPECT_FLOAT_EQ(p->anqiModelOffset->y, 0.2f);
  EXPECT_FLOAT_EQ(p->anqiModelOffset->z, 0.3f);
  // The setting changes between the two updates; an offset that still reads 0.1 shows the first
  // value was kept.
  Global("sHiddenWeaponInitPos", 0, "9;9;9");
  Send(Msg(20).u32(2).u32(5).u8(static_cast<uint8_t>(Player::DescType::eAnQi)));
  EXPECT_FLOAT_EQ(p->GetAnQiModelOffset().x, 0.1f);
  // Two hidden weapons in a row leave one entry, so the second replaces the first instead of
  // adding a part.
  EXPECT_EQ(p->actorExtendPartDic.size(), 1u);
}

TEST_F(PlayerDesc, SittingPlaysThePoseOnceAndTheLoopAfter) {
  // Message 44 carries the id, the state bits and a state value, left 0 here.
  auto state = [&](uint32_t bits) { Send(Msg(44).i32(2).u32(bits).u8(0)); };
  state(PlayerState::eSitdown);
  EXPECT_EQ(p->CurActionName(), "SitDown");
  EXPECT_EQ(p->currentAction, AT::SitDown);
  p->actionCompleteTime = 0;  // the pose has played
  p->processAction(Time::time());
  EXPECT_EQ(p->CurActionName(), "SitLoop");
  // A marker name tells replaying apart from doing nothing: starting an action would overwrite it.
  p->currentActionName = "marker";
  state(PlayerState::eSitdown);
  EXPECT_EQ(p->CurActionName(), "marker");  // the same bits again play nothing
  state(0);
  EXPECT_EQ(p->CurActionName(), "marker");  // standing up plays nothing at once
  state(PlayerState::eDig);
  EXPECT_EQ(p->CurActionName(), "CollectDown");
  EXPECT_EQ(p->currentAction, AT::Dig);
  // Only plain players take state messages.
  auto* robot = static_cast<Player*>(ActorMgr::CreateActor(ActorType::eArenaRobot, 0, 9, 3, 0, 0, 0));
  Send(Msg(44).i32(9).u32(PlayerState::eSitdown).u8(0));
  EXPECT_EQ(robot->playerState, 0u);
  // 1 and 3 differ in bit 2 alone, so a mask of 2 reports a change and a mask of 1 does not.
  EXPECT_TRUE(PlayerState::HasStateChanged(1, 3, 2));
  EXPECT_FALSE(PlayerState::HasStateChanged(1, 3, 1));
}

TEST_F(PlayerDesc, TheBracketRuleFollowsTheWorldFlag) {
  for (auto [world, shown] : {std::pair{false, "Wen"}, {true, "[S1]Wen"}}) {
    ActorMgr::bIsWorld = world;
    p->SetName("[S1]Wen");
    EXPECT_EQ(Title().nameText, shown) << world;
    EXPECT_EQ(p->GetRealName(), "[S1]Wen");
  }
  ActorMgr::bIsWorld = false;
  // Outside the world the title shows what follows the closing bracket, even without an opening
  // one; here nothing follows it, so the line is empty.
  p->SetName("Plain]");
  EXPECT_EQ(Title().nameText, "");
  p->SetName("No tag");
  EXPECT_EQ(Title().nameText, "No tag");
  p->UpdateNameByIsWorldStatusChange(true);
  EXPECT_EQ(Title().nameText, "No tag");
}

// The registry's world flag renames the local player at once; other players keep their
// shown name until their next description.
TEST_F(PlayerDesc, TheWorldFlagRenamesTheLocalPlayer) {
  ActorMgr::bIsWorld = false;
  // The id must be set before the actor is created, since creation is where it becomes
  // ActorMgr::localPlayer.
  ActorMgr::localPlayerId = 7;
  Player* me = Shown(7);
  ASSERT_TRUE(me);
  ASSERT_EQ(me, ActorMgr::localPlayer.Get());
  me->SetName("[S2]Lin");
  p->SetName("[S1]Wen");
  for (auto [world, shown] : {std::pair{true, "[S2]Lin"}, {false, "Lin"}, {true, "[S2]Lin"}}) {
    ActorMgr::SetIsWorldFlagAndUpdatePlayName(world);
    EXPECT_EQ(ActorMgr::bIsWorld, world);
    EXPECT_EQ(me->headTitleComp->nameText, shown) << world;
  }
  EXPECT_EQ(Title().nameText, "Wen");
  // The flag is static, so it is put back rather than left for later tests.
  ActorMgr::SetIsWorldFlagAndUpdatePlayName(false);
}

TEST_F(PlayerDesc, OneLineWithoutFamilyAndCelebrityThreeWithBoth) {
  p->SetName("Wen");
  EXPECT_FALSE(Title().unionVisible);
  EXPECT_FALSE(Title().celebrityVisible);
  Send(Msg(31).u32(2).u32(77).name("Clan").u8(3).name(""));
  EXPECT_EQ(Title().unionName, "Clan·Deputy");  // the default position name from the scripts
  // Messages 29 and 25 each replace one half of the line, position or family, and keep the other
  // half.
  Send(Msg(29).u32(2).name("Elder"));
  EXPECT_EQ(Title().unionName, "Clan·Elder");
  Send(Msg(25).u32(2).name("Lotus"));
  EXPECT_EQ(Title().unionName, "Lotus·Elder");
  p->SetCeleBrity(2);
  EXPECT_TRUE(Title().unionVisible);
  EXPECT_TRUE(Title().celebrityVisible);
  EXPECT_EQ(Title().sCelebrityName, "Celebrity 2");
  EXPECT_EQ(Title().nameText, "Wen");
}

TEST_F(PlayerDesc, ScriptAnswersOfTheWrongShapeKeepTheColours) {
  p->SetCeleBrity(1);
  ASSERT_EQ(Title().gradientTop, "FFD700");
  // Two colours are expected in a counted table: these answers bring one value, none, a bare
  // string and a table without a count, and each must leave the earlier gradient.
  for (const char* answer : {"{n = 1, 'AAAAAA'}", "{n = 0}", "'AAAAAA'", "{}"}) {
    Run(std::string("answers.GetCelebrityColors = ") + answer);
    p->SetCeleBrity(2);
    EXPECT_EQ(Title().gradientTop, "FFD700") << answer;
  }
  p->SetEvil(1);
  EXPECT_EQ(Title().nameColor, "FFA500");
  Run("answers.GetEvilColor = {n = 0}");
  p->SetEvil(5);
  EXPECT_EQ(Title().nameColor, "FFA500");
}

TEST_F(PlayerDesc, AngerMilitaryNameAndTheFirstDamageMarker) {
  Send(Msg(55).u32(2).i8(40));
  EXPECT_EQ(Title().angerValue, 40);
  EXPECT_TRUE(Title().angerVisible);
  Send(Msg(56).u32(2).u16(4));  // no rank table here: an empty rank name
  EXPECT_EQ(p->sMilitaryName, "");
  p->SetName("Wen");
  p->SetMilitaryName("[General]");
  EXPECT_EQ(Title().nameText, "Wen[General]");

  p->logicMgr = lm.Get();
  ASSERT_TRUE(ActorMgr::CreateActor(ActorType::eMonster, 0, 30, 1, 0, 0, 0));
  lm->AddFirstDamageInfo(30, 0, 2);  // monster 30's drops belong to player 2
  p->checkShowFirstDamage(Time::time() + 0.5f);
  EXPECT_TRUE(Title().otherImageVisible);
  EXPECT_EQ(Title().otherImagePath, "icons/other/dropOwner.png");
  lm->RemoveFirstDamageInfo(30);
  // Counted from the check at 0.5, this one comes 0.5 later and is skipped, while the next comes
  // 1.1 later and runs, hiding the marker.
  p->checkShowFirstDamage(Time::time() + 1.0f);
  EXPECT_TRUE(Title().otherImageVisible);  // at most once a second
  p->checkShowFirstDamage(Time::time() + 1.6f);
  EXPECT_FALSE(Title().otherImageVisible);
}

}  // namespace
