// The player actor: look requests and their completions, the show budget, wing discovery,
// the idle choice, the fight state, visibility under an owner, the attack rule and the
// hit-point bar colour.
#include "tests/actors/player_fixture.h"

#include "actors/EcsortObject.h"
#include "engine/Time.h"

using namespace actor_fixture;

namespace {

using AT = CustomActor::ActionType;

class Players : public PlayerFixture {};

TEST_F(Players, ConstructionDefaults) {
  Ref<Player> p = MakeRef<Player>();
  EXPECT_EQ(p->playerFamilyPos, 1);
  EXPECT_EQ(p->equipMountId, -1);
  EXPECT_EQ(p->anger, 255);
  EXPECT_TRUE(p->jumpModelMove);
  EXPECT_FLOAT_EQ(p->m_fDressStepSoundPlayInterval, 2);
  EXPECT_EQ(p->modelChangeId, -1);
  EXPECT_EQ(p->modelChangeNeedUnload, -1);
  EXPECT_EQ(p->headTitleShowType(), 7u);
  std::string icon;
  EXPECT_EQ(p->GetHeadIconPath(icon), "UI/Textures/Head");
  EXPECT_EQ(icon, "Head");
}

TEST_F(Players, SameFiveIdsRequestNothing) {
  Player* p = Shown(10);
  ASSERT_TRUE(p->model);
  const int body = Refs("b/body1"), weapon = Refs("b/w1");
  // These are the five ids the player already wears, so neither bundle gains a reference and
  // nothing is left pending.
  p->SetBodyAndWeapon(1, 1, 0, 0, 0, true);
  EXPECT_EQ(Refs("b/body1"), body);
  EXPECT_EQ(Refs("b/w1"), weapon);
  EXPECT_TRUE(pending.empty());
}

TEST_F(Players, ABudgetOfZeroDefersTheLookUntilShown) {
  // There is room for one player in view. The first takes it and leaves 0, so the second is
  // created hidden and requests nothing.
  ActorMgr::LeftViewPlayer = 1;
  Player* first = NewPlayer(10);
  EXPECT_TRUE(first->bInitVisible());
  EXPECT_EQ(ActorMgr::LeftViewPlayer, 0);
  const int requested = Refs("b/body0");
  Player* later = NewPlayer(11);
  EXPECT_FALSE(later->bInitVisible());
  EXPECT_FALSE(later->IsVisible());
  EXPECT_EQ(Refs("b/body0"), requested);
  // The deferred model id is remembered here. Showing the player sends the request it stands for
  // and sets it back to 0.
  EXPECT_EQ(later->nDirtyModelId, 3);
  const int before = Refs("b/body0");
  later->SetVisible(true);
  EXPECT_EQ(Refs("b/body0"), before + 1);
  EXPECT_EQ(later->nDirtyModelId, 0);
  FinishLooks();
  EXPECT_TRUE(later->model);
  // Only plain players count against the budget, and never the user's own.
  EXPECT_TRUE(NewPlayer(12, ActorType::eArenaRobot)->bInitVisible());
  ActorMgr::localPlayerId = 13;
  EXPECT_TRUE(NewPlayer(13)->bInitVisible());
}

TEST_F(Players, AStaleResultGoesBackAndTheLaterOneShows) {
  Player* p = Shown(10);
  p->SetWeaponId(2, true);
  // Both requests are now under way, and FinishLooks delivers both. Only the result that matches
  // the latest ids may be shown.
  p->SetWeaponId(0, true);
  FinishLooks();
  ASSERT_TRUE(p->model);
  // The first entry belongs to the body and the second to the weapon.
  ASSERT_EQ(p->dataInfo.size(), 2u);
  EXPECT_EQ(p->dataInfo[1]->AssetBundle, "b/w0");
  EXPECT_EQ(Refs("b/w2"), 0);  // the weapon-2 look was refused: its count is back
  EXPECT_EQ(Refs("b/w1"), 0);  // the first look went back when the last one came
  EXPECT_EQ(Refs("b/w0"), 1);
}

TEST_F(Players, NoModelAndABodySendTwoRequestsOfWhichTheFullLookShows) {
  ActorMgr::LeftViewPlayer = 0;
  Player* p = NewPlayer(10);  // hidden: nothing requested yet
  p->SetBodyId(1, true);
  EXPECT_TRUE(pending.empty());
  // Showing sends both pieces of deferred work: the look with body 1 and the model id that was
  // never loaded. Whatever the two results do, the player must end up in b/body1 and not in the
  // bare b/body0.
  p->SetVisible(true);
  EXPECT_EQ(Refs("b/body1"), 1);  // the full look
  EXPECT_EQ(Refs("b/body0"), 1);  // the bare model
  FinishLooks();
  ASSERT_TRUE(p->model);
  EXPECT_EQ(p->dataInfo.front()->AssetBundle, "b/body1");
}

TEST_F(Players, ALookChangeDuringATransformationIsOnlyFlagged) {
  Player* p = Shown(10);
  // Either flag alone must hold the request back, so each is raised separately while the other is
  // down.
  for (bool* flag : {&p->bChangeModel, &p->bChangeModelIng}) {
    *flag = true;
    p->SetWeaponId(2, true);
    EXPECT_TRUE(pending.empty());
    EXPECT_TRUE(p->bUpDateModelOnReset);
    *flag = false;
    // Cleared so that the second pass has to raise it again by itself.
    p->bUpDateModelOnReset = false;
  }
  // A result arriving while a transformation loads is refused and flagged.
  p->SetWeaponId(1, true);
  // The flag goes up after the request was sent, so this covers the arrival of a result, where the
  // loop above covers the request.
  p->bChangeModelIng = true;
  FinishLooks();
  EXPECT_TRUE(p->bUpDateModelOnReset);
  EXPECT_EQ(p->dataInfo[1]->AssetBundle, "b/w1");
  p->bChangeModelIng = false;
}

TEST_F(Players, TwoWingRowsEnableTwoWingAnimations) {
  Player* p = NewPlayer(10);
  // The fourth argument is the wing id; the later checks expect two animations from that one id.
  p->SetBodyAndWeapon(1, 1, 0, 1, 0, true);
  FinishLooks();
  ASSERT_TRUE(p->model);
  ASSERT_EQ(p->animaWings.size(), 2u);
  for (const auto& a : p->animaWings) EXPECT_TRUE(a && a->enabled());
  p->SetWingsAnimationEnable(false);
  for (const auto& a : p->animaWings) EXPECT_FALSE(a->enabled());
  // A model id without a row gives no wings, and no error.
  errors.clear();
  Player* q = NewPlayer(11);
  q->configId = 9;
  q->setModelId(9, true);
  EXPECT_TRUE(q->animaWings.empty());
  EXPECT_TRUE(errors.empty());
}

TEST_F(Players, KingshipClipsComeFromTheModelRowsBundle) {
  Player* p = Shown(10);
  std::string bundle;
  ResHelper::BoolAction<ResHelper::Objects> arrive;
  // The hook keeps the completion so that the test decides when the clips arrive. It captures
  // locals by reference, and is therefore cleared before the test ends.
  Player::loadKingshipClips = [&](Player*, const std::string& b, ResHelper::BoolAction<ResHelper::Objects> done) {
    bundle = b;
    arrive = std::move(done);
  };
  // False means that nothing has to be loaded and the clip can be played at once; true means that
  // the action waits for a bundle.
  EXPECT_FALSE(p->SetPreLoadAction(AT::Idle, "Idle", 1, 0, true, false, 0));  // the model has it
  EXPECT_TRUE(p->SetPreLoadAction(AT::Idle, "KingRideIdle", 1, 0, true, false, 0));
  EXPECT_EQ(bundle, "Props/Art/Character/Role/Animation/role3/kingship");
  Ref<AnimationClip> clip = MakeRef<AnimationClip>("KingRideIdle", 1.5f);
  // Calling the kept completion plays the part of the loader. A true answer means the clips were
  // accepted, and the waiting action then starts without another call.
  EXPECT_TRUE(arrive(MakeRef<ObjectArray>(TypeOf<Object>(), std::vector<Ref<Object>>{clip})));
  EXPECT_TRUE(p->HasAction("KingRideIdle"));
  ASSERT_EQ(p->dynamicActionAnima.count(AT::Idle), 1u);
  EXPECT_EQ(p->CurActionName(), "KingRideIdle");
  // A table id without a model row loads nothing and logs nothing.
  errors.clear();
  bundle.clear();
  p->configId = 9;
  EXPECT_FALSE(p->SetPreLoadAction(AT::Idle, "KingRideRun", 1, 0, true, false, 0));
  EXPECT_TRUE(bundle.empty());
  EXPECT_TRUE(errors.empty());
  Player::loadKingshipClips = nullptr;
}

TEST_F(Players, TheIdleChoice) {
  Player* p = Shown(10);
  struct Case {
    uint32_t state;
    bool fight;
    AT before;
    int32_t beforeParam;
    int32_t want;
  } cases[] = {
      {PlayerState::eSitdown, false, AT::Run, 0, 2},
      {PlayerState::eDig, false, AT::Run, 0, 6},
      {PlayerState::eCollect, false, AT::Run, 0, 7},
      {0, true, AT::Run, 0, 1},
      {0, false, AT::Idle, 1, 4},  // leaving the fight: the one-shot return
      {0, false, AT::Idle, 4, 0},
      {0, false, AT::Run, 0, 0},
  };
  // The first four rows start from running: a sitting, digging or collecting state chooses its own
  // idle, and a running fight chooses 1. Without either, the previous action decides: from Idle 1
  // the choice is 4, from Idle 4 it is 0, and from Run it is 0 at once.
  for (const Case& c : cases) {
    p->playerState = c.state;
    // An end time ahead of the clock means the fight is still on, and 0 means there is none.
    p->fightStateOverTime = c.fight ? Time::time() + 6 : 0;
    // The fields are written directly, so each row starts from its own previous action and not
    // from the result of the row before.
    p->currentAction = c.before;
    p->currentActionParam = c.beforeParam;
    p->setToIdleAction();
    EXPECT_EQ(p->currentAction, AT::Idle) << c.want;
    EXPECT_EQ(p->currentActionParam, c.want) << c.state << " " << c.fight;
  }
}

TEST_F(Players, MountedIdleAndTheBornActionOnce) {
  Player* p = Shown(10);
  for (auto [mount, first] : {std::pair{5, AT::Idle}, {6, AT::BornAction}}) {
    // Takes the previous mount off, so that the second pass has to load its own.
    p->SetMountId(0);
    p->equipMountId = mount;
    p->UpdateMountState(1, false);
    FinishLooks();
    ASSERT_TRUE(p->mountModel);
    p->currentAction = AT::Run;
    // For mount 5 the first choice is already the mounted idle, while mount 6 plays its born
    // action once. The second call gives Idle 3 for both, so the born action does not repeat.
    p->setToIdleAction();
    EXPECT_EQ(p->currentAction, first) << mount;
    EXPECT_TRUE(p->mountShowed);
    p->setToIdleAction();
    EXPECT_EQ(p->currentAction, AT::Idle);
    EXPECT_EQ(p->currentActionParam, 3);
  }
}

TEST_F(Players, FightStateStartsOnAHitByAnotherForSixSeconds) {
  Player* p = Shown(10);
  Player* other = Shown(11);
  // Being struck by oneself does not start a fight; the same blow from another player does.
  p->Struck(p, 5, false, false, DamageSource{});
  EXPECT_FALSE(p->IsInFightState());
  p->Struck(other, 5, false, false, DamageSource{});
  EXPECT_TRUE(p->IsInFightState());
  EXPECT_FLOAT_EQ(p->fightStateOverTime, Time::time() + 6);
  // The end time is moved just behind the clock, so the fight expires without waiting six seconds.
  p->fightStateOverTime = Time::time() - 0.01f;
  EXPECT_FALSE(p->IsInFightState());
  // Launching a skill posture hands back the duration it was given and also puts the player into
  // the fight state.
  EXPECT_FLOAT_EQ(p->LaunchPostureAction(2, 1.5f, false), 1.5f);
  EXPECT_TRUE(p->IsInFightState());
  // The run choice follows the fight state and the mount.
  p->playRunAction();
  // On foot and in a fight, the run uses parameter 1.
  EXPECT_EQ(p->currentActionParam, 1);
}

TEST_F(Players, IsMaleIsFalseForTableIdsThreeAndFourOnly) {
  Ref<Player> p = MakeRef<Player>();
  for (auto [id, male] : {std::pair{1, true}, {2, true}, {3, false}, {4, false}, {5, true}}) {
    p->configId = static_cast<uint16_t>(id);
    EXPECT_EQ(p->IsMale(), male) << id;
  }
}

TEST_F(Players, AnActorOwnedByAnotherNeverShows) {
  Player* p = Shown(10);
  p->SetOwnerGlobalId(77);
  EXPECT_FALSE(p->IsVisible());
  // With a foreign owner the request to show is refused, and the false result says so.
  EXPECT_FALSE(p->SetVisible(true));
  EXPECT_FALSE(p->IsVisible());
  p->SetOwnerGlobalId(10);  // its own id counts as no owner
  EXPECT_FALSE(p->IsVisible());  // hiding cleared the initial visibility
  // The initial visibility is what a change of owner falls back on, so it has to be set again
  // before clearing the owner can show the player.
  p->SetbInitVisible(true);
  p->SetOwnerGlobalId(0);
  EXPECT_TRUE(p->IsVisible());
}

TEST_F(Players, BodyHeightAndScale) {
  Ref<Player> p = MakeRef<Player>();
  p->modelId = 3;
  // With no body set, the height comes from the model id; once body is set, it decides, as the
  // value for 44 below shows.
  EXPECT_FLOAT_EQ(p->GetOriBodyHeight(), 1.8f);  // the model row of the model id while body is 0
  p->body = 3;
  EXPECT_FLOAT_EQ(p->GetOriBodyHeight(), 1.8f);
  p->body = 44;
  EXPECT_FLOAT_EQ(p->GetOriBodyHeight(), 2.2f);
  EXPECT_FLOAT_EQ(p->GetModelScale(), 1);
}

class Attacks : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    me = Shown(1);
    me->SetCampId(CampDefine::Player);
    // Players of the same camp are at peace here, so the camps alone do not settle a fight between
    // them and team, family and battle mode come into play. The enemy and friend camps do settle
    // it.
    Relation(CampDefine::Player, CampDefine::Player, CampInfo::Peace);
    Relation(CampDefine::Player, CampDefine::Monster, CampInfo::Enemy);
    Relation(CampDefine::Player, CampDefine::PvpA, CampInfo::Enemy);
    Relation(CampDefine::Player, CampDefine::PvpB, CampInfo::Friend);
    Relation(CampDefine::Player, CampDefine::PlayerPeace, CampInfo::Peace);
  }
  Player* me = nullptr;
};

TEST_F(Attacks, TheNineSteps) {
  auto* mon = static_cast<Monster*>(ActorMgr::CreateActor(ActorType::eMonster, 0, 20, 1, 0, 0, 0));
  mon->SetCampId(CampDefine::Monster);
  auto* friendlyMon = static_cast<Monster*>(ActorMgr::CreateActor(ActorType::eMonster, 0, 21, 1, 0, 0, 0));
  friendlyMon->SetCampId(CampDefine::Player);
  auto* robot = static_cast<Player*>(ActorMgr::CreateActor(ActorType::eArenaRobot, 0, 22, 3, 0, 0, 0));
  robot->SetCampId(CampDefine::PvpB);
  Player* enemy = Shown(30);
  enemy->SetCampId(CampDefine::PvpA);
  Player* ally = Shown(31);
  ally->SetCampId(CampDefine::PvpB);
  Player* peer = Shown(32);
  peer->SetCampId(CampDefine::Player);
  // A monster owned by an enemy player is judged as that player.
  auto* summon = static_cast<Monster*>(ActorMgr::CreateActor(ActorType::eMonster, 0, 23, 1, 0, 0, 0));
  summon->SetCampId(CampDefine::Player);
  // By its own camp the summon would be spared, like friendlyMon. Its owner, player 30, is in the
  // enemy camp PvpA, and that makes it a valid target.
  summon->ownGlobalId = 30;

  EXPECT_TRUE(me->CanAttack(mon, true));
  EXPECT_FALSE(me->CanAttack(friendlyMon, true));
  mon->monsterState = 1;  // cannot be selected
  EXPECT_FALSE(me->CanAttack(mon, true));
  mon->monsterState = 0;
  // Arena robots are judged by camp: PvpB is a friend and is refused, PvpA is an enemy and is
  // allowed.
  EXPECT_FALSE(me->CanAttack(robot, true));
  robot->SetCampId(CampDefine::PvpA);
  EXPECT_TRUE(me->CanAttack(robot, true));
  EXPECT_FALSE(me->CanAttack(me, true));
  EXPECT_TRUE(me->CanAttack(summon, true));
  // The camps differ from the user's own, so enemy and ally are decided without regard to team or
  // family.
  EXPECT_TRUE(me->CanAttack(enemy, true));
  EXPECT_FALSE(me->CanAttack(ally, true));

  // Players in peace: team, family, then both battle modes.
  struct Case {
    uint32_t myTeam, theirTeam, myFamily, theirFamily;
    BattleMode mine, theirs;
    bool want;
  } cases[] = {
      {0, 0, 0, 0, BattleMode::eFreePK, BattleMode::ePeace, true},
      {5, 5, 0, 0, BattleMode::eFreePK, BattleMode::ePeace, false},
      {0, 0, 8, 8, BattleMode::eFreePK, BattleMode::ePeace, false},
      {5, 6, 8, 9, BattleMode::eFreePK, BattleMode::ePeace, true},
      {0, 0, 0, 0, BattleMode::ePeace, BattleMode::eFreePK, false},
      {0, 0, 0, 0, BattleMode::eFamily, BattleMode::eFreePK, true},
      {0, 0, 0, 0, BattleMode::eFamily, BattleMode::eFamily, true},
      {0, 0, 0, 0, BattleMode::eFamily, BattleMode::ePeace, false},
      {0, 0, 0, 0, BattleMode::eCamp, BattleMode::eFreePK, false},
  };
  // A shared team 5 or family 8 protects, but a shared 0 does not, because 0 means none. Free PK
  // may attack even a peaceful player. Family mode may attack only someone who is in free PK or
  // family mode too, and peace and camp mode attack nobody of this camp.
  for (const Case& c : cases) {
    me->playerTeamId = c.myTeam;
    peer->playerTeamId = c.theirTeam;
    me->playerFamilyId = c.myFamily;
    peer->playerFamilyId = c.theirFamily;
    me->userBattleMode = c.mine;
    peer->userBattleMode = c.theirs;
    EXPECT_EQ(me->CanAttack(peer, true), c.want)
        << c.myTeam << "/" << c.theirTeam << " " << c.myFamily << "/" << c.theirFamily << " "
        << static_cast<int>(c.mine) << "/" << static_cast<int>(c.theirs);
  }
  // The last row left camp mode behind, which would refuse the peer anyway. Free PK without team
  // or family makes the attack allowed again, so the area is the only reason for the refusals that
  // follow.
  me->userBattleMode = BattleMode::eFreePK;
  me->playerTeamId = me->playerFamilyId = 0;

  // A safe area on either side protects.
  SafeArea(40);
  peer->sceneAreaId = 40;
  EXPECT_FALSE(me->CanAttack(peer, true));
  // The peer leaves the area before the user enters it, so each side is tested alone.
  peer->sceneAreaId = 0;
  me->sceneAreaId = 40;
  EXPECT_FALSE(me->CanAttack(peer, true));
  EXPECT_TRUE(me->CanAttack(mon, true));  // monsters are judged before the areas
  me->sceneAreaId = 0;
}

TEST_F(Attacks, EscortsOnlyInFreePkAndNeverWhileRobbed) {
  // Only its kind and robbery mark are read here.
  Ref<EcsortObject> escort = MakeRef<EcsortObject>();
  // The escort is made directly and not through ActorMgr, so its kind has to be set by hand.
  escort->actorType = ActorType::eEscort;
  escort->SetCampId(CampDefine::Player);
  EXPECT_TRUE(me->CanAttack(escort.Get(), true));
  me->userBattleMode = BattleMode::eFamily;
  EXPECT_FALSE(me->CanAttack(escort.Get(), true));
  // Back in free PK, where the attack was allowed, so the robbery mark alone explains the refusal.
  me->userBattleMode = BattleMode::eFreePK;
  escort->beRobbery = 1;
  EXPECT_FALSE(me->CanAttack(escort.Get(), true));
}

TEST_F(Attacks, BarColours) {
  Player* other = Shown(30);
  other->SetCampId(CampDefine::Player);
  auto colour = [&] {
    // The colour is worked out again from the current state at each call, so the lambda can be
    // used after every change.
    other->SetHpBarColor();
    return other->headTitleComp->hpBarSprite;
  };
  EXPECT_EQ(colour(), "hpBar2");  // no local player
  // The id has to be set first: the cast below is unchecked and is right only if CreateActor
  // builds a LocalPlayer for this id.
  ActorMgr::localPlayerId = 2;
  auto* local = static_cast<LocalPlayer*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, 2, 3, 0, 0, 0));
  ASSERT_TRUE(local);
  local->SetCampId(CampDefine::Player);
  struct Case {
    uint32_t team, localTeam, family, localFamily;
    CampDefine camp;
    BattleMode mode;
    const char* want;
  } cases[] = {
      {4, 4, 0, 0, CampDefine::Player, BattleMode::eFreePK, "hpBar4"},  // team mates
      // Camp mode has no team relation: the camps decide.
      {4, 4, 0, 0, CampDefine::PvpA, BattleMode::eCamp, "hpBar2"},
      {4, 4, 0, 0, CampDefine::Player, BattleMode::eCamp, "hpBar1"},
      {0, 0, 0, 0, CampDefine::Player, BattleMode::eFreePK, "hpBar3"},  // attackable in free PK
      {0, 0, 0, 0, CampDefine::Player, BattleMode::ePeace, "hpBar2"},
      {0, 0, 7, 7, CampDefine::Player, BattleMode::eFreePK, "hpBar1"},  // one family
      {0, 0, 0, 0, CampDefine::PvpB, BattleMode::eFreePK, "hpBar3"},    // a friendly camp
  };
  // The first and third rows differ only in mode: team mates get hpBar4 in free PK, but in camp
  // mode the shared camp gives hpBar1. The fourth and fifth also differ only in mode, and give
  // hpBar3 and hpBar2.
  for (const Case& c : cases) {
    other->playerTeamId = c.team;
    local->playerTeamId = c.localTeam;
    other->playerFamilyId = c.family;
    local->playerFamilyId = c.localFamily;
    other->SetCampId(c.camp);
    // The mode is that of the player whose bar is drawn; the local player's own mode is left alone
    // throughout.
    other->userBattleMode = c.mode;
    EXPECT_EQ(colour(), c.want) << c.team << " " << c.family << " " << static_cast<int>(c.camp) << " "
                                << static_cast<int>(c.mode);
  }
}

}  // namespace
