// Device rules ("configs/quality.csv" rows) and device facts through the quality detection.
// Input: 24 bytes of figures (MHz, engine MB, native KB, the two processor thresholds),
// then model, board name and hardware name each ended by a zero byte, then the table text.
// The detection answers a level and a rule string and ends in bounded time whatever the
// patterns (the glob never backtracks exponentially).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "framework/GlobalDataProvider.h"
#include "engine/core/Log.h"
#include "fx/SettingManager.h"
#include "interop/CSVDocument.h"

using namespace OvyraExtend;

namespace {

template <class T>
T Read(const uint8_t*& p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  p += sizeof v;
  return v;
}

std::string Field(const uint8_t*& p, const uint8_t* end) {
  const uint8_t* z = static_cast<const uint8_t*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
  if (!z) z = end;
  std::string s(reinterpret_cast<const char*>(p), static_cast<size_t>(z - p));
  p = z < end ? z + 1 : end;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (OvyraEngine::Debug::SetEcho(false), true);
  (void)quiet;
  if (size < 24) return 0;
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  SettingManager::DeviceFacts f;
  f.processorMHz = Read<int32_t>(p);
  f.engineMemoryMB = Read<int32_t>(p);
  f.nativeMemoryKB = Read<int64_t>(p);
  GlobalDataProvider table;
  table.dicGlobalInfo["nMidProcessor"].IntegerValue = Read<int32_t>(p);
  table.dicGlobalInfo["nHighProcessor"].IntegerValue = Read<int32_t>(p);
  f.model = Field(p, end);
  if (std::string s = Field(p, end); !s.empty()) f.cpuName = s;
  if (std::string s = Field(p, end); !s.empty()) f.cpuBuildName = s;
  std::vector<QualityData> rules;
  OvyraEngine::Ref<CSVDocument> doc = OvyraEngine::MakeRef<CSVDocument>();
  if (doc->LoadFromString(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p)), true)) {
    try {
      rules = ReadCSVRows<QualityData>(doc);
    } catch (const std::exception&) {
      return 0;  // a table the reader refuses never reaches the detection
    }
  }
  const SettingManager::QualityChoice c = SettingManager::ChooseQualityLevel(f, rules, &table);
  if (c.rule.empty()) __builtin_trap();
  return 0;
}
