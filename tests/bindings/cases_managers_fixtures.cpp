// The managers the case tables of the manager classes reach without a LuaHelper getter,
// as globals: the event bus ("events"), the pools ("pools") and the logic manager ("logic");
// and the objects and tables other cases of these classes need.
#include <fstream>
#include <sstream>

#include "app/FrameComponents.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Collections.h"
#include "framework/Callables.h"
#include "framework/DataManager.h"
#include "framework/EventManager.h"
#include "framework/ManagerName.h"
#include "framework/ObjectPoolManager.h"
#include "net/LogicManager.h"
#include "resources/ResourceManager.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/LuaDelegation.h"
#include "tests/bindings/CaseFixtures.h"
#include "tests/support/SourceTree.h"

namespace cases_managers_fixtures {

template <class M>
void Global(OvyraTest::CaseState& s, const char* facadeName, const char* global) {
  M* m = s.client.Manager<M>(facadeName);
  if (!m) throw std::runtime_error(std::string("the client has no ") + facadeName);
  Korvalith::KorvalithObject::pushValue(s.L, OvyraEngine::Ref<M>(m));
  lua_setglobal(s.L, global);
}

// Appends what a native callback saw to the script list "native".
void Saw(lua_State* L, const char* what) {
  lua_getglobal(L, "native");
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "native");
  }
  lua_pushstring(L, what);
  lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
  lua_pop(L, 1);
}

template <class D, class F>
void Callback(lua_State* L, const char* global, F fn) {
  Korvalith::KorvalithObject::pushValue(L, OvyraEngine::MakeDelegate<D>(std::move(fn)));
  lua_setglobal(L, global);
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

// Two tables where the configuration hub finds them: the three-row sample hero table
// ("configs/herosample.csv") and a one-row table of the same key columns ("configs/one.csv").
OVYRA_CASE_FIXTURE("csvTables") {
  std::ifstream in(OvyraTest::SamplesDir() / "configs" / "herosample.csv", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (text.str().empty()) throw std::runtime_error("no sample hero table");
  s.tmp.Write("data/configs/herosample.csv", text.str());
  s.tmp.Write("data/configs/one.csv", "nId:int,sName:string,fSpeed:float\n7,Solo,4.5\n");
  OvyraExtend::DataManager::localCSV = true;
  OvyraExtend::DataManager::csvPath = s.tmp.string();
}

// The resource manager ("rm"); callback objects of the loaders' three native kinds
// ("arrayCb", "listCb", "anyCb"), each adding what it got to the list "native";
// AsArrayAction(f), the script function's adapter for the array callback, held by the
// script; and Frames(n), which runs n frames.
OVYRA_CASE_FIXTURE("resources") {
  using namespace OvyraExtend;
  using namespace cases_managers_fixtures;
  using OvyraEngine::Ref;
  Global<ResourceManager>(s, ManagerName::Resource, "rm");
  lua_State* L = s.L;
  Callback<Callables::ObjectArrayAction>(L, "arrayCb", [L](Ref<OvyraEngine::ObjectArray> a) {
    Saw(L, a ? "array" : "array:null");
  });
  Callback<Callables::ObjectListAction>(L, "listCb", [L](Ref<OvyraEngine::ObjectList> l) {
    Saw(L, l ? "list" : "list:null");
  });
  Callback<Callables::ObjectAction>(L, "anyCb", [L](Ref<OvyraEngine::EngineObject> o) {
    Saw(L, o ? "object" : "object:null");
  });
  lua_pushcfunction(L, [](lua_State* L) -> int {
    Ref<Callables::ObjectArrayAction> held;
    try {
      held = Korvalith::Kit::ReadCallable<Callables::ObjectArrayAction>(L, 1);
    } catch (const std::exception&) {
      held = nullptr;  // nil back: the case shows it
    }
    Korvalith::KorvalithObject::pushValue(L, held);
    return 1;
  });
  lua_setglobal(L, "AsArrayAction");
  lua_pushcfunction(L, [](lua_State* L) -> int {
    for (int i = 0, n = static_cast<int>(luaL_checkinteger(L, 1)); i < n; ++i) OvyraEngine::Engine::Frame(0.016f);
    return 0;
  });
  lua_setglobal(L, "Frames");
}

// ObjectCount(): the number of live scene objects.
OVYRA_CASE_FIXTURE("objectCount") {
  lua_pushcfunction(s.L, [](lua_State* L) -> int {
    lua_pushnumber(L, static_cast<lua_Number>(OvyraEngine::Engine::ObjectCount()));
    return 1;
  });
  lua_setglobal(s.L, "ObjectCount");
}
