#include "plot/PlotText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace OvyraExtend::PlotText {

namespace {
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
[[gnu::always_inline]] inline std::string_view Trim(std::string_view t) {
  // Every blank is at or below ' ': most values are settled by one compare at each end.
  if (!t.empty() && static_cast<unsigned char>(t.front()) > ' ' && static_cast<unsigned char>(t.back()) > ' ')
    return t;
  size_t b = 0, e = t.size();
  while (b < e && Blank(t[b])) ++b;
  while (e > b && Blank(t[e - 1])) --e;
  return t.substr(b, e - b);
}
// One sign at most; from_chars takes '-' but not '+'.
std::string_view StripPlus(std::string_view t) {
  if (t.size() >= 2 && t[0] == '+' && t[1] != '-' && t[1] != '+') t.remove_prefix(1);
  return t;
}

// Plain decimals ("-3.25", "49.950001") of at most 15 digits: the
// digits and the power of ten are exact doubles, so one division gives the double nearest the
// decimal. Rounding that double to float gives the float nearest the decimal unless the
// double sits exactly half-way between two floats (every such point is itself a double, so a
// decimal on the other side of it would have rounded to it); those, and anything else, are
// left to the general reader.
[[gnu::always_inline]] inline bool ShortDecimal(std::string_view t, float& value) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = t[0] == '-';
  const char* p = t.data() + (negative ? 1 : 0);
  const char* const end = t.data() + t.size();
  uint64_t m = 0;
  int digits = 0, fraction = 0;
  for (; p < end && static_cast<unsigned char>(*p - '0') < 10; ++p, ++digits) m = m * 10 + static_cast<unsigned>(*p - '0');
  if (p < end && *p == '.') {
    const char* const f = ++p;
    for (; p < end && static_cast<unsigned char>(*p - '0') < 10; ++p) m = m * 10 + static_cast<unsigned>(*p - '0');
    fraction = static_cast<int>(p - f);
    digits += fraction;
  }
  // 15 digits keep m below 2^53; a longer text may have wrapped m and goes to the general reader.
  if (p != end || digits == 0 || digits > 15) return false;
  const double d = static_cast<double>(m) / kPow10[fraction];
  constexpr uint64_t kBelowFloat = (uint64_t{1} << 29) - 1, kHalfFloat = uint64_t{1} << 28;
  if ((std::bit_cast<uint64_t>(d) & kBelowFloat) == kHalfFloat) return false;
  const float v = static_cast<float>(d);
  value = negative ? -v : v;
  return true;
}
}  // namespace

bool ReadInt(std::string_view text, int32_t& value) {
  // One sign at most and up to nine digits, nothing else: no blank, no overflow to check.
  if (const size_t n = text.size(); n - 1 < 10) {
    const char* const p = text.data();
    size_t i = p[0] == '-' || p[0] == '+' ? 1 : 0;
    if (i < n && n - i <= 9) {
      uint32_t v = 0;
      for (; i < n; ++i) {
        const unsigned d = static_cast<unsigned char>(p[i]) - static_cast<unsigned>('0');
        if (d > 9) break;
        v = v * 10 + d;
      }
      if (i == n) {
        value = p[0] == '-' ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
        return true;
      }
    }
  }
  std::string_view t = StripPlus(Trim(text));
  if (t.empty()) return false;
  int32_t v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size()) return false;
  value = v;
  return true;
}

namespace {
[[gnu::noinline]] bool ReadFloatGeneral(std::string_view text, float& value) {
  std::string_view t = StripPlus(Trim(text));
  if (t.empty()) return false;
  if (ShortDecimal(t, value)) return true;
  // The general format reads no hex; the words it reads (inf, nan) are refused below.
  float v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}
}  // namespace

bool ReadFloat(std::string_view text, float& value) {
  // Without blanks at the ends or a '+' there is nothing to strip: most values end here.
  if (!text.empty() && static_cast<unsigned char>(text.front()) > ' ' && static_cast<unsigned char>(text.back()) > ' ' &&
      text.front() != '+' && ShortDecimal(text, value))
    return true;
  return ReadFloatGeneral(text, value);
}

std::optional<int32_t> ParseInt(std::string_view text) {
  int32_t v;
  if (!ReadInt(text, v)) return std::nullopt;
  return v;
}

std::optional<float> ParseFloat(std::string_view text) {
  float v;
  if (!ReadFloat(text, v)) return std::nullopt;
  return v;
}

std::optional<bool> ParseBool(std::string_view text) {
  std::string_view t = Trim(text);
  auto eq = [&](std::string_view w) {
    if (t.size() != w.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
      if ((t[i] | 0x20) != w[i]) return false;
    return true;
  };
  if (eq("true")) return true;
  if (eq("false")) return false;
  return std::nullopt;
}

}  // namespace OvyraExtend::PlotText
