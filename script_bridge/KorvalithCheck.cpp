// Reading script values into native ones, and the overload tests.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "native/lua/ObjectUserdata.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/KorvalithValueTypes.h"
#include "script_bridge/LuaVar.h"
#include "script_bridge/StackTables.h"
#include "script_bridge/StackUserdata.h"

namespace Korvalith {

using LuaInterface::LuaDLL;
using OvyraEngine::Box;
using OvyraEngine::Exception;
using OvyraEngine::Format;
using OvyraEngine::MakeRef;
using OvyraEngine::TypeOf;

const Type* CSFunction::StaticType() {
  // Registered once per process, so the descriptor can be compared by pointer.
  static const Type* t = Type::Register({"LuaCSFunction", "Korvalith", OvyraEngine::kGameModule,
                                         OvyraEngine::MulticastDelegateRoot(), OvyraEngine::kTypeDelegate, nullptr});
  return t;
}

// Throws when the state has no object cache, which lets callers use the result without a null
// test.
ObjectCache* KorvalithObject::Cache(lua_State* L) {
  ObjectCache* oc = ObjectCache::get(L);
  if (!oc) throw OvyraEngine::NullReferenceException("Object reference not set to an instance of an object.");
  return oc;
}

// ---- return convention

std::string KorvalithObject::ErrorText(const std::exception& e) {
  if (dynamic_cast<const BareTextException*>(&e)) return e.what();
  return OvyraEngine::ExceptionText(e);
}

int KorvalithObject::error(lua_State* L, const std::exception& e) {
  // The text is built before anything is pushed, so FailureText sees the stack as the failing call
  // left it. The script receives false and then the message, counted as two results.
  std::string text = FailureText(L, e);
  lua_pushboolean(L, 0);
  lua_pushlstring(L, text.data(), text.size());
  return 2;
}

int KorvalithObject::error(lua_State* L, const std::string& text) {
  lua_pushboolean(L, 0);
  lua_pushlstring(L, text.data(), text.size());
  return 2;
}

// Returns the absolute slot of the pushed error handler, the form in which lua_pcall takes it. Off
// the main thread, or without a state, it logs, pushes nothing and returns 0, so a caller must
// test for 0 before it cleans up the stack.
int KorvalithObject::pushTry(lua_State* L) {
  KorvalithState* st = KorvalithState::get(L);
  if (!st || !st->isMainThread()) {
    OvyraEngine::Debug::LogError("Can't call lua function in bg thread");
    return 0;
  }
  lua_pushcfunction(L, KorvalithState::errorFunc);
  return lua_gettop(L);
}

// ---- the machine's number reads

namespace {
uint64_t TruncSaturateUnsigned(double d) {
  // Converting a NaN or an out-of-range double to an integer is undefined in C++, so those cases
  // are settled before the cast. The upper literal rounds to 2^64 as a double, the first value
  // that no longer fits.
  if (std::isnan(d) || d <= 0) return 0;
  if (d >= 18446744073709551615.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(d);
}
}  // namespace

void KorvalithObject::ArgTypeError(lua_State* L, int p, int expectedType) {
  throw Exception(Format("arg {0} expect {1}, got {2}", p, lua_typename(L, expectedType), lua_typename(L, lua_type(L, p))));
}

// Accepts a number or a text that reads as one, such as "12", and drops any fraction. Everything
// else, nil and booleans included, raises with the name of the type found.
int32_t KorvalithObject::ResultInteger(lua_State* L, int p) {
  int t = lua_type(L, p);
  if (t == LUA_TNUMBER || (t == LUA_TSTRING && lua_isnumber(L, p)))
    return static_cast<int32_t>(TruncSaturate(lua_tonumber(L, p)));
  throw OvyraEngine::InvalidCastException(
      Format("Specified cast is not valid: expect number, got {0}", lua_typename(L, t)));
}

// ---- checks

bool KorvalithObject::checkType(lua_State* L, int p, uint64_t& v) {
  // The sign picks the path because values from 2^63 upward do not fit a signed integer. For
  // example, -1 becomes 18446744073709551615, while 2^63 goes through the unsigned conversion
  // unchanged.
  double d = CheckNumber(L, p);
  // Negative values wrap as their two's complement, like the machine's integer read.
  v = d < 0 ? static_cast<uint64_t>(TruncSaturate(d)) : TruncSaturateUnsigned(d);
  return true;
}

// Takes a string, a number in its text form, or a handle to a boxed native string. Any other
// value, nil included, empties v and returns false instead of raising.
bool KorvalithObject::checkType(lua_State* L, int p, std::optional<std::string>& v) {
  int t = lua_type(L, p);
  if (t == LUA_TSTRING || t == LUA_TNUMBER) {
    if (t == LUA_TNUMBER) {
      // Read a copy so the number in the caller's slot stays a number.
      lua_pushvalue(L, p);
      v = LuaDLL::ToText(L, -1);
      lua_pop(L, 1);
    } else {
      size_t n = 0;
      // The explicit length keeps zero bytes inside the string.
      const char* s = lua_tolstring(L, p, &n);
      v.emplace(s, n);
    }
    return true;
  }
  if (t == LUA_TUSERDATA) {
    if (auto* s = dynamic_cast<OvyraEngine::Boxed<std::string>*>(checkObj(L, p))) {
      v = s->value;
      return true;
    }
  }
  v.reset();
  return false;
}

bool KorvalithObject::checkType(lua_State* L, int p, std::string& v) {
  std::optional<std::string> s;
  bool ok = checkType(L, p, s);
  // A missing text becomes the empty string here, so only the return value tells nil apart from
  // "".
  if (s)
    v = std::move(*s);
  else
    v.clear();
  return ok;
}

bool KorvalithObject::checkBinaryString(lua_State* L, int p, Ref<OvyraEngine::ByteArray>& v) {
  int t = lua_type(L, p);
  if (t != LUA_TSTRING && t != LUA_TNUMBER) {
    v = nullptr;
    return false;
  }
  // Works on a copy as the text check does, so a number in slot p stays a number. Unlike that
  // check, this one does not take boxed strings.
  lua_pushvalue(L, p);
  auto bytes = LuaDLL::ToBytes(L, -1);
  lua_pop(L, 1);
  v = MakeRef<OvyraEngine::ByteArray>(std::move(*bytes));
  return true;
}

bool KorvalithObject::checkArray(lua_State* L, int p, std::vector<char16_t>& v) {
  CheckLuaType(L, p, LUA_TSTRING);
  std::string s = LuaDLL::ToText(L, p).value_or("");
  v.clear();
  // UTF-8 to UTF-16 units; malformed bytes pass as themselves.
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    char32_t cp = c;
    size_t n = 1;
    // The lead byte gives the sequence length, tested from the longest down, and a form is used
    // only if all its bytes lie within the text. E2 82 AC takes the three-byte branch: 0x2000,
    // 0x80 and 0x2C combine to 0x20AC, and i moves on by 3.
    if (c >= 0xF0 && i + 3 < s.size()) {
      cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
      n = 4;
    } else if (c >= 0xE0 && i + 2 < s.size()) {
      cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      n = 3;
    } else if (c >= 0xC0 && i + 1 < s.size()) {
      cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
      n = 2;
    }
    if (cp >= 0x10000) {
      // Code points beyond 16 bits become a surrogate pair. For 0x1F600 the remainder is 0xF600;
      // its upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
      cp -= 0x10000;
      v.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      v.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      v.push_back(static_cast<char16_t>(cp));
    }
    i += n;
  }
  return true;
}

namespace {
// Shared by the function, table and thread checks. Nil is valid and gives a null reference, while
// a value of another type raises.
template <class T>
bool CheckRefKind(lua_State* L, int p, Ref<T>& v, int type) {
  int t = lua_type(L, p);
  if (t == LUA_TNIL) {
    v = nullptr;
    return true;
  }
  if (t != type) KorvalithObject::ArgTypeError(L, p, type);
  // luaL_ref pops what it stores, so a copy is pushed and the argument stays in its slot. The
  // registry entry keeps the value from being collected while the native wrapper refers to it by
  // number.
  lua_pushvalue(L, p);
  int r = luaL_ref(L, LUA_REGISTRYINDEX);
  v = MakeRef<T>(L, r);
  return true;
}
}  // namespace

bool KorvalithObject::checkType(lua_State* L, int p, Ref<LuaFunction>& v) { return CheckRefKind(L, p, v, LUA_TFUNCTION); }
bool KorvalithObject::checkType(lua_State* L, int p, Ref<LuaTable>& v) { return CheckRefKind(L, p, v, LUA_TTABLE); }
bool KorvalithObject::checkType(lua_State* L, int p, Ref<LuaThread>& v) { return CheckRefKind(L, p, v, LUA_TTHREAD); }

// Finds or makes the adapter of a script function, so that the same function normally yields the
// same native object. The global table leads from the function to its registry number, and
// delgateMap leads from that number to the adapter. Without the table, an entry or a usable
// adapter, a new one is made.
bool KorvalithObject::checkType(lua_State* L, int p, Ref<LuaDelegate>& v) {
  // Made absolute because the pushes below would shift an index counted from the top.
  p = LuaDLL::lua_absindex(L, p);
  CheckLuaType(L, p, LUA_TFUNCTION);
  lua_getfield(L, LUA_GLOBALSINDEX, DelgateTable);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    v = newDelegate(L, p);
    return true;
  }
  lua_pushvalue(L, p);
  lua_rawget(L, -2);
  if (lua_type(L, -1) == LUA_TNUMBER) {
    int r = static_cast<int>(TruncSaturate(lua_tonumber(L, -1)));  // scripts can write that table
    lua_pop(L, 2);
    KorvalithState* st = KorvalithState::get(L);
    Ref<LuaDelegate> d;
    if (st && st->delgateMap.TryGetValue(r, d) && d) {
      v = std::move(d);
      return true;
    }
    // The entry names a number for which the map gave no adapter. Reuse may still supply one for
    // it; a null result falls through to newDelegate.
    if (st && (v = LuaDelegate::Reuse(L, p, r))) return true;
  } else {
    lua_pop(L, 2);
  }
  v = newDelegate(L, p);
  return true;
}

Ref<Object> KorvalithObject::adaptedCallable(lua_State* L, int p) {
  p = LuaDLL::lua_absindex(L, p);
  if (lua_type(L, p) != LUA_TFUNCTION) return nullptr;
  return adaptedCallableOfFunction(L, p);
}

// Expects p to be absolute and to hold a function, which adaptedCallable ensures. It only looks
// up: a function that was never adapted gives null, and no adapter is created.
Ref<Object> KorvalithObject::adaptedCallableOfFunction(lua_State* L, int p) {
  lua_getfield(L, LUA_GLOBALSINDEX, DelgateTable);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return nullptr;
  }
  lua_pushvalue(L, p);
  lua_rawget(L, -2);
  const bool number = lua_type(L, -1) == LUA_TNUMBER;
  const int r = number ? static_cast<int>(TruncSaturate(lua_tonumber(L, -1))) : 0;
  lua_pop(L, 2);
  KorvalithState* st = number ? KorvalithState::get(L) : nullptr;
  if (!st) return nullptr;
  // On the owner thread the callable's handle is read without taking the adapter's and
  // the callable's locks (see AdaptedCell); elsewhere through the locked handles.
  if (st->isMainThread()) {
    const OvyraEngine::DelegateCell* cell = st->AdaptedCell(r);
    return cell ? cell->LockOnDrainThread() : nullptr;
  }
  return st->delgateMap.With(r, [](LuaDelegate* a) { return a->d(); });
}

// Makes the adapter and files both links that later lookups follow: function to number in the
// global table, and number to adapter in delgateMap. The first is skipped when the global table is
// missing, the second when there is no state.
Ref<LuaDelegate> KorvalithObject::newDelegate(lua_State* L, int p) {
  p = LuaDLL::lua_absindex(L, p);
  lua_pushvalue(L, p);
  int r = luaL_ref(L, LUA_REGISTRYINDEX);
  auto d = MakeRef<LuaDelegate>(L, r);
  lua_getfield(L, LUA_GLOBALSINDEX, DelgateTable);
  if (lua_istable(L, -1)) {
    lua_pushvalue(L, p);
    lua_pushinteger(L, r);
    lua_rawset(L, -3);
  }
  lua_pop(L, 1);
  if (KorvalithState* st = KorvalithState::get(L)) {
    // The registry hands out released numbers again, so r may still have an entry from an earlier
    // adapter. The old entry goes before the new one is added, and the cell remembered for r is
    // reset so that it cannot answer for the new function.
    st->delgateMap.Remove(r);
    st->delgateMap.Add(r, d);
    st->SetAdaptedCell(r, nullptr);
  }
  return d;
}

// Clears the link from the function to r, but does not release r. The function is found through
// the registry, so this has to run while the registry still holds it under r.
void KorvalithObject::removeDelgate(lua_State* L, int r) {
  lua_getfield(L, LUA_GLOBALSINDEX, DelgateTable);
  if (lua_istable(L, -1)) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, r);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);  // nothing to clear, and nil is no key
    } else {
      // Only an entry that still names r: the function may have a living adapter by now.
      lua_pushvalue(L, -1);
      lua_rawget(L, -3);
      const bool mine = lua_type(L, -1) == LUA_TNUMBER && static_cast<int>(TruncSaturate(lua_tonumber(L, -1))) == r;
      lua_pop(L, 1);
      if (mine) {
        // The function is still on the stack as the key; storing nil under it removes the entry
        // and pops both. In the other branch the key has to be popped by hand.
        lua_pushnil(L);
        lua_rawset(L, -3);
      } else {
        lua_pop(L, 1);
      }
    }
  }
  lua_pop(L, 1);
}

// Reads a type from a Type handle, a type table or a full name. A name that FindType does not know
// gives null and false, whereas a value of the wrong kind raises.
bool KorvalithObject::checkType(lua_State* L, int p, const Type*& v) {
  p = LuaDLL::lua_absindex(L, p);
  std::string name;
  switch (lua_type(L, p)) {
    case LUA_TUSERDATA: {
      Object* o = checkObj(L, p);
      if (o && o->GetType() == Type::StaticType()) {
        v = static_cast<const Type*>(o);
        return true;
      }
      throw Exception(Format("{0} expect Type, got {1}", p, o ? o->GetType()->Name() : std::string("null")));
    }
    case LUA_TTABLE: {
      // A descriptor stored by an earlier call answers at once. If "__type" holds something else,
      // the read goes on with the table's "__fullname".
      lua_pushliteral(L, "__type");
      lua_rawget(L, p);
      if (!lua_isnil(L, -1)) {
        Object* o = checkObj(L, -1);
        lua_pop(L, 1);
        if (o && o->GetType() == Type::StaticType()) {
          v = static_cast<const Type*>(o);
          return true;
        }
      } else {
        lua_pop(L, 1);
      }
      lua_pushliteral(L, "__fullname");
      lua_rawget(L, p);
      if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        throw Exception("expect string or type table");
      }
      name = LuaDLL::ToText(L, -1).value_or("");
      lua_pop(L, 1);
      break;
    }
    case LUA_TSTRING:
      name = LuaDLL::ToText(L, p).value_or("");
      break;
    default:
      throw Exception("expect string or type table");
  }
  v = FindType(name);
  if (v && lua_type(L, p) == LUA_TTABLE) {
    // Later reads of this type table take the descriptor directly.
    lua_pushliteral(L, "__type");
    // The key and the value lie above the table, so p must be the absolute index taken at the
    // start. The raw write leaves any __newindex metamethod out.
    pushObject(L, const_cast<Type*>(v));
    lua_rawset(L, p);
  }
  return v != nullptr;
}

bool KorvalithObject::checkType(lua_State* L, int p, void*& v) {
  // This check does not fail: anything but a userdata gives a null pointer and still returns true.
  v = lua_type(L, p) == LUA_TUSERDATA ? lua_touserdata(L, p) : nullptr;
  return true;
}

namespace {
// The value types the checks read, by their place in KorvalithState::valueTypeMemo.
enum ValueKind { kVector2, kVector3, kVector4, kQuaternion, kColor };

// The n components of the value-type table at slot p, read in place when its metatable is
// the one remembered for the kind and still names it; false where the C API must answer
// (another metatable, a changed name, a component outside the array part or not a number).
bool ReadRemembered(lua_State* L, int p, ValueKind kind, float* out, uint32_t n) {
  const uint64_t* s = StackSlots::Slot(L, p);
  if (!s || !StackSlots::TablesOn() || !StackTables::IsTable(*s)) return false;
  KorvalithState* st = KorvalithState::get(L);
  if (!st) return false;
  const KorvalithState::ValueTypeMemo& m = st->valueTypeMemo[kind];
  const char* t = StackTables::Header(*s);
  // The node index is held against the present mask before it is used, because the metatable's
  // hash part may have changed size since it was remembered.
  if (!m.metatable || StackTables::Metatable(t) != m.metatable || m.node > StackTables::NodeMask(m.metatable)) return false;
  uint64_t key, name;
  StackTables::Node(m.metatable, m.node, key, name);
  // The array part counts an unused slot 0, so components 1 to n need a size above n: a vector of
  // three needs at least 4.
  if (key != m.key || name != m.name || n >= StackTables::ArraySize(t)) return false;
  // Components are gathered here first, so out stays untouched if a later one turns out not to be
  // a number.
  float c[4];
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t bits = StackTables::ArrayItem(t, i + 1);
    if (!StackSlots::IsNumber(bits)) return false;
    c[i] = OvyraEngine::NarrowToFloat(StackSlots::NumberOf(bits));
  }
  std::copy(c, c + n, out);
  return true;
}

// After the C API passed the table at slot p: its metatable, and the node holding its
// "__typename", for the in-line test of later calls. One metatable per kind and state.
void Remember(lua_State* L, int p, ValueKind kind) {
  const uint64_t* s = StackSlots::Slot(L, p);
  if (!s || !StackSlots::TablesOn() || !StackTables::IsTable(*s)) return;
  KorvalithState* st = KorvalithState::get(L);
  // The first metatable remembered for a kind stays. Tables with another metatable keep going
  // through the C API, with the same result.
  if (!st || st->valueTypeMemo[kind].metatable) return;
  const int top = lua_gettop(L);
  if (!lua_getmetatable(L, p)) return;
  lua_pushliteral(L, "__typename");
  lua_pushvalue(L, -1);
  lua_rawget(L, top + 1);
  const uint64_t key = *StackSlots::Slot(L, top + 2), name = *StackSlots::Slot(L, top + 3);
  const char* meta = static_cast<const char*>(lua_topointer(L, top + 1));
  // Looks for the node whose key and value bits equal those just read through the API. If none
  // matches, nothing is remembered and later calls simply take the slower route.
  for (uint32_t i = 0; i <= StackTables::NodeMask(meta); ++i) {
    uint64_t k, v;
    StackTables::Node(meta, i, k, v);
    if (k != key || v != name) continue;
    // The memo holds raw addresses and bits, which the collector does not see. These registry
    // references keep the metatable, the key and the name alive, so their memory cannot be reused
    // for something else while the memo points at it.
    for (int slot = top + 1; slot <= top + 3; ++slot) {
      lua_pushvalue(L, slot);
      luaL_ref(L, LUA_REGISTRYINDEX);
    }
    st->valueTypeMemo[kind] = {meta, i, key, name};
    break;
  }
  lua_settop(L, top);
}

// The pointers in c must name the same components as o, in order: the fast read writes through o
// and the C check through c. Their count is also the number of components, so three pointers read
// a vector of three. A non-zero result of the check means failure.
template <class Check, class... Out>
void CheckValue(lua_State* L, int p, ValueKind kind, Check check, const char* what, float* o, Out*... c) {
  if (ReadRemembered(L, p, kind, o, sizeof...(Out))) return;
  if (check(L, p, c...) != 0) throw Exception(Format("Invalid {0} argument at {1}", what, p));
  Remember(L, p, kind);
}
}  // namespace

void KorvalithObject::checkVector2(lua_State* L, int p, float o[2]) {
  CheckValue(L, p, kVector2, &luaS_checkVector2, "vector2", o, &o[0], &o[1]);
}
void KorvalithObject::checkVector3(lua_State* L, int p, float o[3]) {
  CheckValue(L, p, kVector3, &luaS_checkVector3, "vector3", o, &o[0], &o[1], &o[2]);
}
void KorvalithObject::checkVector4(lua_State* L, int p, float o[4]) {
  CheckValue(L, p, kVector4, &luaS_checkVector4, "vector4", o, &o[0], &o[1], &o[2], &o[3]);
}
void KorvalithObject::checkQuaternion(lua_State* L, int p, float o[4]) {
  CheckValue(L, p, kQuaternion, &luaS_checkQuaternion, "quaternion", o, &o[0], &o[1], &o[2], &o[3]);
}
void KorvalithObject::checkColor(lua_State* L, int p, float o[4]) {
  CheckValue(L, p, kColor, &luaS_checkColor, "color", o, &o[0], &o[1], &o[2], &o[3]);
}

// A script table is copied into a new array, so later changes on one side do not show on the
// other. A handle to a native array passes that array itself, and writes to it are seen by the
// script.
bool KorvalithObject::checkArray(lua_State* L, int p, const Type* element, Ref<Array>& v) {
  if (lua_type(L, p) == LUA_TTABLE) {
    p = LuaDLL::lua_absindex(L, p);
    int n = luaS_objlen(L, p);
    Ref<Array> arr = Array::CreateInstance(element, n);
    // True for element types that are classes other than the root Object; these get the exact
    // class test below.
    bool classElements = !element->IsValueType() && element != Object::StaticType();
    for (int i = 1; i <= n; ++i) {
      lua_rawgeti(L, p, i);
      Ref<Object> e = checkVar(L, -1, element);
      lua_pop(L, 1);
      // A reference element may be null, but a value type has no null to store.
      if (!e && element->IsValueType())
        throw OvyraEngine::NullReferenceException("Object reference not set to an instance of an object.");
      // A table holds objects of exactly the element class; a held array may hold more.
      if (e && classElements && e->GetType() != element)
        throw OvyraEngine::InvalidCastException("Object cannot be stored in an array of this type.");
      // Any-object elements from a table are plain values only: a number, a boolean or a text.
      if (e && element == Object::StaticType() && e->GetType() != TypeOf<double>() &&
          e->GetType() != TypeOf<bool>() && e->GetType() != TypeOf<std::string>())
        throw OvyraEngine::InvalidCastException("Object cannot be stored in an array of this type.");
      arr->SetValue(i - 1, e);
    }
    v = arr;
    return true;
  }
  auto* held = dynamic_cast<Array*>(checkObj(L, p));
  // Value elements need the exact type, since an array of one value type cannot be read as an
  // array of another. Arrays of references may hold a derived element type.
  if (held && (held->ElementType() == element ||
               (!element->IsValueType() && element->IsAssignableFrom(held->ElementType())))) {
    v = Ref<Array>(held);
    return true;
  }
  v = nullptr;
  return false;
}

// A missing argument, a foreign userdata, a freed slot and a destroyed engine object all end in
// the same error, because checkObj reads each as null.
Object* KorvalithObject::checkSelf(lua_State* L) {
  Object* o = checkObj(L, 1);
  if (!o) throw Exception("expect self, but get null");
  return o;
}

void KorvalithObject::NoSelf() { throw Exception("arg 1 expect self, but get null"); }

void KorvalithObject::SelfOfOtherType(const Object* o, const Type* want) {
  throw OvyraEngine::InvalidCastException("Unable to cast object of type '" + o->GetType()->FullName() +
                                          "' to type '" + want->FullName() + "'.");
}

namespace {
// The object cache slot of the handle at p, below 1 for none. The object userdata of a bound
// call's argument is read in place; a script-class instance (a table), a slot counted from
// the top and a VM without in-line reads take luaS_rawnetobj.
int64_t HandleSlot(lua_State* L, int p) {
  const uint64_t* s = StackSlots::Slot(L, p);
  if (!s || !StackUserdata::IsFull(*s)) return luaS_rawnetobj(L, p);
  const auto* ud = static_cast<const OvyraNative::ObjectUd*>(StackUserdata::Payload(*s));
  // The length is compared before the magic is read, so a shorter userdata from another library is
  // not read past its end.
  if (StackUserdata::Length(*s) == sizeof(OvyraNative::ObjectUd) && ud->magic == OvyraNative::kObjectMagic)
    return ud->id;
  return -1;
}
}  // namespace

Object* KorvalithObject::liveObject(lua_State* L, int p) {
  const int64_t slot = HandleSlot(L, p);
  // Cache slots count from 1, so 0 and negative results mean that there is no object here.
  if (slot < 1) return nullptr;
  Object* o = Cache(L)->getSlot(slot);
  // A destroyed engine object reads as null.
  if (o && !o->IsAlive()) return nullptr;
  return o;
}

Object* KorvalithObject::checkObj(lua_State* L, int p) { return liveObject(L, p); }

// ---- the two forms of kit members

namespace {
// The mutex guards both containers. The map leads from a flagged function to its raising form; the
// set answers whether a function is itself a raising form without a search through the map's
// values.
struct RaisingForms {
  std::mutex lock;
  std::unordered_map<LuaCSFunction, LuaCSFunction> byFlagged;
  std::unordered_set<LuaCSFunction> raising;
};
RaisingForms& Forms() {
  // Built on first use and not deleted, so filing does not depend on the order of static
  // initialisation and late static destructors still find the registry.
  static RaisingForms* forms = new RaisingForms();  // filed during static initialisation
  return *forms;
}
}  // namespace

void KorvalithObject::FileRaisingForm(LuaCSFunction flagged, LuaCSFunction raising) {
  RaisingForms& f = Forms();
  std::lock_guard<std::mutex> g(f.lock);
  f.byFlagged[flagged] = raising;
  f.raising.insert(raising);
}

bool KorvalithObject::IsRaisingForm(LuaCSFunction f) {
  RaisingForms& forms = Forms();
  std::lock_guard<std::mutex> g(forms.lock);
  return forms.raising.count(f) != 0;
}

LuaCSFunction KorvalithObject::RaisingFormOf(LuaCSFunction flagged) {
  RaisingForms& f = Forms();
  std::lock_guard<std::mutex> g(f.lock);
  auto it = f.byFlagged.find(flagged);
  return it == f.byFlagged.end() ? nullptr : it->second;
}

void KorvalithObject::pushMember(lua_State* L, LuaCSFunction f) {
  // With compiledMembers on, a function that has a raising form is pushed as that form, a plain C
  // function. Every other one goes through the state's wrapper.
  if (LuaCSFunction r = compiledMembers ? RaisingFormOf(f) : nullptr) {
    lua_pushcfunction(L, r);
    return;
  }
  KorvalithState::pushcsfunction(L, f);
}

// Reads a value with no target type in view, so each number arrives as a double, even a whole one.
// The typed overload converts from there.
Ref<Object> KorvalithObject::checkVar(lua_State* L, int p) {
  switch (lua_type(L, p)) {
    case LUA_TBOOLEAN: return Box(lua_toboolean(L, p) != 0);
    case LUA_TNUMBER: return Box(static_cast<double>(lua_tonumber(L, p)));
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, p, &n);
      return Box(std::string(s, n));
    }
    case LUA_TFUNCTION: {
      Ref<LuaFunction> f;
      checkType(L, p, f);
      return f;
    }
    case LUA_TTHREAD: {
      Ref<LuaThread> th;
      checkType(L, p, th);
      return th;
    }
    case LUA_TUSERDATA: return Ref<Object>(checkObj(L, p));
    case LUA_TTABLE: {
      // Value types and class instances are tables too, so both tests must come before the plain
      // LuaTable case, which would accept either.
      if (isLuaValueType(L, p)) {
        if (Ref<Object> v = ValueTypes::Read(L, p)) return v;
        Logger::LogError("unknown lua value type");
        return nullptr;
      }
      if (isLuaClass(L, p)) return Ref<Object>(checkObj(L, p));
      Ref<LuaTable> t;
      checkType(L, p, t);
      return t;
    }
    default: return nullptr;
  }
}

Ref<Object> KorvalithObject::checkVar(lua_State* L, int p, const Type* t) {
  Ref<Object> o = checkVar(L, p);
  try {
    // Enums go through a 32-bit integer: a script's 3 arrives as the double 3.0, becomes the
    // integer 3 and is then tagged with t. This stands before the null test, so nil for an enum
    // reaches the conversion instead of returning null.
    if (t->IsEnum()) {
      Ref<Object> i = OvyraEngine::Convert::ChangeType(o, TypeOf<int32_t>());
      return MakeRef<OvyraEngine::EnumValue>(t, OvyraEngine::Unbox<int32_t>(i));
    }
    if (!o) return nullptr;
    return OvyraEngine::Convert::ChangeType(o, t);
  } catch (const std::exception& e) {
    throw Exception(Format("parameter {0} expected {1}, got {2}, exception: {3}", p, t->Name(),
                           o ? o->GetType()->Name() : std::string("null"), e.what()));
  }
}

// Converts if it can: a failed conversion returns the object as it was, so a caller must not rely
// on the result being of type t.
Ref<Object> KorvalithObject::changeType(const Ref<Object>& o, const Type* t) {
  if (!o || !t || t == Object::StaticType() || o->GetType() == t) return o;
  try {
    return OvyraEngine::Convert::ChangeType(o, t);
  } catch (const std::exception&) {
    return o;
  }
}

// ---- overload tests

bool KorvalithObject::isTypeTable(lua_State* L, int p) {
  if (lua_type(L, p) != LUA_TTABLE) return false;
  p = LuaDLL::lua_absindex(L, p);
  lua_pushliteral(L, "__fullname");
  lua_rawget(L, p);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  return true;
}

namespace {
// The overload test of a handle's object (null for a freed slot or a foreign userdata).
bool MatchObject(const Object* o, const Type* t) {
  if (!o) return false;
  // A destroyed object reads as null, so it matches where nil does.
  if (!o->IsAlive()) return !t->IsValueType();
  return t->IsAssignableFrom(o->GetType());
}

// The types the overload test names, fetched once: it runs for every form of every call
// to a member with several forms of one count.
struct TestedTypes {
  const Type* object = Object::StaticType();
  const Type* type = Type::StaticType();
  const Type* charArray = Type::ArrayOf(TypeOf<char16_t>());
  const Type* byteArray = Type::ArrayOf(TypeOf<uint8_t>());
  const Type* boolean = TypeOf<bool>();
  const Type* string = TypeOf<std::string>();
  const Type* table = LuaTable::StaticType();
  const Type* function = LuaFunction::StaticType();
  const Type* thread = LuaThread::StaticType();
  const Type* multicast = OvyraEngine::MulticastDelegateRoot();
};
const TestedTypes& Tested() {
  static const TestedTypes k;
  return k;
}
}  // namespace

// Decides whether the argument could be passed as t, without converting it. For tables this is
// broad: any table matches any value type and any array type that reaches the switch, since
// neither its fields nor its elements are looked at.
bool KorvalithObject::matchType(lua_State* L, int p, int luaType, const Type* t) {
  const TestedTypes& k = Tested();
  if (t == k.object) return true;
  if (t == k.type && isTypeTable(L, p)) {
    lua_pop(L, 1);  // the overload test leaves the stack as it found it
    return true;
  }
  // Stands before the switch so that character and byte arrays match strings only; the table case
  // would otherwise accept a table for them as for other arrays.
  if (t == k.charArray || t == k.byteArray) return luaType == LUA_TSTRING;
  switch (luaType) {
    case LUA_TNIL: return !t->IsValueType();
    case LUA_TBOOLEAN: return t == k.boolean;
    case LUA_TNUMBER: return t->IsPrimitive() || t->IsEnum();
    case LUA_TSTRING: return t == k.string;
    case LUA_TTABLE:
      return t == k.table || t->IsArray() || t->IsValueType() || luaS_subclassof(L, p, t->Name().c_str()) == 1;
    case LUA_TFUNCTION: return t == k.function || t->BaseType() == k.multicast;
    case LUA_TUSERDATA: {
      int64_t slot = luaS_rawnetobj(L, p);
      return MatchObject(slot > 0 ? Cache(L)->getSlot(slot) : nullptr, t);
    }
    case LUA_TTHREAD: return t == k.thread;
    default: return false;
  }
}

// Works out matchType's answers for t ahead of a call, one bit per script type. A bit in accept is
// a yes, a bit in ask means the value itself must be examined, and neither is a no. For the byte
// array type, accept holds the string bit alone and ask stays empty. A change to matchType's rules
// has to be made here too.
KorvalithObject::TypeTest KorvalithObject::typeTestOf(const Type* t) {
  const TestedTypes& k = Tested();
  TypeTest r;
  if (t == k.object) {
    r.accept = ~0u;
    return r;
  }
  auto accept = [&r](int luaType, bool yes) {
    if (yes) r.accept |= ScriptTypeBit(luaType);
  };
  if (t == k.charArray || t == k.byteArray) {
    accept(LUA_TSTRING, true);
    return r;
  }
  // As matchType's switch; a type table, a script-class instance and a handle are the
  // value's own answers.
  accept(LUA_TNIL, !t->IsValueType());
  accept(LUA_TBOOLEAN, t == k.boolean);
  accept(LUA_TNUMBER, t->IsPrimitive() || t->IsEnum());
  accept(LUA_TSTRING, t == k.string);
  // Type itself is left out because matchType first looks for a type table there, which depends on
  // the value.
  if (t != k.type && (t == k.table || t->IsArray() || t->IsValueType()))
    accept(LUA_TTABLE, true);
  else
    r.ask |= ScriptTypeBit(LUA_TTABLE);
  accept(LUA_TFUNCTION, t == k.function || t->BaseType() == k.multicast);
  r.ask |= ScriptTypeBit(LUA_TUSERDATA);
  accept(LUA_TTHREAD, t == k.thread);
  return r;
}

namespace {
// True when the table at slot p surely has no "__base" key, read in place from a hash part
// of a few nodes (none of them live, or none holding that key); false where the C API must
// look.
bool NoInstanceKey(lua_State* L, int p) {
  const uint64_t* s = StackSlots::Slot(L, p);
  if (!s || !StackSlots::TablesOn() || !StackTables::IsTable(*s)) return false;
  const char* t = StackTables::Header(*s);
  const uint32_t mask = StackTables::NodeMask(t);
  // Bounds the scan to 16 nodes; larger tables are left to the C API.
  if (mask >= 16) return false;
  // A list such as {1, 2, 3} usually has no live hash node, and then the answer is known without
  // fetching the key.
  bool empty = true;
  for (uint32_t i = 0; i <= mask && empty; ++i) {
    uint64_t key, value;
    StackTables::Node(t, i, key, value);
    empty = value == StackTables::kNil;
  }
  if (empty) return true;
  KorvalithState* st = KorvalithState::get(L);
  if (!st) return false;
  // Lua strings of this length are interned, so equal text means equal bits and the scan can
  // compare keys as numbers. The key is fetched once per state, and the registry reference keeps
  // it alive so that the bits stay valid.
  if (!st->instanceKey) {
    lua_pushliteral(L, "__base");
    st->instanceKey = *StackSlots::Slot(L, lua_gettop(L));
    luaL_ref(L, LUA_REGISTRYINDEX);
  }
  for (uint32_t i = 0; i <= mask; ++i) {
    uint64_t key, value;
    StackTables::Node(t, i, key, value);
    // A key left over with a nil value counts as found too; that merely sends the caller to the
    // full test.
    if (key == st->instanceKey) return false;
  }
  return true;
}
}  // namespace

bool KorvalithObject::MatchScan::Ask(int p, const Type* t) {
  // A table is asked about only for a class (and for a type table): without "__base" it is
  // no instance of any class.
  if (luaType_[p] == LUA_TTABLE && t != Tested().type && NoInstanceKey(L_, p)) return false;
  if (luaType_[p] != LUA_TUSERDATA) return matchType(L_, p, luaType_[p], t);
  // The object is looked up once per argument and shared by all the forms tested. The separate
  // flag is needed because null is a valid result and could not show that the lookup was done.
  if (!objectRead_[p]) {
    const int64_t slot = HandleSlot(L_, p);
    object_[p] = slot > 0 ? Cache(L_)->getSlot(slot) : nullptr;
    objectRead_[p] = true;
  }
  return MatchObject(object_[p], t);
}

bool KorvalithObject::MatchScan::Matches(int from, const Type* const* types, const TypeTest* tests, int count) {
  // Compares the count before any type: with a top of 4 and arguments from slot 2, only a form
  // with three parameters goes on.
  if (top_ - from + 1 != count) return false;
  for (int i = 0; i < count; ++i)
    if (!Slot(from + i, types[i], tests[i])) return false;
  return true;
}

namespace {
// The counted test of every form: the count first, then each argument in order.
template <class Range, class TypeOfItem>
bool MatchCounted(lua_State* L, int total, int from, const Range& items, TypeOfItem typeOf) {
  // A call with no arguments, where total is from - 1, matches an empty list.
  if (total - from + 1 != static_cast<int>(std::size(items))) return false;
  int p = from;
  for (const auto& item : items)
    if (!KorvalithObject::matchType(L, p++, typeOf(item))) return false;
  return true;
}
const Type* Itself(const Type* t) { return t; }
const Type* ParamType(const OvyraEngine::ParameterInfo& p) { return p.type; }
}  // namespace

bool KorvalithObject::matchType(lua_State* L, int total, int from, const std::vector<const Type*>& types) {
  return MatchCounted(L, total, from, types, &Itself);
}
bool KorvalithObject::matchType(lua_State* L, int total, int from, std::initializer_list<const Type*> types) {
  return MatchCounted(L, total, from, types, &Itself);
}
bool KorvalithObject::matchType(lua_State* L, int total, int from, const std::vector<OvyraEngine::ParameterInfo>& params) {
  return MatchCounted(L, total, from, params, &ParamType);
}

const Type* KorvalithObject::FindType(const std::string& name) { return Type::Find(name); }

// Splits a delegate argument into an operation and a function: 0 for a plain value, 1 for adding,
// 2 for removing. {"+=", f} pushes f and returns 1; a table with anything else first pushes its
// second item and returns 2. A bare function is pushed as a copy, but nil and userdata push
// nothing, so 0 alone does not tell a caller whether the stack grew.
int KorvalithObject::extractFunction(lua_State* L, int p) {
  p = LuaDLL::lua_absindex(L, p);
  switch (lua_type(L, p)) {
    case LUA_TTABLE: {
      lua_rawgeti(L, p, 1);
      lua_pushliteral(L, "+=");
      bool add = lua_rawequal(L, -1, -2) != 0;
      lua_pop(L, 2);
      lua_rawgeti(L, p, 2);
      return add ? 1 : 2;
    }
    case LUA_TFUNCTION: lua_pushvalue(L, p); return 0;
    case LUA_TNIL:
    case LUA_TUSERDATA: return 0;
    default: throw Exception("expect valid Delegate");
  }
}

}  // namespace Korvalith
