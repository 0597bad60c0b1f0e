#pragma once
// What generals and escorts share: a monster row gives their looks and head rules, their
// bar colour follows the owner's team, and their head names come from language file 8.
#include <cstdint>
#include <optional>
#include <string>

#include "actors/ActorProviders.h"
#include "actors/CustomActor.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

namespace MonsterLook {

// The monster row of an id; none for an id no 16-bit table id can be.
std::optional<MonsterInfo> Row(uint32_t monsterId);
// Name and bar shown exactly for eVisible.
void ShowByRow(CustomActor& a, const MonsterInfo& row);
// A hit from the local player's group reveals what eAttackShow holds back.
void RevealOnGroupHit(CustomActor& a, CustomActor* sponsor, const MonsterInfo& row);
// The owner is a registered player on the local player's non-zero team; never in camp mode.
bool TeamFightRel(const CustomActor& a);
// Height × Scale / 1000, a scale of 0 counting as 1000.
float ScaledHeight(const MonsterInfo& row);
// The scale of the actor's object, from the row's thousandths.
void ApplyScale(CustomActor& a, const MonsterInfo& row);

// Whether a language text was reported already; each broken text is logged once.
bool FirstReport(uint32_t file, uint32_t index);

// Text index of language file 8 formatted with args; the fallback, logged once per text,
// when the file, the text or its placeholders do not fit.
template <class... Args>
std::string LangName(uint32_t index, const std::string& fallback, const Args&... args) {
  const std::string* text = CustomActor::LangText(8, index);
  if (!text) {
    if (FirstReport(8, index))
      OvyraEngine::Debug::LogError(OvyraEngine::Format("language file 8 has no text {0}; the bare name is shown", index));
    return fallback;
  }
  try {
    return OvyraEngine::Format(*text, args...);
  } catch (const std::exception& e) {
    if (FirstReport(8, index))
      OvyraEngine::Debug::LogError(
          OvyraEngine::Format("language file 8 text {0} does not fit its values: {1}", index, e.what()));
    return fallback;
  }
}

}  // namespace MonsterLook

}  // namespace OvyraExtend
