/*
 * Runs one character or shared-model portrait from set-up to teardown. Awake supplies the resource
 * cache, Init builds the image, camera, texture and node tree, and UpdateShow starts loads whose
 * callbacks fill the model, ornament and extra-model members later. The ChangeShow overloads go
 * through TakeLook, which drops the old look while the ids it was loaded under are still in place.
 * OnDestroy marks the image dead before it hands things back, so late deliveries are refused. The
 * camera heights are the state shared between images, and PortraitShaders swaps materials on the
 * way in and restores them on the way out.
 */
#include "fx/ActorShowImage.h"

#include <charconv>

#include "actors/ActorMgr.h"
#include "actors/ActorShowTables.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/GlobalDataProvider.h"
#include "framework/ManagerName.h"
#include "framework/OwnerThread.h"
#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "engine/core/ProcessState.h"
#include "engine/Animation.h"
#include "engine/Physics.h"
#include "engine/SpriteRenderer.h"
#include "engine/bundle/Template.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "fx/ModelShow.h"
#include "resources/ResHelper.h"
#include "scene/ShaderManager.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(ActorShowImage, ScriptBehaviour, "", kGameModule, kTypeNone)

namespace {

// The portrait camera draws just the layer named "UI", so this index has to be that layer's or
// models, ornaments and background stay invisible.
constexpr int kPortraitLayer = 5;
const char* const kBgBundle = "PropsUI/Prefabs/Fx/UI/juese_beijing.prefab";
const char* const kBgAsset = "juese_beijing";

// A loaded asset (a template or a scene object) as a new live object.
Ref<GameObject> InstantiateLoaded(Object* loaded) {
  // A null, dead or otherwise typed asset falls through both casts and gives null, which the
  // caller has to check.
  if (auto* t = dynamic_cast<Template*>(loaded)) return t->Instantiate(nullptr);
  if (auto* g = dynamic_cast<GameObject*>(loaded); g && g->IsAlive()) return EngineObject::Instantiate(g, nullptr, false);
  return nullptr;
}

// A missing provider or a missing row reads as false, so without the global table models are
// released directly and not cached.
bool UseDestoryCache() {
  const GlobalDataProvider* g = DataManager::globalDataProvider.get();
  const GlobalInfo* row = g ? g->GetGlobalInfo("bUseDestoryCache") : nullptr;
  return row && row->BooleanValue;
}

using ModelShow::FindChild;

// The parent is set first because the position, rotation and scale that follow are local to it.
void Place(Transform* t, Transform* parent, Vector3 pos, Quaternion rot, Vector3 scale) {
  t->SetParent(parent, false);
  t->SetLocalPosition(pos);
  t->SetLocalRotation(rot);
  t->SetLocalScale(scale);
}

// The text of a model id as an unsigned number; nothing for any other text.
std::optional<uint32_t> ParseUnsigned(const std::string& text) {
  // The whole text must be digits that fit 32 bits: "12" gives 12, while "12a" stops before the
  // end, "-1" has no valid first digit and "4294967296" is out of range, so those three give
  // nothing.
  uint32_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
  return v;
}

}  // namespace

// ---- portrait shaders

const char* PortraitShaders::Portrait(const std::string& shader, bool combined) {
  // These three apply to both kinds of mesh. With combined false the two Combine shaders below
  // give null, which callers take as leaving the material alone.
  if (shader == "Ombervale/Character") return "Ombervale/CharacterShow";
  if (shader == "Ombervale/CharacterLow") return "Ombervale/CharacterLowShow";
  if (shader == "Ombervale/CharacterPBR") return "Ombervale/CharacterPBRShow";
  if (!combined) return nullptr;
  if (shader == "Ombervale/CharacterCombine") return "Ombervale/CharacterCombineShow";
  if (shader == "Ombervale/CharacterPBRCombine") return "Ombervale/CharacterPBRCombineShow";
  return nullptr;
}

Shader* PortraitShaders::Find(const std::string& name) {
  auto* m = AppFacade::LiveManager<ShaderManager>(ManagerName::Shader);
  if (!m) {
    Debug::LogError(Format("FindShader can not find {0}", name));
    return nullptr;
  }
  return m->FindShader(name);
}

// A child named "combined" stands for the whole model, so then `old` gets at most one entry and
// `rs` is not used. Otherwise `old` gets one entry per renderer, in the order of `rs`. Restore
// depends on the same child lookup and the same order, so both calls need the same model and an
// unchanged renderer list.
void PortraitShaders::Switch(GameObject* model, const std::vector<Ref<Renderer>>& rs, std::vector<Ref<Material>>& old) {
  old.clear();
  if (Transform* combined = FindChild(model, "combined")) {
    auto smr = combined->gameObject()->GetComponent<SkinnedMeshRenderer>();
    if (!Alive(smr)) return;
    // The shared material is recorded before material() is asked for, and the shader is changed on
    // what material() returns. Restore puts the recorded one back.
    old.emplace_back(smr->sharedMaterial());
    Material* own = smr->material();
    const char* to = own && own->shader() ? Portrait(own->shader()->fullName(), true) : nullptr;
    // A portrait shader that cannot be found leaves the material as it was.
    if (to)
      if (Shader* s = Find(to)) {
        Debug::Log(Format("portrait shader {0} -> {1} (combined)", own->shader()->fullName(), to));
        own->SetShader(s);
      }
    return;
  }
  for (const auto& r : rs) {
    Material* m = Alive(r) ? r->sharedMaterial() : nullptr;
    old.emplace_back(m);  // a null one too, so indexes stay aligned
    const char* to = m && m->shader() ? Portrait(m->shader()->fullName(), false) : nullptr;
    if (!to) continue;
    Shader* s = Find(to);
    if (!s) continue;
    Debug::Log(Format("portrait shader {0} -> {1}", m->shader()->fullName(), to));
    // The shader goes onto a copy, because the shared material may be in use by other renderers
    // that must keep their normal look.
    Ref<Material> copy(new Material(*m));
    copy->SetShader(s);
    r->SetSharedMaterial(copy.Get());
  }
}

void PortraitShaders::Restore(GameObject* model, const std::vector<Ref<Renderer>>& rs, const std::vector<Ref<Material>>& old) {
  if (Transform* combined = FindChild(model, "combined")) {
    auto smr = combined->gameObject()->GetComponent<SkinnedMeshRenderer>();
    // `old` is empty when Switch found no live skinned renderer under "combined"; then there is
    // nothing to put back.
    if (Alive(smr) && !old.empty()) smr->SetSharedMaterial(old[0].Get());
    return;
  }
  // Bounded by both lists, so a renderer without a recorded material keeps what it has.
  for (size_t i = 0; i < rs.size() && i < old.size(); ++i)
    if (Alive(rs[i])) rs[i]->SetSharedMaterial(old[i].Get());
}

// ---- heights

void ActorShowImage::SetPosY(int32_t v) {
  OVYRA_ASSERT_OWNER_THREAD("ActorShowImage.pos_y");
  pos_y = v;
}

// Base and free list have to be reset together. With the base back at 0 but -10 still free, a
// first image would take -10, a second 0 and a third -10 again, sharing the first one's height.
// For the same reason call it when no portrait is alive.
void ActorShowImage::ResetHeights() {
  pos_y = 0;
  freeHeights_.clear();
}

// ---- life

void ActorShowImage::Awake() {
  res_cache = ResHelper::Get();
  sReplaceShaderName = "Ombervale/UIImageRT";
}

void ActorShowImage::Init(int32_t type_, uint16_t model_id_, int32_t body, int32_t weapon, int32_t back, int32_t wings,
                          Transform* parent, int32_t w, int32_t h, Vector3 model_offset, bool show_bg_,
                          float model_scale, bool replace) {
  GameObject* go = gameObject();
  // The image object itself sits unscaled under the panel parent; the model lives in a separate
  // tree under the camera.
  Place(go->transform(), parent, Vector3(0, 0, 0), Quaternion::identity(), Vector3(1, 1, 1));

  rawImg = go->GetComponent<RawImage>();
  if (!Alive(rawImg)) rawImg = go->AddComponent<RawImage>();
  if (auto* r = dynamic_cast<RectTransform*>(go->transform())) Util::MatchRect(r);
  replaceEffectMatieral = replace;
  ReplaceRawImageMaterial(replace);

  // The highest given-back height first; a fresh one only when none is free.
  if (!freeHeights_.empty()) {
    // The set is ordered, so its last element is the highest. With -20 and 0 free, 0 is taken and
    // -20 waits for the next image.
    height_ = *freeHeights_.rbegin();
    freeHeights_.erase(std::prev(freeHeights_.end()));
  } else {
    // The base holds the next unused height and then sinks by 10: the first image gets 0, the
    // second -10, the third -20.
    height_ = pos_y;
    SetPosY(pos_y - 10);
  }
  hasHeight_ = true;
  Ref<GameObject> camGo = GameObject::Create("camera_rtt");
  // The camera and the nodes under it are not children of this image, so they do not go down with
  // it; OnDestroy has to destroy them itself.
  EngineObject::DontDestroyOnLoad(camGo.Get());
  _camera = camGo->AddComponent<Camera>();
  camGo->transform()->SetPosition(Vector3(0, static_cast<float>(height_) + 1.39f, -4.18f));
  camGo->transform()->SetRotation(Quaternion::Euler(5, 0, 0));
  _camera->fieldOfView = 40;
  const int32_t uiLayer = LayerMask::NameToLayer("UI");
  // An unknown layer name gives a negative index, which must not be shifted; the mask is then 0
  // and the camera draws nothing.
  _camera->cullingMask = uiLayer < 0 ? 0 : 1 << uiLayer;
  _camera->clearFlags = CameraClearFlags::SolidColor;
  // Zero alpha clears the texture to transparent, so the panel can show through around the model.
  _camera->backgroundColor = Color(0, 0, 0, 0);
  // The far plane also keeps neighbouring portraits out. Over 50 units the 5 degree tilt moves the
  // view by about 4.4, and the half height of 1.7 brings that to about 6.1, below the 10 between
  // two cameras. Raising the tilt, the size or this distance eats into that margin.
  _camera->farClipPlane = 50;
  _camera->orthographic = true;
  _camera->orthographicSize = 1.7f;
  Debug::Log(Format("ActorShowImage: portrait camera at height {0}", camGo->transform()->position().y));
  rtWidth = w;
  rtHeight = h;
  // Needs the camera and the raw image from above as well as the size just stored, since it
  // connects the texture to both.
  CreateRt();

  rootContent = GameObject::Create("rootContent");
  rootContent->transform()->SetParent(camGo->transform(), false);
  rootContent->transform()->SetLocalPosition(Vector3(0, 0, 0));
  // This sets the world rotation, not the local one, so it cancels the camera's 5 degree tilt. The
  // model stands upright and model_offset counts along world axes from the camera's position.
  rootContent->transform()->SetRotation(Quaternion::identity());
  rootContent->transform()->SetLocalScale(Vector3(1, 1, 1));
  modelRoot = GameObject::Create("model");
  modelRoot->transform()->SetParent(rootContent->transform(), false);
  modelRoot->transform()->SetLocalPosition(model_offset);
  modelRoot->transform()->SetRotation(Quaternion::identity());

  // Zero or a negative scale means keep the current one, which starts at 1.
  if (model_scale > 0) modelScale = model_scale;
  ApplyScale();

  if (show_bg_)
    showBG(w, h);
  else if (Alive(bgEffectRtf))
    bgEffectRtf->gameObject()->SetActive(false);

  // The look has to be stored before UpdateShow, which reads these ids to choose between a
  // character built from parts and a shared model.
  type = type_;
  model_id = model_id_;
  show_id_body = body;
  show_id_weapon = weapon;
  show_id_back = back;
  show_id_wings = wings;
  show_bg = show_bg_;
  // With id 0 or 65535 the image stays empty until a later ChangeShow. This holds even when body
  // and weapon ids are given.
  if (model_id != 0 && model_id != 65535) UpdateShow();
}

void ActorShowImage::OnDestroy() {
  bgEffectRtf = nullptr;
  // The effect hangs on a bone, so it is ended while the model still exists.
  ClearEffect();
  // Set before anything is released: the load callbacks test this flag and return false, so a
  // model arriving later is not attached to a dead image.
  destoryed = true;
  ClearAdditionModel();
  // Must precede the destruction of the root nodes below, which would otherwise take a model still
  // owned by the cache or the manager with them.
  destoryModel();
  // Ornaments go back to the shared cache rather than down with the model root.
  for (ShowType k : {ShowType::eFlyback, ShowType::eJianQi, ShowType::eFootPrint}) ReleaseOrnament(k);
  DestroyRt();
  if (Alive(rootContent)) EngineObject::Destroy(rootContent.Get());
  if (Alive(modelRoot)) EngineObject::Destroy(modelRoot.Get());
  if (Alive(_camera)) EngineObject::Destroy(_camera->gameObject());
  rootContent = modelRoot = nullptr;
  if (res_cache) ResHelper::Put(res_cache);
  res_cache = nullptr;
  // An image that never ran Init took no height; giving back its default 0 could hand out a height
  // that is in use.
  if (hasHeight_) {
    hasHeight_ = false;
    // Example: images hold 0 and -10 and the base is -20. Freeing 0 leaves it in the set, as -10
    // is still taken. Freeing -10 then lifts the base to -10 and on to 0, and the set is empty
    // again.
    freeHeights_.insert(height_);
    // Heights freed at the bottom raise the base again.
    while (freeHeights_.count(pos_y + 10)) {
      freeHeights_.erase(pos_y + 10);
      SetPosY(pos_y + 10);
    }
  }
}

void ActorShowImage::CreateRt() {
  // Does nothing while a texture exists, so it can be called again after DestroyRt to bring the
  // portrait back. The size comes from rtWidth and rtHeight, which must be set by then.
  if (rt) return;
  rt = RenderTexture::GetTemporary(rtWidth, rtHeight, 16, RenderTextureFormat::ARGB32, 4);
  if (Alive(_camera)) {
    _camera->targetTexture = rt;
    if (!_camera->enabled()) _camera->SetEnabled(true);
  }
  if (Alive(rawImg)) rawImg->renderTexture = rt;
}

void ActorShowImage::DestroyRt() {
  if (!rt) return;
  // The local reference holds the texture while the camera and the raw image let go of it; it is
  // released to the pool last, when neither points at it any more.
  Ref<RenderTexture> old = std::move(rt);
  rt = nullptr;
  if (Alive(_camera)) {
    _camera->targetTexture = nullptr;
    // Without a target the camera must not go on rendering; CreateRt enables it again.
    _camera->SetEnabled(false);
  }
  if (Alive(rawImg)) rawImg->renderTexture = nullptr;
  RenderTexture::ReleaseTemporary(old.Get());
}

void ActorShowImage::ReplaceRawImageMaterial(bool replace) {
  if (!Alive(rawImg)) return;
  // Null returns the raw image to having no material of its own. A replacement is built anew on
  // each call, so a changed shader name takes effect here.
  rawImg->material = replace ? Ref<Material>(new Material(PortraitShaders::Find(sReplaceShaderName))) : nullptr;
}

// The overall scale multiplies the separate x and y factors, while z takes the overall scale
// alone: factors 2 and 1 with scale 1.5 give (3, 1.5, 1.5).
void ActorShowImage::ApplyScale() {
  if (Alive(modelRoot))
    modelRoot->transform()->SetLocalScale(Vector3(modelScaleX * modelScale, modelScaleY * modelScale, modelScale));
}

// ---- background

void ActorShowImage::showBG(int32_t w, int32_t h) {
  if (!res_cache) return;
  Ref<ActorShowImage> self(this);
  res_cache->AsyncLoadPrefab(
      kBgBundle, std::string(kBgAsset),
      [self, w, h](const ResHelper::Objects& objs) {
        // The captured reference can outlast the destroyed component, so its state is tested
        // before use. False tells the loader that the asset was not taken.
        if (self->destoryed || !self->IsAlive() || !objs || objs->Length() == 0 || !objs->GetValue(0)) return false;
        Ref<GameObject> bg = InstantiateLoaded(objs->GetValue(0).Get());
        if (!bg || !Alive(self->_camera)) {
          if (bg) EngineObject::Destroy(bg.Get());
          return false;
        }
        bg->SetLayer(kPortraitLayer);
        bg->transform()->SetParent(self->_camera->transform(), false);
        bg->transform()->SetLocalPosition(self->ve3BgEffectPos);
        bg->SetActive(true);
        bg->transform()->SetLocalRotation(Quaternion::identity());
        // This is half the view height in units, hence the factor 2 below. With 1.7 the view is
        // 340 pixels high; for a 512 by 1024 image it is 170 wide, so a 340 by 680 sprite gets
        // scale 0.5 on both axes.
        const float S = self->_camera->orthographicSize;
        auto sr = bg->GetComponentInChildren<SpriteRenderer>(true);
        const Rect r = Alive(sr) && sr->sprite ? sr->sprite->rect() : Rect();
        // 100 pixels per unit fill the view for the image's aspect.
        if (r.width > 0 && r.height > 0 && h > 0)
          bg->transform()->SetLocalScale(Vector3(static_cast<float>(w) * (S * 100 * 2) / static_cast<float>(h) / r.width,
                                                 S * 100 * 2 / r.height, 1));
        else
          Debug::LogError("ActorShowImage: the background has no sprite size; it keeps its scale");
        self->bgEffectRtf = Ref<Transform>(bg->transform());
        return true;
      },
      nullptr);
}

void ActorShowImage::SeJueseBgEffectPos(Vector3 pos) {
  // Stored as well as applied, because showBG reads it when the background arrives after this
  // call.
  ve3BgEffectPos = pos;
  if (Alive(bgEffectRtf)) bgEffectRtf->SetLocalPosition(pos);
}

void ActorShowImage::SetJueseBgEffectRotation(Vector3 euler) {
  ve3BgRotation = euler;
  if (Alive(bgEffectRtf)) bgEffectRtf->SetLocalEulerAngles(euler);
}

// ---- model

void ActorShowImage::UpdateShow() {
  Ref<ActorShowImage> self(this);
  // Both part ids set means a character assembled from parts; a negative one means a shared model
  // found by type and model id. destoryModel makes the same test to choose how to release.
  if (show_id_body >= 0 && show_id_weapon >= 0) {
    ModelShow::LoadCharacterModel(self, "ActorShowImage",
                                  [](ActorShowImage& s, GameObject* m, const ActorMgr::PartObjects&) { s.onModelLoaded(m); });
    ShowFootPrint();
    ShowFlyBack();
    ShowJianQi();
    return;
  }
  // The extra model loads on its own and may arrive before or after this one. AdditionModel acts
  // only when both are present, so it is called from either side.
  ModelShow::LoadSharedModel(self, "ActorShowImage", [](ActorShowImage& s, GameObject* m) {
    s.onModelLoaded(m);
    s.AdditionModel();
  });
}

void ActorShowImage::onModelLoaded(GameObject* newModel) {
  // A model may already be in place when two loads were under way at once; it has to be returned
  // before the member is overwritten.
  destoryModel();
  model = Ref<GameObject>(newModel);
  model->SetName("actor");
  Place(model->transform(), modelRoot ? modelRoot->transform() : nullptr, Vector3(0, 0, 0),
        Quaternion::Euler(0, 180, 0), Vector3(1, 1, 1));
  if (bPlayAnim)
    if (auto anim = model->GetComponent<Animation>()) {
      bool played = false;
      // The list is in order of preference and the first clip present wins: a model with Rest and
      // Idle plays Rest. A model with none stays still, which is logged only when no SDK is in
      // use.
      for (const std::string& n : ShowIdleAction)
        if (anim->HasClip(n)) {
          anim->Play(n);
          played = true;
          break;
        }
      if (!played && !SystemDefine::usingSdk) Debug::LogError(model->name() + "ShownIdle/RestIdle/Idle animation not found");
    }
  // Collected before the effect starts, so the effect's renderers are not among those whose
  // materials are switched and later restored.
  renderers = model->GetComponentsInChildren<Renderer>(true);
  for (auto& r : renderers) r->gameObject()->SetLayer(kPortraitLayer);
  PortraitShaders::Switch(model.Get(), renderers, old_materials);
  // Plays an effect that was requested before the model was there, or moves the current one to the
  // new model's bone.
  CheckShowEffect();
}

// Gives the model back by one of two routes. With the cache on, the model and everything needed to
// undo its look go to ActorMgr, materials still switched. With it off, materials are restored here
// and the model is released at once. Both use the current type, ids and part lists, so those must
// still describe the model being dropped.
void ActorShowImage::destoryModel() {
  if (!Alive(model)) {
    model = nullptr;
    return;
  }
  const bool character = show_id_body >= 0 && show_id_weapon >= 0;
  if (UseDestoryCache()) {
    ActorMgr::ModelDestoryCache e;
    e.model = model;
    if (!renderers.empty()) e.renderers = renderers;
    e.old_materials = old_materials;
    e.showObj = showObj;
    e.dataInfo = dataInfo;
    e.type = type;
    e.model_id = model_id;
    e.show_id_body = show_id_body;
    e.show_id_weapon = show_id_weapon;
    ActorMgr::Instance()->CacheDestoryModel(std::move(e));
    // Taken out from under the model root, so that destroying the portrait's nodes does not
    // destroy the cached model.
    model->transform()->SetParent(nullptr, true);
    renderers.clear();
    old_materials.clear();
    if (character) {
      showObj.clear();
      dataInfo.clear();
    }
    model = nullptr;
    return;
  }
  if (!renderers.empty()) {
    // Materials go back before the release, so the next user of a shared model does not receive
    // portrait shaders.
    PortraitShaders::Restore(model.Get(), renderers, old_materials);
    ModelShow::Detach(model.Get());
    renderers.clear();
    old_materials.clear();
  }
  if (!character)
    ModelShow::ReleaseSharedModel(type, model_id, model.Get(), "ActorShowImage");
  else
    ModelShow::ReleaseShownParts(showObj, dataInfo);
  model = nullptr;
}

bool ActorShowImage::TakeLook(int32_t type_, uint16_t id, int32_t body, int32_t weapon, std::optional<int32_t> back,
                              float model_scale) {
  // With a negative body, weapon or given back id, type and model id are compared; otherwise the
  // parts are, and type and model id are ignored. A back id that was not given is neither compared
  // nor changed. Showing body 3 and weapon 4, a request for 3 and 5 is a change, while 3 and 4
  // with another model id is not.
  const bool changed = body < 0 || weapon < 0 || (back && *back < 0)
                           ? type_ != type || id != model_id
                           : body != show_id_body || weapon != show_id_weapon || (back && *back != show_id_back);
  // An unchanged look returns before the scale is read, so a call that differs only in scale has
  // no effect.
  if (!changed) return false;
  // The extra model is detached first, since it may hang on a node of the model about to be given
  // back.
  RemoveAdditionModel();
  // Must come before the ids are overwritten, because the release is keyed by the old ones.
  destoryModel();
  type = type_;
  model_id = id;
  show_id_body = body;
  show_id_weapon = weapon;
  if (back) show_id_back = *back;
  if (model_scale > 0) modelScale = model_scale;
  ApplyScale();
  return true;
}

void ActorShowImage::ChangeShow(int32_t type_, uint16_t id, int32_t body, int32_t weapon, float model_scale) {
  if (TakeLook(type_, id, body, weapon, std::nullopt, model_scale)) UpdateShow();
}

void ActorShowImage::ChangeShow(int32_t type_, uint16_t id, int32_t body, int32_t weapon, int32_t back, float model_scale) {
  if (TakeLook(type_, id, body, weapon, back, model_scale)) UpdateShow();
}

void ActorShowImage::ChangeShow(int32_t type_, uint16_t id, int32_t body, int32_t weapon, int32_t back,
                                float model_scale, Vector3 model_offset, bool replace) {
  // Offset and image material, too, are applied only together with a new look.
  if (!TakeLook(type_, id, body, weapon, back, model_scale)) return;
  if (Alive(modelRoot)) modelRoot->transform()->SetLocalPosition(model_offset);
  ReplaceRawImageMaterial(replace);
  UpdateShow();
}

// ---- extra model

void ActorShowImage::SetExtraOptions(Ref<Korvalith::LuaTable> table) {
  if (!table) throw NullReferenceException("ActorShowImage.SetExtraOptions: no table");
  // The reference goes whatever happens below.
  struct Release {
    Ref<Korvalith::LuaTable>& t;
    ~Release() {
      if (t) t->Dispose();
    }
  } release{table};
  // The id may be a number or a string in the table, so it is read through its text; the point and
  // the animation count only when they are strings.
  auto text = [&](const char* key) -> std::optional<std::string> {
    Ref<Object> v = table->Get(key);
    if (!v) return std::nullopt;
    return v->ToString();
  };
  auto str = [&](const char* key) -> std::optional<std::string> {
    Ref<Object> v = table->Get(key);
    if (auto* s = dynamic_cast<Boxed<std::string>*>(v.Get())) return s->value;
    return std::nullopt;
  };
  std::optional<std::string> id = text("nModelId");
  if (!id) return;
  // The two flags depend on the key being present; its value is not read.
  SetExtraOptions(id, str("sPoint"), str("sAnim"), table->Get("bHideShadow") != nullptr,
                  table->Get("bNoPlayAnim") != nullptr);
}

void ActorShowImage::SetExtraOptions(const std::optional<std::string>& idText, const std::optional<std::string>& point,
                                     const std::optional<std::string>& anim, bool hasHideShadow, bool hasNoPlayAnim) {
  if (!idText) return;
  // Point and animation are taken even when the id is unchanged or unreadable, and the next
  // AdditionModel uses them.
  sPoint = point.value_or(std::string());
  sAnim = anim.value_or(std::string());
  // The flags go one way: a later call without the key leaves the shadow hidden and the animation
  // off.
  if (hasHideShadow) bHideShadow = true;
  if (hasNoPlayAnim) bPlayAnim = false;
  std::optional<uint32_t> id = ParseUnsigned(*idText);
  if (!id) {
    Debug::LogError(Format("SetExtraOptions: nModelId \"{0}\" is not a model id; no extra model is loaded", *idText));
    return;
  }
  if (*id == nAdditionModelId) return;
  nAdditionModelId = *id;
  const ActorModelDataProvider* p = DataManager::actorModelDataProvider;
  // The range test comes before the narrowing cast; without it 65537 would turn into 1 and load a
  // different model.
  const ActorModelData* row = p && *id <= 65535 ? p->GetActorModelInfo(static_cast<uint16_t>(*id)) : nullptr;
  if (!row) return;
  additionModelAssetBundleName = row->AssetBundleName;
  additionModelAssetName = row->AssetName;
  Ref<ActorShowImage> self(this);
  const uint32_t want = *id;
  ActorMgr::Instance()->LoadCommonModel(row->AssetBundleName, row->AssetName, [self, want](GameObject* m) {
    // A delivery for an extra model that was replaced meanwhile would be parked under the
    // newer model's bundle.
    if (!m || self->destoryed || !self->IsAlive() || self->nAdditionModelId != want) return false;
    self->ClearAdditionModel();
    self->additionModel = Ref<GameObject>(m);
    if (self->bHideShadow)
      if (Transform* s = FindChild(m, "shadow")) s->gameObject()->SetActive(false);
    m->SetName("additionModel");
    self->additionModelRenderers = m->GetComponentsInChildren<Renderer>(true);
    for (auto& r : self->additionModelRenderers) r->gameObject()->SetLayer(kPortraitLayer);
    PortraitShaders::Switch(m, self->additionModelRenderers, self->additionModelMaterials);
    self->AdditionModel();
    return true;
  });
}

// Called again after a shared model is loaded, because RemoveAdditionModel left the extra model
// detached and inactive.
void ActorShowImage::AdditionModel() {
  if (!Alive(model) || !Alive(additionModel)) return;
  additionModel->SetActive(true);
  Transform* at = sPoint.empty() ? nullptr : model->transform()->Find(sPoint);
  additionModel->transform()->SetParent(at, true);
  additionModel->transform()->SetLocalPosition(Vector3(0, 0, 0));
  additionModel->transform()->SetLocalRotation(Quaternion::identity());
  if (auto anim = additionModel->GetComponent<Animation>(); anim && !sAnim.empty()) anim->Play(sAnim);
}

void ActorShowImage::ClearAdditionModel() {
  if (!Alive(additionModel)) {
    additionModel = nullptr;
    return;
  }
  GameObject* m = additionModel.Get();
  // The object goes back to ActorMgr, so the shadow, materials and parent changed here are undone
  // before the release.
  if (bHideShadow)
    if (Transform* s = FindChild(m, "shadow")) s->gameObject()->SetActive(true);
  PortraitShaders::Restore(m, additionModelRenderers, additionModelMaterials);
  ModelShow::Detach(m);
  ActorMgr::Instance()->ReleaseCommonModel(additionModelAssetBundleName, additionModelAssetName, m);
  additionModel = nullptr;
  additionModelRenderers.clear();
  additionModelMaterials.clear();
}

// Parks the extra model but keeps it loaded, so it can be attached to the next model without
// another load.
void ActorShowImage::RemoveAdditionModel() {
  if (!Alive(additionModel)) return;
  if (bHideShadow)
    if (Transform* s = FindChild(additionModel.Get(), "shadow")) s->gameObject()->SetActive(true);
  additionModel->transform()->SetParent(nullptr, true);
  additionModel->SetActive(false);
}

// ---- ornaments

const ActorShowImage::OrnamentInfo& ActorShowImage::Ornament(ShowType kind) {
  static const OrnamentInfo kFlyBack{ShowType::eFlyback, CommonModelType::FlyBack, {0, 180, 0}, {0.9f, 1.25f, 0.3f}, 0.6f};
  static const OrnamentInfo kJianQi{ShowType::eJianQi, CommonModelType::JianQi, {0, 180, 0}, {0, 0, 0}, 1};
  static const OrnamentInfo kFootPrint{ShowType::eFootPrint, CommonModelType::Effect, {90, 0, 0}, {0, 0, 0}, 1};
  switch (kind) {
    case ShowType::eFlyback: return kFlyBack;
    case ShowType::eJianQi: return kJianQi;
    default: return kFootPrint;
  }
}

ActorShowImage::GameObjectRef& ActorShowImage::OrnamentSlot(ShowType kind) {
  switch (kind) {
    case ShowType::eFlyback: return flyBackModel;
    case ShowType::eJianQi: return jianQiModel;
    default: return footprintModel;
  }
}

void ActorShowImage::ReleaseOrnament(ShowType kind) {
  GameObjectRef& slot = OrnamentSlot(kind);
  if (Alive(slot)) {
    const auto it = ornamentIds_.find(kind);
    // Released under the id it was loaded with, as ShowIdInfo may name another one by now.
    const int32_t id = it == ornamentIds_.end() ? 0 : it->second;
    try {
      ActorMgr::ReleaseCommonModel(Ornament(kind).modelType, static_cast<uint16_t>(id), slot.Get());
    } catch (const std::exception& e) {
      Debug::LogError(Format("ActorShowImage: ornament {0}: {1}", id, e.what()));
      // If the manager refuses the object it is destroyed here, so that it does not linger once
      // the slot below is cleared.
      EngineObject::Destroy(slot.Get());
    }
  }
  slot = nullptr;
  ornamentIds_.erase(kind);
}

// A kind missing from ShowIdInfo removes the ornament, and id 0 leaves whatever is shown. For
// another id the old ornament stays visible until the new one arrives, because its release happens
// inside the callback.
void ActorShowImage::ShowOrnament(ShowType kind) {
  auto it = ShowIdInfo.find(kind);
  if (it == ShowIdInfo.end()) {
    ReleaseOrnament(kind);
    return;
  }
  if (it->second == 0) return;
  const int32_t id = it->second;
  Ref<ActorShowImage> self(this);
  try {
    ActorMgr::LoadCommonModel(Ornament(kind).modelType, static_cast<uint16_t>(id), [self, kind, id](GameObject* m) {
      if (!m || self->destoryed || !self->IsAlive()) return false;
      self->ReleaseOrnament(kind);
      const OrnamentInfo& o = Ornament(kind);
      Place(m->transform(), self->modelRoot ? self->modelRoot->transform() : nullptr, o.position, Quaternion::Euler(o.euler),
            Vector3(o.scale, o.scale, o.scale));
      Util::SetLayerRecursively(m, kPortraitLayer);
      m->SetActive(true);
      self->OrnamentSlot(kind) = Ref<GameObject>(m);
      self->ornamentIds_[kind] = id;
      return true;
    });
  } catch (const std::exception& e) {
    Debug::LogError(Format("ActorShowImage: ornament {0}: {1}", id, e.what()));
  }
}

// ---- bone effect

void ActorShowImage::ShowCommonEffect(uint32_t id, const std::optional<std::string>& bone) {
  // Without a live model the effect is not played yet; onModelLoaded starts it later.
  if (ModelShow::TakeEffect(effectId, boneName, id, bone) && Alive(model)) CheckShowEffect();
}

// Effects leave the portrait layer when they end.
void ActorShowImage::ClearEffect() { ModelShow::ClearEffect(effectInstance, 0); }

void ActorShowImage::CheckShowEffect() {
  // Clearing comes first in every case, so id 0 simply ends the running effect.
  ClearEffect();
  if (effectId != 0)
    effectInstance = ModelShow::PlayEffectOnLayer(effectId, ModelShow::FindBone(model.Get(), boneName), kPortraitLayer);
}

Ref<EffectInstance> ActorShowImage::PlayEffectInBone(uint32_t id, const std::string& bone, EffectInstance::LoadFunction finish) {
  // The instance goes to the caller and is not stored, so ClearEffect does not end it. GetBone
  // throws when no model is loaded.
  return ModelShow::PlayEffect(id, GetBone(bone), std::move(finish));
}

Transform* ActorShowImage::GetBone(const std::string& bone) const {
  if (!Alive(model)) throw NullReferenceException("ActorShowImage.GetBone: no model is loaded");
  return ModelShow::FindBone(model.Get(), bone);
}

// ---- placement

void ActorShowImage::Rotation(float y) {
  // x and z come from the last call with a full vector: after (10, 90, 0), a turn to 45 gives (10,
  // 45, 0). Dragging can thus change y without losing the tilt.
  if (Alive(modelRoot)) modelRoot->transform()->SetRotation(Quaternion::Euler(ratationX, y, ratationZ));
}

void ActorShowImage::Rotation(Vector3 euler) {
  ratationX = euler.x;
  ratationZ = euler.z;
  if (Alive(modelRoot)) modelRoot->transform()->SetRotation(Quaternion::Euler(euler));
}

void ActorShowImage::SetModelScale(float x, float y) {
  modelScaleX = x;
  modelScaleY = y;
  ApplyScale();
}

void ActorShowImage::SetModelRootVisible(bool bShow) {
  if (Alive(modelRoot) && modelRoot->activeSelf() != bShow) modelRoot->SetActive(bShow);
}

void ActorShowImage::ChangeReplaceShader(const std::string& shaderName) {
  // The name is kept even when no replacement is in use, and the next replacement material picks
  // it up.
  sReplaceShaderName = shaderName;
  if (Alive(rawImg) && replaceEffectMatieral) ReplaceRawImageMaterial(true);
}

Transform* ActorShowImage::GetRootContentRtf() const { return Alive(rootContent) ? rootContent->transform() : nullptr; }

bool ActorShowImage::SetDontDesotryOnLoaded() {
  if (!Alive(_camera)) return false;
  EngineObject::DontDestroyOnLoad(_camera->gameObject());
  return true;
}

// Registers base and free heights together, since resetting one without the other could give two
// portraits the same height.
const bool ActorShowImage::kDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "actor show images", OvyraEngine::ProcessState::Layer::World, ActorShowImage::pos_y, ActorShowImage::freeHeights_);
}  // namespace OvyraExtend
