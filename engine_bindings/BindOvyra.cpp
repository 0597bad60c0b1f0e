// The engine classes scripts reach, as declaration tables for the bind kit.
#include <map>
#include <mutex>

#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/bundle/Assets.h"
#include "engine/core/List.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/Mask.h"
#include "script_bridge/BindKit.h"
#include "engine_bindings/BindOvyra.h"

namespace Korvalith {

using namespace OvyraEngine;

namespace {

// The kit cannot see a native default argument: these give the script's shorter forms.
void ObjectDestroy(EngineObject* o) { EngineObject::Destroy(o); }
// The transform is their self: a nil or destroyed one fails the self check. A nil parent
// is a valid argument (no parent).
void TransformSetParent(Kit::Self<Transform> t, Transform* p) { t->SetParent(p); }
void TransformTranslate(Kit::Self<Transform> t, Vector3 v) { t->Translate(v); }
void TransformRotate(Kit::Self<Transform> t, Vector3 e) { t->Rotate(e); }
void TransformLookAt(Kit::Self<Transform> t, Vector3 p) { t->LookAt(p); }
Quaternion QuaternionLookForward(Vector3 f) { return Quaternion::LookRotation(f); }

// Hand adapter: calling the class table without a name names the object as the engine
// does, and a whole-number template default cannot carry a text.
int GameObjectNew(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    std::string name = lua_gettop(L) >= 2 ? Kit::Get<std::string>(L, 2) : std::string("New Game Object");
    KorvalithObject::pushValue(L, GameObject::Create(name));
    return KorvalithObject::ok(L, 1);
  });
}

// ---- value types: the script chunk replaces these tables; what it keeps of them are the
// static functions it copies and the rotation's Euler-angle property.

// Hand adapters: the rotation is a script value, so the new angles are written back into
// the very table it was called on, which no native setter can reach.
int QuaternionEulerGet(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    KorvalithObject::pushValue(L, Kit::Get<Quaternion>(L, 1).eulerAngles());
    return KorvalithObject::ok(L, 1);
  });
}
// Only a script value-type table can take the components back.
void WriteBackQuaternion(lua_State* L, const Quaternion& q) {
  if (lua_type(L, 1) != LUA_TTABLE) throw Exception("Invalid quaternion argument at 1");
  const float c[] = {q.x, q.y, q.z, q.w};
  for (int i = 0; i < 4; ++i) {
    lua_pushnumber(L, c[i]);
    lua_rawseti(L, 1, i + 1);
  }
}
int QuaternionEulerSet(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    Kit::Get<Quaternion>(L, 1);
    WriteBackQuaternion(L, Quaternion::Euler(Kit::Get<Vector3>(L, 2)));
    return KorvalithObject::ok(L);
  });
}
// The in-place setters the value-type script forwards to: the rotation is the script's
// own table, so the result goes back into it.
int QuaternionSetFromToRotation(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    Kit::Get<Quaternion>(L, 1);
    WriteBackQuaternion(L, Quaternion::FromToRotation(Kit::Get<Vector3>(L, 2), Kit::Get<Vector3>(L, 3)));
    return KorvalithObject::ok(L);
  });
}
int QuaternionSetLookRotation(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    Kit::Get<Quaternion>(L, 1);
    const Vector3 up = lua_isnoneornil(L, 3) ? Vector3::up() : Kit::Get<Vector3>(L, 3);
    WriteBackQuaternion(L, Quaternion::LookRotation(Kit::Get<Vector3>(L, 2), up));
    return KorvalithObject::ok(L);
  });
}

using F4 = Kit::Opt<float>;

// The stream is written into the list the script hands in, which the kit cannot reach as
// the native member's vector.
void VertexHelperGetStream(Kit::Self<VertexHelper> vh, List<UIVertex>* stream) {
  if (!stream) throw NullReferenceException("Object reference not set to an instance of an object.");
  vh->GetUIVertexStream(stream->items);
}

}  // namespace

// ---- engine classes

constexpr Kit::Class kObject{"OvyraEngine.Object", &TypeOf<EngineObject>, nullptr, {
    Kit::Prop<&EngineObject::name, &EngineObject::SetName>("name"),
    Kit::Fn<&EngineObject::GetInstanceID>("GetInstanceID"),
    Kit::Fn<&ObjectDestroy, &EngineObject::Destroy>("Destroy"),
    Kit::Fn<&EngineObject::DontDestroyOnLoad>("DontDestroyOnLoad"),
    Kit::Fn<Kit::Sig<Ref<GameObject>(GameObject*)>::Of<&EngineObject::Instantiate>>("Instantiate"),
}};
constexpr Kit::Class kComponent{"OvyraEngine.Component", &TypeOf<Component>, nullptr, {
    Kit::Prop<&Component::gameObject>("gameObject"),
    Kit::Prop<&Component::transform>("transform"),
}};
constexpr Kit::Class kBehaviour{"OvyraEngine.Behaviour", &TypeOf<Behaviour>, nullptr, {
    Kit::Prop<&Behaviour::enabled, &Behaviour::SetEnabled>("enabled"),
}};
constexpr Kit::Class kScriptBehaviour{"OvyraEngine.ScriptBehaviour", &TypeOf<ScriptBehaviour>};
constexpr Kit::Class kTransform{"OvyraEngine.Transform", &TypeOf<Transform>, nullptr, {
    Kit::Prop<&Transform::position, &Transform::SetPosition>("position"),
    Kit::Prop<&Transform::localPosition, &Transform::SetLocalPosition>("localPosition"),
    Kit::Prop<&Transform::rotation, &Transform::SetRotation>("rotation"),
    Kit::Prop<&Transform::localRotation, &Transform::SetLocalRotation>("localRotation"),
    Kit::Prop<&Transform::eulerAngles, &Transform::SetEulerAngles>("eulerAngles"),
    Kit::Prop<&Transform::localScale, &Transform::SetLocalScale>("localScale"),
    Kit::Prop<&Transform::forward>("forward"),
    Kit::Prop<&Transform::right>("right"),
    Kit::Prop<&Transform::up>("up"),
    Kit::Prop<&Transform::parent, &TransformSetParent>("parent"),
    Kit::Prop<&Transform::childCount>("childCount"),
    Kit::Fn<&Transform::GetChild>("GetChild"),
    Kit::Fn<&Transform::Find>("Find"),
    Kit::Fn<&TransformSetParent, &Transform::SetParent>("SetParent"),
    Kit::Fn<&TransformTranslate>("Translate"),
    Kit::Fn<&TransformRotate>("Rotate"),
    Kit::Fn<&TransformLookAt>("LookAt"),
}};
constexpr Kit::Class kGameObject{"OvyraEngine.GameObject", &TypeOf<GameObject>, &GameObjectNew, {
    Kit::Prop<&GameObject::transform>("transform"),
    Kit::Prop<&GameObject::activeSelf>("activeSelf"),
    Kit::Prop<&GameObject::activeInHierarchy>("activeInHierarchy"),
    Kit::Prop<&GameObject::layer, &GameObject::SetLayer>("layer"),
    Kit::Prop<&GameObject::tag, &GameObject::SetTag>("tag"),
    Kit::Fn<&GameObject::SetActive>("SetActive"),
    Kit::Fn<&GameObject::Find>("Find"),
}};
// Engine objects the script API takes and gives; scripts hand them on, so each has only its
// type table, which names it in an argument error.
constexpr Kit::Class kAnimation{"OvyraEngine.Animation", &TypeOf<Animation>};
constexpr Kit::Class kAnimationState{"OvyraEngine.AnimationState", &TypeOf<AnimationState>};
constexpr Kit::Class kCamera{"OvyraEngine.Camera", &TypeOf<Camera>};
constexpr Kit::Class kTime{"OvyraEngine.Time", Kit::kStaticClass, nullptr, {
    Kit::Prop<&Time::time>("time"),
    Kit::Prop<&Time::deltaTime>("deltaTime"),
    Kit::Prop<&Time::unscaledTime>("unscaledTime"),
    Kit::Prop<&Time::unscaledDeltaTime>("unscaledDeltaTime"),
    Kit::Prop<&Time::timeScale, &Time::SetTimeScale>("timeScale"),
    Kit::Prop<&Time::frameCount>("frameCount"),
    Kit::Prop<&Time::realtimeSinceStartup>("realtimeSinceStartup"),
}};
constexpr Kit::Class kDebug{"OvyraEngine.Debug", Kit::kStaticClass, nullptr, {
    Kit::Fn<&Debug::Log>("Log"),
    Kit::Fn<&Debug::LogWarning>("LogWarning"),
    Kit::Fn<&Debug::LogError>("LogError"),
}};

constexpr Kit::Class kVector2{"OvyraEngine.Vector2", &TypeOf<Vector2>, &Kit::Constructor<Vector2, F4, F4>, {
    Kit::Fn<&Vector2::Dot>("Dot"),
    Kit::Fn<&Vector2::Distance>("Distance"),
    Kit::Fn<&Vector2::Angle>("Angle"),
    Kit::Fn<&Vector2::Lerp>("Lerp"),
}};
constexpr Kit::Class kVector3{"OvyraEngine.Vector3", &TypeOf<Vector3>, &Kit::Constructor<Vector3, F4, F4, F4>, {
    Kit::Fn<&Vector3::Distance>("Distance"),
    Kit::Fn<&Vector3::Lerp>("Lerp"),
}};
constexpr Kit::Class kVector4{"OvyraEngine.Vector4", &TypeOf<Vector4>, &Kit::Constructor<Vector4, F4, F4, F4, F4>};
constexpr Kit::Class kQuaternion{"OvyraEngine.Quaternion", &TypeOf<Quaternion>,
                             &Kit::Constructor<Quaternion, F4, F4, F4, F4>, {
    Kit::Raw("SetFromToRotation", &QuaternionSetFromToRotation),
    Kit::Raw("SetLookRotation", &QuaternionSetLookRotation),
    Kit::RawProp("eulerAngles", &QuaternionEulerGet, &QuaternionEulerSet, Kit::Side::Instance),
    Kit::Fn<Kit::Sig<Quaternion(float, float, float)>::Of<&Quaternion::Euler>,
            Kit::Sig<Quaternion(Vector3)>::Of<&Quaternion::Euler>>("Euler"),
    Kit::Fn<&QuaternionLookForward, &Quaternion::LookRotation>("LookRotation"),
    Kit::Fn<&Quaternion::FromToRotation>("FromToRotation"),
    Kit::Fn<&Quaternion::AngleAxis>("AngleAxis"),
    Kit::Fn<&Quaternion::Inverse>("Inverse"),
    Kit::Fn<&Quaternion::Angle>("Angle"),
}};
constexpr Kit::Class kColor{"OvyraEngine.Color", &TypeOf<Color>,
                            &Kit::Constructor<Color, F4, F4, F4, Kit::Opt<float, 1>>};

// ---- engine UI

constexpr Kit::Class kRectTransform{"OvyraEngine.RectTransform", &TypeOf<RectTransform>, nullptr, {
    Kit::Prop<&RectTransform::anchorMin, &RectTransform::SetAnchorMin>("anchorMin"),
    Kit::Prop<&RectTransform::anchorMax, &RectTransform::SetAnchorMax>("anchorMax"),
    Kit::Prop<&RectTransform::pivot, &RectTransform::SetPivot>("pivot"),
    Kit::Prop<&RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition>("anchoredPosition"),
    Kit::Prop<&RectTransform::sizeDelta, &RectTransform::SetSizeDelta>("sizeDelta"),
}};
constexpr Kit::Class kMask{"OvyraEngine.UI.Mask", &EngineUI::Mask};
constexpr Kit::Class kMaskableGraphic{"OvyraEngine.UI.MaskableGraphic", &EngineUI::MaskableGraphic};
constexpr Kit::Class kBaseMeshEffect{"OvyraEngine.UI.BaseMeshEffect", &EngineUI::BaseMeshEffect};
constexpr Kit::Class kShadow{"OvyraEngine.UI.Shadow", &EngineUI::Shadow};
// Scripts only pass vertices on (a ring's stream, a gradient's list): the type, no members.
constexpr Kit::Class kUIVertex{"OvyraEngine.UIVertex", &TypeOf<UIVertex>};
// A 32-bit colour is a handle holding the value: made here, or returned by a getter, and
// handed to the members that take one (a script table is no such colour).
constexpr Kit::Class kColor32{"OvyraEngine.Color32", &TypeOf<Color32>,
                              &Kit::Constructor<Color32, uint8_t, uint8_t, uint8_t, uint8_t>};
// Objects scripts hold and hand on (a font to the rich texts, sprites to a sprite player, an
// image as a target): their types, so that handles carry their classes.
constexpr Kit::Class kSprite{"OvyraEngine.Sprite", &TypeOf<Sprite>};
constexpr Kit::Class kFont{"OvyraEngine.Font", &TypeOf<Font>};
constexpr Kit::Class kImage{"OvyraEngine.UI.Image", &TypeOf<Image>};
// Events scripts receive and hand back to a handler (a rich text's or a list view's click).
constexpr Kit::Class kPointerEventData{"OvyraEngine.EventSystems.PointerEventData", &TypeOf<PointerEventData>};
// The mesh a graphic fills and its effects rewrite, as a script hands it to an effect's step.
constexpr Kit::Class kVertexHelper{"OvyraEngine.UI.VertexHelper", &TypeOf<VertexHelper>, nullptr, {
    Kit::Prop<&VertexHelper::currentVertCount>("currentVertCount"),
    Kit::Prop<&VertexHelper::currentIndexCount>("currentIndexCount"),
    Kit::Fn<&VertexHelperGetStream>("GetUIVertexStream"),
    Kit::Fn<&VertexHelper::AddTriangle>("AddTriangle"),
    Kit::Fn<&VertexHelper::Clear>("Clear"),
}};

// The UI toolkit's bases that game classes derive from; their members come with the UI
// toolkit's bindings.
const Type* EngineUI::BaseMeshEffect() { return OvyraEngine::BaseMeshEffect::StaticType(); }
const Type* EngineUI::Shadow() { return OvyraEngine::Shadow::StaticType(); }
const Type* EngineUI::Mask() { return OvyraEngine::Mask::StaticType(); }
const Type* EngineUI::MaskableGraphic() { return OvyraEngine::MaskableGraphic::StaticType(); }

namespace {

struct ExtensionTable {
  std::mutex lock;
  std::map<std::string, std::span<const Kit::MemberDecl>, std::less<>> rows;
};
ExtensionTable& Extensions() {
  static auto* t = new ExtensionTable();  // filed before, read during any later registration
  return *t;
}

// A class the game extends: its own instance methods, then the game's rows, then the rest.
template <const Kit::Class& C>
void BindExtended(lua_State* L) {
  std::span<const Kit::MemberDecl> added = EngineExtensions::Of(C.scriptName);
  std::vector<Kit::MemberDecl> rows;
  rows.reserve(C.members.size() + added.size());
  auto method = [](const Kit::MemberDecl& m) { return !m.property && m.instance; };
  for (const auto& m : C.members)
    if (method(m)) rows.push_back(m);
  rows.insert(rows.end(), added.begin(), added.end());
  for (const auto& m : C.members)
    if (!method(m)) rows.push_back(m);
  const Type* type = C.type();
  Kit::RegisterClass(L, {C.scriptName, type, type->BaseType(), C.constructor, rows});
}

}  // namespace

void EngineExtensions::Set(const std::string& scriptName, std::span<const Kit::MemberDecl> rows) {
  std::lock_guard<std::mutex> g(Extensions().lock);
  Extensions().rows[scriptName] = rows;
}

std::span<const Kit::MemberDecl> EngineExtensions::Of(const std::string& scriptName) {
  std::lock_guard<std::mutex> g(Extensions().lock);
  auto it = Extensions().rows.find(scriptName);
  return it == Extensions().rows.end() ? std::span<const Kit::MemberDecl>() : it->second;
}

std::vector<BindFunction> BindOvyra::GetBindList() {
  return {&Kit::Bind<kObject>,  &Kit::Bind<kComponent>, &Kit::Bind<kBehaviour>, &Kit::Bind<kScriptBehaviour>,
          &BindExtended<kTransform>, &BindExtended<kGameObject>, &Kit::Bind<kTime>, &Kit::Bind<kDebug>,
          &BindExtended<kVector2>, &BindExtended<kVector3>, &BindExtended<kVector4>, &Kit::Bind<kQuaternion>,
          &Kit::Bind<kColor>, &Kit::Bind<kAnimation>, &Kit::Bind<kAnimationState>, &Kit::Bind<kCamera>};
}

std::vector<BindFunction> BindOvyraUI::GetBindList() {
  return {&BindExtended<kRectTransform>, &Kit::Bind<kMask>, &Kit::Bind<kMaskableGraphic>, &Kit::Bind<kBaseMeshEffect>,
          &Kit::Bind<kShadow>, &Kit::Bind<kUIVertex>, &Kit::Bind<kColor32>, &Kit::Bind<kSprite>,
          &Kit::Bind<kFont>, &Kit::Bind<kImage>, &Kit::Bind<kPointerEventData>, &Kit::Bind<kVertexHelper>};
}

void RegisterEngineBindLists() {
  BindLists::Register(kGameModule, "Korvalith.BindOvyra", &BindOvyra::GetBindList);
  BindLists::Register(kGameModule, "Korvalith.BindOvyraUI", &BindOvyraUI::GetBindList);
  BindLists::Register(kGameModule, "Korvalith.BindDll", &BindDll::GetBindList);
}

}  // namespace Korvalith
