/*
 * Supplies the event names as C strings, which convert to std::string when passed to EventManager.
 * Its map matches by exact, case-sensitive text, so a listener and the code that fires the event
 * meet only when both use the same spelling.
 */
#pragma once
// Names of the event bus's events; each value equals its name.
namespace OvyraExtend {

struct EventName {
  static constexpr const char* UI_OnJoystickMoveStart = "UI_OnJoystickMoveStart";
  static constexpr const char* UI_OnJoystickMove = "UI_OnJoystickMove";
  static constexpr const char* UI_OnJoystickMoveEnd = "UI_OnJoystickMoveEnd";
  static constexpr const char* UI_OnTerrainSimpleTap = "UI_OnTerrainSimpleTap";
  static constexpr const char* UI_OnAttackBtnClick = "UI_OnAttackBtnClick";
  static constexpr const char* OnSwitchScene = "OnSwitchScene";
  static constexpr const char* OnSceneReady = "OnSceneReady";
  static constexpr const char* OnMateReady = "OnMateReady";
  static constexpr const char* InitMainScene = "InitMainScene";
  static constexpr const char* OnPlayPlot = "OnPlayPlot";
  static constexpr const char* OnPlayerCastSkill = "OnPlayerCastSkill";
};

}  // namespace OvyraExtend
