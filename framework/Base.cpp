#include "framework/Base.h"

#include "framework/Controller.h"
#include "framework/EventManager.h"
#include "framework/Facade.h"
#include "framework/Manager.h"
#include "framework/ManagerName.h"

namespace OvyraExtend {

OVYRA_TYPE_IMPL(Base, OvyraEngine::ScriptBehaviour, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(Manager, Base, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

Base::Base() = default;
Base::~Base() = default;

void Base::RegisterMessage(IView* view, const std::vector<std::string>* names) {
  if (!names || names->empty()) return;
  Controller::Instance()->RegisterViewCommand(view, *names);
}

void Base::RemoveMessage(IView* view, const std::vector<std::string>* names) {
  if (!names || names->empty()) return;
  Controller::Instance()->RemoveViewCommand(view, *names);
}

AppFacade* Base::get_facade() {
  if (!m_Facade) m_Facade = AppFacade::Instance();
  return m_Facade;
}

OvyraEngine::ScriptBehaviour* Base::LookUp(Slot slot, const OvyraEngine::Type* want) {
  static const char* const kNames[kSlotCount] = {ManagerName::Lua, ManagerName::Resource, ManagerName::Network, ManagerName::Sound, ManagerName::Timer, ManagerName::ObjectPool, ManagerName::Event, ManagerName::Logic, ManagerName::Game, ManagerName::Effect, ManagerName::Plot, ManagerName::Shader, ManagerName::Quality, ManagerName::Setting, ManagerName::Scene};
  auto& field = m_managers[slot];
  field = get_facade()->GetManager<Manager>(kNames[slot]);
  if (field && !want->IsAssignableFrom(field->GetType())) field.Reset();
  m_absentAt[slot] = field ? 0 : tableVersion_;
  return field.Get();
}

void Base::DropReferences() {
  for (auto& m : m_managers) m.Reset();
}

}  // namespace OvyraExtend
