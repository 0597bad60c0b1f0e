/*
 * Routes commands to the shared Controller and keeps managers in a process-wide table searched by
 * name. The table, the cached scene object and the facade pointer are function-local statics, so
 * every Facade object sees the same managers. AppFacade is built on first use and registers the
 * start-up command at that moment, so the command must be set beforehand. Shutdown empties this
 * state, and a later Instance call builds a new facade.
 */
#include "framework/Facade.h"

#include "framework/NotiConst.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace OvyraExtend {
namespace {

struct ManagerTable {
  std::vector<std::pair<std::string, OvyraEngine::Ref<Manager>>> entries;  // registration order
};
// Allocated once and never deleted, so static destructors that run at exit can still reach it.
ManagerTable& Table() {
  static ManagerTable* t = new ManagerTable();
  return *t;
}
OvyraEngine::Ref<OvyraEngine::GameObject>& GameManagerObject() {
  static auto* g = new OvyraEngine::Ref<OvyraEngine::GameObject>();
  return *g;
}
AppFacade*& Instance_() {
  static AppFacade* f = nullptr;
  return f;
}

}  // namespace

Facade::Facade() { Facade::InitFramework(); }
Facade::~Facade() = default;

void Facade::InitFramework() {
  if (!m_controller) m_controller = Controller::Instance();
}

void Facade::RegisterCommand(const std::string& name, CommandClass cls) { m_controller->RegisterCommand(name, std::move(cls)); }
void Facade::RemoveCommand(const std::string& name) { m_controller->RemoveCommand(name); }
bool Facade::HasCommand(const std::string& name) { return m_controller->HasCommand(name); }

void Facade::RegisterMultiCommand(const CommandClass& cls, const std::vector<std::string>& names) {
  for (auto& n : names) RegisterCommand(n, cls);
}

void Facade::RemoveMultiCommand(const std::vector<std::string>& names) {
  for (auto& n : names) RemoveCommand(n);
}

void Facade::SendMessageCommand(const std::string& name, OvyraEngine::Ref<OvyraEngine::Object> body) {
  OvyraEngine::Ref<Message> m(new Message(name, std::move(body)));
  m_controller->ExecuteCommand(m.Get());
}

OvyraEngine::Ref<Manager> Facade::FindManager(const std::string& name) const {
  for (auto& [n, m] : Table().entries)
    if (n == name) return m;
  return nullptr;
}

void Facade::StoreManager(const std::string& name, OvyraEngine::Ref<Manager> m) {
  // Comes before the edit on each path that alters the table; RemoveManager calls it only once a
  // match is found.
  Base::NoteManagerTableChange();
  for (auto& [n, old] : Table().entries)
    if (n == name) {
      // Overwriting in place keeps the name's position, so the order of Initialize calls does not
      // change.
      old = std::move(m);
      return;
    }
  Table().entries.emplace_back(name, std::move(m));
}

void Facade::RemoveManager(const std::string& name) {
  auto& e = Table().entries;
  for (auto it = e.begin(); it != e.end(); ++it) {
    if (it->first != name) continue;
    Base::NoteManagerTableChange();
    if (OvyraEngine::Alive(it->second) && it->second->gameObject())
      OvyraEngine::EngineObject::Destroy(it->second.Get());
    e.erase(it);
    return;
  }
}

void Facade::InitializeManagers() {
  // Managers added by a hook join the table but are not initialized in this pass.
  auto entries = Table().entries;  // a hook may add managers
  for (auto& [n, m] : entries)
    if (m) m->Initialize();
}

void Facade::UninitializeManagers() {
  auto entries = Table().entries;
  for (auto& [n, m] : entries)
    if (m) m->Uninitialize();
}

std::vector<std::string> Facade::ManagerNames() const {
  std::vector<std::string> out;
  for (auto& [n, m] : Table().entries) out.push_back(n);
  return out;
}

OvyraEngine::GameObject* Facade::AppGameManager() {
  auto& g = GameManagerObject();
  if (!OvyraEngine::Alive(g)) g = OvyraEngine::GameObject::Find("GameManager");
  return g.Get();
}

void Facade::ClearManagers() {
  Base::NoteManagerTableChange();
  Table().entries.clear();
  GameManagerObject().Reset();
}

// The base constructor has already run Facade's InitFramework, so that part runs twice; the null
// check on m_controller makes the second pass do nothing.
AppFacade::AppFacade() { AppFacade::InitFramework(); }

AppFacade* AppFacade::Instance() {
  auto& f = Instance_();
  // The pointer is set only after the constructor returns, so Current still gives null while
  // InitFramework runs.
  if (!f) f = new AppFacade();
  return f;
}

AppFacade* AppFacade::Current() { return Instance_(); }

void AppFacade::InitFramework() {
  Facade::InitFramework();
  if (startUpCommand) RegisterCommand(NotiConst::START_UP, startUpCommand);
}

void AppFacade::StartUp() {
  SendMessageCommand(NotiConst::START_UP);
  // With the registration gone, a second StartUp finds no start-up command under this name.
  RemoveMultiCommand({NotiConst::START_UP});
}

void AppFacade::Shutdown() {
  delete Instance_();
  Instance_() = nullptr;
  ClearManagers();
  Controller::Instance()->Clear();
}
// Initialised for its side effect, which is to register Shutdown as a reset hook with
// ProcessState.
static const bool kFacadeResetRegistered =
    OvyraEngine::ProcessState::OnReset("app facade",
        OvyraEngine::ProcessState::Layer::Framework, &AppFacade::Shutdown);

}  // namespace OvyraExtend
