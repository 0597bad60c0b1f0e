#pragma once
// The facade: managers by name and commands by message name. AppFacade is the program's one.
#include <string>
#include <utility>
#include <vector>

#include "framework/Controller.h"
#include "framework/Manager.h"
#include "engine/GameObject.h"
#include "engine/core/Exception.h"

namespace OvyraExtend {

class Facade {
 public:
  Facade();
  virtual ~Facade();

  virtual void InitFramework();
  virtual void RegisterCommand(const std::string& name, CommandClass cls);
  virtual void RemoveCommand(const std::string& name);
  virtual bool HasCommand(const std::string& name);
  void RegisterMultiCommand(const CommandClass& cls, const std::vector<std::string>& names);
  void RemoveMultiCommand(const std::vector<std::string>& names);
  // Synchronous: the command or the views have run when this returns.
  void SendMessageCommand(const std::string& name, OvyraEngine::Ref<OvyraEngine::Object> body = nullptr);

  // The registered manager, or a new T added to the "GameManager" object (its Awake runs
  // inside this call). Throws InvalidOperationException when that object does not exist.
  template <class T>
  OvyraEngine::Ref<T> AddManager(const std::string& name) {
    if (OvyraEngine::Ref<Manager> existing = FindManager(name); OvyraEngine::Alive(existing))
      return OvyraEngine::DynamicRefCast<T>(existing);
    OvyraEngine::GameObject* go = AppGameManager();
    if (!go)
      throw OvyraEngine::InvalidOperationException("Cannot create the manager \"" + name +
                                                   "\": the scene object \"GameManager\" does not exist");
    OvyraEngine::Ref<T> c = go->AddComponent<T>();
    StoreManager(name, c);
    return c;
  }
  // Null when nothing is registered under the name (or it is not a T).
  template <class T>
  OvyraEngine::Ref<T> GetManager(const std::string& name) const {
    return OvyraEngine::DynamicRefCast<T>(FindManager(name));
  }
  void RemoveManager(const std::string& name);
  // Initialize / Uninitialize on every manager, both in registration order.
  void InitializeManagers();
  void UninitializeManagers();
  // Registered names in registration order.
  std::vector<std::string> ManagerNames() const;

  // The scene object "GameManager", found by name and cached until it is destroyed.
  OvyraEngine::GameObject* AppGameManager();

 protected:
  IController* m_controller = nullptr;
  static void ClearManagers();

 private:
  OvyraEngine::Ref<Manager> FindManager(const std::string& name) const;
  void StoreManager(const std::string& name, OvyraEngine::Ref<Manager> m);
};

class AppFacade final : public Facade {
 public:
  static AppFacade* Instance();
  // The standing facade, or null: none is made (before the first, after Shutdown).
  static AppFacade* Current();
  // The live manager registered under the name on the running facade, or null.
  template <class T>
  static T* LiveManager(const std::string& name) {
    AppFacade* f = Instance();
    OvyraEngine::Ref<T> m = f ? f->template GetManager<T>(name) : nullptr;
    return OvyraEngine::Alive(m) ? m.Get() : nullptr;
  }
  void InitFramework() override;
  // The start-up command, set by the composition root before the facade is first made.
  static inline CommandClass startUpCommand;
  // Runs the start-up command once and removes its registration.
  void StartUp();
  // Drops the facade, its managers table and the controller's tables (process end, tests).
  static void Shutdown();

 private:
  AppFacade();
};

}  // namespace OvyraExtend
