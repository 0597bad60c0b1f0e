/*
 * Implements the engine's arithmetic on numbers, vectors, quaternions, colours, matrices and
 * boxes, and registers type descriptors for these values. Angles are passed and returned in
 * degrees and become radians only inside a function. Rotations are held as quaternions: TRS turns
 * one into matrix columns, while LookRotation goes the other way from three axes. Matrix cells are
 * addressed as one run of floats, column after column, which element access, products and
 * comparison share. Degenerate input, such as a zero vector or a singular matrix, mostly leads to
 * a fixed fallback value.
 */
#include "engine/Math.h"
#include "engine/Physics.h"
#include "engine/Time.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

#include "engine/core/Exception.h"

namespace OvyraEngine {

// The bounds are tested before the cast, because casting a double outside int's range is
// undefined. NaN fails both comparisons and so needs its own test. The cast drops the fraction:
// 2.9 gives 2 and -2.9 gives -2, while 3e9 gives INT_MAX.
int Mathf::ToIntSaturated(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(v);
}

// The tolerance is a millionth of the larger magnitude: near 1000 it is 0.001, so 1000 and
// 1000.002 differ. The tiny floor matters around zero; without it two zeros would be compared as 0
// < 0 and count as different.
bool Mathf::Approximately(float a, float b) {
  return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), 1.17549435e-38f * 8);
}

// Folds a sawtooth of twice the length into a triangle: with length 3, t = 4 stays 4 in the period
// of 6 and gives 3 - |4 - 3| = 2, already on the way back.
float Mathf::PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

// The shorter signed turn, above -180 and up to 180: from 350 to 10 it is 20, from 10 to 350 the
// raw 340 becomes -20. Exactly half a turn stays positive.
float Mathf::DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// Takes the shorter way round but does not wrap the result: halfway from 350 to 10 is 360, not 0.
float Mathf::LerpAngle(float a, float b, float t) {
  float d = Repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return a + d * Clamp01(t);
}

// The first test makes the last step land exactly on the target. A negative maxDelta moves away
// from it: from 5 towards 10 with -1 gives 4.
float Mathf::MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Mathf::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // The curve 3t² - 2t³ is flat at both ends; t = 0.25 becomes 0.1875 - 0.03125 = 0.15625.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  // A critically damped spring. The lower limit keeps omega finite, and e approximates exp(-x)
  // with a polynomial. The caller keeps `velocity` between calls, as each step continues from it.
  smoothTime = Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  // Limits how far ahead the spring looks: with maxSpeed 10 and smoothTime 0.5 the change stays
  // within 5 either way, and the target is moved to match. The real target is kept in `original`.
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    velocity = (out - original) / deltaTime;
  }
  return out;
}

int Mathf::NextPowerOfTwo(int v) {
  if (v <= 1) return 1;
  // Subtracting one first lets a power of two map to itself. The shifts then copy the top bit into
  // all lower ones: 5 becomes 4, then 7, and 7 + 1 = 8. Above 2^30 the next power does not fit an
  // int, so INT_MAX is returned.
  unsigned u = static_cast<unsigned>(v) - 1;
  u |= u >> 1; u |= u >> 2; u |= u >> 4; u |= u >> 8; u |= u >> 16;
  return u >= static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(u + 1);
}

// ---- vectors

Vector2 Vector2::normalized() const {
  float m = magnitude();
  return m > 1e-5f ? Vector2(x / m, y / m) : zero();
}
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
float Vector2::Angle(Vector2 from, Vector2 to) {
  // One square root covers both lengths. The clamp is needed because rounding can push the cosine
  // just past 1, where acos returns NaN. The result is unsigned, from 0 to 180.
  float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (d < 1e-15f) return 0.0f;
  return std::acos(Mathf::Clamp(Dot(from, to) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
Vector2 Vector2::MoveTowards(Vector2 c, Vector2 t, float maxDelta) {
  Vector2 d = t - c;
  float m = d.magnitude();
  if (m <= maxDelta || m == 0.0f) return t;
  return c + d / m * maxDelta;
}
std::string Vector2::ToString() const { return fmt::format("({:.1f}, {:.1f})", x, y); }

Vector3 Vector3::normalized() const {
  // Vectors this short give zero instead of a division by almost nothing. AngleAxis and
  // LookRotation test for that exact zero to detect a missing direction.
  float m = magnitude();
  return m > 1e-5f ? Vector3(x / m, y / m, z / m) : zero();
}
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
// Dividing by n's squared length means n need not be a unit vector: (3, 4, 0) onto (2, 0, 0) is n
// * (6 / 4) = (3, 0, 0). With a zero n the projection is zero, so ProjectOnPlane returns v
// unchanged.
Vector3 Vector3::Project(Vector3 v, Vector3 n) {
  float s = Dot(n, n);
  if (s < Mathf::Epsilon) return zero();
  return n * (Dot(v, n) / s);
}
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 n) { return v - Project(v, n); }
// Expects n of length 1: (1, -1, 0) against (0, 1, 0) has dot -1 and comes out as (1, 1, 0).
Vector3 Vector3::Reflect(Vector3 d, Vector3 n) { return d - n * (2.0f * Dot(n, d)); }
float Vector3::Angle(Vector3 from, Vector3 to) {
  float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (d < 1e-15f) return 0.0f;
  return std::acos(Mathf::Clamp(Dot(from, to) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
Vector3 Vector3::MoveTowards(Vector3 c, Vector3 t, float maxDelta) {
  Vector3 d = t - c;
  float m = d.magnitude();
  // The separate zero test matters for a negative maxDelta, where m = 0 would pass the first test
  // and divide by zero.
  if (m <= maxDelta || m == 0.0f) return t;
  return c + d / m * maxDelta;
}
Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
  return v;
}
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed) {
  return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, Time::deltaTime());
}
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vector3 original = target;
  // The limit applies to the length of the offset, not to each axis, so a capped move still heads
  // straight for the target.
  const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  target = current - change;
  const Vector3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * e;
  Vector3 out = target + (change + temp) * e;
  // Overshooting lands on the target and stops there; a zero step must not give 0 / 0.
  if (Dot(original - current, out - original) > 0) {
    out = original;
    velocity = Vector3::zero();
  }
  return out;
}
std::string Vector3::ToString() const { return fmt::format("({:.1f}, {:.1f}, {:.1f})", x, y, z); }

Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) {
  t = Mathf::Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}
std::string Vector4::ToString() const { return fmt::format("({:.1f}, {:.1f}, {:.1f}, {:.1f})", x, y, z, w); }

// ---- quaternion

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  double hx = ex * 0.5 * (M_PI / 180.0), hy = ey * 0.5 * (M_PI / 180.0), hz = ez * 0.5 * (M_PI / 180.0);
  Quaternion qx(float(std::sin(hx)), 0, 0, float(std::cos(hx)));
  Quaternion qy(0, float(std::sin(hy)), 0, float(std::cos(hy)));
  Quaternion qz(0, 0, float(std::sin(hz)), float(std::cos(hz)));
  // The rightmost factor acts first: z, then x, then y. eulerAngles takes apart this same order,
  // so the two must change together.
  return qy * qx * qz;
}

namespace {
float NormalizeDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  // fmod keeps the sign, so -90 ends up as 270. A tiny negative such as -1e-9 rounds to exactly
  // 360 after the addition, and this line brings it back to 0.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = Normalize(*this);
  // Rotation matrix entries needed for the z-x-y decomposition.
  double xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  double xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  double wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  double m00 = 1 - 2 * (yy + zz), m02 = 2 * (xz + wy);
  double m10 = 2 * (xy + wz), m11 = 1 - 2 * (xx + zz), m12 = 2 * (yz - wx);
  double m20 = 2 * (xz - wy), m22 = 1 - 2 * (xx + yy);
  // Rounding can carry the sine slightly past 1, where asin would return NaN.
  double sx = std::clamp(-m12, -1.0, 1.0);
  double ax = std::asin(sx), ay, az;
  if (std::fabs(sx) < 0.9999995) {
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {
    // With x at 90 or -90 degrees, y and z turn about the same line and cannot be told apart. The
    // whole turn goes to y: Euler(90, 50, 20) comes back as (90, 30, 0).
    ay = std::atan2(-m20, m00);
    az = 0;
  }
  const double k = 180.0 / M_PI;
  return {NormalizeDegrees(float(ax * k)), NormalizeDegrees(float(ay * k)), NormalizeDegrees(float(az * k))};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  // The axis may have any length, but one too short to normalise gives no rotation.
  if (n.sqrMagnitude() == 0) return identity();
  double h = degrees * 0.5 * (M_PI / 180.0);
  float s = float(std::sin(h));
  return {n.x * s, n.y * s, n.z * s, float(std::cos(h))};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0) return identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  // When up is zero or parallel to forward there is no sideways axis, so the shortest turn from +z
  // is used and the roll is left to it.
  if (r.sqrMagnitude() == 0) return FromToRotation(Vector3::forward(), f);
  Vector3 u = Vector3::Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quaternion q;
  // Each branch solves first for a component known to be large; s is four times that component, so
  // the divisions stay well away from zero. Looking along -z with up +y gives tr = -1 and takes
  // the m11 branch: s = 4 and q = (0, 1, 0, 0), half a turn about y.
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Normalize(q);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return identity();
  // For opposite directions the cross product vanishes, so an axis perpendicular to `a` is chosen:
  // from +x, or from +y when `a` itself lies along x.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // Adding 1 to the cosine and normalising yields the half angle without trigonometry: from +x to
  // +y, (0, 0, 1, 1) becomes (0, 0, 0.707, 0.707), a quarter turn about z.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped and the result stays
  // within 0 to 180.
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  t = Mathf::Clamp01(t);
  float la = a.magnitude(), lb = b.magnitude();
  // Direction and length are blended separately: halfway from (2, 0, 0) to (0, 4, 0) lies at 45
  // degrees with length 3. A vector of almost no length has no direction, so the blend is linear
  // instead.
  if (la < Mathf::Epsilon || lb < Mathf::Epsilon) return LerpUnclamped(a, b, t);
  Vector3 ua = a / la, ub = b / lb;
  float len = la + (lb - la) * t;
  double d = std::clamp(static_cast<double>(Dot(ua, ub)), -1.0, 1.0);
  double th = std::acos(d), s = std::sin(th);
  Vector3 dir;
  // The sine is near zero both for equal and for opposite directions, and the weights below divide
  // by it; the sign of d tells the two cases apart.
  if (s < 1e-6) {
    if (d > 0) {
      dir = LerpUnclamped(ua, ub, t).normalized();
    } else {
      // Opposite directions: any perpendicular axis gives an arc.
      Vector3 axis = Cross(ua, Vector3::right());
      if (axis.sqrMagnitude() < 1e-6f) axis = Cross(ua, Vector3::up());
      dir = Quaternion::AngleAxis(180.0f * t, axis.normalized()) * ua;
    }
  } else {
    float wa = float(std::sin((1 - t) * th) / s), wb = float(std::sin(t * th) / s);
    dir = ua * wa + ub * wb;
  }
  return dir * len;
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float m = std::sqrt(Dot(q, q));
  // A quaternion of almost no length becomes identity, so no division by zero spreads into later
  // rotations.
  if (m < Mathf::Epsilon) return identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float d = Dot(a, b);
  // Negating b keeps its rotation but picks the shorter of the two arcs.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal rotations have a sine close to zero, so they take the normalised linear blend.
  if (d > 0.9995f) return Lerp(a, b, t);
  double th = std::acos(d), s = std::sin(th);
  float wa = float(std::sin((1 - t) * th) / s), wb = float(std::sin(t * th) / s);
  return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  // Angle reports 0 for rotations less than about 0.16 degrees apart, so those snap to the target,
  // and the division below never sees a zero. With 90 degrees to go and a limit of 30, t is 1/3.
  if (angle == 0.0f) return to;
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

std::string Quaternion::ToString() const { return fmt::format("({:.1f}, {:.1f}, {:.1f}, {:.1f})", x, y, z, w); }

Vector3 operator*(Quaternion q, Vector3 v) {
  float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
  float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  return {(1 - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
          (xy + wz) * v.x + (1 - (xx + zz)) * v.y + (yz - wx) * v.z,
          (xz - wy) * v.x + (yz + wx) * v.y + (1 - (xx + yy)) * v.z};
}

// ---- colour

Color Color::Lerp(Color a, Color b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
std::string Color::ToString() const { return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", r, g, b, a); }

// Clamping before scaling keeps bright values from wrapping in eight bits: 2.0 gives 255 and
// anything negative gives 0. 0.5 becomes 127.5 and rounds to 128.
Color32::Color32(Color c)
    : r(uint8_t(Mathf::Clamp(Mathf::RoundToInt(Mathf::Clamp01(c.r) * 255.0f), 0, 255))),
      g(uint8_t(Mathf::Clamp(Mathf::RoundToInt(Mathf::Clamp01(c.g) * 255.0f), 0, 255))),
      b(uint8_t(Mathf::Clamp(Mathf::RoundToInt(Mathf::Clamp01(c.b) * 255.0f), 0, 255))),
      a(uint8_t(Mathf::Clamp(Mathf::RoundToInt(Mathf::Clamp01(c.a) * 255.0f), 0, 255))) {}

// ---- matrix

namespace {
// Depends on the sixteen floats being declared column by column without gaps: row 1, column 3 is
// the float 13 places after m00. The indices are not checked here; Get and Set do that.
float* Cell(Matrix4x4& m, int row, int col) { return &m.m00 + col * 4 + row; }
const float* Cell(const Matrix4x4& m, int row, int col) { return &m.m00 + col * 4 + row; }
}  // namespace

float Matrix4x4::Get(int row, int column) const {
  if (row < 0 || row > 3 || column < 0 || column > 3) throw IndexOutOfRangeException("Invalid matrix index!");
  return *Cell(*this, row, column);
}
void Matrix4x4::Set(int row, int column, float v) {
  if (row < 0 || row > 3 || column < 0 || column > 3) throw IndexOutOfRangeException("Invalid matrix index!");
  *Cell(*this, row, column) = v;
}
Vector4 Matrix4x4::GetColumn(int i) const { return {Get(0, i), Get(1, i), Get(2, i), Get(3, i)}; }
Vector4 Matrix4x4::GetRow(int i) const { return {Get(i, 0), Get(i, 1), Get(i, 2), Get(i, 3)}; }

Matrix4x4 Matrix4x4::identity() {
  Matrix4x4 m;
  m.m00 = m.m11 = m.m22 = m.m33 = 1;
  return m;
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
  Matrix4x4 m = identity();
  m.m03 = v.x; m.m13 = v.y; m.m23 = v.z;
  return m;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) { return TRS(Vector3::zero(), q, Vector3::one()); }

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
  Matrix4x4 m;
  m.m00 = v.x; m.m11 = v.y; m.m22 = v.z; m.m33 = 1;
  return m;
}

Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
  // Each column is a scaled axis after rotation, so a point is scaled first, then rotated, then
  // moved. With no rotation, scale 2 and position (1, 0, 0), the point (1, 1, 1) goes to (3, 2,
  // 2).
  Vector3 c0 = q * Vector3(s.x, 0, 0), c1 = q * Vector3(0, s.y, 0), c2 = q * Vector3(0, 0, s.z);
  Matrix4x4 m;
  m.m00 = c0.x; m.m10 = c0.y; m.m20 = c0.z;
  m.m01 = c1.x; m.m11 = c1.y; m.m21 = c1.z;
  m.m02 = c2.x; m.m12 = c2.y; m.m22 = c2.z;
  m.m03 = p.x; m.m13 = p.y; m.m23 = p.z; m.m33 = 1;
  return m;
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float n, float f) {
  Matrix4x4 m;
  // The view looks along -z and fov is the vertical angle; 90 degrees gives c = 1. The -1 in m32
  // puts -z into w, so after the division depth runs from -1 at n to 1 at f. n and f must differ.
  float c = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
  m.m00 = c / aspect;
  m.m11 = c;
  m.m22 = -(f + n) / (f - n);
  m.m23 = -(2.0f * f * n) / (f - n);
  m.m32 = -1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
  Matrix4x4 m = identity();
  // Maps each range onto -1 to 1: with l = 0 and r = 10, x is scaled by 0.2 and shifted by -1.
  // Opposite bounds must differ.
  m.m00 = 2.0f / (r - l);
  m.m11 = 2.0f / (t - b);
  m.m22 = -2.0f / (f - n);
  m.m03 = -(r + l) / (r - l);
  m.m13 = -(t + b) / (t - b);
  m.m23 = -(f + n) / (f - n);
  return m;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) *Cell(t, c, r) = *Cell(*this, r, c);
  return t;
}

float Matrix4x4::determinant() const {
  double a[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) a[r][c] = *Cell(*this, r, c);
  double det = 1;
  // Elimination in double, taking the largest remaining entry of the column as pivot to limit
  // rounding error. The determinant is the product of the pivots, and each row swap flips its
  // sign.
  for (int i = 0; i < 4; ++i) {
    int p = i;
    for (int r = i + 1; r < 4; ++r)
      if (std::fabs(a[r][i]) > std::fabs(a[p][i])) p = r;
    if (a[p][i] == 0) return 0;
    if (p != i) {
      std::swap(a[p], a[i]);
      det = -det;
    }
    det *= a[i][i];
    for (int r = i + 1; r < 4; ++r) {
      double k = a[r][i] / a[i][i];
      for (int c = i; c < 4; ++c) a[r][c] -= k * a[i][c];
    }
  }
  return float(det);
}

Matrix4x4 Matrix4x4::inverse() const {
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = *Cell(*this, r, c);
      a[r][c + 4] = r == c ? 1 : 0;
    }
  // Gauss-Jordan: the row steps that turn the left half into identity turn the identity on the
  // right into the inverse. A pivot below 1e-12 counts as singular and returns the zero matrix,
  // which callers can test for.
  for (int i = 0; i < 4; ++i) {
    int p = i;
    for (int r = i + 1; r < 4; ++r)
      if (std::fabs(a[r][i]) > std::fabs(a[p][i])) p = r;
    if (std::fabs(a[p][i]) < 1e-12) return zero();
    if (p != i) std::swap(a[p], a[i]);
    // The pivot is copied first, because the loop overwrites a[i][i] while still dividing by it; k
    // below is copied for the same reason.
    double d = a[i][i];
    for (int c = 0; c < 8; ++c) a[i][c] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == i) continue;
      double k = a[r][i];
      for (int c = 0; c < 8; ++c) a[r][c] -= k * a[i][c];
    }
  }
  Matrix4x4 m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) *Cell(m, r, c) = float(a[r][c + 4]);
  return m;
}

bool Matrix4x4::isIdentity() const { return *this == identity(); }

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 v = *this * Vector4(p.x, p.y, p.z, 1);
  // Undoes perspective by dividing by w. A point with w = 0 comes out as the origin rather than
  // infinity.
  float w = v.w != 0 ? 1.0f / v.w : 0.0f;
  return {v.x * w, v.y * w, v.z * w};
}
// Ignores the bottom row, so it matches MultiplyPoint only for matrices whose last row is 0, 0, 0,
// 1, as TRS builds them.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
          m20 * p.x + m21 * p.y + m22 * p.z + m23};
}
// Leaves out the translation column, as a direction has no position.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z};
}

std::string Matrix4x4::ToString() const {
  std::string s;
  for (int r = 0; r < 4; ++r)
    s += fmt::format("{:.5f}\t{:.5f}\t{:.5f}\t{:.5f}\n", Get(r, 0), Get(r, 1), Get(r, 2), Get(r, 3));
  return s;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // In a * b, b acts on a vector first. The sums go into a separate matrix, so the operands
      // stay intact while being read.
      float s = 0;
      for (int k = 0; k < 4; ++k) s += *Cell(a, r, k) * *Cell(b, k, c);
      *Cell(m, r, c) = s;
    }
  return m;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
  return {a.m00 * v.x + a.m01 * v.y + a.m02 * v.z + a.m03 * v.w,
          a.m10 * v.x + a.m11 * v.y + a.m12 * v.z + a.m13 * v.w,
          a.m20 * v.x + a.m21 * v.y + a.m22 * v.z + a.m23 * v.w,
          a.m30 * v.x + a.m31 * v.y + a.m32 * v.z + a.m33 * v.w};
}

// Compares exactly, so a matrix that is identity but for rounding fails isIdentity, and one
// holding NaN does not even equal itself.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 16; ++i)
    if ((&a.m00)[i] != (&b.m00)[i]) return false;
  return true;
}

// ---- rect, bounds

std::string Rect::ToString() const {
  return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", x, y, width, height);
}

bool Bounds::Contains(Vector3 p) const {
  Vector3 a = min(), b = max();
  return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
}
bool Bounds::Intersects(const Bounds& o) const {
  Vector3 a = min(), b = max(), c = o.min(), d = o.max();
  // Boxes that only touch count as intersecting: 0..1 and 1..2 meet at 1.
  return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
}
// Clamps each axis on its own, so a point inside the box is returned unchanged.
Vector3 Bounds::ClosestPoint(Vector3 p) const { return Vector3::Max(min(), Vector3::Min(max(), p)); }
std::string Bounds::ToString() const {
  return fmt::format("Center: {}, Extents: {}", center.ToString(), extents.ToString());
}

// ---- type descriptors

#define OVYRA_VALUE_TYPE_IMPL(T)                                                                           \
  const Type* TypeOfT<T>::Get() {                                                                           \
    static const Type* t = Type::Register(                                                                  \
        {#T, "OvyraEngine", kEngineModule, TypeOf<int32_t>()->BaseType(), kTypeValueType, nullptr});       \
    return t;                                                                                               \
  }
// Each descriptor is registered once, on the first Get of its type, and shares the base type of
// int32_t.
OVYRA_VALUE_TYPE_IMPL(Vector2)
OVYRA_VALUE_TYPE_IMPL(Vector3)
OVYRA_VALUE_TYPE_IMPL(Vector4)
OVYRA_VALUE_TYPE_IMPL(Quaternion)
OVYRA_VALUE_TYPE_IMPL(Color)
OVYRA_VALUE_TYPE_IMPL(Color32)
OVYRA_VALUE_TYPE_IMPL(Matrix4x4)
OVYRA_VALUE_TYPE_IMPL(Rect)
OVYRA_VALUE_TYPE_IMPL(Bounds)
OVYRA_VALUE_TYPE_IMPL(LayerMask)
OVYRA_VALUE_TYPE_IMPL(RaycastHit)
OVYRA_VALUE_TYPE_IMPL(RaycastHit2D)
#undef OVYRA_VALUE_TYPE_IMPL

}  // namespace OvyraEngine
