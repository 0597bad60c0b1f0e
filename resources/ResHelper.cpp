#include "resources/ResHelper.h"

#include "app/framework/Facade.h"
#include "app/framework/ManagerName.h"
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
  helper->ClearCache();
  pool().Put(std::move(helper));
}

ResourceManager* ResHelper::resMgr() {
  if (!OvyraEngine::Alive(_resMgr)) _resMgr = AppFacade::Instance()->GetManager<ResourceManager>(ManagerName::Resource);
  if (OvyraEngine::Alive(_resMgr)) return _resMgr.Get();
  OvyraEngine::Debug::LogError("ResHelper: there is no ResourceManager");
  return nullptr;
}

int ResHelper::RefCount(const std::string& name) const {
  auto it = resRef_.find(name);
  return it == resRef_.end() ? 0 : it->second;
}

ResourceManager::ArrayAction ResHelper::KeepArray(std::string bundle, BoolAction<Objects> action,
                                                  std::function<void(const std::string&)> onFail) {
  Ref<ResHelper> self(this);
  return [self, bundle = std::move(bundle), action = std::move(action), onFail = std::move(onFail)](const Objects& arr) {
    if (!arr) {
      onFail(bundle);
      return;
    }
    if (action && action(arr))
      self->Keep(bundle);
    else if (auto* m = self->resMgr())
      m->UnloadAssetBundle(bundle, true);
  };
}

void ResHelper::AsyncLoadPrefab(const std::string& sAssetBundle, const std::optional<std::string>& assetName,
                                BoolAction<Objects> action, FailAction failAction) {
  auto* m = resMgr();
  if (!m) {
    if (failAction) failAction(sAssetBundle, assetName);
    return;
  }
  m->LoadPrefab(sAssetBundle, assetName, KeepArray(sAssetBundle, std::move(action), [=](const std::string& b) {
                  if (failAction) failAction(b, assetName);
                }));
}

void ResHelper::AsyncLoadPrefabs(const std::string& sAssetBundle, std::vector<std::optional<std::string>> assetNames,
                                 BoolAction<Objects> action, FailNamesAction failAction) {
  auto* m = resMgr();
  if (!m) {
    if (failAction) failAction(sAssetBundle, assetNames);
    return;
  }
  m->LoadPrefab(sAssetBundle, assetNames, KeepArray(sAssetBundle, std::move(action), [=](const std::string& b) {
                  if (failAction) failAction(b, assetNames);
                }));
}

void ResHelper::AsyncLoadAnima(const std::string& sAssetBundle, const std::optional<std::string>& assetName,
                               BoolAction<Objects> action, FailAction failAction) {
  auto* m = resMgr();
  if (!m) {
    if (failAction) failAction(sAssetBundle, assetName);
    return;
  }
  m->LoadAnima(sAssetBundle, assetName, KeepArray(sAssetBundle, std::move(action), [=](const std::string& b) {
                 if (failAction) failAction(b, assetName);
               }));
}

void ResHelper::AsyncLoadAnimas(const std::string& sAssetBundle, std::vector<std::optional<std::string>> assetNames,
                                BoolAction<Objects> action, FailNamesAction failAction) {
  auto* m = resMgr();
  if (!m) {
    if (failAction) failAction(sAssetBundle, assetNames);
    return;
  }
  m->LoadAnima(sAssetBundle, assetNames, KeepArray(sAssetBundle, std::move(action), [=](const std::string& b) {
                 if (failAction) failAction(b, assetNames);
               }));
}

void ResHelper::AsyncLoadSprites(const std::string& sAssetBundle, const std::string& assetName,
                                 BoolAction<SpriteTable> action, FailAction failAction) {
  auto* m = resMgr();
  if (!m) {
    if (failAction) failAction(sAssetBundle, assetName);
    return;
  }
  Ref<ResHelper> self(this);
  m->LoadAtlasPrefab(sAssetBundle, assetName,
                     [self, sAssetBundle, assetName, action = std::move(action), failAction = std::move(failAction)](
                         const std::vector<Ref<OvyraEngine::EngineObject>>* list) {
                       if (!list) {
                         if (failAction) failAction(sAssetBundle, assetName);
                         return;
                       }
                       SpriteTable table;
                       for (const auto& o : *list)
                         if (o) table[o->name()] = OvyraEngine::DynamicRefCast<OvyraEngine::Sprite>(o);
                       if (action && action(table))
                         self->Keep(sAssetBundle);
                       else if (auto* mm = self->resMgr())
                         mm->UnloadAssetBundle(sAssetBundle, false);
                     });
}

void ResHelper::AsyncLoadTexture(const std::string& sAssetBundle, const std::string& assetName,
                                 BoolAction<Ref<OvyraEngine::Texture2D>> action) {
  auto* m = resMgr();
  if (!m) {
    if (action) action(nullptr);
    return;
  }
  Ref<ResHelper> self(this);
  m->LoadTexture(sAssetBundle, std::optional<std::string>(assetName),
                 [self, sAssetBundle, action = std::move(action)](const Objects& arr) {
                   if (!arr) {
                     if (action) action(nullptr);
                     return;
                   }
                   Ref<OvyraEngine::Texture2D> tex;
                   if (arr->Length() > 0) tex = OvyraEngine::DynamicRefCast<OvyraEngine::Texture2D>(arr->GetValue(0));
                   if (action && action(tex))
                     self->Keep(sAssetBundle);
                   else if (auto* mm = self->resMgr())
                     mm->UnloadAssetBundle(sAssetBundle, true);
                 });
}

void ResHelper::AsyncLoadAudio(const std::string& assetName, bool isWAV,
                               BoolAction<Ref<OvyraEngine::AudioClip>> action) {
  auto* m = resMgr();
  if (!m) {
    if (action) action(nullptr);
    return;
  }
  Ref<ResHelper> self(this);
  m->LoadAudio(assetName, isWAV, [self, assetName, action = std::move(action)](const Ref<OvyraEngine::EngineObject>& o) {
    if (!o) {
      if (action) action(nullptr);
      return;
    }
    auto clip = OvyraEngine::DynamicRefCast<OvyraEngine::AudioClip>(o);
    if (action && action(clip))
      self->Keep(assetName);
    else if (auto* mm = self->resMgr())
      mm->UnloadAssetBundle(assetName, true);
  });
}

void ResHelper::UnloadPrefab(const std::string& sAssetBundle, bool isThorough) {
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
  if (resRef_.empty()) return;  // nothing held: no manager needed (also at exit, after it went)
  auto* m = resMgr();
  for (const auto& [name, count] : resRef_)
    if (m)
      for (int i = 0; i < count; ++i) m->UnloadAssetBundle(name, true);
  resRef_.clear();
}

}  // namespace OvyraExtend
