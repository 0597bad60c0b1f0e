/*
 * Collects scene materials into groups that share one pair of shader names, then switches whole
 * groups between the two as the quality level changes. Awake searches the "Map" root once, and
 * OnInitDone subscribes to quality changes and runs the handlers a first time. Streamed parts go
 * through AddLoadObject into static tables plus waiting queues, which OnWaitingUpdate drains under
 * a per-call budget. UpdateOnce drives that draining and, while the object is active, moves the
 * camera to its target and publishes the projection matrix. Queued holders point into the groups,
 * so a part's groups and queues have to be dropped together.
 */
#include "scene/ShadowCamera.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/core/ProcessState.h"
#include "engine/Collider.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/scene/SceneManagement.h"
#include "engine/ui/UIElements.h"
#include "scene/ShaderManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(ShadowCamera, ScriptBehaviour, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

namespace {

// One table entry, looked up by the full name of the shader a material has when it is found. With
// `hide` set, the renderer's object is switched off at low instead of the material changing
// shader.
struct Row {
  std::string shaderOld, shaderNew;  // empty: the material's own shader
  bool hide = false;
};
using RowTable = std::unordered_map<std::string, Row>;

// Shaders for surfaces that receive projected shadows: shaderOld is used at low, shaderNew at
// high. Shaders listed here also in ReplacementTable, such as "Ombervale/PBR", resolve to the same
// low and high names in both, so a material found by both searches gets one consistent result.
// Keep the two tables in agreement when editing either.
const RowTable& ReceiverTable() {
  static const RowTable t = [] {
    RowTable m;
    auto add = [&m](std::initializer_list<const char*> names, const char* o, const char* n) {
      for (const char* k : names) m[k] = Row{o, n, false};
    };
    // Two starting shaders can share one row. A T4M material therefore joins the Terrain3 group
    // and comes back from high as "Ombervale/Terrain3", not as the shader it was found with.
    add({"Ombervale/Terrain3", "T4MShaders/ShaderModel2/Diffuse/T4M 4 Textures"}, "Ombervale/Terrain3",
        "Ombervale/ShadowTerrain");
    add({"Ombervale/Diffuse", "Legacy Shaders/Diffuse"}, "Ombervale/Diffuse", "Ombervale/ShadowDiffuse");
    add({"Ombervale/Cutout", "Legacy Shaders/Transparent/Cutout/Diffuse"}, "Ombervale/Cutout", "Ombervale/ShadowCutout");
    add({"Ombervale/Transparent", "Legacy Shaders/Transparent/Diffuse"}, "Ombervale/Transparent",
        "Ombervale/ShadowTransparent");
    add({"Ombervale/PBRTerrain"}, "T4MShaders/ShaderModel2/Diffuse/T4M 4 Textures", "Ombervale/PBRTerrain");
    add({"Ombervale/PBR"}, "Ombervale/Diffuse", "Ombervale/PBR");
    add({"Ombervale/PBRCutout"}, "Ombervale/Cutout", "Ombervale/PBRCutout");
    // The empty shaderNew keeps the material's own shader at high. The two names here share a low
    // shader but still form two groups, because the group key contains the resolved own name.
    add({"Ombervale/BumpedSpecularTerrain", "Ombervale/SpecularSimulateTerrain"}, "Ombervale/Terrain3", "");
    add({"Ombervale/BumpedSpecular", "Ombervale/SpecularSimulate"}, "Ombervale/Emissive", "");
    add({"Ombervale/BumpedSpecularCutout"}, "Ombervale/EmissiveCutout", "");
    add({"Ombervale/BumpedSpecularCutoutFlapDock"}, "Zol/Scene/FlapDock", "");
    return m;
  }();
  return t;
}

const RowTable& ReplacementTable() {
  static const RowTable t = [] {
    RowTable m;
    for (const char* k : {"Ombervale/Tree", "Ombervale/PBRTree", "Ombervale/BumpedSpecularTree"})
      m[k] = Row{"", "Ombervale/Cutout", false};
    m["Ombervale/PBR"] = Row{"", "Ombervale/Diffuse", false};
    m["Ombervale/PBRCutout"] = Row{"", "Ombervale/Cutout", false};
    m["Ombervale/BumpedSpecular"] = Row{"", "Ombervale/Emissive", false};
    m["Ombervale/BumpedSpecularCutout"] = Row{"", "Ombervale/EmissiveCutout", false};
    // No shader is named, so the search fills in the material's own name for both sides. The group
    // exists only to carry the hide flag.
    m["Ombervale/BumpedSpecularTransparent"] = Row{"", "", true};
    return m;
  }();
  return t;
}

// Returns the group for a shader pair, creating it on first use. For example "Ombervale/Diffuse"
// and "Ombervale/ShadowDiffuse" give the key "Ombervale/Diffuse->Ombervale/ShadowDiffuse". The
// group sits behind a unique_ptr, so the pointers that holders keep to it stay valid while other
// groups are added.
ShadowCamera::ReplaceMaterial& GroupOf(ShadowCamera::Groups& infos, const std::string& o, const std::string& n) {
  auto& g = infos[o + "->" + n];
  if (!g) {
    g = std::make_unique<ShadowCamera::ReplaceMaterial>();
    g->shaderOld = o;
    g->shaderNew = n;
  }
  return *g;
}

void Hold(ShadowCamera::ReplaceMaterial& g, ShadowCamera::MaterialHolder h, ShadowCamera::Queue* container) {
  // The back pointer is set before the copies are made, so the group's copy and the queued copy
  // both lead to the group. Without a container the holder is only listed, and the caller has to
  // apply the group itself.
  h.info = &g;
  g.mats.push_back(h);
  if (container) container->push_back(std::move(h));
}

GameObject* SceneRoot(const char* name) {
  for (auto& g : SceneManagement::SceneManager::GetActiveScene().GetRootGameObjects())
    if (Alive(g) && g->name() == name) return g.Get();
  return nullptr;
}

bool HasShaderNamed(const Material* m, const std::string& name) {
  const Shader* s = m->shader();
  return s && s->fullName() == name;
}

}  // namespace

// ---- creation and destruction

void ShadowCamera::Awake() {
  // Order matters here: the managers are fetched before Find needs one, and both searches finish
  // before OnInitDone switches any shader, since the tables are keyed by the shader a material has
  // at search time.
  instance_ = this;
  rt_ = RenderTexture::GetTemporary(1024, 1024, 0, RenderTextureFormat::RGB565);
  AppFacade* f = AppFacade::Instance();
  shaderManager = f->GetManager<ShaderManager>(ManagerName::Shader);
  qualityMgr = f->GetManager<QualityManager>(ManagerName::Quality);

  mCamera = gameObject()->AddComponent<Camera>();
  const Camera* main = Camera::main();
  const float yaw = main ? main->transform()->eulerAngles().y : 0.0f;
  // The pitch is fixed at 50 degrees and the yaw is taken once from the main camera, so a main yaw
  // of 45 gives 180. Later updates move this camera but do not turn it.
  transform()->SetRotation(Quaternion::Euler(50, yaw + 135, 0));
  mCamera->orthographic = true;
  mCamera->orthographicSize = 15;
  // The camera sits at the followed position itself, so the negative near plane is what keeps
  // casters between it and the light side in view: 20 units behind and 20 ahead.
  mCamera->nearClipPlane = -20;
  mCamera->farClipPlane = 20;
  mCamera->depth = -2;
  mCamera->clearFlags = CameraClearFlags::SolidColor;
  mCamera->backgroundColor = Color(0, 0, 0, 0);
  mCamera->cullingMask = 0x3E00;
  mCamera->targetTexture = rt_;
  mCamera->SetReplacementShader(Find(ShaderManager::ShaderCharacterShadowCast), "RenderType");
  mCachedTransform = transform();

  if (GameObject* map = SceneRoot("Map")) {
    FindShadowRecievers(map, mShadowMats, nullptr);
    FindRenderers(map, mReplaceMats, nullptr);
  }
  // The hook is optional. Without it, or without a live texture in the template,
  // mShadowFadeTexture stays null and receivers are given a null "_ShadowFade".
  if (templateInstance) {
    if (Ref<GameObject> fade = templateInstance("Props/Prefabs/Scene/_Common", "ShadowFade"); Alive(fade))
      if (Ref<RawImage> img = fade->GetComponentInChildren<RawImage>(true); img && Alive(img->texture))
        mShadowFadeTexture = img->texture;
  }
  // Bound before OnInitDone, which reaches them through OnQualityChangedNoShadow; calling an empty
  // std::function would throw.
  m_NoShadowQCProcHigh = [this](ReplaceMaterial& rm) { OnQualityChangedNoShadowHigh(rm); };
  m_NoShadowQCProcLow = [this](ReplaceMaterial& rm) { OnQualityChangedNoShadowLow(rm); };
  OnInitDone();
}

ShadowCamera* ShadowCamera::Create(Transform* rigRoot) {
  Ref<GameObject> go = GameObject::Create("Shadow Camera");
  EngineObject::DontDestroyOnLoad(go.Get());
  if (rigRoot) go->transform()->SetPosition(rigRoot->position());
  Ref<ShadowCamera> cam = go->AddComponent<ShadowCamera>();
  // The target is assigned only after AddComponent returns, so Awake must not rely on it. With a
  // null rigRoot the camera follows nothing until a target is set.
  cam->followTarget = Ref<Transform>(rigRoot);
  return cam.Get();
}

void ShadowCamera::DestroyCreated() {
  if (ShadowCamera* c = instance_; Alive(c)) EngineObject::Destroy(c->gameObject());
}

void ShadowCamera::OnInitDone() {
  // The handlers are kept as members so that OnDestroy can remove the same ones it registered;
  // their lambdas capture `this` and must not outlive the component.
  handlers_ = {QualityManager::MakeHandler(this, "OnQualityChangedShadow", [this] { OnQualityChangedShadow(); }),
               QualityManager::MakeHandler(this, "OnQualityChangedNoShadow", [this] { OnQualityChangedNoShadow(); }),
               QualityManager::MakeHandler(this, "OnQualityChangedSceneEffect",
                                           [this] { OnQualityChangedSceneEffect(); })};
  if (Alive(qualityMgr))
    for (auto& h : handlers_) qualityMgr->AddChangeCallback(h);
  // The searches only collected materials, so the current level is applied once by hand instead of
  // waiting for the next change.
  OnQualityChangedShadow();
  OnQualityChangedNoShadow();
  OnQualityChangedSceneEffect();
}

void ShadowCamera::OnDestroy() {
  if (Alive(qualityMgr))
    for (auto& h : handlers_) qualityMgr->RemoveChangeCallback(h);
  handlers_.clear();
  RenderTexture::ReleaseTemporary(rt_.Get());
  if (Alive(mCamera) && mCamera->targetTexture == rt_) mCamera->targetTexture = nullptr;
  rt_ = nullptr;
  // Cleared only if it still refers to this object, so a newer camera that has already registered
  // itself is kept. The static tables of streamed parts are left alone and remain for the next
  // camera.
  if (instance_ == this) instance_ = nullptr;
}

// ---- lookups

Shader* ShadowCamera::Find(const std::string& name) const {
  if (Alive(shaderManager)) return shaderManager->FindShader(name);
  Ref<Shader> s = Shader::Find(name);
  if (!s) Debug::LogError(Format("FindShader can not find {0}", name));
  return s.Get();
}

const QualityInfo* ShadowCamera::Info() const {
  // Null means there is no live manager or the level has no record. The quality handlers then
  // return and leave the scene in its current state.
  if (!Alive(qualityMgr)) return nullptr;
  return QualityManager::InfoOf(qualityMgr->level());
}

// ---- searches

void ShadowCamera::FindShadowRecievers(GameObject* obj, Groups& infos, Queue* container) {
  if (!Alive(obj)) return;
  const RowTable& table = ReceiverTable();
  for (auto& c : obj->GetComponentsInChildren<MeshCollider>(false)) {
    if (!c->enabled) continue;
    Ref<MeshRenderer> r = c->gameObject()->GetComponent<MeshRenderer>();
    if (!r || r->sharedMaterials().empty()) continue;
    for (const Ref<Material>& m : r->materials()) {
      if (!Alive(m) || !m->shader() || m->shader()->fullName().empty()) continue;
      const std::string& own = m->shader()->fullName();
      auto it = table.find(own);
      if (it == table.end()) continue;
      // The own name fills an empty shaderNew. A "Ombervale/BumpedSpecular" material lands in the
      // group "Ombervale/Emissive->Ombervale/BumpedSpecular": Emissive at low, its own shader at
      // high.
      const std::string& n = it->second.shaderNew.empty() ? own : it->second.shaderNew;
      Hold(GroupOf(infos, it->second.shaderOld, n), MaterialHolder{m, nullptr, false, nullptr}, container);
    }
  }
}

void ShadowCamera::FindRenderers(GameObject* obj, Groups& infos, Queue* container) {
  if (!Alive(obj)) return;
  const RowTable& table = ReplacementTable();
  for (auto& r : obj->GetComponentsInChildren<Renderer>(false)) {
    if (!r->enabled()) continue;
    for (const Ref<Material>& m : r->sharedMaterials()) {
      if (!Alive(m)) continue;
      if (m->shader()) {
        const std::string& own = m->shader()->fullName();
        if (auto it = table.find(own); it != table.end()) {
          const std::string& n = it->second.shaderNew.empty() ? own : it->second.shaderNew;
          // The renderer is stored along with the material because a hide row acts on the
          // renderer's object.
          Hold(GroupOf(infos, own, n), MaterialHolder{m, r, it->second.hide, nullptr}, container);
        }
      }
      // Runs for materials outside the table too, so it must stay outside the lookup above.
      ProcessSceneMaterial(m.Get());
    }
  }
}

void ShadowCamera::ProcessSceneMaterial(Material* mat) {
  if (mat && HasShaderNamed(mat, "Legacy Shaders/Transparent/Cutout/Soft Edge Unlit")) mat->renderQueue = 2453;
}

// ---- quality handlers

void ShadowCamera::ShowStaticShadow(bool on) {
  staticShadowShown_ = on;
  // The actors' blob shadows follow at once.
  for (auto& [id, a] : ActorMgr::_dictActors)
    if (Alive(a)) ActorMgr::ApplyShadow(a.Get());
}

void ShadowCamera::OnQualityChangedShadow() {
  const QualityInfo* info = Info();
  if (!info) return;
  // Projected and blob shadows are exclusive: one is turned on as the other goes off. Deactivating
  // the object stops the camera work in UpdateOnce but not the draining of waiting parts.
  if (info->sceneUseShadow) {
    ShowStaticShadow(false);
    Shader::EnableKeyword("SHADOW_ON");
    gameObject()->SetActive(true);
  } else {
    ShowStaticShadow(true);
    gameObject()->SetActive(false);
    Shader::DisableKeyword("SHADOW_ON");
  }
  // Material quality is a separate setting from shadow use, so receivers are switched in both
  // branches above. Groups of streamed parts are included even if some of their holders still wait
  // in a queue.
  const bool high = info->sceneUseHighMat;
  for (auto& [key, g] : mShadowMats) OnQualityChangeReplaceSceneMaterial(*g, high);
  for (auto& [part, groups] : mSubShadowMats)
    for (auto& [key, g] : groups) OnQualityChangeReplaceSceneMaterial(*g, high);
}

void ShadowCamera::OnQualityChangedNoShadow() {
  const QualityInfo* info = Info();
  if (!info) return;
  const OnQualityChangedNoShadowProc& proc = info->sceneUseHighMat ? m_NoShadowQCProcHigh : m_NoShadowQCProcLow;
  for (auto& [key, g] : mReplaceMats) proc(*g);
  for (auto& [part, groups] : mSubReplaceMats)
    for (auto& [key, g] : groups) proc(*g);
}

void ShadowCamera::OnQualityChangedSceneEffect() {
  const QualityInfo* info = Info();
  if (!info) return;
  const bool v = info->showSceneEffect;
  if (GameObject* e = SceneRoot("Effect")) e->SetActive(v);
  if (Camera* main = Camera::main())
    for (Transform* c : main->transform()->children())
      if (c->gameObject()->name() == "Effect") {
        c->gameObject()->SetActive(v);
        break;
      }
}

namespace {

// Applies holders [from, end) of a group; the wanted shader is looked up once per pass.
template <class F>
void ApplyFrom(ShadowCamera::ReplaceMaterial& rm, int state, bool whole, F&& each) {
  // Example: 5 holders are already applied at high and 3 join. A pass with `whole` false at high
  // starts at index 5 and handles just the new 3. A pass at low, or with `whole` true, starts at
  // 0.
  const size_t from = whole || rm.appliedState != state ? 0 : rm.applied;
  for (size_t i = from; i < rm.mats.size(); ++i) each(rm.mats[i]);
  rm.applied = rm.mats.size();
  rm.appliedState = state;
}

}  // namespace

void ShadowCamera::OnQualityChangeReplaceSceneMaterial(ReplaceMaterial& rm, bool isHigh) {
  ApplyReceivers(rm, isHigh, true);
}

void ShadowCamera::ApplyReceivers(ReplaceMaterial& rm, bool isHigh, bool whole) {
  // High takes shaderNew for receivers, the opposite of ApplyReplacements.
  const std::string& want = isHigh ? rm.shaderNew : rm.shaderOld;
  Shader* shader = nullptr;
  bool looked = false;
  RenderTexture* target = Alive(mCamera) ? mCamera->targetTexture.Get() : nullptr;
  ApplyFrom(rm, isHigh ? 1 : 0, whole, [&](MaterialHolder& h) {
    Material* m = h.material.Get();
    if (!m) return;
    if (!HasShaderNamed(m, want)) {
      // A separate flag is needed because the lookup may give null; testing `shader` alone would
      // repeat a failed search, and its error log, for every holder in the pass.
      if (!looked) {
        shader = Find(want);
        looked = true;
      }
      m->SetShader(shader);
    }
    // Set even when the shader already matched, as the textures and strength belong to this
    // camera. A later change to mShadowStrength reaches a material only when its holder is applied
    // again at high.
    if (isHigh) {
      m->SetTexture("_ShadowFade", mShadowFadeTexture.Get());
      m->SetTexture("_Shadow", target);
      m->SetFloat("_ShadowStrength", mShadowStrength);
    }
  });
}

void ShadowCamera::OnQualityChangedNoShadowHigh(ReplaceMaterial& rm) { ApplyReplacements(rm, true, true); }

void ShadowCamera::OnQualityChangedNoShadowLow(ReplaceMaterial& rm) { ApplyReplacements(rm, false, true); }

void ShadowCamera::ApplyReplacements(ReplaceMaterial& rm, bool isHigh, bool whole) {
  const std::string& want = isHigh ? rm.shaderOld : rm.shaderNew;
  Shader* shader = nullptr;
  bool looked = false;
  ApplyFrom(rm, isHigh ? 1 : 0, whole, [&](MaterialHolder& h) {
    if (!h.material) return;
    if (h.hideNotReplace) {
      // The whole object is toggled: shown at high, hidden at low. The shader is left as it is.
      if (Alive(h.renderer)) h.renderer->gameObject()->SetActive(isHigh);
    } else if (!HasShaderNamed(h.material.Get(), want)) {
      if (!looked) {
        shader = Find(want);
        looked = true;
      }
      h.material->SetShader(shader);
    }
  });
}

// ---- per frame

void ShadowCamera::UpdateOnce() {
  // Waiting parts are handled first and regardless of the active state, since low levels that
  // switch the camera off still need their materials changed.
  OnWaitingUpdate();
  if (gameObject()->activeSelf()) OnCameraUpdate();
}

void ShadowCamera::OnWaitingUpdate() {
  if (mWaitingShadowMats.empty() && mWaitingReplaceMats.empty()) return;
  const QualityInfo* info = Info();
  if (!info) {
    // Holders wait for a level with a record.
    const int32_t lv = Alive(qualityMgr) ? static_cast<int32_t>(qualityMgr->level()) : 0;
    // This runs again on every update while the record is absent, so a level is logged once and
    // remembered. The queues are left untouched and continue once a level has a record.
    if (std::find(reportedMissing_.begin(), reportedMissing_.end(), lv) == reportedMissing_.end()) {
      reportedMissing_.push_back(lv);
      Debug::LogError(Format("Quality level {0} has no record; streamed scene materials wait", lv));
    }
    return;
  }
  const bool high = info->sceneUseHighMat;
  // A dequeued holder applies its whole group; a group already in this state only needs
  // the holders that joined since, which gives the same materials.
  auto phase = [this](std::map<std::string, Queue>& waiting, auto&& apply) {
    // The two calls below get separate budgets, so with s_LoadPF at 10 one update takes up to 20
    // holders. Example for one call: part A has 4 waiting and part B has 9. A is emptied and
    // removed, B gives up 6, and its last 3 wait for the next update.
    uint32_t budget = s_LoadPF;
    _removeList.clear();
    for (auto& [name, q] : waiting) {
      while (!q.empty() && budget > 0) {
        ReplaceMaterial* g = q.front().info;
        q.pop_front();
        --budget;
        // The first holder of a group brings the whole group up to date. Later holders of that
        // group find nothing left to do but still use up budget.
        if (g) apply(*g);
      }
      // Names are gathered and erased after the loop, because erasing the current entry would
      // invalidate the iterator of the range-for. Parts queued with no holders are cleared out
      // here too.
      if (q.empty()) _removeList.push_back(name);
      if (budget == 0) break;
    }
    for (const std::string& n : _removeList) waiting.erase(n);
    _removeList.clear();
  };
  phase(mWaitingShadowMats, [this, high](ReplaceMaterial& g) { ApplyReceivers(g, high, false); });
  phase(mWaitingReplaceMats, [this, high](ReplaceMaterial& g) { ApplyReplacements(g, high, false); });
}

void ShadowCamera::OnCameraUpdate() {
  if (!Alive(followTarget)) return;
  const Vector3 p = followTarget->position();
  const Camera* main = Camera::main();
  const Quaternion q = main ? main->transform()->rotation() : Quaternion::identity();
  // Skips the work when neither the target nor the main camera has moved since the last update.
  if (p == mCachedPosition && q == mCachedRotation) return;
  mCachedPosition = p;
  mCachedRotation = q;
  mCachedTransform->SetPosition(p);
  // Has to follow SetPosition, since the published matrix is built from the camera's new
  // placement.
  OnProjectorUpdate();
}

void ShadowCamera::OnProjectorUpdate() {
  if (!Alive(qualityMgr) || qualityMgr->level() != QualityLevels::High || !Alive(mCamera)) return;
  // Projection times view takes a world position into this camera's clip space. It is a global
  // shader value, so receivers need no matrix of their own.
  Shader::SetGlobalMatrix("shadow_projector", mCamera->projectionMatrix() * mCamera->worldToCameraMatrix());
}

// ---- borrowing

void ShadowCamera::Push(Transform* target, int32_t camCullingMask) {
  // The target and mask stacks grow and shrink together, so a mask entry is pushed even without a
  // live camera. Pushes can nest: following A, pushing B and then C, the first Pop returns to B
  // and the second to A.
  mTargetStack.push_back(followTarget);
  mCamCullingMaskStack.push_back(Alive(mCamera) ? mCamera->cullingMask : 0);
  followTarget = Ref<Transform>(target);
  if (Alive(mCamera)) mCamera->cullingMask = camCullingMask;
}

void ShadowCamera::Pop() {
  if (mTargetStack.empty()) {
    Debug::LogError("ShadowCamera.Pop: nothing was pushed");
    return;
  }
  followTarget = mTargetStack.back();
  mTargetStack.pop_back();
  if (Alive(mCamera)) mCamera->cullingMask = mCamCullingMaskStack.back();
  // Popped even when the camera is gone, to keep both stacks at the same depth.
  mCamCullingMaskStack.pop_back();
}

// ---- streamed parts

void ShadowCamera::AddLoadObject(GameObject* obj) {
  if (!Alive(obj)) return;
  // The object's name is the key. Two parts with the same name share their entries, and removing
  // one drops both. Static tables let parts be added before a camera exists; they are switched by
  // whichever instance runs next.
  const std::string name = obj->name();
  FindShadowRecievers(obj, mSubShadowMats[name], &mWaitingShadowMats[name]);
  FindRenderers(obj, mSubReplaceMats[name], &mWaitingReplaceMats[name]);
  Debug::Log(Format("ShadowCamera: part {0}: shadow receivers {1}, materials to replace {2}", name,
                    mWaitingShadowMats[name].size(), mWaitingReplaceMats[name].size()));
}

void ShadowCamera::RemoveLoadObj(GameObject* obj) {
  // The name must still be the one used in AddLoadObject, or nothing is found to remove.
  if (obj) RemoveLoadObj(obj->name());
}

void ShadowCamera::RemoveLoadObj(const std::string& name) {
  // Groups and queues go together because queued holders keep raw pointers to the groups. This
  // only forgets the materials; their shaders stay as last set.
  mSubShadowMats.erase(name);
  mSubReplaceMats.erase(name);
  mWaitingShadowMats.erase(name);
  mWaitingReplaceMats.erase(name);
}

void ShadowCamera::ResetLoadObjects() {
  mSubShadowMats.clear();
  mSubReplaceMats.clear();
  mWaitingShadowMats.clear();
  mWaitingReplaceMats.clear();
}

// Initializing this constant is what registers the resets. The second registration runs only if
// the first returns true, because of the `&&`.
const bool ShadowCamera::kDefaultsKept =
    OvyraEngine::ProcessState::KeepDefaults("shadow camera", OvyraEngine::ProcessState::Layer::World,
                                            ShadowCamera::s_LoadPF, ShadowCamera::instance_,
                                            ShadowCamera::staticShadowShown_) &&
    OvyraEngine::ProcessState::OnReset("shadow camera groups", OvyraEngine::ProcessState::Layer::World, [] {
      mSubShadowMats.clear();
      mSubReplaceMats.clear();
      mWaitingShadowMats.clear();
      mWaitingReplaceMats.clear();
    });
}  // namespace OvyraExtend
