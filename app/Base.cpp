/*
 * Gives classes derived from Base access to the game's managers and lets them tie a view to named
 * messages. Each manager getter passes its own field and a ManagerName key to Cached, which
 * returns the kept manager while it lives and otherwise asks the facade, itself fetched on first
 * use. Message names bypass the facade and go to the Controller singleton. DropReferences empties
 * the manager fields, after which a getter looks its manager up again.
 */
#include "app/Base.h"

#include "app/Controller.h"
#include "app/EventManager.h"
#include "app/Facade.h"
#include "app/ManagerName.h"
#include "app/managers/CustomSceneManager.h"
#include "app/managers/EffectManager.h"
#include "app/managers/GameManager.h"
#include "app/managers/LogicManager.h"
#include "app/managers/LuaManager.h"
#include "app/managers/NetworkManager.h"
#include "app/managers/ObjectPoolManager.h"
#include "app/managers/PlotManager.h"
#include "app/managers/QualityManager.h"
#include "app/managers/ResourceManager.h"
#include "app/managers/SettingManager.h"
#include "app/managers/ShaderManager.h"
#include "app/managers/SoundManager.h"
#include "app/managers/TimerManager.h"

namespace OvyraExtend {

// The parents named here form the runtime type chain Manager, Base, ScriptBehaviour, and must
// match the C++ inheritance.
OVYRA_TYPE_IMPL(Base, OvyraEngine::ScriptBehaviour, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(Manager, Base, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

Base::Base() = default;
// Defined where the manager headers are included, so the Ref fields are destroyed with complete
// types.
Base::~Base() = default;

void Base::RegisterMessage(IView* view, const std::vector<std::string>* names) {
  // A null or empty list is a no-op that does not even fetch the Controller.
  if (!names || names->empty()) return;
  Controller::Instance()->RegisterViewCommand(view, *names);
}

void Base::RemoveMessage(IView* view, const std::vector<std::string>* names) {
  // Same guard as in RegisterMessage, so one list can be given to both calls unchecked.
  if (!names || names->empty()) return;
  Controller::Instance()->RemoveViewCommand(view, *names);
}

AppFacade* Base::get_facade() {
  // Kept as a plain pointer; DropReferences does not clear it.
  if (!m_Facade) m_Facade = AppFacade::Instance();
  return m_Facade;
}

namespace {
// The cached manager while it lives; otherwise looked up again (and null while missing).
template <class T>
T* Cached(Base* self, OvyraEngine::Ref<T>& field, const char* name) {
  // A failed lookup stores null, so the next call searches again and finds a manager added later.
  if (!OvyraEngine::Alive(field)) field = self->get_facade()->GetManager<T>(name);
  return field.Get();
}
}  // namespace

// Callers must expect null from these getters.
LuaManager* Base::get_LuaManager() { return Cached(this, m_LuaMgr, ManagerName::Lua); }
ResourceManager* Base::get_ResManager() { return Cached(this, m_ResMgr, ManagerName::Resource); }
NetworkManager* Base::get_NetManager() { return Cached(this, m_NetMgr, ManagerName::Network); }
SoundManager* Base::get_SoundManager() { return Cached(this, m_SoundMgr, ManagerName::Sound); }
TimerManager* Base::get_TimerManager() { return Cached(this, m_TimerMgr, ManagerName::Timer); }
ObjectPoolManager* Base::get_ObjPoolManager() { return Cached(this, m_ObjectPoolMgr, ManagerName::ObjectPool); }
EventManager* Base::get_EventMgr() { return Cached(this, m_EventMgr, ManagerName::Event); }
LogicManager* Base::get_LogicManager() { return Cached(this, m_LogicManager, ManagerName::Logic); }
GameManager* Base::get_GameManager() { return Cached(this, m_GameManager, ManagerName::Game); }
EffectManager* Base::get_EffectManager() { return Cached(this, m_EffectManager, ManagerName::Effect); }
PlotManager* Base::get_PlotManager() { return Cached(this, m_PlotManager, ManagerName::Plot); }
ShaderManager* Base::get_ShaderManager() { return Cached(this, m_ShaderManager, ManagerName::Shader); }
QualityManager* Base::get_QualityManager() { return Cached(this, m_QualityManager, ManagerName::Quality); }
SettingManager* Base::get_SettingManager() { return Cached(this, m_SettingManager, ManagerName::Setting); }
CustomSceneManager* Base::get_CustomSceneManager() { return Cached(this, m_SceneManager, ManagerName::Scene); }

// A new manager field needs its Reset here too, or it would keep its reference.
void Base::DropReferences() {
  m_LuaMgr.Reset();
  m_ResMgr.Reset();
  m_NetMgr.Reset();
  m_SoundMgr.Reset();
  m_TimerMgr.Reset();
  m_ObjectPoolMgr.Reset();
  m_EventMgr.Reset();
  m_LogicManager.Reset();
  m_GameManager.Reset();
  m_EffectManager.Reset();
  m_PlotManager.Reset();
  m_ShaderManager.Reset();
  m_QualityManager.Reset();
  m_SettingManager.Reset();
  m_SceneManager.Reset();
}

}  // namespace OvyraExtend
