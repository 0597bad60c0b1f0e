#pragma once
// The event types of plot scripts, with their names as scripts write them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace OvyraExtend {

enum class PlotEventType : int32_t {
  None = -1,
  SceneLoad = 0,
  CharacterLoad = 1,
  CharacterLoadSceneNPC = 2,
  CharacterLoadMonster = 3,
  CharacterShowHide = 4,
  CharacterMove = 5,
  CharacterMoveReal = 6,
  CharacterSetPositionReal = 7,
  CharacterRotate = 8,
  CharacterFaceToTarget = 9,
  CharacterAnimate = 10,
  CharacterDelete = 11,
  EffectPlay = 12,
  AudioPlay = 13,
  DialogPlay = 14,
  NewDialogPlay = 15,
  CameraMove = 16,
  CameraRotate = 17,
  CameraMoveAndRotate = 18,
  CameraShock = 19,
  CameraRelease = 20,
  CameraSave = 21,
  TimeScale = 22,
  ScreenBlack = 23,
  ScreenGray = 24,
  ScreenFade = 25,
  FullAnimation = 26,
  SceneObjectAnim = 27,
  UIBossDescShow = 28,
  ScreenFadeIn = 29,
  ScreenFadeOut = 30,
  PreEnd = 31,
  OtherCharacterShow = 32,
  PlayTalkTextPlayer = 33,
  SetDefaultIdleName = 34,
  End = 35,
  MultiCharacterShowHide = 36,
  Count = 37,
};

// The enumerator's name; null for a value without one.
const char* PlotEventTypeName(PlotEventType type);
// The name, or the number as text for a value without a name.
std::string PlotEventTypeText(PlotEventType type);
// An enumerator by its exact name (case matters), or by its number with optional blanks
// and sign; any number converts, named or not.
std::optional<PlotEventType> ParsePlotEventType(std::string_view text);

}  // namespace OvyraExtend
