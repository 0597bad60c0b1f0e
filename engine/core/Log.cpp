/*
 * Delivers each log message to stderr and to the registered handlers, on the thread that logged
 * it. The filter, echo settings and handler count are separate atomics, and each change to them
 * folds them into the single word gHeard. LogMessage asks that word first, so an unwanted message
 * costs little. Locks nest in one order: the handler list's lock first, then gHeardLock inside
 * SettingsChanged.
 */
#include "engine/core/Log.h"
#include "engine/core/LogFilter.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "engine/core/Exception.h"

namespace OvyraEngine {
namespace {

struct Handlers {
  std::mutex lock;
  std::vector<std::pair<uint64_t, LogHandler>> list;
  // Ids start at 1 and are not reused, so 0 can mean "no handler" to a caller.
  uint64_t next = 1;
};
// Allocated on first use and never deleted, so static constructors and destructors elsewhere can
// still log.
Handlers& H() {
  static Handlers* h = new Handlers();
  return *h;
}
std::atomic<size_t> gHandlerCount{0};  // H().list.size(), read without the lock
std::atomic<bool> gEcho{true};
std::atomic<int> gEchoLevel{static_cast<int>(LogType::Log)};
std::mutex gPrint;
thread_local int tDepth = 0;

// Lower is more severe. The enum's own numbers would not do, since Exception is 4 yet ranks with
// Error.
constexpr int Severity(LogType t) {
  switch (t) {
    case LogType::Exception: return 0;
    case LogType::Error: return 0;
    case LogType::Assert: return 0;
    case LogType::Warning: return 1;
    case LogType::Log: return 2;
  }
  return 2;
}

}  // namespace

const char* LogTypeName(LogType t) {
  switch (t) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

namespace {
std::atomic<int> gFilter{static_cast<int>(LogType::Log)};

// With echoLevel Warning (severity 1), an Error (0) is printed and a Log (2) is not.
constexpr bool EchoedWith(LogType type, bool echo, int echoLevel) {
  return echo && Severity(type) <= Severity(static_cast<LogType>(echoLevel));
}

// LogFilter::Heard's bits for these settings.
constexpr uint32_t HeardBits(int filter, bool echo, int echoLevel, bool handlers) {
  // Filter Warning, echo on at level Log and one handler skip only type 3, giving 0x17 printed and
  // 0x1700 handled: 0x1717.
  uint32_t bits = 0;
  for (int t = 0; t <= static_cast<int>(LogType::Exception); ++t) {
    const auto type = static_cast<LogType>(t);
    if (type != LogType::Exception && t > filter) continue;
    if (EchoedWith(type, echo, echoLevel)) bits |= LogFilter::detail::kPrinted << t;
    if (handlers) bits |= LogFilter::detail::kHandled << t;
  }
  return bits;
}

std::mutex gHeardLock;
// After any setting changed: the one word Heard reads is worked out from them again.
void SettingsChanged() {
  // Reading the settings and storing the word form one step; otherwise a slower thread could
  // overwrite a newer result with one worked out from older settings.
  std::lock_guard<std::mutex> g(gHeardLock);
  LogFilter::detail::gHeard.store(
      HeardBits(gFilter.load(std::memory_order_relaxed), gEcho.load(std::memory_order_relaxed),
                gEchoLevel.load(std::memory_order_relaxed), gHandlerCount.load(std::memory_order_relaxed) > 0),
      std::memory_order_relaxed);
}
}  // namespace

// Must match the defaults of the atomics above. Being constant-initialized, it is already valid
// when other static constructors log.
std::atomic<uint32_t> LogFilter::detail::gHeard{
    HeardBits(static_cast<int>(LogType::Log), true, static_cast<int>(LogType::Log), false)};

// Keep this limit equal to the one in LogMessage, or Heard would promise a delivery that does not
// happen.
bool LogFilter::detail::BelowHandlerDepth() { return tDepth <= 4; }

bool LogFilter::detail::HeardOther(LogType type) {
  if (static_cast<int>(type) > gFilter.load(std::memory_order_relaxed)) return false;
  return EchoedWith(type, gEcho.load(std::memory_order_relaxed), gEchoLevel.load(std::memory_order_relaxed)) ||
         (tDepth <= 4 && gHandlerCount.load(std::memory_order_relaxed) > 0);
}

void LogFilter::Set(LogType filter) {
  gFilter.store(static_cast<int>(filter), std::memory_order_relaxed);
  SettingsChanged();
}
LogType LogFilter::Get() { return static_cast<LogType>(gFilter.load(std::memory_order_relaxed)); }

namespace {
bool Echoed(LogType type) {
  return EchoedWith(type, gEcho.load(std::memory_order_relaxed), gEchoLevel.load(std::memory_order_relaxed));
}
}  // namespace

void Debug::LogMessage(LogType type, std::string_view message, std::string_view stackTrace) {
  if (!LogFilter::Heard(type)) return;
  std::string cond(message), trace(stackTrace);
  if (Echoed(type)) {
    std::lock_guard<std::mutex> g(gPrint);
    if (type == LogType::Log)
      std::fprintf(stderr, "%s\n", cond.c_str());
    else
      std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), cond.c_str());
  }
  if (tDepth > 4) return;  // a handler that logs in a loop must not recurse for ever
  // Handlers run from a copy, with the lock released, so one may add or remove handlers without
  // deadlock. A handler removed meanwhile by another thread can therefore still get this message.
  std::vector<std::pair<uint64_t, LogHandler>> copy;
  {
    auto& h = H();
    std::lock_guard<std::mutex> g(h.lock);
    copy = h.list;
  }
  ++tDepth;
  for (auto& [id, fn] : copy) {
    // Catching here also ensures that the depth is lowered again; an escaping exception would
    // leave it raised for this thread.
    try {
      fn(cond, trace, type);
    } catch (...) {
      // a broken handler must not take the logger down
    }
  }
  --tDepth;
}

void Debug::Log(std::string_view m) { LogMessage(LogType::Log, m); }
void Debug::LogWarning(std::string_view m) { LogMessage(LogType::Warning, m); }
void Debug::LogError(std::string_view m) { LogMessage(LogType::Error, m); }
void Debug::LogAssertion(std::string_view m) { LogMessage(LogType::Assert, m); }
void Debug::LogException(const std::exception& e) { LogMessage(LogType::Exception, ExceptionText(e)); }

uint64_t Debug::AddLogHandler(LogHandler fn) {
  auto& h = H();
  std::lock_guard<std::mutex> g(h.lock);
  uint64_t id = h.next++;
  h.list.emplace_back(id, std::move(fn));
  // Stored before SettingsChanged, which reads it, and under the list's lock so that the count
  // matches the list.
  gHandlerCount.store(h.list.size(), std::memory_order_relaxed);
  SettingsChanged();
  return id;
}

void Debug::RemoveLogHandler(uint64_t id) {
  auto& h = H();
  std::lock_guard<std::mutex> g(h.lock);
  std::erase_if(h.list, [id](auto& p) { return p.first == id; });
  gHandlerCount.store(h.list.size(), std::memory_order_relaxed);
  SettingsChanged();
}

void Debug::SetEcho(bool on) {
  gEcho = on;
  SettingsChanged();
}
void Debug::SetEchoLevel(LogType lowest) {
  gEchoLevel = static_cast<int>(lowest);
  SettingsChanged();
}

}  // namespace OvyraEngine
