#pragma once
// Typed callables from script values, and their invocation from native code.
//
// A script function gets one adapter (LuaDelegate, found again through "__LuaDelegate");
// the adapter keeps the one typed callable made for it weakly, and the callable's closure
// holds the adapter. Converting the same function again gives the same callable while it
// lives; after the last holder drops it, the next conversion builds a new one.
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/LuaVar.h"

namespace Korvalith {

namespace delegation_detail {

// A script callable's result as the callable type's result: integers through the
// machine's integer read (numeric strings pass), booleans strictly, objects by the class
// check. A missing result, or one of another type, is the conversion failure.
template <class R>
R ReadResult(lua_State* L, int p) {
  if (lua_type(L, p) == LUA_TNONE)
    throw OvyraEngine::InvalidCastException("Specified cast is not valid: the script function returned nothing");
  if constexpr (std::is_same_v<R, bool>) {
    if (lua_type(L, p) != LUA_TBOOLEAN)
      throw OvyraEngine::InvalidCastException(OvyraEngine::Format(
          "Specified cast is not valid: expect boolean, got {0}", lua_typename(L, lua_type(L, p))));
    return lua_toboolean(L, p) != 0;
  } else if constexpr (std::is_integral_v<R> || std::is_enum_v<R>) {
    return static_cast<R>(KorvalithObject::ResultInteger(L, p));
  } else if constexpr (OvyraEngine::IsRef<R>::value) {
    R v;
    KorvalithObject::checkType(L, p, v);
    return v;
  } else {
    return Kit::Get<R>(L, p);
  }
}

template <class D, class Sig>
struct Closure;
template <class D, class R, class... A>
struct Closure<D, R(A...)> {
  static typename D::Fn Make(Ref<LuaDelegate> adapter) {
    return [adapter](A... args) -> R {
      // The owner thread first: off it nothing of the script state is touched.
      KorvalithState* st = adapter->state();
      if (!st || st->IsClosed() || !st->isMainThread()) {
        OvyraEngine::Debug::LogError("Can't call lua function in bg thread");
        if constexpr (!std::is_void_v<R>) return R{};
        else return;
      }
      lua_State* L = st->L();
      int top = lua_gettop(L);
      struct Restore {
        lua_State* L;
        int top;
        ~Restore() { lua_settop(L, top); }
      } restore{L, top};
      // The state and the thread are checked above: the handler, then the function, go
      // straight under the arguments (no second check, no reordering of the stack).
      lua_pushcfunction(L, KorvalithState::errorFunc);
      const int h = top + 1;
      adapter->push(L);
      if (!lua_isfunction(L, -1)) throw OvyraEngine::Exception("Call invalid function.");
      (Kit::Push(L, args), ...);
      // A failed call has been reported by the error function. Without a result it counts
      // as done; with one, the missing result is the conversion failure the invoker sees,
      // so a failed comparison or predicate is never taken for an answer.
      const bool called =
          KorvalithState::protectedCall(L, static_cast<int>(sizeof...(A)), LUA_MULTRET, h) == 0;
      if (!called) lua_pop(L, 1);
      (void)called;
      if constexpr (!std::is_void_v<R>) {
        if (!called) lua_settop(L, h);
        return ReadResult<R>(L, h + 1);
      }
    };
  }
};

}  // namespace delegation_detail

class LuaDelegation : public KorvalithObject {
 public:
  // Slot p as a callable of exactly type D, with the operation code of the value
  // (0 replace, 1 add for {"+=", f}, 2 remove for any other two-element table).
  // nil gives null; a userdata must hold a D; a function is adapted (or found again).
  template <class D>
  static bool checkDelegate(lua_State* L, int p, Ref<D>& out, int& op) {
    p = LuaInterface::LuaDLL::lua_absindex(L, p);
    if (lua_type(L, p) == LUA_TFUNCTION) {
      // The common case: a plain function replaces, and is looked up where it stands.
      op = 0;
      out = Adapt<D>(L, p, true);
      return true;
    }
    int top = lua_gettop(L);
    op = extractFunction(L, p);
    struct Restore {
      lua_State* L;
      int top;
      ~Restore() { lua_settop(L, top); }
    } restore{L, top};
    if (lua_gettop(L) == top) {  // nil or a userdata: nothing was pushed
      if (lua_type(L, p) != LUA_TUSERDATA) {
        out = nullptr;
        return true;
      }
      out = heldDelegate<D>(checkObj(L, p));
      return true;
    }
    switch (lua_type(L, -1)) {
      case LUA_TNIL: out = nullptr; return true;
      case LUA_TFUNCTION: break;
      case LUA_TUSERDATA: out = heldDelegate<D>(checkObj(L, -1)); return true;
      default: throw OvyraEngine::Exception("expect valid Delegate");
    }
    out = Adapt<D>(L, lua_gettop(L));
    return true;
  }

  // The callable a userdata holds, given its live object (null for none): exactly a D.
  template <class D>
  static Ref<D> heldDelegate(Object* held) {
    if (held && held->GetType() != D::StaticType()) throw TypeMismatch(held, D::StaticType());
    return Ref<D>(static_cast<D*>(held));
  }

  // A stored callable set by an assignment: 0 replaces, 1 combines, 2 removes; nil clears.
  template <class D>
  static void assignDelegate(lua_State* L, int p, Ref<D>& field) {
    Ref<D> value;
    int op = 0;
    checkDelegate<D>(L, p, value, op);
    switch (op) {
      case 1: field = OvyraEngine::CombineDelegates(field, value); break;
      case 2: field = OvyraEngine::RemoveDelegate(field, value); break;
      default: field = value; break;
    }
  }

 private:
  // The callable of the function at p: the one its adapter made, of exactly type D, or a new one.
  // p is absolute; known is true when it is known to hold a function.
  template <class D>
  static Ref<D> Adapt(lua_State* L, int p, bool known = false) {
    // Found again: the adapter's callable, without taking the adapter itself.
    if (Ref<Object> found = known ? adaptedCallableOfFunction(L, p) : adaptedCallable(L, p)) {
      if (found->GetType() != D::StaticType()) throw TypeMismatch(found.Get(), D::StaticType());
      return Ref<D>::Adopt(static_cast<D*>(found.Detach()));
    }
    Ref<LuaDelegate> adapter;
    checkType(L, p, adapter);
    Ref<Object> cached = adapter->d();
    if (cached) {
      if (cached->GetType() != D::StaticType()) throw TypeMismatch(cached.Get(), D::StaticType());
      return Ref<D>::Adopt(static_cast<D*>(cached.Detach()));
    }
    KorvalithState* st = adapter->state();
    if (st) st->BeforeCallableMade();
    Ref<D> made = OvyraEngine::MakeDelegate<D>(delegation_detail::Closure<D, typename D::Signature>::Make(adapter),
                                               adapter.Get());
    adapter->SetD(made.Get());
    if (st) {
      // Found again on the owner thread without locks: its storage is freed there only.
      made->DeferStorageTo(st->callableStorage());
      st->SetAdaptedCell(adapter->GetRef(), made->WeakCellOf());
    }
    return made;
  }

  static OvyraEngine::InvalidCastException TypeMismatch(const Object* got, const Type* want) {
    return OvyraEngine::InvalidCastException(
        OvyraEngine::Format("type mismatch: expect {0}, got {1}", want->Name(), got->GetType()->Name()));
  }
};

namespace Kit {

template <class D>
Ref<D> ReadCallable(lua_State* L, int p) {
  Ref<D> v;
  int op = 0;
  LuaDelegation::checkDelegate<D>(L, p, v, op);
  return v;
}

template <class D>
Ref<D> ReadHeldCallable(Object* held) {
  return LuaDelegation::heldDelegate<D>(held);
}

namespace detail {
template <auto P, Form M>
int DelegateSetAs(lua_State* L) {
  return Run<M>(L, [](lua_State* L) {
    return [&]<class C, class V>(V C::*) {
      C* self = KorvalithObject::checkSelf<C>(L);
      LuaDelegation::assignDelegate<typename IsRef<V>::Pointee>(L, 2, self->*P);
      Begin<M>(L);
      return Done<M>(0);
    }(decltype(P){});
  });
}
}  // namespace detail

template <auto P>
int DelegateSetter(lua_State* L) {
  (void)detail::Forms<&DelegateSetter<P>, &detail::DelegateSetAs<P, Form::Raising>>::filed;
  return detail::DelegateSetAs<P, Form::Flagged>(L);
}

// A stored callable as a property: f = fn replaces, {"+=", fn} combines, any other
// {x, fn} removes, nil clears. Read as the callable's handle, unless write-only.
//   Kit::DelegateField<&Widget::onClick>("onClick"),
//   Kit::DelegateField<&Widget::destroyCallback, Kit::Access::WriteOnly>("destroyCallback")
template <auto P, Access A = Access::ReadWrite>
constexpr MemberDecl DelegateField(const char* name) {
  return {name, nullptr, A == Access::WriteOnly ? nullptr : &Getter<P>,
          A == Access::ReadOnly ? nullptr : &DelegateSetter<P>, true, true};
}

}  // namespace Kit

}  // namespace Korvalith
