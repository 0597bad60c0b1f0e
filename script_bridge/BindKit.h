#pragma once
// The template kit that bound classes are made from: each produces a plain lua_CFunction
// that reads its arguments with the bridge's checks, calls the native member and returns
// by the true/false convention. A class is one ordered declaration table:
//
//   const Kit::MemberDecl kWidget[] = {
//       Kit::Fn("Find_s", &Kit::Static<&Widget::Find>),
//       Kit::Fn("Resize", &Kit::Method<&Widget::Resize>),
//       Kit::Prop("value", &Kit::Getter<&Widget::value>, &Kit::Setter<&Widget::value>),
//   };
//   Kit::RegisterClass(L, {"Game.Widget", TypeOf<Widget>(), nullptr, &Kit::Constructor<Widget>, kWidget});
#include <initializer_list>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>

#include "engine/core/Reflect.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/LuaVar.h"

namespace Korvalith::Kit {

using OvyraEngine::FunctionTraits;
using OvyraEngine::IsRef;

// ---- reading one argument by its C++ type

template <class T>
std::remove_cvref_t<T> Get(lua_State* L, int p) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_enum_v<D>) {
    D v{};
    KorvalithObject::checkEnum(L, p, v);
    return v;
  } else if constexpr (IsRef<D>::value) {
    D v;
    KorvalithObject::checkType(L, p, v);
    return v;
  } else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>) {
    Ref<std::remove_cv_t<std::remove_pointer_t<D>>> v;
    KorvalithObject::checkType(L, p, v);
    return v.Get();  // the caller's frame keeps the script's reference alive
  } else if constexpr (requires(D& v) { KorvalithObject::checkType(L, p, v); }) {
    D v{};
    KorvalithObject::checkType(L, p, v);
    return v;
  } else {
    D v{};
    KorvalithObject::checkValueType(L, p, v);
    return v;
  }
}

// ---- pushing one result

template <class T>
void Push(lua_State* L, const T& v) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_enum_v<D>)
    KorvalithObject::pushEnum(L, v);
  else if constexpr (requires { KorvalithObject::pushValue(L, v); })
    KorvalithObject::pushValue(L, v);
  else
    KorvalithObject::pushVar(L, OvyraEngine::Box(v));
}

namespace detail {

template <class Args, size_t... I>
auto ReadArgs(lua_State* L, int from, std::index_sequence<I...>) {
  (void)L;  // unused by parameterless members
  (void)from;
  return std::tuple<std::remove_cvref_t<std::tuple_element_t<I, Args>>...>{
      Get<std::remove_cvref_t<std::tuple_element_t<I, Args>>>(L, from + static_cast<int>(I))...};
}

template <class R, class Call>
int Finish(lua_State* L, Call&& call) {
  if constexpr (std::is_void_v<R>) {
    call();
    return KorvalithObject::ok(L);
  } else {
    decltype(auto) r = call();
    Push(L, r);
    return KorvalithObject::ok(L, 1);
  }
}

template <auto F>
int CallFrom(lua_State* L, int from) {
  using T = FunctionTraits<decltype(F)>;
  using Args = typename T::Args;
  constexpr size_t n = std::tuple_size_v<Args>;
  if constexpr (T::kStatic) {
    auto args = ReadArgs<Args>(L, from, std::make_index_sequence<n>());
    return Finish<typename T::Result>(L, [&]() -> decltype(auto) { return std::apply(F, std::move(args)); });
  } else {
    auto* self = KorvalithObject::checkSelf<typename T::Class>(L);
    auto args = ReadArgs<Args>(L, from, std::make_index_sequence<n>());
    return Finish<typename T::Result>(L, [&]() -> decltype(auto) {
      return std::apply([self](auto&&... a) -> decltype(auto) { return (self->*F)(std::forward<decltype(a)>(a)...); },
                        std::move(args));
    });
  }
}

template <auto F>
bool Matches(lua_State* L, int top) {
  using T = FunctionTraits<decltype(F)>;
  return []<size_t... I>(lua_State* L, int top, std::index_sequence<I...>) {
    using Args = typename T::Args;
    int from = T::kStatic ? 1 : 2;
    return KorvalithObject::matchType(L, top, from,
                                      {OvyraEngine::ParamTypeOf<std::tuple_element_t<I, Args>>()...});
  }(L, top, std::make_index_sequence<std::tuple_size_v<typename T::Args>>());
}

}  // namespace detail

// Static function: arguments from slot 1.
template <auto F>
int Static(lua_State* L) {
  return Protect(L, [](lua_State* L) { return detail::CallFrom<F>(L, 1); });
}

// Member function: self in slot 1, arguments from slot 2.
template <auto F>
int Method(lua_State* L) {
  return Protect(L, [](lua_State* L) { return detail::CallFrom<F>(L, 2); });
}

// Field getter and setter: self in slot 1, the new value in slot 2.
template <auto P>
int Getter(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    return [&]<class C, class V>(V C::*) {
      Push(L, KorvalithObject::checkSelf<C>(L)->*P);
      return KorvalithObject::ok(L, 1);
    }(decltype(P){});
  });
}
template <auto P>
int Setter(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    return [&]<class C, class V>(V C::*) {
      C* self = KorvalithObject::checkSelf<C>(L);
      self->*P = Get<V>(L, 2);
      return KorvalithObject::ok(L);
    }(decltype(P){});
  });
}

// Constructor: the type table in slot 1, arguments from slot 2.
template <class C, class... A>
int Constructor(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    auto args = detail::ReadArgs<std::tuple<A...>>(L, 2, std::index_sequence_for<A...>());
    Ref<C> obj = std::apply([](auto&&... a) { return OvyraEngine::MakeRef<C>(std::forward<decltype(a)>(a)...); },
                            std::move(args));
    KorvalithObject::pushValue(L, obj);
    return KorvalithObject::ok(L, 1);
  });
}

// Overloads in declaration order; the first whose parameter types match the arguments
// exactly in count and kind is called.
template <auto... Fs>
int Overloads(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    int top = lua_gettop(L);
    int result = -1;
    ((result < 0 && detail::Matches<Fs>(L, top)
          ? (result = detail::CallFrom<Fs>(L, FunctionTraits<decltype(Fs)>::kStatic ? 1 : 2), true)
          : false) ||
     ...);
    if (result < 0) throw OvyraEngine::Exception("No matched override function to call");
    return result;
  });
}

// ---- declaration tables

struct MemberDecl {
  const char* name;
  LuaCSFunction fn = nullptr;   // a method
  LuaCSFunction get = nullptr;  // a property: getter and setter, either may be null
  LuaCSFunction set = nullptr;
  bool property = false;
  bool instance = true;
};

// A method by its native name: "_s" at the end makes it static.
constexpr MemberDecl Fn(const char* name, LuaCSFunction f) { return {name, f, nullptr, nullptr, false, true}; }
constexpr MemberDecl Prop(const char* name, LuaCSFunction get, LuaCSFunction set, bool instance = true) {
  return {name, nullptr, get, set, true, instance};
}

struct ClassDecl {
  const char* scriptName;  // dotted: "OvyraEngine.GameObject"
  const Type* type;
  const Type* parent = nullptr;
  LuaCSFunction constructor = nullptr;
  std::span<const MemberDecl> members = {};
};

inline void RegisterClass(lua_State* L, const ClassDecl& c) {
  KorvalithObject::getTypeTable(L, c.scriptName);
  for (const MemberDecl& m : c.members) {
    if (m.property)
      KorvalithObject::addMember(L, m.name, m.get, m.set, m.instance);
    else
      KorvalithObject::addMember(L, m.fn, m.name);
  }
  KorvalithObject::createTypeMetatable(L, c.constructor, c.type, c.parent);
}

struct EnumValueDecl {
  const char* name;
  int value;
};
inline void RegisterEnum(lua_State* L, const char* scriptName, std::span<const EnumValueDecl> values) {
  KorvalithObject::getEnumTable(L, scriptName);
  for (const auto& v : values) KorvalithObject::addMember(L, v.value, v.name);
  lua_pop(L, 1);
}

}  // namespace Korvalith::Kit
