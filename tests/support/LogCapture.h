#pragma once
// Records the engine log while alive, for tests that check what was logged:
//
//   OvyraTest::LogCapture log;            // printing is off meanwhile
//   ...;
//   EXPECT_EQ(log.Texts(LogType::Error), (std::vector<std::string>{"..."}));
//
// Any thread may log into it; every accessor answers a copy taken under its lock.
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace OvyraTest {

class LogCapture {
 public:
  struct Line {
    std::string text;
    OvyraEngine::LogType type;
    bool operator==(const Line&) const = default;
  };

  // quiet: no printing while the capture is alive (printing is turned back on after).
  explicit LogCapture(bool quiet = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  // Every text, or only the texts of the given types, in the order they came.
  std::vector<std::string> Texts() const;
  std::vector<std::string> Texts(std::initializer_list<OvyraEngine::LogType> types) const;
  std::vector<std::string> Texts(OvyraEngine::LogType type) const { return Texts({type}); }
  std::vector<std::string> Errors() const { return Texts(OvyraEngine::LogType::Error); }
  int Count(OvyraEngine::LogType type) const;
  // A line (of any type) with exactly this text.
  bool Has(std::string_view text) const;
  // Lines (of any type) whose text contains part.
  int CountContaining(std::string_view part) const;
  bool Contains(std::string_view part) const { return CountContaining(part) > 0; }
  void Clear();

 private:
  mutable std::mutex lock_;
  std::vector<Line> lines_;
  uint64_t id_ = 0;
  bool quiet_;
};

}  // namespace OvyraTest
