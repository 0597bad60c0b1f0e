// Writing native values to the script stack.
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/KorvalithValueTypes.h"
#include "script_bridge/LuaVar.h"

namespace Korvalith {

using OvyraEngine::Boxed;
using OvyraEngine::TypeOf;

namespace {

// The cast is unchecked: it holds because pushVar finds this function under the object's exact
// type, so a boxed T arrives here. T also picks the pushValue overload, so a boxed uint32_t of
// 4000000000 goes out through lua_pushnumber and keeps its sign.
template <class T>
void PushBoxedNumber(lua_State* L, Object* o) {
  KorvalithObject::pushValue(L, static_cast<Boxed<T>*>(o)->value);
}

// Keys are Type pointers and lookup never climbs to a base type, so an object whose own type is
// not listed falls through to the general cases in pushVar.
struct PushTable {
  std::unordered_map<const Type*, KorvalithObject::PushFunction> map;
  PushTable() {
    map[TypeOf<float>()] = &PushBoxedNumber<float>;
    map[TypeOf<double>()] = &PushBoxedNumber<double>;
    map[TypeOf<int32_t>()] = &PushBoxedNumber<int32_t>;
    map[TypeOf<int16_t>()] = &PushBoxedNumber<int16_t>;
    map[TypeOf<uint16_t>()] = &PushBoxedNumber<uint16_t>;
    map[TypeOf<int8_t>()] = &PushBoxedNumber<int8_t>;
    map[TypeOf<uint8_t>()] = &PushBoxedNumber<uint8_t>;
    map[TypeOf<uint32_t>()] = &PushBoxedNumber<uint32_t>;
    map[TypeOf<int64_t>()] = &PushBoxedNumber<int64_t>;
    map[TypeOf<uint64_t>()] = &PushBoxedNumber<uint64_t>;
    map[TypeOf<std::string>()] = &PushBoxedNumber<std::string>;
    map[TypeOf<bool>()] = [](lua_State* L, Object* o) { lua_pushboolean(L, static_cast<Boxed<bool>*>(o)->value); };
    // Shared by the three script reference types below; the unchecked cast needs each type filed
    // with it to derive from LuaVar.
    auto pushRef = [](lua_State* L, Object* o) { static_cast<LuaVar*>(o)->push(L); };
    map[LuaTable::StaticType()] = pushRef;
    map[LuaThread::StaticType()] = pushRef;
    map[LuaFunction::StaticType()] = pushRef;
    map[CSFunction::StaticType()] = [](lua_State* L, Object* o) {
      auto* f = static_cast<CSFunction*>(o);
      if (f->raw)
        KorvalithState::pushcsfunction(L, f->raw);
      else
        KorvalithObject::pushObject(L, o);  // callable through its metatable's __call
    };
    // A boxed 16-bit character has no entry: it goes out as an object.
  }
};

// Built on first use, so a registration made during static initialization already finds the
// built-in entries in place.
PushTable& Pushes() {
  static PushTable t;
  return t;
}

// The name is kept as a bare pointer, so the string passed to Register must outlive the table, as
// a literal does.
struct ValueTypeEntry {
  const char* name;
  const Type* type;
  ValueTypes::Reader read;
};

std::vector<ValueTypeEntry>& ValueTypeEntries() {
  static std::vector<ValueTypeEntry> v;
  return v;
}

}  // namespace

void KorvalithObject::RegisterPush(const Type* t, PushFunction f) { Pushes().map[t] = f; }

// Registering a name again overwrites its entry, so Read meets one reader per name.
void ValueTypes::Register(const char* name, const Type* type, Reader read, Pusher push) {
  auto& v = ValueTypeEntries();
  for (auto& e : v)
    if (std::strcmp(e.name, name) == 0) {
      e = {name, type, read};
      KorvalithObject::RegisterPush(type, push);
      return;
    }
  v.push_back({name, type, read});
  KorvalithObject::RegisterPush(type, push);
}

// Null has two meanings here: the slot matches none of the five names, or it matches one that has
// no reader filed.
Ref<Object> ValueTypes::Read(lua_State* L, int p) {
  static const char* const kOrder[] = {"Vector2", "Vector3", "Vector4", "Quaternion", "Color"};
  auto& v = ValueTypeEntries();
  for (const char* name : kOrder) {
    if (!KorvalithObject::luaTypeCheck(L, p, name)) continue;
    for (auto& e : v)
      if (std::strcmp(e.name, name) == 0) return e.read(L, p);
    return nullptr;
  }
  return nullptr;
}

void KorvalithObject::pushValue(lua_State* L, LuaCSFunction f) { KorvalithState::pushcsfunction(L, f); }

void KorvalithObject::pushValue(lua_State* L, const LuaTable* t) {
  if (t) t->push(L); else lua_pushnil(L);
}

void KorvalithObject::pushValue(lua_State* L, const LuaFunction* f) {
  if (f) f->push(L); else lua_pushnil(L);
}

// Liveness is tested here and not in pushVar, which turns only a null pointer into nil.
void KorvalithObject::pushValue(lua_State* L, Object* o) {
  if (!o || !o->IsAlive()) {
    lua_pushnil(L);
    return;
  }
  pushVar(L, o);
}

void KorvalithObject::pushVar(lua_State* L, Object* o) {
  if (!o) {
    lua_pushnil(L);
    return;
  }
  const Type* t = o->GetType();
  auto& map = Pushes().map;
  // The table is asked first, so a registered push function takes precedence over the enumeration
  // and array handling below.
  if (auto it = map.find(t); it != map.end()) {
    it->second(L, o);
    return;
  }
  if (t->IsEnum()) {
    if (auto* e = dynamic_cast<OvyraEngine::EnumValue*>(o)) {
      // Scripts get the plain number, narrowed to the 32 bits that checkEnum reads back.
      lua_pushinteger(L, static_cast<int32_t>(e->value));
      return;
    }
  }
  if (auto* a = dynamic_cast<Array*>(o)) {
    // The Array pointer selects the overload that calls pushArray; passing o would take the plain
    // object path.
    pushObject(L, a);
    return;
  }
  pushObject(L, o);
}

void KorvalithObject::pushObject(lua_State* L, Object* o) { Cache(L)->push(L, o); }
void KorvalithObject::pushObject(lua_State* L, Array* a) { Cache(L)->pushArray(L, a); }

void KorvalithObject::setBack(lua_State* L, Object* o) { Cache(L)->setBack(L, 1, o); }

// A pair such as (3, 4) is sent as 3, 4, NaN, NaN. Zero could not mark the absent components,
// being an ordinary value for them.
void KorvalithObject::setBack(lua_State* L, float x, float y) { luaS_setDataVec(L, 1, x, y, NAN, NAN); }
void KorvalithObject::setBack(lua_State* L, float x, float y, float z) { luaS_setDataVec(L, 1, x, y, z, NAN); }
void KorvalithObject::setBack(lua_State* L, float x, float y, float z, float w) { luaS_setDataVec(L, 1, x, y, z, w); }

}  // namespace Korvalith
