/*
 * Gives player tests a working script host and a way to feed them server messages. SetUp installs
 * the message handlers, starts the logic and script managers, points Util::scriptState at the new
 * host and loads two script files into it. A test then pushes messages through the client's
 * dispatcher with Send, and reads the script calls they caused with Calls. Shared state that SetUp
 * replaces is saved and given back in TearDown, so a derived fixture runs this SetUp first and
 * this TearDown last.
 */
#pragma once
// Players with the raw-message handlers installed and a script host running the sample
// player answers (samples/scripts/Game/PlayerAnswers.lua), whose calls are recorded.
#include <string>

#include "actors/LogicMessages.h"
#include "app/LuaManager.h"
#include "framework/Facade.h"
#include "framework/GlobalDataProvider.h"
#include "framework/Util.h"
#include "framework/ManagerName.h"
#include "net/LogicManager.h"
#include "net/MessageDispatcher.h"
#include "script_bridge/KorvalithObject.h"
#include "tests/actors/logic_fixture.h"
#include "tests/actors/player_fixture.h"
#include "tests/support/SourceTree.h"

namespace actor_fixture {

class PlayerScripts : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    LogicMessages::Install();
    gm = GameObject::Create("GameManager");
    lm = gm->AddComponent<LogicManager>();
    lm->Initialize();
    lua = AppFacade::Instance()->AddManager<LuaManager>(ManagerName::Lua);
    L = lua->luaState->L();
    // This fixture answers from its own script host and gives back the one it replaces.
    savedScriptState = Util::scriptState;
    // The manager is looked up at each call, so the hook yields null once lua has been let go.
    Util::scriptState = [this]() -> Korvalith::KorvalithState* { return lua ? lua->luaState.Get() : nullptr; };
    Korvalith::KorvalithObject::init(L);
    for (const std::filesystem::path& file : {OvyraTest::SourceDir() / "tests" / "actors" / "world_calls.lua",
                                              OvyraTest::SamplesDir() / "scripts" / "Game" / "PlayerAnswers.lua"})
      ASSERT_EQ(luaL_dofile(L, file.string().c_str()), 0) << lua_tostring(L, -1);
    savedGlobals = std::move(DataManager::globalDataProvider);
    // The provider starts empty, so a test sees only the global rows it sets through Global.
    DataManager::globalDataProvider = std::make_unique<GlobalDataProvider>();
  }
  void TearDown() override {
    DataManager::globalDataProvider = std::move(savedGlobals);
    // The old hook is back before the host is disposed, so nobody is handed a closed state.
    Util::scriptState = savedScriptState;
    lm->Uninitialize();
    if (lua && lua->luaState && !lua->luaState->IsClosed()) lua->luaState->Dispose();
    AppFacade::Instance()->RemoveManager(ManagerName::Lua);
    lua = nullptr;
    PlayerFixture::TearDown();
  }
  void Global(const std::string& name, int32_t n, const std::string& text = std::string()) {
    GlobalInfo g;
    g.Name = name;
    g.IntegerValue = n;
    g.StringValue = text;
    DataManager::globalDataProvider->dicGlobalInfo[name] = g;
  }
  void Run(const std::string& code) { ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1); }
  // The recorded calls as "name(arg,...)" joined by ';', then forgotten.
  std::string Calls() {
    luaL_dostring(L, "local t = callsText(); calls = {}; return t");
    // The text is copied before the stack is cleared, because Lua's pointer is good only while the
    // value is on the stack.
    std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);
    return s;
  }
  void Send(logic_fixture::Msg& m) {
    // The message has just been written, so reading starts over at 0; the same message can be sent
    // again.
    m.b.SetReadPosition(0);
    Game::Network::MessageDispatcher::CltLogicDispatcher().Dispatch(m.b);
  }
  void Send(logic_fixture::Msg&& m) { Send(m); }

  Ref<GameObject> gm;
  Ref<LogicManager> lm;
  decltype(Util::scriptState) savedScriptState;
  std::unique_ptr<GlobalDataProvider> savedGlobals;
  Ref<LuaManager> lua;
  lua_State* L = nullptr;
};

}  // namespace actor_fixture
