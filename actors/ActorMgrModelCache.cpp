// The shared model cache: one entry per bundle with its template, free instances and
// waiting requests; the ready queue, the sweep and the deferred portrait releases.
#include <algorithm>
#include <chrono>

#include "actors/ActorMgr.h"
#include "actors/ActorShowTables.h"
#include "framework/DataManager.h"
#include "framework/Util.h"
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
// Counted from the sweep that first finds an entry idle: one found idle at 100 may go from 160 on.
constexpr float kIdleUnloadSeconds = 60;
constexpr float kSweepInterval = 0.1f;
double NowMs() { return Clock::Get().MonotonicSeconds() * 1000.0; }

// Hands an instance to a callback; a throwing callback counts as a refusal.
bool Offer(const ActorMgr::InstanceCallback& cb, GameObject* inst, const std::string& abName) {
  try {
    // An empty callback is a refusal as well. On false the caller still owns the instance and has
    // to destroy it and give back the request's count.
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
    // The first saved material serves the whole combined renderer, and the return skips the
    // pairing by index below, which is meant for separate renderers.
    if (Alive(r) && !e.old_materials.empty()) r->SetSharedMaterial(e.old_materials[0].Get());
    return;
  }
  // Needs renderers to be set, which UpdateDestoryModel checks before the call. Renderers and
  // materials pair by index, and the shorter list ends the loop.
  const auto& rs = *e.renderers;
  for (size_t i = 0; i < rs.size() && i < e.old_materials.size(); ++i)
    if (Alive(rs[i])) rs[i]->SetSharedMaterial(e.old_materials[i].Get());
}
}  // namespace

// LoadCommonModel empties obj when it hands the instance out, so a wrapper dropped after that
// destroys nothing that is in use.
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

// Answers a request in one of three ways: it waits for the template to load, it waits in the ready
// queue for a new copy, or it gets a parked copy before this call returns. An empty bundle name
// returns without calling cb, so a caller that counts answers must rule that out first.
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
  // Counts waiting requests as well as instances handed out, which keeps the sweep from dropping
  // the entry under them. A refusal or a release takes the count back.
  ++c.RefCount;
  if (!Alive(c.Object)) {
    c.Callbacks.push_back(std::move(cb));
    if (!c.loading) {
      // Set before loadAsset, so that an answer arriving inside that call can clear it. Requests
      // that come meanwhile just join the list: three of them make a count of 3, three callbacks
      // and one load.
      c.loading = true;
      std::string ab = abName, asset = assetName;
      Ref<ActorMgr> self(this);
      loadAsset(ab, asset, [self, ab, asset](const ResourceManager::Objects& objs) {
        // The captured reference keeps the object's memory, but the component may have been
        // destroyed while the load ran.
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
    // No copy is made here. The request is left to UpdateReadyModel, which spreads the copying
    // over its time budget.
    c.Callbacks.push_back(std::move(cb));
    ListReady(abName);
    return;
  }
  Ref<ModelObj> free = c.Frees->Get();
  Ref<GameObject> inst = free->obj;
  free->obj = nullptr;
  if (!Alive(inst)) {
    // The parked copy was destroyed with its scene; serve this one from the template.
    c.Callbacks.push_back(std::move(cb));
    ListReady(abName);
    return;
  }
  inst->SetActive(true);
  if (!Offer(cb, inst.Get(), abName)) {
    EngineObject::Destroy(inst.Get());
    --c.RefCount;
  }
}

void ActorMgr::ListReady(const std::string& abName) {
  // One entry serves all of a name's waiting requests; more would only be skipped.
  if (std::find(_listReadyModel.begin(), _listReadyModel.end(), abName) == _listReadyModel.end())
    _listReadyModel.push_back(abName);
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
  // Called last, with the entry already gone and the callbacks moved out, so a callback that asks
  // for the same bundle again starts a new entry and does not alter the list being walked.
  for (auto& cb : waiting) Offer(cb, nullptr, abName);
}

// Turns the loaded asset into the inactive template that later copies are made from. Waiting
// requests are not served here but listed for UpdateReadyModel. If the entry has gone in the
// meantime, the bundle is simply unloaded.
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
  ListReady(abName);
}

// Parks an instance for reuse and lowers the count its request raised, so obj must come from
// LoadCommonModel under the same bundle name and be handed back once. With an empty or unknown
// bundle name there is no pool to take it, and it is destroyed.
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

// Makes copies for waiting requests within nMaxReadyModelTick milliseconds. The walk runs from the
// back so that erasing the current entry does not shift those still to come. If the budget is
// spent when a name with five requests has its turn, it gets one copy and stays listed with four.
void ActorMgr::UpdateReadyModel() {
  const double start = NowMs();
  // A name listed many times gets its one callback past the budget once, not once per entry.
  std::vector<std::string> served;
  for (size_t i = _listReadyModel.size(); i-- > 0;) {
    if (i >= _listReadyModel.size()) continue;  // a callback shortened the list
    std::string name = _listReadyModel[i];
    const bool seen = std::find(served.begin(), served.end(), name) != served.end();
    if (seen && NowMs() - start > nMaxReadyModelTick) continue;
    auto it = _dictCacheCommonModel.find(name);
    if (it == _dictCacheCommonModel.end()) {
      _listReadyModel.erase(_listReadyModel.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
    if (!seen) served.push_back(name);
    // Each name is served at least one callback; the budget only stops the current name.
    while (true) {
      // Looked up afresh on each round, because the callback just run may have added or removed
      // entries and left the old iterator invalid.
      it = _dictCacheCommonModel.find(name);
      if (it == _dictCacheCommonModel.end() || it->second.Callbacks.empty() || !Alive(it->second.Object)) break;
      ModelCache& c = it->second;
      InstanceCallback cb = std::move(c.Callbacks.back());
      // Removed before it is called, so a callback that leads back into the cache is not served a
      // second time. Taking from the back serves the newest request first.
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
    // A callback may have changed the list, so the index is trusted only if it still holds this
    // name. A name with requests left stays for the next call.
    if (done && i < _listReadyModel.size() && _listReadyModel[i] == name)
      _listReadyModel.erase(_listReadyModel.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Retires entries that nobody uses. Without forceFree an entry must have no count, no waiting
// request, no load and no parked copy, and must outlast its idle time. With forceFree the timers
// and parked copies no longer hold it back, but a count, a waiting request or a running load still
// does.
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
        // The first idle sweep only sets the deadline; a later one acts on it. An entry found busy
        // in between goes back to 0 below and starts its wait anew.
        c.unloadTime = time + kIdleUnloadSeconds;
      } else if (time >= c.unloadTime || forceFree) {
        if (Alive(c.Object)) EngineObject::Destroy(c.Object.Get());
        c.Object = nullptr;
        unloadCommonModelAB(name);
        // Names are collected and erased after the loop, since erasing here would invalidate the
        // iterator the loop stands on.
        removeCommonModel.push_back(name);
      }
    } else {
      c.unloadTime = 0;
    }
  }
  for (auto& n : removeCommonModel) _dictCacheCommonModel.erase(n);
}

// Takes models from the back of the list until it is empty or 3 ms have passed. The time is
// checked after a model is done, so a call with live models waiting finishes at least one.
void ActorMgr::UpdateDestoryModel() {
  const double start = NowMs();
  while (!_listDestoryModel.empty()) {
    ModelDestoryCache e = std::move(_listDestoryModel.back());
    _listDestoryModel.pop_back();
    if (!Alive(e.model)) continue;
    if (e.renderers) {
      // Done before the release, because a parked copy is handed to the next requester as it is,
      // with whatever materials it then wears.
      RestoreMaterials(e);
      e.renderers.reset();
    }
    e.model->transform()->SetParent(nullptr, true);
    e.model->transform()->SetLocalScale(Vector3(1, 1, 1));
    // A negative body or weapon id marks a model that goes back whole under its type and model id.
    // Otherwise it was put together from parts, and showObj[i] belongs to the bundle in
    // dataInfo[i].
    if (e.show_id_body < 0 || e.show_id_weapon < 0) {
      ReleaseCommonModel(static_cast<CommonModelType>(e.type), e.model_id, e.model.Get());
    } else {
      // Hung parts come off their bones first, so each goes back to its own bundle's pool.
      for (size_t i = e.showObj.size(); i-- > 1;)
        if (Alive(e.showObj[i])) e.showObj[i]->transform()->SetParent(nullptr, true);
      for (size_t i = 0; i < e.showObj.size() && i < e.dataInfo.size(); ++i)
        if (Alive(e.showObj[i]) && e.dataInfo[i])
          ReleaseCommonModel(e.dataInfo[i]->AssetBundle, e.dataInfo[i]->Mesh, e.showObj[i].Get());
    }
    if (NowMs() - start > 3.0) return;
  }
}

}  // namespace OvyraExtend

namespace OvyraExtend {

using namespace OvyraEngine;

// Parks copies ahead of need, but only once the template is there; before that the call does
// nothing. With 2 parked and a count of 5 it makes 3 more. RefCount stays as it is, because no
// requester holds these copies.
void ActorMgr::CacheCommonModel(const std::string& abName, const std::string&, int32_t count) {
  auto it = _dictCacheCommonModel.find(abName);
  if (it == _dictCacheCommonModel.end() || !Alive(it->second.Object)) return;
  ModelCache& c = it->second;
  if (c.Frees->Count() >= count) return;
  for (int32_t have = c.Frees->Count(); have < count; ++have) {
    Ref<GameObject> copy = EngineObject::Instantiate(c.Object.Get(), ModelCacheRoot()->transform(), false);
    copy->SetName(c.Object->name());
    copy->SetActive(false);
    Ref<ModelObj> m = MakeRef<ModelObj>();
    m->obj = copy;
    c.Frees->Put(m);
  }
  c.Frees->set_minReserveCount(count);
}

void ActorMgr::CacheCommonModel(CommonModelType type, uint16_t modelId, int32_t count) {
  std::string asset;
  std::string ab = GetCommonModelAssetLocation(type, modelId, asset);
  if (!ab.empty()) Instance()->CacheCommonModel(ab, asset, count);
}

std::string ActorMgr::GetPlayerModelShowId(uint16_t modelId, int32_t body, int32_t weapon, int32_t back, int32_t wing) {
  return Format("{0}{1}{2}{3}{4}", modelId, body, weapon, back, wing);
}

namespace {
const ActorModelData* ModelRow(uint16_t modelId) {
  auto* p = DataManager::actorModelDataProvider;
  return p ? p->GetActorModelInfo(modelId) : nullptr;
}

// One assembly in flight with the parts it has received.
struct Assembly {
  // Rows and parts share their indexes: parts[i] is the instance loaded from rows[i].
  ActorMgr::PartRows rows;
  std::vector<Ref<GameObject>> parts;
  size_t missing = 0;
  bool failed = false;
  ActorMgr::ShowFinish finish;

  // Acts on the first failure only. Parts already received go back to the cache, and finish is
  // called once with an empty object list, which is how the receiver tells failure from success.
  void Fail(const std::string& why) {
    if (failed) return;
    failed = true;
    Debug::LogError(why);
    for (size_t i = 0; i < parts.size(); ++i)
      if (Alive(parts[i]) && ActorMgr::Instance())
        ActorMgr::Instance()->ReleaseCommonModel(rows[i]->AssetBundle, rows[i]->Mesh, parts[i].Get());
    parts.clear();
    auto done = std::move(finish);
    finish = nullptr;
    if (done) done({}, rows);
  }
};
}  // namespace

// Lays the rows out as body, weapon 0 once per attach point, weapon 1 likewise, back, wing, and
// attachWeapons reads the objects back in that order. Two points for the first weapon, one for the
// second, a back and no wing make 1 + 2 + 1 + 1 = 5 rows.
void ActorMgr::loadActorShowInternal(uint16_t modelId, const PartRows& bodys, const PartRows& weapons,
                                     const PartRows* backs, const PartRows* wings, ShowFinish finish) {
  auto job = std::make_shared<Assembly>();
  job->finish = std::move(finish);
  const ActorModelData* model = ModelRow(modelId);
  if (bodys.empty() || !model) {
    job->Fail(Format("ActorMgr.loadActorShowInternal: model {0} has no model row or no body row", modelId));
    return;
  }
  job->rows.push_back(bodys.front());
  for (size_t i = 0; i < weapons.size(); ++i) {
    const auto& attach = i == 0 ? model->weapon_0_attach : model->weapon_1_attach;
    for (size_t k = 0; k < attach.size(); ++k) job->rows.push_back(weapons[i]);
  }
  if (backs && !backs->empty()) job->rows.push_back(backs->front());
  if (wings && !wings->empty()) job->rows.push_back(wings->front());
  // A part the cache cannot even request would leave its slot empty for ever.
  for (const ActorShowData* r : job->rows)
    if (!r || r->AssetBundle.empty()) {
      job->Fail(Format("ActorMgr.loadActorShowInternal: model {0} has a part without a bundle", modelId));
      return;
    }
  // Slots and counter are ready before the first request, since a parked copy is delivered inside
  // LoadCommonModel itself.
  job->parts.resize(job->rows.size());
  job->missing = job->rows.size();
  ActorMgr* mgr = Instance();
  for (size_t i = 0; i < job->rows.size() && !job->failed; ++i) {
    const ActorShowData* r = job->rows[i];
    mgr->LoadCommonModel(r->AssetBundle, r->Mesh, [job, i, modelId](GameObject* inst) {
      // Parts that arrive after a failure are refused, so the cache destroys them and takes back
      // their count.
      if (job->failed) return false;
      if (!inst) {
        job->Fail(Format("ActorMgr.loadActorShowInternal: part {0} of model {1} did not load", i, modelId));
        return false;
      }
      if (Alive(job->parts[i])) return false;
      job->parts[i] = Ref<GameObject>(inst);
      // Parts may arrive in any order, as the captured index fixes the slot. The last one triggers
      // finish, and from then on the receiver of finish has to see that the parts are released.
      if (--job->missing == 0) {
        PartObjects objs;
        for (auto& p : job->parts) objs.push_back(p.Get());
        auto done = std::move(job->finish);
        job->finish = nullptr;
        if (done) done(objs, job->rows);
      }
      return true;
    });
  }
}

namespace {
void HangOn(GameObject* obj, Transform* bone) {
  // A reused part may still carry the transform of its last use, so it is reset to sit exactly on
  // the bone.
  obj->transform()->SetParent(bone, false);
  obj->transform()->SetLocalPosition(Vector3(0, 0, 0));
  obj->transform()->SetLocalRotation(Quaternion::identity());
  obj->transform()->SetLocalScale(Vector3(1, 1, 1));
}

std::string Prefixed(const std::string& name, const char* prefix) {
  // Parts are reused with their names, so the prefix is added once: "cape" becomes "backcape" and
  // stays that the next time.
  return name.rfind(prefix, 0) == 0 ? name : prefix + name;
}
}  // namespace

// Deals the objects out by the number of attach points, then hangs each on the bone of the
// matching name. With two points for weapon 0, one for weapon 1 and a back, objs[1] and objs[2] go
// to weapon_0, objs[3] to weapon_1 and objs[4] to the back. Both weapon lists are refilled on
// every call, so they describe the latest model only.
GameObject* ActorMgr::attachWeapons(uint16_t modelId, const PartObjects& objs, const PartRows&,
                                    std::vector<GameObject*>* weapons) {
  weapon_0.clear();
  weapon_1.clear();
  if (objs.empty()) return nullptr;
  GameObject* body = objs[0];
  const ActorModelData* model = ModelRow(modelId);
  if (!model || !Alive(body)) return body;
  size_t next = 1;
  const auto& a0 = model->weapon_0_attach;
  const auto& a1 = model->weapon_1_attach;
  if (!a0.empty() && objs.size() >= a0.size() + 1) {
    weapon_0.assign(objs.begin() + static_cast<std::ptrdiff_t>(next),
                    objs.begin() + static_cast<std::ptrdiff_t>(next + a0.size()));
    next += a0.size();
  }
  if (!a1.empty() && objs.size() >= next + a1.size()) {
    weapon_1.assign(objs.begin() + static_cast<std::ptrdiff_t>(next),
                    objs.begin() + static_cast<std::ptrdiff_t>(next + a1.size()));
    next += a1.size();
  }
  GameObject* back = nullptr;
  GameObject* wing = nullptr;
  if (!model->Back.empty() && next < objs.size()) back = objs[next++];
  if (!model->Wings.empty() && next < objs.size()) wing = objs[next++];
  if (a0.empty() && a1.empty() && model->Back.empty() && model->Wings.empty()) return body;
  // Bones are collected before anything is hung, so hung parts are not walked.
  for (auto& t : body->GetComponentsInChildren<Transform>(false)) {
    const std::string& n = t->gameObject()->name();
    auto hang = [&](GameObject* obj, std::string name) {
      if (!Alive(obj)) return;
      HangOn(obj, t.Get());
      obj->SetName(std::move(name));
      if (weapons) weapons->push_back(obj);
    };
    for (size_t k = 0; k < a0.size(); ++k)
      if (n == a0[k] && k < weapon_0.size()) hang(weapon_0[k], Format("weapon0_{0}", k));
    for (size_t k = 0; k < a1.size(); ++k)
      if (n == a1[k] && k < weapon_1.size()) hang(weapon_1[k], Format("weapon1_{0}", k));
    if (back && n == model->Back) hang(back, Prefixed(back->name(), "back"));
    if (wing && n == model->Wings) hang(wing, Prefixed(wing->name(), "wings"));
  }
  return body;
}

// Body and weapon rows are required, back and wing rows optional. False means that nothing was
// requested and finish will not be called. True means only that the assembly was started: a
// failure after that reaches finish as a null body.
bool ActorMgr::LoadPlayerModel(uint16_t modelId, uint16_t bodyId, uint16_t weaponId, uint16_t backId, uint16_t wingId,
                               PlayerModelFinish finish) {
  auto* p = DataManager::actorShowDataProvider;
  if (!p) return false;
  auto bodys = p->GetActorShowData(modelId, CommonModelType::Body, bodyId);
  auto weapons = p->GetActorShowData(modelId, CommonModelType::Weapon, weaponId);
  if (!bodys || !weapons) return false;
  auto backs = p->GetActorShowData(modelId, CommonModelType::Back, backId);
  auto wings = p->GetActorShowData(modelId, CommonModelType::Wing, wingId);
  loadActorShowInternal(
      modelId, *bodys, *weapons, backs ? &*backs : nullptr, wings ? &*wings : nullptr,
      [modelId, bodyId, finish](const PartObjects& objs, const PartRows& rows) {
        if (objs.empty()) {
          // The requester keeps the look it shows.
          if (finish) finish(nullptr, objs, rows, bodyId);
          return;
        }
        GameObject* body = attachWeapons(modelId, objs, rows, nullptr);
        std::string names;
        for (GameObject* o : objs) names += (names.empty() ? "" : ", ") + o->name();
        Debug::Log(Format("ActorMgr: player look of model {0} assembled: {1}", modelId, names));
        // True from finish hands the parts over to the requester.
        if (finish && finish(body, objs, rows, bodyId)) return;
        // Refused: every part goes back to the cache under its own bundle.
        for (size_t i = 0; i < objs.size(); ++i) {
          if (!Alive(objs[i])) continue;
          objs[i]->transform()->SetParent(nullptr, true);
          if (ActorMgr* m = Instance()) m->ReleaseCommonModel(rows[i]->AssetBundle, rows[i]->Mesh, objs[i]);
        }
      });
  return true;
}

}  // namespace OvyraExtend
