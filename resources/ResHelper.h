#pragma once
// A per-owner ledger of kept bundle references. An owner takes one from the pool at
// set-up, loads through it, and hands it back at tear-down, which gives back every
// reference it still keeps. Each load asks the owner whether it keeps what arrived.
// Without a resource manager a load fails at once (logged), so no owner waits for ever.
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/framework/ObjectPool.h"
#include "engine/bundle/Assets.h"
#include "resources/ResourceManager.h"

namespace OvyraExtend {

class ResHelper : public OvyraEngine::Object {
 public:
  template <class T>
  using BoolAction = std::function<bool(const T&)>;
  using Objects = ResourceManager::Objects;
  using FailAction = std::function<void(const std::string& bundle, const std::optional<std::string>& assetName)>;
  using FailNamesAction =
      std::function<void(const std::string& bundle, const std::vector<std::optional<std::string>>& assetNames)>;
  using SpriteTable = std::unordered_map<std::string, OvyraEngine::Ref<OvyraEngine::Sprite>>;

  static OvyraEngine::Ref<ResHelper> Get();
  static void Put(OvyraEngine::Ref<ResHelper> helper);

  void AsyncLoadPrefab(const std::string& sAssetBundle, const std::optional<std::string>& assetName,
                       BoolAction<Objects> action, FailAction failAction);
  void AsyncLoadPrefabs(const std::string& sAssetBundle, std::vector<std::optional<std::string>> assetNames,
                        BoolAction<Objects> action, FailNamesAction failAction);
  void AsyncLoadAnima(const std::string& sAssetBundle, const std::optional<std::string>& assetName,
                      BoolAction<Objects> action, FailAction failAction);
  void AsyncLoadAnimas(const std::string& sAssetBundle, std::vector<std::optional<std::string>> assetNames,
                       BoolAction<Objects> action, FailNamesAction failAction);
  template <class T>
  void AsyncLoadResource(const std::string& sAssetBundle, const std::optional<std::string>& assetName,
                         BoolAction<Objects> action, FailAction failAction) {
    auto* m = resMgr();
    if (!m) {
      if (failAction) failAction(sAssetBundle, assetName);
      return;
    }
    m->LoadObject<T>(sAssetBundle, assetName, KeepArray(sAssetBundle, std::move(action), [=](const std::string& b) {
                       if (failAction) failAction(b, assetName);
                     }));
  }
  // Names with no sprite (the sheet's own texture) are present with a null value.
  void AsyncLoadSprites(const std::string& sAssetBundle, const std::string& assetName,
                        BoolAction<SpriteTable> action, FailAction failAction);
  void AsyncLoadTexture(const std::string& sAssetBundle, const std::string& assetName,
                        BoolAction<OvyraEngine::Ref<OvyraEngine::Texture2D>> action);
  // Keyed by the file path.
  void AsyncLoadAudio(const std::string& assetName, bool isWAV,
                      BoolAction<OvyraEngine::Ref<OvyraEngine::AudioClip>> action);

  void UnloadPrefab(const std::string& sAssetBundle, bool isThorough);
  void UnloadAssetBundle(const std::string& sAssetBundle, bool isThorough);
  void ClearCache();

  // Kept loads recorded for the name (0 when none).
  int RefCount(const std::string& name) const;
  const std::unordered_map<std::string, int>& resRef() const { return resRef_; }
  // The pool itself (tests).
  static Game::ObjectPool::TSObjectPool<ResHelper>& pool();

 private:
  ResourceManager* resMgr();
  void Keep(const std::string& name) { ++resRef_[name]; }
  ResourceManager::ArrayAction KeepArray(std::string bundle, BoolAction<Objects> action,
                                         std::function<void(const std::string&)> onFail);

  std::unordered_map<std::string, int> resRef_;
  OvyraEngine::Ref<ResourceManager> _resMgr;
};

}  // namespace OvyraExtend
