// The shared model cache: one entry per bundle with its template, free instances and
// waiting requests; the ready queue, the sweep and the deferred portrait releases.
#include <chrono>

#include "actors/ActorMgr.h"
#include "app/framework/Util.h"
#include "engine/Time.h"
#include "engine/bundle/Template.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "resources/ResHelper.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
constexpr int32_t kFreeKeepSeconds = 120;
constexpr float kIdleUnloadSeconds = 60;
constexpr float kSweepInterval = 0.1f;
double NowMs() { return Clock::Get().MonotonicSeconds() * 1000.0; }

// Hands an instance to a callback; a throwing callback counts as a refusal.
bool Offer(const ActorMgr::InstanceCallback& cb, GameObject* inst, const std::string& abName) {
  try {
    return cb && cb(inst);
  } catch (const std::exception& e) {
    Debug::LogError(Format("ActorMgr: model callback of {0} failed: {1}", abName, e.what()));
    return false;
  }
}
// A combined model has one skinned renderer under "combined" for all its parts.
void RestoreMaterials(const ActorMgr::ModelDestoryCache& e) {
  for (Transform* c : e.model->transform()->children()) {
    if (c->gameObject()->name() != "combined") continue;
    auto r = c->gameObject()->GetComponent<SkinnedMeshRenderer>();
    if (Alive(r) && !e.old_materials.empty()) r->SetSharedMaterial(e.old_materials[0].Get());
    return;
  }
  const auto& rs = *e.renderers;
  for (size_t i = 0; i < rs.size() && i < e.old_materials.size(); ++i)
    if (Alive(rs[i])) rs[i]->SetSharedMaterial(e.old_materials[i].Get());
}
}  // namespace

void ActorMgr::ModelObj::OnDestroyFromPool() {
  if (Alive(obj)) EngineObject::Destroy(obj.Get());
  obj = nullptr;
}

void ActorMgr::LoadCommonModel(CommonModelType type, uint16_t modelId, InstanceCallback cb) {
  std::string asset;
  std::string ab = GetCommonModelAssetLocation(type, modelId, asset);
  Instance()->LoadCommonModel(ab, asset, std::move(cb));
}

void ActorMgr::ReleaseCommonModel(CommonModelType type, uint16_t modelId, GameObject* obj) {
  std::string asset;
  std::string ab = GetCommonModelAssetLocation(type, modelId, asset);
  Instance()->ReleaseCommonModel(ab, asset, obj);
}

void ActorMgr::LoadCommonModel(const std::string& abName, const std::string& assetName, InstanceCallback cb) {
  if (abName.empty()) return;
  auto [it, made] = _dictCacheCommonModel.try_emplace(abName);
  ModelCache& c = it->second;
  if (made) {
    c.abName = abName;
    c.assetName = assetName;
    c.Frees = std::make_unique<PoolEx<ModelObj>>(true);
    c.Frees->latten = kFreeKeepSeconds;
  }
  ++c.RefCount;
  if (!Alive(c.Object)) {
    c.Callbacks.push_back(std::move(cb));
    if (!c.loading) {
      c.loading = true;
      std::string ab = abName, asset = assetName;
      Ref<ActorMgr> self(this);
      loadAsset(ab, asset, [self, ab, asset](const ResourceManager::Objects& objs) {
        if (!self->IsAlive()) return;
        auto entry = self->_dictCacheCommonModel.find(ab);
        if (entry != self->_dictCacheCommonModel.end()) entry->second.loading = false;
        if (!objs || objs->Length() == 0 || !objs->GetValue(0)) {
          self->FailLoad(ab, Format("AsyncLoadPrefab {0} {1} cacheCommonModel objs =null", ab, asset));
          return;
        }
        Ref<Object> firstRef = objs->GetValue(0);
        Object* first = firstRef.Get();
        if (!dynamic_cast<GameObject*>(first) && !dynamic_cast<Template*>(first)) {
          self->FailLoad(ab, Format("AsyncLoadPrefab {0} {1} cacheCommonModel Fail", ab, asset));
          return;
        }
        self->cacheCommonModel(ab, asset, first);
      });
    }
    return;
  }
  if (c.Frees->Count() == 0) {
    c.Callbacks.push_back(std::move(cb));
    _listReadyModel.push_back(abName);
    return;
  }
  Ref<ModelObj> free = c.Frees->Get();
  Ref<GameObject> inst = free->obj;
  free->obj = nullptr;
  if (!Alive(inst)) {
    // The parked copy was destroyed with its scene; serve this one from the template.
    c.Callbacks.push_back(std::move(cb));
    _listReadyModel.push_back(abName);
    return;
  }
  inst->SetActive(true);
  if (!Offer(cb, inst.Get(), abName)) {
    EngineObject::Destroy(inst.Get());
    --c.RefCount;
  }
}

void ActorMgr::FailLoad(const std::string& abName, const std::string& why) {
  auto it = _dictCacheCommonModel.find(abName);
  if (it == _dictCacheCommonModel.end()) return;
  Debug::LogError(why);
  // Every waiting request is answered with no instance, so no caller waits for ever; the
  // entry goes, and the next request loads again.
  std::vector<InstanceCallback> waiting = std::move(it->second.Callbacks);
  _dictCacheCommonModel.erase(it);
  std::erase(_listReadyModel, abName);
  if (resHelper) resHelper->UnloadAssetBundle(abName, true);
  for (auto& cb : waiting) Offer(cb, nullptr, abName);
}

void ActorMgr::cacheCommonModel(const std::string& abName, const std::string& assetName, Object* loaded) {
  auto it = _dictCacheCommonModel.find(abName);
  if (it == _dictCacheCommonModel.end()) {
    unloadCommonModelAB(abName);
    return;
  }
  Ref<GameObject> tmpl;
  if (auto* t = dynamic_cast<Template*>(loaded)) {
    tmpl = t->Instantiate(ModelCacheRoot()->transform());
  } else if (auto* g = dynamic_cast<GameObject*>(loaded)) {
    tmpl = EngineObject::Instantiate(g, ModelCacheRoot()->transform(), false);
  }
  if (!tmpl) {
    FailLoad(abName, Format("cacheCommonModel abName={0} assetName={1} cacheCommonModel Fail", abName, assetName));
    return;
  }
  tmpl->SetName(assetName);
  tmpl->SetActive(false);
  it->second.Object = tmpl;
  _listReadyModel.push_back(abName);
}

void ActorMgr::ReleaseCommonModel(const std::string& abName, const std::string&, GameObject* obj) {
  if (!Alive(obj)) return;
  auto it = abName.empty() ? _dictCacheCommonModel.end() : _dictCacheCommonModel.find(abName);
  if (it == _dictCacheCommonModel.end()) {
    EngineObject::Destroy(obj);
    return;
  }
  Util::SetInvalidPos(obj->transform());
  obj->SetActive(false);
  obj->transform()->SetParent(ModelCacheRoot()->transform(), true);
  Ref<ModelObj> m = MakeRef<ModelObj>();
  m->obj = Ref<GameObject>(obj);
  it->second.Frees->Put(m);
  --it->second.RefCount;
}

void ActorMgr::unloadCommonModelAB(const std::string& abName) {
  if (resHelper) resHelper->UnloadAssetBundle(abName, true);
}

void ActorMgr::UpdateReadyModel() {
  const double start = NowMs();
  for (size_t i = _listReadyModel.size(); i-- > 0;) {
    if (i >= _listReadyModel.size()) continue;  // a callback shortened the list
    std::string name = _listReadyModel[i];
    auto it = _dictCacheCommonModel.find(name);
    if (it == _dictCacheCommonModel.end()) {
      _listReadyModel.erase(_listReadyModel.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
    // Each name is served at least one callback; the budget only stops the current name.
    while (true) {
      it = _dictCacheCommonModel.find(name);
      if (it == _dictCacheCommonModel.end() || it->second.Callbacks.empty() || !Alive(it->second.Object)) break;
      ModelCache& c = it->second;
      InstanceCallback cb = std::move(c.Callbacks.back());
      c.Callbacks.pop_back();
      Ref<GameObject> copy = EngineObject::Instantiate(c.Object.Get(), nullptr, false);
      copy->SetName(c.Object->name());
      if (!copy->activeSelf()) copy->SetActive(true);
      if (!Offer(cb, copy.Get(), name)) {
        EngineObject::Destroy(copy.Get());
        auto again = _dictCacheCommonModel.find(name);
        if (again != _dictCacheCommonModel.end()) --again->second.RefCount;
      }
      if (NowMs() - start > nMaxReadyModelTick) break;
    }
    it = _dictCacheCommonModel.find(name);
    bool done = it == _dictCacheCommonModel.end() || it->second.Callbacks.empty();
    if (done && i < _listReadyModel.size() && _listReadyModel[i] == name)
      _listReadyModel.erase(_listReadyModel.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void ActorMgr::CheckUnusedCommonModel(float time, bool forceFree) {
  if (!forceFree) {
    if (time < nextCheckUnuseCommonModelTime) return;
    nextCheckUnuseCommonModelTime = time + kSweepInterval;
  }
  removeCommonModel.clear();
  for (auto& [name, c] : _dictCacheCommonModel) {
    if (!forceFree && c.nextCheckFreeTime > time) continue;
    c.nextCheckFreeTime = time + kSweepInterval;
    c.Frees->Update(time);
    if (c.RefCount < 1 && c.Callbacks.empty() && !c.loading && (c.Frees->Count() == 0 || forceFree)) {
      c.Frees->set_minReserveCount(c.Frees->Count());
      c.Frees->set_minReserveCount(0);
      if (c.unloadTime == 0 && !forceFree) {
        c.unloadTime = time + kIdleUnloadSeconds;
      } else if (time >= c.unloadTime || forceFree) {
        if (Alive(c.Object)) EngineObject::Destroy(c.Object.Get());
        c.Object = nullptr;
        unloadCommonModelAB(name);
        removeCommonModel.push_back(name);
      }
    } else {
      c.unloadTime = 0;
    }
  }
  for (auto& n : removeCommonModel) _dictCacheCommonModel.erase(n);
}

void ActorMgr::UpdateDestoryModel() {
  const double start = NowMs();
  while (!_listDestoryModel.empty()) {
    ModelDestoryCache e = std::move(_listDestoryModel.back());
    _listDestoryModel.pop_back();
    if (!Alive(e.model)) continue;
    if (e.renderers) {
      RestoreMaterials(e);
      e.model->transform()->SetParent(nullptr, true);
      e.model->transform()->SetLocalScale(Vector3(1, 1, 1));
      e.renderers.reset();
    }
    if (e.show_id_body < 0 || e.show_id_weapon < 0) {
      ReleaseCommonModel(static_cast<CommonModelType>(e.type), e.model_id, e.model.Get());
    } else if (e.showObj && e.dataInfo) {
      const auto& parts = *e.showObj;
      for (size_t i = 0; i < parts.size() && i < e.dataInfo->size(); ++i)
        ReleaseCommonModel((*e.dataInfo)[i], std::string(), parts[i].Get());
    }
    if (NowMs() - start > 3.0) return;
  }
}

}  // namespace OvyraExtend
