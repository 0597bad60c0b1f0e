/*
 * Gives boxed basic values their text, equality, hash and conversions, and creates arrays by
 * element type. Equality, hashing and conversion first flatten the box into a small tagged record,
 * so they switch over a few kinds rather than over every C++ type. Numbers and number text bound
 * for an integer type end in one range check on sign and magnitude. Unreadable text, values out of
 * range and unsupported pairs of types leave as different exceptions. A separate decimal type
 * holds a whole mantissa and a power of ten.
 */
#include "engine/core/Boxed.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace OvyraEngine {

std::string ValueText(bool v) { return v ? "True" : "False"; }
// NaN and the infinities are spelled out because fmt would write "nan" and "inf". For other values
// fmt gives the shortest text that reads back as the same number.
std::string ValueText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  return fmt::format("{}", v);
}
// Kept apart from the double overload: 0.1f prints as "0.1" here, but widened to double it would
// print as 0.10000000149011612.
std::string ValueText(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  return fmt::format("{}", v);
}
// Encodes one UTF-16 unit as UTF-8. A unit is at most 0xFFFF, so three bytes are enough: U+00E9
// becomes C3 A9 and U+4E2D becomes E4 B8 AD.
std::string ValueText(char16_t v) {
  char32_t c = v;
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}
std::string ValueText(const std::string& v) { return v; }

namespace {

// None stands both for a null object and for one that is not a basic value.
enum class Kind { None, Bool, Int, UInt, Double, Char, String };

// Only the member that belongs to kind is meaningful. s points into the box itself, so a record
// must not outlive the object it was made from.
struct Basic {
  Kind kind = Kind::None;
  bool b = false;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
  char16_t c = 0;
  const std::string* s = nullptr;
};

// Fills out and returns true only when o is a Boxed<T>; otherwise out stays untouched for the next
// try. bool and char16_t are tested first because both are unsigned to the type traits and would
// otherwise end up as UInt. Smaller integers and float are widened, so the record does not tell an
// int8_t from an int64_t.
template <class T>
bool Take(const Object* o, Basic& out) {
  auto* p = dynamic_cast<const Boxed<T>*>(o);
  if (!p) return false;
  if constexpr (std::is_same_v<T, bool>) {
    out.kind = Kind::Bool;
    out.b = p->value;
  } else if constexpr (std::is_same_v<T, char16_t>) {
    out.kind = Kind::Char;
    out.c = p->value;
  } else if constexpr (std::is_floating_point_v<T>) {
    out.kind = Kind::Double;
    out.d = p->value;
  } else if constexpr (std::is_same_v<T, std::string>) {
    out.kind = Kind::String;
    out.s = &p->value;
  } else if constexpr (std::is_signed_v<T>) {
    out.kind = Kind::Int;
    out.i = p->value;
  } else {
    out.kind = Kind::UInt;
    out.u = p->value;
  }
  return true;
}

Basic Classify(const Object* o) {
  Basic b;
  if (!o) return b;
  // An enum value is treated as its number, so it converts and hashes like an integer.
  if (auto* e = dynamic_cast<const EnumValue*>(o)) {
    b.kind = Kind::Int;
    b.i = e->value;
    return b;
  }
  // The || chain stops at the first type that fits. If none does, kind stays None.
  Take<double>(o, b) || Take<int32_t>(o, b) || Take<std::string>(o, b) || Take<bool>(o, b) ||
      Take<float>(o, b) || Take<int64_t>(o, b) || Take<uint32_t>(o, b) || Take<uint64_t>(o, b) ||
      Take<int16_t>(o, b) || Take<uint16_t>(o, b) || Take<int8_t>(o, b) || Take<uint8_t>(o, b) ||
      Take<char16_t>(o, b);
  return b;
}

// Narrows the view without copying. The casts are needed because isspace is undefined for negative
// char values, which the bytes of non-ASCII text can be.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

[[noreturn]] void ThrowFormat() { throw FormatException("Input string was not in a correct format."); }

// The limits of one integer type. max is unsigned so that the upper ends of both int64_t and
// uint64_t fit in it, and min is below zero only for signed types.
struct IntTarget {
  const Type* type;
  bool isSigned;
  int64_t min;
  uint64_t max;
  const char* article;  // the overflow text's noun phrase
};

[[noreturn]] void ThrowOverflow(const IntTarget& t) {
  throw OverflowException(std::string("Value was either too large or too small for ") + t.article + ".");
}

// Returns an entry of a static table, so the pointer stays valid, or null when t is no integer
// type. char16_t counts as an integer here, with the range 0 to 0xFFFF.
const IntTarget* FindIntTarget(const Type* t) {
  static const IntTarget kTargets[] = {
      {TypeOf<int8_t>(), true, INT8_MIN, INT8_MAX, "a signed byte"},
      {TypeOf<uint8_t>(), false, 0, UINT8_MAX, "an unsigned byte"},
      {TypeOf<int16_t>(), true, INT16_MIN, INT16_MAX, "an Int16"},
      {TypeOf<uint16_t>(), false, 0, UINT16_MAX, "a UInt16"},
      {TypeOf<int32_t>(), true, INT32_MIN, INT32_MAX, "an Int32"},
      {TypeOf<uint32_t>(), false, 0, UINT32_MAX, "a UInt32"},
      {TypeOf<int64_t>(), true, INT64_MIN, static_cast<uint64_t>(INT64_MAX), "an Int64"},
      {TypeOf<uint64_t>(), false, 0, UINT64_MAX, "a UInt64"},
      {TypeOf<char16_t>(), false, 0, 0xFFFF, "a character"},
  };
  for (const auto& x : kTargets)
    if (x.type == t) return &x;
  return nullptr;
}

// Takes sign and magnitude separately because no single 64-bit type holds both -2^63 and 2^64-1. A
// negative zero takes the second branch, so "-0" is accepted even for unsigned types.
Ref<Object> MakeInt(const IntTarget& t, bool negative, uint64_t magnitude) {
  // negative: the value is -magnitude.
  if (negative && magnitude != 0) {
    // Adding 1 before negating keeps INT64_MIN from overflowing. For a signed byte, -(-128 + 1) +
    // 1 = 128, so a magnitude of 128 passes and 129 does not.
    if (!t.isSigned || magnitude > static_cast<uint64_t>(-(t.min + 1)) + 1) ThrowOverflow(t);
  } else if (magnitude > t.max) {
    ThrowOverflow(t);
  }
  // The subtraction wraps in unsigned arithmetic, and the cast turns it into the negative value: 5
  // becomes 2^64-5 and then -5. The unsigned targets below use magnitude and ignore sv.
  int64_t sv = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  const Type* ty = t.type;
  if (ty == TypeOf<int8_t>()) return Box(static_cast<int8_t>(sv));
  if (ty == TypeOf<uint8_t>()) return Box(static_cast<uint8_t>(magnitude));
  if (ty == TypeOf<int16_t>()) return Box(static_cast<int16_t>(sv));
  if (ty == TypeOf<uint16_t>()) return Box(static_cast<uint16_t>(magnitude));
  if (ty == TypeOf<int32_t>()) return Box(static_cast<int32_t>(sv));
  if (ty == TypeOf<uint32_t>()) return Box(static_cast<uint32_t>(magnitude));
  if (ty == TypeOf<int64_t>()) return Box(sv);
  if (ty == TypeOf<uint64_t>()) return Box(magnitude);
  return Box(static_cast<char16_t>(magnitude));
}

Ref<Object> IntFromDouble(const IntTarget& t, double d) {
  if (std::isnan(d)) ThrowOverflow(t);
  // The range holds for the number itself, before rounding: -0.5 is no unsigned byte.
  double lo = t.isSigned ? static_cast<double>(t.min) : 0.0;
  // Because the test comes before rounding, 255.4 is too large for an unsigned byte although it
  // would round to 255.
  if (d < lo || d > static_cast<double>(t.max)) ThrowOverflow(t);
  // 2.5 gives 2 and 3.5 gives 4.
  double r = std::nearbyint(d);  // default rounding mode: half to even
  // As doubles the largest 64-bit limits round up to 2^63 and 2^64, so exactly those values pass
  // the test above. 2^64 is stopped here, before a cast that would be undefined; 2^63 for an Int64
  // is stopped by MakeInt.
  if (r >= 18446744073709551616.0 || r < -9223372036854775808.0) ThrowOverflow(t);
  if (r < 0) return MakeInt(t, true, static_cast<uint64_t>(-r));
  return MakeInt(t, false, static_cast<uint64_t>(r));
}

// Accepts surrounding spaces, one optional sign and decimal digits: " +42 " gives 42, while "1.5",
// "1e3" and a lone "-" are format errors.
Ref<Object> IntFromString(const IntTarget& t, std::string_view s) {
  s = Trim(s);
  bool neg = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) ThrowFormat();
  uint64_t v = 0;
  // Only noted during the loop, so that a bad character after too many digits is still reported as
  // a format error and not as an overflow.
  bool overflow = false;
  for (char ch : s) {
    if (ch < '0' || ch > '9') ThrowFormat();
    uint64_t digit = static_cast<uint64_t>(ch - '0');
    // Tested before multiplying, since unsigned arithmetic would wrap silently. With v =
    // 1844674407370955161 a next digit of 5 gives exactly UINT64_MAX and passes; a 6 lowers the
    // limit by one and is caught.
    if (v > (UINT64_MAX - digit) / 10) overflow = true;
    v = v * 10 + digit;
  }
  if (overflow) ThrowOverflow(t);
  return MakeInt(t, neg, v);
}

double DoubleFromString(std::string_view s) {
  // Copied because strtod needs a terminating zero, which a view does not promise.
  std::string text(Trim(s));
  if (text.empty()) ThrowFormat();
  char* end = nullptr;
  errno = 0;
  double d = std::strtod(text.c_str(), &end);
  // The whole text must be used up: for "1.5kg" strtod stops at the k and the text is refused. A
  // number too large for a double is no error and comes back as infinity.
  if (end != text.c_str() + text.size()) ThrowFormat();
  return d;
}

[[noreturn]] void ThrowInvalid(const Type* from, const Type* to) {
  throw InvalidCastException("Invalid cast from '" + from->FullName() + "' to '" + to->FullName() + "'.");
}

}  // namespace

// The same object equals itself whatever it holds, even NaN, but two separate boxes of NaN differ.
// The types must match exactly, so a boxed int32_t 1 is not equal to a boxed int64_t 1. Distinct
// objects that are not basic values are unequal.
bool ObjectEquals(const Object* a, const Object* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  if (a->GetType() != b->GetType()) return false;
  Basic x = Classify(a), y = Classify(b);
  if (x.kind == Kind::None) return false;
  switch (x.kind) {
    case Kind::Bool: return x.b == y.b;
    case Kind::Int: return x.i == y.i;
    case Kind::UInt: return x.u == y.u;
    case Kind::Double: return x.d == y.d;
    case Kind::Char: return x.c == y.c;
    case Kind::String: return *x.s == *y.s;
    default: return false;
  }
}

// Has to agree with ObjectEquals: objects equal there must hash alike here. The type is left out,
// so an int32_t 5 and an int64_t 5 share a hash, which costs only a collision. Objects that are
// not basic values are hashed by address, matching their comparison by identity.
size_t ObjectHash(const Object* o) {
  Basic x = Classify(o);
  switch (x.kind) {
    case Kind::Bool: return std::hash<bool>()(x.b);
    case Kind::Int: return std::hash<int64_t>()(x.i);
    case Kind::UInt: return std::hash<uint64_t>()(x.u);
    case Kind::Double: return std::hash<double>()(x.d);
    case Kind::Char: return std::hash<char16_t>()(x.c);
    case Kind::String: return std::hash<std::string>()(*x.s);
    default: return std::hash<const void*>()(o);
  }
}

namespace detail {
void ThrowCast(const Object* o, const Type* target) {
  // Handled first because the general message needs the object's type.
  if (!o) throw InvalidCastException("Null object cannot be converted to a value type.");
  ThrowInvalid(o->GetType(), target);
}
}  // namespace detail

// ---- decimal

namespace {
[[noreturn]] void ThrowDecimalOverflow() { throw OverflowException("Value was either too large or too small for a Decimal."); }
}  // namespace

const Type* TypeOfT<Decimal>::Get() {
  static const Type* t =
      Type::Register({"Decimal", "Ovyra", kCoreModule, ValueTypeRoot(), kTypeValueType, nullptr});
  return t;
}

// Keeps 15 significant digits as a whole number and a power of ten. For 12.5 the text is
// 1.25000000000000e+01, so m is 125000000000000 and exp is 1 - 14 = -13; stripping the zeros
// leaves 125 and -1.
Decimal Decimal::FromDouble(double d) {
  if (!std::isfinite(d) || std::fabs(d) >= 79228162514264337593543950335.0) ThrowDecimalOverflow();
  Decimal r;
  if (d == 0) return r;
  // The longest text, such as -1.23456789012345e-308, has 22 characters, so the buffer has room to
  // spare.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", d);  // 15 significant digits, rounded
  std::string_view text(buf);
  size_t e = text.find('e');
  int64_t m = 0;
  // Skips the sign and the point. Fifteen digits stay below 10^15, far inside an int64_t.
  for (char c : text.substr(0, e))
    if (c >= '0' && c <= '9') m = m * 10 + (c - '0');
  int32_t exp = std::atoi(buf + e + 1) - 14;
  // Nothing finer than 10^-28: drop digits, rounding half to even.
  while (exp < -28 && m != 0) {
    int64_t q = m / 10, rem = m % 10;
    // On a final 5 the quotient is rounded up only when it is odd: 25 becomes 2 and 35 becomes 4.
    if (rem > 5 || (rem == 5 && (q & 1))) ++q;
    m = q;
    ++exp;
  }
  // A value too small for the allowed exponent has shrunk to zero by now. It must leave here,
  // because 0 % 10 is 0 and the next loop would never end.
  if (m == 0) return r;
  // Leaves a mantissa without trailing zeros, so 100 is held as 1 with exponent 2.
  while (m % 10 == 0) {
    m /= 10;
    ++exp;
  }
  // The digits were collected without their sign, so it is taken from d again.
  r.mantissa = d < 0 ? -m : m;
  r.exponent = exp;
  return r;
}

// Places the point by comparing the digit count with the number of decimals. 1 with exponent 2
// gives "100", 125 with -1 gives "12.5", and 5 with -3 has fewer digits than decimals and is
// padded to "0.005".
std::string Decimal::ToString() const {
  std::string digits = std::to_string(mantissa < 0 ? -mantissa : mantissa);
  std::string out = mantissa < 0 ? "-" : "";
  if (exponent >= 0) return out + digits + std::string(static_cast<size_t>(exponent), '0');
  size_t frac = static_cast<size_t>(-exponent);
  if (digits.size() <= frac) return out + "0." + std::string(frac - digits.size(), '0') + digits;
  return out + digits.substr(0, digits.size() - frac) + "." + digits.substr(digits.size() - frac);
}

double Decimal::ToDouble() const { return std::strtod(ToString().c_str(), nullptr); }

namespace Convert {

bool IsBasicKind(const Type* t) {
  return t == TypeOf<bool>() || t == TypeOf<double>() || t == TypeOf<float>() || t == TypeOf<std::string>() ||
         FindIntTarget(t) != nullptr;
}

// Gives no value for null, strings and objects that are not basic values. Large 64-bit integers
// may be rounded, as a double is exact only up to 2^53.
std::optional<double> ToDouble(const Object* o) {
  Basic b = Classify(o);
  switch (b.kind) {
    case Kind::Int: return static_cast<double>(b.i);
    case Kind::UInt: return static_cast<double>(b.u);
    case Kind::Double: return b.d;
    case Kind::Char: return static_cast<double>(b.c);
    case Kind::Bool: return b.b ? 1.0 : 0.0;
    default: return std::nullopt;
  }
}

// The order of the tests matters: null first, then values that already fit the target, which come
// back as the same object and not as a copy, and only then real conversions. Null is accepted for
// targets that are not value types.
Ref<Object> ChangeType(const Ref<Object>& value, const Type* target) {
  if (!target) throw ArgumentNullException("conversionType");
  if (!value) {
    if (target->IsValueType()) throw InvalidCastException("Null object cannot be converted to a value type.");
    return value;
  }
  const Type* from = value->GetType();
  if (from == target || target == Object::StaticType() || target->IsAssignableFrom(from)) return value;
  if (!IsBasicKind(target)) ThrowInvalid(from, target);
  Basic b = Classify(value.Get());
  if (b.kind == Kind::None) throw InvalidCastException("Object must implement IConvertible.");

  if (target == TypeOf<std::string>()) return Box(value->ToString());
  if (target == TypeOf<bool>()) {
    switch (b.kind) {
      case Kind::Bool: return Box(b.b);
      case Kind::Int: return Box(b.i != 0);
      case Kind::UInt: return Box(b.u != 0);
      case Kind::Double: return Box(b.d != 0);
      case Kind::String: {
        std::string t(Trim(*b.s));
        // Spaces and letter case do not matter, so " TRUE " is true, but "1" and "yes" are format
        // errors.
        for (auto& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (t == "true") return Box(true);
        if (t == "false") return Box(false);
        throw FormatException("String was not recognized as a valid Boolean.");
      }
      default: ThrowInvalid(from, target);
    }
  }
  if (target == TypeOf<double>() || target == TypeOf<float>()) {
    double d = 0;
    switch (b.kind) {
      case Kind::Bool: d = b.b ? 1 : 0; break;
      case Kind::Int: d = static_cast<double>(b.i); break;
      case Kind::UInt: d = static_cast<double>(b.u); break;
      case Kind::Double: d = b.d; break;
      case Kind::String: d = DoubleFromString(*b.s); break;
      default: ThrowInvalid(from, target);
    }
    if (target == TypeOf<float>()) return Box(static_cast<float>(d));
    return Box(d);
  }
  // Cannot be null: IsBasicKind accepted the target, and the basic targets missing from the table
  // (string, bool, double and float) have returned by now.
  const IntTarget* it = FindIntTarget(target);
  bool toChar = target == TypeOf<char16_t>();
  switch (b.kind) {
    case Kind::Bool:
      if (toChar) ThrowInvalid(from, target);
      return MakeInt(*it, false, b.b ? 1 : 0);
    // Negating in unsigned arithmetic makes this work for INT64_MIN too, whose magnitude 2^63 fits
    // in no int64_t.
    case Kind::Int: return MakeInt(*it, b.i < 0, b.i < 0 ? 0 - static_cast<uint64_t>(b.i) : static_cast<uint64_t>(b.i));
    case Kind::UInt: return MakeInt(*it, false, b.u);
    case Kind::Char: return MakeInt(*it, false, b.c);
    case Kind::Double:
      if (toChar) ThrowInvalid(from, target);
      return IntFromDouble(*it, b.d);
    case Kind::String:
      if (toChar) {
        // Exactly one UTF-16 unit, given here as UTF-8.
        const auto& s = *b.s;
        auto u = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
        if (s.size() == 1 && u(0) < 0x80) return Box(static_cast<char16_t>(u(0)));
        // The two-byte form carries 5 + 6 bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
        if (s.size() == 2 && (u(0) & 0xE0) == 0xC0)
          return Box(static_cast<char16_t>(((u(0) & 0x1F) << 6) | (u(1) & 0x3F)));
        // The three-byte form carries 4 + 6 + 6 bits: E4 B8 AD gives 0x4E2D.
        if (s.size() == 3 && (u(0) & 0xF0) == 0xE0)
          return Box(static_cast<char16_t>(((u(0) & 0x0F) << 12) | ((u(1) & 0x3F) << 6) | (u(2) & 0x3F)));
        // Also reached by four-byte characters, which need two UTF-16 units, and by text with
        // spaces around the character, since nothing is trimmed here.
        throw FormatException("String must be exactly one character long.");
      }
      return IntFromString(*it, *b.s);
    default: ThrowInvalid(from, target);
  }
}

}  // namespace Convert

// ---- arrays

void Array::CheckIndex(int i) const {
  if (i < 0 || i >= Length()) throw IndexOutOfRangeException("Index was outside the bounds of the array.");
}

void Array::ThrowMismatch() {
  throw InvalidCastException("Object cannot be stored in an array of this type.");
}

void ObjectArray::SetValue(int i, const Ref<Object>& v) {
  CheckIndex(i);
  // Null may be stored whatever the element type, and an array of Object takes anything.
  if (v && element_ != Object::StaticType() && !element_->IsAssignableFrom(v->GetType())) ThrowMismatch();
  items[static_cast<size_t>(i)] = v;
}

Ref<Array> Array::CreateInstance(const Type* element, int n) {
  if (!element) throw ArgumentNullException("elementType");
  if (n < 0) throw OverflowException("Arithmetic operation resulted in an overflow.");
  if (element == TypeOf<bool>()) return MakeRef<TypedArray<bool>>(n);
  if (element == TypeOf<int8_t>()) return MakeRef<TypedArray<int8_t>>(n);
  if (element == TypeOf<uint8_t>()) return MakeRef<TypedArray<uint8_t>>(n);
  if (element == TypeOf<int16_t>()) return MakeRef<TypedArray<int16_t>>(n);
  if (element == TypeOf<uint16_t>()) return MakeRef<TypedArray<uint16_t>>(n);
  if (element == TypeOf<int32_t>()) return MakeRef<TypedArray<int32_t>>(n);
  if (element == TypeOf<uint32_t>()) return MakeRef<TypedArray<uint32_t>>(n);
  if (element == TypeOf<int64_t>()) return MakeRef<TypedArray<int64_t>>(n);
  if (element == TypeOf<uint64_t>()) return MakeRef<TypedArray<uint64_t>>(n);
  if (element == TypeOf<float>()) return MakeRef<TypedArray<float>>(n);
  if (element == TypeOf<double>()) return MakeRef<TypedArray<double>>(n);
  if (element == TypeOf<char16_t>()) return MakeRef<TypedArray<char16_t>>(n);
  // Must come after the list above, whose types are served by typed arrays. A value type outside
  // the list is refused, and what remains is stored as references with the element type checked on
  // each store.
  if (element->IsValueType())
    throw NotSupportedException("Arrays of " + element->FullName() + " cannot be made by type.");
  return MakeRef<ObjectArray>(element, n);
}

}  // namespace OvyraEngine
