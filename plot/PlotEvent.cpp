#include "plot/PlotEvent.h"

#include "engine/core/Boxed.h"
#include "engine/core/Exception.h"
#include "plot/PlotDataProvider.h"
#include "plot/PlotScript.h"
#include "plot/PlotText.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(PlotEvent, Object, "", kGameModule, kTypeNone)

void PlotEvent::Param::SetValue(const std::string& text) {
  value = std::monostate{};
  switch (type) {
    case Type::Int:
      if (auto v = PlotText::ParseInt(text)) value = *v;
      break;
    case Type::Float:
      if (auto v = PlotText::ParseFloat(text)) value = *v;
      break;
    case Type::Bool:
      if (auto v = PlotText::ParseBool(text)) value = *v;
      break;
    case Type::String:
      value = text;
      break;
    case Type::None:
      break;
  }
}

std::string PlotEvent::Param::ValueText() const {
  struct V {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(int32_t v) const { return OvyraEngine::ValueText(v); }
    std::string operator()(float v) const { return OvyraEngine::ValueText(v); }
    std::string operator()(bool v) const { return OvyraEngine::ValueText(v); }
    std::string operator()(const std::string& v) const { return v; }
  };
  return std::visit(V{}, value);
}

std::string PlotEvent::Param::TypeName() const {
  struct V {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(int32_t) const { return TypeOf<int32_t>()->FullName(); }
    std::string operator()(float) const { return TypeOf<float>()->FullName(); }
    std::string operator()(bool) const { return TypeOf<bool>()->FullName(); }
    std::string operator()(const std::string&) const { return TypeOf<std::string>()->FullName(); }
  };
  return std::visit(V{}, value);
}

const PlotEvent::Param* PlotEvent::GetParam(const std::string& key) const {
  auto it = m_params.find(key);
  return it == m_params.end() ? nullptr : &it->second;
}

namespace {
template <class T>
T Read(const PlotEvent& e, const std::string& key, const char* want) {
  const PlotEvent::Param* p = e.GetParam(key);
  if (!p) return T{};
  if (const T* v = std::get_if<T>(&p->value)) return *v;
  if (!p->HasValue())
    throw NullReferenceException("plot event " + std::to_string(e.m_index) + " parameter \"" + key + "\" has no value");
  throw InvalidCastException("plot event " + std::to_string(e.m_index) + " parameter \"" + key + "\" is not " + want);
}
}  // namespace

template <>
int32_t PlotEvent::GetParam<int32_t>(const std::string& key) const {
  return Read<int32_t>(*this, key, "an int");
}
template <>
float PlotEvent::GetParam<float>(const std::string& key) const {
  return Read<float>(*this, key, "a float");
}
template <>
bool PlotEvent::GetParam<bool>(const std::string& key) const {
  return Read<bool>(*this, key, "a bool");
}
template <>
std::optional<std::string> PlotEvent::GetParam<std::optional<std::string>>(const std::string& key) const {
  const Param* p = GetParam(key);
  if (!p || !p->HasValue()) return std::nullopt;
  if (const std::string* v = std::get_if<std::string>(&p->value)) return *v;
  throw InvalidCastException("plot event " + std::to_string(m_index) + " parameter \"" + key + "\" is not a string");
}
template <>
std::string PlotEvent::GetParam<std::string>(const std::string& key) const {
  return GetParam<std::optional<std::string>>(key).value_or(std::string());
}

std::vector<int32_t> PlotEvent::GetWaitEvents() const {
  std::vector<int32_t> out;
  auto text = GetParam<std::optional<std::string>>("wait_event");
  if (!text) return out;
  std::string_view s = *text;
  size_t i = 0;
  while (i < s.size()) {
    size_t j = s.find(' ', i);
    if (j == std::string_view::npos) j = s.size();
    if (j > i)
      if (auto v = PlotText::ParseInt(s.substr(i, j - i)); v && *v >= 0) out.push_back(*v);
    i = j + 1;
  }
  return out;
}

const PlotEvent::Param::Value& PlotEvent::GetObject(const std::string& key) const {
  const Param* p = GetParam(key);
  if (!p) throw KeyNotFoundException("The given key '" + key + "' was not present in the dictionary.");
  return p->value;
}

void PlotEvent::SetParam(const std::string& key, const std::string& desc, Param::Value value) {
  if (m_params.count(key)) return;
  Param p;
  p.desc = desc;
  p.value = std::move(value);
  p.type = static_cast<Param::Type>(p.value.index());
  m_params.emplace(key, std::move(p));
}

namespace {
PlotEvent::Param::Type LetterType(const std::string& letter) {
  using T = PlotEvent::Param::Type;
  if (letter.size() != 1) return T::None;
  switch (letter[0]) {
    case 'I':
    case 'i':
      return T::Int;
    case 'F':
    case 'f':
      return T::Float;
    case 's':
      return T::String;
    case 'b':
      return T::Bool;
    default:
      return T::None;
  }
}
}  // namespace

void PlotEvent::ReadText(TextLineReader& reader, const PlotDataProvider& types) {
  const std::string_view typeText = PlotScript::ReadValue(reader);
  auto type = ParsePlotEventType(typeText);
  if (!type) throw FormatException("unknown plot event type \"" + std::string(typeText) + "\"");
  m_type = *type;
  const std::string_view timeText = PlotScript::ReadValue(reader);
  float time;
  if (!PlotText::ReadFloat(timeText, time))
    throw FormatException("plot event time \"" + std::string(timeText) + "\" is not a number");
  m_time = time;
  const std::string_view countText = PlotScript::ReadValue(reader);
  int32_t count;
  if (!PlotText::ReadInt(countText, count))
    throw FormatException("plot event parameter count \"" + std::string(countText) + "\" is not a number");
  if (count < 1) return;
  const PlotEventDef* def = types.GetPlotEventDef(static_cast<int32_t>(m_type));
  if (!def) throw FormatException("plot event type " + PlotEventTypeText(m_type) + " has no parameter row");
  if (static_cast<size_t>(count) > def->sParam.size())
    throw FormatException("plot event type " + PlotEventTypeText(m_type) + " takes " +
                          std::to_string(def->sParam.size()) + " parameters, not " + std::to_string(count));
  // Reserved only once the count is checked: the file's count is outside input.
  const bool absent = m_params.empty() && def->bDistinctParams;
  m_params.reserve(static_cast<size_t>(count));
  for (int32_t j = 0; j < count; ++j) {
    const std::string_view text = PlotScript::ReadValue(reader);
    Param& p = absent ? m_params.add_absent(def->sParam[j]) : m_params.fresh(def->sParam[j]);
    p.type = static_cast<size_t>(j) < def->sParamType.size() ? LetterType(def->sParamType[j]) : Param::Type::None;
    switch (p.type) {
      case Param::Type::Int:
        if (int32_t v; PlotText::ReadInt(text, v)) p.value = v;
        break;
      case Param::Type::Float:
        if (float v; PlotText::ReadFloat(text, v)) p.value = v;
        break;
      case Param::Type::Bool:
        if (auto v = PlotText::ParseBool(text)) p.value = *v;
        break;
      case Param::Type::String:
        p.value.emplace<std::string>(text);
        break;
      case Param::Type::None:
        break;
    }
  }
}

void PlotEvent::WriteText(std::string& out) const {
  PlotScript::WriteLine(out, "event:");
  PlotScript::WriteLine(out, "type:" + PlotEventTypeText(m_type));
  PlotScript::WriteLine(out, "time:" + OvyraEngine::ValueText(m_time));
  PlotScript::WriteLine(out, "param count:" + std::to_string(m_params.size()));
  for (const auto& [key, p] : m_params) {
    PlotScript::WriteLine(out, "param:");
    PlotScript::WriteLine(out, "key:" + key);
    PlotScript::WriteLine(out, "desc:" + p.desc);
    PlotScript::WriteLine(out, "value:" + p.ValueText());
    PlotScript::WriteLine(out, "type:" + p.TypeName());
  }
}

}  // namespace OvyraExtend
