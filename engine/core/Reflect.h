/*
 * Turns C++ member pointers into MemberInfo records whose lambdas take and return boxed objects.
 * FunctionTraits splits a signature into result, class and arguments, and ParamTypeOf maps each to
 * a registry type. On a call, Self checks the target, Apply unboxes the arguments and BoxResult
 * boxes the answer. The member pointer is a template argument, so the stored lambdas capture
 * nothing.
 */
#pragma once
// Builders for registered members: describe a class's fields, properties, methods and
// constructors from C++ member pointers, so reflection and bindings can reach them.
//   Widget::StaticType()->AddMember(Reflect::Field<&Widget::value>("value"));
//   Widget::StaticType()->AddMember(Reflect::Method<&Widget::Resize>("Resize"));
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/Boxed.h"
#include "engine/core/Type.h"

namespace OvyraEngine {

// The registry type a C++ parameter or result stands for.
template <class T>
struct IsTypedArray : std::false_type {};
template <class E>
struct IsTypedArray<TypedArray<E>> : std::true_type {
  using Element = E;
};
template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {
  using Value = U;
};

// Const and references are stripped first, so const std::string& and std::string give the same
// type. A Ref to TypedArray<int32_t> gives the array type Int32[], and std::optional<float> gives
// Single: optionality is not recorded.
template <class T>
const Type* ParamTypeOf() {
  using D = std::remove_cvref_t<T>;
  if constexpr (IsRef<D>::value) {
    using P = typename IsRef<D>::Pointee;
    if constexpr (IsTypedArray<P>::value)
      return Type::ArrayOf(TypeOf<typename IsTypedArray<P>::Element>());
    else
      return TypeOf<P>();
  } else if constexpr (std::is_same_v<D, std::string_view>) {
    return TypeOf<std::string>();
  } else if constexpr (IsOptional<D>::value) {
    return TypeOf<typename IsOptional<D>::Value>();
  } else if constexpr (std::is_pointer_v<D>) {
    // One pointer level is removed, with the pointee's const, so const Widget* describes Widget.
    return TypeOf<std::remove_cv_t<std::remove_pointer_t<D>>>();
  } else {
    return TypeOf<D>();
  }
}

// Left undefined, so a signature matching no specialisation fails to compile. noexcept is part of
// a function's type and matches none of those below.
template <class F>
struct FunctionTraits;
template <class R, class... A>
struct FunctionTraits<R (*)(A...)> {
  using Result = R;
  using Class = void;
  using Args = std::tuple<A...>;
  static constexpr bool kStatic = true;
};
template <class R, class C, class... A>
struct FunctionTraits<R (C::*)(A...)> {
  using Result = R;
  using Class = C;
  using Args = std::tuple<A...>;
  static constexpr bool kStatic = false;
};
// Class stays the unqualified C, so const and non-const methods share the same Self cast.
template <class R, class C, class... A>
struct FunctionTraits<R (C::*)(A...) const> : FunctionTraits<R (C::*)(A...)> {};

namespace reflect_detail {

template <class C>
C* Self(Object* self) {
  // The cast yields null both for a null self and for an object of an unrelated class, so both end
  // in the same exception.
  auto* c = dynamic_cast<C*>(self);
  if (!c) throw NullReferenceException("Object reference not set to an instance of an object.");
  return c;
}

template <class Tuple, size_t... I>
std::vector<ParameterInfo> Params(std::index_sequence<I...>) {
  // Member pointers carry no parameter names, so positions stand in: arg0, arg1 and so on.
  return {ParameterInfo{"arg" + std::to_string(I), ParamTypeOf<std::tuple_element_t<I, Tuple>>()}...};
}

// The parameter list, not args, decides how many values are passed. With two parameters and one
// argument, the second is unboxed from a null Ref; surplus arguments are ignored. The unboxing
// order is unspecified, so conversions must not depend on one another.
template <class Tuple, class Call, size_t... I>
decltype(auto) Apply(const ObjectArgs& args, Call&& call, std::index_sequence<I...>) {
  auto arg = [&](size_t i) -> const Ref<Object>& {
    // Static because the lambda returns a reference, which must outlive its own call.
    static const Ref<Object> none;
    return i < args.size() ? args[i] : none;
  };
  return call(Unbox<std::remove_cvref_t<std::tuple_element_t<I, Tuple>>>(arg(I))...);
}

template <class R, class Call>
Ref<Object> BoxResult(Call&& call) {
  // A void call has no value to box, so it must be a separate branch; the caller gets null.
  if constexpr (std::is_void_v<R>) {
    call();
    return nullptr;
  } else {
    return Box(call());
  }
}

}  // namespace reflect_detail

namespace Reflect {

template <auto F>
MemberInfo Method(std::string name) {
  using T = FunctionTraits<decltype(F)>;
  using Args = typename T::Args;
  constexpr size_t n = std::tuple_size_v<Args>;
  MemberInfo m;
  m.name = std::move(name);
  m.kind = MemberKind::Method;
  m.isStatic = T::kStatic;
  // A void method leaves type null, which is how MemberInfo marks no return value.
  if constexpr (!std::is_void_v<typename T::Result>) m.type = ParamTypeOf<typename T::Result>();
  m.parameters = reflect_detail::Params<Args>(std::make_index_sequence<n>());
  m.invoke = [](Object* self, const ObjectArgs& args) -> Ref<Object> {
    return reflect_detail::BoxResult<typename T::Result>([&]() -> decltype(auto) {
      if constexpr (T::kStatic) {
        return reflect_detail::Apply<Args>(args, [](auto&&... a) -> decltype(auto) { return F(std::forward<decltype(a)>(a)...); },
                                           std::make_index_sequence<n>());
      } else {
        // Self runs before Apply, so a wrong target throws before any argument is converted.
        auto* c = reflect_detail::Self<typename T::Class>(self);
        return reflect_detail::Apply<Args>(
            args, [c](auto&&... a) -> decltype(auto) { return (c->*F)(std::forward<decltype(a)>(a)...); },
            std::make_index_sequence<n>());
      }
    });
  };
  return m;
}

// A constructor has no address to deduce from, so the caller spells out the argument types:
// Constructor<Widget, int32_t>() describes Widget(int32_t). C must convert to Object for the Ref
// to hold it.
template <class C, class... A>
MemberInfo Constructor() {
  MemberInfo m;
  m.name = ".ctor";
  m.kind = MemberKind::Constructor;
  m.parameters = reflect_detail::Params<std::tuple<A...>>(std::index_sequence_for<A...>());
  m.invoke = [](Object*, const ObjectArgs& args) -> Ref<Object> {
    return reflect_detail::Apply<std::tuple<A...>>(
        args, [](auto&&... a) { return Ref<Object>(new C(std::forward<decltype(a)>(a)...)); },
        std::index_sequence_for<A...>());
  };
  return m;
}

template <auto P>
MemberInfo Field(std::string name) {
  using Ptr = decltype(P);
  // The lambda exists only to deduce the class C and value type V. Its argument is a null member
  // pointer that is never dereferenced; the accessors use P itself.
  return [&]<class C, class V>(V C::*) {
    MemberInfo m;
    m.name = std::move(name);
    m.kind = MemberKind::Field;
    m.type = ParamTypeOf<V>();
    m.getter = [](Object* self) { return Box(reflect_detail::Self<C>(self)->*P); };
    // The setter is always generated, so a const field does not compile here.
    m.setter = [](Object* self, const Ref<Object>& v) { reflect_detail::Self<C>(self)->*P = Unbox<V>(v); };
    return m;
  }(Ptr{});
}

// Getter and optional setter member functions.
template <auto G, auto S = nullptr>
MemberInfo Property(std::string name) {
  using GT = FunctionTraits<decltype(G)>;
  using C = typename GT::Class;
  using V = std::remove_cvref_t<typename GT::Result>;
  // V is the getter's result without const or reference: a getter returning const std::string&
  // makes the setter unbox a std::string.
  MemberInfo m;
  m.name = std::move(name);
  m.kind = MemberKind::Property;
  m.type = ParamTypeOf<V>();
  m.getter = [](Object* self) { return Box((reflect_detail::Self<C>(self)->*G)()); };
  // With S left at nullptr the setter stays an empty function, which marks the property read-only.
  if constexpr (!std::is_null_pointer_v<decltype(S)>) {
    m.setter = [](Object* self, const Ref<Object>& v) { (reflect_detail::Self<C>(self)->*S)(Unbox<V>(v)); };
  }
  return m;
}

// Wraps another builder's result, as in NonPublic(Constructor<Widget>()), which Type::Constructors
// then leaves out.
inline MemberInfo NonPublic(MemberInfo m) {
  m.isPublic = false;
  return m;
}
// Only the flag changes; the accessors and invoke stay as they were built.
inline MemberInfo Static(MemberInfo m) {
  m.isStatic = true;
  return m;
}

}  // namespace Reflect
}  // namespace OvyraEngine
