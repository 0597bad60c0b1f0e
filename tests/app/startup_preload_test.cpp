// The late start-up steps on their own: the preload with an empty or unknown table, the
// interface pool reserves and the font warm-up, the tuning values (with a key missing), and
// the timed notice before the version check.
#include "fx/SettingManager.h"
#include "tests/app/StartupTestSupport.h"

#include <algorithm>
#include <map>

#include "actors/ActorMgr.h"
#include "actors/ActorShowTables.h"
#include "framework/DataManager.h"
#include "framework/Language.h"
#include "framework/Util.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/PlayerPrefs.h"
#include "fx/EffectManager.h"
#include "scene/QualityManager.h"
#include "net/LogicManager.h"
#include "net/NetworkManager.h"
#include "fx/SoundManager.h"
#include "control/LocalPlayer.h"
#include "engine/bundle/Template.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"
#include "ui/UIPools.h"
#include "ui/UIWidgets.h"
#include "tests/support/SourceTree.h"

using namespace OvyraExtend;
using namespace OvyraEngine;
using namespace StartupTest;

namespace OvyraExtend {
// The game manager without its start-up chain, so a step can be run by itself.
class StepOnlyGameManager final : public GameManager {
  OVYRA_TYPE(StepOnlyGameManager)

 protected:
  // Empty on purpose: the frame that tests run after adding the component must not start the
  // routine, because they call ProcessPreLoad or ApplyTuningValues themselves.
  void Start() override {}
};
OVYRA_TYPE_IMPL(StepOnlyGameManager, GameManager, "", kGameModule, kTypeNone)
}  // namespace OvyraExtend

namespace {

// Fills the name and the integer value only. The name doubles as the key when a test files the row
// in dicGlobalInfo, so it must match the tuning key exactly.
GlobalInfo Int(const std::string& name, int32_t v) {
  GlobalInfo g;
  g.Name = name;
  g.IntegerValue = v;
  return g;
}
// Same as Int for a value the table stores as a double; nLoadSoundExpireTime is the one row here
// built this way.
GlobalInfo Real(const std::string& name, double v) {
  GlobalInfo g;
  g.Name = name;
  g.DoubleValue = v;
  return g;
}

// Gives each test an empty global table, reset interface pools and a label with a font of its own,
// so a step can be run and its effects counted from a known start.
class StartupSteps : public StartupFixture {
 protected:
  void SetUp() override {
    // The base set-up has to come first: the Canvas looked up below is dereferenced without a
    // check.
    StartupFixture::SetUp();
    DataManager::globalDataProvider = std::make_unique<GlobalDataProvider>();
    // The pools are reached through static accessors and outlive a test, so reserves left by an
    // earlier one would distort the counts expected here.
    ResetUIPools();
    label = GameObject::Find("Canvas")->AddComponent<Text>();
    // A new font per test lets the warm-up test expect exactly one request on it.
    label->font = MakeRef<Font>("UIFont");
  }
  void TearDown() override {
    // Undone in reverse order: the global table and the pools go before the base fixture takes
    // down what it set up.
    DataManager::globalDataProvider.reset();
    ResetUIPools();
    StartupFixture::TearDown();
  }
  // Expects a GameObject called GameManager to exist already. Tests that start a coroutine on the
  // result run one frame first.
  Ref<StepOnlyGameManager> Manager() {
    return GameObject::Find("GameManager")->AddComponent<StepOnlyGameManager>();
  }

  Ref<Text> label;
  LogLines log;
};

TEST_F(StartupSteps, EmptyPreloadTableStillReservesPoolsAndWarmsTheFont) {
  // Four characters, two Chinese and two Latin; the loop at the end of the test looks for each of
  // them in the label's font.
  Resources::Register("Text", MakeRef<TextAsset>("Text", "启动ab"));
  auto gm = Manager();
  Engine::Frame(0.016f);
  Ref<Coroutine> pre = gm->StartCoroutine(gm->ProcessPreLoad(&gm->viewLoader));
  ASSERT_TRUE(Until([&] { return pre->IsDone(); }, 0.016f, 5000));
  EXPECT_EQ(HeadTitleControllerPool::instance().minReserveCount(), 60);
  EXPECT_EQ(HeadTitleControllerPool::instance().latten(), 60);
  EXPECT_EQ(TalkControllerPool::instance().minReserveCount(), 10);
  EXPECT_EQ(TalkControllerPool::instance().latten(), 30);  // its keep time is not changed
  // The two tip pools keep separate reserves, 60 without an icon and 15 with one, which together
  // make the 75 tip copies counted in the next test.
  EXPECT_EQ(PanelFloatTipPool::noIcon().minReserveCount(), 60);
  EXPECT_EQ(PanelFloatTipPool::withIcon().minReserveCount(), 15);
  EXPECT_EQ(PanelFloatTipPool::withIcon().latten(), 60);
  // One request covers the whole warm-up text; asking character by character would give 4.
  EXPECT_EQ(label->font->requestCount(), 1);
  for (char32_t c : {U'启', U'动', U'a', U'b'}) EXPECT_TRUE(label->font->HasCharacter(c));
  EXPECT_EQ(log.Count("-=--- cost time LoadShaders, "), 1);
  EXPECT_EQ(log.Count("", LogType::Error), 0);
}

TEST_F(StartupSteps, ThePoolReservesCopyTheirTemplatesTitlesFirstThenBubblesThenTips) {
  // Both registrations run before the templates are parsed and copied, since the JSON refers to
  // components by type name.
  RegisterUITemplateComponents();
  RegisterUIWidgetTemplateComponents();
  std::map<std::string, Ref<Template>> templates;
  for (auto [name, file] : {std::pair{"HeadTitleComp", "head_title_comp.json"},
                            std::pair{"TalkComponent", "talk_component.json"},
                            std::pair{"PanelFloatTip", "panel_float_tip.json"}}) {
    templates[name] = Template::Parse(name, OvyraTest::BundleSource(file));
    // A template that fails to parse ends the test here, before the static hooks below are set.
    ASSERT_TRUE(templates[name]) << name;
  }
  // The copies asked for, as runs of one name.
  std::vector<std::pair<std::string, int>> runs;
  // Stands in for the bundle lookup and records requests run by run: a repeated name raises the
  // last entry's count, a different name opens a new entry. Pools filled in turns would therefore
  // produce extra entries and fail the comparison, even with the right totals.
  PooledUIObject::getPrefabObject = [&](const std::string& bundle, const std::string& name) -> Ref<GameObject> {
    EXPECT_EQ(bundle, "UI/Builds/Common");
    if (runs.empty() || runs.back().first != name) runs.push_back({name, 0});
    ++runs.back().second;
    auto it = templates.find(name);
    return it == templates.end() ? nullptr : it->second->Instantiate();
  };
  // The float panel loads the tips' sprites when it is made.
  PooledUIObject::getSprite = [](const std::string&, const std::string& name) -> Ref<Sprite> {
    return MakeRef<Sprite>(name, nullptr, Rect(0, 0, 8, 8), Vector2(0.5f, 0.5f));
  };
  GameObject::Create("BackLayer")->transform()->SetParent(GameObject::Find("Canvas")->transform(), false);
  auto gm = Manager();
  Engine::Frame(0.016f);
  Ref<Coroutine> pre = gm->StartCoroutine(gm->ProcessPreLoad(&gm->viewLoader));
  ASSERT_TRUE(Until([&] { return pre->IsDone(); }, 0.016f, 5000));
  // The prefab hook refers to locals of this test, so it must be cleared before they go out of
  // scope. The Get calls below need no new copies, as the reserves are already filled.
  PooledUIObject::getPrefabObject = nullptr;
  PooledUIObject::getSprite = nullptr;
  // Both tip pools copy the same template one after the other, so their 60 and 15 merge into a
  // single run of 75.
  const std::vector<std::pair<std::string, int>> want{{"HeadTitleComp", 60}, {"TalkComponent", 10}, {"PanelFloatTip", 75}};
  EXPECT_EQ(runs, want);
  Ref<HeadTitleController> title = HeadTitleControllerPool::instance().pool.Get();
  EXPECT_TRUE(title->HasCopy());
  EXPECT_FALSE(Util::IsValidPos(title->labelTrans.Get())) << "idle titles wait out of sight";
  HeadTitleControllerPool::instance().pool.Put(title);
  Ref<TalkController> talk = TalkControllerPool::instance().pool.Get();
  EXPECT_TRUE(talk->txtSay);
  TalkControllerPool::instance().pool.Put(talk);
  EXPECT_EQ(log.Count("", LogType::Error), 0);
}

TEST_F(StartupSteps, UnknownActionsAndBadEffectRowsEndWithAnErrorAndTheRestRuns) {
  // Three rows that fail in different ways: an action nobody knows, an id that does not parse, and
  // an id that parses but has no effect behind it.
  auto& rows = DataManager::globalDataProvider->PreLoadInfos;
  rows.push_back({"shader", "shaders/common", "", "", ""});
  rows.push_back({"LoadCommonEffect", "not-a-number", "", "", ""});
  rows.push_back({"LoadCommonEffect", "424242", "3", " true ", ""});  // no such effect
  auto gm = Manager();
  Engine::Frame(0.016f);
  Ref<Coroutine> pre = gm->StartCoroutine(gm->ProcessPreLoad(&gm->viewLoader));
  ASSERT_TRUE(Until([&] { return pre->IsDone(); }, 0.016f, 5000));
  EXPECT_EQ(log.Count("PreLoad Error unknow action shader", LogType::Error), 1);
  EXPECT_EQ(log.Count("is not a number", LogType::Error), 1);
  EXPECT_EQ(log.Count("no effect 424242", LogType::Error), 1);
  // Both effect jobs ended and were logged with their action and first argument.
  EXPECT_EQ(log.Count("-=--- cost time LoadCommonEffectnot-a-number, "), 1);
  EXPECT_EQ(log.Count("-=--- cost time LoadCommonEffect424242, "), 1);
  // The pools are reserved although every row failed, so a bad table does not cut the preload
  // short.
  EXPECT_EQ(HeadTitleControllerPool::instance().minReserveCount(), 60);
}

// Before the quality manager has a level the preload takes the high variant, whatever is stored.
TEST_F(StartupSteps, CommonEffectsPreloadTheHighVariantBeforeALevelAndAFailedLoadEndsTheJob) {
  // DataManager is given a plain pointer to this local, which is why it is set back to null before
  // the test returns.
  EffectDataProvider table;
  CommonEffectData row;
  row.Id = 5;
  row.AssetBundleName = "fx/common";
  row.AssetName = "Glow";
  // Has to follow the assignment of AssetName: the variant asked for later, Glow_h, is derived
  // from Glow.
  row.BuildVariantNames();
  table.m_effects.Set(5, row);
  DataManager::effectDataProvider = &table;
  PlayerPrefs::SetInt(SettingManager::SETTING_QUALITY_LEVEL, 1);  // stored, but the quality manager has no level yet
  Ref<EffectManager> effects = AppFacade::Instance()->AddManager<EffectManager>(ManagerName::Effect);
  std::vector<std::function<void(const ResourceManager::Objects&)>> waiting;
  std::vector<std::string> asked;
  // Nothing is loaded. The callback is kept so that the test decides when, and with what result,
  // the load ends.
  effects->loadAsset = [&](const std::string&, const std::string& asset,
                           std::function<void(const ResourceManager::Objects&)> done) {
    asked.push_back(asset);
    waiting.push_back(std::move(done));
  };
  DataManager::globalDataProvider->PreLoadInfos.push_back({"LoadCommonEffect", "5", "2", "", ""});
  auto gm = Manager();
  Engine::Frame(0.016f);
  Ref<Coroutine> pre = gm->StartCoroutine(gm->ProcessPreLoad(&gm->viewLoader));
  ASSERT_TRUE(Until([&] { return !waiting.empty(); }, 0.016f, 50));
  // One load has been asked for at this point, even though the row's second argument is 2.
  EXPECT_EQ(asked, (std::vector<std::string>{"Glow_h"}));
  waiting.front()(nullptr);  // no callback comes of a failed load: the job must not wait for one
  // An EXPECT and not an ASSERT, so that the clean-up below still runs if the job hangs. The bound
  // is 50 instead of the usual 5000, which leaves little room for a job that ends only by waiting.
  EXPECT_TRUE(Until([&] { return pre->IsDone(); }, 0.016f, 50));
  EXPECT_EQ(log.Count("Load EffectError fx/common, Glow_h", LogType::Error), 1);
  // The manager's loadAsset refers to the local vectors, so it is removed while they still exist.
  AppFacade::Instance()->RemoveManager(ManagerName::Effect);
  DataManager::effectDataProvider = nullptr;
  // Removes the stored quality level, which would otherwise be there for later tests.
  PlayerPrefs::DeleteAll();
}

// Every row's job is made before any runs; the jobs take their first step in the job loop,
// the last one first.
TEST_F(StartupSteps, JobsTakeTheirFirstStepInTheJobLoopLastFirst) {
  auto& rows = DataManager::globalDataProvider->PreLoadInfos;
  rows.push_back({"LoadPlayerDefaultModel", "first", "", "", ""});
  rows.push_back({"bogus", "", "", "", ""});
  rows.push_back({"LoadMonsterDefaultModel", "last", "", "", ""});
  auto gm = Manager();
  Engine::Frame(0.016f);
  Ref<Coroutine> pre = gm->StartCoroutine(gm->ProcessPreLoad(&gm->viewLoader));
  ASSERT_TRUE(Until([&] { return pre->IsDone(); }, 0.016f, 5000));
  // The lines giving the cost time do not contain this text, so only the error and the two job
  // lines are left, in the order they were logged.
  auto lines = log.Matching("PreLoad");
  // Gives the position of the first line containing the text, or the number of lines if none does.
  // With three lines a missing one yields 3, which matches none of the expected positions.
  auto at = [&](const std::string& part) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }) -
           lines.begin();
  };
  ASSERT_EQ(lines.size(), 3u);
  // The unknown action is the second row, yet its error comes first: it is reported while the jobs
  // are being made, before either of them has taken a step.
  EXPECT_EQ(at("PreLoad Error unknow action bogus"), 0);
  EXPECT_EQ(at("LoadMonsterDefaultModel last"), 1);
  EXPECT_EQ(at("LoadPlayerDefaultModel first"), 2);
  EXPECT_EQ(log.Count("-=--- cost time LoadPlayerDefaultModelfirst, "), 1);
  EXPECT_EQ(log.Count("-=--- cost time LoadMonsterDefaultModellast, "), 1);
}

TEST_F(StartupSteps, TuningValuesComeFromTheGlobalTableAndMissingKeysKeepTheirDefault) {
  auto& g = DataManager::globalDataProvider->dicGlobalInfo;
  // Seven of the eight keys looked at below; nPacketInvalidDistance is left out to exercise the
  // missing-key path.
  for (const GlobalInfo& i : {Int("nMaxProcessNet", 30), Int("nMaxActorCount", 5), Int("nMaxPacketCount", 200),
                              Real("nLoadSoundExpireTime", 120), Int("nMaxReadyModelTick", 8),
                              Int("nAutoFightMaxDis", 15), Int("nAndroidMaxEffectCount", 30)})
    g[i.Name] = i;
  // Set beforehand because the value is static: the check for 0 below then shows that the missing
  // key left it alone.
  LogicManager::packetInvalidDistance = 0;
  auto gm = Manager();
  gm->ApplyTuningValues();
  EXPECT_EQ(NetworkManager::MaxProcessTime, 30);
  EXPECT_EQ(NetworkManager::MaxActorCount, 5);
  EXPECT_EQ(NetworkManager::MaxPacketCount, 200);
  EXPECT_FLOAT_EQ(SoundManager::CommonLoadExpireTime, 120);
  EXPECT_EQ(ActorMgr::nMaxReadyModelTick, 8);
  // The table holds this one as an integer, and it arrives in a float setting.
  EXPECT_FLOAT_EQ(LocalPlayer::MaxAutoFighDist, 15);
  EXPECT_EQ(EffectManager::MaxCacheSize, 30);
  EXPECT_FLOAT_EQ(LogicManager::packetInvalidDistance, 0);  // not in this table
  EXPECT_EQ(log.Count("Tuning value nPacketInvalidDistance is not in the global table", LogType::Warning), 1);
  // These budgets are static too, so they go back to 0 for the tests that follow.
  NetworkManager::MaxProcessTime = NetworkManager::MaxActorCount = NetworkManager::MaxPacketCount = 0;
}

// A negative budget from the table is an error naming its row; the value before it stays.
TEST_F(StartupSteps, NegativeNetworkBudgetsInTheTableKeepTheirDefault) {
  auto& g = DataManager::globalDataProvider->dicGlobalInfo;
  // INT32_MIN is the extreme case: it has no positive counterpart in 32 bits, so it cannot be
  // handled by flipping the sign.
  for (const GlobalInfo& i : {Int("nMaxProcessNet", -1), Int("nMaxActorCount", -1), Int("nMaxPacketCount", INT32_MIN)})
    g[i.Name] = i;
  // Three different starting values show that each budget keeps its own. The 0 also shows that a
  // budget of zero is left as it is and not replaced.
  NetworkManager::MaxProcessTime = 30;
  NetworkManager::MaxActorCount = 0;
  NetworkManager::MaxPacketCount = 200;
  auto gm = Manager();
  gm->ApplyTuningValues();
  EXPECT_EQ(NetworkManager::MaxProcessTime, 30);
  EXPECT_EQ(NetworkManager::MaxActorCount, 0);
  EXPECT_EQ(NetworkManager::MaxPacketCount, 200);
  for (const char* row : {"nMaxProcessNet = -1", "nMaxActorCount = -1", "nMaxPacketCount = -2147483648"})
    EXPECT_EQ(log.Count(std::string("Tuning value ") + row + " is negative", LogType::Error), 1) << row;
  NetworkManager::MaxProcessTime = NetworkManager::MaxActorCount = NetworkManager::MaxPacketCount = 0;
}

TEST_F(StartupSteps, TheNoticeFadesInAndOutOverFourSecondsBeforeTheVersionCheck) {
  // Two seconds in and two out give the four seconds in the test's name; at 0.1 s a frame the
  // alpha moves by 0.05 per frame, hence the tolerance of 0.06 below.
  StartupServices::noticeFadeSeconds = 2;
  Resources::Register("PreventTips", Template::Parse("PreventTips", R"({"name": "PreventTips", "children": [
      {"name": "Tips", "components": [{"type": "RawImage"}]}]})"));
  GameObject::Create("TopCanvas");
  UseServerText("http://127.0.0.1:1/res");
  // The full manager is needed here, not the step-only one, because the notice belongs to the
  // start routine.
  auto gm = AddGameManager();
  Engine::Frame(0.1f);  // the first-frame hook starts the routine
  Ref<GameObject> notice = GameObject::Find("PreventTips");
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->transform()->parent(), GameObject::Find("TopCanvas")->transform());
  Ref<RawImage> image = Util::Child(notice.Get(), "Tips")->GetComponent<RawImage>();
  // With the first frame this makes 2.1 s, just past the peak of the fade.
  for (int i = 0; i < 20; ++i) Engine::Frame(0.1f);
  EXPECT_NEAR(image->color.a, 1.0f, 0.06f);
  // Now 4.0 s in total: the fade is only just ending, and the version check must not have begun.
  for (int i = 0; i < 19; ++i) Engine::Frame(0.1f);
  EXPECT_EQ(log.Count("InitializeAssetBundleManager usingCrc"), 0);
  // 4.5 s in total, enough for the notice to be destroyed and the check to start.
  for (int i = 0; i < 5; ++i) Engine::Frame(0.1f);
  EXPECT_FALSE(Alive(notice));
  // The reference still keeps the destroyed notice's image readable, so its last alpha can be
  // checked.
  EXPECT_LT(image->color.a, 0.06f);
  EXPECT_EQ(log.Count("InitializeAssetBundleManager usingCrc False"), 1);
}

}  // namespace

namespace {

// The default models go through the shared cache, the preloaded instances wait among its free
// ones, and a part whose load fails still ends the job.
TEST_F(StartupSteps, DefaultModelsArePreloadedIntoTheSharedCache) {
  ActorShowDataProvider shows;
  // Every row belongs to model 3, the id that the LoadPlayerDefaultModel row below asks for.
  auto row = [](uint16_t show, const char* ab, const char* mesh) {
    ActorShowData d;
    d.ModelId = 3;
    d.ShowId = show;
    d.AssetBundle = ab;
    d.Mesh = mesh;
    return d;
  };
  shows.AddShow(row(1, "b/body", "body"), CommonModelType::Body);
  shows.AddShow(row(1, "b/sword", "sword"), CommonModelType::Weapon);
  shows.AddShow(row(1, "b/broken", "broken"), CommonModelType::Weapon);
  DataManager::actorShowDataProvider = &shows;
  std::vector<std::pair<std::string, std::function<void(const ResourceManager::Objects&)>>> loads;
  // Keeps each callback with its bundle name, so that the loads can be finished later and one of
  // them made to fail.
  ActorMgr::Instance()->loadAsset = [&](const std::string& ab, const std::string&,
                                        std::function<void(const ResourceManager::Objects&)> done) {
    loads.emplace_back(ab, std::move(done));
  };
  auto& rows = DataManager::globalDataProvider->PreLoadInfos;
  rows.push_back({"LoadPlayerDefaultModel", "3", "1", "1", ""});
  rows.push_back({"LoadMonsterDefaultModel", "5", "", "", ""});
  auto gm = Manager();
  // Different counts for players and monsters, so the free instances expected below (2 and 3) show
  // which setting was used.
  gm->preloadPlayerModelCacheCount = 2;
  gm->preloadDefaultMonModelCount = 3;
  Engine::Frame(0.016f);
  Ref<Coroutine> pre = gm->StartCoroutine(gm->ProcessPreLoad(&gm->viewLoader));
  for (int i = 0; i < 5; ++i) Engine::Frame(0.016f);
  // Three parts of model 3 (body, sword, broken) plus the one monster model.
  ASSERT_EQ(loads.size(), 4u);
  auto tmpl = [] {
    return MakeRef<ObjectArray>(TypeOf<Object>(), std::vector<Ref<Object>>{Template::Parse("t", R"({"children": []})")});
  };
  // A null result plays the failed load. The callbacks must not ask for further loads here, since
  // loadAsset appends to the vector being walked.
  for (auto& [ab, done] : loads) done(ab == "b/broken" ? nullptr : tmpl());
  ASSERT_TRUE(Until([&] { return pre->IsDone(); }, 0.016f, 5000));
  ActorMgr* mgr = ActorMgr::Instance();
  // Monster id 5 becomes 00005.prefab: the id is padded with zeros to five digits.
  for (auto [ab, frees] : {std::pair<const char*, int>{"b/body", 2}, {"b/sword", 2},
                           {"Props/Prefabs/Character/Monster/00005.prefab", 3}}) {
    const auto* c = mgr->GetModelCache(ab);
    ASSERT_TRUE(c) << ab;
    // No one holds a preloaded instance yet; all of them sit in the free list.
    EXPECT_EQ(c->RefCount, 0) << ab;
    EXPECT_EQ(c->Frees->Count(), frees) << ab;
  }
  // The failed part leaves no cache entry behind.
  EXPECT_FALSE(mgr->GetModelCache("b/broken"));
  // The job ended because every load was answered, not because its time ran out.
  EXPECT_EQ(log.Count("did not finish within", LogType::Error), 0);
  DataManager::actorShowDataProvider = nullptr;
  ActorMgr::ResetAll();
}

}  // namespace

namespace {

// The player preload also loads the model's skill effects: the job waits for each of them,
// and one that cannot be loaded is logged and still counted, so the job ends.
TEST_F(StartupSteps, PlayerPreloadLoadsTheModelsSkillEffects) {
  EffectDataProvider effects;
  auto effect = [](const char* bundle, const char* name) {
    SkillEffectData d;
    d.AssetBundleName = bundle;
    d.AssetName = name;
    return d;
  };
  // Effects are filed by model id, then by name. Model 4's entry is the control: a preload of
  // model 3 must not touch it.
  effects.m_skill_effects[3]["Attack1"] = effect("effect/common", "Attack1");
  effects.m_skill_effects[3]["Born"] = effect("", "Born");
  effects.m_skill_effects[4]["Other"] = effect("effect/other", "Other");
  DataManager::effectDataProvider = &effects;
  auto& rows = DataManager::globalDataProvider->PreLoadInfos;
  rows.push_back({"LoadPlayerDefaultModel", "3", "1", "9", ""});  // no show rows: only the effects
  auto gm = Manager();
  Engine::Frame(0.016f);
  Ref<Coroutine> pre = gm->StartCoroutine(gm->ProcessPreLoad(&gm->viewLoader));
  ASSERT_TRUE(Until([&] { return pre->IsDone(); }, 0.016f, 5000));
  // Without a resource manager neither can load; both are named, the other model's is not.
  EXPECT_EQ(log.Count("PreLoad LoadPlayerDefaultModel 3: skill effect Attack1 cannot be loaded", LogType::Error), 1);
  EXPECT_EQ(log.Count("PreLoad LoadPlayerDefaultModel 3: skill effect Born cannot be loaded", LogType::Error), 1);
  EXPECT_EQ(log.Count("skill effect Other", LogType::Error), 0);
  // Failed effects are counted as done, so the job does not run into its time limit.
  EXPECT_EQ(log.Count("did not finish within", LogType::Error), 0);
  DataManager::effectDataProvider = nullptr;
}

}  // namespace
