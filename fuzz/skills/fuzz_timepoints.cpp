// Time-point rows built from the input (keywords, codes, typed values of every form, stray
// text) through the table reader, the parser and the linker of two postures. Every link must
// point forward in its list, so no walk of the tree can loop.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "resources/interop/CSVDocument.h"
#include "skills/SkillProviders.h"

using namespace OvyraExtend;

namespace {

const char* const kKeywords[] = {"", "", "", "IF", "ES", "ED", "TP", "TE", "TL", "BS", "BE", "te", "if", "XX"};
const char* const kCodes[] = {"ET", "SC", "ST", "EE", "SB", "EB", "EW", "te", "AS", "AT", "OT", "CM", "MG", "WR",
                              "WC", "WF", "SM", "ES", "CP", "BT", "TF", "LC", "CR", "TE", "et", "", "ZZ"};

std::string Value(uint8_t b, uint8_t c) {
  switch (b % 10) {
    case 0: return std::to_string(static_cast<int>(c) - 128);
    case 1: return std::to_string(c) + "." + std::to_string(b);
    case 2: return "1e" + std::to_string(c % 60);
    case 3: return "-0";
    case 4: return std::string(1, static_cast<char>(c));
    case 5: return " " + std::to_string(c) + " ";
    case 6: return c % 2 ? "true" : "False";
    case 7: return "99999999999";
    case 8: return "nan";
    default: return std::string();
  }
}

std::string Cell(const std::string& text) {
  std::string cell = "\"";
  for (char ch : text) cell += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return cell + "\"";
}

template <class T, size_t N>
const char* Pick(const T (&names)[N], uint8_t b) {
  return names[b % N];
}

bool Forward(const SkillTimePointList& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    const BaseSkillTimePoint* links[] = {list[i]->Next, list[i]->TrueBlock, list[i]->FalseBlock, list[i]->Block};
    for (const BaseSkillTimePoint* l : links) {
      if (!l) continue;
      bool later = false;
      for (size_t j = i + 1; j < list.size() && !later; ++j) later = list[j].get() == l;
      if (!later) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (OvyraEngine::Debug::SetEcho(false), true);
  (void)quiet;
  if (size > 4096) return 0;
  std::string text =
      "PostureId:UInteger16,Time:UInteger16,Repeat:UInteger8,Interval:UInteger16,Condition,StrAction,"
      "StrValue1,StrValue2,StrValue3,StrValue4,StrValue5,StrValue6,StrValue7,StrValue8\n";
  // Each row takes 4 bytes plus 2 per value.
  size_t i = 0;
  while (i + 4 <= size) {
    const uint8_t head = data[i], cond = data[i + 1], code = data[i + 2], values = data[i + 3] % 9;
    i += 4;
    text += std::to_string(1 + head % 2) + "," + std::to_string((head >> 1) * 50) + "," + std::to_string(head >> 5) +
            "," + std::to_string(head % 7 * 100) + "," + Pick(kKeywords, cond) + "," + Pick(kCodes, code);
    for (uint8_t v = 0; v < 8; ++v) {
      text += ",";
      if (v < values && i + 2 <= size) {
        text += Cell(Value(data[i], data[i + 1]));
        i += 2;
      }
    }
    text += "\n";
  }
  auto doc = OvyraEngine::MakeRef<CSVDocument>();
  if (!doc->LoadFromString(text, true)) return 0;
  SkillDataProvider p;
  for (uint16_t id : {1, 2}) {
    auto sp = std::make_shared<SkillPosture>();
    sp->PostureId = id;
    p.postureDatas.Set(id, sp);
  }
  try {
    p.ReadTimePoints(doc);
  } catch (const std::exception&) {
    // A bad value stops the table's load; the rows before it stay.
  }
  for (uint16_t id : {1, 2}) {
    const SkillPosture* sp = p.GetSkillPosture(id);
    if (!sp || !Forward(sp->TimePoints)) __builtin_trap();
  }
  return 0;
}
