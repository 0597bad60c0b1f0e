// NPCs, task NPCs, arena robots and offline players over the sample tables and the
// recording script globals.
#include "actors/Npc.h"
#include "actors/Robot.h"
#include "framework/ManagerName.h"
#include "fx/EffectDataProvider.h"
#include "fx/SoundManager.h"
#include "fx/UIEffectManager.h"
#include "tests/actors/world_scripts.h"

namespace {

using namespace actor_fixture;

class Npcs : public WorldScripts {
 protected:
  void SetUp() override {
    WorldScripts::SetUp();
    ASSERT_TRUE(DataManager::npcDataProvider);
    DataManager::npcDataProvider->Load();
    // Set before the actor is created with the same id 10. The static_cast below is unchecked and
    // relies on CreateActor building a LocalPlayer for that id.
    ActorMgr::localPlayerId = 10;
    local = static_cast<LocalPlayer*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, 10, 1, 0, 0, 0));
    ASSERT_TRUE(local);
    local->TF->SetPosition(Vector3(20, 0, 20));
    // Every walk starts; ArrivePath ends it.
    LocalPlayer::pathDriver = [](const LocalPlayer::PathRequest&) { return LocalPlayer::PathToResult::eSucess; };
    // Calls() returns the recorded script calls and empties the record, so what the setup caused
    // does not show up in a test's first expectation.
    Calls();
  }
  void TearDown() override {
    LocalPlayer::pathDriver = nullptr;
    WorldScripts::TearDown();
  }
  // An NPC of the table row, announced completely at the position.
  template <class T = NPC>
  T* Announce(uint32_t gid, uint16_t row, Vector3 at, ActorType type = ActorType::eFunNpc) {
    // Gives null when the table has no usable row or the actor is of another class, so tests can
    // also check refusals with it. The position is set before InitEnd, so whatever the completion
    // triggers, such as a dialogue waiting for this NPC, already sees the actor in its place.
    auto* a = dynamic_cast<T*>(ActorMgr::CreateActor(type, 0, gid, row, 0, 0, 0));
    if (!a) return nullptr;
    a->TF->SetPosition(at);
    a->InitEnd();
    a->FrameInitEnd();
    return a;
  }
  // Lets the sensors look (they check twice a second).
  void Sense() {
    // Seven frames of 0.1 s make 0.7 s, longer than the half second between two looks, so at least
    // one look falls inside.
    for (int i = 0; i < 7; ++i) Frame();
  }
  // Runs the local player's first wait action as its idle decision would.
  bool RunWait() {
    // The slot is emptied before the action runs, because an action that cannot start yet puts
    // itself back into the slot; clearing it afterwards would lose that retry. An empty slot gives
    // false.
    auto w = std::move(local->InputWaitAction);
    local->InputWaitAction = nullptr;
    return w && w();
  }
  LocalPlayer* local = nullptr;
};

TEST_F(Npcs, RowsByIdAndSceneWithTheirDefaults) {
  NPCDataProvider* p = DataManager::npcDataProvider;
  const NPCInfo* elder = p->GetNPCInfo(1);
  ASSERT_TRUE(elder);
  EXPECT_EQ(elder->sTitleColor, "ffcc00");
  EXPECT_EQ(elder->nNearVoice2, 3101);
  ASSERT_TRUE(p->GetSceneNpcInfo(1));
  EXPECT_EQ(p->GetSceneNpcInfo(1)->size(), 3u);
  // The map's sample scene names one NPC and hides the other.
  ASSERT_TRUE(p->GetSceneNpcInfo(1001));
  ASSERT_EQ(p->GetSceneNpcInfo(1001)->size(), 2u);
  EXPECT_EQ((*p->GetSceneNpcInfo(1001))[0].sName, "Harbour Master");
  EXPECT_FALSE((*p->GetSceneNpcInfo(1001))[0].bHideInMap);
  EXPECT_TRUE((*p->GetSceneNpcInfo(1001))[1].bHideInMap);
  EXPECT_FALSE(p->GetSceneNpcInfo(999));
  EXPECT_FALSE(p->GetNPCInfo(999));
  ASSERT_TRUE(p->GetTaskNpcInfo(1));
  EXPECT_EQ(p->GetTaskNpcInfo(1)->nHideNpcId, 1);
  EXPECT_FALSE(p->GetTaskNpcInfo(5));
  EXPECT_TRUE(p->IsTaskBound(2));
  // A table without the optional columns keeps the defaults.
  Replace("configs/scene/sceneNpc.csv", "nId:Integer32,sName\n7,Plain\n");
  DataManager::npcDataProvider->Load();
  const NPCInfo* plain = DataManager::npcDataProvider->GetNPCInfo(7);
  ASSERT_TRUE(plain);
  EXPECT_FLOAT_EQ(plain->nHeight, 2.2f);
  EXPECT_EQ(plain->nScale, 1000);
  EXPECT_TRUE(plain->bHideInMap);
  EXPECT_TRUE(plain->bFacePlayer);
}

TEST_F(Npcs, CreationNeedsARowAndTakesItsSizes) {
  std::vector<std::string> logs;
  // The handler writes into the local vector by reference, so it is removed before the vector goes
  // out of scope. Both creations use id 77 but go through different tables, which the two messages
  // tell apart.
  size_t id = Debug::AddLogHandler([&](const std::string& m, const std::string&, LogType) { logs.push_back(m); });
  EXPECT_FALSE(ActorMgr::CreateActor(ActorType::eFunNpc, 0, 40, 77, 0, 0, 0));
  EXPECT_FALSE(ActorMgr::CreateActor(ActorType::eTaskNpc, 0, 41, 77, 0, 0, 0));
  Debug::RemoveLogHandler(id);
  EXPECT_NE(std::find(logs.begin(), logs.end(), " npc configId:77 not found"), logs.end());
  EXPECT_NE(std::find(logs.begin(), logs.end(), " tasknpc configId:77 not found"), logs.end());

  // The courier waits for its task; the elder stands at 1.1 of its size.
  EXPECT_FALSE(Announce(42, 2, Vector3(24, 0, 20)));
  NPC* elder = Announce(45, 1, Vector3(24, 0, 20));
  ASSERT_TRUE(elder);
  // The body height is the row's height times the scale, 2.2 × 1.1 = 2.42, while GetOriBodyHeight
  // keeps the unscaled 2.2. The same factor goes to the transform, so the model and the measured
  // height stay in step.
  EXPECT_FLOAT_EQ(elder->GetBodyHeight(), 2.2f * 1.1f);
  EXPECT_FLOAT_EQ(elder->GetOriBodyHeight(), 2.2f);
  EXPECT_FLOAT_EQ(elder->GetBodyScale(), 1.1f);
  EXPECT_FLOAT_EQ(elder->gameObject->transform()->localScale().x, 1.1f);
  NPC* guard = Announce(43, 3, Vector3(28, 0, 20));
  EXPECT_EQ(guard->GetIdleActionName(), "stand");
  EXPECT_TRUE(guard->HideHeadTitle());
  auto* shadow = dynamic_cast<TaskNpc*>(ActorMgr::CreateActor(ActorType::eTaskNpc, 0, 44, 1, 0, 0, 0));
  ASSERT_TRUE(shadow);
  EXPECT_FLOAT_EQ(shadow->Speed(), 700);
  EXPECT_EQ(shadow->nHideNpcId, 1);
  EXPECT_FLOAT_EQ(shadow->GetOriBodyHeight(), 2.4f);
}

TEST_F(Npcs, TheRegistryTellsTheScriptsWhenAnNpcComesAndGoes) {
  // Both calls carry the actor's global id first and the table row second.
  Announce(30, 1, Vector3(30, 0, 30));
  EXPECT_EQ(Calls(), "NpcAppear(30,1)");
  ActorMgr::RemoveActor(30);
  EXPECT_EQ(Calls(), "NpcDisappear(30,1)");
}

TEST_F(Npcs, ATapInRangeOpensTheDialogueAndFacesThePlayer) {
  NPC* elder = Announce(30, 1, Vector3(21, 0, 20));
  // Lets the sensor register the player as near before the tap; Calls() then drops the NpcAppear
  // record. The NPC stands one unit to the player's right, so facing the player means x = -1.
  Sense();
  Calls();
  const Vector3 before = elder->GetDir();
  elder->onMouseDown();
  EXPECT_EQ(Calls(), "OpenNpcDialoguePanel(1);OnClickNpcDown(1)");
  EXPECT_FALSE(local->InputWaitAction);
  EXPECT_NEAR(elder->GetDir().x, -1, 1e-3);
  // Leaving the range turns it back, once.
  local->TF->SetPosition(Vector3(40, 0, 40));
  Sense();
  EXPECT_EQ(Calls(), "PlayerLeaveNpc(1)");
  EXPECT_NEAR(Vector3::Distance(elder->GetDir(), before), 0, 1e-3);
  // A zero oriDir means that no direction is saved. Turning back clears it, so a later leave has
  // nothing to restore.
  EXPECT_EQ(elder->oriDir, Vector3::zero());
  // Leaving again without having turned changes nothing.
  local->TF->SetPosition(Vector3(21.5f, 0, 20));
  Sense();
  // This second visit has no tap, so nothing was saved. The script still hears PlayerLeaveNpc, but
  // the direction set here by hand has to survive the leave.
  elder->SetDirection(Vector3(0, 0, -1), true);
  local->TF->SetPosition(Vector3(40, 0, 40));
  Sense();
  EXPECT_EQ(Calls(), "PlayerLeaveNpc(1)");
  EXPECT_NEAR(elder->GetDir().z, -1, 1e-3);
}

TEST_F(Npcs, ATapOutOfRangeWalksThereAndOpensOnArrival) {
  NPC* elder = Announce(30, 1, Vector3(20, 0, 30));
  Calls();
  // The player is 10 units away, so the tap opens no dialogue and stores the walk in
  // InputWaitAction for the player to run when it is ready.
  elder->onMouseDown();
  EXPECT_EQ(Calls(), "OnClickNpcDown(1)");
  ASSERT_TRUE(local->InputWaitAction);
  // The player cannot move yet: the walk is queued again.
  int asked = 0;
  // The request names (20.5, 20.5) although the NPC stands at (20, 30), so the destination is not
  // the actor's current position. The first answer, eActorLimit, makes the action return false and
  // queue itself again; the second accepts the walk.
  LocalPlayer::pathDriver = [&](const LocalPlayer::PathRequest& r) {
    ++asked;
    EXPECT_FLOAT_EQ(r.x, 20.5f);
    EXPECT_FLOAT_EQ(r.z, 20.5f);
    EXPECT_FLOAT_EQ(r.tolerance, 1.8f);
    EXPECT_TRUE(r.stopAutoFight && r.cancelSkillTarget);
    return asked == 1 ? LocalPlayer::PathToResult::eActorLimit : LocalPlayer::PathToResult::eSucess;
  };
  EXPECT_FALSE(RunWait());
  ASSERT_TRUE(local->InputWaitAction);
  EXPECT_TRUE(RunWait());
  EXPECT_EQ(asked, 2);
  // Arrived next to the NPC.
  local->TF->SetPosition(Vector3(20, 0, 29));
  // Arrival is checked against where the player now stands, one unit from the NPC. The dialogue
  // opens and trackNpcId returns to 0, so the same walk cannot open it twice.
  local->ArrivePath();
  EXPECT_EQ(Calls(), "OpenNpcDialoguePanel(1)");
  EXPECT_EQ(local->trackNpcId, 0u);
}

TEST_F(Npcs, AnArrivalBeforeTheNpcExistsOpensTheDialogueWhenItCompletes) {
  // The walk itself is the path finder's; here every path starts.
  LocalPlayer::pathDriver = [](const LocalPlayer::PathRequest&) { return LocalPlayer::PathToResult::eSucess; };
  // Tracing goes by table row, so it works with no such actor in the world. On arrival there is
  // nobody to talk to: trackNpcId stays 1 and no script is called until the NPC completes, and
  // then NpcAppear comes before the dialogue.
  NPC::TraceNpc(1, true, 0);
  EXPECT_TRUE(RunWait());
  local->ArrivePath();
  EXPECT_EQ(local->trackNpcId, 1u);
  EXPECT_EQ(Calls(), "");
  Announce(30, 1, Vector3(21, 0, 20));
  EXPECT_EQ(Calls(), "NpcAppear(30,1);OpenNpcDialoguePanel(1)");
}

TEST_F(Npcs, ANotInteractiveNpcIgnoresTaps) {
  NPC* guard = Announce(30, 3, Vector3(21, 0, 20));
  Calls();
  // The player is in range, so it is the row's setting and not the distance that stops the tap.
  // Even the click report to the scripts is left out.
  guard->onMouseDown();
  EXPECT_EQ(Calls(), "");
  EXPECT_FALSE(local->InputWaitAction);
}

TEST_F(Npcs, TheGreetingPlaysOncePerLifetimeAndOnlyWhileVisible) {
  Ref<SoundManager> sound = AppFacade::Instance()->AddManager<SoundManager>(ManagerName::Sound);
  // The loader never calls back, so no audio is needed. The session exists as soon as the sound is
  // requested, and that is what the test looks at.
  sound->loadClip = [](const std::string&, bool, bool, const std::string&, std::function<bool(Ref<AudioClip>)>) {};
  NPC* elder = Announce(30, 1, Vector3(40, 0, 40));
  elder->m_SoundMgr = sound.Get();
  ASSERT_TRUE(elder->soundCheckComponent);
  elder->SetVisible(false);
  local->TF->SetPosition(Vector3(41, 0, 40));
  Sense();
  EXPECT_FALSE(elder->_currentNearSound) << "hidden: no greeting";
  elder->SetVisible(true);
  // The player leaves and comes back so that the sensor sees a new approach. The hidden visit must
  // not have used up the one greeting.
  local->TF->SetPosition(Vector3(60, 0, 60));
  Sense();
  local->TF->SetPosition(Vector3(41, 0, 40));
  Sense();
  ASSERT_TRUE(elder->_currentNearSound);
  // The elder's nNearVoice2 is 3101, padded with zeros to five digits for the file name.
  EXPECT_EQ(elder->_currentNearSound->Name, "03101.ogg");
  EXPECT_EQ(elder->_currentNearSound->Type, SoundType::NPC);
  EXPECT_FALSE(elder->soundCheckComponent);
  // Holding a reference keeps the first session alive, so a second one could not reuse its address
  // and pass the pointer comparison below.
  Ref<AudioSession> first = elder->_currentNearSound;
  local->TF->SetPosition(Vector3(60, 0, 60));
  Sense();
  local->TF->SetPosition(Vector3(41, 0, 40));
  Sense();
  EXPECT_TRUE(!elder->_currentNearSound || elder->_currentNearSound == first);
  AppFacade::Instance()->RemoveManager(ManagerName::Sound);
}

TEST_F(Npcs, TaskStatesShowAndRemoveTheMarker) {
  auto effects = std::make_unique<EffectDataProvider>();
  effects->Load();
  DataManager::effectDataProvider = effects.get();
  Ref<EffectManager> fx = AppFacade::Instance()->AddManager<EffectManager>("EffectManager");
  Ref<UIEffectManager> ui = AppFacade::Instance()->AddManager<UIEffectManager>(ManagerName::UIEffect);
  ui->UseEffectManager(fx.Get());
  NPC* elder = Announce(30, 1, Vector3(30, 0, 30));
  struct Case {
    int32_t state;
    bool marker;
  };
  // State 1 shows effect 607 and state 3 shows 608; 2, 0 and the unlisted 5 leave no marker. The
  // repeated 1 checks that a marker survives the same state arriving again, and 3 after 2 that one
  // can return once removed.
  for (Case c : {Case{1, true}, Case{1, true}, Case{2, false}, Case{3, true}, Case{0, false}, Case{5, false}}) {
    elder->UpdateNpcState(c.state);
    EXPECT_EQ(static_cast<bool>(elder->taskEffect), c.marker) << c.state;
    if (c.marker) {
      EXPECT_EQ(elder->taskEffect->GetId(), c.state == 1 ? 607 : 608);
    }
  }
  AppFacade::Instance()->RemoveManager(ManagerName::UIEffect);
  AppFacade::Instance()->RemoveManager("EffectManager");
  // DataManager holds a plain pointer to the provider owned by this test, so it is cleared before
  // the unique_ptr destroys the object.
  DataManager::effectDataProvider = nullptr;
}

TEST_F(Npcs, ATaskNpcIsOnlyItsOwnersAndHidesNearItsNpc) {
  auto* mine = dynamic_cast<TaskNpc*>(ActorMgr::CreateActor(ActorType::eTaskNpc, 0, 50, 1, 0, 0, 0));
  auto* theirs = dynamic_cast<TaskNpc*>(ActorMgr::CreateActor(ActorType::eTaskNpc, 0, 51, 1, 0, 0, 0));
  ASSERT_TRUE(mine && theirs);
  // The owners are set before InitEnd, which settles the visibility. Id 10 is the local player, so
  // this one shows and the other, owned by 11, stays hidden.
  mine->SetOwnerGlobalId(10);
  theirs->SetOwnerGlobalId(11);
  mine->TF->SetPosition(Vector3(50, 0, 50));
  theirs->TF->SetPosition(Vector3(50, 0, 50));
  mine->InitEnd();
  theirs->InitEnd();
  EXPECT_TRUE(mine->IsVisible());
  EXPECT_FALSE(theirs->IsVisible());
  theirs->SetVisible(true);
  EXPECT_FALSE(theirs->IsVisible()) << "never shown to another player";
  // A task NPC hides while the function NPC named by its `nHideNpcId` is near, and shows
  // again once that NPC has moved away.
  Announce(30, 1, Vector3(52, 0, 50));
  // The function NPC with row 1, the nHideNpcId of this task row, stands 2 units away. Once it is
  // moved to (90, 90) the next look shows the task NPC again, but the foreign one must not be
  // shown along with it.
  Sense();
  EXPECT_FALSE(mine->IsVisible());
  ActorMgr::GetActor(30)->TF->SetPosition(Vector3(90, 0, 90));
  Sense();
  EXPECT_TRUE(mine->IsVisible());
  EXPECT_FALSE(theirs->IsVisible());
}

TEST_F(Npcs, HeadLinesCarryTheTitleMarkup) {
  NPC* elder = Announce(30, 1, Vector3(30, 0, 30));
  ASSERT_TRUE(elder->headTitleComp);
  elder->updateHeadInfo();
  // The title goes to unionName inside the colour and size tags, and the name goes plain to
  // charName. The table stores the colour without the leading #, which is added here.
  EXPECT_EQ(elder->headTitleComp->unionName, "<color=#ffcc00><size=18>Elder</size></color>");
  EXPECT_EQ(elder->headTitleComp->charName, "Village Elder");
  // Table text inside the markup stays text.
  Replace("configs/scene/sceneNpc.csv", "nId:Integer32,sName,sTitle,sTitleColor,nTitleSize:Integer32\n9,N,<b>x,ff0000>,12\n");
  DataManager::npcDataProvider->Load();
  NPC* odd = Announce(31, 9, Vector3(30, 0, 30));
  odd->updateHeadInfo();
  EXPECT_EQ(odd->headTitleComp->unionName.find("<b>"), std::string::npos);
  EXPECT_EQ(odd->headTitleComp->unionName.rfind("<color=#ff0000><size=12>", 0), 0u);
}

using Robots = Npcs;

std::string Bar(HpBarType t) { return "hpBar" + std::to_string(static_cast<int>(t)); }

TEST_F(Robots, CampsColourTheBarOrMakeAStatue) {
  auto* robot = dynamic_cast<ArenaRobot*>(ActorMgr::CreateActor(ActorType::eArenaRobot, 0, 60, 1, 0, 0, 0));
  auto* offline = dynamic_cast<OffLinePlayer*>(ActorMgr::CreateActor(ActorType::eActorOffLinePlayer, 0, 61, 1, 0, 0, 0));
  ASSERT_TRUE(robot && offline && robot->headTitleComp && offline->headTitleComp);
  Calls();
  struct Case {
    CampDefine camp;
    HpBarType robotBar, offlineBar;
  };
  // Yellow is a colour that no case expects, so the first red has to come from SetCampId itself.
  robot->headTitleComp->SetHpBarColor(HpBarType::eYellow);
  // The order matters: PlayerPeace does not touch the robot's bar, so its expected red is what
  // Monster left behind. Placed after PvpA it would be green. The offline player's bar is green
  // for all five camps.
  for (Case c : {Case{CampDefine::PvpB, HpBarType::eRed, HpBarType::eGreen},
                 Case{CampDefine::PvpA, HpBarType::eGreen, HpBarType::eGreen},
                 Case{CampDefine::Monster, HpBarType::eRed, HpBarType::eGreen},
                 Case{CampDefine::PlayerPeace, HpBarType::eRed, HpBarType::eGreen},  // 7 leaves it
                 Case{CampDefine::Player, HpBarType::eGreen, HpBarType::eGreen}}) {
    robot->SetCampId(c.camp);
    offline->SetCampId(c.camp);
    EXPECT_EQ(robot->headTitleComp->hpBarSprite, Bar(c.robotBar)) << static_cast<int>(c.camp);
    EXPECT_EQ(offline->headTitleComp->hpBarSprite, Bar(c.offlineBar)) << static_cast<int>(c.camp);
  }
  EXPECT_EQ(Calls(), "");
  EXPECT_FALSE(robot->UseLocalPlayerShow());
  robot->SetCampId(CampDefine::PvpA);
  EXPECT_TRUE(robot->UseLocalPlayerShow());
  // The health bar is switched on first, so that the statue made by camp None has something to
  // hide. That camp also asks the script whether the robot, by its global id 60, can be talked to.
  robot->headTitleComp->ShowHp(true);
  robot->SetCampId(CampDefine::None);
  EXPECT_EQ(Calls(), "BigCrossModule.CheckCanTalk(60)");
  EXPECT_FALSE(robot->headTitleComp->showType & HeadTitleController::kShowHp);
}

TEST_F(Robots, DeathDissolvesAndHidesTheHeadRevivalShowsIt) {
  auto* robot = dynamic_cast<ArenaRobot*>(ActorMgr::CreateActor(ActorType::eArenaRobot, 0, 60, 1, 0, 0, 0));
  ASSERT_TRUE(robot && robot->headTitleComp);
  // Dying hides the head title at once, while the body dissolves over 2.5 s. Revival has to show
  // the title again, as no other call here does.
  robot->Die(0, true);
  EXPECT_FALSE(robot->headTitleComp->visible);
  EXPECT_FLOAT_EQ(robot->dissolveDuration, 2.5f);
  robot->OnReviviscent();
  EXPECT_TRUE(robot->headTitleComp->visible);
}

}  // namespace
