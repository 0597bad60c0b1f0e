// The show, footprint and weapon-show loaders over generated typed tables: the input picks
// the table, which of its columns appear and with which type, and the rows' values, so the
// loaders meet every mix of types, counts and ids the text form can carry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "actors/ActorShowTables.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"

using namespace OvyraExtend;

namespace {

struct Bytes {
  const uint8_t* p;
  size_t n;
  uint8_t Next() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
};

const char* const kTypes[] = {"f32", "i8", "u8", "i16", "u16", "i32", "u32", "i64", "u64", "", "Boolean"};

std::string Cell(Bytes& in, const std::string& type) {
  uint8_t b = in.Next();
  if (type == "Boolean") return b & 1 ? "true" : "false";
  if (type.empty()) {
    static const char* const texts[] = {"Body", "Weapon", "Back", "Wing", "ab/{0}/x", "{", "", "7", "Sword"};
    return texts[b % std::size(texts)];
  }
  if (type == "f32") return std::to_string(static_cast<int>(b) - 64) + ".5";
  int v = b % 8;  // small values keep ids colliding and counts around the step limit
  if (type[0] == 'i' && (b & 0x80)) v = -v;
  return std::to_string(v);
}

std::vector<std::string> Columns(int table) {
  if (table == 0)
    return {"ModelId", "ShowId", "PartId", "Type", "Mesh", "Mat", "IsAnim", "AssetBundle", "bSpeRes", "sSpeAssetBundle",
            "sSpeMesh"};
  if (table == 1) {
    std::vector<std::string> c{"Type", "Id", "Count"};
    for (int n = 1; n <= 4; ++n)
      for (const char* f : {"StartTime", "StartOffsetX", "StartOffsetY", "FootPrintEffect"})
        c.push_back(f + std::to_string(n));
    return c;
  }
  return {"nUniId", "AssetBundle"};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (OvyraEngine::Debug::SetEcho(false), true);
  (void)quiet;
  Bytes in{data, size};
  const int table = in.Next() % 3;
  std::vector<std::string> names, types;
  for (const std::string& c : Columns(table)) {
    uint8_t b = in.Next();
    if (b % 8 == 0) continue;  // the column is missing
    names.push_back(c);
    types.push_back(kTypes[(b >> 3) % std::size(kTypes)]);
  }
  if (names.empty()) return 0;
  std::string text;
  for (size_t i = 0; i < names.size(); ++i)
    text += (i ? "," : "") + names[i] + (types[i].empty() ? "" : ":" + types[i]);
  text += "\n";
  const int rows = in.Next() % 6;
  for (int r = 0; r < rows; ++r) {
    for (size_t i = 0; i < names.size(); ++i) text += (i ? "," : "") + Cell(in, types[i]);
    text += "\n";
  }
  auto doc = OvyraEngine::MakeRef<CSVDocument>();
  if (!doc->LoadFromString(text, true)) return 0;
  ActorShowDataProvider p;
  try {
    if (table == 0)
      p.loadShowData(doc.Get());
    else if (table == 1)
      p.loadFootPrintData(doc.Get());
    else
      p.loadWeaponShowData(doc.Get());
  } catch (const OvyraEngine::Exception&) {
    // A table the loader cannot represent fails with its reason.
  }
  return 0;
}
