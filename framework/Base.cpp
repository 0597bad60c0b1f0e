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

// Not kept: a component destroyed after the facade's shutdown must not reach the freed one.
AppFacade* Base::get_facade() { return AppFacade::Current(); }

OvyraEngine::ScriptBehaviour* Base::LookUp(Slot slot, const OvyraEngine::Type* want) {
  static const char* const kNames[kSlotCount] = {ManagerName::Lua, ManagerName::Resource, ManagerName::Network, ManagerName::Sound, ManagerName::Timer, ManagerName::ObjectPool, ManagerName::Event, ManagerName::Logic, ManagerName::Game, ManagerName::Effect, ManagerName::Plot, ManagerName::Shader, ManagerName::Quality, ManagerName::Setting, ManagerName::Scene};
  auto& field = m_managers[slot];
  AppFacade* facade = get_facade();
  field = facade ? facade->GetManager<Manager>(kNames[slot]) : nullptr;
  if (field && !want->IsAssignableFrom(field->GetType())) field.Reset();
  m_absentAt[slot] = field ? 0 : tableVersion_;
  return field.Get();
}

void Base::DropReferences() {
  for (auto& m : m_managers) m.Reset();
}

}  // namespace OvyraExtend
