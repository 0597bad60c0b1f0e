// The scripts' scene functions: area properties by index and by id, the raw table readers,
// times of day, the scene display toggle and the camera-rotation switch before a rig.
#include <gtest/gtest.h>

#include "actors/ActorMgr.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "framework/DataManager.h"
#include "scene/SceneDataProvider.h"
#include "tests/script_api/api_fixture.h"

namespace {

using namespace OvyraExtend;
using namespace OvyraEngine;

// Reads hand-made scene tables through the scripts' functions, some called in C++ and some from
// Lua text. Scene 7 has two areas: 11 carries four properties and 12 none, so present, absent and
// unknown records can all be asked for. SetUp installs the tables through DataManager's static
// pointer. The last two tests use the engine's objects and camera state instead, which is why the
// engine is reset on both sides of a test.
class SceneApi : public api_fixture::ApiState {
 protected:
  void SetUp() override {
    ApiState::SetUp();
    Engine::Reset();
    SceneAreaData a;
    a.nId = a.nAreaId = 11;
    a.nSceneId = 7;
    Put(a, SceneAreaPropertyType::eSafe).value.n = 3;
    // GetRevivedRule answers these fields in another order: 1, 2, 300, 0, 9, with the second field
    // in fourth place.
    Put(a, SceneAreaPropertyType::eRevivedRule).value.revivedRule = {1, 0, 2, 300, 9};
    Put(a, SceneAreaPropertyType::eCityPoint).value.cityPoint = {5, 1.5f, 2.5f};
    Put(a, SceneAreaPropertyType::eSceneBGM).value.bgm = "music";
    tables.areaDatas.Set(11, a);
    SceneAreaData b;
    b.nId = b.nAreaId = 12;
    b.nSceneId = 7;
    tables.areaDatas.Set(12, b);
    SceneArea sa;
    sa.sceneId = 7;
    // The scene's list is made from what areaDatas returns, so both areas must be stored before
    // this line.
    sa.areas = {tables.areaDatas.Get(11u), tables.areaDatas.Get(12u)};
    tables.sceneAreas.Set(7, sa);
    tables.weathers[3] = {3, "rain", 80, 2, 900, true, true};
    SceneWeatherConfig w;
    w.DupId = 7;
    w.bHideInUI = true;
    w.colorDay = {0.5f, 0.25f, 1, 1};
    tables.weatherConfigs[7] = w;
    SceneInfo info;
    info.nId = 7;
    info.sName = "Town";
    info.nLevelMin = 12;
    tables.sceneInfos.Set(7, info);
    // Times of day are addressed by position: 0 is Dawn, 1 is Night, and 2 is already out of
    // range.
    tables.times = {{"Dawn", 6, false}, {"Night", 24, true}};
    DataManager::sceneDataProvider = &tables;
  }
  void TearDown() override {
    // The tables are a member of this fixture, so the static pointer is cleared before they are
    // destroyed.
    DataManager::sceneDataProvider = nullptr;
    // SMap flips this flag; a test that stops between its two calls would otherwise hand the
    // hidden state to the next one.
    Export2Lua::smapShow = true;
    Engine::Reset();
    ApiState::TearDown();
  }
  // The type's number is the slot in the area's array, so a second Put of the same type replaces
  // the first. The area needs its nId beforehand, because it is copied into the property. The
  // returned reference stays good as long as the area holds the property.
  SceneAreaProperty& Put(SceneAreaData& area, SceneAreaPropertyType type) {
    auto p = std::make_shared<SceneAreaProperty>();
    p->nAreaId = area.nId;
    p->nPropType = static_cast<int32_t>(type);
    area.properties[static_cast<size_t>(type)] = p;
    return *p;
  }
  SceneDataProvider tables;
};

TEST_F(SceneApi, AreaPropertiesByIndexAndById) {
  struct Case {
    int32_t scene, index, type;
    bool has;
    int32_t n;
  } cases[] = {
      {7, 0, 1, true, 3}, {7, 0, 4, true, 0}, {7, 0, 9, false, 0}, {7, 1, 1, false, 0},
      {7, 2, 1, false, 0},  // past the areas: no area
      {8, 0, 1, false, 0},
  };
  // A number of 0 doesn't tell whether a property exists: type 4 of the first area is there and
  // reads 0, as does the missing type 9. Only HasSceneAreaPropertySet tells them apart.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scene << "/" << c.index << "/" << c.type);
    EXPECT_EQ(Export2Lua::HasSceneAreaPropertySet(c.scene, c.index, c.type), c.has);
    EXPECT_EQ(Export2Lua::GetCommonAreaProperty(c.scene, c.index, c.type), c.n);
  }
  EXPECT_EQ(Export2Lua::GetAreaProperty(11, 1), 3);
  // Unknown ids and indexes past the end quietly give 0, unlike the negative ones below, which
  // throw.
  EXPECT_EQ(Export2Lua::GetAreaProperty(99, 1), 0);
  EXPECT_EQ(Export2Lua::GetAreaId(7, 1), 12);
  EXPECT_EQ(Export2Lua::GetAreaId(7, 5), 0);
  // A negative index or a type outside 0..15 fails.
  EXPECT_THROW(Export2Lua::HasSceneAreaPropertySet(7, -1, 1), Exception);
  EXPECT_THROW(Export2Lua::GetCommonAreaProperty(7, 0, 16), Exception);
  EXPECT_THROW(Export2Lua::GetAreaProperty(11, -1), Exception);
  EXPECT_EQ(Export2Lua::GetSceneTimeName(1), "Night");
  EXPECT_TRUE(Export2Lua::IsSceneTimeNight(1));
  EXPECT_FALSE(Export2Lua::IsSceneTimeNight(0));
  EXPECT_THROW(Export2Lua::GetSceneTimeName(2), Exception);
}

// Counting with select('#') tells no result at all from a nil: the value readers answer nothing
// for a missing record, the table readers answer nil. An index of -1 gives nothing here, where
// HasSceneAreaPropertySet throws.
TEST_F(SceneApi, RawReadersAnswerTheirRecordOrNothing) {
  struct Case {
    const char* call;
    const char* result;
  } cases[] = {
      {"select('#', GlobalExport.GetRevivedRule(7, 0))", "5"},
      {"table.concat({GlobalExport.GetRevivedRule(7, 0)}, ',')", "1,2,300,0,9"},
      {"select('#', GlobalExport.GetRevivedRule(7, 1))", "0"},
      {"select('#', GlobalExport.GetRevivedRule(7, -1))", "0"},
      {"table.concat({GlobalExport.GetCityPoint(7, 0)}, ',')", "5,1.5,2.5"},
      {"select('#', GlobalExport.GetCityPoint(8, 0))", "0"},
      {"pcall(GlobalExport.GetCityPoint, 'x', 0)", "false"},  // a validating read
      {"GlobalExport.GetSceneWeatherDefine(3).name", "rain"},
      {"GlobalExport.GetSceneWeatherDefine(3).effect", "900"},
      {"GlobalExport.GetSceneWeatherDefine(3).Rain", "true"},
      {"GlobalExport.GetSceneWeatherDefine(4)", "nil"},
      {"GlobalExport.GetSceneWeatherConfig(7).colorDay.g", "0.25"},
      {"GlobalExport.GetSceneWeatherConfig(7).hideInUI", "true"},
      {"GlobalExport.GetSceneWeatherConfig(1)", "nil"},
      {"GlobalExport.GetSceneInfo(7).name .. GlobalExport.GetSceneInfo(7).level", "Town12"},
      {"GlobalExport.GetSceneInfo(70)", "nil"},
      {"table.concat({GlobalExport.GetCurrentCityPoint()}, ',')", "0,0,0"},
      {"select('#', GlobalExport.GetCurrentAreanTransfer())", "0"},  // no local player
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(std::string("return ") + c.call), c.result) << c.call;
  // The readers push from none to five values, so a leftover of any call in the loop would show up
  // here.
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(SceneApi, SMapTwiceRestoresTheScene) {
  // The failed call must not flip the flag, or the first call with a camera would show the scene
  // instead of hiding it.
  EXPECT_THROW(Export2Lua::SMap(), Exception);  // no main camera
  Ref<GameObject> camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  Ref<Camera> cam = camObj->AddComponent<Camera>();
  // Shares its name with the root object made below; the toggle has to reach both of them.
  Ref<GameObject> camEffect = GameObject::Create("Effect");
  camEffect->transform()->SetParent(camObj->transform(), false);
  Ref<GameObject> map = GameObject::Create("Map"), effect = GameObject::Create("Effect");
  Export2Lua::SMap();
  EXPECT_FALSE(Export2Lua::smapShow);
  EXPECT_FALSE(CustomActor::smapShow);  // the same flag
  EXPECT_FALSE(map->activeSelf());
  EXPECT_FALSE(effect->activeSelf());
  EXPECT_FALSE(camEffect->activeSelf());
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
  // 1025 is 1024 + 1, so bits 0 and 10 are set; the -1 after the second call has every bit set.
  EXPECT_EQ(cam->cullingMask, 1025);
  // This call has to reach objects that are inactive by now.
  Export2Lua::SMap();
  EXPECT_TRUE(map->activeSelf() && effect->activeSelf() && camEffect->activeSelf());
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::Skybox);
  EXPECT_EQ(cam->cullingMask, -1);
}

// With no rig to act on, the switch is stored in a static of ActorMgr. The calls after it have no
// result to compare; the test only shows that they return without throwing.
TEST_F(SceneApi, RotationOffBeforeTheRigIsKeptForIt) {
  Export2Lua::DupCameraDisableRotate();
  EXPECT_TRUE(ActorMgr::bDisableCameraRotateCache);
  // Without a known local player the rig functions do nothing.
  Export2Lua::ResetCameraToPlayer();
  Export2Lua::SetCameraRotY(30);
  Export2Lua::SetCameraRootOffY(2);
  Export2Lua::CameraRootRotateToDest(10, 20);
  EXPECT_TRUE(Export2Lua::MainSceneAllDone() == false);
}

}  // namespace
