// The composition root: fills the hooks and services that the lower layers offer with this
// client's subsystems. Everything here is installed before the start hook runs.
#include "app/Composition.h"

#include <optional>

#include "actors/MonsterData.h"
#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/Wujiang.h"
#include "actors/CustomActor.h"
#include "actors/LogicMessages.h"
#include "actors/ActorProviders.h"
#include "app/AppBindings.h"
#include "app/Commands.h"
#include "app/GameManager.h"
#include "app/FrameComponents.h"
#include "app/LuaHelper.h"
#include "app/LuaManager.h"
#include "framework/SystemDefine.h"
#include "framework/SdkEditions.h"
#include "net/WWWSpeechManager.h"
#include "script_api/Export2Lua.h"
#include "app/Main.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "net/GameConnection.h"
#include "framework/Util.h"
#include "control/ActorController.h"
#include "control/AttachCamera.h"
#include "control/TouchControl.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "net/LogicManager.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "net/NetworkManager.h"
#include "fx/EffectDataProvider.h"
#include "fx/EffectManager.h"
#include "fx/SettingManager.h"
#include "fx/SoundManager.h"
#include "platform/AndroidTool.h"
#include "platform/PhotoControl.h"
#include "plot/PlotDataProvider.h"
#include "plot/PlotManager.h"
#include "resources/ResourceManager.h"
#include "resources/SceneSwitcher.h"
#include "scene/QualityManager.h"
#include "scene/SceneWeatherUtil.h"
#include "net/LogicManager.h"
#include "scene/CustomSceneManager.h"
#include "scene/MateScene.h"
#include "scene/SceneAreaAloneBlock.h"
#include "scene/SceneComponents.h"
#include "scene/SceneProviders.h"
#include "scene/ShaderManager.h"
#include "scene/ShadowCamera.h"
#include "scene/MapComponent.h"
#include "ui/NumText.h"
#include "ui/UIWidgets.h"
#include "ui/PanelFloatTip.h"
#include "ui/TargetHead.h"
#include "ui/UIPools.h"
#include "skills/SkillProviders.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {

// Stores two callbacks and creates no provider yet. make builds the providers and gives their
// ownership to DataManager; order returns the pointers in load order. make has to run before
// order, because order reads the static pointers that the adopted providers are reached by. A new
// provider belongs in both lists.
void ComposeProviders() {
  DataManager::providerSetup.make = [] {
    DataManager::Adopt(DataManager::attrDataProvider, std::make_unique<AttrDataProvider>());
    DataManager::Adopt(DataManager::skillDataProvider, std::make_unique<SkillDataProvider>());
    DataManager::Adopt(DataManager::actorModelDataProvider, std::make_unique<ActorModelDataProvider>());
    DataManager::Adopt(DataManager::sceneDataProvider, std::make_unique<SceneDataProvider>());
    DataManager::Adopt(DataManager::npcDataProvider, std::make_unique<NPCDataProvider>());
    DataManager::Adopt(DataManager::effectDataProvider, std::make_unique<EffectDataProvider>());
    DataManager::Adopt(DataManager::actorShowDataProvider, std::make_unique<ActorShowDataProvider>());
    DataManager::Adopt(DataManager::gateDataProvider, std::make_unique<GateDataProvider>());
    DataManager::Adopt(DataManager::langDataProvider, std::make_unique<LangDataProvider>());
    DataManager::Adopt(DataManager::monsterDataProvider, std::make_unique<MonsterDataProvider>());
    DataManager::Adopt(DataManager::petDataProvider, std::make_unique<PetDataProvider>());
    DataManager::Adopt(DataManager::itemDataProvider, std::make_unique<ItemDataProvider>());
    DataManager::Adopt(DataManager::collectionDataProvider, std::make_unique<CollectionDataProvider>());
    DataManager::Adopt(DataManager::mountDataProvider, std::make_unique<MountDataProvider>());
    DataManager::Adopt(DataManager::wujiangDataProvider, std::make_unique<WujiangDataProvider>());
    DataManager::Adopt(DataManager::bonFireDataProvider, std::make_unique<BonFireDataProvider>());
    DataManager::Adopt(DataManager::lineDataProvider, std::make_unique<LineDataProvider>());
    DataManager::Adopt(DataManager::familyRoastDataProvider, std::make_unique<FamilyRoastDataProvider>());
    DataManager::Adopt(DataManager::plotDataProvider, std::make_unique<PlotDataProvider>());
    DataManager::Adopt(DataManager::titleDataProvider, std::make_unique<TitleDataProvider>());
    DataManager::Adopt(DataManager::militaryDataProvide, std::make_unique<MilitaryDataProvider>());
  };
  // Load order: each provider may read the tables of those before it.
  DataManager::providerSetup.order = []() -> std::vector<IBaseProvider*> {
    // globalDataProvider is the one entry that make does not create: it sits in a smart pointer of
    // its own, hence the get(), and loads between the item and collection tables. The list is
    // built at the call, so it holds the pointers of that moment.
    return {DataManager::attrDataProvider,
            DataManager::skillDataProvider,
            DataManager::actorModelDataProvider,
            DataManager::sceneDataProvider,
            DataManager::npcDataProvider,
            DataManager::effectDataProvider,
            DataManager::actorShowDataProvider,
            DataManager::gateDataProvider,
            DataManager::langDataProvider,
            DataManager::monsterDataProvider,
            DataManager::petDataProvider,
            DataManager::itemDataProvider,
            DataManager::globalDataProvider.get(),
            DataManager::collectionDataProvider,
            DataManager::mountDataProvider,
            DataManager::wujiangDataProvider,
            DataManager::bonFireDataProvider,
            DataManager::lineDataProvider,
            DataManager::familyRoastDataProvider,
            DataManager::plotDataProvider,
            DataManager::titleDataProvider,
            DataManager::militaryDataProvide};
  };
}

// Gives Util its view of the higher layers. The manager hooks look their manager up at each call
// instead of capturing a pointer, so they can be installed before StartUpCommand has added any
// manager.
void ComposeUtil() {
  Util::plotPlaying = [] {
    PlotManager* plot = AppFacade::LiveManager<PlotManager>(ManagerName::Plot);
    // With no plot manager the answer is false: no plot can be playing.
    return plot && plot->IsPlaying();
  };
  Util::scriptState = []() -> Korvalith::KorvalithState* {
    LuaManager* lua = AppFacade::LiveManager<LuaManager>(ManagerName::Lua);
    // The raw pointer remains owned by the Lua manager's luaState. Callers get null while that
    // manager is absent, so they have to test the result and should not store it beyond the call.
    return lua ? lua->luaState.Get() : nullptr;
  };
  // The path is read at the call, so a later avatar pick shows up without installing the hook
  // again.
  Util::pickedImagePath = [] { return PhotoControl::Instance()->sSelectAvatrPath; };
  Util::deviceHooks.isEmulator = [] { return AndroidTool::instance()->SDKCall<bool>("isEmulator"); };
  // The caller picks the SDK method by name; the application context is the one argument it gets,
  // unlike isEmulator above, which takes none.
  Util::deviceHooks.deviceText = [](const char* method) {
    AndroidTool* tool = AndroidTool::instance();
    return tool->SDKCall<std::string>(method, tool->aContext());
  };
  Util::deviceHooks.manifestText = [](const std::string& key, const std::string& fallback) {
    AndroidTool* tool = AndroidTool::instance();
    // The key and the fallback go over together, so choosing between the stored text and the
    // fallback is left to getString and not done here.
    return tool->ManifestCall<std::string>("getString", tool->aContext(), key, fallback);
  };
}

void ComposeActors() {
  // Passes the counter's address and not a copy of its value, so the network manager can follow
  // later changes. Counter() must therefore refer to an object that outlives this call.
  NetworkManager::SetActorCounter(&ActorMgr::Counter());
  CustomActor::putPoolObject = [](const std::string& bundle, const std::string& name, GameObject* obj, int32_t limit) {
    // Without a game manager there is no pool to take the object back, so it is destroyed instead
    // of being left behind in the scene. Alive keeps an object that is already gone from being
    // destroyed a second time.
    if (GameManager* gm = AppFacade::LiveManager<GameManager>(ManagerName::Game))
      gm->PutPrefabObject(bundle, name, obj, limit);
    else if (Alive(obj))
      EngineObject::Destroy(obj);
  };
  CustomActor::getPoolObject = [](const std::string& bundle, const std::string& name) -> Ref<GameObject> {
    GameManager* gm = AppFacade::LiveManager<GameManager>(ManagerName::Game);
    // Null means that no game manager exists yet or any more, so the caller must be ready to go on
    // without a pooled object.
    return gm ? gm->GetPrefabObject(bundle, name) : nullptr;
  };
  // The tips' icons come from the game manager's sprite cache, read once the float panel is made.
  PanelFloatTip::getSprite = [](const std::string& bundle, const std::string& name) -> Ref<Sprite> {
    GameManager* gm = AppFacade::LiveManager<GameManager>(ManagerName::Game);
    return gm ? gm->GetSprite(bundle, name) : nullptr;
  };
  // Takes a copy of the callable, so this line and the next must come after the assignment above.
  // Replacing PanelFloatTip::getSprite later does not change what NumText and TargetHead use.
  NumText::getSprite = PanelFloatTip::getSprite;
  TargetHead::getSprite = PanelFloatTip::getSprite;
  // Bubbles and tips copy their UI templates from the game manager's cache.
  PooledUIObject::getPrefabObject = [](const std::string& bundle, const std::string& name) -> Ref<GameObject> {
    GameManager* gm = AppFacade::LiveManager<GameManager>(ManagerName::Game);
    return gm ? gm->GetPrefabObject(bundle, name) : nullptr;
  };
  // Comes after the hooks above, so they are all in place by the time the message handling is
  // installed.
  LogicMessages::Install();
}

void ComposeWeather() {
  // The texture is fetched by name from the game manager at each call; null stands for no texture
  // while that manager does not exist.
  LogicManager::gameTexture = [](const std::string& name) -> Ref<Texture2D> {
    GameManager* gm = AppFacade::LiveManager<GameManager>(ManagerName::Game);
    return gm ? gm->GetTexture(name) : nullptr;
  };
}

// What the ground answers once a map is ready, one line each: a walk-grid path from the
// arrival to a fixed point of the map, the heights at the arrival and at a point near the
// east edge's south end (the sample's terrace), and the scene's first area.
void LogGround(const SceneEventArgs& args) {
  const auto& grid = LogicManager::MateScene;
  // A grid that is unset or has a zero side has no cells, so there is no point to ask about. This
  // happens when a connection start has just put an empty grid in place.
  if (!grid || grid->mateWidth == 0 || grid->mateHeight == 0) return;
  const float w = static_cast<float>(grid->mateWidth), h = static_cast<float>(grid->mateHeight);
  // Adding 0.5 moves a cell index to the centre of its cell: arrival cell (12, 30) becomes the
  // point (12.5, 30.5).
  const Vector2 from(static_cast<float>(args.x) + 0.5f, static_cast<float>(args.y) + 0.5f);
  // Floor first, then the half, so the target is a cell centre for any map size. A grid of 256 x
  // 128 gives 51.2 and 64, hence the point (51.5, 64.5).
  const Vector2 to(std::floor(w * 0.2f) + 0.5f, std::floor(h * 0.5f) + 0.5f);
  std::vector<Vector2> path;
  // The path is only measured, never walked. The result code is logged as it comes, so a search
  // that fails still leaves its line, with whatever number of corners the vector then holds.
  const uint32_t code = grid->CreatePath(from, to, FindPathType::Normal, 0, path);
  Debug::Log(Format("MateScene: path ({0}, {1}) -> ({2}, {3}): result {4}, {5} corners", from.x, from.y, to.x, to.y,
                    code, path.size()));
  // Same rounding as for the path's target: 256 x 128 gives 217.6 and 19.2, hence the point
  // (217.5, 19.5).
  const Vector2 high(std::floor(w * 0.85f) + 0.5f, std::floor(h * 0.15f) + 0.5f);
  Debug::Log(Format("MateScene: height {0:0.00} at ({1}, {2}), {3:0.00} at ({4}, {5})",
                    grid->GetPositionHeight(from.x, from.y, 0), from.x, from.y,
                    grid->GetPositionHeight(high.x, high.y, 0), high.x, high.y));
  SceneDataProvider* p = DataManager::sceneDataProvider;
  auto* streamer = AppFacade::LiveManager<CustomSceneManager>(ManagerName::Scene);
  // No streamer and a streamer without a scene name both end up as nullopt, so the one test below
  // covers them.
  const std::optional<std::string> file = streamer ? streamer->GetSceneName() : std::nullopt;
  if (!p || !file) return;
  for (const SceneInfo* info : p->GetSceneListByLevel()) {
    // The map is matched by file name, because the streamer knows no scene id. The loop does not
    // stop at a match: scenes that share one map file each get their line.
    if (!info || info->sSceneFileName != *file) continue;
    // Index 0 asks for the first area; a scene without one is passed over.
    if (const SceneAreaData* area = p->GetSceneAreaData(info->nId, 0))
      Debug::Log(Format("scene {0} ({1}): first area {2} \"{3}\"", info->nId, *file, area->nAreaId, area->sName));
  }
}

// The scene owner's entries: the streamer and the walk grid are looked up at each call (each
// connection start puts a new, empty grid in place, and a load before the first start makes
// one).
void ComposeSceneOwner(SceneSwitcher::Services& s) {
  // Setting the name does nothing while the streamer is absent; the name is not kept for a
  // streamer created later.
  s.SetSceneName = [](const std::optional<std::string>& name) {
    if (auto* m = AppFacade::LiveManager<CustomSceneManager>(ManagerName::Scene)) m->SetSceneName(name);
  };
  s.GetSceneName = []() -> std::optional<std::string> {
    auto* m = AppFacade::LiveManager<CustomSceneManager>(ManagerName::Scene);
    // nullopt covers both a missing streamer and one that has no name set, and the caller cannot
    // tell them apart.
    return m ? m->GetSceneName() : std::nullopt;
  };
  s.SetPosition = [](float x, float z) {
    if (auto* m = AppFacade::LiveManager<CustomSceneManager>(ManagerName::Scene)) m->SetPosition(x, z);
  };
  s.CheckNodesReady = [](float x, float z) {
    auto* m = AppFacade::LiveManager<CustomSceneManager>(ManagerName::Scene);
    // Without a streamer there are no nodes to wait for, so the answer is true. A false here would
    // keep a caller that polls for readiness waiting with nothing loading.
    return !m || m->CheckNodesReady(x, z);
  };
  s.ReleaseStreaming = [] {
    if (auto* m = AppFacade::LiveManager<CustomSceneManager>(ManagerName::Scene)) m->Release();
  };
  s.LoadMateInfo = [](const std::string& file) {
    // The reference binds to the shared static pointer itself, so a grid made on the next line is
    // the one that later lookups find. A plain copy would fill a grid that nobody else sees.
    auto& grid = LogicManager::MateScene;
    if (!grid) grid = std::make_shared<MateScene>();
    // An existing grid is loaded in place and not replaced, so code that already holds the shared
    // pointer sees the new map too. A failed load is reported only through the return value.
    const bool loaded = grid->LoadMateInfo(file);
    if (loaded) Debug::Log(Format("MateScene: {0} loaded, {1} x {2} cells", file, grid->mateWidth, grid->mateHeight));
    return loaded;
  };
  s.SetAreaAloneData = [](const std::optional<std::vector<uint8_t>>& data) {
    // Data that arrives before any grid exists is dropped. An empty optional is still passed on,
    // so the grid itself decides what the absence of data means.
    if (const auto& grid = LogicManager::MateScene) {
      grid->SetAreaAloneData(data);
      // Tests the grid's own copy after the call, not the argument, so the size logged is what the
      // grid really holds.
      if (grid->areaAloneInfo) Debug::Log(Format("MateScene: alone-area data of {0} bytes applied", grid->areaAloneInfo->size()));
    }
  };
  s.UnloadBlocks = [] { SceneAreaAloneBlock::UnloadBlocks(); };
  s.SetAreaAloneMaskFlag = [](int flag) {
    // The signed script-side value is taken over bit for bit as an unsigned mask: -1 becomes
    // 0xFFFFFFFF, all bits set.
    if (const auto& grid = LogicManager::MateScene) grid->SetAreaAloneMaskFlag(static_cast<uint32_t>(flag));
  };
}

void ComposeServices() {
  SoundManager::prefabSource = [](const std::string& folder, const std::string& name) -> Ref<GameObject> {
    GameManager* gm = AppFacade::LiveManager<GameManager>(ManagerName::Game);
    // A null result tells the sound manager that no prefab can be had at the moment, because the
    // game manager is absent.
    return gm ? gm->GetPrefabObject(folder, name) : nullptr;
  };
  SceneAreaAloneBlock::barrierSource = []() -> Ref<GameObject> {
    GameManager* gm = AppFacade::LiveManager<GameManager>(ManagerName::Game);
    // The block class names its own template, so bundle and name are changed there and not here.
    return gm ? gm->GetPrefabObject(SceneAreaAloneBlock::TemplateBundle, SceneAreaAloneBlock::TemplateName) : nullptr;
  };
  SceneSwitcher::defaultServices = [](ResourceManager* rm) {
    // A new table is built for each call and returned by value. It starts from the loader's
    // entries, so any service not assigned below keeps the form that LoaderServices gave it.
    SceneSwitcher::Services s = SceneSwitcher::LoaderServices(rm);
    s.DestroySceneTriggers = [] { ActorMgr::DestroySceneTriggers(); };
    s.ClearMemory = [] { Util::ClearMemory(); };
    s.StopWeather = [](bool stop) {
      // A request made while there is no logic manager is dropped and not repeated later.
      if (LogicManager* logic = AppFacade::LiveManager<LogicManager>(ManagerName::Logic)) logic->StopWeather(stop);
    };
    // Reads the static id when asked; capturing its value here would freeze the scene that was
    // current when the table was built.
    s.SceneId = [] { return LogicManager::sceneId; };
    s.OnSameSceneChange = [] { LogicManager::OnSameSceneChange(); };
    // The logic manager itself serves as the scene records. The pointer is null while it does not
    // exist, so the switcher has to test it.
    s.Records = []() -> SceneRecords* { return AppFacade::LiveManager<LogicManager>(ManagerName::Logic); };
    s.SceneFileName = [](int id) { return SceneDataProvider::SceneFileOf(id); };
    ComposeSceneOwner(s);
    // Wraps the entry already in the table instead of replacing it. The old callback is moved into
    // the closure before the assignment overwrites it. Capturing s by reference would not do,
    // since s is a local that goes away when this function returns.
    s.FireMateReady = [fire = std::move(s.FireMateReady)](SceneEventArgs& args) {
      // The loader may have left this entry empty, and calling an empty function object would
      // fail. It runs first, so LogGround sees the arguments as the original handler leaves them.
      if (fire) fire(args);
      LogGround(args);
    };
    return s;
  };
}

// Shaders, quality levels, settings and projector shadows.
void ComposeRendering() {
  RegisterSceneTemplateComponents();
  RegisterUIWidgetTemplateComponents();
  GlobalDataProvider::HasQualityLevel = [] {
    SettingManager* s = AppFacade::LiveManager<SettingManager>(ManagerName::Setting);
    // Before the setting manager exists, the saved preference answers under the manager's own key,
    // so a level stored in an earlier run still counts as chosen.
    return s ? s->HasQualityLevel() : PlayerPrefs::HasKey(SettingManager::SETTING_QUALITY_LEVEL);
  };
  GlobalDataProvider::BuildQualityLevel = [](const std::vector<QualityData>& rules) {
    // The rules are dropped if the setting manager is missing, so it has to be there by the time
    // the global tables deliver them.
    if (SettingManager* s = AppFacade::LiveManager<SettingManager>(ManagerName::Setting)) s->BuildQualityLevel(rules);
  };
  ShadowCamera::templateInstance = [](const std::string& bundle, const std::string& name) -> Ref<GameObject> {
    GameManager* gm = AppFacade::LiveManager<GameManager>(ManagerName::Game);
    // Null when there is no game manager, so the shadow camera has to cope with having no template
    // instance.
    return gm ? gm->GetPrefabObject(bundle, name) : nullptr;
  };
}

// The map panel's and the battle HUD's atlas sprites and templates from the game manager.
void ComposeMap() {
  // Each class below owns its separate hook, though the lookups are alike, so one can be pointed
  // elsewhere without touching the others.
  PhotoComponent::getSprite = [](const std::string& bundle, const std::string& name) -> Ref<Sprite> {
    GameManager* gm = AppFacade::LiveManager<GameManager>(ManagerName::Game);
    return gm ? gm->GetSprite(bundle, name) : nullptr;
  };
  MapComponent::getSprite = [](const std::string& bundle, const std::string& name) -> Ref<Sprite> {
    GameManager* gm = AppFacade::LiveManager<GameManager>(ManagerName::Game);
    return gm ? gm->GetSprite(bundle, name) : nullptr;
  };
  MapComponent::getPrefabObject = [](const std::string& bundle, const std::string& name) -> Ref<GameObject> {
    GameManager* gm = AppFacade::LiveManager<GameManager>(ManagerName::Game);
    return gm ? gm->GetPrefabObject(bundle, name) : nullptr;
  };
  // The battle HUD's panel comes from the game manager's pool.
  ActorController::getPrefabObject = [](const std::string& bundle, const std::string& name) -> Ref<GameObject> {
    GameManager* gm = AppFacade::LiveManager<GameManager>(ManagerName::Game);
    return gm ? gm->GetPrefabObject(bundle, name) : nullptr;
  };
  // A desktop reads the pointer instead of the fingers, so a click (or a tap the platform
  // reports as one) walks there as a tap does.
  TouchControl::runMouseForm = SystemInfo::deviceType() == DeviceType::Desktop;
}

void ComposePlot() {
  PlotManager::rig = [](int mark, const std::string& value, int state, int nums) {
    // Main::main is read and tested at each call, since the bootstrap object can be absent or
    // destroyed while plots still report. The call is then dropped.
    if (Alive(Main::main)) Main::main->Rig(mark, value, state, nums);
  };
  // Scripts take the same route as the plot manager: both end in Main::Rig, so the four arguments
  // must keep the same order and meaning in both.
  Export2Lua::rig = [](int32_t mark, const std::string& value, int32_t state, int32_t nums) {
    if (Alive(Main::main)) Main::main->Rig(mark, value, state, nums);
  };
  // The speech recognition's staged requests run on the bootstrap object.
  WWWSpeechManager::postGetVoiceRecognitonToken = [](const std::string& voiceId, WWWSpeechManager::Bytes data) {
    // The bytes arrive by value and are moved on, which avoids a second copy of the recording. If
    // the bootstrap object is gone they are discarded and no request starts; the caller gets no
    // sign of it.
    if (Alive(Main::main)) Main::main->PostGetVoiceRecognitonToken(voiceId, std::move(data));
  };
  WWWSpeechManager::postGetVoiceRecogniton = [](const std::string& token, const std::string& voiceId,
                                                WWWSpeechManager::Bytes data) {
    // The later stage: it needs the token as well as the voice id and the recording, so it follows
    // a token request that succeeded.
    if (Alive(Main::main)) Main::main->PostGetVoiceRecogniton(token, voiceId, std::move(data));
  };
}

// The publisher SDK edition the build settings name; chosen before its first use (the
// bootstrap's SDK steps), so a later start keeps the first choice.
void ComposeSdkEdition() {
  // Only the exact text "local" installs an instance here; for any other edition this step leaves
  // the interface untouched.
  if (SystemDefine::sdkEdition == "local") ZubrSDKInterface::AssignInstance(std::make_unique<SDKInterfaceLocal>());
}

// The photo service lives on its own object from the start, across scene loads: the target
// head panel asks it for player photos, the avatar pick stores its path there.
void ComposePhotos() { PhotoControl::Instance(); }

}  // namespace


// The script API's reach into the start-up layer: the load-complete mark, the frame
// counter, the loading bar and the game manager's picture loads.
void ComposeScriptApi() {
  // The scripts' AES key starts as the build settings give it (never a built-in text).
  Export2Lua::AesKey = SystemDefine::aesKey;
  // Marks the load as complete on the Lua manager; with no such manager the mark is lost and not
  // kept for later.
  Export2Lua::luaLoadComplete = [] {
    if (LuaManager* m = LuaHelper::GetLuaManager()) m->SetLuaLoadComplete(true);
  };
  Export2Lua::currentFps = [] { return FPSUtil::GetCurFps(); };
  Export2Lua::viewProgress = [](float p) {
    if (GameManager* g = LuaHelper::GetGameManager()) g->SetViewProgress(p);
  };
  Export2Lua::loadPicFromUrl = [](const std::string& url, Export2Lua::PictureCallback cb) {
    GameManager* g = LuaHelper::GetGameManager();
    if (g) g->StartLoadPicFromURL(url, std::move(cb));
    // The result says whether a load was started, not whether it succeeded. On false the callback
    // has been dropped uncalled, so the script side must handle that case itself.
    return g != nullptr;
  };
  Export2Lua::loadStreamingPicture = [](const std::string& file, Export2Lua::PictureCallback cb) {
    GameManager* g = LuaHelper::GetGameManager();
    if (g) g->StartLoadViewLoaderBg(file, std::move(cb));
    // Same contract as loadPicFromUrl: false means that no game manager took the request and the
    // callback will not come.
    return g != nullptr;
  };
}

// Runs the steps that fill the static hooks. They only assign, so a second run replaces each hook
// with an equal one. The hooks have to be in place before the facade executes the start-up
// command, because the managers it adds may use them from their Awake on.
void ComposeClient() {
  // Only names the command for the facade; nothing is executed here and no manager exists yet
  // because of this line.
  AppFacade::startUpCommand = CommandOf<StartUpCommand>();
  ComposeScriptApi();
  ComposeProviders();
  ComposeUtil();
  ComposeServices();
  ComposeActors();
  ComposeWeather();
  ComposeRendering();
  ComposeMap();
  ComposePlot();
  ComposeSdkEdition();
  ComposePhotos();
  RegisterGameBindings();
}

}  // namespace OvyraExtend
