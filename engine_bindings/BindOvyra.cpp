// The engine classes scripts reach, as declaration tables for the bind kit.
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "script_bridge/BindKit.h"
#include "engine_bindings/BindOvyra.h"

namespace Korvalith {

using namespace OvyraEngine;

// ---- engine classes

namespace {

const Type* StaticClass(const char* name) { return Kit::StaticClassType(name, "OvyraEngine", kEngineModule); }

// Wrappers where the native signature is not the script's (views, defaults, overloads).
Ref<GameObject> GameObjectFind(std::string name) { return GameObject::Find(name); }
Ref<GameObject> GameObjectCreate(std::string name) { return GameObject::Create(std::move(name)); }
void ObjectDestroy(EngineObject* o) { EngineObject::Destroy(o); }
void ObjectDestroyAfter(EngineObject* o, float delay) { EngineObject::Destroy(o, delay); }
void ObjectDontDestroyOnLoad(EngineObject* o) { EngineObject::DontDestroyOnLoad(o); }
Ref<GameObject> ObjectInstantiate(GameObject* o) { return EngineObject::Instantiate(o); }
// The transform is their self: a nil or destroyed one fails the self check. A nil parent
// is a valid argument (no parent).
Transform* TransformFind(Kit::Self<Transform> t, std::string path) { return t->Find(path); }
void TransformSetParent(Kit::Self<Transform> t, Transform* p) { t->SetParent(p); }
void TransformSetParentStays(Kit::Self<Transform> t, Transform* p, bool stays) { t->SetParent(p, stays); }
void TransformTranslate(Kit::Self<Transform> t, Vector3 v) { t->Translate(v); }
void TransformRotate(Kit::Self<Transform> t, Vector3 e) { t->Rotate(e); }
void TransformLookAt(Kit::Self<Transform> t, Vector3 p) { t->LookAt(p); }
void DebugLog(std::string m) { Debug::Log(m); }
void DebugLogWarning(std::string m) { Debug::LogWarning(m); }
void DebugLogError(std::string m) { Debug::LogError(m); }

using Kit::kNoMembers;
const Kit::MemberDecl kObject[] = {
    Kit::Prop("name", &Kit::Method<&EngineObject::name>, &Kit::Method<&EngineObject::SetName>),
    Kit::Fn("GetInstanceID", &Kit::Method<&EngineObject::GetInstanceID>),
    Kit::Fn("Destroy_s", &Kit::Overloads<&ObjectDestroy, &ObjectDestroyAfter>),
    Kit::Fn("DontDestroyOnLoad_s", &Kit::Static<&ObjectDontDestroyOnLoad>),
    Kit::Fn("Instantiate_s", &Kit::Static<&ObjectInstantiate>),
};
const Kit::MemberDecl kComponent[] = {
    Kit::Prop("gameObject", &Kit::Method<&Component::gameObject>, nullptr),
    Kit::Prop("transform", &Kit::Method<&Component::transform>, nullptr),
};
const Kit::MemberDecl kBehaviour[] = {
    Kit::Prop("enabled", &Kit::Method<&Behaviour::enabled>, &Kit::Method<&Behaviour::SetEnabled>),
};
const Kit::MemberDecl kTransform[] = {
    Kit::Prop("position", &Kit::Method<&Transform::position>, &Kit::Method<&Transform::SetPosition>),
    Kit::Prop("localPosition", &Kit::Method<&Transform::localPosition>, &Kit::Method<&Transform::SetLocalPosition>),
    Kit::Prop("rotation", &Kit::Method<&Transform::rotation>, &Kit::Method<&Transform::SetRotation>),
    Kit::Prop("localRotation", &Kit::Method<&Transform::localRotation>, &Kit::Method<&Transform::SetLocalRotation>),
    Kit::Prop("eulerAngles", &Kit::Method<&Transform::eulerAngles>, &Kit::Method<&Transform::SetEulerAngles>),
    Kit::Prop("localScale", &Kit::Method<&Transform::localScale>, &Kit::Method<&Transform::SetLocalScale>),
    Kit::Prop("forward", &Kit::Method<&Transform::forward>, nullptr),
    Kit::Prop("right", &Kit::Method<&Transform::right>, nullptr),
    Kit::Prop("up", &Kit::Method<&Transform::up>, nullptr),
    Kit::Prop("parent", &Kit::Method<&Transform::parent>, &Kit::Static<&TransformSetParent>),
    Kit::Prop("childCount", &Kit::Method<&Transform::childCount>, nullptr),
    Kit::Fn("GetChild", &Kit::Method<&Transform::GetChild>),
    Kit::Fn("Find", &Kit::Static<&TransformFind>),
    Kit::Fn("SetParent", &Kit::Overloads<&TransformSetParent, &TransformSetParentStays>),
    Kit::Fn("Translate", &Kit::Static<&TransformTranslate>),
    Kit::Fn("Rotate", &Kit::Static<&TransformRotate>),
    Kit::Fn("LookAt", &Kit::Static<&TransformLookAt>),
};
const Kit::MemberDecl kGameObject[] = {
    Kit::Prop("transform", &Kit::Method<&GameObject::transform>, nullptr),
    Kit::Prop("activeSelf", &Kit::Method<&GameObject::activeSelf>, nullptr),
    Kit::Prop("activeInHierarchy", &Kit::Method<&GameObject::activeInHierarchy>, nullptr),
    Kit::Prop("layer", &Kit::Method<&GameObject::layer>, &Kit::Method<&GameObject::SetLayer>),
    Kit::Prop("tag", &Kit::Method<&GameObject::tag>, &Kit::Method<&GameObject::SetTag>),
    Kit::Fn("SetActive", &Kit::Method<&GameObject::SetActive>),
    Kit::Fn("Find_s", &Kit::Static<&GameObjectFind>),
};
const Kit::MemberDecl kTime[] = {
    Kit::Prop("time", &Kit::Static<&Time::time>, nullptr, false),
    Kit::Prop("deltaTime", &Kit::Static<&Time::deltaTime>, nullptr, false),
    Kit::Prop("unscaledTime", &Kit::Static<&Time::unscaledTime>, nullptr, false),
    Kit::Prop("unscaledDeltaTime", &Kit::Static<&Time::unscaledDeltaTime>, nullptr, false),
    Kit::Prop("timeScale", &Kit::Static<&Time::timeScale>, &Kit::Static<&Time::SetTimeScale>, false),
    Kit::Prop("frameCount", &Kit::Static<&Time::frameCount>, nullptr, false),
    Kit::Prop("realtimeSinceStartup", &Kit::Static<&Time::realtimeSinceStartup>, nullptr, false),
};
const Kit::MemberDecl kDebug[] = {
    Kit::Fn("Log_s", &Kit::Static<&DebugLog>),
    Kit::Fn("LogWarning_s", &Kit::Static<&DebugLogWarning>),
    Kit::Fn("LogError_s", &Kit::Static<&DebugLogError>),
};

int GameObjectNew(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    std::string name = lua_gettop(L) >= 2 ? Kit::Get<std::string>(L, 2) : std::string("New Game Object");
    KorvalithObject::pushValue(L, GameObjectCreate(name));
    return KorvalithObject::ok(L, 1);
  });
}

void BindTime(lua_State* L) { Kit::RegisterClass(L, {"OvyraEngine.Time", StaticClass("Time"), nullptr, nullptr, kTime}); }
void BindDebug(lua_State* L) {
  Kit::RegisterClass(L, {"OvyraEngine.Debug", StaticClass("Debug"), nullptr, nullptr, kDebug});
}

// ---- value types: the script chunk replaces these tables; what it keeps of them are the
// static functions it copies and the rotation's Euler-angle property.

int QuaternionEulerGet(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    KorvalithObject::pushValue(L, Kit::Get<Quaternion>(L, 1).eulerAngles());
    return KorvalithObject::ok(L, 1);
  });
}
// Writes the new rotation back into the script value it was called on.
int QuaternionEulerSet(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    Kit::Get<Quaternion>(L, 1);
    // Only a script value-type table can take the components back.
    if (lua_type(L, 1) != LUA_TTABLE) throw Exception("Invalid quaternion argument at 1");
    Quaternion q = Quaternion::Euler(Kit::Get<Vector3>(L, 2));
    const float c[] = {q.x, q.y, q.z, q.w};
    for (int i = 0; i < 4; ++i) {
      lua_pushnumber(L, c[i]);
      lua_rawseti(L, 1, i + 1);
    }
    return KorvalithObject::ok(L);
  });
}
Quaternion QuaternionLook(Vector3 f, Vector3 up) { return Quaternion::LookRotation(f, up); }
Quaternion QuaternionLookForward(Vector3 f) { return Quaternion::LookRotation(f); }

const Kit::MemberDecl kVector2[] = {
    Kit::Fn("Dot_s", &Kit::Static<&Vector2::Dot>),
    Kit::Fn("Distance_s", &Kit::Static<&Vector2::Distance>),
    Kit::Fn("Angle_s", &Kit::Static<&Vector2::Angle>),
    Kit::Fn("Lerp_s", &Kit::Static<&Vector2::Lerp>),
};
const Kit::MemberDecl kVector3[] = {
    Kit::Fn("Distance_s", &Kit::Static<&Vector3::Distance>),
    Kit::Fn("Lerp_s", &Kit::Static<&Vector3::Lerp>),
};
const Kit::MemberDecl kQuaternion[] = {
    Kit::Prop("eulerAngles", &QuaternionEulerGet, &QuaternionEulerSet),
    Kit::Fn("Euler_s", &Kit::Overloads<Kit::Sig<Quaternion(float, float, float)>::Of<&Quaternion::Euler>,
                                        Kit::Sig<Quaternion(Vector3)>::Of<&Quaternion::Euler>>),
    Kit::Fn("LookRotation_s", &Kit::Overloads<&QuaternionLookForward, &QuaternionLook>),
    Kit::Fn("FromToRotation_s", &Kit::Static<&Quaternion::FromToRotation>),
    Kit::Fn("AngleAxis_s", &Kit::Static<&Quaternion::AngleAxis>),
    Kit::Fn("Inverse_s", &Kit::Static<&Quaternion::Inverse>),
    Kit::Fn("Angle_s", &Kit::Static<&Quaternion::Angle>),
};

void BindVector2(lua_State* L) {
  Kit::RegisterClass(L, {"OvyraEngine.Vector2", TypeOf<Vector2>(), ValueTypeRoot(), &Kit::Constructor<Vector2, Kit::Opt<float>, Kit::Opt<float>>, kVector2});
}
void BindVector3(lua_State* L) {
  Kit::RegisterClass(L, {"OvyraEngine.Vector3", TypeOf<Vector3>(), ValueTypeRoot(), &Kit::Constructor<Vector3, Kit::Opt<float>, Kit::Opt<float>, Kit::Opt<float>>, kVector3});
}
void BindVector4(lua_State* L) {
  Kit::RegisterClass(L, {"OvyraEngine.Vector4", TypeOf<Vector4>(), ValueTypeRoot(), &Kit::Constructor<Vector4, Kit::Opt<float>, Kit::Opt<float>, Kit::Opt<float>, Kit::Opt<float>>, {}});
}
void BindQuaternion(lua_State* L) {
  Kit::RegisterClass(L, {"OvyraEngine.Quaternion", TypeOf<Quaternion>(), ValueTypeRoot(), &Kit::Constructor<Quaternion, Kit::Opt<float>, Kit::Opt<float>, Kit::Opt<float>, Kit::Opt<float>>,
                         kQuaternion});
}
void BindColor(lua_State* L) {
  Kit::RegisterClass(L, {"OvyraEngine.Color", TypeOf<Color>(), ValueTypeRoot(), &Kit::Constructor<Color, Kit::Opt<float>, Kit::Opt<float>, Kit::Opt<float>, Kit::Opt<float, 1>>, {}});
}

// ---- engine UI

const Kit::MemberDecl kRectTransform[] = {
    Kit::Prop("anchorMin", &Kit::Method<&RectTransform::anchorMin>, &Kit::Method<&RectTransform::SetAnchorMin>),
    Kit::Prop("anchorMax", &Kit::Method<&RectTransform::anchorMax>, &Kit::Method<&RectTransform::SetAnchorMax>),
    Kit::Prop("pivot", &Kit::Method<&RectTransform::pivot>, &Kit::Method<&RectTransform::SetPivot>),
    Kit::Prop("anchoredPosition", &Kit::Method<&RectTransform::anchoredPosition>,
              &Kit::Method<&RectTransform::SetAnchoredPosition>),
    Kit::Prop("sizeDelta", &Kit::Method<&RectTransform::sizeDelta>, &Kit::Method<&RectTransform::SetSizeDelta>),
};
void BindRectTransform(lua_State* L) {
  Kit::RegisterClass(L, {"OvyraEngine.RectTransform", RectTransform::StaticType(), Transform::StaticType(), nullptr,
                         kRectTransform});
}

}  // namespace

// The UI toolkit's bases that game classes derive from; their members come with the UI
// toolkit's bindings.
const Type* EngineUI::BaseMeshEffect() {
  static const Type* t = Kit::ClassType("BaseMeshEffect", "OvyraEngine.UI", kEngineModule, ScriptBehaviour::StaticType());
  return t;
}
const Type* EngineUI::Shadow() {
  static const Type* t = Kit::ClassType("Shadow", "OvyraEngine.UI", kEngineModule, BaseMeshEffect());
  return t;
}
const Type* EngineUI::Mask() {
  static const Type* t = Kit::ClassType("Mask", "OvyraEngine.UI", kEngineModule, ScriptBehaviour::StaticType());
  return t;
}
const Type* EngineUI::MaskableGraphic() {
  static const Type* t =
      Kit::ClassType("MaskableGraphic", "OvyraEngine.UI", kEngineModule, ScriptBehaviour::StaticType());
  return t;
}

std::vector<BindFunction> BindOvyra::GetBindList() {
  return {&Kit::Bind<"OvyraEngine.Object", EngineObject, kObject>,
          &Kit::Bind<"OvyraEngine.Component", Component, kComponent>,
          &Kit::Bind<"OvyraEngine.Behaviour", Behaviour, kBehaviour>,
          &Kit::Bind<"OvyraEngine.ScriptBehaviour", ScriptBehaviour, kNoMembers>,
          &Kit::Bind<"OvyraEngine.Transform", Transform, kTransform>,
          &Kit::Bind<"OvyraEngine.GameObject", GameObject, kGameObject, &GameObjectNew>,
          &BindTime,
          &BindDebug,
          &BindVector2,
          &BindVector3,
          &BindVector4,
          &BindQuaternion,
          &BindColor};
}

std::vector<BindFunction> BindOvyraUI::GetBindList() {
  return {&BindRectTransform,
          &Kit::BindType<"OvyraEngine.UI.Mask", &EngineUI::Mask, kNoMembers>,
          &Kit::BindType<"OvyraEngine.UI.MaskableGraphic", &EngineUI::MaskableGraphic, kNoMembers>,
          &Kit::BindType<"OvyraEngine.UI.BaseMeshEffect", &EngineUI::BaseMeshEffect, kNoMembers>,
          &Kit::BindType<"OvyraEngine.UI.Shadow", &EngineUI::Shadow, kNoMembers>};
}

// The engine layer has no tweening classes.
std::vector<BindFunction> BindDll::GetBindList() { return {}; }

void RegisterEngineBindLists() {
  BindLists::Register(kGameModule, "Korvalith.BindOvyra", &BindOvyra::GetBindList);
  BindLists::Register(kGameModule, "Korvalith.BindOvyraUI", &BindOvyraUI::GetBindList);
  BindLists::Register(kGameModule, "Korvalith.BindDll", &BindDll::GetBindList);
}

}  // namespace Korvalith
