#pragma once
// Conversions of outside numbers (script values, decoded fields) whose plain casts are
// undefined in C++ outside the target's range: each answers a defined value instead.
#include <cmath>
#include <cstdint>
#include <limits>

namespace OvyraEngine {

// A double as a float: beyond the float range it is that side's infinity; NaN stays NaN.
inline float NarrowToFloat(double d) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (d > kMax) return std::numeric_limits<float>::infinity();
  if (d < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

// A double truncated toward zero to 64 bits: NaN is 0, beyond the range the nearest end.
inline int64_t TruncToInt64(double d) {
  if (d != d) return 0;
  if (d >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

}  // namespace OvyraEngine
