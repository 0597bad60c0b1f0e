#pragma once
// Number and bool syntax of plot scripts: optional surrounding blanks, an optional sign,
// decimal digits (a point for fractions), True/False in any case.
#include <cstdint>
#include <optional>
#include <string_view>

namespace OvyraExtend::PlotText {

std::optional<int32_t> ParseInt(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<bool> ParseBool(std::string_view text);

}  // namespace OvyraExtend::PlotText
