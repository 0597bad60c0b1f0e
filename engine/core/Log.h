#pragma once
// The engine log: five message types and a message event any thread may raise.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace OvyraEngine {

enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType t);

using LogHandler = std::function<void(const std::string& condition, const std::string& stackTrace, LogType type)>;

class Debug {
 public:
  static void Log(std::string_view message);
  // Marked cold: the compiler moves the paths that report a fault out of the hot code.
  [[gnu::cold]] static void LogWarning(std::string_view message);
  [[gnu::cold]] static void LogError(std::string_view message);
  [[gnu::cold]] static void LogAssertion(std::string_view message);
  [[gnu::cold]] static void LogException(const std::exception& e);
  static void LogMessage(LogType type, std::string_view message, std::string_view stackTrace = {});

  // The message event. Handlers run on the logging thread, outside the log's lock;
  // a handler may log (nested messages reach the other handlers, not itself again).
  static uint64_t AddLogHandler(LogHandler h);
  static void RemoveLogHandler(uint64_t id);

  // Printing to stderr: on by default; tests and the demo may lower it.
  static void SetEcho(bool on);
  // Messages below this type's severity are not printed (Log prints everything).
  static void SetEchoLevel(LogType lowest);
};

}  // namespace OvyraEngine
