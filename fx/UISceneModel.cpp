/*
 * Loads a model under a stage object, fits it to the stage and hands it back when it is replaced
 * or the object is destroyed. Init only stores the request; Start or ChangeShow passes it to a
 * ModelShow loader, whose callback releases the former model and gathers the renderers, collider
 * and material values that later calls work on. The release reads the same fields that chose the
 * load, so they must not change in between. Taps go from the collider's handler through a UI test
 * and a ray cast to script functions. Scripts reach the component through static functions taking
 * its scene object.
 */
#include "fx/UISceneModel.h"

#include <algorithm>
#include <limits>

#include "actors/ActorMgr.h"
#include "actors/ActorShowTables.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/OwnerThread.h"
#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "engine/core/ProcessState.h"
#include "engine/Animation.h"
#include "engine/Input.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics.h"
#include "engine/core/Boxed.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "fx/ModelShow.h"
#include "net/LogicManager.h"
#include "resources/ResHelper.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(UISceneMouseComponent, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(UISceneModel, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(UISceneModelUitl, Object, "", kGameModule, kTypeNone)

namespace {

const char* const kLAPE = "_CC_LAPE";
const char* const kMetallic = "metallic_color";
const char* const kNMRB = "_CC_NMRB";

// A null list contains nothing, so callers need no test of their own.
bool Contains(const StringList* list, const std::string& name) {
  return list && std::find(list->items.begin(), list->items.end(), name) != list->items.end();
}

}  // namespace

// ---- the click handler

void UISceneMouseComponent::Init(Camera* camera, Ref<StringList> ignoreList, Ref<StringList> touchList) {
  mUISceneCamera = Ref<Camera>(camera);
  mIgnoreArray = std::move(ignoreList);
  mTouchArray = std::move(touchList);
}

// UI under the point lets a tap through only if there are as many hits as ignored names and every
// hit's name is listed. With two ignored names, a single hit on one of them still blocks; without
// a list any hit blocks.
bool UISceneMouseComponent::hasHitUI(Vector2 screen) const {
  const auto& hits = LogicManager::GetScreenPositionOverUIObjects(screen);
  if (hits.empty()) return false;
  if (!mIgnoreArray) return true;
  if (static_cast<int>(hits.size()) != mIgnoreArray->Count()) return true;
  for (const auto& h : hits)
    if (!Alive(h.gameObject) || !Contains(mIgnoreArray.Get(), h.gameObject->name())) return true;
  return false;
}

void UISceneMouseComponent::OnTap(Vector2 screen) {
  if (!Alive(mUISceneCamera) || hasHitUI(screen)) return;
  const Ray ray = mUISceneCamera->ScreenPointToRay(Vector3(screen.x, screen.y, 0));
  // The mask holds one layer, that of this object: layer 23 gives 1 << 23. The & 31 keeps the
  // shift within the 32 bits of the mask.
  const auto hits = Physics::RaycastAll(ray.origin, ray.direction, std::numeric_limits<float>::infinity(),
                                        1 << (gameObject()->layer() & 31));
  auto hitObject = [](const RaycastHit& h) -> GameObject* {
    auto* c = dynamic_cast<Component*>(h.collider);
    return c ? c->gameObject() : nullptr;
  };
  // The ray collects all colliders along its way, so this object counts as tapped even when
  // another collider on its layer lies in front. The handler runs once per tap.
  if (OnMouseDownHandle && std::any_of(hits.begin(), hits.end(), [&](const RaycastHit& h) { return hitObject(h) == gameObject(); })) {
    // The call goes through a copy because a handler may lead to destoryModel, which clears this
    // member; the running function must not be destroyed under itself.
    auto handler = OnMouseDownHandle;
    handler();
  }
  if (!mTouchArray) return;
  // The list may change under a handler: each hit reads it again.
  for (const RaycastHit& h : hits) {
    GameObject* go = hitObject(h);
    // The list is tested again for each hit, since an earlier handler may have replaced it with
    // null.
    if (!go || !mTouchArray) continue;
    const std::string name = go->name();
    if (Contains(mTouchArray.Get(), name) && OnMouseDownSubHandle) {
      auto handler = OnMouseDownSubHandle;
      handler(name);
    }
  }
}

void UISceneMouseComponent::OnMouseUpAsButton() {
  const Vector3 m = Input::mousePosition();
  OnTap(Vector2(m.x, m.y));
}

// ---- the stage model

void UISceneModel::Awake() { res_cache = ResHelper::Get(); }

void UISceneModel::SetPosY(int32_t v) {
  OVYRA_ASSERT_OWNER_THREAD("UISceneModel.pos_y");
  pos_y = v;
}

// Nothing is loaded here. The values are kept for Start, so Init has to run before it; with a
// model id still at 0, Start would load nothing.
void UISceneModel::Init(int32_t type_, uint16_t id, int32_t body, int32_t weapon, int32_t back, int32_t wings,
                        Transform* parent, Vector3 model_offset, float model_scale, const std::string& animName,
                        Ref<Korvalith::LuaFunction> fLoadedCall, int32_t layer) {
  Transform* t = transform();
  t->SetParent(parent, false);
  t->SetLocalPosition(model_offset);
  t->SetLocalRotation(Quaternion::identity());
  t->SetLocalScale(Vector3(model_scale, model_scale, model_scale));
  SetPosY(pos_y - 10);
  type = type_;
  model_id = id;
  show_id_body = body;
  show_id_weapon = weapon;
  show_id_back = back;
  show_id_wings = wings;
  defalutAnimaName = animName;
  onLuaLoadedCallBack = std::move(fLoadedCall);
  modelLayer = layer;
}

void UISceneModel::Start() {
  // For these two ids the stage stays empty until ChangeShow is called.
  if (model_id != 0 && model_id != 65535) UpdateShow();
}

void UISceneModel::OnDestroy() {
  ClearEffect();
  destoryed = true;
  destoryModel();
  if (res_cache) ResHelper::Put(res_cache);
  res_cache = nullptr;
}

// A negative body or weapon id selects the shared model, otherwise a character is put together
// from parts: body 5 with weapon -1 is shared, 5 with 0 is a character. destoryModel repeats this
// test to choose the matching release, so both must change together.
void UISceneModel::UpdateShow() {
  Ref<UISceneModel> self(this);
  if (show_id_body < 0 || show_id_weapon < 0) {
    ModelShow::LoadSharedModel(self, "UISceneModel", [](UISceneModel& s, GameObject* m) { s.onModelLoaded(m); });
    return;
  }
  ModelShow::LoadCharacterModel(self, "UISceneModel", [](UISceneModel& s, GameObject* m, const ActorMgr::PartObjects& objs) {
    s.onModelLoaded(m);
    // onModelLoaded has set the layer only on objects with a renderer. Here each part, its
    // children and its grandchildren get it too, whether they draw or not.
    for (GameObject* part : objs) {
      if (!Alive(part)) continue;
      part->SetLayer(s.modelLayer);
      for (Transform* c : part->transform()->children()) {
        c->gameObject()->SetLayer(s.modelLayer);
        for (Transform* g : c->children()) g->gameObject()->SetLayer(s.modelLayer);
      }
      for (auto& a : part->GetComponentsInChildren<Animation>(true)) a->SetEnabled(true);
    }
  });
}

void UISceneModel::onModelLoaded(GameObject* newModel) {
  // The former model must go first: the release works from model, renderers and old_materials,
  // which are all filled anew below.
  destoryModel();
  model = Ref<GameObject>(newModel);
  model->SetName("actor");
  Transform* t = model->transform();
  t->SetParent(transform(), false);
  t->SetLocalPosition(Vector3(0, 0, 0));
  // The half turn is local to the model, so Rotation can turn the stage object without having to
  // allow for it.
  t->SetLocalRotation(Quaternion::Euler(0, 180, 0));
  t->SetLocalScale(Vector3(1, 1, 1));
  // The model has just been moved to a new parent; without clearing, a trail could draw a streak
  // from its old position.
  for (auto& trail : model->GetComponentsInChildren<TrailRenderer>(true)) trail->Clear();
  if (auto anim = model->GetComponent<Animation>()) {
    anim->SetEnabled(true);
    PlayAnimation(defalutAnimaName, 1, false);
  }
  if (onModelLoadedCallBack) onModelLoadedCallBack->Invoke();
  // Renderers are gathered after the callback, so anything it adds to the model also gets the
  // layer and has its materials recorded.
  renderers = model->GetComponentsInChildren<Renderer>(true);
  for (auto& r : renderers) r->gameObject()->SetLayer(modelLayer);
  if (Transform* body = ModelShow::FindChild(model.Get(), "body")) {
    auto box = body->gameObject()->GetComponent<BoxCollider>();
    // A model that comes back from the cache may still carry its box, which is then reused.
    // Without a "body" child boxCollider stays null and SetCollider returns false.
    if (!Alive(box)) box = body->gameObject()->AddComponent<BoxCollider>();
    box->size = Vector3(1, 1, 2.3f);
    boxCollider = box;
  }
  for (auto& r : renderers) {
    for (const auto& m : r->materials()) {
      // Every material is listed, but only those with all three properties get a record. The list
      // tells destoryModel which records to erase; a material used by two renderers is listed
      // twice and has one record.
      old_materials.push_back(m);
      if (!m || !m->HasProperty(kLAPE) || !m->HasProperty(kMetallic) || !m->HasProperty(kNMRB)) continue;
      // A material recorded before takes its current values.
      materialRecords[m] = MaterialRecord{m->GetVector(kLAPE), m->GetColor(kMetallic), m->GetVector(kNMRB)};
    }
  }
  // An effect requested before the model was there starts now, from the stored effectId and
  // boneName.
  CheckShowEffect();
  // The script is told last, when the collider and records are ready, so it can call SetCollider
  // or SetBRDFShader at once. It receives the stage object, not the loaded model.
  if (onLuaLoadedCallBack) {
    Ref<Korvalith::LuaFunction> f = onLuaLoadedCallBack;
    f->call({Ref<Object>(gameObject())});
  }
}

void UISceneModel::PlayAnimation(const std::string& animName, float speed, bool bOnce) {
  if (!Alive(model)) return;
  auto anim = model->GetComponent<Animation>();
  if (!Alive(anim)) return;
  if (AnimationState* s = anim->State(animName)) {
    s->speed = speed;
    // Forward play starts at the beginning, any other speed at the end: with -1 the clip runs from
    // 1.0 back to 0.
    s->SetNormalizedTime(speed > 0 ? 0.0f : 1.0f);
    s->enabled = true;
    s->weight = 1;
    if (bOnce) s->wrapMode = WrapMode::Once;
    anim->CrossFade(animName, 0.3f);
    // The default animation is queued to follow once the others complete. A looping clip would not
    // complete by itself, which is what bOnce is for.
    anim->CrossFadeQueued(defalutAnimaName, 0.3f, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
    return;
  }
  // An unknown clip leaves the current animation running; the error is logged only when usingSdk
  // is off.
  if (!SystemDefine::usingSdk) Debug::LogError(model->name() + animName + " not found");
}

void UISceneModel::SetBRDFShader(bool bBlack) {
  for (auto& [m, rec] : materialRecords) {
    if (!Alive(m)) continue;
    if (bBlack) {
      m->SetVector(kLAPE, Vector4(0, 0, 0, 0));
      m->SetColor(kMetallic, Color(0, 0, 0, 1));
      // The vector is built from the record and not from the material, so applying the black look
      // twice gives the same result. A recorded (0.5, 0.2, 0.8, 0.3) becomes (0.5, 1, -1, 0.8).
      m->SetVector(kNMRB, Vector4(rec.ccNMRB.x, 1, -1, rec.ccNMRB.z));
    } else {
      m->SetVector(kLAPE, rec.ccLAPE);
      m->SetColor(kMetallic, rec.metallicColor);
      m->SetVector(kNMRB, rec.ccNMRB);
    }
  }
}

// May be called with no model, as on the first load, and then only drops the reference.
void UISceneModel::destoryModel() {
  if (!Alive(model)) {
    model = nullptr;
    return;
  }
  if (!renderers.empty()) {
    // The recorded values go back into the materials before the model is handed back, so its next
    // user does not get the black look. This has to precede the erasing of the records below.
    SetBRDFShader(false);
    ModelShow::Detach(model.Get());
    renderers.clear();
  }
  // The model's records go with it, so reloads do not pile them up.
  for (auto& m : old_materials) materialRecords.erase(m);
  old_materials.clear();
  // The collider and its handler belong to the model going back to the shared cache.
  if (Alive(mouseComponent)) {
    mouseComponent->OnMouseDownHandle = nullptr;
    mouseComponent->OnMouseDownSubHandle = nullptr;
  }
  mouseComponent = nullptr;
  boxCollider = nullptr;
  // The local reference holds the object through the release, after which it is tested again.
  Ref<GameObject> m = model;
  if (show_id_body < 0 || show_id_weapon < 0)
    ModelShow::ReleaseSharedModel(type, model_id, m.Get(), "UISceneModel");
  else if (!showObj.empty() && !dataInfo.empty())
    ModelShow::ReleaseShownParts(showObj, dataInfo);
  if (Alive(m))
    if (auto anim = m->GetComponent<Animation>()) anim->SetEnabled(true);
  model = nullptr;
}

void UISceneModel::ChangeShow(int32_t type_, uint16_t id, int32_t body, int32_t weapon, int32_t back, float model_scale,
                              Vector3 model_offset) {
  // The old model is released before the ids are overwritten, because type, model_id and the show
  // ids tell destoryModel how and under which key to release it.
  destoryModel();
  model_id = id;
  show_id_body = body;
  show_id_weapon = weapon;
  show_id_back = back;
  type = type_;
  // A scale of zero or less keeps the present one, while the offset is always applied.
  if (model_scale > 0) transform()->SetLocalScale(Vector3(model_scale, model_scale, model_scale));
  transform()->SetLocalPosition(model_offset);
  UpdateShow();
}

// Keeps the X and Z angles of the last full rotation: after Rotation({10, 0, 5}), Rotation(90)
// gives (10, 90, 5).
void UISceneModel::Rotation(float y) { transform()->SetRotation(Quaternion::Euler(ratationX, y, ratationZ)); }

void UISceneModel::Rotation(Vector3 euler) {
  ratationX = euler.x;
  ratationZ = euler.z;
  transform()->SetRotation(Quaternion::Euler(euler));
}

void UISceneModel::SetScale(float s) {
  if (s > 0) transform()->SetLocalScale(Vector3(s, s, s));
}

// ---- bone effect

void UISceneModel::ShowCommonEffect(uint32_t id, const std::optional<std::string>& bone) {
  // With no model loaded the request is only kept, and onModelLoaded starts it.
  if (ModelShow::TakeEffect(effectId, boneName, id, bone) && Alive(model)) CheckShowEffect();
}

void UISceneModel::ClearEffect() { ModelShow::ClearEffect(effectInstance, modelLayer); }

// The running effect is cleared first, so the component holds at most one; an effectId of 0 just
// leaves it cleared.
void UISceneModel::CheckShowEffect() {
  ClearEffect();
  if (effectId != 0)
    effectInstance = ModelShow::PlayEffectOnLayer(effectId, ModelShow::FindBone(model.Get(), boneName), modelLayer);
}

// The instance goes to the caller and is not stored in effectInstance, so ClearEffect does not end
// it.
Ref<EffectInstance> UISceneModel::PlayEffectInBone(uint32_t id, const std::string& bone, EffectInstance::LoadFunction finish) {
  return ModelShow::PlayEffect(id, GetBone(bone), std::move(finish));
}

Transform* UISceneModel::GetBone(const std::string& bone) const {
  if (!Alive(model)) throw NullReferenceException("UISceneModel.GetBone: no model is loaded");
  return ModelShow::FindBone(model.Get(), bone);
}

// ---- collider

bool UISceneModel::SetCollider(Camera* camera, Ref<StringList> ignoreList, Ref<StringList> touchList,
                               Ref<Korvalith::LuaFunction> mouseDown, Ref<Korvalith::LuaFunction> mouseSubDown) {
  if (!Alive(boxCollider)) return false;
  // Both lists before anything is attached: a failed call leaves no half-made handler.
  if (!ignoreList) throw ArgumentNullException("ignoreList");
  if (!touchList) throw ArgumentNullException("touchList");
  GameObject* go = boxCollider->gameObject();
  auto mc = go->GetComponent<UISceneMouseComponent>();
  // An existing handler is reused, so a second call replaces the lists and functions instead of
  // adding a second handler that would fire as well.
  if (!Alive(mc)) mc = go->AddComponent<UISceneMouseComponent>();
  mc->Init(camera, ignoreList, touchList);
  // The lambdas hold counted references, which keep the script functions alive until the handlers
  // are cleared or replaced. A missing function becomes an empty handler, which OnTap skips.
  mc->OnMouseDownHandle = mouseDown ? std::function<void()>([mouseDown] { mouseDown->call(); }) : nullptr;
  mc->OnMouseDownSubHandle =
      mouseSubDown ? std::function<void(const std::string&)>(
                         [mouseSubDown](const std::string& part) { mouseSubDown->call({Box(part)}); })
                   : nullptr;
  mouseComponent = mc;
  // The stage camera turns presses on colliders into taps.
  if (camera && !camera->GetComponent<ColliderPointer>()) camera->gameObject()->AddComponent<ColliderPointer>();
  // OnTap casts against a single layer, so named parts left on another layer than the collider's
  // object could not be hit.
  if (touchList && Alive(model))
    for (const std::string& name : touchList->items)
      if (Transform* part = model->transform()->Find(name)) part->gameObject()->SetLayer(modelLayer);
  return true;
}

// ---- facade

namespace {
UISceneModel* Stage(GameObject* obj) {
  if (!Alive(obj)) return nullptr;
  auto c = obj->GetComponent<UISceneModel>();
  return Alive(c) ? c.Get() : nullptr;
}
// The members that pass over an object without a stage model still fail on no object.
UISceneModel* StageOfObject(GameObject* obj) {
  if (!Alive(obj)) throw NullReferenceException("Object reference not set to an instance of an object");
  return Stage(obj);
}
// For calls that need a stage model: a dead object and an object without the component both throw,
// so the reference returned is to a live component.
UISceneModel& Require(GameObject* obj) {
  if (!Alive(obj)) throw NullReferenceException("Object reference not set to an instance of an object");
  UISceneModel* c = Stage(obj);
  if (!c) throw NullReferenceException(Format("{0} has no UISceneModel", obj->name()));
  return *c;
}
}  // namespace

// Returns before any model is loaded, since loading begins in Start. GetModelGo gives null until
// then; fLoadedCall reports the finished load.
GameObject* UISceneModelUitl::CreateUISceneModel(int32_t type, uint16_t id, int32_t body, int32_t weapon, int32_t back,
                                                 int32_t wings, Transform* parent, Vector3 offset, float scale,
                                                 const std::string& animName, Ref<Korvalith::LuaFunction> fLoadedCall,
                                                 int32_t layer) {
  Ref<GameObject> go = GameObject::Create("ui scene model");
  auto c = go->AddComponent<UISceneModel>();
  c->Init(type, id, body, weapon, back, wings, parent, offset, scale, animName, std::move(fLoadedCall), layer);
  return go.Get();
}

void UISceneModelUitl::DestroyUISceneModel(GameObject* obj) {
  if (Alive(obj)) EngineObject::Destroy(obj);
}

void UISceneModelUitl::ChangeActorShow(GameObject* obj, uint16_t id, uint16_t body, uint16_t weapon, uint16_t back,
                                       float scale, Vector3 offset) {
  // The ids are unsigned and stay non-negative when widened, so this call always takes the
  // character path of UpdateShow.
  if (UISceneModel* c = StageOfObject(obj)) c->ChangeShow(-1, id, body, weapon, back, scale, offset);
}

void UISceneModelUitl::ShowCommonEffect(GameObject* obj, uint32_t effectId, const std::optional<std::string>& bone) {
  if (UISceneModel* c = StageOfObject(obj)) c->ShowCommonEffect(effectId, bone);
}

void UISceneModelUitl::SetModelRotation(GameObject* obj, float y) { Require(obj).Rotation(y); }
void UISceneModelUitl::SetModelInitRotation(GameObject* obj, Vector3 euler) { Require(obj).Rotation(euler); }

GameObject* UISceneModelUitl::GetModelGo(GameObject* obj) {
  // A dead object gives null, but a live one without a stage model throws. The animation and
  // shader calls below make the same distinction, doing nothing for a dead object.
  if (!Alive(obj)) return nullptr;
  return Require(obj).GetModelGo();
}

void UISceneModelUitl::PlayAnimation(GameObject* obj, const std::string& animName, float speed, bool bOnce) {
  if (Alive(obj)) Require(obj).PlayAnimation(animName, speed, bOnce);
}
void UISceneModelUitl::SetDefaultAnimation(GameObject* obj, const std::string& animName) {
  if (Alive(obj)) Require(obj).SetDefaultAnimation(animName);
}
void UISceneModelUitl::SetBRDFShader(GameObject* obj, bool bBlack) {
  if (Alive(obj)) Require(obj).SetBRDFShader(bBlack);
}
void UISceneModelUitl::SetScale(GameObject* obj, float scale) { Require(obj).SetScale(scale); }

void UISceneModelUitl::SetCollider(GameObject* obj, GameObject* cameraGo, Ref<StringList> ignoreList,
                                   Ref<StringList> touchList, Ref<Korvalith::LuaFunction> mouseDown,
                                   Ref<Korvalith::LuaFunction> mouseSubDown) {
  UISceneModel& c = Require(obj);
  if (!Alive(cameraGo)) throw NullReferenceException("UISceneModelUitl.SetCollider: no camera object");
  Ref<Camera> cam = cameraGo->GetComponent<Camera>();
  c.SetCollider(cam.Get(), std::move(ignoreList), std::move(touchList), std::move(mouseDown),
                       std::move(mouseSubDown));
}

// pos_y is static and outlives the single models, so it is registered with ProcessState during
// static initialisation.
static const bool kUISceneModelDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "ui scene models", OvyraEngine::ProcessState::Layer::World, UISceneModel::pos_y);
}  // namespace OvyraExtend
