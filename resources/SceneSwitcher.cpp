/*
 * Carries out scene switches as coroutines that wait frame by frame on a LevelLoad and reach most
 * of the game through a table of optional service functions. A world switch compares the wanted
 * name with the scene shown: a match only moves the position, anything else loads a level. The
 * records carry the bundle and config id from one switch to the next, which is how a later load
 * knows what to release. A newer LoadScene raises generation_, and the running one checks it after
 * its waits; UI and built-in loads do not look at it.
 */
#include "resources/SceneSwitcher.h"

#include <algorithm>
#include <future>

#include "framework/DataManager.h"
#include "framework/EventName.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/Application.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/scene/SceneManagement.h"
#include "resources/LoadOperations.h"
#include "interop/NavMesh.h"
#include "resources/ResourceLoaderManager.h"
#include "resources/ResourceManager.h"
#include "interop/Vade.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace SceneMgmt = OvyraEngine::SceneManagement;
using Game::ResourceLoader::DownloadNotify;
using Game::ResourceLoader::LoadLevelOperation;
using Game::ResourceLoader::ResourceLoaderManager;

namespace {

class LoaderLevelLoad final : public LevelLoad {
 public:
  explicit LoaderLevelLoad(Ref<LoadLevelOperation> op) : op_(std::move(op)) {}
  bool IsDone() const override { return op_->IsDone(); }
  float GetProgress() const override { return op_->GetProgress(); }
  // Being done is not enough, as a failed load also finishes; the operation must hold a resource
  // as well.
  bool Loaded() const override { return op_->IsDone() && op_->LoadedResource; }

 private:
  Ref<LoadLevelOperation> op_;
};

// Makes an unset service a no-op. The result is dropped, so code that needs one tests the service
// and calls it directly.
template <class F, class... A>
void Call(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}

// The scene's own roots come first because the global lookup is not tied to a scene, and several
// loaded UI scenes can each hold a root of the same name.
Ref<GameObject> FindRoot(SceneMgmt::Scene scene, const std::string& name) {
  for (auto& g : scene.GetRootGameObjects())
    if (g->name() == name) return g;
  return GameObject::Find(name);
}

}  // namespace

// The lambdas capture the raw manager pointer, so the manager must outlive the table; a null one
// is tolerated. Entries not filled here stay unset, and the switcher then skips them or uses a
// default.
SceneSwitcher::Services SceneSwitcher::LoaderServices(ResourceManager* rm) {
  Services s;
  s.LoadNav = [](const std::string& path) { return NavMesh::LoadNav(path); };
  s.ReadPkgFile = [](const std::string& path) { return Vade::GetPkgFileData(path, true); };
  s.FireMateReady = [](SceneEventArgs& args) {
    if (auto* facade = AppFacade::Instance())
      if (auto ev = facade->GetManager<EventManager>(ManagerName::Event)) ev->FireEvent(EventName::OnMateReady, nullptr, &args);
  };
  s.GetGlobalInfo = [](const std::string& key) -> const GlobalInfo* {
    auto& p = DataManager::globalDataProvider;
    return p ? p->GetGlobalInfo(key) : nullptr;
  };
  s.LoadLevelAsync = [](const std::string& bundle, const std::string& scene, bool additive,
                        Notify notify) -> Ref<LevelLoad> {
    auto op = ResourceLoaderManager::LoadLevelAsync(bundle, scene, additive, std::move(notify));
    // A null operation stays null and is not wrapped, because the routines test `op &&` to detect
    // a load that never started.
    return op ? Ref<LevelLoad>(new LoaderLevelLoad(op)) : nullptr;
  };
  s.PreloadResource = [](const std::string& bundle, Notify n) { return ResourceLoaderManager::PreloadResource(bundle, n); };
  s.PreloadSetCount = [] { return ResourceLoaderManager::PreloadSetCount(); };
  s.UnloadAssetBundle = [rm](const std::string& bundle) {
    if (rm) rm->UnloadAssetBundle(bundle, false);
  };
  s.ChangeLangResName = [rm](const std::string& bundle) { return rm ? rm->ChangeLangResName(bundle) : bundle; };
  s.FrameClock = [] { return Time::time(); };
  s.RealTime = [] { return Time::realtimeSinceStartup(); };
  return s;
}

SceneSwitcher::SceneSwitcher(ResourceManager* rm, Services services) : rm_(rm), svc_(std::move(services)) {}

void SceneSwitcher::Start(Routine r) {
  if (rm_) rm_->StartCoroutine(std::move(r));
}

// With no streamer to ask, the position counts as ready, so the waiting loops end at once.
bool SceneSwitcher::NodesReady(float x, float y) const { return !svc_.CheckNodesReady || svc_.CheckNodesReady(x, y); }

float SceneSwitcher::Clock() const { return svc_.FrameClock ? svc_.FrameClock() : Time::time(); }

UISceneInfo* SceneRecords::GetUISceneInfo(int id) {
  for (auto& i : uiSceneInfos)
    if (i.sceneId == id) return &i;
  return nullptr;
}

void SceneRecords::AddUISceneInfo(int id, const std::string& sceneName, Ref<GameObject> root) {
  uiSceneInfos.push_back({id, sceneName, std::move(root)});
}

bool SceneRecords::RemoveUISceneInfo(int id) {
  auto it = std::find_if(uiSceneInfos.begin(), uiSceneInfos.end(), [&](auto& i) { return i.sceneId == id; });
  if (it == uiSceneInfos.end()) return false;
  uiSceneInfos.erase(it);
  return true;
}

// ------------------------------------------------------------------ world scene

void SceneSwitcher::LoadScene(const std::string& sceneAssetBundle_, uint32_t configId, const std::string& sceneName,
                              const std::string& mateSceneName, float x, float y, Done func, Progress progressFunc) {
  Start(AsyncLoadScene(sceneAssetBundle_, configId, sceneName, mateSceneName, x, y, std::move(func),
                       std::move(progressFunc)));
}

// Parameters are taken by value because the coroutine frame must own them across suspensions;
// references to LoadScene's arguments could dangle after the first wait.
Routine SceneSwitcher::AsyncLoadScene(std::string bundle, uint32_t configId, std::string sceneName,
                                      std::string mateSceneName, float x, float y, Done func, Progress progressFunc) {
  // A newer switch takes the shared state over; this one stops at its next step and says so.
  const uint64_t gen = ++generation_;
  auto superseded = [&] {
    if (gen == generation_) return false;
    Debug::Log(Format("LoadScene {0} superseded by a later switch", sceneName));
    if (func) func(false, false);
    return true;
  };
  auto report = [&](double v) {
    if (progressFunc) progressFunc(v);
  };
  // The name is mapped before anything uses it, so the load, the record and the later unload agree
  // on one bundle name.
  if (svc_.ChangeLangResName) bundle = svc_.ChangeLangResName(bundle);
  Call(svc_.SetSceneName, std::optional<std::string>(sceneName));
  Call(svc_.DestroySceneTriggers);
  std::optional<std::string> current;
  // The scene shown is found through its id, not through the name set just above, which already
  // equals the target. An id of 0 leaves `current` empty and leads to the full load.
  if (const int shown = svc_.SceneId ? svc_.SceneId() : 0; shown != 0 && svc_.SceneFileName)
    current = svc_.SceneFileName(shown);
  // The folder comes from the mate scene and the file from the config id: "m1" with 12 gives
  // configs/block/m1/12.area_alone.
  const std::string alonePath = Format("configs/block/{0}/{1}.area_alone", mateSceneName, configId);

  if (current && *current == sceneName) {
    // The count restarts at zero and recording is on only during SetPosition. The later wait lasts
    // until the count is back at 0 or waitBlockTime has passed.
    rm_->loadSceneCount = 0;
    rm_->recordSceneLoad = true;
    Call(svc_.SetPosition, x, y);
    rm_->recordSceneLoad = false;
    const float start = Clock();
    Call(svc_.SetAreaAloneMaskFlag, 0);
    // The alone-area file is read on a worker; it is applied on this thread once read.
    std::future<std::optional<std::vector<uint8_t>>> aloneRead;
    // With an unchanged config id no read starts, the future stays invalid and applyAlone does
    // nothing. The worker gets copies, so it never touches the coroutine frame. A future from
    // std::async waits for its thread when destroyed, so an early return can block until the read
    // ends.
    if (records().sceneConfigId != configId)
      aloneRead = std::async(std::launch::async, [read = svc_.ReadPkgFile, alonePath] {
        return read ? read(alonePath) : std::nullopt;
      });
    auto applyAlone = [&](bool wait) {
      // get() leaves the future invalid, so the data is applied once although this runs every
      // frame. The zero timeout only polls.
      if (!aloneRead.valid()) return;
      if (!wait && aloneRead.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
      Call(svc_.SetAreaAloneData, aloneRead.get());
      Call(svc_.UnloadBlocks);
      // The id is recorded only once the data is applied. A switch superseded before that leaves
      // the old id, so the next one reads the file again.
      records().sceneConfigId = configId;
    };
    if (!NodesReady(x, y)) {
      co_await NextFrame();
      if (superseded()) co_return;
      int n = 0;
      double percent = 0;
      while (!NodesReady(x, y)) {
        applyAlone(false);
        if (progressFunc) {
          percent = std::min(static_cast<double>(n / 100), 0.8);
          report(percent);
        }
        ++n;
        co_await NextFrame();
        if (superseded()) co_return;
      }
      // This minimum wait applies only when the first readiness check failed. It spreads the rest
      // of the bar over the remaining time: from 0.8, half the wait time gives 0.8 + 0.5 * 0.2 =
      // 0.9.
      while (Clock() - start < ResourceManager::sameSceneMinWaitTime) {
        applyAlone(false);
        report(percent + (Clock() - start) * (1 - percent) / ResourceManager::sameSceneMinWaitTime);
        co_await NextFrame();
        if (superseded()) co_return;
      }
    }
    while (rm_->loadSceneCount > 0 && Clock() - start < rm_->waitBlockTime) {
      applyAlone(false);
      co_await NextFrame();
      if (superseded()) co_return;
    }
    co_await NextFrame();
    if (superseded()) co_return;
    // Blocks if the read is still running, so the area data is in place before the completion
    // callback runs.
    applyAlone(true);
    report(1);
    sceneLoadedTime_ = Time::time();
    if (func) func(true, true);
    Call(svc_.OnSameSceneChange);
    co_return;
  }

  Call(svc_.LoadMateInfo, Format("configs/block/{0}/{1}.block", mateSceneName, mateSceneName));
  Call(svc_.LoadNav, Format("configs/block/{0}/{1}.pav", mateSceneName, mateSceneName));
  // The same config id keeps its area data. UnloadCurScene sets the recorded id to 0, so a switch
  // to a non-zero id after it reads the file again.
  if (configId != records().sceneConfigId) {
    std::optional<std::vector<uint8_t>> bytes;
    if (svc_.ReadPkgFile) bytes = svc_.ReadPkgFile(alonePath);
    Call(svc_.SetAreaAloneData, bytes);
    Call(svc_.UnloadBlocks);
    records().sceneConfigId = configId;
  }
  // Must come before the new bundle name is recorded further down, or it would release the bundle
  // just loaded.
  UnloadCurrSceneAB();
  auto notify = MakeRef<DownloadNotify>();
  // The engine level carries a suffix: scene "a1" loads level "a1_s". UnloadUIScene builds the
  // same name, so the two must change together.
  const std::string level = sceneName + "_s";
  auto startLoad = [&] {
    return svc_.LoadLevelAsync ? svc_.LoadLevelAsync(bundle, level, false, notify) : Ref<LevelLoad>();
  };
  Ref<LevelLoad> op;
  const GlobalInfo* tips = svc_.GetGlobalInfo ? svc_.GetGlobalInfo("bShowUpdateSceneTips1") : nullptr;
  // A missing table entry counts as off here, and the level load starts without a separate
  // download stage.
  if (!tips || !tips->BooleanValue) {
    op = startLoad();
  } else {
    auto download = MakeRef<DownloadNotify>();
    Call(svc_.PreloadResource, bundle, download);
    float lastReport = 0;
    for (;;) {
      // A total of zero means there is nothing to measure. Leaving here also keeps the division
      // below from a zero divisor.
      if (download->TotalBytes() == 0) break;
      // Both conditions must hold to keep waiting, so an empty preload set ends the stage even if
      // the byte count falls short.
      if (download->BytesReceived() < download->TotalBytes() && svc_.PreloadSetCount && svc_.PreloadSetCount() > 0) {
        float now = Clock();
        if (progressFunc && now - lastReport > 0.2f) {
          // Adding 1000 keeps download reports apart from the 0..1 range: 30 of 120 bytes gives
          // 1025. Reports are at least 0.2 s apart.
          report(1000.0 + static_cast<double>(download->BytesReceived()) * 100.0 / static_cast<double>(download->TotalBytes()));
          lastReport = now;
        }
        co_await NextFrame();
        if (superseded()) co_return;
        continue;
      }
      report(1100);
      break;
    }
    co_await NextFrame();
    if (superseded()) co_return;
    op = startLoad();
  }
  while (op && !op->IsDone()) {
    report(op->GetProgress() * 0.8);
    co_await NextFrame();
    if (superseded()) co_return;
  }
  // A null `op` skips the loop above and gives false here. The routine still runs to its end, and
  // the callback learns of the failure through this value.
  const bool success = op && op->Loaded();
  rm_->loadSceneCount = 0;
  rm_->recordSceneLoad = true;
  // The event carries whole numbers cut towards zero, so 12.7 becomes 12 and -0.5 becomes 0, while
  // SetPosition gets the exact floats.
  SceneEventArgs args(0, static_cast<int32_t>(configId), static_cast<int32_t>(x), static_cast<int32_t>(y));
  Call(svc_.FireMateReady, args);
  Call(svc_.SetPosition, x, y);
  rm_->recordSceneLoad = false;
  while (!NodesReady(x, y)) {
    co_await NextFrame();
    if (superseded()) co_return;
  }
  report(0.9);
  co_await NextFrame();
  if (superseded()) co_return;
  // Recorded so that the next full load or UnloadCurScene can release it.
  records().sceneAssetBundle = bundle;
  if (NeedFreeMemoryWhenSwitchScene()) {
    Call(svc_.ClearMemory);
    co_await NextFrame();
    if (superseded()) co_return;
  }
  if (success) sceneLoadedTime_ = Time::time();
  if (func) func(success, false);
  records().ClearUISceneInfoList();
  // The world scene replaced every added UI scene: their bundles go with them.
  for (auto& [id, b] : uiSceneBundles) Call(svc_.UnloadAssetBundle, b);
  uiSceneBundles.clear();
}

// ------------------------------------------------------------------ UI scenes

void SceneSwitcher::LoadUIScene(int id, const std::string& bundle, const std::string& sceneName, UIDone func,
                                Progress progressFunc) {
  Start(AsyncLoadUIScene(id, bundle, sceneName, std::move(func), std::move(progressFunc), true));
}

void SceneSwitcher::LoadUISceneAdd(int id, const std::string& bundle, const std::string& sceneName, UIDone func,
                                   Progress progressFunc, bool isAdd) {
  Start(AsyncLoadUIScene(id, bundle, sceneName, std::move(func), std::move(progressFunc), isAdd));
}

Routine SceneSwitcher::AsyncLoadUIScene(int id, std::string bundle, std::string sceneName, UIDone func,
                                        Progress progressFunc, bool isAdditive) {
  const float t0 = svc_.RealTime ? svc_.RealTime() : Time::realtimeSinceStartup();
  const std::string level = sceneName + "_s";
  // A kept scene is shown again without loading or progress reports. The false given to the
  // callback marks this case. The recorded name already has its suffix, so it goes to the engine
  // unchanged.
  if (UISceneInfo* info = records().GetUISceneInfo(id)) {
    SceneMgmt::SceneManager::SetActiveScene(SceneMgmt::SceneManager::GetSceneByName(info->sceneName));
    // The record may outlast the engine object, so the root is checked before use.
    if (Alive(info->root)) info->root->SetActive(true);
    Call(svc_.StopWeather, true);
    if (func) func(info->root, false);
    co_return;
  }
  Ref<LevelLoad> op = svc_.LoadLevelAsync ? svc_.LoadLevelAsync(bundle, level, isAdditive, MakeRef<DownloadNotify>())
                                          : Ref<LevelLoad>();
  while (op && !op->IsDone()) {
    if (progressFunc) progressFunc(op->GetProgress() * 0.8);
    co_await NextFrame();
  }
  if (progressFunc) progressFunc(0.9);
  co_await NextFrame();
  const float t1 = svc_.RealTime ? svc_.RealTime() : Time::realtimeSinceStartup();
  Debug::Log(Format("Finished loading scene {0} in {1} seconds", level, t1 - t0));
  Ref<GameObject> root;
  // A non-additive load replaces the world scene, so its bundle takes the world's slot and
  // UnloadCurrSceneAB releases it. No UI record is made, and opening the same id again loads it
  // again.
  if (!isAdditive) {
    root = GameObject::Find("UISceneRoot");
    records().sceneAssetBundle = bundle;
  } else {
    auto scene = SceneMgmt::SceneManager::GetSceneByName(level);
    // Activation is tried only after a good load, and the record and bundle entry are made only if
    // it succeeds.
    if (op && op->Loaded() && SceneMgmt::SceneManager::SetActiveScene(scene)) {
      root = FindRoot(scene, "UISceneRoot");
      records().AddUISceneInfo(id, level, root);
      uiSceneBundles[id] = bundle;
    } else if (op && op->Loaded()) {
      Call(svc_.UnloadAssetBundle, bundle);  // nothing keeps the scene: its reference goes too
    }
  }
  Call(svc_.StopWeather, true);
  // The true says that a load was run, not that it worked: a failed additive load arrives with an
  // empty root.
  if (func) func(root, true);
}

void SceneSwitcher::UnloadUIScene(int id, const std::string& sceneName, bool bClearCache) {
  if (UISceneInfo* info = records().GetUISceneInfo(id))
    if (Alive(info->root)) info->root->SetActive(false);
  // The world scene becomes active again before the UI scene is unloaded. If no world name is
  // known, the active scene is left as it is.
  if (svc_.GetSceneName)
    if (auto world = svc_.GetSceneName())
      SceneMgmt::SceneManager::SetActiveScene(SceneMgmt::SceneManager::GetSceneByName(*world + "_s"));
  Call(svc_.StopWeather, false);
  // Without bClearCache the scene is only hidden. Its record and bundle stay, so the next open
  // takes the short path in AsyncLoadUIScene.
  if (!bClearCache) return;
  SceneMgmt::SceneManager::UnloadSceneAsync(sceneName + "_s");
  if (!records().RemoveUISceneInfo(id)) Debug::LogError(Format("UnloadUIScene removeUI fail sceneId={0}", id));
  if (auto it = uiSceneBundles.find(id); it != uiSceneBundles.end()) {
    Call(svc_.UnloadAssetBundle, it->second);
    uiSceneBundles.erase(it);
  }
}

// ------------------------------------------------------------------ built-in scenes

void SceneSwitcher::AppLoadScene(const std::string& sceneName, std::function<void(int)> func) {
  Start(AppAsyncLoadScene(sceneName, std::move(func)));
}

Routine SceneSwitcher::AppAsyncLoadScene(std::string sceneName, std::function<void(int)> func) {
  Call(svc_.SetSceneName, std::optional<std::string>());
  // Resumes once the engine has loaded the scene, so the old triggers are destroyed after the
  // load, unlike in the bundle-based routines. No bundle is involved and nothing is recorded.
  co_await SceneMgmt::SceneManager::LoadSceneAsync(sceneName);
  Call(svc_.DestroySceneTriggers);
  if (func) func(1);
}

void SceneSwitcher::LoadOriginalScene(const std::string& sceneName, std::function<void(bool)> func,
                                      Progress progressFunc) {
  Start(AsyncOriginalScene(sceneName, std::move(func), std::move(progressFunc)));
}

Routine SceneSwitcher::AsyncOriginalScene(std::string sceneName, std::function<void(bool)> func, Progress progressFunc) {
  Call(svc_.DestroySceneTriggers);
  Call(svc_.ReleaseStreaming);
  UnloadCurrSceneAB();
  // "Login" gives Scene/Login.ovyra. The level name is passed on as it is, without the suffix used
  // for world and UI scenes.
  std::string bundle = Format("Scene/{0}.ovyra", sceneName);
  if (svc_.ChangeLangResName) bundle = svc_.ChangeLangResName(bundle);
  auto notify = MakeRef<DownloadNotify>();
  Ref<LevelLoad> op = svc_.LoadLevelAsync ? svc_.LoadLevelAsync(bundle, sceneName, false, notify) : Ref<LevelLoad>();
  while (op && !op->IsDone()) {
    if (progressFunc) {
      // The download fills the first half of the bar and the level load the second: 25 of 100
      // bytes gives 0.125, and later a load progress of 0.4 gives 0.7. With both byte counts at
      // zero the test fails, so nothing is divided by zero.
      if (notify->BytesReceived() < notify->TotalBytes())
        progressFunc(static_cast<double>(notify->BytesReceived()) * 0.5 / static_cast<double>(notify->TotalBytes()));
      else
        progressFunc(op->GetProgress() * 0.5 + 0.5);
    }
    co_await NextFrame();
  }
  if (func) func(op && op->Loaded());
  records().sceneAssetBundle = bundle;
}

void SceneSwitcher::UnloadCurScene() {
  Call(svc_.SetSceneName, std::optional<std::string>());
  Call(svc_.DestroySceneTriggers);
  Call(svc_.UnloadBlocks);
  // Zero means no map, so the recorded id no longer matches that of the map just left.
  records().sceneConfigId = 0;
  SceneMgmt::SceneManager::LoadScene("EmptyScene");
  UnloadCurrSceneAB();
}

void SceneSwitcher::UnloadCurrSceneAB() {
  // A reference into the records, so clearing it empties the record itself and a second call
  // returns early.
  std::string& bundle = records().sceneAssetBundle;
  if (bundle.empty()) return;
  Call(svc_.UnloadAssetBundle, bundle);
  bundle.clear();
}

bool SceneSwitcher::NeedFreeMemoryWhenSwitchScene() const {
  const char* key = nullptr;
  switch (Application::platform()) {
    case RuntimePlatform::OSXEditor:
    case RuntimePlatform::WindowsEditor:
    case RuntimePlatform::LinuxEditor:
      key = "bGCSSEditor";
      break;
    case RuntimePlatform::OSXPlayer:
    case RuntimePlatform::WindowsPlayer:
    case RuntimePlatform::LinuxPlayer:
      key = "bGCSSPCPlayer";
      break;
    case RuntimePlatform::IPhonePlayer:
      key = "bGCSSiPhone";
      break;
    case RuntimePlatform::Android:
      key = "bGCSSAndroid";
      break;
    default:
      return false;
  }
  const GlobalInfo* info = svc_.GetGlobalInfo ? svc_.GetGlobalInfo(key) : nullptr;
  // A missing entry counts as yes, the reverse of the update-tips switch in AsyncLoadScene. Only
  // platforms outside the cases above skip the table and answer no.
  return !info || info->BooleanValue;
}

}  // namespace OvyraExtend
