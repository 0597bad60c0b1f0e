/*
 * Translates plot event types to their script names and back. One name list serves both
 * directions: PlotEventTypeName indexes it directly, and ParsePlotEventType searches a hash table
 * filled from it on first use. Text that matches no name is tried as a number.
 */
#include "plot/PlotEventType.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "plot/PlotText.h"

namespace OvyraExtend {

namespace {
// The order must follow the enum from -1 upward, since a name sits at its value plus one: End is
// 35 and its name is at index 36.
constexpr std::array<const char*, 38> kNames = {
    "None",          "SceneLoad",         "CharacterLoad",       "CharacterLoadSceneNPC",
    "CharacterLoadMonster", "CharacterShowHide", "CharacterMove",     "CharacterMoveReal",
    "CharacterSetPositionReal", "CharacterRotate", "CharacterFaceToTarget", "CharacterAnimate",
    "CharacterDelete", "EffectPlay",       "AudioPlay",           "DialogPlay",
    "NewDialogPlay",   "CameraMove",       "CameraRotate",        "CameraMoveAndRotate",
    "CameraShock",     "CameraRelease",    "CameraSave",          "TimeScale",
    "ScreenBlack",     "ScreenGray",       "ScreenFade",          "FullAnimation",
    "SceneObjectAnim", "UIBossDescShow",   "ScreenFadeIn",        "ScreenFadeOut",
    "PreEnd",          "OtherCharacterShow", "PlayTalkTextPlayer", "SetDefaultIdleName",
    "End",             "MultiCharacterShowHide"};
}  // namespace

const char* PlotEventTypeName(PlotEventType type) {
  const int v = static_cast<int>(type);
  // Count (37) has a name but no place in the list; 38 or -2 gives null.
  if (v < -1 || v > 36) return v == 37 ? "Count" : nullptr;
  return kNames[static_cast<size_t>(v + 1)];
}

std::string PlotEventTypeText(PlotEventType type) {
  if (const char* n = PlotEventTypeName(type)) return n;
  return std::to_string(static_cast<int>(type));
}

namespace {
// Names in an open-addressed table: a script names a type on every event.
struct NameTable {
  // 39 names go into 128 slots, so free slots remain and both probe loops come to an end. The size
  // must stay a power of two, because the mask kSlots - 1 replaces a modulo.
  static constexpr size_t kSlots = 128;
  struct Slot {
    const char* name = nullptr;
    size_t size = 0;
    PlotEventType type = PlotEventType::None;
  };
  std::array<Slot, kSlots> slots{};
  // Reads the first, middle and last character, so n must be at least 1; Find turns empty text
  // away beforehand. "End" gives 93 + 483 + 300 + 110 = 986, and 986 & 127 is slot 90.
  static size_t Hash(const char* t, size_t n) {
    return (n * 31 + static_cast<unsigned char>(t[0]) * 7 + static_cast<unsigned char>(t[n - 1]) * 3 +
            static_cast<unsigned char>(t[n / 2])) &
           (kSlots - 1);
  }
  // Compares with two 8-byte reads, one from the front and one from the back, which overlap and
  // cover up to 16 bytes. Shorter text than 8 would be overrun, hence memcmp. For 20 bytes the
  // reads cover 0-7 and 12-19, and the last memcmp takes the 4 between.
  static bool Same(const char* a, const char* b, size_t n) {
    if (n < 8) return std::memcmp(a, b, n) == 0;
    uint64_t x, y, u, v;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    std::memcpy(&u, a + n - 8, 8);
    std::memcpy(&v, b + n - 8, 8);
    if (x != y || u != v) return false;
    return n <= 16 || std::memcmp(a + 8, b + 8, n - 16) == 0;
  }
  NameTable() {
    // The range ends at Count, so each value here has a name and strlen gets no null.
    for (int v = -1; v <= 37; ++v) {
      const char* name = PlotEventTypeName(static_cast<PlotEventType>(v));
      const size_t n = std::strlen(name);
      size_t h = Hash(name, n);
      while (slots[h].name) h = (h + 1) & (kSlots - 1);
      slots[h] = {name, n, static_cast<PlotEventType>(v)};
    }
  }
  const Slot* Find(std::string_view t) const {
    if (t.empty()) return nullptr;
    for (size_t h = Hash(t.data(), t.size()); slots[h].name; h = (h + 1) & (kSlots - 1))
      if (slots[h].size == t.size() && Same(slots[h].name, t.data(), t.size())) return &slots[h];
    return nullptr;
  }
};
}  // namespace

std::optional<PlotEventType> ParsePlotEventType(std::string_view text) {
  static const NameTable names;
  if (const NameTable::Slot* s = names.Find(text)) return s->type;
  auto n = PlotText::ParseInt(text);
  if (!n) return std::nullopt;
  return static_cast<PlotEventType>(*n);
}

}  // namespace OvyraExtend
