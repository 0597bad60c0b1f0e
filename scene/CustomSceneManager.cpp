/*
 * Streams a scene's map and effect parts in and out around a centre cell. SetPosition turns a
 * position into a cell, requests the parts of the cells around it and marks those left behind;
 * OnLoaded queues what arrives, and Update places queued parts within a time budget and releases
 * marked ones once their delay has run out. Nodes owns the per-cell records, while the two queues
 * hold raw node pointers that are compared with the current slot before use. CheckNodesReady tells
 * whether waiting can stop, counting failed and overdue parts as done.
 */
#include "scene/CustomSceneManager.h"

#include <cmath>

#include "framework/DataManager.h"
#include "framework/GlobalDataProvider.h"
#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "engine/core/ProcessState.h"
#include "engine/Mesh.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/bundle/Template.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/scene/SceneManagement.h"
#include "resources/ResourceManager.h"
#include "interop/NavMesh.h"
#include "scene/MapComponent.h"
#include "scene/SceneMaterialDesc.h"
#include "scene/ShadowCamera.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(CustomSceneManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(SceneGroupInfo, ScriptBehaviour, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
namespace Common::Scene {
OVYRA_TYPE_IMPL(SceneGroupInfo, OvyraExtend::SceneGroupInfo, "OvyraExtend.Common.Scene", OvyraEngine::kGameModule,
                OvyraEngine::kTypeNone)
}  // namespace Common::Scene
OVYRA_TYPE_IMPL(SceneGridInfo, ScriptBehaviour, "OvyraExtend.Common.Scene", OvyraEngine::kGameModule,
                OvyraEngine::kTypeNone)

namespace {

double RealSeconds() { return Clock::Get().MonotonicSeconds(); }

// "RendererList" entries name their renderer by its path below the object ("" itself).
template <class G>
void AddGroupInfo(GameObject& go, const nlohmann::json& f) {
  auto g = go.AddComponent<G>();
  for (const auto& e : f.value("RendererList", nlohmann::json::array())) {
    RendererInfo info;
    info.TargetPath = e.value("Target", std::string());
    info.LightmapIndex = e.value("LightmapIndex", -1);
    const auto so = e.value("LightmapOffsetScale", std::vector<float>{1, 1, 0, 0});
    if (so.size() == 4) info.LightmapOffsetScale = Vector4(so[0], so[1], so[2], so[3]);
    g->RendererList.push_back(info);
  }
}

void RegisterGridInfoTemplate() {
  static const bool once = [] {
    Template::RegisterComponent("SceneGroupInfo", &AddGroupInfo<SceneGroupInfo>);
    Template::RegisterComponent("OvyraExtend.Common.Scene.SceneGroupInfo", &AddGroupInfo<Common::Scene::SceneGroupInfo>);
    Template::RegisterComponent("SceneGridInfo", [](GameObject& go, const nlohmann::json& f) {
      auto c = go.AddComponent<SceneGridInfo>();
      c->GridSize = f.value("GridSize", 30u);
      // The limit is exclusive, so the default of -1 leaves no column from 0 up.
      c->MaxGridX = f.value("MaxGridX", -1);
      c->MaxGridY = f.value("MaxGridY", -1);
    });
    Template::RegisterComponent("MapInfo", [](GameObject& go, const nlohmann::json& f) {
      auto m = go.AddComponent<MapInfo>();
      m->srcMapWidth = f.value("srcMapWidth", 0.0f);
      m->srcMapHeight = f.value("srcMapHeight", 0.0f);
      m->nOffX = f.value("nOffX", 0.0f);
      m->nOffZ = f.value("nOffZ", 0.0f);
      m->nRotateX = f.value("nRotateX", 0.0f);
      m->nRotateY = f.value("nRotateY", 0.0f);
      m->nRotateZ = f.value("nRotateZ", 0.0f);
    });
    return true;
  }();
  (void)once;
}

GameObject* DirectChild(GameObject* parent, const std::string& name) {
  if (!parent) return nullptr;
  Transform* t = parent->transform();
  for (int i = 0; i < t->childCount(); ++i) {
    Transform* c = t->GetChild(i);
    if (c && Alive(c->gameObject()) && c->gameObject()->name() == name) return c->gameObject();
  }
  return nullptr;
}

}  // namespace

void SceneGroupInfo::Apply() {
  for (auto& r : RendererList) {
    // The path is resolved once and the renderer kept; an entry that finds none is tried again at
    // the next Apply.
    if (!r.Target && gameObject()) {
      Transform* t = r.TargetPath.empty() ? gameObject()->transform() : gameObject()->transform()->Find(r.TargetPath);
      if (t) r.Target = t->gameObject()->GetComponent<Renderer>();
    }
    if (Alive(r.Target)) {
      r.Target->lightmapIndex = r.LightmapIndex;
      r.Target->lightmapScaleOffset = r.LightmapOffsetScale;
    }
  }
}

// self_ is a shared box holding this pointer. Load callbacks keep a copy of the box and find null
// in it once the manager is gone, so a late answer does not touch a dead object.
CustomSceneManager::CustomSceneManager() : self_(std::make_shared<CustomSceneManager*>(this)) {
  // Scene parts carry these components.
  RegisterGridInfoTemplate();
  RegisterSceneMaterialTemplates();
}

CustomSceneManager::~CustomSceneManager() { *self_ = nullptr; }

void CustomSceneManager::OnDestroy() {
  Release();
  *self_ = nullptr;
  if (registered_ == this) Uninitialize();
}

void CustomSceneManager::Initialize() {
  // The clear-memory action is a static function without arguments, so it reaches the manager
  // through this one pointer; the latest Initialize wins.
  registered_ = this;
  Util::AddClearMemoryAction(&CustomSceneManager::ClearMemoryProc);
}

void CustomSceneManager::Uninitialize() {
  Util::RemoveClearMemoryAction(&CustomSceneManager::ClearMemoryProc);
  if (registered_ == this) registered_ = nullptr;
}

void CustomSceneManager::ClearMemoryProc() {
  if (registered_) registered_->checkRelease(true);
}

// ------------------------------------------------------------------ roots and cells

GameObject* CustomSceneManager::FindIncludeInactive(GameObject* root, const std::string& name) {
  if (!root || !Alive(Ref<GameObject>(root))) return nullptr;
  if (root->name() == name) return root;
  Transform* t = root->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (Transform* c = t->GetChild(i))
      if (GameObject* found = FindIncludeInactive(c->gameObject(), name)) return found;
  return nullptr;
}

void CustomSceneManager::InitMapInfo() {
  // Both roots are kept once found. A scene without an Effect root is searched again at each call,
  // so one that appears later is picked up.
  if (Alive(mapNode) && Alive(effectNode)) return;
  for (const auto& root : SceneManagement::SceneManager::GetActiveScene().GetRootGameObjects()) {
    if (!Alive(root)) continue;
    if (!Alive(mapNode) && root->name() == "Map") mapNode = root;
    if (!Alive(effectNode) && root->name() == "Effect") effectNode = root;
    if (Alive(mapNode) && Alive(effectNode)) break;
  }
  if (!Alive(mapNode)) {
    mapNode = nullptr;
    sceneGridInfo = nullptr;
    // Polled each frame by a switch: once per scene is enough.
    if (!mapMissingLogged_) Debug::Log("Map not found");
    mapMissingLogged_ = true;
    return;
  }
  if (!Alive(effectNode)) effectNode = nullptr;
  sceneGridInfo = mapNode->GetComponent<SceneGridInfo>();
}

bool CustomSceneManager::HasParts(int x, int y) const {
  if (!Valid(x, y) || !Alive(mapNode)) return false;
  const int maxX = Alive(sceneGridInfo) ? sceneGridInfo->MaxGridX : -1;
  const int maxY = Alive(sceneGridInfo) ? sceneGridInfo->MaxGridY : -1;
  // The limits are exclusive: MaxGridX = 3 allows columns up to 2.
  return x < maxX && y < maxY;
}

bool CustomSceneManager::CellOf(float x, float z, int& cx, int& cy) const {
  // Converting NaN or a value beyond int's range to int is undefined, so such positions are turned
  // away before the division.
  if (!std::isfinite(x) || !std::isfinite(z) || std::fabs(x) > 1e9f || std::fabs(z) > 1e9f) {
    Debug::LogError(Format("CustomSceneManager: position ({0}, {1}) is not a point of the scene; ignored", x, z));
    return false;
  }
  // floor keeps cells equally wide across zero: with a grid size of 30, x = 65 gives 2 and x = -5
  // gives -1, where truncation would give 0.
  cx = static_cast<int>(std::floor(x / GridSize));
  cy = static_cast<int>(std::floor(z / GridSize));
  return true;
}

GameObject* CustomSceneManager::EffectPart(const std::string& name) const {
  if (!Alive(effectNode)) return nullptr;
  return effectNode->activeSelf() ? DirectChild(effectNode.Get(), name) : FindIncludeInactive(effectNode.Get(), name);
}

// ------------------------------------------------------------------ the centre

void CustomSceneManager::SetSceneName(const std::optional<std::string>& name) {
  // Release has to come before the assignment because it resets _sceneName. The roots are dropped
  // even when the name is unchanged, so they are looked up afresh.
  if (name != _sceneName) Release();
  _sceneName = name;
  mapNode = nullptr;
  effectNode = nullptr;
  sceneGridInfo = nullptr;
  mapMissingLogged_ = false;
}

void CustomSceneManager::SetPosition(float x, float z, Ref<Game::ResourceLoader::DownloadNotify>) {
  int cx, cy;
  if (!CellOf(x, z, cx, cy)) return;
  if (cx == _currentGridX && cy == _currentGridY) return;
  if (_currentGridX < 0) {
    LoadNodes(cx, cy);
  } else {
    // The order matters: mark the old block, let LoadNodes clear the mark on cells the new block
    // shares, then release what is still marked. If the offsets ran from -1 to 1, moving from
    // column 4 to 5 would mark 3 to 5, unmark 4 and 5, and leave 3 to be released.
    MaskForRelease(_currentGridX, _currentGridY);
    LoadNodes(cx, cy);
    ReleaseNodes(_currentGridX, _currentGridY);
  }
  _currentGridX = cx;
  _currentGridY = cy;
}

void CustomSceneManager::MaskForRelease(int x, int y) {
  for (const auto& o : tOffset)
    if (NodeInfo* n = NodeAt(x + o[0], y + o[1])) n->ReadyForRelease = true;
}

void CustomSceneManager::LoadNodes(int x, int y) {
  InitMapInfo();
  for (const auto& o : tOffset) {
    const int gx = x + o[0], gy = y + o[1];
    if (!HasParts(gx, gy)) continue;
    auto& slot = Nodes[Slot(gx, gy)];
    if (slot) {
      // The cell was requested before, so a pending release is called off. A ReleaseTime of 0 also
      // lets ReleaseNodes list the node again if it leaves later.
      slot->ReadyForRelease = false;
      slot->ReleaseTime = 0;
      continue;
    }
    slot = std::make_unique<NodeInfo>();
    slot->Name = Format("Group_{0}_{1}", gx, gy);
    // A part already under the map root by that name needs no request, and its Path stays empty.
    if (!DirectChild(mapNode.Get(), slot->Name)) Request(gx, gy, true, slot->Name);
    if (Alive(effectNode)) {
      slot->EffectName = Format("Effect_{0}_{1}", gx, gy);
      if (!EffectPart(slot->EffectName)) Request(gx, gy, false, slot->EffectName);
    }
  }
}

void CustomSceneManager::Request(int x, int y, bool mapPart, const std::string& asset) {
  // The caller must have filled the slot. The pending mark and time are set before the load
  // starts, since the answer may arrive inside the call, as it does below when there is no loader.
  NodeInfo& n = *Nodes[Slot(x, y)];
  (mapPart ? n.mapPending : n.effectPending) = true;
  (mapPart ? n.mapRequestedAt : n.effectRequestedAt) = RealSeconds();
  const std::string bundle = Format("Scene_Processed/{0}/{1}.prefab", _sceneName.value_or(""), asset);
  // Captures the cell and scene name rather than the node, which may be freed before the answer
  // comes.
  PartResult done = [self = self_, x, y, mapPart, scene = _sceneName, bundle](const Ref<ObjectArray>& objs) {
    if (CustomSceneManager* m = *self)
      m->OnLoaded(x, y, mapPart, scene, bundle, objs);
  };
  if (loadPart) {
    loadPart(bundle, asset, std::move(done));
  } else if (auto* rm = get_ResManager<ResourceManager>()) {
    rm->LoadPrefab(bundle, std::optional<std::string>(asset), std::move(done));
  } else {
    done(nullptr);
  }
}

void CustomSceneManager::Unload(const std::string& bundle) {
  if (unloadPart)
    unloadPart(bundle);
  else if (auto* rm = get_ResManager<ResourceManager>())
    rm->UnloadAssetBundle(bundle, true);
}

void CustomSceneManager::OnLoaded(int x, int y, bool mapPart, const std::optional<std::string>& sceneAtRequest,
                                  const std::string& bundle, const Ref<ObjectArray>& objs) {
  NodeInfo* n = NodeAt(x, y);
  if (n && sceneAtRequest == _sceneName) (mapPart ? n->mapPending : n->effectPending) = false;
  Ref<Object> first = objs && objs->Length() > 0 ? objs->items[0] : nullptr;
  const bool isPart = DynamicRefCast<Template>(first) || DynamicRefCast<GameObject>(first);
  if (!first || !isPart) {
    std::string text = Format(mapPart ? "Error on load node {0}, {1}, {2}" : "Error on load effect node {0}, {1}, {2}",
                              sceneAtRequest.value_or(""), x, y);
    if (first) text += " not a game obj";
    if (mapPart)
      Debug::Log(text);
    else
      Debug::LogError(text);
    if (n && sceneAtRequest == _sceneName) (mapPart ? n->mapFailed : n->effectFailed) = true;
    return;
  }
  // The part came too late or twice: its cell was released, the scene changed, or a part is
  // already placed there. The bundle is handed back instead of queued.
  if (!n || sceneAtRequest != _sceneName || !(mapPart ? n->Path : n->EffectPath).empty()) {
    Unload(bundle);
    return;
  }
  readyInfos.push_back(ReadyInfo{first, n, x, y, bundle, mapPart});
}

// ------------------------------------------------------------------ per frame

void CustomSceneManager::Update() {
  // While a plot plays neither placing nor releasing goes on; both queues keep their entries.
  if (Util::plotPlaying && Util::plotPlaying()) return;
  const double start = RealSeconds();
  // Newest first, and the clock is read after the work, so at least one queued part is handled per
  // frame however long it takes; the rest wait for the next Update.
  while (!readyInfos.empty()) {
    ReadyInfo r = std::move(readyInfos.back());
    readyInfos.pop_back();
    LoadReadyInfo(r);
    if (RealSeconds() - start > PlaceBudget) break;
  }
  checkRelease(false);
}

void CustomSceneManager::LoadReadyInfo(ReadyInfo& r) {
  NodeInfo* n = NodeAt(r.x, r.y);
  if (n != r.node || !n) {
    // The node was released while its part waited.
    Unload(r.path);
    return;
  }
  if (!r.gameObj) {
    if (!SystemDefine::usingSdk) Debug::LogError("CustomSceneManager.LoadReadyInfo Instantiate is null");
    return;
  }
  GameObject* parent = r.mapNode ? mapNode.Get() : effectNode.Get();
  if (!parent || !Alive(Ref<GameObject>(parent))) {
    Unload(r.path);
    return;
  }
  Ref<GameObject> copy;
  Vector3 pos, scale(1, 1, 1);
  Quaternion rot = Quaternion::identity();
  // A template's local placement is read from the fresh copy, a game object's from the source. It
  // is written back below, so the part keeps its own place relative to the root.
  if (auto t = DynamicRefCast<Template>(r.gameObj)) {
    copy = t->Instantiate(parent->transform());
    if (copy) {
      pos = copy->transform()->localPosition();
      rot = copy->transform()->localRotation();
      scale = copy->transform()->localScale();
    }
  } else if (auto g = DynamicRefCast<GameObject>(r.gameObj)) {
    copy = EngineObject::Instantiate(g.Get(), parent->transform(), false);
    pos = g->transform()->localPosition();
    rot = g->transform()->localRotation();
    scale = g->transform()->localScale();
    // DirectChild finds parts by name, so the copy must bear the source's name to count as
    // present.
    if (copy) copy->SetName(g->name());
  }
  if (!copy) {
    if (!SystemDefine::usingSdk) Debug::LogError("CustomSceneManager.LoadReadyInfo Instantiate is null");
    Unload(r.path);
    return;
  }
  copy->transform()->SetLocalPosition(pos);
  copy->transform()->SetLocalRotation(rot);
  copy->transform()->SetLocalScale(scale);
  if (r.mapNode) {
    // A non-empty Path marks the part as placed, which makes OnLoaded refuse a second one, and
    // names the bundle to unload later.
    n->Path = r.path;
    n->Obj = copy;
    ShadowCamera::AddLoadObject(copy.Get());
  } else {
    n->EffectPath = r.path;
    n->Effect = copy;
  }
  const GlobalDataProvider* globals = DataManager::globalDataProvider.get();
  const GlobalInfo* batch = globals ? globals->GetGlobalInfo("bStaticBatchCombine") : nullptr;
  if (batch && batch->BooleanValue) StaticBatchingUtility::Combine(copy.Get());
}

// ------------------------------------------------------------------ releases

void CustomSceneManager::ReleaseNodes(int x, int y) {
  const float now = Time::time();
  for (const auto& o : tOffset) {
    const int gx = x + o[0], gy = y + o[1];
    NodeInfo* n = NodeAt(gx, gy);
    if (!n || !n->ReadyForRelease) continue;
    // A positive time means the node is already listed. With now = 100 and a delay of 10 it falls
    // due at 110.
    if (n->ReleaseTime <= 0) {
      releaseInfos.push_back(ReleaseInfo{gx, gy, n});
      // The log tells a part that left the block and, below, its release once due (not a
      // switch that releases everything at once).
      Debug::Log(Format("scene: part {0} left the block, released in {1} s", n->Name, ReleaseTime));
    }
    n->ReleaseTime = now + ReleaseTime;
  }
}

void CustomSceneManager::checkRelease(bool force) {
  const float now = Time::time();
  // Backwards, so erasing entry i shifts just the entries already looked at.
  for (size_t i = releaseInfos.size(); i-- > 0;) {
    ReleaseInfo r = releaseInfos[i];
    NodeInfo* n = NodeAt(r.x, r.y);
    // The cell was emptied or refilled since it was listed; the stored pointer is compared, not
    // followed.
    if (n != r.current || !n) {
      releaseInfos.erase(releaseInfos.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // The centre came back and LoadNodes cleared the mark, so the node stays and its entry is
    // dropped, even when forced.
    if (!n->ReadyForRelease) {
      releaseInfos.erase(releaseInfos.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (force || n->ReleaseTime <= now) {
      if (!force) Debug::Log("scene: part " + n->Name + " released");
      // Must run before the slot is reset, which frees the node it works on.
      _releaseNode(*n);
      Nodes[Slot(r.x, r.y)].reset();
      releaseInfos.erase(releaseInfos.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void CustomSceneManager::_releaseNode(NodeInfo& n) {
  if (Alive(n.Obj)) {
    // The mesh static batching made for the part goes with it.
    for (auto& f : n.Obj->GetComponentsInChildren<MeshFilter>(true))
      if (Alive(f->sharedMesh) && !f->sharedMesh->isReadable && f->sharedMesh->subMeshCount > 1) {
        // A mesh that is unreadable and has several submeshes is taken for the batched one; the
        // search stops at the first.
        EngineObject::Destroy(f->sharedMesh.Get());
        break;
      }
    EngineObject::Destroy(n.Obj.Get());
  }
  n.Obj = nullptr;
  if (!n.Path.empty()) {
    Unload(n.Path);
    n.Path.clear();
  }
  if (!n.Name.empty()) {
    ShadowCamera::RemoveLoadObj(n.Name);
    n.Name.clear();
  }
  if (Alive(n.Effect)) {
    EngineObject::Destroy(n.Effect.Get());
    if (!n.EffectPath.empty()) {
      Unload(n.EffectPath);
      n.EffectPath.clear();
    }
  }
  n.Effect = nullptr;
}

void CustomSceneManager::Release() {
  for (auto& slot : Nodes)
    if (slot) {
      _releaseNode(*slot);
      slot.reset();
    }
  // These entries point to the nodes just freed.
  releaseInfos.clear();
  // Parts loaded but not placed go back too.
  for (auto& r : readyInfos) Unload(r.path);
  readyInfos.clear();
  NavMesh::ReleaseNav();
  _currentGridX = -1;
  // With no scene name, answers to requests still under way fail OnLoaded's checks, and the parts
  // they bring are unloaded.
  _sceneName.reset();
}

// ------------------------------------------------------------------ readiness

bool CustomSceneManager::PartReady(NodeInfo& n, bool mapPart, double now) {
  bool& failed = mapPart ? n.mapFailed : n.effectFailed;
  if (failed) return true;
  const bool pending = mapPart ? n.mapPending : n.effectPending;
  const double at = mapPart ? n.mapRequestedAt : n.effectRequestedAt;
  // With a limit of 20, a request made at 50 still waits at 70 and fails just after. An answer
  // that comes later can still be placed, since OnLoaded does not look at the failed flag.
  if (pending && now - at > RequestTimeout) {
    Debug::LogError(Format("CustomSceneManager: {0} of {1} unanswered after {2} s; counted as failed",
                           mapPart ? n.Name : n.EffectName, _sceneName.value_or(""), RequestTimeout));
    failed = true;
    return true;
  }
  return false;
}

bool CustomSceneManager::CheckNodesReady(float x, float z) {
  int cx, cy;
  // A position that is no point of the scene has nothing to wait for, so the caller is not held
  // up.
  if (!CellOf(x, z, cx, cy)) return true;
  InitMapInfo();
  const double now = RealSeconds();
  for (const auto& o : tOffset) {
    const int gx = cx + o[0], gy = cy + o[1];
    if (!HasParts(gx, gy)) continue;
    NodeInfo* n = Nodes[Slot(gx, gy)].get();
    // This cell has not been requested, so SetPosition must be called for the same place before
    // the answer can turn true.
    if (!n) return false;
    if (!DirectChild(mapNode.Get(), n->Name) && !PartReady(*n, true, now)) return false;
    if (Alive(effectNode) && !EffectPart(Format("Effect_{0}_{1}", gx, gy)) && !PartReady(*n, false, now)) return false;
  }
  return true;
}

const bool CustomSceneManager::kDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "custom scene manager", OvyraEngine::ProcessState::Layer::World, CustomSceneManager::registered_);
}  // namespace OvyraExtend
