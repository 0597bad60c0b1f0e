// The engine's vectors, rotation and colour as script value-type tables.
#include "engine/Math.h"
#include "engine/Physics.h"
#include "engine/core/Boxed.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithValueTypes.h"

namespace Korvalith {

using namespace OvyraEngine;

// The result is true on every path, so it tells the caller nothing. v is assigned only after
// checkVector2 has returned, and the buffer must have as many floats as the type has components.
// The overloads below follow the same pattern.
bool KorvalithObject::checkType(lua_State* L, int p, Vector2& v) {
  float c[2];
  checkVector2(L, p, c);
  v = Vector2(c[0], c[1]);
  return true;
}
bool KorvalithObject::checkType(lua_State* L, int p, Vector3& v) {
  float c[3];
  checkVector3(L, p, c);
  v = Vector3(c[0], c[1], c[2]);
  return true;
}
bool KorvalithObject::checkType(lua_State* L, int p, Vector4& v) {
  float c[4];
  checkVector4(L, p, c);
  v = Vector4(c[0], c[1], c[2], c[3]);
  return true;
}
bool KorvalithObject::checkType(lua_State* L, int p, Quaternion& v) {
  float c[4];
  checkQuaternion(L, p, c);
  v = Quaternion(c[0], c[1], c[2], c[3]);
  return true;
}
bool KorvalithObject::checkType(lua_State* L, int p, Color& v) {
  float c[4];
  checkColor(L, p, c);
  v = Color(c[0], c[1], c[2], c[3]);
  return true;
}

// These five types are handed over as separate components, so the script side gets a copy of the
// numbers and changing it does not alter v.
void KorvalithObject::pushValue(lua_State* L, const Vector2& v) { luaS_pushVector2(L, v.x, v.y); }
void KorvalithObject::pushValue(lua_State* L, const Vector3& v) { luaS_pushVector3(L, v.x, v.y, v.z); }
void KorvalithObject::pushValue(lua_State* L, const Vector4& v) { luaS_pushVector4(L, v.x, v.y, v.z, v.w); }
void KorvalithObject::pushValue(lua_State* L, const Quaternion& v) { luaS_pushQuaternion(L, v.x, v.y, v.z, v.w); }
void KorvalithObject::pushValue(lua_State* L, const Color& v) { luaS_pushColor(L, v.r, v.g, v.b, v.a); }

// A mask is read as a plain integer, not a table, and narrowed to 32 bits.
bool KorvalithObject::checkType(lua_State* L, int p, LayerMask& v) {
  v = LayerMask(static_cast<int32_t>(CheckInteger(L, p)));
  return true;
}
// Unlike the vectors, this type and the two hit types are boxed and pushed as objects.
void KorvalithObject::pushValue(lua_State* L, const Color32& v) { pushObject(L, Box(v).Get()); }
void KorvalithObject::pushValue(lua_State* L, const RaycastHit& v) { pushObject(L, Box(v).Get()); }
void KorvalithObject::pushValue(lua_State* L, const RaycastHit2D& v) { pushObject(L, Box(v).Get()); }

namespace {
template <class T>
Ref<Object> ReadBoxed(lua_State* L, int p) {
  // T selects the checkType overload, so one template serves every type that has one.
  T v;
  KorvalithObject::checkType(L, p, v);
  return Box(v);
}
template <class T>
void PushBoxed(lua_State* L, Object* o) {
  // The cast is unchecked: o must be a non-null Boxed<T> of exactly this T, otherwise the read is
  // undefined.
  KorvalithObject::pushValue(L, static_cast<Boxed<T>*>(o)->value);
}
}  // namespace

void KorvalithObject::RegisterEngineValueTypes() {
  // The static initializer makes registration run on the first call only. In each row the type and
  // both template arguments must name the same T, because PushBoxed trusts that pairing.
  static const bool once = [] {
    ValueTypes::Register("Vector2", TypeOf<Vector2>(), &ReadBoxed<Vector2>, &PushBoxed<Vector2>);
    ValueTypes::Register("Vector3", TypeOf<Vector3>(), &ReadBoxed<Vector3>, &PushBoxed<Vector3>);
    ValueTypes::Register("Vector4", TypeOf<Vector4>(), &ReadBoxed<Vector4>, &PushBoxed<Vector4>);
    ValueTypes::Register("Quaternion", TypeOf<Quaternion>(), &ReadBoxed<Quaternion>, &PushBoxed<Quaternion>);
    ValueTypes::Register("Color", TypeOf<Color>(), &ReadBoxed<Color>, &PushBoxed<Color>);
    return true;
  }();
  (void)once;
}

}  // namespace Korvalith
