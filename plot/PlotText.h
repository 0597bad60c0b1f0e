#pragma once
// Number and bool syntax of plot scripts: optional surrounding blanks, an optional sign,
// decimal digits (a point for fractions), True/False in any case.
#include <cstdint>
#include <optional>
#include <string_view>

namespace OvyraExtend::PlotText {

std::optional<int32_t> ParseInt(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
// The same answers as a flag and an out value (left alone on false): the loader reads
// thousands of numbers, and an optional comes back through memory.
bool ReadInt(std::string_view text, int32_t& value);
bool ReadFloat(std::string_view text, float& value);
std::optional<bool> ParseBool(std::string_view text);

}  // namespace OvyraExtend::PlotText
