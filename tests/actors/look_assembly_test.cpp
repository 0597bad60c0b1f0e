// Model names of every kind, the cache's count across a whole life, pre-made instances, the
// player look assembled from its parts and the self-contained show assembler.
#include "tests/actors/actor_fixture.h"

#include "actors/ActorShowLoader.h"
#include "actors/ActorShowTables.h"
#include "engine/core/Exception.h"

using namespace actor_fixture;

namespace {

// A body with the bones the look rows name.
const char* kRig = R"({"children": [
    {"name": "hand_r"}, {"name": "spine", "children": [{"name": "back_w"}, {"name": "wing_pt"}]},
    {"name": "shadow"}, {"name": "off", "active": false, "children": [{"name": "hand_r"}]}]})";

ActorShowData Show(uint16_t model, uint16_t show, const char* ab, const char* mesh, bool anim = false) {
  ActorShowData d;
  d.ModelId = model;
  d.ShowId = show;
  d.AssetBundle = ab;
  d.Mesh = mesh;
  d.IsAnim = anim;
  return d;
}

// The model and show tables are members of the fixture, and the data manager's static pointers
// refer to them for the length of one test. Model 3 has a numeric asset name and four attach
// points; model 4 has a text name and none.
class Looks : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    ActorModelData m;
    m.Id = 3;
    m.AssetBundleName = "Props/Prefabs/Character/Model/3.prefab";
    // A numeric name is padded to five digits, so 12 is expected as 00012; the text name of model
    // 4 comes back unchanged.
    m.AssetName = "12";
    // Two weapon points are set, so one weapon row yields two copies of the sword: the first for
    // back_w, the second for hand_r.
    m.WeaponIdle0 = "back_w";
    m.Weapon0 = "hand_r";
    m.Back = "spine";
    m.Wings = "wing_pt";
    models.Add(m);
    ActorModelData text;
    text.Id = 4;
    text.AssetBundleName = "ab4";
    text.AssetName = "body_a";
    models.Add(text);
    shows.AddShow(Show(3, 1, "b/body", "body"), CommonModelType::Body);
    shows.AddShow(Show(3, 1, "b/sword", "sword"), CommonModelType::Weapon);
    shows.AddShow(Show(3, 1, "b/cape", "cape"), CommonModelType::Back);
    shows.AddShow(Show(3, 1, "b/wing", "wing"), CommonModelType::Wing);
    WeaponShowData w;
    w.nUniId = 5;
    // The weapon, back and wing cases with id 5 in NamesOfEveryKind all expect this number in
    // their paths.
    w.AssetBundle = "10005";
    shows.m_weaponShowData.Set(5, w);
    DataManager::actorModelDataProvider = &models;
    DataManager::actorShowDataProvider = &shows;
  }
  void TearDown() override {
    // The reset runs while the tables can still be reached; the pointers are cleared afterwards
    // because the tables die with the fixture.
    ActorMgr::ResetAll();
    DataManager::actorModelDataProvider = nullptr;
    DataManager::actorShowDataProvider = nullptr;
    ActorFixture::TearDown();
  }
  void FinishAll(const char* json) {
    while (!pending.empty()) Finish(pending.front().ab, json);
  }
  ActorModelDataProvider models;
  ActorShowDataProvider shows;
};

TEST_F(Looks, NamesOfEveryKind) {
  struct Case {
    CommonModelType type;
    uint16_t id;
    const char* bundle;
    const char* asset;
    const char* error;
  } cases[] = {
      {CommonModelType::Monster, 7, "Props/Prefabs/Character/Monster/00007.prefab", "00007", nullptr},
      {CommonModelType::NPC, 7, "Props/Prefabs/Character/Monster/00007.prefab", "00007", nullptr},
      {CommonModelType::Other, 7, "Props/Prefabs/Character/Other/00007.prefab", "00007", nullptr},
      {CommonModelType::Ride, 7, "Props/Prefabs/Character/Ride/00007.prefab", "00007", nullptr},
      {CommonModelType::Weapon, 5, "Props/Prefabs/Character/Weapon/10005.prefab", "10005", nullptr},
      {CommonModelType::Back, 5, "Props/Prefabs/Character/Back/10005.prefab", "10005", nullptr},
      {CommonModelType::Wing, 5, "Props/Prefabs/Character/Wing/10005.prefab", "10005", nullptr},
      {CommonModelType::Weapon, 6, "", "", "WeaponShowData 6 is null"},
      {CommonModelType::Back, 6, "", "", "back 6 is null"},
      {CommonModelType::Wing, 6, "", "", "WingsShowData 6 is null"},
      {CommonModelType::FlyBack, 3, "Props/Prefabs/Other/Mirror/00012.prefab", "00012", nullptr},
      {CommonModelType::FlyBack, 6, "", "", "flyback 6 is null"},
      {CommonModelType::JianQi, 4, "ab4", "00000", nullptr},
      {CommonModelType::JianQi, 6, "", "", "JianQiData 6 is null"},
      {CommonModelType::Shenbin, 4, "ab4", "body_a", nullptr},
      {CommonModelType::Shenbin, 6, "", "", "Shenbin 6 is null"},
      {CommonModelType::Shouhu, 6, "", "", "Shouhu 6 is null"},
      {CommonModelType::ChangeShow, 4, "ab4", "body_a", nullptr},
      {CommonModelType::ChangeShow, 6, "", "", "ChangeShow 6 is null"},
      {CommonModelType::Treasure, 7, "Props/Prefabs/Character/YiBao/00007.prefab", "00007", nullptr},
      {CommonModelType::eActorModel, 3, "Props/Prefabs/Character/Model/3.prefab", "00012", nullptr},
      {CommonModelType::eActorModel, 4, "ab4", "body_a", nullptr},
      {CommonModelType::eActorModel, 6, "", "", "Common Actor Model Data 6 is null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.id);
    // Errors gather across calls, so they are cleared for each row; the comparison below then
    // demands exactly one message, or none.
    errors.clear();
    std::string asset;
    EXPECT_EQ(ActorMgr::GetCommonModelAssetLocation(c.type, c.id, asset), c.bundle);
    EXPECT_EQ(asset, c.asset);
    EXPECT_EQ(errors, c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
  }
  // A zero mirror number has no model.
  ActorModelData zero;
  zero.Id = 9;
  zero.AssetName = "0";
  models.Add(zero);
  std::string asset;
  EXPECT_EQ(ActorMgr::GetCommonModelAssetLocation(CommonModelType::FlyBack, 9, asset), "");
  // 262147 is 4 * 65536 + 3, so the id 3 stands in the low 16 bits.
  EXPECT_EQ(ActorMgr::GetCommonShowId(CommonModelType::Weapon, 3), 262147u);
  // The display text collides; nothing inside is keyed by it.
  EXPECT_EQ(ActorMgr::GetPlayerModelShowId(1, 23, 4, 5, 6), ActorMgr::GetPlayerModelShowId(12, 3, 4, 5, 6));
  // Run together, 1, 23, 4 and 12, 3, 4 both read 1234; the key has to keep the two apart.
  EXPECT_NE(ActorShowLoader::MakeShowKey(1, 23, 4), ActorShowLoader::MakeShowKey(12, 3, 4));
}

// Drives one cache entry through a scripted life and checks after every step that its count equals
// requests minus releases minus refusals. The count rises when a request is made, before the
// bundle has loaded. In the first life five requests, two refusals and three releases bring it
// back to 0, and only then do the sweeps begin.
TEST_F(Looks, CountHoldsAcrossLoadRefusalReleaseUnloadAndANewRequest) {
  std::vector<Ref<GameObject>> held;
  int requests = 0, releases = 0, refusals = 0;
  // The callback's result says whether the instance was taken. A null instance is turned down; any
  // other is stored first, and the comma expression then yields true.
  auto keep = [&](GameObject* g) { return g && (held.emplace_back(g), true); };
  auto refuse = [&](GameObject*) { return ++refusals, false; };
  enum Op { kKeep, kRefuse, kLoad, kReady, kRelease, kSweep, kGone };
  struct Step {
    Op op;
    float time = 0;
  } steps[] = {
      {kKeep},       {kRefuse},     {kKeep},       {kLoad},       {kReady},      {kRelease},
      {kKeep},       {kRefuse},     {kReady},      {kRelease},    {kRelease},
      {kSweep, 30},  // free copies are kept 120 s
      {kSweep, 121}, {kSweep, 125}, {kSweep, 131}, {kSweep, 142},                // the last one goes
      {kSweep, 150}, {kSweep, 203}, {kGone},                                     // idle for 60 s
      {kKeep},       {kLoad},       {kReady}};
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    switch (s.op) {
      case kKeep:
      case kRefuse:
        ++requests;
        // The two lambdas have different types, so one is converted to InstanceCallback to give
        // the conditional a common type.
        mgr->LoadCommonModel("ab", "m", s.op == kKeep ? ActorMgr::InstanceCallback(keep) : refuse);
        break;
      case kLoad:
        Finish("ab", kPlain);
        break;
      case kReady:
        mgr->UpdateReadyModel();
        break;
      case kRelease:
        ASSERT_FALSE(held.empty());
        // The instance is handed back while held still owns a reference to it, and only then is
        // that reference dropped.
        mgr->ReleaseCommonModel("ab", "m", held.back().Get());
        held.pop_back();
        ++releases;
        break;
      case kSweep:
        mgr->CheckUnusedCommonModel(s.time, false);
        break;
      case kGone:
        EXPECT_FALSE(mgr->GetModelCache("ab"));
        // The tallies restart together with the entry, or the formula would carry the first life's
        // numbers into the second.
        requests = releases = refusals = 0;  // a fresh entry counts from zero
        break;
    }
    // Once the entry has been removed there is no count to compare, so the check is skipped.
    if (const auto* c = mgr->GetModelCache("ab")) {
      EXPECT_EQ(c->RefCount, requests - releases - refusals);
    }
  }
  // All five requests of the first life share one load; the second load belongs to the request
  // made after the entry was gone.
  EXPECT_EQ(loadsStarted["ab"], 2);
  EXPECT_EQ(held.size(), 1u);
}

// The refused request gets the bundle loaded without leaving a user behind, so the count is 0 when
// the copies are made ahead.
TEST_F(Looks, PreMadeInstancesAreServedAtOnceAndNeverExpire) {
  mgr->LoadCommonModel("ab", "m", [](GameObject*) { return false; });
  Finish("ab", kPlain);
  mgr->UpdateReadyModel();
  mgr->CacheCommonModel("ab", "m", 3);
  EXPECT_EQ(mgr->GetModelCache("ab")->Frees->Count(), 3);
  EXPECT_EQ(mgr->GetModelCache("ab")->RefCount, 0);
  // The sweeps run from 1 to 396 s, well past both the 120 s for free copies and the 60 s for an
  // idle entry.
  for (float t = 1; t < 400; t += 5) mgr->CheckUnusedCommonModel(t, false);
  ASSERT_TRUE(mgr->GetModelCache("ab"));
  EXPECT_EQ(mgr->GetModelCache("ab")->Frees->Count(), 3);
  // The number is a total to reach, not an amount to add: asking for 2 with 3 free leaves 3.
  mgr->CacheCommonModel("ab", "m", 2);  // already enough
  EXPECT_EQ(mgr->GetModelCache("ab")->Frees->Count(), 3);
  bool now = false;
  // No UpdateReadyModel follows, so the flag can only be set if the callback runs inside this
  // call.
  mgr->LoadCommonModel("ab", "m", [&](GameObject* g) { return now = g != nullptr; });
  EXPECT_TRUE(now);
}

// Assembles body, weapon, back and wing into one model and checks both the order of the parts and
// the bones they hang on. The finish callback runs from UpdateReadyModel, after all four bundles
// have arrived.
TEST_F(Looks, PlayerLookHangsEachAttachPointAndPrefixesOnce) {
  GameObject* got = nullptr;
  std::vector<std::string> parts;
  auto finish = [&](GameObject* model, const ActorMgr::PartObjects& objs, const ActorMgr::PartRows&, uint16_t body) {
    got = model;
    EXPECT_EQ(body, 1);
    parts.clear();
    for (auto* o : objs) parts.push_back(o->name());
    return true;
  };
  EXPECT_FALSE(ActorMgr::LoadPlayerModel(3, 2, 1, 1, 1, finish));  // no body row of show 2
  ASSERT_TRUE(ActorMgr::LoadPlayerModel(3, 1, 1, 1, 1, finish));
  EXPECT_EQ(loadsStarted.size(), 4u);  // the sword twice from one bundle
  // The bundles finish in the reverse of the part order, with the body last, yet the parts list
  // below still starts with the body.
  Finish("b/wing", kPlain);
  Finish("b/cape", kPlain);
  Finish("b/sword", kPlain);
  Finish("b/body", kRig);
  mgr->UpdateReadyModel();
  ASSERT_TRUE(got);
  // Weapons are named by their slot, while the back and wing parts put a prefix before their own
  // name: back + cape, wings + wing.
  EXPECT_EQ(parts, (std::vector<std::string>{"body", "weapon0_0", "weapon0_1", "backcape", "wingswing"}));
  EXPECT_EQ(got->transform()->Find("spine/back_w/weapon0_0") != nullptr, true);
  EXPECT_EQ(got->transform()->Find("hand_r/weapon0_1") != nullptr, true);
  EXPECT_TRUE(got->transform()->Find("spine/backcape"));
  EXPECT_TRUE(got->transform()->Find("spine/wing_pt/wingswing"));
  EXPECT_FALSE(got->transform()->Find("off/hand_r/weapon0_1"));  // inactive bones are skipped

  // Given back and assembled again from the free pool: one prefix, not two.
  GameObject* cape = got->transform()->Find("spine/backcape")->gameObject();
  // The cape is taken off the body before it goes back to its bundle's pool. It keeps the name
  // backcape there, so prefixing it blindly on the next assembly would give backbackcape.
  cape->transform()->SetParent(nullptr, true);
  mgr->ReleaseCommonModel("b/cape", "cape", cape);
  got = nullptr;
  ASSERT_TRUE(ActorMgr::LoadPlayerModel(3, 1, 1, 1, 1, finish));
  mgr->UpdateReadyModel();
  ASSERT_TRUE(got);
  EXPECT_EQ(parts[3], "backcape");
}

// The wing show is 0, so only three bundles are loaded. The parts and their rows are copied out of
// the finish callback, because the release needs both to find the bundle each object belongs to.
TEST_F(Looks, DeferredReleaseOfAnAssembledLookGivesEachPartToItsOwnBundle) {
  ActorMgr::PartObjects parts;
  ActorMgr::PartRows rows;
  GameObject* body = nullptr;
  ASSERT_TRUE(ActorMgr::LoadPlayerModel(3, 1, 1, 1, 0, [&](GameObject* m, const auto& objs, const auto& r, uint16_t) {
    body = m, parts = objs, rows = r;
    return true;
  }));
  // The loop variable is a plain character pointer, so the comparison goes through std::string to
  // compare text rather than addresses.
  for (const char* ab : {"b/body", "b/sword", "b/cape"}) Finish(ab, ab == std::string("b/body") ? kRig : kPlain);
  mgr->UpdateReadyModel();
  ASSERT_TRUE(body);
  ActorMgr::ModelDestoryCache e;
  // The entry holds references to the body and every part, which keeps them valid for the child
  // count check at the end.
  e.model = Ref<GameObject>(body);
  for (auto* o : parts) e.showObj.emplace_back(o);
  e.dataInfo = rows;
  e.show_id_body = 1;
  e.show_id_weapon = 1;
  mgr->CacheDestoryModel(e);
  // The release is complete only after this update. Four parts then go back to three bundles: one
  // body, two swords and one cape, each bundle with a count of 0.
  mgr->UpdateDestoryModel();
  for (auto [ab, frees] : {std::pair<const char*, int>{"b/body", 1}, {"b/sword", 2}, {"b/cape", 1}}) {
    EXPECT_EQ(mgr->GetModelCache(ab)->RefCount, 0) << ab;
    EXPECT_EQ(mgr->GetModelCache(ab)->Frees->Count(), frees) << ab;
  }
  EXPECT_EQ(body->transform()->Find("hand_r")->childCount(), 0);  // the sword came off
}

TEST_F(Looks, PlayerLookWithAFailedPartEndsWithoutAModelAndGivesTheOthersBack) {
  int finished = 0;
  // Starts as a non-null marker that is never dereferenced, so a null at the end proves that the
  // callback ran and passed null.
  GameObject* got = reinterpret_cast<GameObject*>(1);
  ASSERT_TRUE(ActorMgr::LoadPlayerModel(3, 1, 1, 0, 0, [&](GameObject* m, const auto&, const auto&, uint16_t) {
    ++finished;
    got = m;
    return true;
  }));
  Finish("b/body", kRig);
  mgr->UpdateReadyModel();
  // The sword fills two attach points, so one failed bundle spoils two parts; the finish callback
  // must still run just once.
  Finish("b/sword", nullptr);
  mgr->UpdateReadyModel();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(got, nullptr);
  // The body had already loaded well, so it has to return to the free pool instead of staying
  // counted as in use.
  EXPECT_EQ(mgr->GetModelCache("b/body")->RefCount, 0);
  EXPECT_EQ(mgr->GetModelCache("b/body")->Frees->Count(), 1);
}

// Replaces bundle loading with a list of recorded requests. Each test then completes them by
// index, in whatever order it needs, and sees from the result of Deliver whether the assembler
// kept the objects.
class ShowLoader : public Looks {
 protected:
  ActorShowLoader::ABLoadFunc Loader() {
    return [this](const std::string& ab, const std::string& asset, std::function<bool(const ActorShowLoader::Objects&)> done,
                  ActorShowLoader::FailAction) -> ActorShowLoader::Objects {
      loads.push_back({ab, asset, std::move(done)});
      // Null here means nothing is available yet; the objects come later through the stored done
      // callback.
      return nullptr;
    };
  }
  bool Deliver(size_t i, const char* json) {
    auto& l = loads[i];
    // A null text stands for a load that brought no template; any other text is parsed into an
    // array holding a single template.
    if (!json) return l.done(nullptr);
    return l.done(MakeRef<ObjectArray>(TypeOf<Object>(), std::vector<Ref<Object>>{Template::Parse(l.asset, json)}));
  }
  struct Load {
    std::string ab, asset;
    std::function<bool(const ActorShowLoader::Objects&)> done;
  };
  std::vector<Load> loads;
};

TEST_F(ShowLoader, HangsMeshCopiesOnBothBonesTheBackOnTheLastAndAnimatedPartsUnderTheRoot) {
  // A second weapon row for the same show, marked animated, so weapon show 1 now asks for two
  // bundles.
  shows.AddShow(Show(3, 1, "b/gem", "gem", true), CommonModelType::Weapon);
  int finished = 0;
  Ref<GameObject> model;
  ASSERT_TRUE(ActorShowLoader::LoadActorShow(3, 1, 1, [&](GameObject* m) {
    ++finished;
    model = Ref<GameObject>(m);
    return true;
  }, Loader()));
  ASSERT_EQ(loads.size(), 3u);  // body, sword, gem
  // Delivered last to first, with the body at the end: the finish callback has to wait for every
  // load, whichever comes first.
  EXPECT_TRUE(Deliver(2, kPlain));
  EXPECT_TRUE(Deliver(1, kPlain));
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(Deliver(0, kRig));
  EXPECT_EQ(finished, 1);
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->transform()->Find("spine/back_w/mesh"));
  EXPECT_TRUE(model->transform()->Find("hand_r/mesh"));
  // The back ornament is the last template: the animated gem, also under the root.
  EXPECT_EQ(model->transform()->Find("spine/mesh")->gameObject()->transform()->children().size(), 1u);
  int rootMeshes = 0;
  // Only direct children of the root are counted, so the copies under the bones don't matter and
  // the animated gem must appear exactly once.
  for (Transform* c : model->transform()->children()) rootMeshes += c->gameObject()->name() == "mesh";
  EXPECT_EQ(rootMeshes, 1);
  // There is no weapon row for show 9, so the call reports false.
  EXPECT_FALSE(ActorShowLoader::LoadActorShow(3, 1, 9, nullptr, Loader()));
}

TEST_F(ShowLoader, ASlotWithoutATemplateEndsTheAssemblyWithNoModelAndLateLoadsAreReleased) {
  int finished = 0;
  GameObject* model = reinterpret_cast<GameObject*>(1);
  ASSERT_TRUE(ActorShowLoader::LoadActorShow(3, 1, 1, [&](GameObject* m) {
    ++finished;
    model = m;
    return true;
  }, Loader()));
  // The sword is answered first, without a template, which ends the assembly at once although the
  // body's load is still open.
  EXPECT_FALSE(Deliver(1, nullptr));
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(model, nullptr);
  // The stored callback can still be called after the assembly has ended. It has to answer false
  // and must not run the finish callback a second time.
  EXPECT_FALSE(Deliver(0, kRig));  // too late: not kept
  EXPECT_EQ(finished, 1);
  // Without a finish or a loader nothing waits.
  EXPECT_TRUE(ActorShowLoader::LoadActorShow(3, 1, 1, nullptr, nullptr));
}

}  // namespace
