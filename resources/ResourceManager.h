#pragma once
// The front end through which the game and the scripts obtain assets: bundle assets,
// templates, atlases, icons, audio and built-in resources, each load a staged routine on
// this manager that calls back on a later frame. Every started bundle or file load holds
// one loader reference that belongs to the caller and is given back with UnloadAssetBundle.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/Manager.h"
#include "resources/PreDownload.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/core/Boxed.h"
#include "resources/ResourceType.h"
#include "resources/SceneSwitcher.h"

namespace Korvalith {
class LuaFunction;
}

namespace OvyraExtend {

class ILoadingProgress;

class ResourceManager : public Manager {
  OVYRA_TYPE(ResourceManager)
 public:
  using ResourceType = Game::ResourceLoader::ResourceType;
  using Objects = OvyraEngine::Ref<OvyraEngine::ObjectArray>;
  // The loaded array; null when the bundle failed.
  using ArrayAction = std::function<void(const Objects&)>;
  // The loaded objects of an atlas (a sprite sheet and its sprites); null when it failed.
  using ListAction = std::function<void(const std::vector<OvyraEngine::Ref<OvyraEngine::EngineObject>>*)>;
  using ObjectAction = std::function<void(const OvyraEngine::Ref<OvyraEngine::EngineObject>&)>;
  using ScriptFunction = OvyraEngine::Ref<Korvalith::LuaFunction>;

  ResourceManager();

  // ---- bundle assets (null name: every asset of the kind)
  void LoadPrefab(const std::string& abName, const std::optional<std::string>& assetName, ArrayAction action);
  void LoadPrefab(const std::string& abName, std::vector<std::optional<std::string>> assetNames, ArrayAction action);
  void LoadPrefab(const std::string& abName, std::vector<std::optional<std::string>> assetNames, ScriptFunction func);
  void LoadPrefab(const std::string& abName, const std::optional<std::string>& assetName, ScriptFunction func);
  void LoadAnima(const std::string& abName, const std::optional<std::string>& assetName, ArrayAction action);
  void LoadAnima(const std::string& abName, std::vector<std::optional<std::string>> assetNames, ArrayAction action);
  void LoadTexture(const std::string& abName, const std::optional<std::string>& assetName, ArrayAction action);
  void LoadTexture(const std::string& abName, std::vector<std::optional<std::string>> assetNames, ArrayAction action);
  void LoadTexture(const std::string& abName, std::vector<std::optional<std::string>> assetNames, ScriptFunction func);
  void LoadTexture(const std::string& abName, const std::optional<std::string>& assetName, ScriptFunction func);
  template <class T>
  void LoadObject(const std::string& abName, const std::optional<std::string>& assetName, ArrayAction action) {
    StartLoadAsset(T::StaticType(), abName, {assetName}, true, std::move(action), nullptr);
  }
  template <class T>
  void LoadObjects(const std::string& abName, std::vector<std::optional<std::string>> assetNames, ArrayAction action) {
    StartLoadAsset(T::StaticType(), abName, std::move(assetNames), true, std::move(action), nullptr);
  }
  // Every asset of T in the bundle, to the script function as separate arguments.
  template <class T>
  void LoadAll(const std::string& abName, ScriptFunction func) {
    StartLoadAsset(T::StaticType(), abName, {}, false, nullptr, std::move(func));
  }

  // ---- atlases: each named asset with all its sub-assets
  void LoadAtlasPrefab(const std::string& abName, const std::string& assetName, ListAction action);
  void LoadAtlasPrefab(const std::string& abName, std::vector<std::string> assetNames, ListAction action);
  void LoadAtlasPrefab(const std::string& abName, const std::string& assetName, ScriptFunction func);
  void LoadAtlasPrefab(const std::string& abName, std::vector<std::string> assetNames, ScriptFunction func);
  void LoadAtlasPrefabSync(const std::string& abName, const std::string& assetName, ListAction action);
  void LoadAtlasPrefabSync(const std::string& abName, std::vector<std::string> assetNames, ListAction action);
  void LoadAtlasPrefabSync(const std::string& abName, const std::string& assetName, ScriptFunction func);
  void LoadAtlasPrefabSync(const std::string& abName, std::vector<std::string> assetNames, ScriptFunction func);

  // ---- loose files and built-in resources
  void LoadIcon(const std::string& path, ObjectAction action);
  void LoadIcon(const std::string& path, ScriptFunction func);
  void LoadAudio(const std::string& path, bool isWav, ObjectAction action);
  void LoadAudio(const std::string& path, bool isWav, ScriptFunction func);
  void LoadRes(const std::string& path, ScriptFunction func);

  // ---- releases. The name is mapped to its language variant the way the load mapped it,
  // so a release reaches the reference the load took.
  void UnloadAssetBundle(const std::string& abName, bool isThorough);
  void UnloadAssetBundleByRefCount(const std::string& abName, bool isThorough, int refCount);
  void UnloadUnusedRes(float time);

  // ---- the loading view atlas loads report to (not owned; detached by EndNotify)
  void StartNotify(ILoadingProgress* view);
  void EndNotify();

  // ---- language variants
  std::string ChangeLangResName(const std::string& InitabName);
  std::string ChangeLangDataResName(const std::string& InitabName, int rType);

  // ---- scene loads (ResourceManagerScene.cpp; the switching itself is SceneSwitcher's)
  void LoadScene(const std::string& sceneAssetBundle, uint32_t configId, const std::string& sceneName,
                 const std::string& mateSceneName, float x, float y, ScriptFunction func, ScriptFunction progressFunc);
  void LoadUIScene(int sceneId, const std::string& sceneAssetBundle, const std::string& sceneName, ScriptFunction func,
                   ScriptFunction progressFunc);
  void LoadUISceneAdd(int sceneId, const std::string& sceneAssetBundle, const std::string& sceneName,
                      ScriptFunction func, ScriptFunction progressFunc, bool isAdd);
  void UnloadUIScene(int sceneId, const std::string& sceneName, bool bClearCache);
  void AppLoadScene(const std::string& sceneName, ScriptFunction func);
  void LoadOriginalScene(const std::string& sceneName, ScriptFunction func, ScriptFunction progressFunc);
  void UnloadCurScene();
  void UnloadCurrSceneAB();
  bool NeedFreeMemoryWhenSwitchScene();
  SceneSwitcher& sceneSwitcher() { return sceneSwitcher_; }

  // ---- background pre-download (ResourceManagerScene.cpp; the walk is PreDownload's)
  bool StartLoad() const { return preDownload_.StartLoad(); }
  void SetStartLoad(bool on) { preDownload_.SetStartLoad(on); }
  void Reset() { preDownload_.Reset(); }
  void ReDownLoad() { preDownload_.ReDownLoad(); }
  bool ToggleWifi() const { return preDownload_.ToggleWifi(); }
  void SetToggleWifi(bool on) { preDownload_.SetToggleWifi(on); }
  int32_t GetWatchFileTotalSize() const { return preDownload_.GetWatchFileTotalSize(); }
  int32_t GetWatchFileDownloadedSize() const { return preDownload_.GetWatchFileDownloadedSize(); }
  PreDownload& preDownload() { return preDownload_; }

  int loadFileCount = 0;
  int finishFileCount = 0;
  int loadSceneCount = 0;
  bool recordSceneLoad = false;
  float waitBlockTime = 2;
  ILoadingProgress* loader = nullptr;
  bool SimulateAssetBundle = false;
  static inline float sameSceneMinWaitTime = 1;
  static inline bool Running = true;

 protected:
  void Update() override;

 private:
  void StartLoadAsset(const OvyraEngine::Type* type, std::string abName, std::vector<std::optional<std::string>> names,
                      bool haveNames, ArrayAction action, ScriptFunction func);
  OvyraEngine::Routine LoadAsset(const OvyraEngine::Type* type, std::string abName,
                                 std::vector<std::optional<std::string>> names, bool haveNames, ArrayAction action,
                                 ScriptFunction func);
  OvyraEngine::Routine LoadAtlas(std::string abName, std::vector<std::string> assetNames, ListAction action,
                                 ScriptFunction func, bool sync);
  OvyraEngine::Routine LoaFile(std::string filePath, ResourceType type, ObjectAction action, ScriptFunction func);
  OvyraEngine::Routine AsyncLoadRes(std::string path, ScriptFunction func);
  OvyraEngine::Routine UnloadUnusedResEnumerator(float time);
  void Run(OvyraEngine::Routine r);
  std::string SpeRes() const;
  // Variant names the loads used, so releases by the caller's name reach them.
  std::string ReleaseName(const std::string& abName);

  SceneSwitcher sceneSwitcher_{this};
  PreDownload preDownload_;
  std::string sDataIcons = "icons/";
  std::string sDataIconsZH;
  std::string sDataSounds = "sound/";
  std::string sDataSoundsZH;
};

}  // namespace OvyraExtend
