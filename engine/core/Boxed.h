#pragma once
// Boxed values, arrays and the general conversions between the basic kinds.
// A boxed value is an Object whose type is the value's own type descriptor, so code that
// handles "any object" (the script bridge, reflection) handles numbers, texts and records too.
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/core/Type.h"

namespace OvyraEngine {

// Text forms of the basic kinds as scripts and logs show them ("True", "1.5", "3").
std::string ValueText(bool v);
std::string ValueText(double v);
std::string ValueText(float v);
std::string ValueText(char16_t v);
std::string ValueText(const std::string& v);
template <class T>
  requires std::is_integral_v<T>
std::string ValueText(T v) {
  return std::to_string(v);
}
template <class T>
  requires requires(const T& t) { t.ToString(); }
std::string ValueText(const T& v) {
  return v.ToString();
}

// The platform's decimal number: value = mantissa x 10^exponent, kept without trailing
// zeros in the mantissa. Made from a double it holds at most 15 significant digits, as
// the platform's conversion gives them, and nothing finer than 10^-28.
struct Decimal {
  int64_t mantissa = 0;
  int32_t exponent = 0;
  // OverflowException for NaN, infinities and magnitudes beyond the decimal range.
  static Decimal FromDouble(double d);
  double ToDouble() const;
  std::string ToString() const;  // plain digits: "1.5", "-0.001", "100000000000000000000"
  friend bool operator==(const Decimal& a, const Decimal& b) = default;
};
template <>
struct TypeOfT<Decimal> {
  static const Type* Get();
};

template <class T>
class Boxed final : public Object {
 public:
  explicit Boxed(T v) : value(std::move(v)) {}
  const Type* GetType() const override { return TypeOf<T>(); }
  std::string ToString() const override {
    if constexpr (requires { ValueText(value); })
      return ValueText(value);
    else
      return GetType()->FullName();
  }
  T value;
};

// A boxed enumeration value of any registered enum type.
class EnumValue final : public Object {
 public:
  EnumValue(const Type* type, int64_t v) : type_(type), value(v) {}
  const Type* GetType() const override { return type_; }
  std::string ToString() const override { return std::to_string(value); }

 private:
  const Type* type_;

 public:
  int64_t value;
};

// Declares the type descriptor of a C++ enum; define it with OVYRA_ENUM_TYPE_IMPL in a source.
#define OVYRA_ENUM_TYPE(E)                 \
  template <>                              \
  struct OvyraEngine::TypeOfT<E> {         \
    static const ::OvyraEngine::Type* Get(); \
  };
#define OVYRA_ENUM_TYPE_IMPL(E, Name, Namespace, Module)                                       \
  const ::OvyraEngine::Type* OvyraEngine::TypeOfT<E>::Get() {                                  \
    static const ::OvyraEngine::Type* t = ::OvyraEngine::Type::Register(                       \
        {Name, Namespace, Module, ::OvyraEngine::EnumRoot(),                                   \
         ::OvyraEngine::kTypeValueType | ::OvyraEngine::kTypeEnum, nullptr});                   \
    return t;                                                                                  \
  }

// The platform's equality and hash of two objects: boxed values compare by value,
// everything else by identity.
bool ObjectEquals(const Object* a, const Object* b);
size_t ObjectHash(const Object* o);

// ---- general conversions

namespace Convert {
// The standard conversion between basic kinds (bool, integers, char, float, double, text):
// integral targets round half to even; out-of-range values, texts that do not parse and
// conversions between other kinds throw (OverflowException, FormatException,
// InvalidCastException). A value already of the target type, or of a subclass of a
// reference target, passes unchanged; null converts only to reference types.
Ref<Object> ChangeType(const Ref<Object>& value, const Type* target);
// True for the kinds ChangeType converts among.
bool IsBasicKind(const Type* t);
// Numeric view of a boxed basic value; nullopt when it is none.
std::optional<double> ToDouble(const Object* o);
}  // namespace Convert

// ---- boxing

template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
  using Pointee = U;
};

template <class T>
Ref<Object> Box(const T& v) {
  if constexpr (IsRef<T>::value)
    return Ref<Object>(v.Get());
  else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<T>>>)
    return Ref<Object>(const_cast<Object*>(static_cast<const Object*>(v)));
  else if constexpr (std::is_same_v<T, std::optional<std::string>>)
    return v ? Ref<Object>(new Boxed<std::string>(*v)) : Ref<Object>();
  else if constexpr (std::is_convertible_v<T, const char*> && !std::is_same_v<T, std::nullptr_t>)
    return Ref<Object>(new Boxed<std::string>(std::string(v)));
  else if constexpr (std::is_enum_v<T>)
    return Ref<Object>(new EnumValue(TypeOf<T>(), static_cast<int64_t>(v)));
  else
    return Ref<Object>(new Boxed<T>(v));
}

// The object as a T: exact boxed type first, then the general conversion; throws
// InvalidCastException (or the conversion's error) when it is none.
template <class T>
T Unbox(const Ref<Object>& o);

namespace detail {
[[noreturn]] void ThrowCast(const Object* o, const Type* target);
template <class U>
U* CastObject(const Ref<Object>& o) {
  if (!o) return nullptr;
  if (auto* p = dynamic_cast<U*>(o.Get())) return p;
  ThrowCast(o.Get(), TypeOf<U>());
}
}  // namespace detail

template <class T>
T Unbox(const Ref<Object>& o) {
  if constexpr (IsRef<T>::value) {
    return T(detail::CastObject<typename IsRef<T>::Pointee>(o));
  } else if constexpr (std::is_pointer_v<T>) {
    return detail::CastObject<std::remove_cv_t<std::remove_pointer_t<T>>>(o);
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (!o) return std::nullopt;
    return Unbox<std::string>(o);
  } else if constexpr (std::is_enum_v<T>) {
    if (auto* e = dynamic_cast<const EnumValue*>(o.Get()); e && e->GetType() == TypeOf<T>())
      return static_cast<T>(e->value);
    if (!o) detail::ThrowCast(nullptr, TypeOf<T>());
    return static_cast<T>(Unbox<int64_t>(Convert::ChangeType(o, TypeOf<int64_t>())));
  } else {
    if (auto* b = dynamic_cast<const Boxed<T>*>(o.Get())) return b->value;
    if (!o) detail::ThrowCast(nullptr, TypeOf<T>());
    Ref<Object> c = Convert::ChangeType(o, TypeOf<T>());
    if (auto* b = dynamic_cast<const Boxed<T>*>(c.Get())) return b->value;
    detail::ThrowCast(o.Get(), TypeOf<T>());
  }
}

// ---- arrays

class Array : public Object {
 public:
  virtual int Length() const = 0;
  virtual const Type* ElementType() const = 0;
  // Boxed element; IndexOutOfRangeException outside 0..Length-1.
  virtual Ref<Object> GetValue(int i) const = 0;
  // Checked store: the value must be of the element type (InvalidCastException otherwise).
  virtual void SetValue(int i, const Ref<Object>& v) = 0;
  const Type* GetType() const override { return Type::ArrayOf(ElementType()); }
  std::string ToString() const override { return GetType()->FullName(); }

  // A new array of n default elements of the element type.
  static Ref<Array> CreateInstance(const Type* element, int n);

 protected:
  void CheckIndex(int i) const;
  [[noreturn]] static void ThrowMismatch();
};

// Elements of a value or text type, held unboxed.
template <class T>
class TypedArray final : public Array {
 public:
  TypedArray() = default;
  explicit TypedArray(int n) : items(static_cast<size_t>(n > 0 ? n : 0)) {}
  explicit TypedArray(std::vector<T> v) : items(std::move(v)) {}
  int Length() const override { return static_cast<int>(items.size()); }
  const Type* ElementType() const override { return TypeOf<T>(); }
  Ref<Object> GetValue(int i) const override {
    CheckIndex(i);
    return Box(items[static_cast<size_t>(i)]);
  }
  void SetValue(int i, const Ref<Object>& v) override {
    CheckIndex(i);
    if (!v) {
      items[static_cast<size_t>(i)] = T{};
      return;
    }
    if (v->GetType() != TypeOf<T>()) ThrowMismatch();
    items[static_cast<size_t>(i)] = Unbox<T>(v);
  }
  std::vector<T> items;
};

// Elements of a reference type (or of any type, for Ovyra.Object), held as objects.
class ObjectArray final : public Array {
 public:
  ObjectArray(const Type* element, int n) : element_(element), items(static_cast<size_t>(n > 0 ? n : 0)) {}
  ObjectArray(const Type* element, std::vector<Ref<Object>> v) : element_(element), items(std::move(v)) {}
  int Length() const override { return static_cast<int>(items.size()); }
  const Type* ElementType() const override { return element_; }
  Ref<Object> GetValue(int i) const override {
    CheckIndex(i);
    return items[static_cast<size_t>(i)];
  }
  void SetValue(int i, const Ref<Object>& v) override;

 private:
  const Type* element_;

 public:
  std::vector<Ref<Object>> items;
};

using ByteArray = TypedArray<uint8_t>;

}  // namespace OvyraEngine
