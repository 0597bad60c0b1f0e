/*
 * Turns the raw bytes of a plot script into header settings and an event list, and can write part
 * of that back as text. Load checks the input and strips what precedes the text, then ReadText
 * takes header lines up to the event count and passes the same reader to PlotEvent::Read for each
 * event. The reader's position is the only link between these steps, so every line must be
 * consumed in file order. Failures leave as exceptions, so a caller of Load never receives a
 * half-read script.
 */
#include "plot/PlotScript.h"

#include <algorithm>
#include <cstring>

#include "framework/DataManager.h"
#include "engine/core/Boxed.h"
#include "engine/core/Exception.h"
#include "plot/PlotDataProvider.h"
#include "plot/PlotText.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(PlotScript, Object, "", kGameModule, kTypeNone)

Ref<PlotScript> PlotScript::Load(std::span<const uint8_t> bytes, const PlotDataProvider* types) {
  if (!types) types = DataManager::plotDataProvider;
  if (!types) throw InvalidOperationException("the plot event table is not loaded");
  if (bytes.empty()) throw IOException("the plot script is empty");
  // Without the text prefix the script would play nothing and never end: refuse it.
  if (bytes[0] != '1') throw FormatException("the plot script does not begin with the text prefix '1'");
  Ref<PlotScript> script = MakeRef<PlotScript>();
  // The prefix takes three bytes, though only the first is checked. The min keeps a one-byte input
  // in bounds: its text is then empty and the first ReadLine throws the early-end error.
  size_t start = std::min<size_t>(3, bytes.size());
  std::string_view text(reinterpret_cast<const char*>(bytes.data()) + start, bytes.size() - start);
  // A byte order mark left in place would become part of the first key, which would then match no
  // header name.
  if (text.size() >= 3 && static_cast<uint8_t>(text[0]) == 0xEF && static_cast<uint8_t>(text[1]) == 0xBB &&
      static_cast<uint8_t>(text[2]) == 0xBF)
    text.remove_prefix(3);
  TextLineReader reader(text);
  script->ReadText(reader, *types);
  return script;
}

void PlotScript::ThrowEarlyEnd() { throw IOException("the plot script ends too early"); }

void PlotScript::ThrowNoColon(std::string_view line) {
  throw FormatException("plot script line \"" + std::string(line) + "\" has no ':'");
}

// Splits at the first ':' and trims nothing: "name:a:b" gives the key "name" and the value "a:b".
std::string PlotScript::ReadLine(TextLineReader& reader, std::string& name) {
  std::string_view key;
  std::string_view value = ReadValue(reader, &key);
  name.assign(key);
  return std::string(value);
}

namespace {
// Blanks around the number and one leading '+' pass; an empty value, "7x" or 2147483648 throws.
int32_t HeaderInt(const std::string& key, const std::string& v) {
  auto n = PlotText::ParseInt(v);
  if (!n) throw FormatException("plot script header \"" + key + "\" value \"" + v + "\" is not an integer");
  return *n;
}
bool HeaderBool(const std::string& key, const std::string& v) {
  auto b = PlotText::ParseBool(v);
  if (!b) throw FormatException("plot script header \"" + key + "\" value \"" + v + "\" is not True or False");
  return *b;
}
}  // namespace

// Appends to m_events without clearing it, so call it on a fresh script.
void PlotScript::ReadText(TextLineReader& reader, const PlotDataProvider& types) {
  std::string key;
  int32_t count = 0;
  // Only "event count" ends the header, so it must come last. Other keys may come in any order, a
  // repeated key overwrites, and an unknown one is ignored.
  for (;;) {
    std::string value = ReadLine(reader, key);
    if (key == "event count") {
      count = HeaderInt(key, value);
      break;
    }
    if (key == "hide actors") hide_actors = HeaderBool(key, value);
    else if (key == "not skip") not_skip = HeaderBool(key, value);
    else if (key == "id") m_id = m_file_id = HeaderInt(key, value);
    else if (key == "name") m_name = value;
    else if (key == "scene id") m_scene_id = HeaderInt(key, value);
    else if (key == "is screenblack") screen_black = HeaderBool(key, value);
    else if (key == "starteffect") m_starteffect = HeaderInt(key, value);
    else if (key == "is bShowUI") m_showUI = HeaderBool(key, value);
    else if (key == "skip fadein") m_skip_fadein = HeaderBool(key, value);
    else if (key == "is_recoverCameraOnce") m_is_recoverCameraOnce = HeaderBool(key, value);
  }
  bool hasEnd = false;
  // The count is outside input: an event takes at least three lines, so the rest of the
  // text bounds it.
  if (count > 0) m_events.reserve(std::min<size_t>(static_cast<size_t>(count), reader.Remaining() / 6) + 1);
  PlotEvent::Pool pool;
  for (int32_t i = 0; i < count; ++i) {
    Ref<PlotEvent> e = PlotEvent::Read(reader, types, i, &pool);
    hasEnd = hasEnd || e->m_type == PlotEventType::End;
    m_events.push_back(std::move(e));
  }
  // Guarantees an End event. With a count of 3 and no End among them, the added one gets index 3;
  // a zero or negative count leaves it alone at index 0.
  if (!hasEnd) {
    Ref<PlotEvent> end = MakeRef<PlotEvent>();
    end->m_type = PlotEventType::End;
    end->m_index = std::max(count, 0);
    m_events.push_back(std::move(end));
  }
}

// Wait entries are positions in m_events, not m_index values, so they rely on the file order.
bool PlotScript::IsWaitEventsComplete(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_events.size()) return true;
  for (int32_t w : m_events[index]->GetWaitEvents())
    if (w >= 0 && static_cast<size_t>(w) < m_events.size() && !m_events[w]->IsComplete()) return false;
  return true;
}

// Moves events but keeps their m_index, so position and index may differ afterwards.
void PlotScript::SortEvents() {
  std::stable_sort(m_events.begin(), m_events.end(), [](const Ref<PlotEvent>& a, const Ref<PlotEvent>& b) {
    if (a->m_time != b->m_time) return a->m_time < b->m_time;
    return a->m_index < b->m_index;
  });
}

void PlotScript::WriteLine(std::string& out, std::string_view text) {
  out.append(text);
  out.append("\r\n");
}

void PlotScript::WriteText(std::string& out) const {
  WriteLine(out, "id:" + std::to_string(m_id));
  WriteLine(out, "name:" + m_name);
  WriteLine(out, "scene id:" + std::to_string(m_scene_id));
  WriteLine(out, "hide actors:" + ValueText(hide_actors));
  WriteLine(out, "not skip:" + ValueText(not_skip));
  // Counts an End that ReadText added, so three events read can be written as four.
  WriteLine(out, "event count:" + std::to_string(m_events.size()));
  for (const auto& e : m_events) e->WriteText(out);
}

}  // namespace OvyraExtend
