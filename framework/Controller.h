#pragma once
// The command table and the views that listen to messages by name.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/Message.h"

namespace OvyraExtend {

class IController {
 public:
  virtual ~IController() = default;
  virtual void RegisterCommand(const std::string& name, CommandClass cls) = 0;
  virtual void RegisterViewCommand(IView* view, const std::vector<std::string>& names) = 0;
  virtual void ExecuteCommand(IMessage* message) = 0;
  virtual void RemoveCommand(const std::string& name) = 0;
  virtual void RemoveViewCommand(IView* view, const std::vector<std::string>& names) = 0;
  virtual bool HasCommand(const std::string& name) = 0;
};

class Controller : public IController {
 public:
  // The single controller, made on first use.
  static Controller* Instance();

  void RegisterCommand(const std::string& name, CommandClass cls) override;
  void RegisterViewCommand(IView* view, const std::vector<std::string>& names) override;
  // Runs the command registered for the name, else every view listening to it; both run
  // after the lock is released, so they may register, remove or send in turn.
  void ExecuteCommand(IMessage* message) override;
  void RemoveCommand(const std::string& name) override;
  void RemoveViewCommand(IView* view, const std::vector<std::string>& names) override;
  bool HasCommand(const std::string& name) override;
  // Names of the registered commands (sorted).
  std::vector<std::string> CommandNames();
  // Forgets every command and view (process shutdown, tests).
  void Clear();

 protected:
  Controller();
  virtual void InitializeController();

  struct ViewEntry {
    IView* view;
    OvyraEngine::Ref<OvyraEngine::Object> hold;  // keeps a counted view alive while registered
    std::vector<std::string> names;
  };
  std::map<std::string, CommandClass> m_commandMap;
  std::vector<ViewEntry> m_viewCmdMap;  // registration order is the enumeration order
  std::mutex m_syncRoot;

 private:
  static std::atomic<Controller*> m_instance;
  static std::mutex m_staticSyncRoot;
};

}  // namespace OvyraExtend
