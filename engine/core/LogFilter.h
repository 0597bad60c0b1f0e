#pragma once
// The logger's type filter: a message goes out (printed and to the handlers) when it is an
// Exception or its type number is at most the filter's. Log, the default, passes all.
#include <atomic>
#include <cstdint>

#include "engine/core/Log.h"

namespace OvyraEngine::LogFilter {

void Set(LogType filter);
LogType Get();

namespace detail {
// Kept by the logger from its settings, one word for every type: bit t, a message of type
// t is printed; bit 8 + t, it goes to the handlers (on a thread not nested too deep in them).
inline constexpr uint32_t kPrinted = 1, kHandled = 0x100;
extern std::atomic<uint32_t> gHeard;
bool BelowHandlerDepth();
// For a number outside the types.
bool HeardOther(LogType type);
}  // namespace detail

// Whether a message of this type now would be printed or reach a handler: a hot path need
// not build a text that nobody gets. Inline: one load answers it while nobody hears.
inline bool Heard(LogType type) {
  const uint32_t heard = detail::gHeard.load(std::memory_order_relaxed);
  const auto t = static_cast<uint32_t>(type);
  if (t > static_cast<uint32_t>(LogType::Exception)) return detail::HeardOther(type);
  if (heard & (detail::kPrinted << t)) return true;
  return (heard & (detail::kHandled << t)) && detail::BelowHandlerDepth();
}

}  // namespace OvyraEngine::LogFilter
