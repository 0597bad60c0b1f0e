#pragma once
// The operations every bound function is made of: reading arguments ("check"), writing
// results ("push"), overload tests, the true/false return convention, and the class
// registration calls. All are static; bound functions are plain lua_CFunctions.
#include <cmath>
#include <cstdint>
#include <limits>
#include <functional>
#include <optional>
#include <type_traits>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Boxed.h"
#include "engine/core/Exception.h"
#include "engine/core/NumberCast.h"
#include "engine/core/TextFormat.h"
#include "script_bridge/LuaDLL.h"
#include "script_bridge/ObjectCache.h"
#include "script_bridge/StackSlots.h"

namespace OvyraEngine {
struct Vector2;
struct Vector3;
struct Vector4;
struct Quaternion;
struct Color;
struct Color32;
struct LayerMask;
struct RaycastHit;
struct RaycastHit2D;
}  // namespace OvyraEngine

namespace Korvalith {

using LuaInterface::LuaCSFunction;
using OvyraEngine::Array;

class LuaFunction;
class LuaTable;
class LuaThread;
class LuaDelegate;
class KorvalithState;

// A native function as an object: what reflection hands to scripts for a method, and
// what pushVar turns back into a script function.
class CSFunction final : public Object {
 public:
  explicit CSFunction(std::function<int(lua_State*)> f) : fn(std::move(f)) {}
  static const Type* StaticType();
  const Type* GetType() const override { return StaticType(); }
  std::function<int(lua_State*)> fn;
  // Set when fn is a plain C function that pushVar can push wrapped.
  LuaCSFunction raw = nullptr;
};

// A failure whose script text is its message alone, without the exception's type: the
// frame's own texts that scripts compare whole ("No matched override function to call").
class BareTextException final : public OvyraEngine::Exception {
 public:
  using Exception::Exception;
};

// A script function called from native code raised; its error handler has reported it.
class ScriptCallFailed final : public OvyraEngine::Exception {
 public:
  using Exception::Exception;
};

class KorvalithObject {
 public:
  static constexpr int VersionNumber = 4113;
  static constexpr const char* DelgateTable = "__LuaDelegate";
  // Class tables hold the kit's members compiled into raising functions; off, they hold
  // the flagged functions behind the state's wrapper, as values pushed elsewhere do.
  static inline bool compiledMembers = true;

  // ---- return convention
  static int ok(lua_State* L) {
    lua_pushboolean(L, 1);
    return 1;
  }
  // After n results were pushed: true goes below them. (The kit pushes true first.)
  static int ok(lua_State* L, int n) {
    lua_pushboolean(L, 1);
    lua_insert(L, -(n + 1));
    return n + 1;
  }
  // The raising form of a kit member, filed by the kit for each flagged form it makes.
  static void FileRaisingForm(LuaCSFunction flagged, LuaCSFunction raising);
  static LuaCSFunction RaisingFormOf(LuaCSFunction flagged);
  static bool IsRaisingForm(LuaCSFunction f);
  // The native function behind a value the state's function push made (slot idx), or
  // null for any other value.
  static LuaCSFunction WrappedFunction(lua_State* L, int idx);
  // Pushes what a class table holds for f: its raising form when there is one (and
  // compiledMembers is on), else f behind the state's wrapper.
  static void pushMember(lua_State* L, LuaCSFunction f);
  static int error(lua_State* L, const std::exception& e);
  // The script text of a failure: "Type: message", or the message alone for a
  // BareTextException.
  static std::string ErrorText(const std::exception& e);
  // A failure's full text: ErrorText, then the trace line of the bound function it left
  // ("\n  at Util.IsZero") when registration named that function; a bare text alone.
  // Without f, the function is the C function now running in L (for the state's wrapper,
  // the function behind it).
  static std::string FailureText(lua_State* L, const std::exception& e, LuaCSFunction f = nullptr);
  static void nameFunction(lua_State* L, LuaCSFunction f, std::string name);
  static int error(lua_State* L, const std::string& text);
  template <class... A>
  static int error(lua_State* L, std::string_view format, const A&... args);
  static void assert_(bool cond, const std::string& text) {
    if (!cond) throw OvyraEngine::Exception(text);
  }
  // Message handler for a protected call: its slot, or 0 off the owner thread.
  static int pushTry(lua_State* L);

  // ---- checks (slot p)
  // The machine's type checks (booleans, integers, numbers, enumerations, functions,
  // tables, threads, delegates, layer masks) take only a value of the script type itself:
  // a numeric string is no number here. Anything else throws "arg {0} expect {1}, got {2}"
  // (slot, expected and found type names as the interpreter names them, "no value" for a
  // missing slot), which the bound function turns into its false-plus-text result. Only
  // the results read back from script callables accept numeric strings (ResultInteger).
  static bool checkType(lua_State* L, int p, bool& v) {
    CheckLuaType(L, p, LUA_TBOOLEAN);
    v = lua_toboolean(L, p) != 0;
    return true;
  }
  // Numbers inline: one read of the slot. Low bits kept to the target width, as the
  // machine's integer read gives them.
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && sizeof(I) <= 4)
  static bool checkType(lua_State* L, int p, I& v) {
    v = static_cast<I>(CheckInteger(L, p));
    return true;
  }
  static bool checkType(lua_State* L, int p, int64_t& v) {
    v = TruncSaturate(CheckNumber(L, p));
    return true;
  }
  static bool checkType(lua_State* L, int p, uint64_t& v);
  static bool checkType(lua_State* L, int p, float& v) {
    v = OvyraEngine::NarrowToFloat(CheckNumber(L, p));  // beyond the float range: infinity
    return true;
  }
  static bool checkType(lua_State* L, int p, double& v) {
    v = CheckNumber(L, p);
    return true;
  }
  // Text: a string or number, or an object userdata holding a text; null otherwise (false).
  static bool checkType(lua_State* L, int p, std::optional<std::string>& v);
  static bool checkType(lua_State* L, int p, std::string& v);
  static bool checkType(lua_State* L, int p, Ref<LuaFunction>& v);
  static bool checkType(lua_State* L, int p, Ref<LuaTable>& v);
  static bool checkType(lua_State* L, int p, Ref<LuaThread>& v);
  static bool checkType(lua_State* L, int p, Ref<LuaDelegate>& v);
  // The typed callable the live adapter of the function at p holds, or null (no adapter
  // yet, or none made). The adapter itself is not counted.
  static Ref<Object> adaptedCallable(lua_State* L, int p);
  // The same for a function known to stand at the absolute slot p.
  static Ref<Object> adaptedCallableOfFunction(lua_State* L, int p);
  static bool checkType(lua_State* L, int p, const Type*& v);
  static bool checkType(lua_State* L, int p, void*& v);
  // Value types read as their float components, in order (x, y, z, w / r, g, b, a).
  static void checkVector2(lua_State* L, int p, float out[2]);
  static void checkVector3(lua_State* L, int p, float out[3]);
  static void checkVector4(lua_State* L, int p, float out[4]);
  static void checkQuaternion(lua_State* L, int p, float out[4]);
  static void checkColor(lua_State* L, int p, float out[4]);
  // The engine's value types, read from and pushed as script value-type tables.
  static bool checkType(lua_State* L, int p, OvyraEngine::Vector2& v);
  static bool checkType(lua_State* L, int p, OvyraEngine::Vector3& v);
  static bool checkType(lua_State* L, int p, OvyraEngine::Vector4& v);
  static bool checkType(lua_State* L, int p, OvyraEngine::Quaternion& v);
  static bool checkType(lua_State* L, int p, OvyraEngine::Color& v);
  static void pushValue(lua_State* L, const OvyraEngine::Vector2& v);
  static void pushValue(lua_State* L, const OvyraEngine::Vector3& v);
  static void pushValue(lua_State* L, const OvyraEngine::Vector4& v);
  static void pushValue(lua_State* L, const OvyraEngine::Quaternion& v);
  static void pushValue(lua_State* L, const OvyraEngine::Color& v);
  // A layer mask from a script number (its 32-bit integer).
  static bool checkType(lua_State* L, int p, OvyraEngine::LayerMask& v);
  // Records without a script form of their own travel as boxed copies.
  static void pushValue(lua_State* L, const OvyraEngine::Color32& v);
  static void pushValue(lua_State* L, const OvyraEngine::RaycastHit& v);
  static void pushValue(lua_State* L, const OvyraEngine::RaycastHit2D& v);
  // Files the five with pushVar and checkVar (done by init).
  static void RegisterEngineValueTypes();
  static bool checkBinaryString(lua_State* L, int p, Ref<OvyraEngine::ByteArray>& v);
  static bool checkArray(lua_State* L, int p, std::vector<char16_t>& v);

  // Reference type T: nil or a value whose checkVar is a T.
  template <class T>
  static bool checkType(lua_State* L, int p, Ref<T>& v);
  template <class E>
    requires std::is_enum_v<E>
  static bool checkEnum(lua_State* L, int p, E& v) {
    int64_t n = CheckInteger(L, p);
    v = static_cast<E>(static_cast<int32_t>(n));
    return true;
  }
  template <class T>
  static bool checkValueType(lua_State* L, int p, T& v);
  template <class T>
  static bool checkNullable(lua_State* L, int p, std::optional<T>& v);
  // A table (each element converted) or an array userdata of exactly T[].
  template <class T>
  static bool checkArray(lua_State* L, int p, Ref<OvyraEngine::TypedArray<T>>& v);
  static bool checkArray(lua_State* L, int p, const Type* element, Ref<Array>& v);
  // Slots p..top with the single-value check of T (empty when p is above the top);
  // checkValueParams reads each slot as a boxed record of exactly T.
  template <class T>
  static bool checkParams(lua_State* L, int p, std::vector<T>& v);
  template <class T>
  static bool checkValueParams(lua_State* L, int p, std::vector<T>& v);

  static Object* checkSelf(lua_State* L);
  template <class T>
  static T* checkSelf(lua_State* L);
  // The typed self read's failures, out of line: every bound member reads its self.
  [[noreturn]] static void NoSelf();
  [[noreturn]] static void SelfOfOtherType(const Object* o, const Type* want);
  // The live object of the object userdata at p (one read of the slot), or null.
  static Object* liveObject(lua_State* L, int p);
  static Object* checkObj(lua_State* L, int p);

  static Ref<Object> checkVar(lua_State* L, int p);
  static Ref<Object> checkVar(lua_State* L, int p, const Type* t);
  static Ref<Object> changeType(const Ref<Object>& o, const Type* t);

  // The machine's integer and number reads (script numbers only); the integer is defined
  // for NaN and out-of-range values: truncation toward zero, saturated at the 64-bit range.
  static int64_t CheckInteger(lua_State* L, int p) { return TruncSaturate(CheckNumber(L, p)); }
  static double CheckNumber(lua_State* L, int p) {
    if (const uint64_t* s = StackSlots::Slot(L, p)) [[likely]] {
      uint64_t bits = *s;
      if (!StackSlots::IsNumber(bits)) [[unlikely]] ArgTypeError(L, p, LUA_TNUMBER);
      return StackSlots::NumberOf(bits);
    }
    if (lua_type(L, p) != LUA_TNUMBER) [[unlikely]] ArgTypeError(L, p, LUA_TNUMBER);
    return lua_tonumber(L, p);
  }
  // A script callable's integer result: a number or a numeric string, as the machine
  // converts it; anything else throws the conversion failure.
  static int32_t ResultInteger(lua_State* L, int p);
  // Throws "arg {0} expect {1}, got {2}" for slot p.
  [[noreturn]] static void ArgTypeError(lua_State* L, int p, int expectedType);
  static int64_t TruncSaturate(double d) { return OvyraEngine::TruncToInt64(d); }
  static void CheckLuaType(lua_State* L, int p, int type) {
    if (lua_type(L, p) != type) [[unlikely]] ArgTypeError(L, p, type);
  }

  // ---- pushes
  static void pushValue(lua_State* L, bool v) { lua_pushboolean(L, v); }
  static void pushValue(lua_State* L, int8_t v) { lua_pushinteger(L, v); }
  static void pushValue(lua_State* L, uint8_t v) { lua_pushinteger(L, v); }
  static void pushValue(lua_State* L, int16_t v) { lua_pushinteger(L, v); }
  static void pushValue(lua_State* L, uint16_t v) { lua_pushinteger(L, v); }
  static void pushValue(lua_State* L, char16_t v) { lua_pushinteger(L, v); }
  static void pushValue(lua_State* L, int32_t v) { lua_pushinteger(L, v); }
  static void pushValue(lua_State* L, uint32_t v) { lua_pushnumber(L, static_cast<double>(v)); }
  static void pushValue(lua_State* L, int64_t v) { lua_pushnumber(L, static_cast<double>(v)); }
  static void pushValue(lua_State* L, uint64_t v) { lua_pushnumber(L, static_cast<double>(v)); }
  static void pushValue(lua_State* L, float v) { lua_pushnumber(L, v); }
  static void pushValue(lua_State* L, double v) { lua_pushnumber(L, v); }
  static void pushValue(lua_State* L, const std::string& v) { luaS_pushlstring(L, v.data(), static_cast<int>(v.size())); }
  static void pushValue(lua_State* L, const std::optional<std::string>& v) {
    if (v) pushValue(L, *v); else lua_pushnil(L);
  }
  static void pushValue(lua_State* L, const char* v) {
    if (v) lua_pushstring(L, v); else lua_pushnil(L);
  }
  static void pushValue(lua_State* L, LuaCSFunction f);
  static void pushValue(lua_State* L, const LuaTable* t);
  static void pushValue(lua_State* L, const LuaFunction* f);
  // Any object: nil for null and for a destroyed engine object, else pushVar.
  static void pushValue(lua_State* L, Object* o);
  template <class T>
  static void pushValue(lua_State* L, const Ref<T>& o) { pushValue(L, static_cast<Object*>(o.Get())); }
  template <class E>
    requires std::is_enum_v<E>
  static void pushEnum(lua_State* L, E v) { lua_pushinteger(L, static_cast<int32_t>(v)); }
  static void pushVector2(lua_State* L, const float v[2]) { luaS_pushVector2(L, v[0], v[1]); }
  static void pushVector3(lua_State* L, const float v[3]) { luaS_pushVector3(L, v[0], v[1], v[2]); }
  static void pushVector4(lua_State* L, const float v[4]) { luaS_pushVector4(L, v[0], v[1], v[2], v[3]); }
  static void pushQuaternion(lua_State* L, const float v[4]) { luaS_pushQuaternion(L, v[0], v[1], v[2], v[3]); }
  static void pushColor(lua_State* L, const float v[4]) { luaS_pushColor(L, v[0], v[1], v[2], v[3]); }

  static void pushVar(lua_State* L, Object* o);
  static void pushVar(lua_State* L, const Ref<Object>& o) { pushVar(L, o.Get()); }
  static void pushObject(lua_State* L, Object* o);
  static void pushLightObject(lua_State* L, Object* o) { pushObject(L, o); }
  static void pushObject(lua_State* L, Array* a);

  // Exact-type push table; other modules (the engine's value types) may add entries.
  using PushFunction = void (*)(lua_State* L, Object* o);
  static void RegisterPush(const Type* t, PushFunction f);

  // setBack: the boxed record in slot 1's cache slot, or value-type components (NaN = absent).
  static void setBack(lua_State* L, Object* o);
  static void setBack(lua_State* L, float x, float y);
  static void setBack(lua_State* L, float x, float y, float z);
  static void setBack(lua_State* L, float x, float y, float z, float w);

  // ---- overload tests
  static bool matchType(lua_State* L, int p, int luaType, const Type* t);
  static bool matchType(lua_State* L, int p, const Type* t) { return matchType(L, p, lua_type(L, p), t); }
  static bool matchType(lua_State* L, int total, int from, std::initializer_list<const Type*> types);
  static bool matchType(lua_State* L, int total, int from, const std::vector<const Type*>& types);
  static bool matchType(lua_State* L, int total, int from, const std::vector<OvyraEngine::ParameterInfo>& params);
  // What matchType answers for one type, by script type, worked out once per type: the
  // script types it takes outright, and those whose answer depends on the value (a handle,
  // a table that may be a script-class instance or a type table).
  struct TypeTest {
    uint32_t accept = 0;
    uint32_t ask = 0;
  };
  static TypeTest typeTestOf(const Type* t);
  static constexpr uint32_t ScriptTypeBit(int luaType) { return luaType >= -1 && luaType < 31 ? 1u << (luaType + 1) : 0; }
  // One call's arguments while its forms are tested in order (Kit::Overloads): each slot's
  // script type is read once, and a form that tests a slot against a type already tested
  // there takes that answer. The tests only read the stack, so no answer can change between
  // two forms. Slots past kSlots are tested as matchType tests them.
  class MatchScan {
   public:
    static constexpr int kSlots = 16;
    MatchScan(lua_State* L, int top) : L_(L), top_(top) {
      const int n = top < kSlots ? top : kSlots;
      for (int p = 1; p <= n; ++p) {
        luaType_[p] = lua_type(L, p);
        bit_[p] = ScriptTypeBit(luaType_[p]);
        tested_[p] = nullptr;
        objectRead_[p] = false;
      }
    }
    // matchType(L, top, from, {types[0], ..., types[count - 1]}), with tests[i] the
    // typeTestOf(types[i]).
    bool Matches(int from, const Type* const* types, const TypeTest* tests, int count);
    // The test of slot p against t (test = typeTestOf(t)), as Matches makes it.
    bool Slot(int p, const Type* t, const TypeTest& test) {
      if (p > kSlots) return matchType(L_, p, t);
      const uint32_t bit = bit_[p];
      if (test.accept & bit) return true;
      if (!(test.ask & bit)) return false;
      if (tested_[p] != t) {
        tested_[p] = t;
        result_[p] = Ask(p, t);
      }
      return result_[p];
    }
    // The handle's object that a test of slot p read (null for a freed slot or a foreign
    // userdata), or nothing when no test read one there.
    std::optional<Object*> ObjectRead(int p) const {
      if (p < 1 || p > kSlots || p > top_ || !objectRead_[p]) return std::nullopt;
      return object_[p];
    }

   private:
    bool Ask(int p, const Type* t);
    lua_State* L_;
    int top_;
    int luaType_[kSlots + 1];
    uint32_t bit_[kSlots + 1];
    const Type* tested_[kSlots + 1];
    bool result_[kSlots + 1];
    bool objectRead_[kSlots + 1];
    Object* object_[kSlots + 1];
  };
  static bool isTypeTable(lua_State* L, int p);
  static bool isLuaClass(lua_State* L, int p) { return luaS_subclassof(L, p, nullptr) == 1; }
  static bool isLuaValueType(lua_State* L, int p) { return luaS_checkluatype(L, p, nullptr) == 1; }
  static bool luaTypeCheck(lua_State* L, int p, const char* name) { return luaS_checkluatype(L, p, name) != 0; }
  static const Type* FindType(const std::string& name);
  // 0 replace, 1 add ("+="), 2 remove; pushes the function (nothing for nil/userdata).
  static int extractFunction(lua_State* L, int p);
  static Ref<LuaDelegate> newDelegate(lua_State* L, int p);
  static void removeDelgate(lua_State* L, int r);

  // ---- class registration
  static void init(lua_State* L);
  static void getTypeTable(lua_State* L, const std::string& name);
  static void getEnumTable(lua_State* L, const std::string& name);
  static void newTypeTable(lua_State* L, const std::string& name);
  // By method name: a name ending "_s" is static (suffix dropped), any other an instance member.
  static void addMember(lua_State* L, LuaCSFunction f, const std::string& name);
  static void addMember(lua_State* L, LuaCSFunction f, const std::string& name, bool instance);
  static void addMember(lua_State* L, const std::string& name, LuaCSFunction get, LuaCSFunction set, bool instance);
  static void addMember(lua_State* L, int value, const std::string& name);
  static void createTypeMetatable(lua_State* L, LuaCSFunction con, const Type* self, const Type* parent = nullptr);
  static void createTypeMetatable(lua_State* L, const Type* self) { createTypeMetatable(L, nullptr, self, nullptr); }
  static void reg(lua_State* L, LuaCSFunction f, const std::string& name, const std::string& ns);
  static bool isImplByLua(const Type* t);
  static void checkMethodValid(LuaCSFunction) {}

  // Base object members and metamethods.
  static int luaGC(lua_State* L);
  static int ToString(lua_State* L);
  static int GetHashCode(lua_State* L);
  static int Equals(lua_State* L);
  static int GetType(lua_State* L);
  static int noConstructor(lua_State* L);
  static int typeToString(lua_State* L);
  static int luaAdd(lua_State* L);
  static int luaSub(lua_State* L);
  static int luaMul(lua_State* L);
  static int luaDiv(lua_State* L);
  static int luaUnm(lua_State* L);
  static int luaEq(lua_State* L);
  static int luaLt(lua_State* L);
  static int luaLe(lua_State* L);

 private:
  static ObjectCache* Cache(lua_State* L);
};

// Runs the body of a bound function: a project (or any standard) exception becomes
// false + its "Type: message" text and trace line. No C++ exception ever reaches the VM.
template <class F>
int Protect(lua_State* L, F&& body) {
  try {
    return body(L);
  } catch (const std::exception& e) {
    return KorvalithObject::error(L, e);
  }
}

// A plain lua_CFunction around a function that may throw.
template <int (*F)(lua_State*)>
int Bound(lua_State* L) {
  return Protect(L, F);
}

// A plain (unwrapped) lua_CFunction that may only fail as a script error: any exception
// is raised as one once the body is gone.
template <class F>
int ProtectRaise(lua_State* L, F&& body) {
  std::string message;
  try {
    return body(L);
  } catch (const std::exception& e) {
    message = KorvalithObject::FailureText(L, e);
  }
  lua_pushlstring(L, message.data(), message.size());
  message = std::string();
  return lua_error(L);
}

// ---- templates

template <class... A>
int KorvalithObject::error(lua_State* L, std::string_view format, const A&... args) {
  return error(L, OvyraEngine::Format(format, args...));
}

template <class T>
bool KorvalithObject::checkType(lua_State* L, int p, Ref<T>& v) {
  if (lua_isnil(L, p)) {
    v = nullptr;
    return true;
  }
  Ref<Object> o = checkVar(L, p);
  if (!o) {
    v = nullptr;
    return true;
  }
  T* t = dynamic_cast<T*>(o.Get());
  if (!t) throw OvyraEngine::Exception(OvyraEngine::Format("arg {0} is not type of {1}", p, OvyraEngine::TypeOf<T>()->Name()));
  v = Ref<T>(t);
  return true;
}

template <class T>
bool KorvalithObject::checkValueType(lua_State* L, int p, T& v) {
  Object* o = checkObj(L, p);
  if (!o) throw OvyraEngine::NullReferenceException("Object reference not set to an instance of an object.");
  // The exact record type: another record of the same size is still another type.
  auto* b = dynamic_cast<OvyraEngine::Boxed<T>*>(o);
  if (!b) {
    throw OvyraEngine::InvalidCastException(OvyraEngine::Format(
        "arg {0} expect {1}, got {2}", p, OvyraEngine::TypeOf<T>()->Name(), o->GetType()->Name()));
  }
  if constexpr (!std::is_empty_v<T>) v = b->value;  // a record without fields copies nothing
  return true;
}

template <class T>
bool KorvalithObject::checkNullable(lua_State* L, int p, std::optional<T>& v) {
  if (lua_isnil(L, p)) {
    v.reset();
    return true;
  }
  Ref<Object> o = checkVar(L, p, OvyraEngine::TypeOf<T>());
  if (!o) {
    v.reset();
    return true;
  }
  v = OvyraEngine::Unbox<T>(o);
  return true;
}

template <class T>
bool KorvalithObject::checkArray(lua_State* L, int p, Ref<OvyraEngine::TypedArray<T>>& v) {
  if (lua_type(L, p) == LUA_TTABLE) {
    int n = luaS_objlen(L, p);
    auto arr = OvyraEngine::MakeRef<OvyraEngine::TypedArray<T>>(n);
    p = LuaInterface::LuaDLL::lua_absindex(L, p);
    for (int i = 1; i <= n; ++i) {
      lua_rawgeti(L, p, i);
      if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char16_t>) {
        // A number that fits converts in place, as the general conversion would convert
        // it; anything else takes the general path below, with its texts.
        if (lua_type(L, -1) == LUA_TNUMBER) {
          double d = lua_tonumber(L, -1);
          if constexpr (std::is_floating_point_v<T>) {
            arr->items[static_cast<size_t>(i - 1)] = static_cast<T>(d);
            lua_pop(L, 1);
            continue;
          } else if (d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                     d <= static_cast<double>(std::numeric_limits<T>::max()) &&
                     std::fabs(d) < 9007199254740992.0) {
            arr->items[static_cast<size_t>(i - 1)] = static_cast<T>(std::nearbyint(d));  // half to even
            lua_pop(L, 1);
            continue;
          }
        }
      }
      Ref<Object> e = checkVar(L, -1, OvyraEngine::TypeOf<T>());
      lua_pop(L, 1);
      if (e) {
        arr->items[static_cast<size_t>(i - 1)] = OvyraEngine::Unbox<T>(e);
      } else if constexpr (!std::is_same_v<T, std::string>) {
        // A hole (or nil) has no value of a value element type; a text element stays empty.
        throw OvyraEngine::NullReferenceException("Object reference not set to an instance of an object.");
      }
    }
    v = arr;
    return true;
  }
  auto* held = dynamic_cast<OvyraEngine::TypedArray<T>*>(checkObj(L, p));
  v = Ref<OvyraEngine::TypedArray<T>>(held);
  return held != nullptr;
}

namespace detail {
// Every slot from p to the top, each read by check.
template <class T, class Check>
bool CheckTrailing(lua_State* L, int p, std::vector<T>& v, Check check) {
  int top = lua_gettop(L);
  v.clear();
  if (p > top) return true;
  v.reserve(static_cast<size_t>(top - p + 1));
  for (int i = p; i <= top; ++i) {
    T e{};
    check(L, i, e);
    v.push_back(std::move(e));
  }
  return true;
}
}  // namespace detail

template <class T>
bool KorvalithObject::checkParams(lua_State* L, int p, std::vector<T>& v) {
  return detail::CheckTrailing(L, p, v, [](lua_State* s, int i, T& e) { checkType(s, i, e); });
}

template <class T>
bool KorvalithObject::checkValueParams(lua_State* L, int p, std::vector<T>& v) {
  return detail::CheckTrailing(L, p, v, [](lua_State* s, int i, T& e) { checkValueType(s, i, e); });
}

template <class T>
T* KorvalithObject::checkSelf(lua_State* L) {
  Object* o = liveObject(L, 1);
  if (!o) [[unlikely]] NoSelf();
  if constexpr (requires { static_cast<T*>(o); }) {
    // The registry's base chain mirrors the classes' own, so a match makes the cast exact.
    const Type* want = OvyraEngine::TypeOf<T>();
    for (const Type* t = o->GetType(); t; t = t->BaseType())
      if (t == want) return static_cast<T*>(o);
  }
  T* t = dynamic_cast<T*>(o);
  if (!t) [[unlikely]] SelfOfOtherType(o, OvyraEngine::TypeOf<T>());
  return t;
}

}  // namespace Korvalith
