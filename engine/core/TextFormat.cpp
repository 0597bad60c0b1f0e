/*
 * Rewrites numbered-placeholder text into fmt syntax and caches the result per text. Translate
 * walks the text and splits each placeholder into index, alignment and spec, and TranslateSpec
 * converts the last two. Malformed placeholders throw FormatException and leave nothing in the
 * cache.
 */
#include "engine/core/TextFormat.h"

#include <cctype>
#include <mutex>
#include <unordered_map>

namespace OvyraEngine {
namespace {

// True for an empty string too, so callers that need a number test for emptiness themselves.
bool AllDigits(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// One spec after ':' in the placeholder's own syntax -> fmt's.
std::string TranslateSpec(std::string_view spec, std::string_view align) {
  // Alignment comes first because fmt expects it ahead of precision and type: "{0,8:f1}" becomes
  // "{0:>8.1f}".
  std::string out(align);
  if (spec.empty()) return out;
  char k = spec[0];
  std::string_view digits = spec.substr(1);
  if (AllDigits(digits) && std::isalpha(static_cast<unsigned char>(k))) {
    switch (k) {
      case 'x':
      case 'X':
        // The digits are a minimum width padded with zeros: "x4" becomes "04x". The letter's case
        // is kept, as it picks the case of the hex digits.
        return out + (digits.empty() ? "" : "0" + std::string(digits)) + k;
      case 'd':
      case 'D':
        return out + (digits.empty() ? "" : "0" + std::string(digits));
      case 'f':
      case 'F':
      case 'n':
      case 'N':
        // Two decimals unless given: "f" becomes ".2f" and "n1" becomes ".1f".
        return out + "." + (digits.empty() ? std::string("2") : std::string(digits)) + "f";
      case 'e':
      case 'E':
        return out + "." + (digits.empty() ? std::string("6") : std::string(digits)) + k;
      case 'g':
      case 'G':
      case 'r':
      case 'R':
        return out;
      // Other letters fall through to the pattern test, which no letter passes, and so reach the
      // throw.
      default:
        break;
    }
  }
  // Custom numeric patterns: "00000", "0.00", "#0.0".
  size_t dot = spec.find('.');
  std::string_view intPart = spec.substr(0, dot);
  std::string_view frac = dot == std::string_view::npos ? std::string_view() : spec.substr(dot + 1);
  bool custom = !spec.empty();
  for (char c : spec)
    if (c != '0' && c != '#' && c != '.') custom = false;
  if (custom) {
    size_t zeros = 0;
    for (char c : intPart)
      if (c == '0') ++zeros;
    std::string s = out;
    // fmt's width covers the whole number, so the point and decimals are added: "00.00" has 2
    // integer zeros and 2 decimals, giving "05.2f", and 1.5 prints as "01.50". A single zero needs
    // no padding.
    if (zeros > 1) s += "0" + std::to_string(zeros + (frac.empty() ? 0 : frac.size() + 1));
    if (!frac.empty()) s += "." + std::to_string(frac.size()) + "f";
    return s;
  }
  throw FormatException("Input string was not in a correct format: {0:" + std::string(spec) + "}");
}

std::string Translate(std::string_view in) {
  std::string out;
  out.reserve(in.size() + 8);
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '{') {
      if (i + 1 < in.size() && in[i + 1] == '{') {
        out += "{{";
        ++i;
        continue;
      }
      size_t end = in.find('}', i);
      if (end == std::string_view::npos) throw FormatException("Input string was not in a correct format.");
      std::string_view body = in.substr(i + 1, end - i - 1);
      size_t colon = body.find(':');
      std::string_view head = body.substr(0, colon);
      std::string_view spec = colon == std::string_view::npos ? std::string_view() : body.substr(colon + 1);
      size_t comma = head.find(',');
      std::string_view index = head.substr(0, comma);
      std::string align;
      if (comma != std::string_view::npos) {
        std::string_view w = head.substr(comma + 1);
        bool left = !w.empty() && w[0] == '-';
        if (left) w.remove_prefix(1);
        if (w.empty() || !AllDigits(w)) throw FormatException("Input string was not in a correct format.");
        // The direction is always written because fmt's default differs: text goes left, numbers
        // right. "-8" becomes "<8" and "8" becomes ">8".
        align = std::string(left ? "<" : ">") + std::string(w);
      }
      // An index is required, so "{}" and "{name}" are rejected.
      if (index.empty() || !AllDigits(index)) throw FormatException("Input string was not in a correct format.");
      std::string s = TranslateSpec(spec, align);
      out += "{" + std::string(index) + (s.empty() ? "" : ":" + s) + "}";
      i = end;
    } else if (c == '}') {
      if (i + 1 < in.size() && in[i + 1] == '}') ++i;
      // A lone closing brace is doubled as well, since fmt rejects an unescaped one.
      out += "}}";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

const std::string& TranslateFormat(std::string_view text) {
  static std::mutex lock;
  static auto* cache = new std::unordered_map<std::string, std::string>();
  std::lock_guard<std::mutex> g(lock);
  std::string key(text);
  auto it = cache->find(key);
  // Entries are never erased, which the returned reference relies on. Translate runs under the
  // lock, so a text is translated once even when threads race.
  if (it == cache->end()) it = cache->emplace(key, Translate(text)).first;
  return it->second;  // node-based map: the reference stays valid
}

}  // namespace OvyraEngine
