#include "plot/PlotText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace OvyraExtend::PlotText {

namespace {
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
std::string_view Trim(std::string_view t) {
  if (!t.empty() && !Blank(t.front()) && !Blank(t.back())) return t;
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

// Plain decimals ("-3.25", "0.050000") whose digits, less the fraction's trailing zeros, fit
// in 24 bits and have at most 10 fraction digits: the integer and the power of ten are then
// exact floats and one division rounds as the general reader does. Anything else is left to it.
std::optional<float> ShortDecimal(std::string_view t) {
  static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  constexpr uint32_t kExact = 1u << 24;
  const bool negative = t[0] == '-';
  bool point = false;
  uint32_t m = 0;
  size_t digits = 0, fraction = 0, zeros = 0;  // zeros: trailing fraction zeros held back from m
  for (size_t i = negative ? 1 : 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    ++digits;
    if (point && c == '0') {
      ++zeros;
      continue;
    }
    for (; zeros > 0; --zeros, ++fraction) {
      m *= 10;
      if (m > kExact) return std::nullopt;
    }
    m = m * 10 + static_cast<uint32_t>(c - '0');
    if (m > kExact) return std::nullopt;
    if (point) ++fraction;
  }
  if (digits == 0 || fraction > 10) return std::nullopt;
  const float v = static_cast<float>(m) / kPow10[fraction];
  return negative ? -v : v;
}
}  // namespace

std::optional<int32_t> ParseInt(std::string_view text) {
  std::string_view t = StripPlus(Trim(text));
  if (t.empty()) return std::nullopt;
  int32_t v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return v;
}

std::optional<float> ParseFloat(std::string_view text) {
  std::string_view t = StripPlus(Trim(text));
  if (t.empty()) return std::nullopt;
  if (auto v = ShortDecimal(t)) return v;
  // The general format reads no hex; the words it reads (inf, nan) are refused below.
  float v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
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
