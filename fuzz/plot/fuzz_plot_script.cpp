// Plot scripts of any bytes through the loader with the sample table, then every typed
// read of every parameter, the wait lists and their state.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "fuzz/plot/plot_fuzz_types.h"
#include "plot/PlotScript.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {
template <class T>
void TryRead(const PlotEvent& e, const std::string& key) {
  try {
    (void)e.GetParam<T>(key);
  } catch (const Exception&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (Debug::SetEcho(false), true);
  (void)quiet;
  Ref<PlotScript> s;
  try {
    s = PlotScript::Load(std::span<const uint8_t>(data, size), &plot_fuzz::Types());
  } catch (const Exception&) {
    return 0;
  }
  bool hasEnd = false;
  for (size_t i = 0; i < s->GetEvents().size(); ++i) {
    const PlotEvent& e = *s->GetEvents()[i];
    hasEnd = hasEnd || e.GetEventType() == PlotEventType::End;
    for (const auto& [key, p] : e.GetParams()) {
      TryRead<int32_t>(e, key);
      TryRead<float>(e, key);
      TryRead<bool>(e, key);
      TryRead<std::string>(e, key);
      TryRead<std::optional<std::string>>(e, key);
      (void)p.ValueText();
      (void)p.TypeName();
    }
    for (int32_t w : e.GetWaitEvents())
      if (w < 0) __builtin_trap();
    (void)s->IsWaitEventsComplete(static_cast<int32_t>(i));
  }
  // Every script that loads can end.
  if (!hasEnd) __builtin_trap();
  std::string out;
  s->WriteText(out);
  return 0;
}
