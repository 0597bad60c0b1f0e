// Scene-object actors from their rows: bonfires, roasts, fishing spots, show objects with
// their countdown, totems; and the fly-back level table.
#include <lua.hpp>

#include "actors/SceneObjects.h"
#include "framework/GlobalDataProvider.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "tests/actors/world_scripts.h"
#include "tests/support/LogCapture.h"

using namespace actor_fixture;

namespace {

// Makes scene-object actors from the sample tables and scripts and checks what their rows give
// them. SetUp runs the sample script on the Lua state and then loads the bonfire and roast tables,
// which Obj needs. The tests drive the actors by frames, by clicks or by calling OnUpdate with
// chosen times. What reaches the scripts is recorded in the Lua list sceneObjectCalls and read
// back through ScriptCalls.
class SceneObjects : public WorldScripts {
 protected:
  void SetUp() override {
    WorldScripts::SetUp();
    const std::string file = (OvyraTest::SamplesDir() / "scripts" / "Game" / "SceneObjects.lua").string();
    ASSERT_EQ(luaL_dofile(L, file.c_str()), 0) << lua_tostring(L, -1);
    ASSERT_TRUE(DataManager::bonFireDataProvider && DataManager::familyRoastDataProvider);
    DataManager::bonFireDataProvider->Load();
    DataManager::familyRoastDataProvider->Load();
  }
  // Null means the object was refused. configType matters for show objects: with row 1, type 1
  // names a monster and type 3 names none.
  CustomActor* Obj(SceneObjType sub, uint32_t id, uint16_t row, uint8_t configType = 0) {
    return ActorMgr::CreateActor(ActorType::eSceneObj, static_cast<uint8_t>(sub), id, row, configType, 0, 0);
  }
  // Joins the recorded calls and empties the list in the same chunk, so each reading covers just
  // the calls since the last one. The text is copied before lua_settop, because the pointer from
  // lua_tostring is good only while the value is on the stack.
  std::string ScriptCalls() {
    luaL_dostring(L, "local t = table.concat(sceneObjectCalls, ';'); sceneObjectCalls = {}; return t");
    std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);
    return s;
  }
  // showType is a set of bits, so name and health bar are tested separately.
  static bool NameShown(CustomActor* a) { return a->headTitleComp->showType & HeadTitleController::kShowName; }
  static bool HpShown(CustomActor* a) { return a->headTitleComp->showType & HeadTitleController::kShowHp; }
};

TEST_F(SceneObjects, BonfiresAndRoastsFromTheirRows) {
  auto* fire = dynamic_cast<BonFire*>(Obj(SceneObjType::eBonFire, 1, 1));
  // A table without the height column: its rows keep the default.
  BonFireDataProvider bareTable;
  dir.Write("data/configs/bonfire/bonFire.csv", "nId:Integer32,nModelId:UInteger16\n2,602\n");
  bareTable.Load();
  BonFireDataProvider* sampleTable = DataManager::bonFireDataProvider;
  // Swapped in for one creation. The pointer must go back afterwards, since bareTable is a local
  // of this test.
  DataManager::bonFireDataProvider = &bareTable;
  auto* bare = dynamic_cast<BonFire*>(Obj(SceneObjType::eBonFire, 2, 2));
  DataManager::bonFireDataProvider = sampleTable;
  auto* roast = dynamic_cast<FamilyRoast*>(Obj(SceneObjType::eFamilyRoast, 3, 1));
  ASSERT_TRUE(fire && bare && roast);
  EXPECT_FLOAT_EQ(fire->GetOriBodyHeight(), 1.6f);
  // 2.2 is the default height, where row 1 of the sample table gives 1.6.
  EXPECT_FLOAT_EQ(bare->GetOriBodyHeight(), 2.2f);
  EXPECT_FLOAT_EQ(roast->GetOriBodyHeight(), 1.9f);
  EXPECT_EQ(fire->gameObject->name(), "BonFire");
  EXPECT_EQ(roast->gameObject->name(), "FamilyRoast");
  EXPECT_EQ(fire->sceneObjType, SceneObjType::eBonFire);
  EXPECT_EQ(roast->sceneObjType, SceneObjType::eFamilyRoast);
  EXPECT_EQ(fire->modelId, 601);
  EXPECT_TRUE(NameShown(fire));
  EXPECT_FALSE(HpShown(fire));
  EXPECT_FALSE(NameShown(roast));
  // Neither table has a row 9, so both are refused and their ids stay unfiled.
  EXPECT_FALSE(Obj(SceneObjType::eBonFire, 4, 9));
  EXPECT_FALSE(Obj(SceneObjType::eFamilyRoast, 5, 9));
  EXPECT_FALSE(ActorMgr::GetActor(4));
}

TEST_F(SceneObjects, FishingSpotClickCallsTheScript) {
  auto* fish = dynamic_cast<FishObj*>(Obj(SceneObjType::eFish, 1, 1));
  ASSERT_TRUE(fish);
  EXPECT_EQ(fish->gameObject->name(), "Fish");
  EXPECT_FLOAT_EQ(fish->GetOriBodyHeight(), 2.6f);
  BoxCollider* box = fish->gameObject->GetComponent<BoxCollider>().Get();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isTrigger);
  EXPECT_EQ(box->size, Vector3(1.3f, 1.8f, 0.5f));
  EXPECT_EQ(box->center, Vector3(0, 1.7f, 0));
  ASSERT_TRUE(fish->gameObject->GetComponent<MouseComponent>());
  // Calls the handler directly, which checks the way to the script without any picking by pointer.
  fish->gameObject->GetComponent<MouseComponent>()->OnMouseDownHandle();
  EXPECT_EQ(ScriptCalls(), "OnFishObjClick()");
}

TEST_F(SceneObjects, APointerReleasedOverTheSpotClicksIt) {
  auto* fish = dynamic_cast<FishObj*>(Obj(SceneObjType::eFish, 1, 1));
  ASSERT_TRUE(fish);
  fish->SetPosition(Vector3(0, 0, 0));
  Ref<GameObject> cam = GameObject::Create("Main");
  cam->SetTag("MainCamera");
  // At the height of the box's centre, 1.7, and ten units in front of it, so the middle of the
  // screen points at the fishing spot.
  cam->transform()->SetPosition(Vector3(0, 1.7f, -10));
  cam->AddComponent<Camera>();
  const Vector3 centre(Screen::width() * 0.5f, Screen::height() * 0.5f, 0);
  // Both rounds press on the spot, and one releases near the screen's corner. A press alone
  // therefore cannot explain the single call expected below.
  for (Vector3 up : {centre, Vector3(1, 1, 0)}) {
    Input::InjectMousePosition(centre);
    Input::InjectMouseButtonDown(0);
    Frame();
    Input::InjectMousePosition(up);
    Input::InjectMouseButtonUp(0);
    Frame();
    Frame();
  }
  EXPECT_EQ(ScriptCalls(), "OnFishObjClick()");  // the release beside it is no click
}

TEST_F(SceneObjects, ShowObjectCountsDownOnceASecondAndEnds) {
  auto* show = dynamic_cast<SceneShowObj*>(Obj(SceneObjType::eShowModel, 1, 1, 1));
  ASSERT_TRUE(show);
  EXPECT_EQ(ScriptCalls(), "GetSceneShowName(1,1)");
  ASSERT_TRUE(show->_configInfo);
  EXPECT_EQ(show->_configInfo->Id, 2);  // the sample's tombstone of table id 1
  EXPECT_EQ(show->sTickFormat, "{0}h {1}m {2}s");
  EXPECT_EQ(show->modelId, 7);
  EXPECT_FLOAT_EQ(show->GetOriBodyHeight(), 2.0f);
  const std::string before = show->headTitleComp->nameText;
  // With no time set, an update leaves the name alone.
  show->SetDiAppearTime(0);
  show->OnUpdate(show->nInitStartTime);
  EXPECT_EQ(show->headTitleComp->nameText, before);

  // Set back so that the update at t0 is not held off by the one above.
  show->nUpdateTick = 0;
  // 3725 = 3600 + 2 * 60 + 5, which the format shows as 1h 2m 5s.
  show->SetDiAppearTime(3725);
  const float t0 = show->nInitStartTime;
  show->OnUpdate(t0);
  EXPECT_EQ(show->headTitleComp->nameText, "1h 2m 5s");
  EXPECT_EQ(show->headTitleComp->unionName, "Bandit Chief Lv.12");
  show->OnUpdate(t0 + 0.5f);  // inside the second: no refresh
  EXPECT_EQ(show->headTitleComp->nameText, "1h 2m 5s");
  // 3725 - 1.2 = 3723.8, cut to 3723 seconds, hence 3s and not 4s.
  show->OnUpdate(t0 + 1.2f);
  EXPECT_EQ(show->headTitleComp->nameText, "1h 2m 3s");
  // One second past the end: the closing text appears and the time left stops at 0 instead of
  // going to -1.
  show->OnUpdate(t0 + 3726);
  EXPECT_EQ(show->headTitleComp->nameText, "Vanished");
  EXPECT_FLOAT_EQ(show->nLeftTime, 0);
  // A marker: if updates still wrote the name after the end, it would be overwritten.
  show->headTitleComp->nameText = "kept";
  show->OnUpdate(t0 + 3800);
  EXPECT_EQ(show->headTitleComp->nameText, "kept");

  // An answer that names no monster refuses the object.
  EXPECT_FALSE(Obj(SceneObjType::eShowModel, 2, 1, 3));
  EXPECT_FALSE(ActorMgr::GetActor(2));
}

TEST_F(SceneObjects, TotemTakesItsMonsterRow) {
  // The table id is a monster row: 3 exists in the sample, while 77 below does not and is refused.
  auto* totem = dynamic_cast<Totem*>(ActorMgr::CreateActor(ActorType::eTotom, 0, 1, 3, 0, 0, 0));
  ASSERT_TRUE(totem);
  EXPECT_FLOAT_EQ(totem->TF->localScale().x, 1.5f);
  EXPECT_FALSE(totem->headTitleComp->visible);
  EXPECT_EQ(totem->modelId, 7);
  EXPECT_FLOAT_EQ(totem->GetOriBodyHeight(), 0);
  EXPECT_FALSE(ActorMgr::CreateActor(ActorType::eTotom, 0, 2, 77, 0, 0, 0));
}

TEST_F(SceneObjects, FlyBackLevelsAreUniqueAndLoadedOnlyWhenMade) {
  // Levels 1, 2 and 1 again. The first row's second field is the text 1;2, as commas separate the
  // columns.
  dir.Write("data/configs/advance/KunlunMirrorInfo.csv",
            "nLevel:UInteger16,sOpenHole,nShowName:Integer32,AssetBundleName,PosX:Float,PosY:Float,PosZ:Float\n"
            "1,1;2,10,fly/a,0,1.5,-1\n2,3,11,fly/b,0,2,-1.5\n1,9,12,fly/c,0,0,0\n");
  FlyBackDataProvider p;
  // Set up before Load, so that the errors of loading are caught.
  OvyraTest::LogCapture log;
  p.Load();
  EXPECT_EQ(p.GetFlyBackDataCount(), 2u);
  ASSERT_TRUE(p.GetFlyBackData(1));
  // The first row of a level wins: level 1 keeps fly/a, and the later fly/c is dropped.
  EXPECT_EQ(p.GetFlyBackData(1)->AssetBundleName, "fly/a");
  EXPECT_DOUBLE_EQ(p.GetFlyBackData(2)->PosZ, -1.5);
  EXPECT_EQ(p.GetFlyBackData(3), nullptr);
  // The one error is for the repeated level; asking for the unknown level 3 gives null without
  // logging.
  EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
