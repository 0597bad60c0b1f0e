#include "plot/PlotText.h"

#include <charconv>
#include <cmath>

namespace OvyraExtend::PlotText {

namespace {
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
std::string_view Trim(std::string_view t) {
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
