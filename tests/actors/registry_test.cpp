// Registry lookups, iteration masks, the scene-trigger rule and the trigger rectangle, and
// the registry as the network manager's actor counter.
#include "tests/actors/actor_fixture.h"

#include <array>

#include "engine/PlayerPrefs.h"
#include "tests/support/LogCapture.h"
#include "net/NetworkManager.h"

using namespace actor_fixture;

namespace {

using Registry = ActorFixture;

// Checks how the registry is read and how it handles scene triggers, with actors placed through
// the fixture's Make. Walks are compared by the ids they collect under a mask. Triggers are
// followed from the row's rectangle and data text, through the message sent when the local player
// steps in, to the models that stand on them. sceneTriggers is empty until a test emplaces it, and
// rows are appended after that. The registry's flags are static, so the privacy test sets them
// beforehand and resets the registry at its end.
TEST_F(Registry, IterationMasksAndTheLocalPlayer) {
  ActorMgr::localPlayerId = 1;
  Make<LocalPlayer>(1, ActorType::ePlayer);
  Make<Player>(2, ActorType::ePlayer);
  Make(3);
  Make<NPC>(4, ActorType::eFunNpc);
  EXPECT_EQ(ActorMgr::GetActor(1), ActorMgr::localPlayer.Get());
  // Actors 2, 3 and 4; the local player is found by GetActor but not counted.
  EXPECT_EQ(ActorMgr::Count(), 3);
  EXPECT_EQ(ActorMgr::GetActor(99), nullptr);
  struct Case {
    ActorMgr::CheckOption option;
    std::vector<uint32_t> visited;
  };
  // NPC 4 turns up only under eAll. The local player is visited under eAll and eLocalPlayer, while
  // the player masks leave it out.
  const Case cases[] = {
      {ActorMgr::CheckOption::eAll, {1, 2, 3, 4}},
      {ActorMgr::CheckOption::ePlayerMon, {2, 3}},
      {ActorMgr::CheckOption::eLocalPlayer, {1}},
      {ActorMgr::CheckOption::ePlayer, {2}},
      {ActorMgr::CheckOption::ePlayerMonEcsort, {2, 3}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> seen;
    ActorMgr::ForEachActor([&](CustomActor* a) { return seen.push_back(a->globalId()), false; }, c.option);
    EXPECT_EQ(seen, c.visited) << static_cast<int>(c.option);
  }
  std::vector<uint32_t> seen;
  // True on id 2 ends the walk, with 2 already recorded.
  ActorMgr::ForEachActor([&](CustomActor* a) { return seen.push_back(a->globalId()), a->globalId() == 2; },
                         ActorMgr::CheckOption::eAll);
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2}));
}

TEST_F(Registry, TriggerSendsOnEntryFiresEveryTwentySecondsAndResetsOutside) {
  std::vector<std::vector<uint8_t>> sent;
  // Catches outgoing messages. The bytes are copied up to the write position, so they do not
  // depend on the buffer after the call.
  BattleModule::sendRaw = [&](ByteBuffer& b) { sent.emplace_back(b.Data(), b.Data() + b.WritePosition()); };
  ActorMgr::localPlayerId = 1;
  LocalPlayer* lp = Make<LocalPlayer>(1, ActorType::ePlayer);
  TriggerInfo t;
  t.nId = 42;
  // Centre 0, 0 and size 4 by 4, so the trigger spans -2 to 2 on x and z.
  t.SetRect(0, 0, 4, 4);
  t.SetData("9;1");
  ActorMgr::sceneTriggers.emplace();
  ActorMgr::sceneTriggers->emplace_back(t);
  lp->SetPosition(Vector3(10, 0, 10));
  EXPECT_EQ(ActorMgr::lastTriggerId, 0);  // placed without firing
  int fired = 0;
  // Type 9 fires nothing visible; count through the send list and the fire time.
  auto step = [&](Vector3 p, float dt) {
    lp->SetPosition(p);
    Engine::Frame(dt);
  };
  step(Vector3(1, 0, 1), 0.1f);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (std::vector<uint8_t>{3, 3, 4, 0, 42, 0, 0, 0}));
  float firstFire = ActorMgr::lastTriggerTime;
  // Ten seconds after the first fire is inside the twenty, so the fire time stays.
  step(Vector3(1, 0, 1), 10);
  EXPECT_EQ(ActorMgr::lastTriggerTime, firstFire);
  // Now 10 + 10.5 = 20.5 seconds have passed and it fires again. Nothing more is sent, because the
  // player has not left in between.
  step(Vector3(1, 0, 1), 10.5f);
  EXPECT_GT(ActorMgr::lastTriggerTime, firstFire);
  EXPECT_EQ(sent.size(), 1u);
  // Leaving sets the last trigger back to 0, which makes the next step inside a new entry with a
  // message of its own.
  step(Vector3(9, 0, 9), 0.1f);
  EXPECT_EQ(ActorMgr::lastTriggerId, 0);
  step(Vector3(-2, 0, 2), 0.1f);  // the border counts as inside
  EXPECT_EQ(sent.size(), 2u);
  (void)fired;
  // The handler refers to the local list above, so it must not stay installed after the test.
  BattleModule::sendRaw = nullptr;
}

TEST(TriggerInfoRect, RowRectangleAndSegments) {
  TriggerInfo t;
  // The centre is cut toward zero, so -3.2 gives -3 and not -4. Half of each side is rounded up: 3
  // gives 2 and 4 gives 2. That makes x run from 10 - 2 = 8 to 12, and z from -5 to -1.
  t.SetRect(10.7f, -3.2f, 3, 4);
  EXPECT_EQ(t.center, Vector2(10, -3));
  EXPECT_EQ(t.extent, Vector2(2, 2));
  EXPECT_EQ(t.min, Vector2(8, -5));
  EXPECT_EQ(t.max, Vector2(12, -1));
  // Height plays no part, so y = 100 is inside, and both corners of the border belong to the
  // rectangle.
  EXPECT_TRUE(t.Contains(Vector3(8, 100, -5)));
  EXPECT_TRUE(t.Contains(Vector3(12, 0, -1)));
  EXPECT_FALSE(t.Contains(Vector3(12.01f, 0, -1)));
  struct Seg {
    Vector2 a, b;
    bool hit;
  };
  // Tested against x 8 to 12 and z -5 to -1. The crossing segment has both ends outside, so
  // checking the end points alone would miss it.
  const Seg segs[] = {
      {{9, -4}, {11, -2}, true},    // inside
      {{6, -3}, {14, -3}, true},    // crossing
      {{7, -6}, {9, -4}, true},     // end inside near a corner
      {{6, -3}, {8, -5}, true},     // touching the corner
      {{0, 0}, {5, 5}, false},      // apart
      {{13, -6}, {13, 0}, false},   // beside
  };
  for (const Seg& s : segs) EXPECT_EQ(t.Intersect(s.a, s.b), s.hit) << s.a.x << "," << s.a.y;
  t.SetData("4;1;2");
  EXPECT_EQ(t.dataType, 4);
  EXPECT_EQ(t.datas, (std::vector<std::string>{"1", "2"}));
  // A type that is no number gives -1 and does not leave the earlier 4 standing.
  t.SetData("x;1");
  EXPECT_EQ(t.dataType, -1);
  t.SetData("");
  EXPECT_EQ(t.dataType, -1);
}

TEST_F(Registry, IsTheCounterOfTheNetworkManager) {
  // Taken while the registry is empty. The later 2 shows that it counts when asked and is no
  // snapshot.
  const NetworkManager::ActorCounter& c = ActorMgr::Counter();
  EXPECT_EQ(c.Count(), 0);
  Make(5);
  Make(6);
  EXPECT_EQ(c.Count(), 2);
}

}  // namespace

namespace {

// The third place hides pets; the sixth and seventh allow the local player's automatic
// change show and special skill, on where the text is too short.
TEST_F(Registry, PrivacyFlagsHidePetsAndAllowTheAutomaticActions) {
  struct Case {
    const char* flags;
    bool hidden, changeShow, specialSkill;
  };
  // A pet is hidden by the character 1 in the third place; x does not hide. In 0000110 the sixth
  // place is 1 and the seventh 0, so the change show is on and the special skill off. 0000101 is
  // the reverse.
  for (const Case& c : {Case{"", false, true, true}, Case{"11", false, true, true}, Case{"001", true, true, true},
                        Case{"110", false, true, true}, Case{"0010", true, true, true}, Case{"00x", false, true, true},
                        Case{"0000110", false, true, false}, Case{"0000101", false, false, true},
                        Case{"0010000", true, false, false}, Case{"000001", false, true, true}}) {
    SCOPED_TRACE(c.flags);
    // Each flag starts as the opposite of what is expected, so one that ApplyPrivateToggle leaves
    // untouched fails.
    ActorMgr::bHidePet = !c.hidden;
    ActorMgr::autoChangeShow = !c.changeShow;
    ActorMgr::autoSpecialSkill = !c.specialSkill;
    ActorMgr::ApplyPrivateToggle(c.flags);
    EXPECT_EQ(ActorMgr::bHidePet, c.hidden);
    EXPECT_EQ(ActorMgr::autoChangeShow, c.changeShow);
    EXPECT_EQ(ActorMgr::autoSpecialSkill, c.specialSkill);
  }
  // The running client's registry takes the stored flags when it is made.
  PlayerPrefs::SetString("SETTING_PRIVATE_TOGGLE_OTHER", "001");
  ActorMgr::ResetAll();
  ActorMgr::Instance();
  EXPECT_TRUE(ActorMgr::bHidePet);
  // The key is deleted and the registry made anew, so that the hidden pets do not carry over into
  // later tests.
  PlayerPrefs::DeleteKey("SETTING_PRIVATE_TOGGLE_OTHER");
  ActorMgr::ResetAll();
  ActorMgr::Instance();
  EXPECT_FALSE(ActorMgr::bHidePet);
}

}  // namespace

namespace {

TEST(TriggerInfoJump, DestinationsJumpValuesAndAreas) {
  struct Case {
    const char* data;
    uint8_t posSize;
    Vector2 last;
    std::array<int32_t, 3> up;
    int32_t from, dest;
    bool readable;
  };
  // After the type come three places of three numbers, three jump values and two areas. In the
  // second case the last place is all zero, so two count and the last is 55, 65; its jump values
  // 0, 2.7 and -1.5 read as 1, 2 and -1. In the third case the first place is all zero, which ends
  // the count at 0 although the second is filled.
  const Case cases[] = {
      {"4;50;0;60;55;2;65;70;1;75;1;2;3;3;4", 3, Vector2(70, 75), {1, 2, 3}, 3, 4, true},
      {"4;50;0;60;55;2;65;0;0;0;0;2.7;-1.5;3;4", 2, Vector2(55, 65), {1, 2, -1}, 3, 4, true},
      {"4;0;0;0;55;2;65;0;0;0;1;1;1;5;6", 0, Vector2(), {1, 1, 1}, 5, 6, true},
      {"4;50;0;60", 0, Vector2(), {}, 0, 0, false},
      {"4;50;x;60;0;0;0;0;0;0;1;1;1;1e99;2", 0, Vector2(), {}, 0, 0, false},
  };
  for (const Case& c : cases) {
    TriggerInfo t;
    t.nId = 4;
    t.SetData(c.data);
    // The type is kept even for the rows that SetJumpData refuses.
    EXPECT_EQ(t.dataType, 4) << c.data;
    std::string why;
    ASSERT_EQ(t.SetJumpData(why), c.readable) << c.data << ": " << why;
    // A row that cannot be read is no jump: nothing of it is taken.
    EXPECT_EQ(t.posSize, c.posSize) << c.data;
    // A readable row holds three places whatever their content, so posSize and not the length of
    // destPos tells how many count.
    EXPECT_EQ(t.destPos.size(), c.readable ? 3u : 0u) << c.data;
    EXPECT_EQ(t.lastDestPos, c.last) << c.data;
    if (c.readable) {
      EXPECT_EQ(std::to_array(t.tJumpUpIndex), c.up) << c.data;
    }
    EXPECT_EQ(t.fromArea, c.from) << c.data;
    EXPECT_EQ(t.destArea, c.dest) << c.data;
  }
  // Other types take no jump values.
  TriggerInfo other;
  other.SetData("2;50;0;60;55;2;65;70;1;75;1;2;3;3;4");
  EXPECT_EQ(other.posSize, 0);
  EXPECT_TRUE(other.destPos.empty());
}

}  // namespace

namespace {

TEST_F(Registry, TriggerModelsFollowTheirTriggerAndGoBackToTheCache) {
  const std::string ab = "Props/Prefabs/Character/Other/00301.prefab";
  auto row = [](int32_t id, bool disabled) {
    TriggerInfo t;
    t.nId = id;
    t.nShowRes = 301;
    t.fDirDeg = 90;
    t.bDisableOnInit = disabled;
    t.SetRect(10.5f, -4.5f, 2, 2);
    return t;
  };
  ActorMgr::sceneTriggers.emplace();
  // Three triggers share one model: the first is shown, the second starts disabled, and the third
  // is destroyed before the load ends.
  for (int32_t id : {1, 2, 3}) ActorMgr::sceneTriggers->emplace_back(row(id, id == 2));
  for (auto& t : *ActorMgr::sceneTriggers) t.Init();
  // The references are taken after the last append, so no growth of the list can move what they
  // refer to.
  ActorMgr::TriggerObject& shown = (*ActorMgr::sceneTriggers)[0];
  ActorMgr::TriggerObject& disabled = (*ActorMgr::sceneTriggers)[1];
  ActorMgr::TriggerObject& early = (*ActorMgr::sceneTriggers)[2];
  // One load serves all three triggers.
  EXPECT_EQ(loadsStarted[ab], 1);
  early.Destroy();  // gone before its model came
  Finish(ab, kPlain);
  Frame();
  ASSERT_TRUE(shown.Model());
  EXPECT_TRUE(shown.Model()->activeSelf());
  // The model stands on the rectangle's cut centre: 10.5 gives 10 and -4.5 gives -4.
  EXPECT_EQ(shown.Model()->transform()->position(), Vector3(10, 0, -4));
  EXPECT_NEAR(shown.Model()->transform()->forward().x, 1, 1e-5);
  ASSERT_TRUE(disabled.Model());
  EXPECT_FALSE(disabled.Model()->activeSelf());
  EXPECT_FALSE(early.Model());
  // The shown and the disabled trigger hold one reference each; the one destroyed early holds
  // none.
  EXPECT_EQ(mgr->GetModelCache(ab)->RefCount, 2);

  disabled.SetValid(true);
  EXPECT_TRUE(disabled.Model()->activeSelf());
  // Reset goes back to the row's starting state, which is disabled for this trigger.
  disabled.Reset();
  EXPECT_FALSE(disabled.Model()->activeSelf());
  EXPECT_FALSE(disabled.IsValid());

  // Kept because the trigger goes away with the list, while its model is expected to live on,
  // inactive, under the cache root.
  GameObject* model = shown.Model();
  ActorMgr::DestroySceneTriggers();
  EXPECT_FALSE(ActorMgr::sceneTriggers);
  EXPECT_EQ(mgr->GetModelCache(ab)->RefCount, 0);
  EXPECT_FALSE(model->activeSelf());
  EXPECT_EQ(model->transform()->parent(), ActorMgr::ModelCacheRoot()->transform());
}

}  // namespace
