// The language, rank and skill effect tables, read from a package folder the test writes;
// and what the actors take from them: action effects, the selection marker's effect rows.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "actor_fixture.h"
#include "framework/DataManager.h"
#include "fx/EffectDataProvider.h"
#include "fx/EffectManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace actor_fixture;

// Points DataManager at a temp folder, so each test writes the CSV tables it needs and then loads
// them. The localCSV flag, the CSV path and the effect provider are process-wide statics, so they
// are saved and put back around each test.
class Tables : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    savedLocal = DataManager::localCSV;
    savedPath = DataManager::csvPath;
    DataManager::localCSV = true;
    DataManager::csvPath = dir.string();
  }
  // The provider pointer goes back first: DataManager holds a raw pointer to the provider owned by
  // this fixture, which dies with it. The flag and path return after Reset, and the base fixture
  // is torn down last, the reverse of SetUp.
  void TearDown() override {
    DataManager::effectDataProvider = savedEffects;
    DataManager::Reset();
    DataManager::localCSV = savedLocal;
    DataManager::csvPath = savedPath;
    ActorFixture::TearDown();
  }
  void Table(const std::string& name, const std::string& text) { dir.Write("data/" + name, text); }
  // The effect tables written so far, as the client's provider.
  void LoadEffectTables() {
    // Writes a header-only skill table when the test gave none, so rows a test has already written
    // are never overwritten. Tables must therefore be written before this call.
    if (!std::filesystem::exists(dir.path() / "data" / EffectDataProvider::kSkillEffectTable))
      Table(EffectDataProvider::kSkillEffectTable, "ActorId:UInteger16,Id:UInteger16,AssetBundleName,AssetName\n");
    effects = std::make_unique<EffectDataProvider>();
    effects->Load();
    DataManager::effectDataProvider = effects.get();
  }

  OvyraTest::TempDir dir{"actor-tables"};
  bool savedLocal = false;
  std::optional<std::string> savedPath;
  std::unique_ptr<EffectDataProvider> effects;
  // Read when the fixture is constructed, before SetUp or a test can install another provider.
  EffectDataProvider* savedEffects = DataManager::effectDataProvider;
};

// Key 58 stands twice in Lang3, and the second text replaces the first. Numbers other than 3 and 8
// give null instead of an empty table.
TEST_F(Tables, LanguageFilesThreeAndEightOnlyAndTheLaterRowWins) {
  Table("configs/lang/Lang3.csv", "nIndex:UInteger32,sString:String\n58,first\n58,Target locked\n1,Safe\n");
  Table("configs/lang/Lang8.csv", "nIndex:UInteger32,sString:String\n1,{0}'s general\n");
  LangDataProvider p;
  p.Load();
  for (uint32_t n : {0u, 1u, 2u, 4u, 7u, 9u}) EXPECT_EQ(p.GetLangFile(n), nullptr) << n;
  ASSERT_NE(p.GetLangFile(3), nullptr);
  ASSERT_NE(p.GetLangFile(8), nullptr);
  ASSERT_NE(p.GetLangFile(3)->Item(58), nullptr);
  EXPECT_EQ(*p.GetLangFile(3)->Item(58), "Target locked");
  EXPECT_EQ(*p.GetLangFile(8)->Item(1), "{0}'s general");
  EXPECT_EQ(p.GetLangFile(3)->Item(2), nullptr);
  // Each language keeps its own rows: 58 exists only in Lang3, and asking Lang8 for it doesn't
  // fall back to the other language.
  EXPECT_EQ(p.GetLangFile(8)->Item(58), nullptr);

  // A second load of the same numbers is refused and keeps what the first read.
  Table("configs/lang/Lang3.csv", "nIndex:UInteger32,sString:String\n58,changed\n");
  // Captures from here on, so the count covers the second load alone: two errors, one for each
  // language already held, though only Lang3 was rewritten.
  OvyraTest::LogCapture log;
  p.Load();
  EXPECT_EQ(*p.GetLangFile(3)->Item(58), "Target locked");
  EXPECT_EQ(log.Errors().size(), 2u);
}

// Id 2 appears twice and the later row, [Major], is kept. Ids 0 and 3, on either side of the
// table, give null, so callers have to check before reading sName.
TEST_F(Tables, RankWithoutARowIsNull) {
  Table("configs/militaryrank/militaryRank.csv", "nId:UInteger32,sName:String\n1,[Private]\n2,[Captain]\n2,[Major]\n");
  MilitaryDataProvider p;
  p.Load();
  ASSERT_NE(p.GetMilitaryInfo(1), nullptr);
  EXPECT_EQ(p.GetMilitaryInfo(1)->sName, "[Private]");
  EXPECT_EQ(p.GetMilitaryInfo(2)->sName, "[Major]");
  EXPECT_EQ(p.GetMilitaryInfo(0), nullptr);
  EXPECT_EQ(p.GetMilitaryInfo(3), nullptr);
}

// Of the three skill rows, 201 and 202 carry ActorId 5 and are taken; 203 belongs to 6 and is left
// out. The taken rows are keyed by AssetName, so "Born" leads to 202.
TEST_F(Tables, AnActorTakesTheSkillEffectsOfItsKeyAtInit) {
  Table(EffectDataProvider::kEffectTable, "Id:UInteger16,AssetBundleName,AssetName\n");
  Table(EffectDataProvider::kSkillEffectTable,
        "ActorId:UInteger16,Id:UInteger16,AssetBundleName,AssetName\n"
        "5,201,fx/a.prefab,Attack1\n5,202,fx/b.prefab,Born\n6,203,fx/c.prefab,Attack1\n");
  LoadEffectTables();
  // A monster's key is its row's model.
  MonsterInfo row;
  // Row id and model differ on purpose: a lookup by row id 3 would find no effects, while model 5
  // finds two.
  row.Id = 3;
  row.ModelId = 5;
  row.bNotShowLevel = true;
  plainMonsters.AddMonsterInfo(row);
  // Effects are taken during creation, so the tables and the monster row must be in place before
  // this call. Here 9 is the actor's id and 3 selects the row.
  auto* m = static_cast<Monster*>(ActorMgr::CreateActor(ActorType::eMonster, 0, 9, 3, 0, 0, 0));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->m_effects.size(), 2u);
  EXPECT_EQ(m->m_effects["Born"].Id, 202u);
}

TEST_F(Tables, SelectionMarkerByTheLocalPlayersAttackAnswer) {
  Table("configs/effect/effect.csv",
        "Id:UInteger16,AssetBundleName,AssetName\n104,fx/friend.prefab,friend\n"
        "107,fx/enemy.prefab,enemy\n");
  LoadEffectTables();
  Ref<GameObject> host = GameObject::Create("EffectManager");
  Ref<EffectManager> fx(host->AddComponent<EffectManager>());
  // Builds the marker afresh and returns its effect id, or 0 when there is none. The old one has
  // to be destroyed first, because createSelectedEffect keeps an existing marker and the previous
  // choice would be read again.
  auto marker = [&](CustomActor* a) -> uint32_t {
    a->m_EffectMgr = fx.Get();
    a->destorySelectedEffect();
    a->createSelectedEffect();
    return a->selectedEffectIns ? a->selectedEffectIns->EffectData.Id : 0;
  };

  // Without a local player every marker is the friendly one.
  Monster* wolf = Make(5);
  EXPECT_EQ(marker(wolf), 104u);

  ActorMgr::localPlayerId = 1;
  // Only the wolf is handed to Hunting along with the local player, so it alone moves to the enemy
  // marker 107; the NPC and the pet stay at 104.
  Hunting(Make<LocalPlayer>(1, ActorType::ePlayer), {wolf});
  auto* npc = Make<NPC>(6, ActorType::eFunNpc);
  auto* pet = Make<Pet>(7, ActorType::ePet);
  EXPECT_EQ(marker(wolf), 107u);
  EXPECT_EQ(marker(npc), 104u);
  EXPECT_EQ(marker(pet), 104u);

  // An existing marker stays; the scene switched off shows none.
  Ref<EffectInstance> first = wolf->selectedEffectIns;
  wolf->createSelectedEffect();
  // Compares the instances, not their ids: a rebuilt marker would also carry 107 and go unnoticed.
  EXPECT_EQ(wolf->selectedEffectIns, first);
  CustomActor::smapShow = false;
  EXPECT_EQ(marker(wolf), 0u);
  // The switch is static and would carry over into later tests. The check before it is an EXPECT,
  // which doesn't leave the test, so this line is reached even on failure.
  CustomActor::smapShow = true;

  // The selected target's marker is chosen again once the answer changes.
  ActorMgr::SetCurrentSelectTarget(wolf, false);
  wolf->UpdateSelectedEffect();
  ASSERT_TRUE(wolf->selectedEffectIns);
  EXPECT_EQ(wolf->selectedEffectIns->EffectData.Id, 107u);
  // Death alone turns the answer: the wolf is still selected, but its next update swaps 107 for
  // 104.
  wolf->battleModule->IsDie = true;
  wolf->UpdateSelectedEffect();
  ASSERT_TRUE(wolf->selectedEffectIns);
  EXPECT_EQ(wolf->selectedEffectIns->EffectData.Id, 104u);
  // An actor that is not the target loses its marker.
  npc->UpdateSelectedEffect();
  // The NPC still carried the 104 marker built through the lambda above, so this shows a removal
  // and not just an absence.
  EXPECT_FALSE(npc->selectedEffectIns);
}

// The effect table holds only 104, while the actor's own rows use 901 and 902. Both still play, so
// the row in m_effects is enough by itself.
TEST_F(Tables, ActionPlaysItsSkillRowWhetherOrNotTheEffectTableHasItsId) {
  Table("configs/effect/effect.csv", "Id:UInteger16,AssetBundleName,AssetName\n104,fx/f.prefab,f\n");
  LoadEffectTables();
  Ref<GameObject> host = GameObject::Create("EffectManager");
  Ref<EffectManager> fx(host->AddComponent<EffectManager>());
  Monster* m = Make(5);
  m->setModelId(5, false);
  Finish(MonsterAb(5), kBody);
  Finish(MonsterAb(0), kPlain);
  // The model's two loads are finished first, then one frame lets the actor take them up; the
  // animation is checked before any action is set.
  Frame();
  ASSERT_TRUE(m->ActorAnimation());
  m->m_EffectMgr = fx.Get();
  auto row = [](uint16_t id, const char* bundle, const char* asset) {
    SkillEffectData d;
    d.Id = id;
    d.AssetBundleName = bundle;
    d.AssetName = asset;
    d.BuildVariantNames();
    return d;
  };
  m->m_effects = {{"Idle", row(901, "fx/idle.prefab", "Idle")}, {"Run", row(902, "fx/run.prefab", "Run")}};
  // Emptied so that the later count of one can only come from the Run action.
  m->m_effectInstances.clear();
  m->SetAction(CustomActor::ActionType::Idle, 0, 0, 0, true, false);
  ASSERT_TRUE(m->m_LoopEffect);
  EXPECT_EQ(m->m_LoopEffect->EffectData.Id, 901u);
  // Idle, called with true as fifth argument, left its effect in m_LoopEffect; Run, called with
  // false, puts its effect into the instance list.
  m->SetAction(CustomActor::ActionType::Run, 0, 0, 0, false, false);
  ASSERT_EQ(m->m_effectInstances.size(), 1u);
  EXPECT_EQ(m->m_effectInstances[0]->EffectData.Id, 902u);
}

// An actor asks each of its effect instances whether it still plays: one loading is kept, one
// loaded whose particles are gone is destroyed and dropped at the actor's next update.
TEST_F(Tables, AnActorDropsTheEffectsThatNoLongerPlay) {
  Monster* m = Make(5);
  ASSERT_TRUE(m);
  Ref<EffectInstance> loading = MakeRef<EffectInstance>();
  loading->state = static_cast<int32_t>(LoadState::Loading);
  // Left in its default state and without particles, which counts as no longer playing.
  Ref<EffectInstance> ended = MakeRef<EffectInstance>();
  m->m_effectInstances = {loading, ended};
  Frame();
  ASSERT_EQ(m->m_effectInstances.size(), 1u);
  EXPECT_EQ(m->m_effectInstances[0].Get(), loading.Get());
  // The test's own reference keeps the instance readable after the actor has dropped it from the
  // list.
  EXPECT_EQ(ended->State(), LoadState::Destoryed);
}

}  // namespace
