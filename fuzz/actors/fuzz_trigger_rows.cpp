// Scene-trigger rows: data texts built from the input (numbers of every form, stray text,
// too few or too many pieces) through the split, the jump conversion, the values a fired
// trigger reads and the table reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "actors/TriggerInfo.h"
#include "engine/core/Log.h"

using namespace OvyraExtend;

namespace {
std::string Piece(uint8_t b, uint8_t c) {
  switch (b % 8) {
    case 0: return std::to_string(static_cast<int>(c) - 128);
    case 1: return std::to_string(c) + "." + std::to_string(b);
    case 2: return "1e" + std::to_string(c % 60);
    case 3: return "-0";
    case 4: return std::string(1, static_cast<char>(c));
    case 5: return " " + std::to_string(c) + " ";
    case 6: return "nan";
    default: return std::string();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (OvyraEngine::Debug::SetEcho(false), true);
  (void)quiet;
  std::string text = size > 0 && data[0] % 4 ? "4" : std::string(size > 0 ? 1 : 0, static_cast<char>(data[0]));
  for (size_t i = 1; i + 1 < size; i += 2) text += ";" + Piece(data[i], data[i + 1]);
  TriggerInfo t;
  t.SetData(text);
  std::string why;
  if (t.dataType == 4) t.SetJumpData(why);
  // Firing reads the values; without a local player or scripts nothing is called.
  ActorMgr::OnFireTrigger(t);
  // The same text as a table cell, quoted so that any byte stays inside it.
  std::string cell = "\"";
  for (char ch : text) cell += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  cell += "\"";
  auto doc = OvyraEngine::MakeRef<CSVDocument>();
  if (doc->LoadFromString("nId:i32,nSceneId:i32,sData\n1,1," + cell + "\n", true)) {
    NPCDataProvider p;
    p.loadSceneTrigger(doc);
  }
  return 0;
}
