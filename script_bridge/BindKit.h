#pragma once
// The template kit that bound classes are made from: each produces a plain lua_CFunction
// that reads its arguments with the bridge's checks, calls the native member and returns
// by the true/false convention. A class is one Kit::Class with its ordered rows, named
// from a registration list (see the row forms below and docs/bindings.md).
//
// Enumeration arguments are not range-checked: every 32-bit script number passes. The
// game's enumerations are `enum class ... : int32_t`, so every such value is a defined
// value; code that indexes a table by an enumeration value checks the range there.
#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include <tuple>
#include <type_traits>

#include "engine/core/Delegate.h"
#include "engine/core/Reflect.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/LuaVar.h"

namespace Korvalith::Kit {

using OvyraEngine::FunctionTraits;
using OvyraEngine::IsRef;

// The self of a free function standing in for a member: read from slot 1 with the typed
// self check, so a nil, destroyed or foreign self fails before the function runs.
//   void TransformTranslate(Kit::Self<Transform> t, Vector3 v) { t->Translate(v); }
template <class T>
struct Self {
  T* p;
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
  operator T*() const { return p; }
};
template <class T>
struct IsSelf : std::false_type {};
template <class T>
struct IsSelf<Self<T>> : std::true_type {
  using Class = T;
};

// A class named by a pointer or Ref parameter or result must be complete where the
// member is bound: an incomplete T* still converts to bool, and the member would push
// true instead of the object, or read a boolean.
template <class T>
constexpr bool kComplete = requires { sizeof(T); };
template <class D>
constexpr bool NamesCompleteClass() {
  if constexpr (std::is_pointer_v<D>) {
    using U = std::remove_cv_t<std::remove_pointer_t<D>>;
    if constexpr (std::is_class_v<U>) return kComplete<U>;
  } else if constexpr (IsRef<D>::value) {
    return kComplete<typename IsRef<D>::Pointee>;
  }
  return true;
}
template <class D>
constexpr void RequireComplete() {
  static_assert(NamesCompleteClass<D>(),
                "a pointer or Ref parameter or result of a bound member names a class that is incomplete in this "
                "binding file: include the class's header (an incomplete T* would cross as a bool)");
}

// A trailing parameter list: every slot from its own to the top, each read as a T
// (checkParams, or checkValueParams for records without a script form of their own).
template <class T>
struct Params {
  std::vector<T> items;
};
template <class T>
struct IsParams : std::false_type {};
template <class T>
struct IsParams<Params<T>> : std::true_type {
  using Element = T;
};

// A trailing argument that may be left out (or nil): it then takes Default, or T{} when
// none is given. Default is a whole number: clang 14, which builds the fuzz targets, takes
// no floating template arguments.
//   Kit::Ctor<Color, Kit::Opt<float>, Kit::Opt<float>, Kit::Opt<float>, Kit::Opt<float, 1>>
template <class T, auto Default = nullptr>
struct Opt {
  static T Initial() {
    if constexpr (std::is_same_v<decltype(Default), std::nullptr_t>)
      return T{};
    else
      return static_cast<T>(Default);
  }
  T value = Initial();
  operator T() const { return value; }
};
template <class T>
struct IsOpt : std::false_type {};
template <class T, auto D>
struct IsOpt<Opt<T, D>> : std::true_type {
  using Value = T;
  static constexpr auto kDefault = D;
};

// One form of an overloaded function, picked by its signature, and for a member function
// its class (with const for a const member):
//   Kit::Sig<Quaternion(Vector3)>::Of<&Quaternion::Euler>
//   Kit::Sig<void(float), Widget>::Of<&Widget::Rotate>
template <class S, class C = void>
struct Sig;
template <class R, class... A>
struct Sig<R(A...), void> {
  template <R (*F)(A...)>
  static constexpr R (*Of)(A...) = F;
};
template <class R, class C, class... A>
struct Sig<R(A...), C> {
  template <R (C::*F)(A...)>
  static constexpr R (C::*Of)(A...) = F;
};
template <class R, class C, class... A>
struct Sig<R(A...) const, C> {
  template <R (C::*F)(A...) const>
  static constexpr R (C::*Of)(A...) const = F;
};

// What the argument tuple holds for a parameter: a text view is read into its own string.
// Ref<C> of a callable type C.
template <class T>
struct IsCallableRef : std::false_type {};
template <class C>
struct IsCallableRef<Ref<C>> : std::bool_constant<std::is_base_of_v<OvyraEngine::DelegateBase, C>> {};

// Ref<TypedArray<E>>: an array of value or text elements.
template <class T>
struct IsArrayRef : std::false_type {};
template <class E>
struct IsArrayRef<Ref<OvyraEngine::TypedArray<E>>> : std::true_type {};

template <class T>
using Stored = std::conditional_t<std::is_same_v<std::remove_cvref_t<T>, std::string_view>, std::string,
                                  std::remove_cvref_t<T>>;

// A callable parameter: the script value converted to exactly that callable type, its
// operation code ignored. Defined in LuaDelegation.h, which a binding file with callable
// parameters includes.
template <class D>
Ref<D> ReadCallable(lua_State* L, int p);
// The same for a userdata, given the live object it holds (null for none).
template <class D>
Ref<D> ReadHeldCallable(Object* held);

// ---- reading one argument by its C++ type

template <class T>
Stored<T> Get(lua_State* L, int p) {
  using D = std::remove_cvref_t<T>;
  RequireComplete<D>();
  if constexpr (IsSelf<D>::value) {
    // Only slot 1 holds a self: a Self later in the list is a mistake in the declaration.
    if (p != 1) throw OvyraEngine::Exception("Self must be the first argument");
    return D{KorvalithObject::checkSelf<typename IsSelf<D>::Class>(L)};
  } else if constexpr (std::is_enum_v<D>) {
    D v{};
    KorvalithObject::checkEnum(L, p, v);
    return v;
  } else if constexpr (std::is_same_v<D, std::string_view>) {
    std::string v;
    KorvalithObject::checkType(L, p, v);
    return v;
  } else if constexpr (IsOpt<D>::value) {
    if (lua_isnoneornil(L, p)) return D{};
    return D{Get<typename IsOpt<D>::Value>(L, p)};
  } else if constexpr (IsArrayRef<D>::value) {
    // A table converted element by element, or the very array the script holds; any
    // other value passes a null array.
    D v;
    if (!KorvalithObject::checkArray(L, p, v)) v = nullptr;
    return v;
  } else if constexpr (IsParams<D>::value) {
    using E = typename IsParams<D>::Element;
    D v;
    if constexpr (requires(E& e) { KorvalithObject::checkType(L, p, e); })
      KorvalithObject::checkParams(L, p, v.items);
    else
      KorvalithObject::checkValueParams(L, p, v.items);
    return v;
  } else if constexpr (IsCallableRef<D>::value) {
    return ReadCallable<typename IsRef<D>::Pointee>(L, p);
  } else if constexpr (IsRef<D>::value) {
    D v;
    KorvalithObject::checkType(L, p, v);
    return v;
  } else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>) {
    // Null for nil and for a destroyed object: the member must accept null here, or take
    // the argument as its Self.
    Ref<std::remove_cv_t<std::remove_pointer_t<D>>> v;
    KorvalithObject::checkType(L, p, v);
    return v.Get();  // the caller's frame keeps the script's reference alive
  } else if constexpr (requires(D& v) { KorvalithObject::checkType(L, p, v); }) {
    D v{};
    KorvalithObject::checkType(L, p, v);
    return v;
  } else if constexpr (OvyraEngine::IsOptional<D>::value) {
    D v;
    KorvalithObject::checkNullable(L, p, v);
    return v;
  } else {
    D v{};
    KorvalithObject::checkValueType(L, p, v);
    return v;
  }
}

// A parameter read from a handle's object: a class pointer or a Ref of a class, not a
// callable, an array, or one of the script values with reads of their own.
template <class D>
struct HandleClass {
  using Type = void;
};
template <class C>
struct HandleClass<C*> {
  using Type = std::remove_cv_t<C>;
};
template <class C>
struct HandleClass<Ref<C>> {
  using Type = C;
};
template <class D>
constexpr bool ReadsHandle() {
  using C = typename HandleClass<D>::Type;
  if constexpr (!std::is_class_v<C> || IsCallableRef<D>::value || IsArrayRef<D>::value)
    return false;
  else if constexpr (std::is_same_v<C, LuaFunction> || std::is_same_v<C, LuaTable> ||
                     std::is_same_v<C, LuaThread> || std::is_same_v<C, LuaDelegate>)
    return false;
  else
    return std::is_base_of_v<Object, C>;
}

// The argument at p as Get reads it, taking the handle's object the overload test read
// there instead of reading the slot again: a destroyed object is null, another class (for
// a callable, any other type) fails.
template <class T>
Stored<T> GetScanned(lua_State* L, int p, const KorvalithObject::MatchScan* scan) {
  using D = std::remove_cvref_t<T>;
  RequireComplete<D>();
  if constexpr (IsCallableRef<D>::value) {
    if (scan)
      if (std::optional<Object*> read = scan->ObjectRead(p))
        return ReadHeldCallable<typename IsRef<D>::Pointee>(*read && (*read)->IsAlive() ? *read : nullptr);
  } else if constexpr (ReadsHandle<D>()) {
    if (scan)
      if (std::optional<Object*> read = scan->ObjectRead(p)) {
        using C = typename HandleClass<D>::Type;
        Object* o = *read && (*read)->IsAlive() ? *read : nullptr;
        C* c = nullptr;
        if (o) {
          if constexpr (requires { static_cast<C*>(o); }) {
            // The registry's base chain mirrors the classes' own, so a match makes the cast exact.
            const Type* want = OvyraEngine::TypeOf<C>();
            for (const Type* t = o->GetType(); t && !c; t = t->BaseType())
              if (t == want) c = static_cast<C*>(o);
          }
          if (!c) c = dynamic_cast<C*>(o);
          if (!c) throw OvyraEngine::Exception(OvyraEngine::Format("arg {0} is not type of {1}", p, OvyraEngine::TypeOf<C>()->Name()));
        }
        if constexpr (std::is_pointer_v<D>)
          return c;  // the caller's frame keeps the script's reference alive
        else
          return D(c);
      }
  }
  return Get<T>(L, p);
}

// ---- pushing one result

template <class T>
void Push(lua_State* L, const T& v) {
  using D = std::remove_cvref_t<T>;
  RequireComplete<D>();
  if constexpr (std::is_enum_v<D>)
    KorvalithObject::pushEnum(L, v);
  else if constexpr (std::is_same_v<D, std::string_view>)
    luaS_pushlstring(L, v.data(), static_cast<int>(v.size()));
  else if constexpr (OvyraEngine::IsOptional<D>::value && !std::is_same_v<D, std::optional<std::string>>) {
    if (v) Push(L, *v); else lua_pushnil(L);
  }
  else if constexpr (IsOpt<D>::value)
    Push(L, v.value);  // a by-reference argument that may be left out goes back as its value
  else if constexpr (std::is_pointer_v<D> && std::is_const_v<std::remove_pointer_t<D>> &&
                     std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>)
    KorvalithObject::pushValue(L, const_cast<Object*>(static_cast<const Object*>(v)));  // a type, for one
  else if constexpr (requires { KorvalithObject::pushValue(L, v); })
    KorvalithObject::pushValue(L, v);
  else
    KorvalithObject::pushVar(L, OvyraEngine::Box(v));
}

// The two forms of every kit member. Flagged: true and the results, or false and the
// message, for native callers, for values pushed to scripts and behind the state's
// wrapper. Raising: the results, or a script error raised once the C++ frames are gone;
// class tables hold this form, so a script call skips the wrapper and the flag.
enum class Form { Flagged, Raising };

namespace detail {

template <Form M, class B>
int Run(lua_State* L, B&& body) {
  if constexpr (M == Form::Flagged)
    return Protect(L, std::forward<B>(body));
  else
    return ProtectRaise(L, std::forward<B>(body));
}

// The flag goes first, once the arguments are read, so nothing moves below the results.
template <Form M>
void Begin(lua_State* L) {
  if constexpr (M == Form::Flagged) lua_pushboolean(L, 1);
}
template <Form M>
constexpr int Done(int results) {
  return M == Form::Flagged ? results + 1 : results;
}

template <class T>
const Type* ParamType() {
  if constexpr (IsSelf<std::remove_cvref_t<T>>::value)
    return OvyraEngine::TypeOf<typename IsSelf<std::remove_cvref_t<T>>::Class>();
  else if constexpr (IsParams<std::remove_cvref_t<T>>::value)
    return Type::ArrayOf(ParamType<typename IsParams<std::remove_cvref_t<T>>::Element>());
  else if constexpr (IsOpt<std::remove_cvref_t<T>>::value)
    return ParamType<typename IsOpt<std::remove_cvref_t<T>>::Value>();
  else
    return OvyraEngine::ParamTypeOf<T>();
}

template <class Args, size_t... I>
auto ReadArgs(lua_State* L, int from, std::index_sequence<I...>, const KorvalithObject::MatchScan* scan = nullptr) {
  (void)L;  // unused by parameterless members
  (void)from;
  (void)scan;
  return std::tuple<Stored<std::tuple_element_t<I, Args>>...>{
      GetScanned<std::remove_cvref_t<std::tuple_element_t<I, Args>>>(L, from + static_cast<int>(I), scan)...};
}

// A parameter the member writes to (T&): its value after the call goes back to the
// script after the result, in parameter order.
template <class P>
constexpr bool kOutParam = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;

// A reference parameter gets the tuple's element itself, any other the element moved.
template <class P, class S>
decltype(auto) PassArg(S& s) {
  if constexpr (std::is_lvalue_reference_v<P>)
    return (s);
  else
    return std::move(s);
}

template <class Args, class Tuple, size_t... I>
int PushOuts(lua_State* L, Tuple& args, std::index_sequence<I...>) {
  (void)L;
  (void)args;
  int n = 0;
  auto one = [&]<size_t K>(std::integral_constant<size_t, K>) {
    if constexpr (kOutParam<std::tuple_element_t<K, Args>>) {
      Push(L, std::get<K>(args));
      ++n;
    }
  };
  (void)one;
  (one(std::integral_constant<size_t, I>()), ...);
  return n;
}

template <class R, Form M, class Call, class After>
int Finish(lua_State* L, Call&& call, After&& after) {
  if constexpr (std::is_void_v<R>) {
    call();
    Begin<M>(L);
    return Done<M>(after());
  } else {
    decltype(auto) r = call();
    Begin<M>(L);
    Push(L, r);
    return Done<M>(1 + after());
  }
}

// scan: the overload test that chose this form, whose reads of handles the reads take.
template <auto F, Form M>
int CallFrom(lua_State* L, int from, const KorvalithObject::MatchScan* scan = nullptr) {
  using T = FunctionTraits<decltype(F)>;
  using Args = typename T::Args;
  constexpr size_t n = std::tuple_size_v<Args>;
  using Seq = std::make_index_sequence<n>;
  typename T::Class* self = nullptr;
  if constexpr (!T::kStatic) self = KorvalithObject::checkSelf<typename T::Class>(L);
  auto args = ReadArgs<Args>(L, from, Seq(), scan);
  (void)self;
  auto call = [&]<size_t... I>(std::index_sequence<I...>) -> decltype(auto) {
    if constexpr (T::kStatic)
      return F(PassArg<std::tuple_element_t<I, Args>>(std::get<I>(args))...);
    else
      return (self->*F)(PassArg<std::tuple_element_t<I, Args>>(std::get<I>(args))...);
  };
  return Finish<typename T::Result, M>(
      L, [&]() -> decltype(auto) { return call(Seq()); }, [&] { return PushOuts<Args>(L, args, Seq()); });
}

// A form's parameter types and their type tests, worked out once: descriptors live as long
// as the process.
template <size_t N>
struct FormTypes {
  std::array<const Type*, N + 1> types{};
  std::array<KorvalithObject::TypeTest, N + 1> tests{};
};
template <auto F>
const auto& FormTypesOf() {
  using Args = typename FunctionTraits<decltype(F)>::Args;
  constexpr size_t n = std::tuple_size_v<Args>;
  static const FormTypes<n> kTypes = []<size_t... I>(std::index_sequence<I...>) {
    FormTypes<n> f;
    f.types = {ParamType<std::tuple_element_t<I, Args>>()..., nullptr};
    ((f.tests[I] = KorvalithObject::typeTestOf(f.types[I])), ...);
    return f;
  }(std::make_index_sequence<n>());
  return kTypes;
}

template <auto F, Form M>
int StaticAs(lua_State* L) {
  return Run<M>(L, [](lua_State* L) { return CallFrom<F, M>(L, 1); });
}
template <auto F, Form M>
int MethodAs(lua_State* L) {
  return Run<M>(L, [](lua_State* L) { return CallFrom<F, M>(L, 2); });
}
// A static property's setter function: the class table in slot 1, the value in slot 2.
template <auto F, Form M>
int StaticSetFnAs(lua_State* L) {
  return Run<M>(L, [](lua_State* L) { return CallFrom<F, M>(L, 2); });
}
template <auto P, Form M>
int GetterAs(lua_State* L) {
  return Run<M>(L, [](lua_State* L) {
    return [&]<class C, class V>(V C::*) {
      C* self = KorvalithObject::checkSelf<C>(L);
      Begin<M>(L);
      Push(L, self->*P);
      return Done<M>(1);
    }(decltype(P){});
  });
}
template <auto P, Form M>
int SetterAs(lua_State* L) {
  return Run<M>(L, [](lua_State* L) {
    return [&]<class C, class V>(V C::*) {
      C* self = KorvalithObject::checkSelf<C>(L);
      self->*P = Get<V>(L, 2);
      Begin<M>(L);
      return Done<M>(0);
    }(decltype(P){});
  });
}
template <class T>
struct UnOpt {
  using Type = T;
};
template <class T, auto D>
struct UnOpt<Opt<T, D>> {
  using Type = T;
};

template <Form M, class C, class... A>
int ConstructorAs(lua_State* L) {
  return Run<M>(L, [](lua_State* L) {
    auto args = ReadArgs<std::tuple<A...>>(L, 2, std::index_sequence_for<A...>());
    if constexpr (std::is_base_of_v<Object, C>) {
      Ref<C> obj = std::apply([](auto&&... a) { return OvyraEngine::MakeRef<C>(std::forward<decltype(a)>(a)...); },
                              std::move(args));
      Begin<M>(L);
      KorvalithObject::pushValue(L, obj);
    } else {
      // A value: made in place and pushed in its script form.
      C value = std::apply([](auto&&... a) { return C(static_cast<typename UnOpt<std::remove_cvref_t<decltype(a)>>::Type>(a)...); },
                           std::move(args));
      Begin<M>(L);
      Push(L, value);
    }
    return Done<M>(1);
  });
}
// Slots an overload reads: its parameters, and self for a member.
template <auto F>
constexpr int SlotCount() {
  using T = FunctionTraits<decltype(F)>;
  return static_cast<int>(std::tuple_size_v<typename T::Args>) + (T::kStatic ? 0 : 1);
}

template <auto F>
constexpr int FirstSlot() {
  return FunctionTraits<decltype(F)>::kStatic ? 1 : 2;
}

// A parameter type's identity at compile time: two slots that declare the same type make
// the same type test.
template <class T>
inline constexpr char kParamKey = 0;
struct FormKeys {
  int count = 0;
  std::array<const void*, KorvalithObject::MatchScan::kSlots + 1> keys{};  // by slot; null where untested
};
template <auto F>
constexpr FormKeys KeysOf() {
  using Args = typename FunctionTraits<decltype(F)>::Args;
  FormKeys k;
  k.count = SlotCount<F>();
  [&]<size_t... I>(std::index_sequence<I...>) {
    ((FirstSlot<F>() + static_cast<int>(I) <= KorvalithObject::MatchScan::kSlots
          ? (void)(k.keys[FirstSlot<F>() + I] = &kParamKey<std::remove_cvref_t<std::tuple_element_t<I, Args>>>)
          : (void)0),
     ...);
  }(std::make_index_sequence<std::tuple_size_v<Args>>());
  return k;
}

// For each form, the slots (bit p) that every form of its count tests against the same
// type: their answer is the same for all those forms, so it is asked once for the count.
template <auto... Fs>
constexpr std::array<uint32_t, sizeof...(Fs)> SharedSlots() {
  constexpr size_t n = sizeof...(Fs);
  const FormKeys forms[] = {KeysOf<Fs>()...};
  std::array<uint32_t, n> shared{};
  for (size_t i = 0; i < n; ++i)
    for (int p = 1; p <= KorvalithObject::MatchScan::kSlots; ++p) {
      if (!forms[i].keys[p]) continue;
      bool same = true;
      for (size_t j = 0; j < n && same; ++j)
        if (forms[j].count == forms[i].count) same = forms[j].keys[p] == forms[i].keys[p];
      if (same) shared[i] |= 1u << p;
    }
  return shared;
}

// The type test of form F's slots, leaving out those in Skip.
template <auto F, uint32_t Skip>
bool FormMatches(KorvalithObject::MatchScan& scan) {
  using Args = typename FunctionTraits<decltype(F)>::Args;
  constexpr int from = FirstSlot<F>();
  const auto& f = FormTypesOf<F>();
  return [&]<size_t... I>(std::index_sequence<I...>) {
    return ((from + I <= 31 && (Skip & (1u << ((from + I) & 31))) ? true
                                                               : scan.Slot(static_cast<int>(from + I), f.types[I], f.tests[I])) &&
            ...);
  }(std::make_index_sequence<std::tuple_size_v<Args>>());
}

// One form of the argument count: true once the choice is over, with result set when this
// form was called. The first form of the count also asks the shared slots, and where one
// fails no form of the count fits.
template <Form M, auto F, uint32_t Shared>
bool TryForm(lua_State* L, KorvalithObject::MatchScan& scan, bool& first, int& result) {
  if (first) {
    first = false;
    if (!FormMatches<F, ~Shared>(scan)) return true;
  }
  if (!FormMatches<F, Shared>(scan)) return false;
  result = CallFrom<F, M>(L, FirstSlot<F>(), &scan);
  return true;
}

// By count first: the one overload with as many slots as arguments is called, and its
// own checks report a bad argument. Among several of that count, the first in
// declaration order whose types match. None: the member is not called.
template <Form M, auto... Fs>
int OverloadsAs(lua_State* L) {
  return Run<M>(L, [](lua_State* L) {
    int top = lua_gettop(L);
    int sameCount = ((SlotCount<Fs>() == top ? 1 : 0) + ...);
    int result = -1;
    if (sameCount == 1) {
      (void)((SlotCount<Fs>() == top ? (result = CallFrom<Fs, M>(L, FirstSlot<Fs>()), true) : false) || ...);
    } else if (sameCount > 1) {
      KorvalithObject::MatchScan scan(L, top);
      static constexpr auto kShared = SharedSlots<Fs...>();
      bool first = true;
      [&]<size_t... I>(std::index_sequence<I...>) {
        (void)((SlotCount<Fs>() == top && TryForm<M, Fs, kShared[I]>(L, scan, first, result)) || ...);
      }(std::index_sequence_for<decltype(Fs)...>());
    }
    if (result < 0) throw BareTextException("No matched override function to call");
    return result;
  });
}

// Files the raising form under the flagged one during static initialisation, so that a
// declaration table naming the flagged form gets both.
template <LuaCSFunction Flagged, LuaCSFunction Raising>
struct Forms {
  static inline const bool filed = (KorvalithObject::FileRaisingForm(Flagged, Raising), true);
};

}  // namespace detail

// Static function: arguments from slot 1.
template <auto F>
int Static(lua_State* L) {
  (void)detail::Forms<&Static<F>, &detail::StaticAs<F, Form::Raising>>::filed;
  return detail::StaticAs<F, Form::Flagged>(L);
}

// Member function: self in slot 1, arguments from slot 2.
template <auto F>
int Method(lua_State* L) {
  (void)detail::Forms<&Method<F>, &detail::MethodAs<F, Form::Raising>>::filed;
  return detail::MethodAs<F, Form::Flagged>(L);
}

// A static property's setter: the target (the class table) in slot 1, as every setter
// gets it, and the value in slot 2.
template <auto F>
int StaticPropSetter(lua_State* L) {
  (void)detail::Forms<&StaticPropSetter<F>, &detail::StaticSetFnAs<F, Form::Raising>>::filed;
  return detail::StaticSetFnAs<F, Form::Flagged>(L);
}

// Field getter and setter: self in slot 1, the new value in slot 2.
template <auto P>
int Getter(lua_State* L) {
  (void)detail::Forms<&Getter<P>, &detail::GetterAs<P, Form::Raising>>::filed;
  return detail::GetterAs<P, Form::Flagged>(L);
}
template <auto P>
int Setter(lua_State* L) {
  (void)detail::Forms<&Setter<P>, &detail::SetterAs<P, Form::Raising>>::filed;
  return detail::SetterAs<P, Form::Flagged>(L);
}

// Constructor: the type table in slot 1, arguments from slot 2 (Kit::Opt for those that
// may be left out). A counted class is made with MakeRef, a value in its script form.
template <class C, class... A>
int Constructor(lua_State* L) {
  (void)detail::Forms<&Constructor<C, A...>, &detail::ConstructorAs<Form::Raising, C, A...>>::filed;
  return detail::ConstructorAs<Form::Flagged, C, A...>(L);
}

// Overloads in declaration order, chosen by argument count (self is one slot), then
// among equal counts by the first whose parameter types match. Nothing is read, self
// included, before a form is chosen; none fits: "No matched override function to call".
//
// The type test (KorvalithObject::matchType): nil matches every reference type and no
// value type; a boolean only bool; a number every primitive type and every enumeration; a
// string the string type; a function LuaFunction and every callable type; a handle its
// class and the classes it derives from; a table LuaTable, every array type and every
// value type, numbers included. So a table matches a float form as well as a vector form
// of the same place, and the form listed first wins: where a table must reach a vector
// form, declare the vector form before the number form (a number still reaches only the
// number form). A table that reaches a number form fails that form's number read.
template <auto... Fs>
int Overloads(lua_State* L) {
  (void)detail::Forms<&Overloads<Fs...>, &detail::OverloadsAs<Form::Raising, Fs...>>::filed;
  return detail::OverloadsAs<Form::Flagged, Fs...>(L);
}

// ---- declaration tables: one row form for each kind of member (docs/bindings.md)

struct MemberDecl {
  const char* name;
  LuaCSFunction fn = nullptr;   // a method
  LuaCSFunction get = nullptr;  // a property: getter and setter, either may be null
  LuaCSFunction set = nullptr;
  bool property = false;
  bool instance = true;
};

// The side of a hand-written row; the kit's rows take theirs from the native member.
enum class Side { Instance, Static };
// What scripts may do with a field.
enum class Access { ReadWrite, ReadOnly, WriteOnly };

namespace detail {
template <class Args>
struct FirstIsSelf : std::false_type {};
template <class A, class... Rest>
struct FirstIsSelf<std::tuple<A, Rest...>> : IsSelf<std::remove_cvref_t<A>> {};

// A member function is an instance member; a free or static function is one too when it
// takes Kit::Self first, and a static member otherwise.
template <auto F>
constexpr bool kInstance = !FunctionTraits<decltype(F)>::kStatic ||
                           FirstIsSelf<typename FunctionTraits<decltype(F)>::Args>::value;

// Member functions read their arguments after self, free functions from slot 1 (where a
// Kit::Self finds its object).
template <auto F>
constexpr LuaCSFunction Wrap() {
  if constexpr (std::is_null_pointer_v<decltype(F)>)
    return nullptr;
  else if constexpr (FunctionTraits<decltype(F)>::kStatic)
    return &Static<F>;
  else
    return &Method<F>;
}
}  // namespace detail

// A method. One function: a member function, or a free or static one (taking Kit::Self
// first for an instance member). Several: one member whose overloads are chosen by
// argument count, then among equal counts by the first whose types match.
//   Kit::Fn<&Widget::Resize>("Resize"), Kit::Fn<&Widget::Find>("Find"),
//   Kit::Fn<&RotateBy, &RotateTo>("Rotate")
template <auto F, auto... More>
constexpr MemberDecl Fn(const char* name) {
  static_assert(((detail::kInstance<More> == detail::kInstance<F>) && ...),
                "the overloads of one member are all instance members or all static");
  LuaCSFunction f = nullptr;
  if constexpr (sizeof...(More) == 0)
    f = detail::Wrap<F>();
  else
    f = &Overloads<F, More...>;
  return {name, f, nullptr, nullptr, false, detail::kInstance<F>};
}

// An operator: a static function of both operands, kept on the instance side, where the
// bridge's arithmetic and comparison look it up ("op_Addition", "op_Equality", ...).
//   Kit::Op<&Money::Add>("op_Addition")
template <auto F>
constexpr MemberDecl Op(const char* name) {
  static_assert(FunctionTraits<decltype(F)>::kStatic, "an operator is a static function of its operands");
  return {name, &Static<F>, nullptr, nullptr, false, true};
}

// A property read and written through functions, each as a method row takes it; without
// a setter it is read-only, with nullptr for the getter write-only.
//   Kit::Prop<&Widget::width, &Widget::SetWidth>("width"), Kit::Prop<&Time::time>("time")
template <auto Get, auto Set = nullptr>
constexpr MemberDecl Prop(const char* name) {
  constexpr bool hasGet = !std::is_null_pointer_v<decltype(Get)>;
  constexpr bool hasSet = !std::is_null_pointer_v<decltype(Set)>;
  static_assert(hasGet || hasSet, "a property has a getter or a setter");
  constexpr bool instance = [] {
    if constexpr (hasGet)
      return detail::kInstance<Get>;
    else
      return detail::kInstance<Set>;
  }();
  if constexpr (hasGet && hasSet)
    static_assert(detail::kInstance<Set> == instance, "a property's getter and setter are on the same side");
  LuaCSFunction set = nullptr;
  if constexpr (hasSet) {
    if constexpr (detail::kInstance<Set>)
      set = detail::Wrap<Set>();
    else
      set = &StaticPropSetter<Set>;
  }
  return {name, nullptr, detail::Wrap<Get>(), set, true, instance};
}

namespace detail {
template <auto P, Form M>
int StaticGetAs(lua_State* L) {
  return Run<M>(L, [](lua_State* L) {
    Begin<M>(L);
    Push(L, *P);
    return Done<M>(1);
  });
}
template <auto P, Form M>
int StaticSetAs(lua_State* L) {
  return Run<M>(L, [](lua_State* L) {
    using V = std::remove_pointer_t<decltype(P)>;
    *P = Get<V>(L, 2);  // the class table is in slot 1
    Begin<M>(L);
    return Done<M>(0);
  });
}
}  // namespace detail

template <auto P>
int StaticGetter(lua_State* L) {
  (void)detail::Forms<&StaticGetter<P>, &detail::StaticGetAs<P, Form::Raising>>::filed;
  return detail::StaticGetAs<P, Form::Flagged>(L);
}
template <auto P>
int StaticSetter(lua_State* L) {
  (void)detail::Forms<&StaticSetter<P>, &detail::StaticSetAs<P, Form::Raising>>::filed;
  return detail::StaticSetAs<P, Form::Flagged>(L);
}

// A field as a property: a data member is an instance member, a static variable a
// static one. Read-write unless Access says otherwise.
//   Kit::Field<&Widget::hp>("hp"), Kit::Field<&Widget::count>("count"),
//   Kit::Field<&Widget::id, Kit::Access::ReadOnly>("id")
template <auto P, Access A = Access::ReadWrite>
constexpr MemberDecl Field(const char* name) {
  constexpr bool instance = std::is_member_object_pointer_v<decltype(P)>;
  static_assert(instance || std::is_pointer_v<decltype(P)>, "a field is a data member or a static variable");
  LuaCSFunction get = nullptr, set = nullptr;
  if constexpr (instance) {
    get = &Getter<P>;
    set = &Setter<P>;
  } else {
    get = &StaticGetter<P>;
    set = &StaticSetter<P>;
  }
  return {name, nullptr, A == Access::WriteOnly ? nullptr : get, A == Access::ReadOnly ? nullptr : set, true,
          instance};
}

// A raw entry: a native lua_CFunction registered unwrapped, on the instance side unless
// told otherwise. It goes through the state's function push, so its first result is the
// success flag: false, nil or no result at all raises a script error after the function
// has done its work. A C++ exception thrown inside it becomes that script error with its
// text. Also the row of a hand adapter, a lua_CFunction written for a member the kit
// cannot make, with the reason in a comment beside it (docs/bindings.md).
constexpr MemberDecl Raw(const char* name, LuaCSFunction f, Side side = Side::Instance) {
  return {name, f, nullptr, nullptr, false, side == Side::Instance};
}
// The same row under its earlier name.
constexpr MemberDecl RawFn(const char* name, LuaCSFunction f, Side side) { return Raw(name, f, side); }
// A hand-written property: getter and setter get the target in slot 1, the value in slot 2.
constexpr MemberDecl RawProp(const char* name, LuaCSFunction get, LuaCSFunction set, Side side) {
  return {name, nullptr, get, set, true, side == Side::Instance};
}

// The type descriptor of a class scripts see only as a table of static members
// ("OvyraEngine.Time", "Util"): registered once, found again by its names.
inline const Type* StaticClassType(const char* name, const char* ns, const char* module) {
  return Type::Register({name, ns, module, Object::StaticType(), OvyraEngine::kTypeStatic, nullptr});
}

// What registration takes: the class's script name, type, parent and rows.
struct ClassDecl {
  const char* scriptName;  // dotted: "OvyraEngine.GameObject"
  const Type* type;
  const Type* parent = nullptr;
  LuaCSFunction constructor = nullptr;
  std::span<const MemberDecl> members = {};
};

inline void RegisterClass(lua_State* L, const ClassDecl& c) {
  KorvalithObject::getTypeTable(L, c.scriptName);
  // The script name, for a child's Describe: a string in a static table is no member.
  lua_pushstring(L, c.scriptName);
  lua_setfield(L, -3, "__scriptname");
  for (const MemberDecl& m : c.members) {
    if (m.property)
      KorvalithObject::addMember(L, m.name, m.get, m.set, m.instance);
    else
      KorvalithObject::addMember(L, m.fn, m.name, m.instance);
  }
  KorvalithObject::createTypeMetatable(L, c.constructor, c.type, c.parent);
}

// A bound class: its script name, its registry descriptor, what calling the class table
// does, and its rows in registration order. A registration list names it directly:
//
//   const Kit::Class kWidget{"Widget", &TypeOf<Widget>, &Kit::Constructor<Widget>, {
//       Kit::Fn<&Widget::Resize>("Resize"),
//       Kit::Field<&Widget::hp>("hp"),
//   }};
//   ... &Kit::Bind<kWidget>, ...
//
// The rows live as long as the class: an aggregate's initializer list keeps its array.
// The descriptor of a class of static members only: none until registration makes it
// from the script name.
inline const Type* StaticMembersOnly() { return nullptr; }
inline constexpr const Type* (*kStaticClass)() = &StaticMembersOnly;
struct Class {
  const char* scriptName;
  // kStaticClass: a table of static members only, whose descriptor is made from the
  // script name (the engine's module for the "OvyraEngine" namespace, else the game's).
  const Type* (*type)();
  LuaCSFunction constructor = nullptr;
  std::initializer_list<MemberDecl> members = {};
};
static_assert(std::is_aggregate_v<Class>, "a constructor would end the rows' lifetime with the initializer");

struct EnumValueDecl {
  const char* name;
  int value;
};
inline void RegisterEnum(lua_State* L, const char* scriptName, std::span<const EnumValueDecl> values) {
  KorvalithObject::getEnumTable(L, scriptName);
  for (const auto& v : values) KorvalithObject::addMember(L, v.value, v.name);
  lua_pop(L, 1);
}
// An enumeration's table: every name with its value.
struct Enum {
  const char* scriptName;
  std::initializer_list<EnumValueDecl> values;
};
static_assert(std::is_aggregate_v<Enum>);

void RegisterStaticClass(lua_State* L, const Class& c);

// The registration function of a bound class or enumeration, for a registration list. The
// parent link is the registry's base of the class: a base no list registers (Manager)
// leaves it without one, Object links the bridge base object.
template <const auto& C>
void Bind(lua_State* L) {
  using D = std::remove_cvref_t<decltype(C)>;
  if constexpr (std::is_same_v<D, Enum>) {
    RegisterEnum(L, C.scriptName, std::span<const EnumValueDecl>(C.values.begin(), C.values.size()));
  } else {
    static_assert(std::is_same_v<D, Class>, "a registration list names a Kit::Class or a Kit::Enum");
    const Type* type = C.type();
    if (!type) return RegisterStaticClass(L, C);
    RegisterClass(L, {C.scriptName, type, type->BaseType(), C.constructor,
                      std::span<const MemberDecl>(C.members.begin(), C.members.size())});
  }
}

// The registry descriptor of a class whose members come later: its names and base, the
// same descriptor its class's own registration answers once it exists.
inline const Type* ClassType(const char* name, const char* ns, const char* module, const Type* base) {
  return Type::Register({name, ns, module, base, OvyraEngine::kTypeNone, nullptr});
}

// A class's script face as registration left it: every member reachable from the class
// table (static side) and from its instances (instance side, inherited members copied
// in), with what scripts can do with it. Names starting with "__" are the machinery's.
struct MemberFace {
  std::string name;
  bool isStatic = false;
  bool get = false;   // readable: a property with a getter, or a constant
  bool set = false;   // a property with a setter
  bool call = false;  // a function
  bool raw = false;   // a function with no raising form filed: a raw entry or hand adapter
  friend bool operator==(const MemberFace&, const MemberFace&) = default;
};
// Sorted by side (static first) and name; empty when no class has that script name.
std::vector<MemberFace> Describe(lua_State* L, const std::string& scriptName);

// The whole face: the members as Describe gives them, the parent's script name ("" for
// none, and for a class linking only the bridge base object, which baseObject tells),
// and whether calling the class table constructs.
struct ClassFace {
  bool found = false;
  std::string parent;
  bool baseObject = false;
  bool constructor = false;
  std::vector<MemberFace> members;
};
ClassFace DescribeClass(lua_State* L, const std::string& scriptName);
// What every instance linking the bridge base object reaches through it.
std::vector<MemberFace> DescribeBaseObject(lua_State* L);

}  // namespace Korvalith::Kit
