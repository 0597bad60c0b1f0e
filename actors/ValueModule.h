#pragma once
// Server-synchronised values of one actor: an indexed table and per-skill lists, both in
// thousandths on the wire and NaN where absent.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "skills/ActorModule.h"
#include "net/ByteBuffer.h"

namespace OvyraExtend {

class ValueModule : public ActorModule {
 public:
  enum class C2SValueCMD : uint8_t { eSyncValue = 1, eSyncOneSkillValue = 2, eSyncSKillValues = 3 };

  ModuleId GetModuleId() const override { return ModuleId::eValue; }

  // Null: no values at all.
  std::optional<std::vector<float>> values;
  std::map<uint16_t, std::vector<float>> skillValues;

  void SyncValue(ByteBuffer& buffer);
  void SyncSKillValues(ByteBuffer& buffer);
  float GetValue(int32_t index) const;
  // 1-based; 0 answers 0.
  float GetSkillValue(uint16_t skillId, uint32_t index) const;

  static void OnValueCmd(ByteBuffer& buffer);
  static void OnSyncValue(ByteBuffer& buffer);
  static void OnSyncSKillValues(ByteBuffer& buffer);
};

}  // namespace OvyraExtend
