/*
 * Reads value messages and stores them on the actor they name. OnValueCmd takes the command byte,
 * the static handlers take the actor id, and the rest of the buffer goes to that actor's module;
 * if there is no such actor or module, the body stays unread. Lengths are checked before reading,
 * so a short message ends early with what it had.
 */
#include "actors/ValueModule.h"

#include <cmath>
#include <limits>

#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"

namespace OvyraExtend {

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// A wire value of 1500 becomes 1.5.
float Scaled(int32_t v) { return static_cast<float>(v) * 0.001f; }
ValueModule* ValuesOf(uint32_t globalId) {
  CustomActor* a = ActorMgr::GetActor(globalId);
  return a ? a->valueModule.Get() : nullptr;
}
}  // namespace

void ValueModule::OnValueCmd(ByteBuffer& buffer) {
  if (buffer.UnReadCount() < 1) return;
  switch (static_cast<C2SValueCMD>(buffer.ReadByte())) {
    case C2SValueCMD::eSyncValue:
      OnSyncValue(buffer);
      break;
    case C2SValueCMD::eSyncSKillValues:
      OnSyncSKillValues(buffer);
      break;
    default:
      break;  // one skill's value and unknown commands are not handled
  }
}

void ValueModule::OnSyncValue(ByteBuffer& buffer) {
  if (buffer.UnReadCount() < 4) return;
  if (ValueModule* m = ValuesOf(buffer.ReadUInt())) m->SyncValue(buffer);
}

void ValueModule::OnSyncSKillValues(ByteBuffer& buffer) {
  if (buffer.UnReadCount() < 4) return;
  if (ValueModule* m = ValuesOf(buffer.ReadUInt())) m->SyncSKillValues(buffer);
}

void ValueModule::SyncValue(ByteBuffer& buffer) {
  if (buffer.UnReadCount() < 4) return;
  uint16_t length = buffer.ReadUShort();
  uint16_t count = buffer.ReadUShort();
  // A count of 0 drops the whole table, after which GetValue answers NaN for every index.
  if (count == 0) {
    values.reset();
    return;
  }
  // The table grows but does not shrink: with 10 slots, a length of 4 keeps 10. The fill then
  // blanks them all, so values not sent again read as NaN.
  if (!values || values->size() < length) values.emplace(length, kNaN);
  std::fill(values->begin(), values->end(), kNaN);
  // Entries stop where the body ends; an index outside the table is skipped.
  for (uint16_t k = 0; k < count && buffer.UnReadCount() >= 6; ++k) {
    // An entry is 2 bytes of index and 4 of value. Both are read before the index is tested, so a
    // skipped entry does not shift the next one.
    uint16_t index = buffer.ReadUShort();
    float v = Scaled(buffer.ReadInt());
    if (index < values->size()) (*values)[index] = v;
  }
}

void ValueModule::SyncSKillValues(ByteBuffer& buffer) {
  if (buffer.UnReadCount() < 1) return;
  // Skills not named in the message keep their lists, unlike the table in SyncValue, which is
  // replaced as a whole.
  uint8_t skills = buffer.ReadByte();
  for (uint8_t s = 0; s < skills && buffer.UnReadCount() >= 3; ++s) {
    uint16_t skillId = buffer.ReadUShort();
    uint8_t n = buffer.ReadByte();
    // Only the values the body really holds.
    uint8_t have = static_cast<uint8_t>(std::min<int32_t>(n, buffer.UnReadCount() / 4));
    // Creates the entry even when no values follow. With n of 5 but 9 bytes left, the list gets 2
    // values.
    std::vector<float>& arr = skillValues[skillId];
    if (arr.size() != have) arr.assign(have, 0.0f);
    for (uint8_t i = 0; i < have; ++i) arr[i] = Scaled(buffer.ReadInt());
  }
}

float ValueModule::GetValue(int32_t index) const {
  if (!values || index < 0 || static_cast<size_t>(index) >= values->size()) return kNaN;
  return (*values)[static_cast<size_t>(index)];
}

float ValueModule::GetSkillValue(uint16_t skillId, uint32_t index) const {
  auto it = skillValues.find(skillId);
  // Indices count from 1, so one equal to the size is valid. An unknown skill gives NaN even for
  // index 0.
  if (it == skillValues.end() || index > it->second.size()) return kNaN;
  if (index == 0) return 0.0f;
  return it->second[index - 1];
}

}  // namespace OvyraExtend
