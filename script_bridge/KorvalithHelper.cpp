/*
 * Builds the script-side table "Korvalith" and the functions reached through it. Each entry takes
 * its arguments from the Lua stack, does its work in an Impl function run under Protect, and
 * leaves its result on the stack. reg must run once the KorvalithState exists, because it also
 * compiles the Lua chunk that becomes the Class function. Iteration spans two calls: iter wraps a
 * list or array in an Enumerator, and the returned closure advances it one element per call.
 */
#include "script_bridge/KorvalithHelper.h"

#include "engine/core/Boxed.h"
#include "engine/core/Collections.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/KorvalithVarObject.h"
#include "script_bridge/LuaVar.h"

namespace Korvalith {

using OvyraEngine::Array;
using OvyraEngine::ByteArray;
using OvyraEngine::Exception;
using OvyraEngine::Format;
using OvyraEngine::MakeRef;

const Type* LuaOut::StaticType() {
  static const Type* t =
      Type::Register({"LuaOut", "Korvalith", OvyraEngine::kGameModule, Object::StaticType(), 0, nullptr});
  return t;
}

const Type* Action::StaticType() {
  // Invoke is added inside the initializer, so registering the type and adding its member happen
  // together, once. Adding it after the initializer would append another Invoke on each call.
  static const Type* t = [] {
    const Type* type = Type::Register({"Action", "Ovyra", OvyraEngine::kCoreModule,
                                       OvyraEngine::MulticastDelegateRoot(), OvyraEngine::kTypeDelegate, nullptr});
    OvyraEngine::MemberInfo invoke;
    invoke.name = "Invoke";
    invoke.kind = OvyraEngine::MemberKind::Method;
    // The cast is unchecked, so self must really be an Action. Arguments are ignored, and null
    // stands for the void result.
    invoke.invoke = [](Object* self, const OvyraEngine::ObjectArgs&) -> Ref<Object> {
      static_cast<Action*>(self)->Invoke();
      return nullptr;
    };
    type->AddMember(std::move(invoke));
    return type;
  }();
  return t;
}

Ref<LuaOut> Helper::luaOut() {
  // One shared marker for the whole process: every call returns a reference to the same object, so
  // it can be recognised by identity.
  static Ref<LuaOut> out = MakeRef<LuaOut>();
  return out;
}

// Lua source that derives a script class from a native type table. The globals it needs are
// captured as locals, so later changes to them by scripts have no effect here. Reading a key on an
// instance tries the script members first, then the native object; the test is against nil, so a
// member holding false still hides the native one. A write goes to the native object first and
// lands in the wrapper table only if that raises an error. A table passed as `instance` is shared
// by all objects of the class, so per-object state belongs on the object.
const char* const Helper::classfunc = R"LUA(
local getmetatable, setmetatable, rawset, pcall = getmetatable, setmetatable, rawset, pcall
return function(base, static, instance)
  local mt = getmetatable(base)
  local class = static or {}
  setmetatable(class, {
    __index = base,
    __call = function(...)
      local r = mt.__call(...)
      local members = instance or {}
      local obj = { __base = r }
      setmetatable(obj, {
        __index = function(t, k)
          local v = members[k]
          if v == nil then v = r[k] end
          return v
        end,
        __newindex = function(t, k, v)
          local ok = pcall(function() r[k] = v end)
          if not ok then rawset(t, k, v) end
        end,
      })
      if members.ctor then members.ctor(obj, ...) end
      return obj
    end,
  })
  return class
end
)LUA";

namespace {

// Walks a list or an array; what `iter` hands to its step function.
class Enumerator final : public Object {
 public:
  explicit Enumerator(Ref<Object> src) : src_(std::move(src)) {}
  static const Type* StaticType() {
    static const Type* t =
        Type::Register({"Enumerator", "Korvalith", OvyraEngine::kGameModule, Object::StaticType(), 0, nullptr});
    return t;
  }
  const Type* GetType() const override { return StaticType(); }
  bool MoveNext(Ref<Object>& current) {
    if (auto* l = dynamic_cast<OvyraEngine::ListBase*>(src_.Get())) {
      // The count is read again at every step, so items appended during the loop are visited too.
      // With 3 items, indices 0, 1 and 2 are returned and the fourth call gives false.
      if (index_ >= l->Count()) return false;
      current = l->GetItem(index_++);
      return true;
    }
    if (auto* a = dynamic_cast<Array*>(src_.Get())) {
      if (index_ >= a->Length()) return false;
      current = a->GetValue(index_++);
      return true;
    }
    return false;
  }

 private:
  Ref<Object> src_;
  int index_ = 0;
};

// Must accept the same kinds that MoveNext handles; a kind added only here would pass the check in
// iter and then yield nothing.
bool IsEnumerable(Object* o) { return dynamic_cast<OvyraEngine::ListBase*>(o) || dynamic_cast<Array*>(o); }

const Type* HelperType() {
  static const Type* t =
      Type::Register({"Korvalith", "", OvyraEngine::kGameModule, Object::StaticType(), OvyraEngine::kTypeStatic, nullptr});
  return t;
}

// Lua's generic for calls this closure directly and stops when the first result is nil. It
// therefore returns a bare count, 0 at the end and 1 for an element, instead of going through ok
// as the Impl functions do. The Enumerator in upvalue 1 keeps the position between calls.
int IterStep(lua_State* L) {
  return ProtectRaise(L, [](lua_State* L) {
    auto* e = dynamic_cast<Enumerator*>(KorvalithObject::checkObj(L, lua_upvalueindex(1)));
    Ref<Object> current;
    if (!e || !e->MoveNext(current)) return 0;
    KorvalithObject::pushVar(L, current);
    return 1;
  });
}

int CreateActionImpl(lua_State* L) {
  Ref<LuaFunction> f;
  KorvalithObject::checkType(L, 1, f);
  // The lambda holds its own reference to the Lua function, so the function stays referenced as
  // long as the action exists. With a null function, invoking the action does nothing.
  auto a = MakeRef<Action>([f] {
    if (f) f->call();
  });
  KorvalithObject::pushVar(L, a.Get());
  return KorvalithObject::ok(L, 1);
}

const Type* FindOrFail(lua_State* L) {
  std::string name;
  KorvalithObject::checkType(L, 1, name);
  const Type* t = KorvalithObject::FindType(name);
  if (!t) throw Exception(Format("Can't find {0} to create", name));
  return t;
}

int CreateClassImpl(lua_State* L) {
  const Type* t = FindOrFail(L);
  int top = lua_gettop(L);
  // The first constructor whose parameters match wins, so the order of Constructors() decides
  // between overloads. Argument 1 is the type name, so parameter i sits at stack index 2 + i: a
  // two-parameter constructor reads slots 2 and 3.
  for (const OvyraEngine::MemberInfo* c : t->Constructors()) {
    if (!c->invoke || !KorvalithObject::matchType(L, top, 2, c->parameters)) continue;
    OvyraEngine::ObjectArgs args;
    for (size_t i = 0; i < c->parameters.size(); ++i) {
      Ref<Object> a = KorvalithObject::checkVar(L, 2 + static_cast<int>(i));
      args.push_back(KorvalithObject::changeType(a, c->parameters[i].type));
    }
    Ref<Object> obj = c->invoke(nullptr, args);
    KorvalithObject::pushVar(L, obj);
    return KorvalithObject::ok(L, 1);
  }
  return KorvalithObject::ok(L);
}

int GetClassImpl(lua_State* L) {
  const Type* t = FindOrFail(L);
  KorvalithObject::pushVar(L, MakeRef<LuaClassObject>(t).Get());
  return KorvalithObject::ok(L, 1);
}

int IterImpl(lua_State* L) {
  Object* o = KorvalithObject::checkObj(L, 1);
  if (!IsEnumerable(o)) throw Exception("passed in object isn't enumerable");
  KorvalithObject::pushVar(L, MakeRef<Enumerator>(Ref<Object>(o)).Get());
  lua_pushcclosure(L, &IterStep, 1);
  return KorvalithObject::ok(L, 1);
}

int ToStringImpl(lua_State* L) {
  Object* o = KorvalithObject::checkObj(L, 1);
  if (!o) {
    lua_pushnil(L);
  } else if (auto* b = dynamic_cast<ByteArray*>(o)) {
    // The length is passed explicitly, so zero bytes inside the array survive. This case must come
    // before the general one, which would give the object's ToString text instead of its content.
    lua_pushlstring(L, reinterpret_cast<const char*>(b->items.data()), b->items.size());
  } else {
    KorvalithObject::pushValue(L, o->ToString());
  }
  return KorvalithObject::ok(L, 1);
}

int AsImpl(lua_State* L) {
  // Only userdata and tables carry their own metatable; for any other kind the VM would
  // change the one shared by every string, number or boolean.
  if (lua_type(L, 1) != LUA_TUSERDATA && lua_type(L, 1) != LUA_TTABLE) throw Exception("No matched object of param 1");
  if (!KorvalithObject::isTypeTable(L, 2)) throw Exception("No matched type of param 2");
  lua_pushliteral(L, "__fullname");
  // A raw read looks only in the type table itself and cannot trigger an __index handler.
  lua_rawget(L, 2);
  std::string aq = LuaInterface::LuaDLL::ToText(L, -1).value_or("");
  lua_pop(L, 1);
  lua_getfield(L, LUA_REGISTRYINDEX, aq.c_str());
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    throw Exception("No matched type of param 2");
  }
  // Replaces the metatable on the value itself and pops it. No copy is made: the caller gets back
  // the same object, and every other reference to it sees the change.
  lua_setmetatable(L, 1);
  lua_pushvalue(L, 1);
  return KorvalithObject::ok(L, 1);
}

// A missing argument counts as null, like nil. Plain values never do: 0, false and an ordinary
// table all give false.
int IsNullImpl(lua_State* L) {
  int t = lua_type(L, 1);
  bool isNull = false;
  if (t == LUA_TNIL || t == LUA_TNONE) {
    isNull = true;
  } else if (t == LUA_TUSERDATA || KorvalithObject::isLuaClass(L, 1)) {
    // checkObj already reads a destroyed engine object as null.
    isNull = KorvalithObject::checkObj(L, 1) == nullptr;
  }
  lua_pushboolean(L, isNull);
  return KorvalithObject::ok(L, 1);
}

int MakeArrayImpl(lua_State* L) {
  const Type* element = nullptr;
  KorvalithObject::checkType(L, 1, element);
  KorvalithObject::CheckLuaType(L, 2, LUA_TTABLE);
  if (!element) throw Exception("MakeArray needs an element type");
  int n = luaS_objlen(L, 2);
  Ref<Array> arr = Array::CreateInstance(element, n);
  // Lua counts from 1 and the array from 0, so with n = 3 items 1 to 3 go to slots 0 to 2. Popping
  // each item keeps the stack from growing with the table's length.
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, 2, i);
    Ref<Object> v = KorvalithObject::checkVar(L, -1);
    lua_pop(L, 1);
    arr->SetValue(i - 1, KorvalithObject::changeType(v, element));
  }
  KorvalithObject::pushObject(L, arr.Get());
  return KorvalithObject::ok(L, 1);
}

int ToBytesImpl(lua_State* L) {
  Ref<ByteArray> bytes;
  if (KorvalithObject::checkBinaryString(L, 1, bytes) && bytes)
    KorvalithObject::pushObject(L, static_cast<Array*>(bytes.Get()));
  else
    lua_pushnil(L);
  return KorvalithObject::ok(L, 1);
}

int GetOutImpl(lua_State* L) {
  KorvalithObject::pushVar(L, Helper::luaOut().Get());
  return KorvalithObject::ok(L, 1);
}

int GetVersionImpl(lua_State* L) {
  lua_pushinteger(L, KorvalithObject::VersionNumber);
  return KorvalithObject::ok(L, 1);
}

}  // namespace

// The Impl functions throw Exception on bad input, so Lua is given these wrappers and not the Impl
// functions themselves.
int Helper::CreateAction(lua_State* L) { return Protect(L, &CreateActionImpl); }
int Helper::CreateClass(lua_State* L) { return Protect(L, &CreateClassImpl); }
int Helper::GetClass(lua_State* L) { return Protect(L, &GetClassImpl); }
int Helper::iter(lua_State* L) { return Protect(L, &IterImpl); }
int Helper::ToString(lua_State* L) { return Protect(L, &ToStringImpl); }
int Helper::As(lua_State* L) { return Protect(L, &AsImpl); }
int Helper::IsNull(lua_State* L) { return Protect(L, &IsNullImpl); }
int Helper::MakeArray(lua_State* L) { return Protect(L, &MakeArrayImpl); }
int Helper::ToBytes(lua_State* L) { return Protect(L, &ToBytesImpl); }
int Helper::get_out(lua_State* L) { return Protect(L, &GetOutImpl); }
int Helper::get_version(lua_State* L) { return Protect(L, &GetVersionImpl); }

void Helper::reg(lua_State* L) {
  luaOut();
  KorvalithObject::getTypeTable(L, "Korvalith");
  KorvalithObject::addMember(L, &CreateAction, "CreateAction", false);
  KorvalithObject::addMember(L, &CreateClass, "CreateClass", false);
  KorvalithObject::addMember(L, &GetClass, "GetClass", false);
  KorvalithObject::addMember(L, &iter, "iter", false);
  KorvalithObject::addMember(L, &ToString, "ToString", false);
  KorvalithObject::addMember(L, &As, "As", false);
  KorvalithObject::addMember(L, &IsNull, "IsNull", false);
  KorvalithObject::addMember(L, &MakeArray, "MakeArray", false);
  KorvalithObject::addMember(L, &ToBytes, "ToBytes", false);
  KorvalithObject::addMember(L, "out", &get_out, nullptr, false);
  KorvalithObject::addMember(L, "version", &get_version, nullptr, false);

  KorvalithState* st = KorvalithState::get(L);
  Ref<Object> f = st ? st->doString(classfunc, "Korvalith.Class") : nullptr;
  auto* fn = dynamic_cast<LuaFunction*>(f.Get());
  // One test covers three failures: no state for L, no result from the chunk, and a result that is
  // not a function.
  if (!fn) throw Exception("the Class chunk did not give a function");
  fn->push(L);
  // With the function on top, -3 is the slot two below it. lua_setfield pops the function, which
  // leaves the stack as createTypeMetatable needs it, so nothing may be left pushed in between.
  lua_setfield(L, -3, "Class");
  KorvalithObject::createTypeMetatable(L, nullptr, HelperType(), nullptr);
}

}  // namespace Korvalith
