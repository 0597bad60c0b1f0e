// The scene weather helper: rain only for rows with bRain, the rain globals it writes, the
// keyword and texture it clears, and the main light kept when a scene is ready.
#include <gtest/gtest.h>

#include "framework/DataManager.h"
#include "engine/Engine.h"
#include "engine/Light.h"
#include "engine/Material.h"
#include "net/LogicManager.h"
#include "scene/SceneDataProvider.h"
#include "scene/SceneWeatherUtil.h"
#include "tests/support/LogCapture.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Replaces the scene tables with two rows, 2 with rain and 3 without, and supplies a texture for
// one name only.
class SceneWeather : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    SceneWeatherDefine rain;
    rain.WeatherId = 2;
    rain.bRain = true;
    SceneWeatherDefine dry;
    dry.WeatherId = 3;
    tables.weathers[2] = rain;
    tables.weathers[3] = dry;
    // The global is a raw pointer and now points at a member of this fixture, so TearDown must
    // restore the old one before the fixture is destroyed. The texture hook captures this and is
    // cleared for the same reason.
    saved = DataManager::sceneDataProvider;
    DataManager::sceneDataProvider = &tables;
    LogicManager::gameTexture = [this](const std::string& name) { return name == "_Level0" ? level : nullptr; };
    // Zeroed by hand, because leaving the rain does not reset the intensity, as the dry change in
    // the first test shows.
    Shader::SetGlobalVector("weather_intensity", Vector4());
    SceneWeatherUtil::ExitWeahter(0);
  }
  void TearDown() override {
    DataManager::sceneDataProvider = saved;
    LogicManager::gameTexture = nullptr;
    SceneWeatherUtil::ExitWeahter(0);
    Engine::Reset();
  }
  static bool RainOn() { return Shader::IsKeywordEnabled("RAIN_ENABLE"); }

  SceneDataProvider tables;
  SceneDataProvider* saved = nullptr;
  Ref<Texture2D> level = MakeRef<Texture2D>("_Level0", 4, 4, std::vector<uint8_t>{});
};

TEST_F(SceneWeather, RainOnlyForARainRowAndADryChangeKeepsTheIntensity) {
  // Ids 0 and 7 have no row in the table. The rain row comes last, so the globals checked after
  // the loop are the ones it wrote.
  struct Case {
    int id;
    bool rain;
  } cases[] = {{0, false}, {7, false}, {3, false}, {2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SceneWeatherUtil::ExitWeahter(0);
    SceneWeatherUtil::EnterWeahter(c.id);
    EXPECT_EQ(RainOn(), c.rain);
  }
  EXPECT_EQ(Shader::GetGlobalVector("weather_intensity"), Vector4(0.74f, 0.8f, 0, 0));
  EXPECT_EQ(Shader::GetGlobalTexture("_WeatherCtrlTex0"), level.Get());
  // Going from rain to dry clears the keyword and the texture but leaves the intensity at its last
  // rain values.
  SceneWeatherUtil::ChangeWeather(2, 3);
  EXPECT_FALSE(RainOn());
  EXPECT_EQ(Shader::GetGlobalTexture("_WeatherCtrlTex0"), nullptr);
  EXPECT_EQ(Shader::GetGlobalVector("weather_intensity"), Vector4(0.74f, 0.8f, 0, 0));
}

TEST_F(SceneWeather, AMissingRainTextureIsLoggedAndTheKeywordStillOn) {
  // With the hook empty no texture can be had; the rain is still switched on and the texture
  // global stays null.
  LogicManager::gameTexture = nullptr;
  OvyraTest::LogCapture log;
  SceneWeatherUtil::ChangeWeather(0, 2);
  EXPECT_TRUE(RainOn());
  EXPECT_TRUE(log.Has("gameManager.GetTexture(_Level0) is null"));
  EXPECT_EQ(Shader::GetGlobalTexture("_WeatherCtrlTex0"), nullptr);
}

}  // namespace
