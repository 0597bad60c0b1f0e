/*
 * Flattens a script's answer into a list of references and turns single elements into plain
 * values. AnswerValues tries a Lua table first and leaves the rest to Values; callers then pick by
 * position with At, whose null past the end each converter accepts.
 */
#include "actors/ScriptAnswers.h"

#include <cmath>
#include <limits>

#include "script_bridge/LuaVar.h"

namespace OvyraExtend::ScriptAnswers {

using namespace OvyraEngine;

std::vector<Ref<Object>> Values(const Ref<Object>& answer) {
  // A null answer gives an empty list, not a list holding one null.
  if (!answer) return {};
  if (auto* arr = dynamic_cast<Array*>(answer.Get())) {
    std::vector<Ref<Object>> out;
    for (int32_t i = 0; i < arr->Length(); ++i) out.push_back(arr->GetValue(i));
    return out;
  }
  return {answer};
}

std::vector<Ref<Object>> AnswerValues(const Ref<Object>& answer) {
  if (auto* t = dynamic_cast<Korvalith::LuaTable*>(answer.Get())) {
    std::vector<Ref<Object>> out;
    const int n = t->length();
    // Lua counts from 1, so table entry 1 becomes element 0.
    for (int i = 1; i <= n; ++i) out.push_back(t->Get(i));
    return out;
  }
  return Values(answer);
}

Ref<Object> At(const std::vector<Ref<Object>>& values, size_t i) { return i < values.size() ? values[i] : nullptr; }

namespace {
template <class T>
T Clamped(const Ref<Object>& v) {
  // Booleans and texts are turned away before the conversion, so the text "12" gives 0, not 12.
  if (!v || dynamic_cast<const Boxed<bool>*>(v.Get()) || dynamic_cast<const Boxed<std::string>*>(v.Get())) return 0;
  auto d = Convert::ToDouble(v.Get());
  if (!d || std::isnan(*d)) return 0;
  const double r = std::nearbyint(*d);  // the default rounding mode: half to even
  // Limits are compared as doubles before the cast, because casting an out-of-range double is
  // undefined. For uint16_t, 70000 gives 65535, -3 gives 0 and 2.5 gives 2.
  if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(r);
}
}  // namespace

uint16_t ToUInt16(const Ref<Object>& v) { return Clamped<uint16_t>(v); }
int32_t ToInt32(const Ref<Object>& v) { return Clamped<int32_t>(v); }
uint64_t ToUInt64(const Ref<Object>& v) { return Clamped<uint64_t>(v); }

bool ToBool(const Ref<Object>& v) {
  auto* b = dynamic_cast<const Boxed<bool>*>(v.Get());
  return b && b->value;
}

std::string ToText(const Ref<Object>& v, const std::string& fallback) {
  auto* s = dynamic_cast<const Boxed<std::string>*>(v.Get());
  return s ? s->value : fallback;
}

}  // namespace OvyraExtend::ScriptAnswers
