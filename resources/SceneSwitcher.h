#pragma once
// The resource manager's scene loads: the world-scene switch (full, or a same-scene move
// that only re-centres the streamed parts), UI scenes behind menus, built-in scenes and the
// return to an empty scene. Each load is a staged routine on the resource manager that
// reports progress and completion to its callbacks.
//
// Progress numbers of a world switch: 0..0.8 scene loading, 0.9 parts around the position
// ready, 1000..1100 bundle download (1000 + percent), 1 same-scene switch finished.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/EventManager.h"
#include "framework/GlobalDataProvider.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "resources/DownloadNotify.h"

namespace OvyraExtend {

class ResourceManager;

// A UI scene kept loaded behind menus.
struct UISceneInfo {
  int sceneId = 0;
  std::string sceneName;  // the engine scene
  OvyraEngine::Ref<OvyraEngine::GameObject> root;
};

// What the scene loader records of the scenes it loaded. The logic manager (net/) carries
// it; the loader reaches it through its services.
struct SceneRecords {
  // Bundle of the loaded map (empty: none); the loader unloads it with the map.
  std::string sceneAssetBundle;
  // Table id of the loaded map; 0 once unloaded.
  uint32_t sceneConfigId = 0;
  // UI scenes in the order they were added; several may share an id.
  std::vector<UISceneInfo> uiSceneInfos;

  // The first record with the id, or none.
  UISceneInfo* GetUISceneInfo(int sceneId);
  void AddUISceneInfo(int sceneId, const std::string& sceneName, OvyraEngine::Ref<OvyraEngine::GameObject> root);
  // Removes the first record with the id; false when none has it.
  bool RemoveUISceneInfo(int sceneId);
  // Drops every record; the roots are left alone.
  void ClearUISceneInfoList() { uiSceneInfos.clear(); }
};

// One level load as the switch sees it.
class LevelLoad : public OvyraEngine::Object {
 public:
  virtual bool IsDone() const = 0;
  virtual float GetProgress() const = 0;
  virtual bool Loaded() const = 0;  // done with a loaded bundle
};

class SceneSwitcher {
 public:
  using Notify = OvyraEngine::Ref<Game::ResourceLoader::DownloadNotify>;
  using Done = std::function<void(bool success, bool sameScene)>;
  using UIDone = std::function<void(const OvyraEngine::Ref<OvyraEngine::GameObject>& root, bool loaded)>;
  using Progress = std::function<void(double)>;

  // What a switch needs of the scene owner (streaming, walk grid, barrier blocks), the
  // logic manager, the actors, the event bus and the loader. Unset entries do nothing
  // (a scene check without a streamer answers ready). The owner that fills each entry is
  // named beside it; "composition" entries are filled by the composition root today, the
  // others when their owner is built (docs/ARCHITECTURE.md keeps the same table).
  struct Services {
    // scene streaming (composition: the facade's CustomSceneManager)
    std::function<void(const std::optional<std::string>&)> SetSceneName;
    std::function<std::optional<std::string>()> GetSceneName;
    std::function<void(float, float)> SetPosition;
    std::function<bool(float, float)> CheckNodesReady;
    std::function<void()> ReleaseStreaming;
    // the walk grid and its barrier blocks (composition: LogicManager::MateScene, SceneAreaAloneBlock)
    std::function<bool(const std::string&)> LoadMateInfo;
    std::function<void(const std::optional<std::vector<uint8_t>>&)> SetAreaAloneData;
    std::function<void(int)> SetAreaAloneMaskFlag;
    std::function<void()> UnloadBlocks;
    std::function<bool(const std::string&)> LoadNav;                                       // loader
    std::function<std::optional<std::vector<uint8_t>>(const std::string&)> ReadPkgFile;  // loader
    // weather (net/, the logic manager's weather blend)
    std::function<void(bool)> StopWeather;
    // the scene records (net/, the logic manager); unset or none: the switch's own
    std::function<SceneRecords*()> Records;
    // the same-scene switch (net/, the logic manager's scene hooks): the scene shown (the
    // logic manager's `sceneId`, 0 for none; unset, none) and the move within it
    std::function<int()> SceneId;
    std::function<void()> OnSameSceneChange;
    std::function<void()> DestroySceneTriggers;                       // composition: ActorMgr
    // loader: the event bus; composition: then the ground's report lines
    std::function<void(SceneEventArgs&)> FireMateReady;
    std::function<std::optional<std::string>(int)> SceneFileName;     // composition: scene table
    std::function<void()> ClearMemory;                                // composition: Util::ClearMemory
    std::function<const GlobalInfo*(const std::string&)> GetGlobalInfo;  // loader: global table
    // loader entries from here on
    std::function<OvyraEngine::Ref<LevelLoad>(const std::string& bundle, const std::string& scene, bool additive,
                                              Notify notify)>
        LoadLevelAsync;
    std::function<bool(const std::string&, Notify)> PreloadResource;
    std::function<int()> PreloadSetCount;
    std::function<void(const std::string&)> UnloadAssetBundle;
    std::function<std::string(const std::string&)> ChangeLangResName;
    std::function<float()> FrameClock;
    std::function<float()> RealTime;
  };
  // The loader's, the event bus's and the navigation mesh's entries.
  static Services LoaderServices(ResourceManager* rm);
  // The composition root's assembly: the loader's entries and the world's (actors, scene
  // tables); the scene owner's and logic manager's are filled in by those managers.
  static inline std::function<Services(ResourceManager*)> defaultServices;
  static Services DefaultServices(ResourceManager* rm) {
    return defaultServices ? defaultServices(rm) : LoaderServices(rm);
  }

  SceneSwitcher(ResourceManager* rm, Services services);
  explicit SceneSwitcher(ResourceManager* rm) : SceneSwitcher(rm, DefaultServices(rm)) {}
  Services& services() { return svc_; }

  void LoadScene(const std::string& sceneAssetBundle, uint32_t configId, const std::string& sceneName,
                 const std::string& mateSceneName, float x, float y, Done func, Progress progressFunc);
  void LoadUIScene(int sceneId, const std::string& sceneAssetBundle, const std::string& sceneName, UIDone func,
                   Progress progressFunc);
  void LoadUISceneAdd(int sceneId, const std::string& sceneAssetBundle, const std::string& sceneName, UIDone func,
                      Progress progressFunc, bool isAdd);
  void UnloadUIScene(int sceneId, const std::string& sceneName, bool bClearCache);
  void AppLoadScene(const std::string& sceneName, std::function<void(int)> func);
  OvyraEngine::Routine AppAsyncLoadScene(std::string sceneName, std::function<void(int)> func);
  void LoadOriginalScene(const std::string& sceneName, std::function<void(bool)> func, Progress progressFunc);
  void UnloadCurScene();
  void UnloadCurrSceneAB();
  bool NeedFreeMemoryWhenSwitchScene() const;

  OvyraEngine::Routine AsyncLoadScene(std::string sceneAssetBundle, uint32_t configId, std::string sceneName,
                                      std::string mateSceneName, float x, float y, Done func, Progress progressFunc);
  OvyraEngine::Routine AsyncLoadUIScene(int sceneId, std::string sceneAssetBundle, std::string sceneName, UIDone func,
                                        Progress progressFunc, bool isAdditive);
  OvyraEngine::Routine AsyncOriginalScene(std::string sceneName, std::function<void(bool)> func,
                                          Progress progressFunc);

  // Frame time at which the current world scene became ready.
  static float SceneLoadedTime() { return sceneLoadedTime_; }
  // The logic manager's records when it is there; a switch without one keeps its own.
  SceneRecords& records() {
    if (svc_.Records)
      if (SceneRecords* r = svc_.Records()) return *r;
    return ownRecords_;
  }
  // Bundles of the added UI scenes, by scene id, released when the scene is unloaded.
  std::map<int, std::string> uiSceneBundles;

 private:
  void Start(OvyraEngine::Routine r);
  bool NodesReady(float x, float y) const;
  float Clock() const;

  static inline float sceneLoadedTime_ = -1e9f;
  ResourceManager* rm_;
  Services svc_;
  SceneRecords ownRecords_;
  uint64_t generation_ = 0;  // a newer LoadScene ends the one running
};

}  // namespace OvyraExtend
