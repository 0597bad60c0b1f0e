#pragma once
// A headless client's script state, built as the client builds it: the scene object
// "GameManager" with the facade's managers (the start-up command's list), the script state
// of the script manager with every registration list bound (the two engine lists, the
// tweens, the game's 64 entries) and the raw-function tables, the preference store in a
// folder of its own, and on demand a local player. A second one may be made in the same
// process after the first is gone: each starts from ProcessState::ResetAll(). While it
// lives, web requests reach only 127.0.0.1: any other host goes to a closed local port.
//
//   OvyraTest::ClientScriptState s;
//   luaL_dostring(s.L, "...");  s.LocalPlayer();  s.client.Manager<LuaManager>(ManagerName::Lua)
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "framework/Facade.h"
#include "script_bridge/LuaDLL.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingAndroid.h"
#include "tests/support/TempDir.h"

namespace OvyraExtend {
class LocalPlayer;
class LuaManager;
}  // namespace OvyraExtend

namespace OvyraTest {

// The facade and its managers.
struct ClientManagers {
  OvyraExtend::AppFacade* facade = nullptr;
  OvyraEngine::Ref<OvyraEngine::GameObject> host;  // "GameManager"
  template <class T>
  T* Manager(const std::string& name) const {
    return facade ? OvyraExtend::AppFacade::LiveManager<T>(name) : nullptr;
  }
};

// Serves the sample files (samples/) over plain HTTP on 127.0.0.1; started on demand.
class SamplesHttpServer final : public LocalHttpServer {
 public:
  SamplesHttpServer();
  ~SamplesHttpServer() override { Stop(); }
  // Starts once; false when no port could be bound.
  bool Start() override;

 private:
  bool started_ = false;
};

class ClientScriptState {
 public:
  ClientScriptState();
  ~ClientScriptState();
  ClientScriptState(const ClientScriptState&) = delete;
  ClientScriptState& operator=(const ClientScriptState&) = delete;

  // The local player, made on the first call (id kLocalPlayerId, table id 1).
  OvyraExtend::LocalPlayer* LocalPlayer();
  static constexpr uint32_t kLocalPlayerId = 9001;

  // The proxy settings the web client reads, while the state lives (first: set before the
  // managers start and put back after they are gone).
  class LoopbackOnly {
   public:
    LoopbackOnly();
    ~LoopbackOnly();

   private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  } loopbackOnly;
  LogCapture log;  // before the building, so that it sees it
  TempDir tmp{"client_state"};
  ClientManagers client;
  RecordingAndroid android;
  SamplesHttpServer http;
  lua_State* L = nullptr;

 private:
  OvyraExtend::LuaManager* lua_ = nullptr;
};

}  // namespace OvyraTest
