/*
 * Routes messages by name: a command registered for the name takes the message alone, and without
 * one it goes to the views that listed the name, in registration order. The one instance is built
 * under a static lock and published through an atomic pointer. From then on both tables are read
 * and changed under a second lock, which is released before a command or view runs.
 */
#include "framework/Controller.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace OvyraExtend {

std::atomic<Controller*> Controller::m_instance{nullptr};
std::mutex Controller::m_staticSyncRoot;

Controller::Controller() = default;

Controller* Controller::Instance() {
  // Acquire pairs with the release store below, so a thread that sees the pointer also sees the
  // tables prepared by InitializeController. The second load may be relaxed because the mutex
  // already orders it after another thread's store.
  Controller* c = m_instance.load(std::memory_order_acquire);
  if (c) return c;
  std::lock_guard<std::mutex> g(m_staticSyncRoot);
  c = m_instance.load(std::memory_order_relaxed);
  if (!c) {
    c = new Controller();  // lives for the whole process
    c->InitializeController();
    m_instance.store(c, std::memory_order_release);
  }
  return c;
}

void Controller::InitializeController() {
  m_commandMap.clear();
  m_viewCmdMap.clear();
}

void Controller::RegisterCommand(const std::string& name, CommandClass cls) {
  std::lock_guard<std::mutex> g(m_syncRoot);
  m_commandMap[name] = std::move(cls);
}

bool Controller::HasCommand(const std::string& name) {
  std::lock_guard<std::mutex> g(m_syncRoot);
  return m_commandMap.count(name) > 0;
}

void Controller::RemoveCommand(const std::string& name) {
  std::lock_guard<std::mutex> g(m_syncRoot);
  m_commandMap.erase(name);
}

std::vector<std::string> Controller::CommandNames() {
  std::lock_guard<std::mutex> g(m_syncRoot);
  std::vector<std::string> out;
  for (auto& [n, c] : m_commandMap) out.push_back(n);
  return out;
}

void Controller::RegisterViewCommand(IView* view, const std::vector<std::string>& names) {
  if (!view) return;
  std::lock_guard<std::mutex> g(m_syncRoot);
  auto it = std::find_if(m_viewCmdMap.begin(), m_viewCmdMap.end(), [view](const ViewEntry& e) { return e.view == view; });
  if (it == m_viewCmdMap.end()) {
    // A view that is not an Object gets a null hold: the entry does not keep it alive, so it must
    // live as long as it is listed for a name.
    m_viewCmdMap.push_back({view, OvyraEngine::Ref<OvyraEngine::Object>(dynamic_cast<OvyraEngine::Object*>(view)), {}});
    it = std::prev(m_viewCmdMap.end());
  }
  for (auto& n : names)
    if (std::find(it->names.begin(), it->names.end(), n) == it->names.end()) it->names.push_back(n);
}

void Controller::RemoveViewCommand(IView* view, const std::vector<std::string>& names) {
  std::lock_guard<std::mutex> g(m_syncRoot);
  auto it = std::find_if(m_viewCmdMap.begin(), m_viewCmdMap.end(), [view](const ViewEntry& e) { return e.view == view; });
  if (it == m_viewCmdMap.end()) return;
  for (auto& n : names) std::erase(it->names, n);  // the entry stays even when empty
}

void Controller::ExecuteCommand(IMessage* message) {
  if (!message) return;
  CommandClass cls;
  // The holds are copied too, so a counted view stays alive and still gets this message even if an
  // earlier view removes it or calls Clear.
  std::vector<std::pair<IView*, OvyraEngine::Ref<OvyraEngine::Object>>> views;
  {
    std::lock_guard<std::mutex> g(m_syncRoot);
    auto it = m_commandMap.find(message->Name());
    if (it == m_commandMap.end()) {
      for (auto& e : m_viewCmdMap)
        if (std::find(e.names.begin(), e.names.end(), message->Name()) != e.names.end())
          views.emplace_back(e.view, e.hold);
    } else {
      cls = it->second;
    }
  }
  // An empty class registered for the name also lands here, but with no views collected, so the
  // message reaches nobody.
  if (!cls) {
    for (auto& [v, hold] : views) v->OnMessage(message);
    return;
  }
  // The Ref keeps the command alive until Execute returns; an object that is not an ICommand is
  // dropped without running.
  OvyraEngine::Ref<OvyraEngine::Object> instance = cls.create();
  if (auto* cmd = dynamic_cast<ICommand*>(instance.Get())) cmd->Execute(message);
}

void Controller::Clear() {
  std::lock_guard<std::mutex> g(m_syncRoot);
  m_commandMap.clear();
  m_viewCmdMap.clear();
}

}  // namespace OvyraExtend
