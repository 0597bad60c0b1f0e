// The client built as client/ builds it: the composition root and the start hook. Every
// hook that docs/hooks.md marks as filled by the composition root is installed.
#include <gtest/gtest.h>

#include "actors/Wujiang.h"

#include "control/ActorController.h"

#include "skills/FightHandle.h"
#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "control/LocalPlayer.h"
#include "actors/CustomActor.h"
#include "actors/LogicMessages.h"
#include "app/Composition.h"
#include "app/GameManager.h"
#include "tests/client/FirstScene.h"
#include "ui/UIPools.h"
#include "app/Main.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "app/LuaManager.h"
#include "plot/PlotManager.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/bundle/Assets.h"
#include "engine/bundle/Caching.h"
#include "engine/core/Log.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"
#include "fx/UIFontDirty.h"
#include "fx/SoundManager.h"
#include "fx/EffectManager.h"
#include "control/TouchControl.h"
#include "platform/IOSCallBackController.h"
#include "platform/PhotoControl.h"
#include "resources/ResourceManager.h"
#include "net/LogicManager.h"
#include "net/NetworkManager.h"
#include "resources/SceneSwitcher.h"
#include "script_bridge/KorvalithBind.h"
#include "scene/CustomSceneManager.h"
#include "scene/SceneAreaAloneBlock.h"
#include "scene/ShaderManager.h"
#include "scene/ShadowCamera.h"
#include "scene/MapComponent.h"
#include "scene/SceneDataProvider.h"
#include "script_api/Export2Lua.h"
#include "framework/SdkEditions.h"
#include "framework/SystemDefine.h"
#include "engine/Resources.h"
#include "tests/support/WorldSwap.h"
#include "ui/TargetHead.h"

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
    OvyraTest::StartComposedClient();
  }
  void TearDown() override {
    AppFacade::Shutdown();
    Main::ResetStatics();
    Engine::Reset();
  }
};

// A build with the SDK whose settings name the local edition: the composition root
// chooses it before the bootstrap's SDK steps, and its ready answer starts the facade.
TEST(CompositionSdkEdition, TheLocalEditionTheSettingsNameAnswersTheStartUp) {
  Debug::SetEcho(false);
  Engine::Reset();
  SystemDefine::sdkEdition = "local";
  Resources::Register("SDK", MakeRef<TextAsset>("SDK", ""));
  OvyraTest::StartComposedClient();
  EXPECT_TRUE(SystemDefine::usingSdk);
  EXPECT_NE(dynamic_cast<SDKInterfaceLocal*>(ZubrSDKInterface::Instance()), nullptr);
  EXPECT_EQ(AppFacade::Instance()->ManagerNames().size(), 18u);
  SystemDefine::sdkEdition = "android";
  SystemDefine::usingSdk = false;
  Resources::Unregister("SDK");
  AppFacade::Shutdown();
  Main::ResetStatics();
  Engine::Reset();
}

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
  for (bool installed : {bool(GlobalDataProvider::HasQualityLevel),
                         bool(GlobalDataProvider::BuildQualityLevel), bool(ShadowCamera::templateInstance)})
    EXPECT_TRUE(installed);
  for (bool installed : {bool(MapComponent::getSprite), bool(MapComponent::getPrefabObject),
                         bool(PanelFloatTip::getSprite), bool(NumText::getSprite), bool(PooledUIObject::getPrefabObject),
                         bool(PhotoComponent::getSprite), bool(TargetHead::getSprite),
                         bool(WWWSpeechManager::postGetVoiceRecognitonToken),
                         bool(WWWSpeechManager::postGetVoiceRecogniton), bool(Export2Lua::rig),
                         bool(Export2Lua::loadPicFromUrl), bool(Export2Lua::loadStreamingPicture)})
    EXPECT_TRUE(installed);
  EXPECT_TRUE(ActorController::getPrefabObject);
  // The client runs as a desktop build: a click (or a tap reported as one) walks.
  EXPECT_TRUE(TouchControl::runMouseForm);

  // The script host is the script manager's state.
  ASSERT_TRUE(Util::scriptState);
  auto lua = AppFacade::Instance()->GetManager<LuaManager>(ManagerName::Lua);
  ASSERT_TRUE(Alive(lua));
  EXPECT_EQ(Util::scriptState(), lua->luaState.Get());

  // UI texts regenerate after font rebuilds in the running client.
  Ref<GameObject> fonts = GameObject::Find("UIFontDirty");
  ASSERT_TRUE(fonts);
  EXPECT_TRUE(fonts->GetComponent<UIFontDirty>());

  // The network manager's actor budget counts the registry's actors.
  EXPECT_EQ(NetworkManager::GetActorCounter(), &ActorMgr::Counter());
  EXPECT_TRUE(CustomActor::putPoolObject);
  EXPECT_TRUE(CustomActor::getPoolObject);
  // The logic manager reaches the world, and the raw client-logic messages its handlers.
  EXPECT_TRUE(dynamic_cast<LogicMessages::World*>(&LogicManager::World()));
  EXPECT_TRUE(LogicManager::World().HandlerOf(13) && LogicManager::World().HandlerOf(0));
  EXPECT_TRUE(LogicManager::gameTexture);
  // Packets go to the gate connection unless a test takes them.
  EXPECT_FALSE(CustomActor::sendRawPacket);
  // Shaders load through the resource manager unless a test takes the requests.
  EXPECT_FALSE(ShaderManager::loadObjects);

  EXPECT_TRUE(SceneAreaAloneBlock::barrierSource);
  EXPECT_TRUE(PlotManager::rig);
  EXPECT_TRUE(Export2Lua::luaLoadComplete && Export2Lua::currentFps && Export2Lua::viewProgress);

  // A scene switch gets the loader's, the actors', the scene table's and the memory purge.
  auto rm = AppFacade::Instance()->GetManager<ResourceManager>(ManagerName::Resource);
  ASSERT_TRUE(SceneSwitcher::defaultServices);
  SceneSwitcher::Services s = SceneSwitcher::DefaultServices(rm.Get());
  for (bool installed : {bool(s.LoadNav), bool(s.ReadPkgFile), bool(s.FireMateReady), bool(s.GetGlobalInfo),
                         bool(s.LoadLevelAsync), bool(s.PreloadResource), bool(s.PreloadSetCount),
                         bool(s.UnloadAssetBundle), bool(s.ChangeLangResName), bool(s.FrameClock), bool(s.RealTime),
                         bool(s.DestroySceneTriggers), bool(s.SceneFileName), bool(s.ClearMemory),
                         bool(s.StopWeather), bool(s.SceneId), bool(s.OnSameSceneChange),
                         bool(s.LoadMateInfo), bool(s.SetAreaAloneData), bool(s.SetAreaAloneMaskFlag),
                         bool(s.SetSceneName), bool(s.GetSceneName), bool(s.SetPosition), bool(s.CheckNodesReady),
                         bool(s.ReleaseStreaming), bool(s.UnloadBlocks)})
    EXPECT_TRUE(installed);
  // The clear-memory step of a full switch is the client's purge.
  gPurges = 0;
  Util::AddClearMemoryAction(&CountPurge);
  s.ClearMemory();
  Util::RemoveClearMemoryAction(&CountPurge);
  EXPECT_EQ(gPurges, 1);
  // The scene records a switch writes are the logic manager's.
  ASSERT_TRUE(s.Records);
  EXPECT_EQ(s.Records(), static_cast<SceneRecords*>(
                             AppFacade::Instance()->GetManager<LogicManager>(ManagerName::Logic).Get()));

  // The scripts' classes: the engine's lists and the game's 64 entries are filed.
  for (const char* list : {"Korvalith.BindOvyra", "Korvalith.BindOvyraUI"})
    EXPECT_FALSE(Korvalith::BindLists::GetBindList(kGameModule, list).empty()) << list;
  EXPECT_EQ(Korvalith::BindLists::GetBindList(kGameModule, "Korvalith.BindCustom").size(), 64u);

  // Start hook steps 11 and 17: the iOS receiver exists, the bundle cache is uncompressed.
  EXPECT_TRUE(GameObject::Find(IOSCallBackController::ObjectName));
  // The photo service is there from the start, on its own object kept across scene loads.
  Ref<GameObject> photos = GameObject::Find(std::string(PhotoControl::CALLBACK_GAMEOBJECT_NAME));
  ASSERT_TRUE(photos);
  EXPECT_TRUE(photos->IsPersistent());
  EXPECT_EQ(photos->GetComponent<PhotoControl>().Get(), PhotoControl::Existing());
  EXPECT_FALSE(Caching::compressionEnabled);
}

// A level that is there at once.
class ReadyLevel final : public LevelLoad {
 public:
  bool IsDone() const override { return true; }
  float GetProgress() const override { return 1; }
  bool Loaded() const override { return true; }
};

// The client's world, counting the auto-fight stops that reach it.
struct StopCounting : LogicMessages::World {
  void StopAutoFight() override {
    ++stops;
    World::StopAutoFight();
  }
  int stops = 0;
};

// The scene the scripts report ready is the one a switch compares with: a load of another map
// with the same scene file only moves within it, and stops auto-fight once.
TEST_F(Composition, ALoadOfTheSceneFileShownMovesWithinIt) {
  SceneDataProvider scenes;
  for (int32_t id : {1001, 1002}) {
    SceneInfo row;
    row.nId = id;
    row.sSceneFileName = "City01";
    scenes.sceneInfos.Set(static_cast<uint32_t>(id), row);
  }
  SceneDataProvider* savedScenes = std::exchange(DataManager::sceneDataProvider, &scenes);
  StopCounting world;
  OvyraTest::WorldSwap swap{world};
  auto lm = AppFacade::Instance()->GetManager<LogicManager>(ManagerName::Logic);
  ASSERT_TRUE(Alive(lm));
  lm->Initialize();
  ActorMgr::localPlayerId = 5;
  auto* me = dynamic_cast<LocalPlayer*>(ActorMgr::CreateActor(ActorType::ePlayer, 0, 5, 1, 0, 0, 0));
  ASSERT_TRUE(me);
  me->m_bIsOnAutoFight = true;

  // The client's services; only the level and the streamed parts are the test's.
  auto rm = AppFacade::Instance()->GetManager<ResourceManager>(ManagerName::Resource);
  SceneSwitcher::Services s = SceneSwitcher::DefaultServices(rm.Get());
  int levels = 0;
  s.LoadLevelAsync = [&](const std::string&, const std::string&, bool, SceneSwitcher::Notify) -> Ref<LevelLoad> {
    ++levels;
    return MakeRef<ReadyLevel>();
  };
  std::optional<std::string> streamed;
  s.SetSceneName = [&](const std::optional<std::string>& n) { streamed = n; };
  s.GetSceneName = [&] { return streamed; };
  s.SetPosition = [](float, float) {};
  s.CheckNodesReady = [](float, float) { return true; };
  SceneSwitcher sw(rm.Get(), std::move(s));
  std::vector<std::pair<bool, bool>> done;
  auto load = [&](uint32_t config, float x) {
    const size_t before = done.size();
    sw.LoadScene("scene/city01", config, "City01", "City01", x, x,
                 [&](bool ok, bool same) { done.emplace_back(ok, same); }, nullptr);
    for (int i = 0; i < 100 && done.size() == before; ++i) Engine::Frame(0.1f);
    return done.size() > before;
  };

  ASSERT_TRUE(load(1001, 10));
  EXPECT_EQ(done.back(), std::make_pair(true, false));
  EXPECT_EQ(levels, 1);
  Export2Lua::OnSceneReady(0, 1001, 10, 10);
  EXPECT_EQ(LogicManager::sceneId, 1001);
  EXPECT_EQ(world.stops, 0);

  ASSERT_TRUE(load(1002, 20));
  EXPECT_EQ(done.back(), std::make_pair(true, true));
  EXPECT_EQ(levels, 1);
  EXPECT_EQ(world.stops, 1);
  EXPECT_FALSE(me->IsOnAutoFight());

  lm->Uninitialize();
  ActorMgr::ResetAll();
  ActorMgr::localPlayerId = 0;
  DataManager::sceneDataProvider = savedScenes;
}

// The map's name layer takes a scene's NPC rows in table order, each with its hide flag;
// a scene without NPCs adds nothing.
// The float panel, made under the back layer, loads the tips' icons from the game manager's
// sprite cache.
TEST_F(Composition, TheFloatPanelTakesTheTipIconsFromTheGameManager) {
  auto gm = AppFacade::Instance()->GetManager<GameManager>(ManagerName::Game);
  ASSERT_TRUE(Alive(gm));
  auto baoji = MakeRef<Sprite>("baoji1", nullptr, Rect(0, 0, 32, 16), Vector2());
  gm->caches.resSprite["UI/Textures/Text"]["baoji1"] = baoji;
  PanelFloatTip::ForgetFloatTipInfo();
  LogicManager::_panelFloat = nullptr;
  Ref<GameObject> canvas = GameObject::Find("Canvas");
  if (!canvas) canvas = GameObject::Create("Canvas");
  if (!LogicManager::BackLayer()) GameObject::Create("BackLayer")->transform()->SetParent(canvas->transform(), false);
  ASSERT_TRUE(LogicManager::PanelFloat());
  EXPECT_EQ(PanelFloatTip::baojiSprite1.Get(), baoji.Get());
  EXPECT_EQ(PanelFloatTip::baojiSpriteSize1, Vector2(32, 16));
  EXPECT_FALSE(PanelFloatTip::jingyanSprite);
  PanelFloatTip::ForgetFloatTipInfo();
}

TEST_F(Composition, TheMapsNpcNamesAreTheScenesNpcRows) {
  NPCDataProvider npcs;
  auto row = [](int32_t id, const char* name, float x, float z, bool hide) {
    NPCInfo n;
    n.nId = id;
    n.sName = name;
    n.nSceneId = 1;
    n.nPosX = x;
    n.nPosZ = z;
    n.bHideInMap = hide;
    return n;
  };
  npcs.sceneNpcInfos[1] = {row(2, "Courier", 24, 20, true), row(1, "Elder", 20.5f, 18, false)};
  NPCDataProvider* saved = DataManager::npcDataProvider;
  DataManager::npcDataProvider = &npcs;
  std::vector<MapNameRow> out;
  MapComponent::NpcNames(1, out);
  MapComponent::NpcNames(2, out);
  DataManager::npcDataProvider = saved;
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].name, "Courier");
  EXPECT_TRUE(out[0].bHideInMap);
  EXPECT_EQ(out[1].name, "Elder");
  EXPECT_FALSE(out[1].bHideInMap);
  EXPECT_FLOAT_EQ(out[1].nPosX, 20.5f);
  EXPECT_FLOAT_EQ(out[1].nPosZ, 18);
}

}  // namespace
