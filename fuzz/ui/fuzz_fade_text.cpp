// The fade's timed text as scripts and language data hand it over: any bytes parse without
// a crash into lines whose times are finite decimals, and the written form of what was
// parsed parses back to the same lines.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "ui/FadeComponent.h"

using OvyraExtend::FadeComponent;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (OvyraEngine::Debug::SetEcho(false), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto lines = FadeComponent::ParseElements(text);
  for (const auto& e : lines)
    if (!std::isfinite(e.time) || !std::isfinite(e.content_time)) std::abort();
  if (FadeComponent::ParseElements(FadeComponent::ElementsToString(lines)) != lines) std::abort();
  return 0;
}
