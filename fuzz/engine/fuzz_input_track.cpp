// An input track as a file from outside: any bytes parse or are refused with a line number,
// and a parsed track plays against arbitrary log lines without a crash and in bounded time.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/InputTrack.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (OvyraEngine::Debug::SetEcho(false), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  OvyraEngine::InputTrack track;
  std::string error;
  if (!OvyraEngine::InputTrack::Parse(text, track, error)) {
    if (error.rfind("line ", 0) != 0 || !track.sections().empty()) __builtin_trap();
    return 0;
  }
  // The input's own lines stand in for the log: some of them are the anchors.
  size_t at = 0;
  for (int frame = 0; frame < 64 && at <= size; ++frame) {
    const size_t nl = text.find('\n', at);
    track.OnLogLine(text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at));
    at = nl == std::string_view::npos ? size + 1 : nl + 1;
    track.OnFrame();
  }
  return 0;
}
