/*
 * Starts bundle loads for one owner and counts, by name, the loads that owner chose to keep. Each
 * load method hands AsyncLoad three parts: a lambda that calls the manager, a converter for what
 * arrives, and a failure callback. The owner's action then returns true to add one to resRef_, or
 * false to have the bundle unloaded at once. The unload methods lower or erase those counts, and
 * Put runs ClearCache before the helper returns to the pool.
 */
#include "resources/ResHelper.h"

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/bundle/Assets.h"
#include "engine/core/Log.h"

namespace OvyraExtend {

using OvyraEngine::Ref;

Game::ObjectPool::TSObjectPool<ResHelper>& ResHelper::pool() {
  static Game::ObjectPool::TSObjectPool<ResHelper> p(true);
  return p;
}

Ref<ResHelper> ResHelper::Get() { return pool().Get(); }

void ResHelper::Put(Ref<ResHelper> helper) {
  if (!helper) return;
  // The counts must be emptied before pooling, or the next owner to get this helper would later
  // give back bundles it never loaded.
  helper->ClearCache();
  pool().Put(std::move(helper));
}

// The manager is looked up again whenever the cached one is no longer alive, so a helper can
// outlast it. Callers must handle a null result, which has already been logged here.
ResourceManager* ResHelper::resMgr() {
  if (!OvyraEngine::Alive(_resMgr)) _resMgr = AppFacade::Instance()->GetManager<ResourceManager>(ManagerName::Resource);
  if (OvyraEngine::Alive(_resMgr)) return _resMgr.Get();
  OvyraEngine::Debug::LogError("ResHelper: there is no ResourceManager");
  return nullptr;
}

// Uses find, not operator[], so asking about an unknown name does not insert a zero entry that
// would make resRef_ non-empty.
int ResHelper::RefCount(const std::string& name) const {
  auto it = resRef_.find(name);
  return it == resRef_.end() ? 0 : it->second;
}

namespace {
ResHelper::Objects SameArray(const ResHelper::Objects& arr) { return arr; }
}  // namespace

void ResHelper::AsyncLoadPrefab(const std::string& sAssetBundle, const std::optional<std::string>& assetName,
                                BoolAction<Objects> action, FailAction failAction) {
  // AsyncLoad runs this lambda before it returns, so capturing the parameters by reference is
  // enough. What must live until the load finishes is held by value in done and in the callback
  // FailWith builds.
  AsyncLoad<Objects, Objects>(
      sAssetBundle, true,
      [&](ResourceManager& m, ResourceManager::ArrayAction done) {
        m.LoadPrefab(sAssetBundle, assetName, std::move(done));
      },
      SameArray, std::move(action), FailWith(std::move(failAction), sAssetBundle, assetName));
}

void ResHelper::AsyncLoadPrefabs(const std::string& sAssetBundle, std::vector<std::optional<std::string>> assetNames,
                                 BoolAction<Objects> action, FailNamesAction failAction) {
  // FailWith gets a copy of assetNames. Moving it there would leave an empty vector for the
  // lambda, which reads the same parameter later. However many names are asked for, a kept load
  // adds one to the bundle's count.
  AsyncLoad<Objects, Objects>(
      sAssetBundle, true,
      [&](ResourceManager& m, ResourceManager::ArrayAction done) {
        m.LoadPrefab(sAssetBundle, assetNames, std::move(done));
      },
      SameArray, std::move(action), FailWith(std::move(failAction), sAssetBundle, assetNames));
}

void ResHelper::AsyncLoadAnima(const std::string& sAssetBundle, const std::optional<std::string>& assetName,
                               BoolAction<Objects> action, FailAction failAction) {
  AsyncLoad<Objects, Objects>(
      sAssetBundle, true,
      [&](ResourceManager& m, ResourceManager::ArrayAction done) {
        m.LoadAnima(sAssetBundle, assetName, std::move(done));
      },
      SameArray, std::move(action), FailWith(std::move(failAction), sAssetBundle, assetName));
}

void ResHelper::AsyncLoadAnimas(const std::string& sAssetBundle, std::vector<std::optional<std::string>> assetNames,
                                BoolAction<Objects> action, FailNamesAction failAction) {
  AsyncLoad<Objects, Objects>(
      sAssetBundle, true,
      [&](ResourceManager& m, ResourceManager::ArrayAction done) {
        m.LoadAnima(sAssetBundle, assetNames, std::move(done));
      },
      SameArray, std::move(action), FailWith(std::move(failAction), sAssetBundle, assetNames));
}

void ResHelper::AsyncLoadSprites(const std::string& sAssetBundle, const std::string& assetName,
                                 BoolAction<SpriteTable> action, FailAction failAction) {
  using List = const std::vector<Ref<OvyraEngine::EngineObject>>*;
  // Unlike the other loads here, this one passes false, so a refused sheet is unloaded with
  // isThorough off.
  AsyncLoad<List, SpriteTable>(
      sAssetBundle, false,
      [&](ResourceManager& m, std::function<void(const List&)> done) {
        m.LoadAtlasPrefab(sAssetBundle, assetName, std::move(done));
      },
      [](const List& list) {
        SpriteTable table;
        // AsyncLoad has already sent a null list to the failure callback, so the pointer can be
        // dereferenced. Null objects are skipped, and of two objects with the same name the later
        // one stays in the table.
        for (const auto& o : *list)
          if (o) table[o->name()] = OvyraEngine::DynamicRefCast<OvyraEngine::Sprite>(o);
        return table;
      },
      std::move(action), FailWith(std::move(failAction), sAssetBundle, std::optional<std::string>(assetName)));
}

void ResHelper::AsyncLoadTexture(const std::string& sAssetBundle, const std::string& assetName,
                                 BoolAction<Ref<OvyraEngine::Texture2D>> action) {
  std::function<void()> fail;
  // There is no separate failure callback: the action itself is called with null and its return
  // value is ignored. The copy has to be taken here, before action is moved into AsyncLoad below.
  if (action) fail = [action] { action(nullptr); };
  AsyncLoad<Objects, Ref<OvyraEngine::Texture2D>>(
      sAssetBundle, true,
      [&](ResourceManager& m, ResourceManager::ArrayAction done) {
        m.LoadTexture(sAssetBundle, std::optional<std::string>(assetName), std::move(done));
      },
      [](const Objects& arr) {
        // An empty array, or a first object that is not a texture, also reaches the action as
        // null, but by the normal path, so its return value still decides whether the bundle is
        // kept.
        return arr->Length() > 0 ? OvyraEngine::DynamicRefCast<OvyraEngine::Texture2D>(arr->GetValue(0))
                                 : Ref<OvyraEngine::Texture2D>();
      },
      std::move(action), std::move(fail));
}

void ResHelper::AsyncLoadAudio(const std::string& assetName, bool isWAV,
                               BoolAction<Ref<OvyraEngine::AudioClip>> action) {
  using Arrived = Ref<OvyraEngine::EngineObject>;
  std::function<void()> fail;
  if (action) fail = [action] { action(nullptr); };
  // assetName stands in for the bundle name, so it is also the key in resRef_ and the name passed
  // to the manager when the clip is refused.
  AsyncLoad<Arrived, Ref<OvyraEngine::AudioClip>>(
      assetName, true,
      [&](ResourceManager& m, std::function<void(const Arrived&)> done) {
        m.LoadAudio(assetName, isWAV, std::move(done));
      },
      [](const Arrived& o) { return OvyraEngine::DynamicRefCast<OvyraEngine::AudioClip>(o); }, std::move(action),
      std::move(fail));
}

void ResHelper::UnloadPrefab(const std::string& sAssetBundle, bool isThorough) {
  // A name with no recorded load is ignored and never reaches the manager.
  auto it = resRef_.find(sAssetBundle);
  if (it == resRef_.end()) return;
  if (it->second >= 2) {
    --it->second;
    return;
  }
  UnloadAssetBundle(sAssetBundle, isThorough);
}

void ResHelper::UnloadAssetBundle(const std::string& sAssetBundle, bool isThorough) {
  if (auto* m = resMgr()) m->UnloadAssetBundle(sAssetBundle, isThorough);
  resRef_.erase(sAssetBundle);
}

void ResHelper::ClearCache() {
  if (resRef_.empty()) return;  // nothing held: no manager needed
  // At exit the manager may have gone first, taking its bundles with it: nothing to give back.
  if (!OvyraEngine::Alive(_resMgr)) _resMgr = AppFacade::Instance()->GetManager<ResourceManager>(ManagerName::Resource);
  // The lookup is done here and not through resMgr(), which would log an error for a missing
  // manager. Each kept load is given back separately: a count of 3 makes three thorough unloads.
  if (ResourceManager* m = _resMgr.Get(); OvyraEngine::Alive(m))
    for (const auto& [name, count] : resRef_)
      for (int i = 0; i < count; ++i) m->UnloadAssetBundle(name, true);
  resRef_.clear();
}

}  // namespace OvyraExtend
