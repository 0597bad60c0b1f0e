#include "plot/PlotEventType.h"

#include <algorithm>
#include <array>
#include <vector>

#include "plot/PlotText.h"

namespace OvyraExtend {

namespace {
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
  if (v < -1 || v > 36) return v == 37 ? "Count" : nullptr;
  return kNames[static_cast<size_t>(v + 1)];
}

std::string PlotEventTypeText(PlotEventType type) {
  if (const char* n = PlotEventTypeName(type)) return n;
  return std::to_string(static_cast<int>(type));
}

std::optional<PlotEventType> ParsePlotEventType(std::string_view text) {
  // Names grouped by length: a script names a type on every event, and a length picks a few.
  struct Entry {
    std::string_view name;
    PlotEventType type;
  };
  static const auto byLength = [] {
    std::array<std::vector<Entry>, 32> m;
    for (int v = -1; v <= 37; ++v) {
      std::string_view name = PlotEventTypeName(static_cast<PlotEventType>(v));
      m[std::min<size_t>(name.size(), m.size() - 1)].push_back({name, static_cast<PlotEventType>(v)});
    }
    return m;
  }();
  for (const Entry& e : byLength[std::min<size_t>(text.size(), byLength.size() - 1)])
    if (e.name == text) return e.type;
  auto n = PlotText::ParseInt(text);
  if (!n) return std::nullopt;
  return static_cast<PlotEventType>(*n);
}

}  // namespace OvyraExtend
