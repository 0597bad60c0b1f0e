// The logic manager's rain: the one-second blend of "weather_intensity", the rain keyword and
// texture it switches, and the weather display switched off and on again.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Material.h"
#include "engine/Time.h"
#include "net/LogicManager.h"
#include "tests/support/LogCapture.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Drives the rain of LogicManager with ChangeWeather and StopWeather, then reads back what reaches
// the shaders: the global vector "weather_intensity", the RAIN_ENABLE keyword and the control
// texture. Three static function hooks supply the answers on which weather rains, the level
// texture and the scene's light. Blending takes place in Engine::Frame, so a test changes the
// weather first, then advances game time and looks. kRain is the only id that the first hook
// reports as rain.
constexpr int kRain = 2;

class Weather : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    LogicManager::curWeatherIntensity = LogicManager::srcWeatherIntensity = LogicManager::dstWeatherIntensity = {};
    LogicManager::weatherRains = [](int32_t id) { return id == kRain; };
    LogicManager::gameTexture = [this](const std::string& name) { return name == "_Level0" ? level : nullptr; };
    // The hooks read level and light when called, not when set, so light may be created below and
    // a test may clear level later. TearDown removes them because they capture the fixture.
    LogicManager::sceneDirectLight = [this] { return light.Get(); };
    lm = GameObject::Create("GameManager")->AddComponent<LogicManager>();
    light = GameObject::Create("Directional light")->AddComponent<Light>();
    Engine::Frame(0.5f);  // game time 0 means "no blend"
  }
  void TearDown() override {
    LogicManager::weatherRains = nullptr;
    LogicManager::gameTexture = nullptr;
    LogicManager::sceneDirectLight = nullptr;
    Engine::Reset();
  }
  static float X() { return Shader::GetGlobalVector("weather_intensity").x; }
  static float Y() { return Shader::GetGlobalVector("weather_intensity").y; }
  static bool RainOn() { return Shader::IsKeywordEnabled("RAIN_ENABLE"); }

  Ref<Texture2D> level = MakeRef<Texture2D>("_Level0", 4, 4, std::vector<uint8_t>{});
  Ref<LogicManager> lm;
  Ref<Light> light;
};

TEST_F(Weather, RainBlendsInOverOneSecondAndStaysOn) {
  lm->ChangeWeather(0, kRain);
  EXPECT_TRUE(RainOn());
  EXPECT_EQ(Shader::GetGlobalTexture("_WeatherCtrlTex0"), level.Get());
  for (int step = 1; step <= 4; ++step) {
    Engine::Frame(0.25f);
    // After the first step, a quarter of a second, x is 0.74 * 0.25 = 0.185; after the fourth it
    // is the full 0.74.
    EXPECT_NEAR(X(), 0.74f * 0.25f * step, 1e-5) << step;
    EXPECT_NEAR(Y(), 0.8f * 0.25f * step, 1e-5) << step;
  }
  EXPECT_NE(LogicManager::weatherStartTime, 0);
  Engine::Frame(0.25f);  // the frame after the target ends the blend
  EXPECT_EQ(LogicManager::weatherStartTime, 0);
  EXPECT_TRUE(RainOn());
}

TEST_F(Weather, RainBlendsOutAndGoesOffTheFrameAfter) {
  lm->ChangeWeather(0, kRain);
  // 5 * 0.5 s is more than the blend's one second, so the rain is fully in before it is turned
  // off.
  for (int i = 0; i < 5; ++i) Engine::Frame(0.5f);
  lm->ChangeWeather(kRain, 0);
  Engine::Frame(0.5f);
  EXPECT_NEAR(X(), 0.37f, 1e-5);
  Engine::Frame(0.5f);
  EXPECT_FLOAT_EQ(X(), 0);
  // The intensity reaches 0 in this frame, but the keyword and texture go a frame later, when the
  // blend is closed.
  EXPECT_TRUE(RainOn());
  Engine::Frame(0.1f);
  EXPECT_FALSE(RainOn());
  EXPECT_EQ(Shader::GetGlobalTexture("_WeatherCtrlTex0"), nullptr);
}

TEST_F(Weather, StoppedWeatherBlendsButKeepsTheRainOffUntilItIsBack) {
  lm->StopWeather(true);
  EXPECT_EQ(light->cullingMask, 0);
  lm->ChangeWeather(0, kRain);
  for (int i = 0; i < 3; ++i) Engine::Frame(0.5f);
  // Stopping leaves the blend running: the intensity reaches its full 0.74 while the keyword and
  // texture stay off.
  EXPECT_NEAR(X(), 0.74f, 1e-5);
  EXPECT_FALSE(RainOn());
  EXPECT_EQ(Shader::GetGlobalTexture("_WeatherCtrlTex0"), nullptr);
  lm->StopWeather(false);
  EXPECT_EQ(light->cullingMask, -1);
  EXPECT_TRUE(RainOn());
  EXPECT_EQ(Shader::GetGlobalTexture("_WeatherCtrlTex0"), level.Get());

  // Back on with the intensity at or below 0.1, the rain stays off.
  LogicManager::curWeatherIntensity = {};
  lm->StopWeather(true);
  lm->StopWeather(false);
  EXPECT_FALSE(RainOn());
}

TEST_F(Weather, MissingLevelTextureIsLoggedAndTheRainStillStarts) {
  level = nullptr;
  OvyraTest::LogCapture log;
  lm->ChangeWeather(0, kRain);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"gameManager.GetTexture(_Level0) is null"}));
  EXPECT_TRUE(RainOn());
  EXPECT_EQ(Shader::GetGlobalTexture("_WeatherCtrlTex0"), nullptr);
  // A weather without rain, or without a row, blends towards none and switches nothing on.
  Shader::DisableKeyword("RAIN_ENABLE");
  // The keyword is cleared just above because the first part left it on; RainOn() can then tell
  // whether this call sets it.
  lm->ChangeWeather(kRain, 7);
  EXPECT_FALSE(RainOn());
  EXPECT_EQ(LogicManager::dstWeatherIntensity.x, 0);
}

}  // namespace
