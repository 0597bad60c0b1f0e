#pragma once
// Base of the framework's components: cached typed access to the named managers.
#include <string>
#include <vector>

#include "engine/Component.h"

namespace OvyraExtend {

class AppFacade;
class IView;
class LuaManager;
class ResourceManager;
class NetworkManager;
class SoundManager;
class TimerManager;
class ObjectPoolManager;
class EventManager;
class LogicManager;
class GameManager;
class EffectManager;
class PlotManager;
class ShaderManager;
class QualityManager;
class SettingManager;
class CustomSceneManager;

class Base : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(Base)
 public:
  Base();
  ~Base() override;

  // Registers / removes the view for the names on the controller; an empty or absent list does nothing.
  void RegisterMessage(IView* view, const std::vector<std::string>* names);
  void RemoveMessage(IView* view, const std::vector<std::string>* names);

  // Each looks its manager up on first use and again whenever the cached one was destroyed;
  // null (not an error) while the manager does not exist.
  AppFacade* get_facade();
  LuaManager* get_LuaManager();
  ResourceManager* get_ResManager();
  NetworkManager* get_NetManager();
  SoundManager* get_SoundManager();
  TimerManager* get_TimerManager();
  ObjectPoolManager* get_ObjPoolManager();
  EventManager* get_EventMgr();
  LogicManager* get_LogicManager();
  GameManager* get_GameManager();
  EffectManager* get_EffectManager();
  PlotManager* get_PlotManager();
  ShaderManager* get_ShaderManager();
  QualityManager* get_QualityManager();
  SettingManager* get_SettingManager();
  CustomSceneManager* get_CustomSceneManager();

 protected:
  // The cached managers hold each other; a destroyed component lets go of them.
  void DropReferences() override;

 private:
  AppFacade* m_Facade = nullptr;
  OvyraEngine::Ref<LuaManager> m_LuaMgr;
  OvyraEngine::Ref<ResourceManager> m_ResMgr;
  OvyraEngine::Ref<NetworkManager> m_NetMgr;
  OvyraEngine::Ref<SoundManager> m_SoundMgr;
  OvyraEngine::Ref<TimerManager> m_TimerMgr;
  OvyraEngine::Ref<ObjectPoolManager> m_ObjectPoolMgr;
  OvyraEngine::Ref<EventManager> m_EventMgr;
  OvyraEngine::Ref<LogicManager> m_LogicManager;
  OvyraEngine::Ref<GameManager> m_GameManager;
  OvyraEngine::Ref<EffectManager> m_EffectManager;
  OvyraEngine::Ref<PlotManager> m_PlotManager;
  OvyraEngine::Ref<ShaderManager> m_ShaderManager;
  OvyraEngine::Ref<QualityManager> m_QualityManager;
  OvyraEngine::Ref<SettingManager> m_SettingManager;
  OvyraEngine::Ref<CustomSceneManager> m_SceneManager;
};

}  // namespace OvyraExtend
