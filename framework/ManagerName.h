#pragma once
// The names under which the managers are registered on the facade.
namespace OvyraExtend {

struct ManagerName {
  static constexpr const char* Event = "EventManager";
  static constexpr const char* Lua = "LuaManager";
  static constexpr const char* Setting = "SettingManager";
  static constexpr const char* Sound = "SoundManager";
  static constexpr const char* Timer = "TimeManager";  // not "TimerManager"
  static constexpr const char* Network = "NetworkManager";
  static constexpr const char* Resource = "ResourceManager";
  static constexpr const char* ObjectPool = "ObjectPoolManager";
  static constexpr const char* Logic = "LogicManager";
  static constexpr const char* Game = "GameManager";
  static constexpr const char* Effect = "EffectManager";
  static constexpr const char* Plot = "PlotManager";
  static constexpr const char* Shader = "ShaderManager";
  static constexpr const char* Quality = "QualityManager";
  static constexpr const char* UIEffect = "UIEffectManager";
  static constexpr const char* UISound = "UISoundManager";
  static constexpr const char* Task = "TaskManager";  // the task pool TaskMgr
  static constexpr const char* Scene = "CustomSceneManager";
};

}  // namespace OvyraExtend
