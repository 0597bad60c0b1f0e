// The managers the case tables of the manager classes reach without a LuaHelper getter,
// as globals: the event bus ("events"), the pools ("pools") and the logic manager ("logic").
#include "app/FrameComponents.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "framework/EventManager.h"
#include "framework/ManagerName.h"
#include "framework/ObjectPoolManager.h"
#include "net/LogicManager.h"
#include "script_bridge/KorvalithObject.h"
#include "tests/bindings/CaseFixtures.h"

namespace cases_managers_fixtures {

template <class M>
void Global(OvyraTest::CaseState& s, const char* facadeName, const char* global) {
  M* m = s.client.Manager<M>(facadeName);
  if (!m) throw std::runtime_error(std::string("the client has no ") + facadeName);
  Korvalith::KorvalithObject::pushValue(s.L, OvyraEngine::Ref<M>(m));
  lua_setglobal(s.L, global);
}

}  // namespace cases_managers_fixtures

OVYRA_CASE_FIXTURE("managers") {
  using namespace OvyraExtend;
  cases_managers_fixtures::Global<EventManager>(s, ManagerName::Event, "events");
  cases_managers_fixtures::Global<ObjectPoolManager>(s, ManagerName::ObjectPool, "pools");
  cases_managers_fixtures::Global<LogicManager>(s, ManagerName::Logic, "logic");
}

// A UI scene object ("panel") for the pointer-event handlers.
OVYRA_CASE_FIXTURE("panel") {
  OvyraEngine::Ref<OvyraEngine::GameObject> panel = OvyraEngine::GameObject::Create("Panel");
  Korvalith::KorvalithObject::pushValue(s.L, panel);
  lua_setglobal(s.L, "panel");
}

// A late-update component on an object of its own ("late"), and StepFrame() to run one frame.
OVYRA_CASE_FIXTURE("lateUpdate") {
  OvyraEngine::Ref<OvyraEngine::GameObject> go = OvyraEngine::GameObject::Create("Late");
  Korvalith::KorvalithObject::pushValue(s.L, go->AddComponent<OvyraExtend::LateUpdateComponent>());
  lua_setglobal(s.L, "late");
  lua_pushcfunction(s.L, [](lua_State*) -> int {
    OvyraEngine::Engine::Frame(1.0f / 30);
    return 0;
  });
  lua_setglobal(s.L, "StepFrame");
}
