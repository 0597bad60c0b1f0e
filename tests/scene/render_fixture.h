/*
 * Gives the rendering tests a known starting state: SetUp clears the engine, facade, actor,
 * preference and shader statics, installs the quality table and creates the "GameManager" object.
 * AddManagers then builds the four managers through the facade and keeps references to them; a
 * derived fixture calls it once its own static hooks are in place. After that, tests move time on
 * with Frame, and the work of managers and components becomes visible in the shader globals or the
 * captured log. TearDown clears the shared statics again, so that the next test does not inherit
 * them.
 */
#pragma once
// The rendering managers on a fresh "GameManager", a preference store of their own, and a
// quality table whose three levels differ in every column.
#include <gtest/gtest.h>

#include <memory>

#include "actors/ActorMgr.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Material.h"
#include "engine/PlayerPrefs.h"
#include "engine/RenderTexture.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "fx/EffectManager.h"
#include "fx/SettingManager.h"
#include "fx/SoundManager.h"
#include "scene/QualityManager.h"
#include "scene/ShaderManager.h"
#include "scene/ShadowCamera.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace render_fixture {

using namespace OvyraEngine;
using namespace OvyraExtend;

// Level 1 low everything; level 2 high scene materials and shadows but low actors; level 3 all high.
inline std::vector<QualityInfo> Levels() {
  QualityInfo low, mid, high;
  // The frame rates 30, 31 and 32 differ by only one so that a value read back names the level it
  // came from.
  low.resolutionX = 960, low.antiAliasing = 0, low.normalFps = 30, low.highFps = 40, low.nShowPlayers = 10,
  low.nStaticBreakTime = 200, low.nMaxUseEffect = 10;
  mid.sceneUseHighMat = true, mid.sceneUseShadow = true, mid.showSceneEffect = true, mid.resolutionX = 1280,
  mid.antiAliasing = 2, mid.normalFps = 31, mid.highFps = 45, mid.nShowPlayers = 20, mid.nStaticBreakTime = 100,
  mid.bShowList = true, mid.nMaxUseEffect = 20;
  high.sceneUseHighMat = true, high.actorUseHighMat = true, high.sceneUseShadow = true, high.showSceneEffect = true,
  high.resolutionX = 0, high.antiAliasing = 4, high.normalFps = 32, high.highFps = 60, high.nShowPlayers = 40,
  high.nStaticBreakTime = 50, high.bShowList = false, high.nMaxUseEffect = 40;
  return {low, mid, high};
}

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    AppFacade::Shutdown();
    ActorMgr::ResetAll();
    // The store is opened on this test's own folder before DeleteAll, so the clearing hits that
    // file and not one opened earlier.
    PlayerPrefs::Open((prefsDir / "prefs.dat").string());
    PlayerPrefs::DeleteAll();
    Shader::ResetGlobals();
    Shader::ResetKnown();
    ShaderManager::ResetLowers();
    ShadowCamera::ResetLoadObjects();
    Screen::SetFacts(ScreenFacts{.width = 1920, .height = 1080});
    Time::SetTargetFrameRate(-1);
    QualitySettings::SetAntiAliasing(0);
    DataManager::globalDataProvider = std::make_unique<GlobalDataProvider>();
    DataManager::globalDataProvider->QualityInfos = Levels();
    // Saved before a derived SetUp replaces the static loader; TearDown puts it back, because a
    // replacement may capture the fixture that is about to be destroyed.
    savedLoader = ShaderManager::loadObjects;
    gm = GameObject::Create("GameManager");
  }
  void TearDown() override {
    ShaderManager::loadObjects = savedLoader;
    AppFacade::Shutdown();
    ActorMgr::ResetAll();
    Engine::Reset();
    DataManager::globalDataProvider.reset();
    PlayerPrefs::DeleteAll();
  }
  // The managers in start-up order.
  void AddManagers() {
    AppFacade* f = AppFacade::Instance();
    settings = f->AddManager<SettingManager>(ManagerName::Setting);
    sound = f->AddManager<SoundManager>(ManagerName::Sound);
    shaders = f->AddManager<ShaderManager>(ManagerName::Shader);
    quality = f->AddManager<QualityManager>(ManagerName::Quality);
  }
  static void Frame(float dt = 1.0f / 30) { Engine::Frame(dt); }

  OvyraTest::LogCapture log;
  OvyraTest::TempDir prefsDir{"render"};
  decltype(ShaderManager::loadObjects) savedLoader;
  Ref<GameObject> gm;
  Ref<SettingManager> settings;
  Ref<SoundManager> sound;
  Ref<ShaderManager> shaders;
  Ref<QualityManager> quality;
};

}  // namespace render_fixture
