#pragma once
// Number rules the HUD's bars and captions share.
#include <cmath>
#include <cstdint>
#include <limits>

namespace OvyraExtend::HudValues {

// A bar's fill for an HP-like pair: empty at 0, at least 0.03 while any is left, full when
// the maximum is missing (0 or below) but something is left.
inline float HpFill(int64_t cur, int64_t max) {
  if (cur == 0) return 0;
  if (max <= 0) return 1;
  float v = static_cast<float>(cur) / static_cast<float>(max);
  return v > 0.03f ? v : 0.03f;
}

// Truncates toward zero into 64 bits; NaN is 0, values past the ends stop at them.
inline int64_t SaturatingInt64(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

inline int32_t SaturatingInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace OvyraExtend::HudValues
