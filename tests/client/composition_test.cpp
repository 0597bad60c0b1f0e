// The client built as client/ builds it: the composition root and the start hook. Every
// hook that docs/hooks.md marks as filled by the composition root is installed.
#include <gtest/gtest.h>

#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"
#include "app/Composition.h"
#include "ui/UIPools.h"
#include "app/Main.h"
#include "app/framework/DataManager.h"
#include "app/framework/Facade.h"
#include "app/framework/ManagerName.h"
#include "app/framework/Util.h"
#include "app/LuaManager.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/bundle/Caching.h"
#include "engine/core/Log.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"
#include "fx/SoundManager.h"
#include "platform/IOSCallBackController.h"
#include "resources/ResourceManager.h"
#include "net/NetworkManager.h"
#include "resources/SceneSwitcher.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

int gPurges = 0;
void CountPurge() { ++gPurges; }

class Composition : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    ComposeClient();
    // The first scene as client/main.cpp makes it, then the frame that runs the start hook.
    EngineObject::DontDestroyOnLoad(GameObject::Create("GameManager").Get());
    auto canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Text>()->font = MakeRef<Font>("UIFont");
    GameObject::Create("TopCanvas")->AddComponent<RectTransform>();
    GameObject::Create("UICamera")->AddComponent<Camera>();
    GameObject::Create("Main")->AddComponent<Main>();
    Engine::Frame(0.016f);
  }
  void TearDown() override {
    AppFacade::Shutdown();
    Main::ResetStatics();
    Engine::Reset();
  }
};

TEST_F(Composition, EveryHookWhoseOwnerExistsIsInstalled) {
  ASSERT_TRUE(Main::started);
  ASSERT_EQ(AppFacade::Instance()->ManagerNames().size(), 18u);

  EXPECT_TRUE(AppFacade::startUpCommand.create);
  EXPECT_TRUE(DataManager::providerSetup.make);
  EXPECT_TRUE(DataManager::providerSetup.order);
  EXPECT_TRUE(Util::plotPlaying);
  EXPECT_TRUE(Util::deviceHooks.isEmulator);
  EXPECT_TRUE(Util::deviceHooks.deviceText);
  EXPECT_TRUE(Util::deviceHooks.manifestText);
  EXPECT_TRUE(SoundManager::prefabSource);

  // The script host is the script manager's state.
  ASSERT_TRUE(Util::scriptState);
  auto lua = AppFacade::Instance()->GetManager<LuaManager>(ManagerName::Lua);
  ASSERT_TRUE(Alive(lua));
  EXPECT_EQ(Util::scriptState(), lua->luaState.Get());

  // Language variants come from the device layer's query.
  // The network manager's actor budget counts the registry's actors.
  EXPECT_EQ(NetworkManager::GetActorCounter(), &ActorMgr::Counter());
  EXPECT_TRUE(ActorMgr::playerNumSetting);
  EXPECT_TRUE(CustomActor::putPoolObject);
  EXPECT_TRUE(CustomActor::globalNumber);
  for (bool installed : {bool(CustomActor::getPoolObject), bool(CustomActor::areaBattleMode), bool(CustomActor::langText),
                         bool(CustomActor::globalText), bool(CustomActor::effectIsPlaying),
                         bool(CustomActor::sendRawPacket), bool(HeadTitleController::globalNumber),
                         bool(CustomActor::showFloatTip)})
    EXPECT_TRUE(installed);

  ASSERT_TRUE(ResourceManager::GetSpeRes);
  EXPECT_EQ(ResourceManager::GetSpeRes(), Util::GetSpeRes());

  // A scene switch gets the loader's, the actors', the scene table's and the memory purge.
  auto rm = AppFacade::Instance()->GetManager<ResourceManager>(ManagerName::Resource);
  ASSERT_TRUE(SceneSwitcher::defaultServices);
  SceneSwitcher::Services s = SceneSwitcher::DefaultServices(rm.Get());
  for (bool installed : {bool(s.LoadNav), bool(s.ReadPkgFile), bool(s.FireMateReady), bool(s.GetGlobalInfo),
                         bool(s.LoadLevelAsync), bool(s.PreloadResource), bool(s.PreloadSetCount),
                         bool(s.UnloadAssetBundle), bool(s.ChangeLangResName), bool(s.FrameClock), bool(s.RealTime),
                         bool(s.DestroySceneTriggers), bool(s.SceneFileName), bool(s.ClearMemory)})
    EXPECT_TRUE(installed);
  // The clear-memory step of a full switch is the client's purge.
  gPurges = 0;
  Util::AddClearMemoryAction(&CountPurge);
  s.ClearMemory();
  Util::RemoveClearMemoryAction(&CountPurge);
  EXPECT_EQ(gPurges, 1);

  // Start hook steps 11 and 17: the iOS receiver exists, the bundle cache is uncompressed.
  EXPECT_TRUE(GameObject::Find(IOSCallBackController::ObjectName));
  EXPECT_FALSE(Caching::compressionEnabled);
}

}  // namespace
