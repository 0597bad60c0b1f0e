#pragma once
// Base of the framework's components: cached typed access to the named managers.
#include <cstdint>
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
  // null (not an error) while the manager does not exist. The getters are templates so that
  // this header names the managers without including them: the caller, which uses the
  // manager, has its header.
  // The standing facade; null before the first and after its shutdown, so that managers
  // looked up from a late destroy hook answer null.
  AppFacade* get_facade();
  // The facade calls this whenever a manager is registered or removed, so that a lookup
  // that found nothing is not repeated until then.
  static void NoteManagerTableChange() { ++tableVersion_; }
  template <class M = LuaManager>
  M* get_LuaManager() { return static_cast<M*>(Cached(kLua, M::StaticType())); }
  template <class M = ResourceManager>
  M* get_ResManager() { return static_cast<M*>(Cached(kResource, M::StaticType())); }
  template <class M = NetworkManager>
  M* get_NetManager() { return static_cast<M*>(Cached(kNetwork, M::StaticType())); }
  template <class M = SoundManager>
  M* get_SoundManager() { return static_cast<M*>(Cached(kSound, M::StaticType())); }
  template <class M = TimerManager>
  M* get_TimerManager() { return static_cast<M*>(Cached(kTimer, M::StaticType())); }
  template <class M = ObjectPoolManager>
  M* get_ObjPoolManager() { return static_cast<M*>(Cached(kObjectPool, M::StaticType())); }
  template <class M = EventManager>
  M* get_EventMgr() { return static_cast<M*>(Cached(kEvent, M::StaticType())); }
  template <class M = LogicManager>
  M* get_LogicManager() { return static_cast<M*>(Cached(kLogic, M::StaticType())); }
  template <class M = GameManager>
  M* get_GameManager() { return static_cast<M*>(Cached(kGame, M::StaticType())); }
  template <class M = EffectManager>
  M* get_EffectManager() { return static_cast<M*>(Cached(kEffect, M::StaticType())); }
  template <class M = PlotManager>
  M* get_PlotManager() { return static_cast<M*>(Cached(kPlot, M::StaticType())); }
  template <class M = ShaderManager>
  M* get_ShaderManager() { return static_cast<M*>(Cached(kShader, M::StaticType())); }
  template <class M = QualityManager>
  M* get_QualityManager() { return static_cast<M*>(Cached(kQuality, M::StaticType())); }
  template <class M = SettingManager>
  M* get_SettingManager() { return static_cast<M*>(Cached(kSetting, M::StaticType())); }
  template <class M = CustomSceneManager>
  M* get_CustomSceneManager() { return static_cast<M*>(Cached(kScene, M::StaticType())); }

 protected:
  // The cached managers hold each other; a destroyed component lets go of them.
  void DropReferences() override;

 private:
  enum Slot { kLua, kResource, kNetwork, kSound, kTimer, kObjectPool, kEvent, kLogic, kGame, kEffect, kPlot, kShader, kQuality, kSetting, kScene, kSlotCount };
  // The manager registered under the slot's name when it is of type `want`, else null. The
  // kept answer is read inline; a lookup goes out of line.
  OvyraEngine::ScriptBehaviour* Cached(Slot slot, const OvyraEngine::Type* want) {
    const auto& field = m_managers[slot];
    if (OvyraEngine::Alive(field)) return field.Get();
    if (m_absentAt[slot] == tableVersion_) return nullptr;
    return LookUp(slot, want);
  }
  OvyraEngine::ScriptBehaviour* LookUp(Slot slot, const OvyraEngine::Type* want);

  OvyraEngine::Ref<OvyraEngine::ScriptBehaviour> m_managers[kSlotCount];
  // The table version at which a slot's lookup found nothing (0: not looked up).
  uint64_t m_absentAt[kSlotCount] = {};
  static inline uint64_t tableVersion_ = 1;
};

}  // namespace OvyraExtend
