// Event-type tables of any text through the provider's row reader and split.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "plot/PlotDataProvider.h"
#include "interop/CSVDocument.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (Debug::SetEcho(false), true);
  (void)quiet;
  // Half the inputs get the table's own header, so the rows themselves are explored.
  std::string text(reinterpret_cast<const char*>(data), size);
  if (size > 0 && data[0] % 2 == 0) text = "nId:Integer32,sParamNames:String,sParamTypes:String\n" + text.substr(1);
  auto doc = MakeRef<CSVDocument>();
  if (!doc->LoadFromString(text, true)) return 0;
  PlotDataProvider p;
  try {
    p.LoadRows(*doc);
  } catch (const std::exception&) {
    return 0;
  }
  p.Build();
  for (const auto& [id, def] : p.dicPlotEventDef) {
    if (p.GetPlotEventDef(id) != &def) __builtin_trap();
    if (def.sParam.empty() || def.sParamType.empty()) __builtin_trap();
  }
  return 0;
}
