// Line effects: lightning links from a bone of this actor's body to a bone of another's.
#include <cmath>

#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "actors/CustomActor.h"
#include "framework/DataManager.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/bundle/Template.h"
#include "fx/LightningChain.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {

// onModelLoaded fires event 1 once a new body is fully set up, and that event is what makes lines
// look up their bones again.
constexpr int32_t kModelChanged = 1;
constexpr int32_t kActorGone = 2;

// Gives null while no provider is set. Both play methods then return before they create an object
// or a record.
const LineData* LineRow(uint16_t id) {
  const LineDataProvider* p = DataManager::lineDataProvider;
  return p ? p->GetLineData(id) : nullptr;
}

// Looks the bone up by path under the body's root. A null actor or a body that is not alive gives
// null, which callers take as an end that can't be drawn yet.
Transform* AttachPoint(CustomActor* actor, const std::string& path) {
  if (!actor || !Alive(actor->model)) return nullptr;
  return actor->model->transform()->Find(path);
}

Ref<GameObject> NewLineObject(Transform* root, const char* name) {
  Ref<GameObject> go = GameObject::Create(name);
  if (root) go->transform()->SetParent(root, false);
  go->transform()->SetLocalPosition(Vector3());
  go->transform()->SetLocalScale(Vector3(1, 1, 1));
  return go;
}

// Run at creation and again after each model change, so a line switched off for want of a bone
// comes back when a new body brings one.
void EnableWhenBothEnds(LightningChain& c) { c.SetEnabled(Alive(c.start) && Alive(c.target)); }

}  // namespace

// Calls done with the loaded object, or with null on failure. The object may be a temporary
// instance destroyed right after done returns, so the callback must take what it needs from it and
// not keep the pointer.
void CustomActor::loadLineAsset(const LineData& data, std::function<void(GameObject*)> done) {
  if (lineAssetLoader) {
    lineAssetLoader(this, data.AssetBundleName, data.AssetName, std::move(done));
    return;
  }
  if (!resHelper) resHelper = ResHelper::Get();
  resHelper->AsyncLoadPrefab(
      data.AssetBundleName, data.AssetName,
      [done](const ResourceManager::Objects& objs) {
        Ref<GameObject> go;
        Ref<Template> asset;
        if (objs && objs->Length() > 0) {
          go = DynamicRefCast<GameObject>(objs->items[0]);
          asset = DynamicRefCast<Template>(objs->items[0]);
        }
        // A bundle's template is built once to read its renderer's material, then dropped.
        if (!go && asset) go = asset->Instantiate();
        done(go.Get());
        // The asset test limits this to objects that came from a template, so a plain loaded
        // prefab is not destroyed.
        if (asset && Alive(go)) EngineObject::Destroy(go.Get());
        return true;  // the helper keeps the bundle for the actor's lifetime
      },
      [done](const std::string&, const std::optional<std::string>&) { done(nullptr); });
}

// The record and its object exist before the asset arrives, so a line can be removed or replaced
// while still loading. An old line with the same id is removed first; otherwise its subscription
// ids would be overwritten and could no longer be cancelled.
void CustomActor::PlayLineEffect(const LineInfo& lineInfo) {
  const LineData* row = LineRow(lineInfo.lineConfigId);
  if (!row) return;
  if (!m_lineObjects) m_lineObjects = std::make_unique<std::map<uint32_t, ActorLineInfo>>();
  RemoveLineEffect(lineInfo.lineId);
  ActorLineInfo& record = (*m_lineObjects)[lineInfo.lineId];
  record.gameObject = NewLineObject(TF, "line");
  record.destId = lineInfo.destId;
  Ref<GameObject> mine = record.gameObject;
  Ref<CustomActor> self(this);
  // Copied so that the callback does not depend on the provider's storage when it runs.
  LineData data = *row;
  loadLineAsset(data, [self, data, lineInfo, mine](GameObject* obj) {
    if (!obj || !self->m_lineObjects) return;
    auto it = self->m_lineObjects->find(lineInfo.lineId);
    // Removed or replaced while loading, or the actor's root went away.
    if (it == self->m_lineObjects->end() || it->second.gameObject.Get() != mine.Get() || !Alive(mine)) return;
    self->_AddLineInfo(obj, data, lineInfo, it->second);
  });
}

// Timed lines are not keyed by id, so several with the same lineId can coexist. The time runs from
// this call, not from the end of loading: with nTime 3 and a load of 1 second, the line shows for
// 2.
void CustomActor::PlayLineLimitTimeEffect(const LineInfo& lineInfo, float nTime) {
  const LineData* row = LineRow(lineInfo.lineConfigId);
  if (!row) return;
  if (!m_lineTimeLimitObjects) m_lineTimeLimitObjects = std::make_unique<std::vector<ActorLineTimeLimitInfo>>();
  ActorLineTimeLimitInfo record;
  record.gameObject = NewLineObject(TF, "lineLimit");
  record.destId = lineInfo.destId;
  record.disappearTime = Time::time() + nTime;
  record.lineInfo = lineInfo;
  Ref<GameObject> mine = record.gameObject;
  m_lineTimeLimitObjects->push_back(std::move(record));
  // updateDestroyLine returns at once while this is false, so it must be set whenever a record is
  // added.
  _mayHaveTimedLines = true;
  Ref<CustomActor> self(this);
  LineData data = *row;
  loadLineAsset(data, [self, data, lineInfo, mine](GameObject* obj) {
    if (!obj || !Alive(mine) || !self->m_lineTimeLimitObjects) return;
    // The list moves its records: find this one again by its object.
    for (auto& r : *self->m_lineTimeLimitObjects)
      if (r.gameObject.Get() == mine.Get()) return self->_AddLineInfo(obj, data, lineInfo, r);
  });
}

// Shared by both kinds of line. The loaded obj only lends its material; the chain itself is added
// to the record's own object.
void CustomActor::_AddLineInfo(GameObject* obj, const LineData& data, const LineInfo& lineInfo, ActorLineInfo& record) {
  Ref<LightningChain> chain = record.gameObject->AddComponent<LightningChain>();
  chain->start = AttachPoint(this, data.sStartAttachPosName);
  chain->displacement = static_cast<float>(data.nDisplacement);
  // This is 2 to the power of minus nCount: 0 gives 1, 3 gives 0.125, so a higher count means a
  // smaller detail value.
  chain->detail = std::ldexp(1.0f, -static_cast<int>(data.nCount));
  Ref<MeshRenderer> mesh = obj->GetComponent<MeshRenderer>();
  // Leaves before subscribing. The handlers stay empty, which tells _removeLineEffect that there
  // is nothing to cancel.
  if (!mesh || !mesh->sharedMaterial()) {
    chain->SetEnabled(false);
    return;
  }
  chain->material = mesh->sharedMaterial();
  chain->target = AttachPoint(ActorMgr::GetActor(lineInfo.destId), data.sEndAttachPosName);
  EnableWhenBothEnds(*chain);

  const std::string startPath = data.sStartAttachPosName, endPath = data.sEndAttachPosName;
  // The handlers capture the chain and copies of the paths, not the record or data: records move
  // when the timed list grows or shrinks, and data is only a reference.
  record.selfActorModelEvent = [chain, startPath](CustomActor* a) {
    if (!Alive(chain)) return;
    chain->start = AttachPoint(a, startPath);
    EnableWhenBothEnds(*chain);
  };
  record.selfActorDestroyEvent = [lineInfo](CustomActor* a) { a->RemoveLineEffect(lineInfo); };
  record.actorModelEvent = [chain, endPath](CustomActor* t) {
    if (!Alive(chain)) return;
    chain->target = AttachPoint(t, endPath);
    EnableWhenBothEnds(*chain);
  };
  // Losing the target only hides the line. The record stays until it is removed or expires.
  record.actorDestroyEvent = [chain](CustomActor*) {
    if (Alive(chain)) chain->SetEnabled(false);
  };
  record.selfModelEventId = ActorMgr::AddActorEvent(globalId(), kModelChanged, record.selfActorModelEvent);
  record.selfDestroyEventId = ActorMgr::AddActorEvent(globalId(), kActorGone, record.selfActorDestroyEvent);
  record.modelEventId = ActorMgr::AddActorEvent(lineInfo.destId, kModelChanged, record.actorModelEvent);
  record.destroyEventId = ActorMgr::AddActorEvent(lineInfo.destId, kActorGone, record.actorDestroyEvent);
}

// lineInfo.destId must be the id used when subscribing, since events are cancelled by actor id,
// kind and subscription id. Handlers that still hold the chain see it as not alive once its object
// is destroyed.
void CustomActor::_removeLineEffect(const LineInfo& lineInfo, ActorLineInfo& record) {
  if (Alive(record.gameObject)) EngineObject::Destroy(record.gameObject.Get());
  record.gameObject.Reset();
  if (record.selfActorModelEvent) ActorMgr::RemoveActorEvent(globalId(), kModelChanged, record.selfModelEventId);
  if (record.selfActorDestroyEvent) ActorMgr::RemoveActorEvent(globalId(), kActorGone, record.selfDestroyEventId);
  if (record.actorModelEvent) ActorMgr::RemoveActorEvent(lineInfo.destId, kModelChanged, record.modelEventId);
  if (record.actorDestroyEvent) ActorMgr::RemoveActorEvent(lineInfo.destId, kActorGone, record.destroyEventId);
  record.selfActorModelEvent = record.selfActorDestroyEvent = record.actorModelEvent = record.actorDestroyEvent = nullptr;
}

void CustomActor::RemoveLineEffect(uint32_t lineId) {
  if (!m_lineObjects) return;
  auto it = m_lineObjects->find(lineId);
  if (it == m_lineObjects->end()) return;
  // The record's subscriptions name the target it was made for.
  ActorLineInfo record = std::move(it->second);
  m_lineObjects->erase(it);
  // _removeLineEffect reads only destId from this, so the remaining fields can keep their
  // defaults.
  LineInfo info;
  info.lineId = lineId;
  info.destId = record.destId;
  _removeLineEffect(info, record);
}

// Called when a mount has loaded. Because PlayLineEffect replaces a line with the same id, running
// this again does not pile up duplicates.
void CustomActor::loadLineEffect() {
  if (!lineModule) return;
  auto lines = lineModule->lineInfos;
  for (const LineInfo& l : lines) PlayLineEffect(l);
}

void CustomActor::updateDestroyLine(bool forceRemove) {
  if (!_mayHaveTimedLines) return;
  if (!m_lineTimeLimitObjects || m_lineTimeLimitObjects->empty()) {
    _mayHaveTimedLines = false;
    return;
  }
  float now = Time::time();
  auto& lines = *m_lineTimeLimitObjects;
  // Runs backwards so that an erase does not shift entries still to be visited. With end times 5,
  // 9, 4 and now at 6, indexes 2 and 0 go and 1 stays; forceRemove takes them all. The flag is
  // cleared by the next call that finds the list empty.
  for (size_t i = lines.size(); i-- > 0;) {
    if (!forceRemove && lines[i].disappearTime > now) continue;
    ActorLineTimeLimitInfo record = std::move(lines[i]);
    lines.erase(lines.begin() + static_cast<ptrdiff_t>(i));
    _removeLineEffect(record.lineInfo, record);
  }
}

}  // namespace OvyraExtend
