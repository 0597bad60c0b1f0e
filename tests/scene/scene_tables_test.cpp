// The scene tables read from the sample package: records, derived values, lookups, the
// messages of missing tables and the rows that contradict the other tables.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/SceneDataProvider.h"
#include "tests/app/config_fixture.h"

using namespace OvyraExtend;
using OvyraEngine::Vector3;

namespace {

// Loads the scene tables from a temporary package. The package is a member, so its folder lasts
// until the next Load or the end of the test, and the log capture sees the messages of each load.
class SceneTables : public ::testing::Test {
 protected:
  void SetUp() override { OvyraEngine::Debug::SetEcho(false); }
  // The provider over the sample tables with some replaced ("" removes one).
  std::unique_ptr<SceneDataProvider> Load(const std::map<std::string, std::string>& replace = {}) {
    // A fresh folder each time: the package reader keeps the index of a folder it has read.
    pkg = std::make_unique<configtest::TempPackage>();
    // Null means that the samples could not be written. An exception from the provider's own Load
    // is not caught here and reaches the test.
    if (!pkg->WriteSamples(replace)) return nullptr;
    auto p = std::make_unique<SceneDataProvider>();
    p->Load();
    return p;
  }
  std::unique_ptr<configtest::TempPackage> pkg;
  OvyraTest::LogCapture log;
};

TEST_F(SceneTables, SampleRecordsAndDerivedValues) {
  auto p = Load();
  ASSERT_TRUE(p);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
  ASSERT_TRUE(p->GetSceneInfo(1001));
  EXPECT_EQ(p->GetSceneInfo(1001)->sName, "Old Harbour");
  ASSERT_EQ(p->GetSceneListByLevel().size(), 2u);
  EXPECT_EQ(p->GetSceneListByLevel()[0]->nId, 1001);
  ASSERT_TRUE(p->GetSceneMapInfo(1001));
  // 512 * 0.5 / 64 = 4.
  EXPECT_FLOAT_EQ(p->GetSceneMapInfo(1001)->allScale, 512 * 0.5f / 64);
  EXPECT_EQ(p->GetSceneMapInfo(1002), nullptr);  // its map index has no row

  // Areas 101 (default) and 102; rows 101 type 1, 102 type 3, 101 type 7.
  EXPECT_TRUE(p->GetSceneAreaDataProperty(102, 3));
  // Area 102 has no row of type 1 and gets the very record of the default area 101. Type 7 is not
  // passed on in this way: 101 has a row, yet the lookup for 102 gives null.
  ASSERT_TRUE(p->GetSceneAreaDataProperty(102, 1));
  EXPECT_EQ(p->GetSceneAreaDataProperty(102, 1), p->GetSceneAreaDataProperty(101, 1));  // shared
  EXPECT_EQ(p->GetSceneAreaDataProperty(102, 7), nullptr);
  EXPECT_EQ(p->GetSceneAreaDataProperty(101, 7)->value.bgm, "harbour_theme");
  EXPECT_EQ(p->GetSceneAreaDataProperty(102, SceneAreaPropertyType::eBattleMode)->value.n, 3);
  EXPECT_EQ(p->GetSceneAreaDataProperty(1001, 1, 3), p->GetSceneAreaDataProperty(102, 3));
  auto safe = p->GetSceneAreaTypeData(1001, 1);
  ASSERT_TRUE(safe);
  EXPECT_EQ(safe->size(), 2u);
  EXPECT_FALSE(p->GetSceneAreaTypeData(1002, 1));
  EXPECT_EQ(p->GetSceneAreaCenter(1001, 1), OvyraEngine::Vector2(50, 10));
  // A type without data gives the zero vector as its centre, so a caller cannot tell it from a
  // real centre at the origin.
  EXPECT_EQ(p->GetSceneAreaCenter(1001, 5), OvyraEngine::Vector2(0, 0));
  EXPECT_EQ(p->GetSceneAreaData(1001, 2), nullptr);

  EXPECT_EQ(p->GetObjectMaterialDesc(1)->SoundStr, "00042.wav");
  EXPECT_EQ(p->GetObjectMaterialDesc(2)->SoundStr, "");
  EXPECT_EQ(p->GetObjectMaterialDesc(2)->footEffectId, 3001);

  EXPECT_EQ(p->GetSceneTimeName(1), "day");
  EXPECT_TRUE(p->IsSceneTimeNight(2));
  EXPECT_FALSE(p->IsSceneTimeNight(7));
  ASSERT_TRUE(p->GetSceneWeatherDefine(2));
  EXPECT_TRUE(p->GetSceneWeatherDefine(2)->bRain);
  EXPECT_EQ(p->GetSceneWeatherDefine(5), nullptr);
  EXPECT_EQ(p->GetSceneWeatherConfig(1002), nullptr);
  const auto c = p->GetSceneWeatherConfig(1001)->colorDay;
  EXPECT_FLOAT_EQ(c.r, 1);
  EXPECT_FLOAT_EQ(c.g, 128.0f / 255);
  EXPECT_FLOAT_EQ(c.b, 0);
  EXPECT_FLOAT_EQ(c.a, 1);

  // The alone area: a 32 x 64 box, four edges.
  std::vector<Vector3> centres, dirs, halves;
  std::vector<float> lengths;
  p->GetSceneAreaAloneList(1001, centres, halves);
  ASSERT_EQ(centres.size(), 1u);
  // Centre 48 and half size 16 span x from 32 to 64, centre 32 and half size 32 span z from 0 to
  // 64, and the height runs from 0 to 22.
  EXPECT_EQ(centres[0], Vector3(48, 11, 32));
  EXPECT_EQ(halves[0], Vector3(16, 11, 32));
  p->GetSceneAreaAloneBlocks(1001, 2, centres, dirs, lengths);
  // The edges go round the box, so the lengths alternate between 32 and 64. The first one lies at
  // z = 0 between x = 32 and 64, hence its centre (48, 0, 0).
  ASSERT_EQ(lengths, (std::vector<float>{32, 64, 32, 64}));
  EXPECT_EQ(centres[0], Vector3(48, 0, 0));
  // The lists still hold the four edges of the call before; an unknown area must clear them, not
  // leave them.
  p->GetSceneAreaAloneBlocks(1001, 9, centres, dirs, lengths);
  EXPECT_TRUE(centres.empty());
}

TEST_F(SceneTables, PointsEdgesAndMapConversions) {
  // A point is x;z with y set to 0. The empty entry and the lone 5 are dropped, as are entries
  // that are not numbers or have three parts.
  auto pts = SceneDataProvider::ParsePoint("1;2|3;4||5");
  EXPECT_EQ(pts, (std::vector<Vector3>{{1, 0, 2}, {3, 0, 4}}));
  EXPECT_TRUE(SceneDataProvider::ParsePoint("a;b|1;2;3").empty());

  // Each entry of sBlockPoints is a pair of indexes into sPoints. 0;1 joins (0, 0) to (9, 0), 0;7
  // points past the four corners, and x;1 is not a number, so one edge remains.
  auto p = Load({{"configs/scene/sceneAreaAlone.csv",
                  "nId:Integer32,nSceneId:Integer32,sPoints:String,sBlockPoints:String\n"
                  "1,7,0;0|9;0|9;9|0;9,0;1|0;7|x;1\n"}});
  ASSERT_TRUE(p);
  std::vector<Vector3> centres, dirs;
  std::vector<float> lengths;
  p->GetSceneAreaAloneBlocks(7, 1, centres, dirs, lengths);
  ASSERT_EQ(centres.size(), 1u);  // index 7 is past the points
  EXPECT_EQ(centres[0], Vector3(4.5f, 0, 0));
  EXPECT_NEAR(dirs[0].x, 0, 1e-6);
  // The direction is perpendicular to the edge, not along it: the edge runs in x, and (0, 0, 1)
  // points into the square.
  EXPECT_NEAR(dirs[0].z, 1, 1e-6);
  EXPECT_FLOAT_EQ(lengths[0], 9);

  const SceneMapInfo& m = *p->GetSceneMapInfo(1001);
  // Converting to the map and back must return the starting point. At 37 degrees sine and cosine
  // are both non-zero and differ, so a swapped or wrongly signed term shows up that 0 degrees
  // would hide.
  for (float angle : {0.0f, 90.0f, 37.0f}) {
    float mx, mz, sx, sz;
    m.ScenePos2MapPos(12.5f, 40.25f, 800, 600, angle, mx, mz);
    m.MapPos2ScenePos(mx, mz, 800, 600, angle, sx, sz);
    EXPECT_NEAR(sx, 12.5f, 1e-3) << angle;
    EXPECT_NEAR(sz, 40.25f, 1e-3) << angle;
  }
  float mx, mz;
  m.ScenePos2MapPos(32, 32, 256, 256, 0, mx, mz);  // the centre: only the cuts and the margins
  EXPECT_FLOAT_EQ(mx, -10);
  EXPECT_FLOAT_EQ(mz, 20);
}

TEST_F(SceneTables, MissingTablesStopTheLoadWithTheirMessage) {
  // The texts are looked for inside what(), so they must match the thrown messages letter for
  // letter, spelling included.
  const std::pair<const char*, const char*> cases[] = {
      {"configs/scene/scene.csv", "load configs/scene/scene.csv failure"},
      {"configs/scene/sceneMap.csv", "load configs/scene/sceneMap.csv failure"},
      {"configs/scene/sceneArea.csv", "load sceneArea.csv exception"},
      {"configs/scene/sceneAreaProps.csv", "load sceneAreaProps.csv execption"},
      {"configs/scene/objectMaterialDesc.csv", "load objectMaterialDesc.csv execption"},
      {"configs/scene/sceneAreaAlone.csv", "load sceneAreaAlone.csv exception"},
      {"configs/weather/time_define.csv", "load weather/time_define.csv execption"},
      {"configs/weather/weather_define.csv", "load weather/weather_define.csv execption"},
      {"configs/weather/scene_weather.csv", "load weather/scene_weather.csv execption"},
  };
  for (const auto& [table, message] : cases) {
    SCOPED_TRACE(table);
    try {
      Load({{table, ""}});
      // Reached only when the load did not throw. An exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << "loaded";
    } catch (const OvyraEngine::Exception& e) {
      EXPECT_EQ(std::string(e.what()).find(message) != std::string::npos, true) << e.what();
    }
  }
}

TEST_F(SceneTables, ContradictingRowsAreSkippedWithALog) {
  // The property rows logged are the unknown area 555, the types 16 and -1, and the value x. The
  // alone areas logged are the repeated id 1 and the one with two points. Weather 1 is repeated,
  // and for scene 5 both the colour zz and the second row are logged: 4 + 2 + 1 + 2 = 9.
  auto p = Load({
      {"configs/scene/sceneAreaProps.csv",
       "nAreaId:Integer32,nPropType:Integer32,sStrParam1:String\n101,1,1\n555,1,1\n101,16,1\n101,-1,1\n101,9,x\n"},
      {"configs/scene/sceneAreaAlone.csv",
       "nId:Integer32,nSceneId:Integer32,sPoints:String\n1,7,0;0|1;0|1;1|0;1\n1,7,5;5|6;5|6;6|5;6\n2,7,0;0|1;1\n"},
      {"configs/weather/weather_define.csv", "WeatherId:Integer32,sName:String\n1,a\n1,b\n"},
      {"configs/weather/scene_weather.csv", "DupId:Integer32,sColorDay:String,sColorNight:String\n5,FF0000,zz\n5,00FF00,000000\n"},
  });
  ASSERT_TRUE(p);
  // Four property rows, two alone areas, one weather, two weather configurations.
  EXPECT_EQ(log.Errors().size(), 9u);
  EXPECT_TRUE(p->GetSceneAreaDataProperty(101, 1));
  EXPECT_EQ(p->GetSceneAreaDataProperty(101, 9)->value.n, 0);  // malformed: 0, logged
  std::vector<Vector3> centres, halves;
  p->GetSceneAreaAloneList(7, centres, halves);
  ASSERT_EQ(centres.size(), 1u);
  // The first row with id 1 wins: its square from 0 to 1 has its centre at 0.5, where the repeated
  // row would give 5.5.
  EXPECT_EQ(centres[0], Vector3(0.5f, 11, 0.5f));
  EXPECT_EQ(p->GetSceneWeatherDefine(1)->sName, "a");
  const auto* w = p->GetSceneWeatherConfig(5);
  // Green is 0 in the first row, FF0000, and would be 1 had the second, 00FF00, replaced it.
  EXPECT_FLOAT_EQ(w->colorDay.g, 0);
  EXPECT_FLOAT_EQ(w->colorNight.r, 1);  // not hexadecimal: white
}

}  // namespace
