/*
 * Registers a handler with the engine's log that appends each message and its type to a list, and
 * answers queries by scanning that list. The handler and the queries share one mutex, so a scan
 * never meets a half-made append. Clear drops the lines but leaves the handler registered.
 */
#include "tests/support/LogCapture.h"

#include <algorithm>

namespace OvyraTest {

using OvyraEngine::Debug;
using OvyraEngine::LogType;

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
  if (quiet_) Debug::SetEcho(false);
  id_ = Debug::AddLogHandler([this](const std::string& text, const std::string&, LogType type) {
    std::lock_guard g(lock_);
    lines_.push_back({text, type});
  });
}

LogCapture::~LogCapture() {
  // The handler captures this, so it is removed in the destructor's body, while the mutex and the
  // list still exist.
  Debug::RemoveLogHandler(id_);
  if (quiet_) Debug::SetEcho(true);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard g(lock_);
  return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
  std::lock_guard g(lock_);
  std::vector<std::string> out;
  for (const Line& l : lines_) out.push_back(l.text);
  return out;
}

// The scan follows the log, not the order of types; a type named twice adds no line twice, and an
// empty list of types gives no texts.
std::vector<std::string> LogCapture::Texts(std::initializer_list<LogType> types) const {
  std::lock_guard g(lock_);
  std::vector<std::string> out;
  for (const Line& l : lines_)
    if (std::find(types.begin(), types.end(), l.type) != types.end()) out.push_back(l.text);
  return out;
}

int LogCapture::Count(LogType type) const {
  std::lock_guard g(lock_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.type == type; }));
}

bool LogCapture::Has(std::string_view text) const {
  std::lock_guard g(lock_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; });
}

// Counts lines, not occurrences: "a a" counts once for "a". An empty part matches every line.
int LogCapture::CountContaining(std::string_view part) const {
  std::lock_guard g(lock_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const Line& l) { return l.text.find(part) != std::string::npos; }));
}

void LogCapture::Clear() {
  std::lock_guard g(lock_);
  lines_.clear();
}

}  // namespace OvyraTest
