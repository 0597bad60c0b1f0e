#pragma once
// Script answers as the world objects read them. Scripts may answer nothing, too few values
// or values of another kind; each reader gives a defined value for every shape.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Boxed.h"

namespace OvyraExtend::ScriptAnswers {

// The answered values in order: none, the one value, or the elements of several.
std::vector<OvyraEngine::Ref<OvyraEngine::Object>> Values(const OvyraEngine::Ref<OvyraEngine::Object>& answer);
// The same, where a returned table counts as its elements too.
std::vector<OvyraEngine::Ref<OvyraEngine::Object>> AnswerValues(const OvyraEngine::Ref<OvyraEngine::Object>& answer);
// The value at i, null past the end.
OvyraEngine::Ref<OvyraEngine::Object> At(const std::vector<OvyraEngine::Ref<OvyraEngine::Object>>& values, size_t i);
// A number rounded half to even and clamped into the target's range; 0 for NaN and
// anything that is not a number.
uint16_t ToUInt16(const OvyraEngine::Ref<OvyraEngine::Object>& v);
int32_t ToInt32(const OvyraEngine::Ref<OvyraEngine::Object>& v);
uint64_t ToUInt64(const OvyraEngine::Ref<OvyraEngine::Object>& v);
// True only for a boolean true.
bool ToBool(const OvyraEngine::Ref<OvyraEngine::Object>& v);
// A text, or the fallback for anything else.
std::string ToText(const OvyraEngine::Ref<OvyraEngine::Object>& v, const std::string& fallback);

}  // namespace OvyraExtend::ScriptAnswers
