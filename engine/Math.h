/*
 * Supplies the arithmetic shared by engine code: scalar helpers, vectors, rotations, colours,
 * matrices, rectangles and boxes, as plain structs with public fields and no owned resources. The
 * scalar helpers come first because the vector and rectangle code builds its minimum and maximum
 * on them; vectors then carry the box arithmetic and the colour comparison. Implicit constructors
 * turn 2D vectors into 3D and back, and 3D into 4D, dropping or zero-filling components. Vector,
 * colour, box and quaternion equality is tolerant and so not transitive, while rectangles compare
 * exactly. The value types are tied to the type system through TypeOfT at the end.
 */
#pragma once
// Value types of the engine: left-handed, +z forward, Euler angles in degrees applied
// z first, then x, then y. Floats are 32-bit like the scripts' view of them.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Type.h"

namespace OvyraEngine {

struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
  // Smallest positive subnormal float, not the rounding step near 1: 1.0f + Epsilon is still 1.0f,
  // so it cannot serve as a general comparison tolerance.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

  static float Abs(float v) { return std::fabs(v); }
  static int Abs(int v) { return v < 0 ? -v : v; }
  // Comparisons with NaN are false, so the second argument is returned: Min(NaN, 1) gives 1 but
  // Min(1, NaN) gives NaN. Max behaves the same way.
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  // The int overloads keep integers exact beyond 2^24, where float starts to skip values. Mixing
  // an int and a float in one call is ambiguous and does not compile, so cast one side.
  static int Min(int a, int b) { return a < b ? a : b; }
  static int Max(int a, int b) { return a > b ? a : b; }
  static float Sqrt(float v) { return std::sqrt(v); }
  static float Pow(float a, float b) { return std::pow(a, b); }
  // The trigonometric wrappers work in radians, so degrees must be converted first: Sin(30 *
  // Deg2Rad) is about 0.5.
  static float Sin(float v) { return std::sin(v); }
  static float Cos(float v) { return std::cos(v); }
  static float Tan(float v) { return std::tan(v); }
  static float Asin(float v) { return std::asin(v); }
  // Input outside -1..1 gives NaN. A dot product of unit vectors can round to slightly above 1, so
  // clamp it before calling this or Asin.
  static float Acos(float v) { return std::acos(v); }
  static float Atan(float v) { return std::atan(v); }
  // Takes y first and uses both signs to find the quadrant: Atan2(1, -1) is 135 degrees in
  // radians, while Atan(1 / -1) gives -45.
  static float Atan2(float y, float x) { return std::atan2(y, x); }
  static float Exp(float v) { return std::exp(v); }
  static float Log(float v) { return std::log(v); }
  static float Log10(float v) { return std::log10(v); }
  // Never returns 0: zero counts as positive, and NaN falls through to -1.
  static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
  static float Floor(float v) { return std::floor(v); }
  static float Ceil(float v) { return std::ceil(v); }
  // Half-way cases go to the even neighbour.
  static float Round(float v) { return std::nearbyint(v); }
  // Conversions to int saturate at the int range; NaN gives 0.
  static int ToIntSaturated(double v);
  // Rounding is done in double and the range check comes after it, because casting an out-of-range
  // float straight to int is undefined. With the default rounding mode 2.5 gives 2 and 3.5 gives
  // 4.
  static int RoundToInt(float v) { return ToIntSaturated(std::nearbyint(static_cast<double>(v))); }
  static int FloorToInt(float v) { return ToIntSaturated(std::floor(static_cast<double>(v))); }
  static int CeilToInt(float v) { return ToIntSaturated(std::ceil(static_cast<double>(v))); }
  // Expects lo <= hi; if they are swapped, the lo test runs first and wins for values below lo.
  // NaN fails both tests and is returned unchanged.
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  // t is clamped, so Lerp(10, 20, 1.5) gives 20; LerpUnclamped gives 25. At t = 1 the sum a + (b -
  // a) can differ from b by rounding.
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // The equality test avoids dividing by zero for an empty range. A descending range works too:
  // for a = 20, b = 10, v = 15 the quotient is -5 / -10 = 0.5.
  static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
  static bool Approximately(float a, float b);
  // floor rather than truncation keeps negative input in range: t = -1, length = 3 gives -1 - (-1
  // * 3) = 2. The clamp catches rounding just outside the range, so the result can equal length. A
  // length of 0 yields NaN.
  static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
  static float PingPong(float t, float length);
  static float DeltaAngle(float current, float target);
  static float LerpAngle(float a, float b, float t);
  static float MoveTowards(float current, float target, float maxDelta);
  static float SmoothStep(float from, float to, float t);
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                          float deltaTime);
  // Subtracting 1 flips the lowest set bit and the zeros below it, so only a single-bit value
  // leaves nothing: 8 & 7 is 0, but 6 & 5 is 4. The v > 0 test excludes zero and negatives.
  static bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
  static int NextPowerOfTwo(int v);
};

// Vector2 and Vector3 convert to each other, so one must be declared before it is complete. The
// constructor taking a Vector3 can only be defined once that struct's fields are known.
struct Vector3;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  Vector2(const Vector3& v);  // drops z

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }

  // Indices are not checked: anything other than 0 reads y here, and in the larger vectors an
  // index out of range falls to the last component.
  float operator[](int i) const { return i == 0 ? x : y; }
  float& operator[](int i) { return i == 0 ? x : y; }
  float magnitude() const { return std::sqrt(x * x + y * y); }
  // Skips the square root, so compare it with a squared limit: (3, 4) gives 25, to be tested
  // against 5 * 5.
  float sqrMagnitude() const { return x * x + y * y; }
  Vector2 normalized() const;
  void Normalize() { *this = normalized(); }
  void Set(float x_, float y_) { x = x_; y = y_; }

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  static float Angle(Vector2 from, Vector2 to);
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta);
  std::string ToString() const;

  friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
  friend Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
  friend Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
  Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  // Equality is approximate (squared distance below 1e-10), as scripts expect.
  friend bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }
  // Defined as the negation of ==, so a vector holding NaN is unequal even to itself.
  friend bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Being implicit in both directions, these conversions make a mixed sum such as Vector2 +
  // Vector3 ambiguous; convert one operand explicitly to choose whether z survives.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }

  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const;
  void Normalize() { *this = normalized(); }
  void Set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(Vector3 a, Vector3 b) {
    // The order of operands sets the sign: Cross(right, up) is (0, 0, 1), which is forward, and
    // swapping them gives back. Parallel inputs give zero.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
  // Direction turned along the arc from a to b, length interpolated linearly; t in 0..1.
  static Vector3 Slerp(Vector3 a, Vector3 b, float t);
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Min(Vector3 a, Vector3 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static Vector3 Max(Vector3 a, Vector3 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  static Vector3 Reflect(Vector3 dir, Vector3 normal);
  // Unsigned angle in degrees.
  static float Angle(Vector3 from, Vector3 to);
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  // Critically damped approach to target; never passes it. The step defaults to the frame's.
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed = std::numeric_limits<float>::infinity());
  // A single extra argument after smoothTime is taken as maxSpeed by the other overload, so a
  // custom time step needs maxSpeed spelled out as well. velocity must be a variable the caller
  // keeps, since it is passed by mutable reference.
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                            float deltaTime);
  std::string ToString() const;

  friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
  friend Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
  friend Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float d) { return *this = *this * d; }
  friend bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }
  friend bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }
};

// Must stay inline, because a header included by several source files would otherwise define it
// more than once.
inline Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_ = 0) : x(x_), y(y_), z(z_), w(w_) {}
  // w becomes 0, which makes the value a direction: in a matrix product the translation column
  // then adds nothing. Set w to 1 for a point.
  constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z), w(0) {}
  static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
  static constexpr Vector4 one() { return {1, 1, 1, 1}; }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static Vector4 Lerp(Vector4 a, Vector4 b, float t);
  std::string ToString() const;
  friend Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
  friend Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
  friend Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
  friend Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
  friend bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }
  friend bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }
};

struct Quaternion {
  // w starts at 1 so that a default quaternion is the identity rotation; all zeros would not be a
  // rotation.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // Rotation by z, then x, then y (degrees).
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  // Angles in [0, 360).
  Vector3 eulerAngles() const;
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  // Negating the vector part gives the conjugate, which equals the inverse only at unit length.
  // Normalize first if q may have drifted.
  static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Angle(Quaternion a, Quaternion b);
  // Static and returning a copy, unlike the in-place Normalize of the vectors, so a call whose
  // result is dropped changes nothing.
  static Quaternion Normalize(Quaternion q);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
  Quaternion normalized() const { return Normalize(*this); }
  std::string ToString() const;

  friend Quaternion operator*(Quaternion a, Quaternion b) {
    // Hamilton product, which is not commutative: (1,0,0,0) * (0,1,0,0) gives z = 1, and the
    // reverse order gives z = -1. Swapping operands therefore changes the combined rotation.
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Vector3 operator*(Quaternion q, Vector3 v);
  // Same rotation when the dot product is (almost) 1.
  friend bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 0.999999f; }
  // The threshold assumes unit quaternions. For those, rotations up to roughly 0.16 degrees apart
  // still compare equal, so small turns go unnoticed by this test.
  friend bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }
};

struct Color {
  // Alpha starts at 1, so a default colour is opaque black; clear() is the fully transparent one.
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.921568632f, 0.0156862754f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static Color Lerp(Color a, Color b, float t);
  std::string ToString() const;
  // The colour operators include alpha and do not clamp: white * 0.5 is half transparent, and
  // adding two opaque colours gives alpha 2.
  friend Color operator*(Color a, float d) { return {a.r * d, a.g * d, a.b * d, a.a * d}; }
  friend Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
  friend Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
  friend Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
  friend bool operator==(Color a, Color b) {
    // Borrows the tolerance of Vector4, which is far finer than one 8-bit step of 1/255, so
    // neighbouring byte colours remain distinct.
    return Vector4(a.r, a.g, a.b, a.a) == Vector4(b.r, b.g, b.b, b.a);
  }
  friend bool operator!=(Color a, Color b) { return !(a == b); }
};

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  Color32(Color c);
  // Dividing by 255 rather than 256 maps a full byte to exactly 1; 128 becomes about 0.502.
  operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

// Column-major like the shader side: m<row><column>.
struct Matrix4x4 {
  // Declaration order is the memory layout and the order of brace initialisation: Matrix4x4{1, 2,
  // 3, 4} fills the first column, so m10 is 2. Do not reorder the fields.
  float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
  float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
  float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
  float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

  static Matrix4x4 identity();
  // The field defaults are all 0, so a default-constructed matrix is the zero matrix; start from
  // identity() when accumulating products.
  static Matrix4x4 zero() { return {}; }
  static Matrix4x4 TRS(Vector3 pos, Quaternion q, Vector3 scale);
  static Matrix4x4 Translate(Vector3 v);
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 Scale(Vector3 v);
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  float Get(int row, int column) const;
  void Set(int row, int column, float v);
  // Returns a copy, so it cannot be assigned through; use Set to write an element.
  float operator()(int row, int column) const { return Get(row, column); }
  Vector4 GetColumn(int i) const;
  Vector4 GetRow(int i) const;
  Matrix4x4 inverse() const;  // zero when singular
  Matrix4x4 transpose() const;
  float determinant() const;
  bool isIdentity() const;
  Vector3 MultiplyPoint(Vector3 p) const;      // with the perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;   // affine only
  Vector3 MultiplyVector(Vector3 v) const;     // no translation
  std::string ToString() const;

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend Vector4 operator*(const Matrix4x4& a, Vector4 v);
  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  Rect(Vector2 pos, Vector2 size) : x(pos.x), y(pos.y), width(size.x), height(size.y) {}
  // Corners are not sorted: if xmax is below xmin, the width comes out negative and the rectangle
  // keeps that form.
  static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  Vector2 min() const { return {xMin(), yMin()}; }
  Vector2 max() const { return {xMax(), yMax()}; }
  // Width and height may be negative, so the edges are ordered here: x = 10, width = -4 gives xMin
  // 6 and xMax 10. Code that needs the real edges should use these and not x itself.
  float xMin() const { return Mathf::Min(x, x + width); }
  float xMax() const { return Mathf::Max(x, x + width); }
  float yMin() const { return Mathf::Min(y, y + height); }
  float yMax() const { return Mathf::Max(y, y + height); }
  // Half-open: the max edges are outside.
  bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  // Strict comparisons mean that touching is not overlapping: 0..2 and 2..4 fail on 2 < 2. A
  // zero-width rectangle strictly inside another still overlaps it, though it contains no point.
  bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  std::string ToString() const;
  // Compares the stored fields exactly, so two rectangles covering the same area differ if one of
  // them has a negative size.
  friend bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

// Axis-aligned box kept as a centre and half-sizes. The default is a zero-size box at the origin,
// not an empty one, so growing it always takes in the origin; start with SetMinMax on a first
// point instead.
struct Bounds {
  Vector3 center;
  Vector3 extents;
  Bounds() = default;
  Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
  Vector3 size() const { return extents * 2.0f; }
  void SetSize(Vector3 s) { extents = s * 0.5f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(Vector3 mn, Vector3 mx) {
    // extents must be computed first, since the centre is derived from it: 2 and 6 give extents 2,
    // then centre 4.
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
  }
  // Converts to corners, widens them and converts back. A box from -1 to 1 that takes in 5 becomes
  // -1 to 5: extents 3, centre 2.
  void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  void Encapsulate(const Bounds& b) {
    // Two opposite corners suffice because both boxes are axis-aligned.
    Encapsulate(b.min());
    Encapsulate(b.max());
  }
  // amount is added to the full size, half on each side: size 4 expanded by 2 has extents 3 and
  // size 6. The centre stays put.
  void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
  bool Contains(Vector3 p) const;
  bool Intersects(const Bounds& b) const;
  Vector3 ClosestPoint(Vector3 p) const;
  float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }
  std::string ToString() const;
  friend bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
};

// Declares the TypeOfT specialisation for one value type, with Get defined in a source file. A new
// value type needs a line below, placed before any use that would instantiate the general
// template.
#define OVYRA_VALUE_TYPE(T) \
  template <>               \
  struct TypeOfT<T> {       \
    static const Type* Get(); \
  };
OVYRA_VALUE_TYPE(Vector2)
OVYRA_VALUE_TYPE(Vector3)
OVYRA_VALUE_TYPE(Vector4)
OVYRA_VALUE_TYPE(Quaternion)
OVYRA_VALUE_TYPE(Color)
OVYRA_VALUE_TYPE(Color32)
OVYRA_VALUE_TYPE(Matrix4x4)
OVYRA_VALUE_TYPE(Rect)
OVYRA_VALUE_TYPE(Bounds)
#undef OVYRA_VALUE_TYPE

}  // namespace OvyraEngine
