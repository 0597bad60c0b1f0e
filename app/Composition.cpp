// The composition root: fills the hooks and services that the lower layers offer with this
// client's subsystems. Everything here is installed before the start hook runs.
#include "app/Composition.h"

#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"
#include "actors/ActorProviders.h"
#include "app/AppBindings.h"
#include "app/Commands.h"
#include "app/GameManager.h"
#include "app/LuaManager.h"
#include "app/framework/DataManager.h"
#include "app/framework/Facade.h"
#include "app/framework/ManagerName.h"
#include "net/GameConnection.h"
#include "app/framework/Util.h"
#include "engine/PlayerPrefs.h"
#include "net/NetworkManager.h"
#include "fx/SoundManager.h"
#include "platform/AndroidTool.h"
#include "plot/PlotManager.h"
#include "resources/ResourceManager.h"
#include "resources/SceneSwitcher.h"
#include "scene/SceneProviders.h"
#include "ui/PanelFloatTip.h"
#include "skills/SkillProviders.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {

template <class M>
M* Live(const char* name) {
  AppFacade* f = AppFacade::Instance();
  Ref<M> m = f ? f->GetManager<M>(name) : nullptr;
  return Alive(m) ? m.Get() : nullptr;
}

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

void ComposeUtil() {
  Util::plotPlaying = [] {
    PlotManager* plot = Live<PlotManager>(ManagerName::Plot);
    return plot && plot->IsPlaying();
  };
  Util::scriptState = []() -> Korvalith::KorvalithState* {
    LuaManager* lua = Live<LuaManager>(ManagerName::Lua);
    return lua ? lua->luaState.Get() : nullptr;
  };
  Util::deviceHooks.isEmulator = [] { return AndroidTool::instance()->SDKCall<bool>("isEmulator"); };
  Util::deviceHooks.deviceText = [](const char* method) {
    AndroidTool* tool = AndroidTool::instance();
    return tool->SDKCall<std::string>(method, tool->aContext());
  };
  Util::deviceHooks.manifestText = [](const std::string& key, const std::string& fallback) {
    AndroidTool* tool = AndroidTool::instance();
    return tool->ManifestCall<std::string>("getString", tool->aContext(), key, fallback);
  };
}

void ComposeActors() {
  NetworkManager::SetActorCounter(&ActorMgr::Counter());
  ActorMgr::playerNumSetting = [] { return PlayerPrefs::GetInt("SETTING_PLAYER_NUM", ActorMgr::MaxViewPlayer); };
  CustomActor::putPoolObject = [](const std::string& bundle, const std::string& name, GameObject* obj, int32_t limit) {
    if (GameManager* gm = Live<GameManager>(ManagerName::Game))
      gm->PutPrefabObject(bundle, name, obj, limit);
    else if (Alive(obj))
      EngineObject::Destroy(obj);
  };
  CustomActor::getPoolObject = [](const std::string& bundle, const std::string& name) -> Ref<GameObject> {
    GameManager* gm = Live<GameManager>(ManagerName::Game);
    return gm ? gm->GetPrefabObject(bundle, name) : nullptr;
  };
  CustomActor::areaBattleMode = [](int32_t areaId) -> std::optional<int32_t> {
    SceneDataProvider* p = DataManager::sceneDataProvider;
    const SceneAreaProperty* prop = p ? p->GetSceneAreaDataProperty(areaId, SceneAreaPropertyType::eBattleMode) : nullptr;
    if (!prop) return std::nullopt;
    return prop->value.n;
  };
  CustomActor::langText = [](uint32_t file, uint32_t index) -> const std::string* {
    LangDataProvider* p = DataManager::langDataProvider;
    const LangDataDefine* f = p ? p->GetLangFile(file) : nullptr;
    return f ? f->Item(index) : nullptr;
  };
  CustomActor::globalNumber = [](const std::string& key) -> std::optional<double> {
    const GlobalDataProvider* g = DataManager::globalDataProvider.get();
    const GlobalInfo* i = g ? g->GetGlobalInfo(key) : nullptr;
    if (!i) return std::nullopt;
    return i->DoubleValue != 0 ? i->DoubleValue : static_cast<double>(i->IntegerValue);
  };
  HeadTitleController::globalNumber = CustomActor::globalNumber;
  CustomActor::globalText = [](const std::string& key) -> std::optional<std::string> {
    const GlobalDataProvider* g = DataManager::globalDataProvider.get();
    const GlobalInfo* i = g ? g->GetGlobalInfo(key) : nullptr;
    if (!i) return std::nullopt;
    return i->StringValue;
  };
  CustomActor::showFloatTip = [](FloatTipType t, Vector3 pos, Vector3 dir, int64_t num, NumTextType style, bool sign,
                                 float scale) { PanelFloatTip::Show(t, pos, dir, num, style, sign, scale); };
  // An effect plays while it loads and while its instance is shown.
  CustomActor::effectIsPlaying = [](EffectInstance* e) {
    return !e->gameObject || (Alive(e->gameObject) && e->gameObject->activeInHierarchy());
  };
  CustomActor::sendRawPacket = [](ByteBuffer& b) { Game::Network::GameConnection::Instance().SendMessage(b, Game::Network::Clt2GateProtocol::eRawPacket); };
}

void ComposeServices() {
  ResourceManager::GetSpeRes = [] { return Util::GetSpeRes(); };
  SoundManager::prefabSource = [](const std::string& folder, const std::string& name) -> Ref<GameObject> {
    GameManager* gm = Live<GameManager>(ManagerName::Game);
    return gm ? gm->GetPrefabObject(folder, name) : nullptr;
  };
  SceneSwitcher::defaultServices = [](ResourceManager* rm) {
    SceneSwitcher::Services s = SceneSwitcher::LoaderServices(rm);
    s.DestroySceneTriggers = [] { ActorMgr::DestroySceneTriggers(); };
    s.ClearMemory = [] { Util::ClearMemory(); };
    s.SceneFileName = [](int id) -> std::optional<std::string> {
      SceneDataProvider* p = DataManager::sceneDataProvider;
      const SceneInfo* info = p ? p->GetSceneInfo(id) : nullptr;
      if (!info) return std::nullopt;
      return info->sSceneFileName;
    };
    return s;
  };
}

}  // namespace

void ComposeClient() {
  AppFacade::startUpCommand = CommandOf<StartUpCommand>();
  ComposeProviders();
  ComposeUtil();
  ComposeServices();
  ComposeActors();
  RegisterGameBindings();
}

}  // namespace OvyraExtend
