#pragma once
// The system's texts use numbered placeholders ("{0}", "{1:x}", "{0:00000}", "{0,-8}"), each text made an fmt
// format string once. Format fills one in, booleans as "True"/"False", any fault as a FormatException.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Exception.h"

namespace OvyraEngine {

// The fmt form of a placeholder text; throws FormatException on a malformed one.
const std::string& TranslateFormat(std::string_view text);

namespace detail {
template <class T>
decltype(auto) FormatArg(const T& v) {
  if constexpr (std::is_same_v<T, bool>)
    return v ? std::string_view("True") : std::string_view("False");
  else
    return (v);
}
}  // namespace detail

template <class... Args>
std::string Format(std::string_view text, const Args&... args) {
  try {
    return fmt::vformat(TranslateFormat(text), fmt::make_format_args(detail::FormatArg(args)...));
  } catch (const fmt::format_error& e) {
    throw FormatException(std::string("Input string was not in a correct format: ") + e.what());
  }
}

}  // namespace OvyraEngine
