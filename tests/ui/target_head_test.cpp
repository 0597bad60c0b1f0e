// The target head panel on the sample battle panel: ordinary bars and texts, the peak level,
// the boss bars with their drain sequence, closing, clicks and the monster icon loads.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "actors/Monster.h"
#include "actors/MonsterData.h"
#include "app/LuaManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "engine/ui/UIControls.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/GlobalDataProvider.h"
#include "framework/ManagerName.h"
#include "script_bridge/KorvalithObject.h"
#include "skills/BattleModule.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SourceTree.h"
#include "ui/EventTriggerListener.h"
#include "ui/NumText.h"
#include "ui/TargetHead.h"

namespace target_head_test {

using namespace OvyraEngine;
using namespace OvyraExtend;

// Row ids of the monster table that SetUp fills. kChief, kFiveBars, kNoBars and kHidden are bosses
// with 4, 5, 0 and 4 HP bars; kWolf and kQuiet are ordinary monsters. kHidden and kQuiet hide
// their HP numbers, and kHidden alone has an anger value.
constexpr uint16_t kWolf = 1, kChief = 2, kFiveBars = 3, kNoBars = 4, kHidden = 5, kQuiet = 6;

// Recorders for the script functions the panel calls.
constexpr const char* kScript = R"lua(
calls = {}
local function rec(name)
  return function(...)
    local parts = {}
    for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
    calls[#calls + 1] = name .. "(" .. table.concat(parts, ",") .. ")"
  end
end
CBattleModule = {TargetHeadChange = rec("TargetHeadChange")}
PlayerPicDataManager = {ReqGlobalIdToCharId = rec("ReqGlobalIdToCharId")}
ClickSelecteTarget = rec("ClickSelecteTarget")
)lua";

// A sheet load that was asked for but not answered. The test calls done itself, so it decides
// when, and in which order, the loads finish.
struct PendingAtlas {
  TargetHead::SpritesDone done;
};
// The same for a single icon file; the path is kept next to its callback.
struct PendingIcon {
  std::string path;
  TargetHead::TextureDone done;
};

// Every test gets a fresh panel over its own data tables. The tables, the sprite hooks and the Lua
// manager are process-wide, so SetUp must replace them before the panel is initialised and
// TearDown must put them back or clear them.
class TargetPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    ActorMgr::ResetAll();
    RegisterUITemplateComponents();
    std::ifstream in(OvyraTest::SourceDir() / "samples/bundles/src/battle_panel.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    Ref<Template> tpl = Template::Parse("BattlePanel", ss.str());
    ASSERT_TRUE(tpl);
    battlePanel = tpl->Instantiate();
    panel = Ref<GameObject>(battlePanel->transform()->Find("oTargetHeadPane")->gameObject());

    // The global table is owned by a unique_ptr, so it is moved aside and moved back later. The
    // monster and language tables are raw pointers and are only swapped.
    savedGlobals = std::move(DataManager::globalDataProvider);
    DataManager::globalDataProvider = std::make_unique<GlobalDataProvider>();
    // Has to be in place before th->Init at the end of SetUp, which reads the peak level once into
    // the panel.
    Global("nPeakLevel", 100);
    Global("nPerHpDefValue", 10000);
    monsters.AddMonsterInfo(Row(kWolf, false, 0));
    monsters.AddMonsterInfo(Row(kChief, true, 4));
    monsters.AddMonsterInfo(Row(kFiveBars, true, 5));
    monsters.AddMonsterInfo(Row(kNoBars, true, 0));
    MonsterInfo hidden = Row(kHidden, true, 4);
    hidden.bHideHpVal = true;
    hidden.nAngerValue = 7;
    monsters.AddMonsterInfo(hidden);
    MonsterInfo quiet = Row(kQuiet, false, 0);
    quiet.bHideHpVal = true;
    monsters.AddMonsterInfo(quiet);
    savedMonsters = DataManager::monsterDataProvider;
    DataManager::monsterDataProvider = &monsters;
    // The format of a boss title: name and level go in as "Chief Lv.12".
    langs.langFiles[8].Set(4, {4, "{0} Lv.{1}"});
    savedLangs = DataManager::langDataProvider;
    DataManager::langDataProvider = &langs;

    // Puts bundle and sprite name into the name of the sprite it returns, so a test can tell which
    // picture was chosen by comparing one string.
    TargetHead::getSprite = [](const std::string& bundle, const std::string& name) -> Ref<Sprite> {
      return MakeRef<Sprite>(bundle + ":" + name, nullptr, Rect(0, 0, 1, 1), Vector2(0.5f, 0.5f));
    };
    // Only records the request. No sprite arrives until a test calls the stored callback.
    TargetHead::loadSprites = [this](const std::string& bundle, const std::string& name, TargetHead::SpritesDone d) {
      EXPECT_EQ(bundle + "/" + name, "UI/Textures/Battle/Battle");
      atlases.push_back({std::move(d)});
    };
    TargetHead::loadIcon = [this](const std::string& path, TargetHead::TextureDone d) {
      iconLoads.push_back({path, std::move(d)});
    };

    gm = GameObject::Create("GameManager");
    lua = AppFacade::Instance()->AddManager<LuaManager>(ManagerName::Lua);
    L = lua->luaState->L();
    Korvalith::KorvalithObject::init(L);
    // The recorders must exist before the panel is used, as they stand in for the script functions
    // it calls by name.
    ASSERT_EQ(luaL_dostring(L, kScript), 0) << lua_tostring(L, -1);

    th = MakeRef<TargetHead>();
    th->Init(panel.Get());
  }
  void TearDown() override {
    // The panel is disposed of first, while the tables, the hooks and the Lua state it works with
    // are still there.
    th->Dispose();
    TargetHead::getSprite = nullptr;
    // The two load hooks capture this fixture, so they must not outlive it. The table pointers
    // below refer to fixture members and are put back for the same reason.
    TargetHead::loadSprites = nullptr;
    TargetHead::loadIcon = nullptr;
    DataManager::monsterDataProvider = savedMonsters;
    DataManager::langDataProvider = savedLangs;
    DataManager::globalDataProvider = std::move(savedGlobals);
    if (lua && lua->luaState && !lua->luaState->IsClosed()) lua->luaState->Dispose();
    AppFacade::Instance()->RemoveManager(ManagerName::Lua);
    ActorMgr::ResetAll();
    Engine::Reset();
  }

  // bars is the number of bars a boss's HP is split into, not the HP of one bar; the panel works
  // out the bar size from the maximum.
  static MonsterInfo Row(uint16_t id, bool boss, uint32_t bars) {
    MonsterInfo m;
    m.Id = id;
    m.Name = "m" + std::to_string(id);
    if (boss) m.flag |= 1u << MonsterInfo::eBoss;
    m.nPerHpValue = bars;
    return m;
  }
  // Adds the row or overwrites the one with the same key.
  static void Global(const std::string& key, int32_t v) {
    GlobalInfo& g = DataManager::globalDataProvider->dicGlobalInfo[key];
    g.Name = key;
    g.IntegerValue = v;
  }
  // A monster in the registry with its HP, as the selection finds it.
  Monster* Spawn(uint32_t globalId, uint16_t row, int64_t hp, int64_t max) {
    Ref<Monster> m = MakeRef<Monster>();
    EXPECT_TRUE(m->Init(ActorType::eMonster, globalId, row, 0));
    m->battleModule->InitHp(hp, max);
    ActorMgr::AddActor(m.Get());
    return m.Get();
  }
  // Selects without putting an actor in the registry. With an icon name, path is the folder of a
  // sprite sheet and the load goes through loadSprites; with an empty icon, path is itself an
  // image file and goes through loadIcon.
  void SelectMonster(uint32_t globalId, uint16_t row, int32_t level = 12, const std::string& icon = "monsterHead_13",
                     const std::string& path = "UI/Textures/Battle") {
    th->SetTargetInfo(globalId, ActorType::eMonster, "Chief", level, path, icon, 0, false, row);
  }
  // The monster must be registered with its HP before it is selected: the selection looks it up
  // and draws the bars at once, without a SetTargetHp call.
  void SelectBoss(uint32_t globalId, uint16_t row, int64_t hp, int64_t max) {
    Spawn(globalId, row, hp, max);
    SelectMonster(globalId, row);
  }
  // The 3 picks the player's picture, charIcon3, and is also the last argument of the click call.
  void SelectPlayer(uint32_t globalId = 42, int32_t level = 30) {
    th->SetTargetInfo(globalId, ActorType::ePlayer, "Rival", level, "", "", 3, false, 0);
  }
  // Returns the recorded calls joined by semicolons and empties the record. A bare Calls()
  // therefore throws away what happened so far, so that the next check sees only what follows. The
  // string is copied before the stack is cleared, since Lua may free it afterwards.
  std::string Calls() {
    luaL_dostring(L, "local t = table.concat(calls, ';'); calls = {}; return t");
    std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);
    return s;
  }
  // Runs whole frames until the time is used up. The small tolerance absorbs float error: five
  // steps of 0.01 may add up to slightly less than 0.05, which would otherwise give a sixth frame.
  static void StepFor(float seconds, float dt = 0.01f) {
    for (float t = 0; t + 1e-4f < seconds; t += dt) Engine::Frame(dt);
  }
  // Shorthands for what the boss group shows: the fill of the front bar from 0 to 1, the number of
  // bars left, and the sprite names of the front bar and the one under it, empty when no sprite is
  // set.
  float Bar() const { return th->_BossHpProgress->value(); }
  int64_t Count() const { return th->_HpCountNumText->mNumber; }
  std::string Fill() const { return th->_bossHpFill->sprite ? th->_bossHpFill->sprite->name() : ""; }
  std::string Back() const { return th->_bossHpBack->sprite ? th->_bossHpBack->sprite->name() : ""; }
  bool Shown() const { return th->IsTargetHeadVisible(); }

  Ref<GameObject> battlePanel, panel, gm;
  Ref<TargetHead> th;
  // DataManager points straight at these two tables while a test runs.
  MonsterDataProvider monsters;
  LangDataProvider langs;
  MonsterDataProvider* savedMonsters = nullptr;
  LangDataProvider* savedLangs = nullptr;
  std::unique_ptr<GlobalDataProvider> savedGlobals;
  std::vector<PendingAtlas> atlases;
  std::vector<PendingIcon> iconLoads;
  Ref<LuaManager> lua;
  lua_State* L = nullptr;
};

TEST_F(TargetPanel, InitFindsTheWidgetsAndHidesThePanel) {
  EXPECT_FALSE(panel->activeSelf());
  // The widgets have different types, so they are compared as plain pointers to fit into one list.
  for (const void* w : {static_cast<const void*>(th->oOldGrp.Get()), static_cast<const void*>(th->oBossGrp.Get()),
                        static_cast<const void*>(th->oBtnClose.Get()), static_cast<const void*>(th->_targetHpProgress.Get()),
                        static_cast<const void*>(th->_targetHuDunProgressText.Get()),
                        static_cast<const void*>(th->_oImgPeak.Get()), static_cast<const void*>(th->_bossHpFill.Get()),
                        static_cast<const void*>(th->_bossHpBackObj.Get()), static_cast<const void*>(th->oTextAnger.Get()),
                        static_cast<const void*>(th->_HpCountNumText.Get())})
    EXPECT_NE(w, nullptr);
  // The bars are sliders used for display only; the user must not be able to drag them.
  EXPECT_FALSE(th->_targetHpProgress->interactable);
  EXPECT_FALSE(th->_BossHpProgress->interactable);
  EXPECT_EQ(th->peakLevel, 100);
  EXPECT_EQ(th->_HpCountNumText->mType, NumTextType::eVip);
}

TEST_F(TargetPanel, AMissingPeakLevelRowMeansNoPeakMark) {
  // The peak level is read in Init, so the fixture's panel is dropped and a second one is
  // initialised after the row is gone.
  th->Dispose();
  DataManager::globalDataProvider->dicGlobalInfo.erase("nPeakLevel");
  OvyraTest::LogCapture log;
  th = MakeRef<TargetHead>();
  th->Init(panel.Get());
  EXPECT_TRUE(log.Contains("nPeakLevel is missing"));
  SelectPlayer(42, 105);
  // With a peak level of 100 this would show 5 and the mark; without one the level is shown as it
  // is.
  EXPECT_EQ(th->_targetLevel->text, "105");
  EXPECT_FALSE(th->_oImgPeak->gameObject()->activeSelf());
}

TEST_F(TargetPanel, LevelsAgainstThePeakLevel) {
  struct Case {
    int32_t level;
    const char* shown;
    bool peak;
  };
  // Only levels above the peak are counted from it: 105 - 100 = 5 with the mark, while 100 itself
  // is still an ordinary level. Level 0 leaves the text empty.
  const Case cases[] = {{105, "5", true}, {100, "100", false}, {0, "", false}, {1, "1", false}};
  for (const Case& c : cases) {
    SelectPlayer(42, c.level);
    EXPECT_EQ(th->_targetLevel->text, c.shown) << c.level;
    EXPECT_EQ(th->_oImgPeak->gameObject()->activeSelf(), c.peak) << c.level;
  }
}

TEST_F(TargetPanel, SelectingShowsTheGroupOfTheKindAndAnNpcCloses) {
  SelectPlayer();
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(th->oOldGrp->activeSelf());
  EXPECT_FALSE(th->oBossGrp->activeSelf());
  EXPECT_EQ(th->_targetName->text, "Rival");
  EXPECT_EQ(th->_targetIcon->sprite->name(), "UI/Textures/Shared2:charIcon3");
  // Player pictures are drawn at 0.9 of their size; a monster icon goes back to 1.
  EXPECT_FLOAT_EQ(th->_targetIcon->transform()->localScale().x, 0.9f);
  EXPECT_EQ(Calls(), "ReqGlobalIdToCharId(42)");
  // False on the first selection of an id and true when the same id is selected again.
  EXPECT_FALSE(th->isSameTarget);
  SelectPlayer();
  EXPECT_TRUE(th->isSameTarget);
  Calls();

  // Selecting a monster calls no script function, so the check after the NPC sees the closing call
  // alone.
  SelectBoss(7, kChief, 1000, 1000);
  EXPECT_TRUE(th->isBossTarget);
  EXPECT_FALSE(th->oOldGrp->activeSelf());
  EXPECT_TRUE(th->oBossGrp->activeSelf());
  EXPECT_EQ(th->_targetBossName->text, "Chief Lv.12");
  EXPECT_EQ(th->_targetName->text, "Rival");  // the ordinary texts are not touched

  th->SetTargetInfo(9, ActorType::eFunNpc, "Elder", 1, "", "", 0, false, 0);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(th->isBossTarget);
  EXPECT_EQ(Calls(), "TargetHeadChange(false)");
  th->ClearTargetInfo();  // already closed: no second call
  EXPECT_EQ(Calls(), "");
}

TEST_F(TargetPanel, OrdinaryHpAndShieldBars) {
  struct Case {
    int64_t cur, max;
    float bar;
    const char* text;
    bool closes;
  };
  // A bar with anything left never falls below 0.03, so 1/10000 still shows a sliver instead of
  // 0.0001. Exactly 0 stays empty and closes the panel, whatever the maximum is.
  const Case hp[] = {
      {1, 10000, 0.03f, "1/10000", false},    {5000, 10000, 0.5f, "5000/10000", false},
      {12, 0, 1, "12/0", false},              // no maximum: full while HP is left
      {0, 10000, 0, "0/10000", true},         {0, 0, 0, "0/0", true},
  };
  for (const Case& c : hp) {
    // Selected again for each case, because a case with 0 HP closes the panel.
    SelectMonster(3, kWolf, 5, "", "icons/other/wolf.png");
    Calls();
    th->SetTargetHp(c.cur, c.max);
    EXPECT_FLOAT_EQ(th->_targetHpProgress->value(), c.bar) << c.cur << "/" << c.max;
    EXPECT_EQ(th->_targetHpProgressText->text, c.text);
    EXPECT_TRUE(th->_targetHpProgressText->gameObject()->activeSelf());
    EXPECT_EQ(!Shown(), c.closes) << c.cur << "/" << c.max;
    EXPECT_EQ(Calls(), c.closes ? "TargetHeadChange(false)" : "");
    EXPECT_EQ(th->lastMaxHpValue, c.max);
  }
  struct Shield {
    int64_t cur, max;
    float bar;
    bool textShown;
  };
  // The shield has the same floor of 0.03, but treats a missing maximum the other way round: 50/0
  // empties the bar and hides the text, where HP would show a full bar.
  const Shield shields[] = {{1, 10000, 0.03f, true}, {50, 100, 0.5f, true}, {0, 100, 0, true}, {50, 0, 0, false}};
  SelectMonster(3, kWolf, 5, "", "icons/other/wolf.png");
  for (const Shield& s : shields) {
    th->SetTargetHuDun(s.cur, s.max);
    EXPECT_FLOAT_EQ(th->_targetHuDunProgress->value(), s.bar) << s.cur << "/" << s.max;
    EXPECT_EQ(th->_targetHuDunProgressText->gameObject()->activeSelf(), s.textShown) << s.cur << "/" << s.max;
  }
  EXPECT_EQ(th->_targetHuDunProgressText->text, "0/100");  // a hidden text keeps what it showed
  // A row that hides the numbers hides both texts; the next target's own row shows them again.
  SelectMonster(4, kQuiet, 5, "", "icons/other/wolf.png");
  th->SetTargetHp(5, 10);
  th->SetTargetHuDun(5, 10);
  EXPECT_FALSE(th->_targetHpProgressText->gameObject()->activeSelf());
  EXPECT_FALSE(th->_targetHuDunProgressText->gameObject()->activeSelf());
  SelectPlayer();
  th->SetTargetHp(5, 10);
  EXPECT_TRUE(th->_targetHpProgressText->gameObject()->activeSelf());
}

TEST_F(TargetPanel, BossBars) {
  struct Case {
    const char* what;
    uint16_t row;
    int64_t cur, max;
    int64_t per;
    int64_t count;
    float bar;
    const char* fill;
  };
  // The bar size is max / bars + 1 in whole numbers: 1000 / 4 + 1 = 251. The count is the HP over
  // that size, rounded up, and the front bar shows the rest: 1000 - 3 * 251 = 247 of 251. 251 is
  // exactly one full bar and 252 starts a second with 1/251, raised to the floor of 0.03. 3 HP
  // over 5 bars gives 3 / 5 + 1 = 1, so three bars are left. A row with 0 bars is filled by HP
  // over maximum, 600/1000.
  const Case cases[] = {
      {"1000 over 4 bars", kChief, 1000, 1000, 251, 4, 247.f / 251, "bosshp4"},
      {"one full bar", kChief, 251, 1000, 251, 1, 1, "bosshp1"},
      {"a little into the second", kChief, 252, 1000, 251, 2, 0.03f, "bosshp2"},
      {"3 of 3 over 5 bars", kFiveBars, 3, 3, 1, 3, 1, "bosshp3"},
      {"no bar count is one bar", kNoBars, 600, 1000, 1001, 1, 0.6f, "bosshp1"},
  };
  uint32_t id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new id each time makes it a new target, whose bars are set at once. A lower HP on the same
    // target would start a drain instead.
    SelectBoss(++id, c.row, c.cur, c.max);
    EXPECT_EQ(th->perHpMaxValue, c.per);
    EXPECT_EQ(Count(), c.count);
    EXPECT_FLOAT_EQ(Bar(), c.bar);
    EXPECT_EQ(Fill(), std::string("UI/Textures/Bosshpbar:") + c.fill);
    EXPECT_EQ(th->_oBossHpValue->text, std::to_string(c.cur) + "/" + std::to_string(c.max));
    EXPECT_TRUE(th->isSameTarget);  // the display was started for it
  }
  // A maximum of 0: no bar size, nothing changes.
  SelectBoss(++id, kChief, 0, 0);
  EXPECT_TRUE(Shown());
  // The fill and the count are left over from the last case above, kNoBars with 600/1000, so these
  // values change with the order of that table.
  EXPECT_FLOAT_EQ(Bar(), 0.6f);
  EXPECT_EQ(Count(), 1);
}

TEST_F(TargetPanel, BarSpritesTakeTurns) {
  SelectBoss(7, kChief, 1000, 1000);
  // Four sprites repeat: bar n uses (n - 1) % 4 + 1, so bar 5 is bosshp1 again. The back shows the
  // sprite of bar n - 1, the one that appears as the front bar empties: bosshp4 under bar 5. Bar 1
  // has none below it and takes bosshp1.
  const char* fills[] = {"bosshp1", "bosshp2", "bosshp3", "bosshp4", "bosshp1", "bosshp2"};
  const char* backs[] = {"bosshp1", "bosshp1", "bosshp2", "bosshp3", "bosshp4", "bosshp1"};
  for (int n = 1; n <= 6; ++n) {
    th->SetBossHpImg(n);
    EXPECT_EQ(Fill(), std::string("UI/Textures/Bosshpbar:") + fills[n - 1]) << n;
    EXPECT_EQ(Back(), std::string("UI/Textures/Bosshpbar:") + backs[n - 1]) << n;
  }
  // A bar number of 0 changes nothing; the fill is still that of bar 6.
  th->SetBossHpImg(0);
  EXPECT_EQ(Fill(), "UI/Textures/Bosshpbar:bosshp2");
}

TEST_F(TargetPanel, ADrainEmptiesBarsOneByOneThenTweensTheLast) {
  // 900 is three bars of 251 and 147 of the fourth; 200 lies in the first. The drain therefore has
  // to pass through three bar changes.
  SelectBoss(7, kChief, 900, 1000);
  ASSERT_EQ(Count(), 4);
  th->SetTargetHp(200, 1000);
  ASSERT_TRUE(th->mTween);
  // The hit only starts the sequence. The front bar keeps its sprite until it has run empty.
  EXPECT_EQ(Fill(), "UI/Textures/Bosshpbar:bosshp4");
  struct Sample {
    float at;  // seconds since the hit
    int64_t count;
    const char* fill;
  };
  // A bar changes about every 0.05 s, and the samples lie just before the first change and just
  // after each one. Times on the boundary itself would depend on float rounding.
  const Sample samples[] = {{0.04f, 4, "bosshp4"}, {0.06f, 3, "bosshp3"}, {0.11f, 2, "bosshp2"}, {0.16f, 1, "bosshp1"}};
  float t = 0;
  for (const Sample& s : samples) {
    // The times count from the hit, so only the difference to the previous sample is stepped.
    StepFor(s.at - t);
    t = s.at;
    EXPECT_EQ(Count(), s.count) << s.at;
    EXPECT_EQ(Fill(), std::string("UI/Textures/Bosshpbar:") + s.fill) << s.at;
    EXPECT_GT(th->lastHpValue, 200) << s.at;  // the number moves over 0.2 s
    EXPECT_LT(th->lastHpValue, 900) << s.at;
  }
  EXPECT_FALSE(th->_bossHpBackObj->activeSelf());  // one bar left: nothing under it
  // Brings the total to 0.22 s, just past the end of the 0.2 s sequence.
  StepFor(0.06f);
  EXPECT_FLOAT_EQ(Bar(), 200.f / 251);
  EXPECT_EQ(th->lastHpValue, 200);
  EXPECT_EQ(th->_oBossHpValue->text, "200/1000");
  EXPECT_FALSE(th->mTween->IsActive());
  EXPECT_TRUE(Shown());
  // A drain that ends above 0 must not close the panel.
  EXPECT_EQ(Calls(), "");
}

TEST_F(TargetPanel, TheSameBarTweensOverThreeTenthsAndHealingShowsAtOnce) {
  SelectBoss(7, kChief, 900, 1000);
  th->SetTargetHp(800, 1000);  // still bar 4 (753 and up)
  // Both 900 and 800 lie in the fourth bar, which starts above 753, so the fill goes straight from
  // 147/251 to 47/251. At 0.15 s it must be between the two; a 0.2 s tween would pass here as
  // well, and the end value is checked after 0.31 s.
  StepFor(0.15f);
  EXPECT_GT(Bar(), 47.f / 251);
  EXPECT_LT(Bar(), 147.f / 251);
  StepFor(0.16f);
  EXPECT_FLOAT_EQ(Bar(), 47.f / 251);
  EXPECT_EQ(th->lastHpValue, 800);

  // Healing in the middle of a drain: shown at once, and the drain does not come back.
  th->SetTargetHp(100, 1000);
  StepFor(0.05f);
  // 700 counts as a heal only if the shown number has already dropped below it. At an even pace
  // from 800 to 100 over 0.2 s it would be at 625 by now.
  ASSERT_LT(th->lastHpValue, 700);
  th->SetTargetHp(700, 1000);
  EXPECT_EQ(Count(), 3);
  // 700 - 2 * 251 = 198 in the third bar.
  EXPECT_FLOAT_EQ(Bar(), 198.f / 251);
  EXPECT_EQ(th->_oBossHpValue->text, "700/1000");
  // Longer than the rest of the old drain, which would have moved the bar on towards 100 had it
  // kept running.
  StepFor(0.3f);
  EXPECT_EQ(Count(), 3);
  EXPECT_FLOAT_EQ(Bar(), 198.f / 251);
  EXPECT_EQ(th->lastHpValue, 700);

  // A heal into a new bar shows it with the floor.
  th->SetTargetHp(252, 1000);
  // Lets the drain from 700 finish, so that 253 is a heal of one point over a settled 252.
  StepFor(0.3f);
  th->SetTargetHp(253, 1000);
  EXPECT_EQ(Count(), 2);
  EXPECT_FLOAT_EQ(Bar(), 0.03f);  // 2 of 251
}

TEST_F(TargetPanel, ZeroHpDrainsThenCloses) {
  // The same target: the bars drain and the panel closes at the end of the sequence.
  SelectBoss(7, kChief, 600, 1000);
  // 600 is two bars of 251 and 98 of a third.
  ASSERT_EQ(Count(), 3);
  th->SetTargetHp(0, 1000);
  StepFor(0.1f);
  // Halfway through the drain the panel must still be open, though the HP is already 0.
  EXPECT_TRUE(Shown());
  StepFor(0.1f);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(th->lastHpCount, 0);
  EXPECT_EQ(th->lastHpValue, 0);
  EXPECT_EQ(Calls(), "TargetHeadChange(false)");

  // A new target with 0 HP: closed at once.
  SelectBoss(8, kChief, 0, 1000);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Calls(), "TargetHeadChange(false)");
}

TEST_F(TargetPanel, ClearingAsDeathAnimatesABossOnly) {
  SelectBoss(7, kChief, 300, 1000);
  // True means the target died: a boss drains from its last HP to 0 of the last known maximum, and
  // closes only when that has ended. False closes it at once.
  th->ClearTargetInfoEx(true);
  EXPECT_TRUE(Shown());
  StepFor(0.2f);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(th->_oBossHpValue->text, "0/1000");
  EXPECT_EQ(Calls(), "TargetHeadChange(false)");

  SelectBoss(8, kChief, 300, 1000);
  th->ClearTargetInfoEx(false);
  EXPECT_FALSE(Shown());

  SelectMonster(3, kWolf, 5, "", "icons/other/wolf.png");
  th->SetTargetHp(40, 100);
  Calls();
  // An ordinary monster has no drain sequence, so even a death closes the panel in the same call.
  th->ClearTargetInfoEx(true);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Calls(), "TargetHeadChange(false)");
}

TEST_F(TargetPanel, HiddenNumbersAndAnger) {
  SelectBoss(7, kHidden, 500, 1000);
  EXPECT_FALSE(th->_oBossHpValue->gameObject()->activeSelf());
  EXPECT_TRUE(th->oPanelAnger->activeSelf());
  EXPECT_EQ(th->oTextAnger->text, "7");
  // The next boss's row has no anger value and does not hide its HP, so both widgets must be set
  // again on every selection and not just when they turn on.
  SelectBoss(8, kChief, 500, 1000);
  EXPECT_TRUE(th->_oBossHpValue->gameObject()->activeSelf());
  EXPECT_FALSE(th->oPanelAnger->activeSelf());
  // Level 0: the name alone.
  Spawn(9, kChief, 10, 10);
  // Spawned and selected separately because SelectBoss passes the default level of 12.
  SelectMonster(9, kChief, 0);
  EXPECT_EQ(th->_targetBossName->text, "Chief");
}

TEST_F(TargetPanel, ClicksOnThePanelAndTheCloseButton) {
  SelectPlayer(42, 30);
  Calls();
  // The icon's world position makes up the first three arguments of the click call; id, name,
  // level and the picture number follow.
  th->_targetIcon->transform()->SetPosition(Vector3(1.5f, 2, 0));
  auto click = [](GameObject* go) {
    EventTriggerListener::Get(go, EventTriggerType::PointerClick, true)->Invoke(nullptr);
  };
  click(panel.Get());
  EXPECT_EQ(Calls(), "ClickSelecteTarget(1.5,2,0,42,Rival,30,3)");
  SelectMonster(3, kWolf, 5, "", "icons/other/wolf.png");
  // Only a player target answers a click on the panel.
  click(panel.Get());
  EXPECT_EQ(Calls(), "");
  click(th->oBtnClose.Get());
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Calls(), "TargetHeadChange(false)");
}

TEST_F(TargetPanel, OnlyTheLatestSelectionSetsTheMonsterIcon) {
  // Both loads stay open: two requests for the same sheet, of which only the second belongs to the
  // current target.
  SelectMonster(3, kWolf);
  SelectMonster(4, kWolf);
  ASSERT_EQ(atlases.size(), 2u);
  ResHelper::SpriteTable sheet{{"monsterHead_13", MakeRef<Sprite>("monsterHead_13", nullptr, Rect(0, 0, 8, 8),
                                                                   Vector2(0.5f, 0.5f))}};
  // Cleared so that a sprite from before cannot be taken for the loaded one.
  th->_targetIcon->sprite.Reset();
  // The sheet does contain the icon, so the sprite stays empty only because this answer belongs to
  // an older selection.
  atlases[0].done(&sheet);
  EXPECT_FALSE(th->_targetIcon->sprite);
  atlases[1].done(&sheet);
  ASSERT_TRUE(th->_targetIcon->sprite);
  EXPECT_EQ(th->_targetIcon->sprite->name(), "monsterHead_13");

  // Icon files: the earlier load arriving last does not win either.
  SelectMonster(5, kWolf, 5, "", "icons/other/wolf.png");
  SelectMonster(6, kWolf, 5, "", "icons/other/fox.png");
  ASSERT_EQ(iconLoads.size(), 2u);
  // Finished in reverse order: the newer fox first, then the wolf. The 6 x 5 size shows that the
  // fox stayed.
  iconLoads[1].done(MakeRef<Texture2D>("fox", 6, 5, std::vector<uint8_t>{}));
  iconLoads[0].done(MakeRef<Texture2D>("wolf", 4, 4, std::vector<uint8_t>{}));
  EXPECT_EQ(th->_targetIcon->sprite->rect(), Rect(0, 0, 6, 5));
  EXPECT_EQ(th->rect, Rect(0, 0, 6, 5));
  EXPECT_FLOAT_EQ(th->_targetIcon->transform()->localScale().x, 1);

  // A photo asked for while a monster shows is not asked for.
  th->UpdateTargetHeadIcon("777", 1);
  EXPECT_EQ(th->fileName, "");
}

TEST_F(TargetPanel, IconPathsThatLeaveThePackageAreRefused) {
  OvyraTest::LogCapture log;
  // A step up at the start, a backslash, an absolute path and a step up in the middle. Each is
  // refused before loadIcon is called, with one log line.
  for (const char* bad : {"../secret.png", "icons\\other.png", "/etc/passwd", "icons/../../x.png"}) {
    SelectMonster(3, kWolf, 5, "", bad);
    EXPECT_TRUE(iconLoads.empty()) << bad;
  }
  EXPECT_EQ(log.CountContaining("target icon name refused"), 4);
  // The zero character is added on its own, because a string built from a literal would end there.
  // This name comes after the count above and is not part of it.
  std::string nul = std::string("icons/a") + '\0' + ".png";
  SelectMonster(3, kWolf, 5, "", nul);
  EXPECT_TRUE(iconLoads.empty());
}

}  // namespace target_head_test
