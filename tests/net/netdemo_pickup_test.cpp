// ci: threaded
// The sample scripts' login against the in-process gate simulator running a world of
// held-back and dropped objects: the held NPC stays a record, the collection point is shown
// at the scripts' word, and the drop the local player is placed on is picked through a
// script remote call and removed by the gate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "actors/DelayCreateActor.h"
#include "app/Commands.h"
#include "app/LuaManager.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/NotiConst.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "net/LogicManager.h"
#include "net/NetworkManager.h"
#include "net/pb/LuaProtobuf.h"
#include "tests/support/WatchedWorld.h"
#include "tests/net/NetTestSupport.h"
#include "tests/net/ScriptFrames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"
#include "tools/gatesim/GateSim.h"

using namespace OvyraExtend;
using namespace OvyraEngine;
using GateSimulator::Bytes;
using GateSimulator::GateSim;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class NetDemoPickUp : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    // The sample tables: the NPC, collection, drop-model and global rows the world reads.
    fs::create_directories(tables / "data");
    fs::copy(OvyraTest::SamplesDir() / "configs", tables / "data" / "configs", fs::copy_options::recursive);
    DataManager::localCSV = true;
    DataManager::csvPath = tables.string();
    DataManager::Reset();
    ASSERT_TRUE(DataManager::globalDataProvider && DataManager::itemDataProvider &&
                DataManager::collectionDataProvider && DataManager::npcDataProvider);
    DataManager::globalDataProvider->Load();
    DataManager::itemDataProvider->Load();
    DataManager::collectionDataProvider->Load();
    DataManager::npcDataProvider->Load();
    NetworkManager::init = false;
    NetworkManager::netDispatch = true;
    gm = GameObject::Create("GameManager");
    AppFacade* f = AppFacade::Instance();
    lua = f->AddManager<LuaManager>(ManagerName::Lua);
    net = f->AddManager<NetworkManager>(ManagerName::Network);
    f->RegisterCommand(NotiConst::INIT_MANAGERS, CommandOf<InitCommond>());
    f->RegisterCommand(NotiConst::UNINIT_MANAGERS, CommandOf<UninitCommand>());
    logic = f->AddManager<LogicManager>(ManagerName::Logic);

    lua->fromZip = false;
    lua->AddSearchPath((OvyraTest::SourceDir() / "samples" / "scripts" / "Game").string());
    LuaManager* m = lua.Get();
    Korvalith::KorvalithState::loaderDelegate = [m](std::string& name) { return m->LoaderDelegate(name); };
    bool bound = false;
    lua->svr->init(nullptr, [&bound] { bound = true; }, Korvalith::LSF_BASIC,
                   [](const std::string& why) { ADD_FAILURE() << "binding failed: " << why; });
    ASSERT_TRUE(OvyraTest::FrameUntil([&] { return bound; }, {.dt = 0.02f}));
    lua->svr->startTick();
    L = lua->luaState->L();
    Game::LuaPb::Open(L);
    ASSERT_EQ(Eval("(function() NetDemo = require('NetDemo') require('NpcCalls') require('WorldPickUp') "
                   "return true end)()"),
              "true");
  }
  void TearDown() override {
    Korvalith::KorvalithState::loaderDelegate = nullptr;
    if (lua && lua->svr) lua->svr->joinBind();
    net = nullptr;
    logic = nullptr;
    OvyraEngine::ProcessState::ResetAll();
    if (lua && lua->luaState && !lua->luaState->IsClosed()) lua->luaState->Dispose();
    lua = nullptr;
    DataManager::Reset();
    DataManager::localCSV = false;
    DataManager::csvPath.reset();
  }

  std::string Eval(const std::string& expr) { return NetTest::Eval(L, expr); }
  bool FramesUntil(const std::string& expr) { return NetTest::FramesUntil(L, expr); }
  std::vector<std::string> Infos() { return log.Texts({LogType::Warning, LogType::Log}); }
  std::vector<std::string> Errors() { return log.Texts({LogType::Error, LogType::Exception, LogType::Assert}); }

  OvyraTest::TempDir tables{"pickup-tables"};
  Ref<GameObject> gm;
  Ref<LuaManager> lua;
  Ref<NetworkManager> net;
  Ref<LogicManager> logic;
  lua_State* L = nullptr;
  OvyraTest::LogCapture log;
};

TEST_F(NetDemoPickUp, AHeldNpcACollectionPointAndADropThatIsPickedAndRemoved) {
  GateSim gate;
  std::string error;
  ASSERT_TRUE(gate.ApplyScript(ReadText(OvyraTest::SourceDir() / "tools" / "gatesim" / "demo.gatesim"), &error)) << error;
  ASSERT_TRUE(gate.ApplyScript(ReadText(OvyraTest::SourceDir() / "tests" / "net" / "data" / "pickup.gatesim"), &error))
      << error;
  ASSERT_TRUE(gate.Start());

  // What the world holds just before the connection's end clears it.
  std::vector<std::string> atClose;
  OvyraTest::WatchedWorld watched;
  OvyraTest::WorldSwap swap{watched};
  watched.beforeClear = [&] {
    for (auto& [id, a] : ActorMgr::_dictActors) atClose.push_back(std::to_string(id));
    for (auto& [id, r] : ActorMgr::_dictDelayCreateActors)
      atClose.push_back("held " + std::to_string(id) + " facing " + std::to_string(static_cast<int>(r->dirX)) + " " +
                         std::to_string(static_cast<int>(r->dirY)));
  };
  ASSERT_EQ(Eval("NetDemo.Run('127.0.0.1:" + std::to_string(gate.Port()) + "')"), "true");
  ASSERT_TRUE(FramesUntil("NetDemo.closed"));

  EXPECT_EQ(Eval("NetDemo.result"), "answered");
  // The shown collection point (the local player is kept apart); the drop went at the gate's
  // word and the NPC stayed a record with its facing.
  EXPECT_EQ(atClose, (std::vector<std::string>{"5002", "held 5001 facing 1 0"}));
  // The scripts heard of the held NPC, and of its record's end with the world.
  EXPECT_EQ(Eval("table.concat(npcCalls, ';')"), "NpcAppear(5001,2);NpcDisappear(5001,2)");
  std::vector<std::string> world;
  for (const std::string& s : Infos())
    if (s.rfind("world: ", 0) == 0) world.push_back(s);
  // The record's check, then the point's own.
  EXPECT_EQ(world, (std::vector<std::string>{"world: collection point 5002 shown for task 105",
                                             "world: collection point 5002 shown for task 105",
                                             "world: drop 5003 appeared, module 51",
                                             "world: asked the gate to pick drop 5003"}));
  // The pick-up request, one script frame after the login: send id 12 and the drop's id.
  bool asked = false;
  for (const auto& f : gate.Frames())
    if (f.type == 2 && f.payload == Bytes{0x0C, 0x00, 0x8B, 0x13, 0x00, 0x00}) asked = true;
  EXPECT_TRUE(asked);
  // Headless, with no resource manager, the collection point's model is not there.
  std::vector<std::string> errors;
  for (const std::string& e : Errors())
    if (e.rfind("ResHelper: there is no ResourceManager", 0) != 0 && e.rfind("AsyncLoadPrefab ", 0) != 0)
      errors.push_back(e);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
