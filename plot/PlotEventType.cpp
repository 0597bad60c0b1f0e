#include "plot/PlotEventType.h"

#include <array>
#include <unordered_map>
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
  static const std::unordered_map<std::string_view, PlotEventType> byName = [] {
    std::unordered_map<std::string_view, PlotEventType> m;
    for (int v = -1; v <= 37; ++v) m.emplace(PlotEventTypeName(static_cast<PlotEventType>(v)), static_cast<PlotEventType>(v));
    return m;
  }();
  if (auto it = byName.find(text); it != byName.end()) return it->second;
  auto n = PlotText::ParseInt(text);
  if (!n) return std::nullopt;
  return static_cast<PlotEventType>(*n);
}

}  // namespace OvyraExtend
