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

#include "framework/ObjectPool.h"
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
    AsyncLoad<Objects, Objects>(
        sAssetBundle, true,
        [&](ResourceManager& m, ResourceManager::ArrayAction done) {
          m.LoadObject<T>(sAssetBundle, assetName, std::move(done));
        },
        [](const Objects& arr) { return arr; }, std::move(action), FailWith(failAction, sAssetBundle, assetName));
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

  // The one shape of every load: without a manager, or when nothing arrives, onFail runs;
  // else the owner's action sees the converted result and, when it keeps it, the helper
  // records the name, or gives the bundle back at once.
  template <class Arrived, class Value, class Start, class Convert>
  void AsyncLoad(const std::string& keepName, bool thoroughOnRefusal, Start start, Convert convert,
                 BoolAction<Value> action, std::function<void()> onFail) {
    auto* m = resMgr();
    if (!m) {
      if (onFail) onFail();
      return;
    }
    OvyraEngine::Ref<ResHelper> self(this);
    start(*m, [self, keepName, thoroughOnRefusal, convert = std::move(convert), action = std::move(action),
               onFail = std::move(onFail)](const Arrived& arrived) {
      if (!arrived) {
        if (onFail) onFail();
        return;
      }
      if (action && action(convert(arrived)))
        self->Keep(keepName);
      else if (auto* mm = self->resMgr())
        mm->UnloadAssetBundle(keepName, thoroughOnRefusal);
    });
  }
  template <class Names, class Fail>
  static std::function<void()> FailWith(Fail failAction, std::string bundle, Names names) {
    if (!failAction) return nullptr;
    return [failAction = std::move(failAction), bundle = std::move(bundle), names = std::move(names)] {
      failAction(bundle, names);
    };
  }

  std::unordered_map<std::string, int> resRef_;
  OvyraEngine::Ref<ResourceManager> _resMgr;
};

}  // namespace OvyraExtend
