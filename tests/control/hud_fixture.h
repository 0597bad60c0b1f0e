/*
 * Surrounds the HUD with recording services for the length of one test. SetUp installs static
 * hooks and data providers that point into the fixture, Build then creates the player, whose
 * start-up builds the HUD through those hooks, and Step moves the frame clock on. What the HUD
 * asks for comes back as plain lists to compare: icons, unloads, effects, errors and, through
 * Calls, the script's call log. Because the hooks and providers are process-wide and hold the
 * fixture's address, TearDown takes them out again before the fixture dies.
 */
#pragma once
// A local player with its battle HUD built on the sample "BattlePanel" template, a script
// state whose HUD globals record their calls, hand-delivered icons and recorded UI effects.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "app/LuaManager.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "control/SkillButtonControl.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"
#include "fx/UIEffectManager.h"
#include "net/LogicManager.h"
#include "script_bridge/KorvalithObject.h"
#include "skills/SkillProviders.h"
#include "tests/support/SourceTree.h"

namespace hud_fixture {

using namespace OvyraEngine;
using namespace OvyraExtend;

// Reads in binary so the bytes stay as stored. A file that can't be opened gives an empty string
// and no error here.
inline std::string ReadSource(const std::string& rel) {
  std::ifstream in(OvyraTest::SourceDir() / rel, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A load the HUD has asked for and not received. The test calls done itself, so it decides when a
// picture arrives and in what order.
struct IconLoad {
  std::string path;
  HudServices::IconDone done;
};

class Hud : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    ActorMgr::ResetAll();
    logId = Debug::AddLogHandler([this](const std::string& m, const std::string&, LogType t) {
      // The HUD's own reports; the player's start-up logs of missing global rows are not its.
      if (t == LogType::Error && (m.rfind("Actor", 0) == 0 || m.rfind("SkillControl", 0) == 0)) errors.push_back(m);
    });
    Screen::SetFacts(ScreenFacts{});
    canvas = GameObject::Create("Canvas");
    Ref<RectTransform> cr = canvas->AddComponent<RectTransform>();
    cr->SetSizeDelta(Vector2(1280, 720));
    canvas->AddComponent<Canvas>();
    Ref<GameObject> ui = GameObject::Create("UICamera");
    uiCamera = ui->AddComponent<Camera>();
    uiCamera->orthographic = true;

    RegisterUITemplateComponents();
    panelTemplate = Template::Parse("BattlePanel", ReadSource("samples/bundles/src/battle_panel.json"));
    arenaTemplate = Template::Parse("ArenaTopHead", ReadSource("samples/bundles/src/arena_top_head.json"));
    ActorController::getPrefabObject = [this](const std::string& bundle, const std::string& name) -> Ref<GameObject> {
      // Other bundles or names get null. Each call instantiates anew, so a test can cut up one
      // panel without harming the template.
      if (bundle != "UI/Builds/Common" || name != "BattlePanel" || !panelTemplate) return nullptr;
      return panelTemplate->Instantiate();
    };
    HudServices::loadIcon = [this](const std::string& path, HudServices::IconDone done) {
      icons.push_back({path, std::move(done)});
    };
    HudServices::unloadIcon = [this](const std::string& path, bool thorough) {
      unloads.push_back(path + (thorough ? "!" : ""));
    };
    // The completion callback is dropped uncalled; the HUD gets only an empty instance, which it
    // can hand back to destroyEffect.
    HudServices::playEffect = [this](uint32_t id, Transform* parent, std::function<void(UIEffectInstance*)>) {
      effects.push_back(id);
      effectParents.push_back(Ref<Transform>(parent));
      return MakeRef<UIEffectInstance>();
    };
    HudServices::destroyEffect = [this](UIEffectInstance*) { ++effectsDestroyed; };

    skills.skillDatas.Set(101, SkillRow(101, 11, "slash", "opens at 10", 10000));
    skills.skillDatas.Set(102, SkillRow(102, 12, "thrust", "opens at 20", 1500));
    skills.skillDatas.Set(103, SkillRow(103, 13, "spin", "opens at 30", 8000));
    for (uint32_t b = 1; b <= 12; ++b) {
      BuffData d;
      d.Id = b;
      d.Icon = static_cast<uint16_t>(500 + b);
      skills.buffDatas.Set(b, d);
    }
    DataManager::skillDataProvider = &skills;
    langs.langFiles[8].Set(6, {6, "{0}{1}{2}"});
    langs.langFiles[8].Set(7, {7, "open"});
    DataManager::langDataProvider = &langs;

    gm = GameObject::Create("GameManager");
    lua = AppFacade::Instance()->AddManager<LuaManager>(ManagerName::Lua);
    L = lua->luaState->L();
    Korvalith::KorvalithObject::init(L);
    const std::string file = (OvyraTest::SourceDir() / "tests" / "control" / "hud_calls.lua").string();
    // A failed assertion in SetUp skips the test body but TearDown still runs, hence its checks on
    // lua and luaState.
    ASSERT_EQ(luaL_dofile(L, file.c_str()), 0) << lua_tostring(L, -1);
  }
  void TearDown() override {
    // The player goes first, while the hooks still stand, so effects or icons released on the way
    // out meet the recorders and not an empty function.
    me.Reset();
    ActorMgr::ResetAll();
    ActorController::getPrefabObject = nullptr;
    HudServices::loadIcon = nullptr;
    HudServices::unloadIcon = nullptr;
    HudServices::playEffect = nullptr;
    HudServices::destroyEffect = nullptr;
    if (DataManager::skillDataProvider == &skills) DataManager::skillDataProvider = nullptr;
    if (DataManager::langDataProvider == &langs) DataManager::langDataProvider = nullptr;
    if (lua && lua->luaState && !lua->luaState->IsClosed()) lua->luaState->Dispose();
    AppFacade::Instance()->RemoveManager(ManagerName::Lua);
    lua = nullptr;
    LogicManager::_canvas.Reset();
    Engine::Reset();
    Debug::RemoveLogHandler(logId);
  }

  // One skill with a single level 1 row. The cool-down is in milliseconds: 1500 is 1.5 s. Ids are
  // cut to 16 bits, so they must stay below 65536.
  static Skill SkillRow(uint32_t id, uint16_t icon, const char* tip, const char* open, uint32_t cdMs) {
    Skill s;
    s.Id = static_cast<uint16_t>(id);
    s.Icon = icon;
    s.SkillTip = tip;
    s.OpenDesc1 = open;
    SkillLevel lv;
    lv.SkillId = static_cast<uint16_t>(id);
    lv.Level = 1;
    lv.CD = cdMs;
    s.Levels.Set(1, lv);
    return s;
  }

  // The local player with its HUD; its build step runs inside.
  ActorController* Build() {
    // The id is set before Init, which is given the same 1, and the player is published in
    // ActorMgr only once Init has run.
    ActorMgr::localPlayerId = 1;
    me = MakeRef<LocalPlayer>();
    EXPECT_TRUE(me->Init(ActorType::ePlayer, 1, 1, 0));
    ActorMgr::localPlayer = me;
    hud = me->GetActorController();
    return hud;
  }
  // ASSERT leaves only this function, so a script error marks the test failed and the test goes
  // on.
  void Run(const std::string& code) { ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1); }
  std::string Calls() {
    // Reading empties the list, so each result covers the calls since the last read. The text is
    // copied before lua_settop, as Lua may free it once it leaves the stack.
    luaL_dostring(L, "local t = callsText(); calls = {}; return t");
    std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);
    return s;
  }
  static void Step(float dt = 0.02f) { Engine::Frame(dt); }
  // Steps until the frame clock reaches t.
  static void StepTo(float t, float dt = 0.02f) {
    while (Time::time() + 1e-5f < t) Step(dt);
  }
  // Hidden here means moved to x -9999 or beyond, whatever the active flag says; null counts as
  // hidden.
  static bool ShownAt(GameObject* go) { return go && go->transform()->localPosition().x > -9999; }
  GameObject* Panel(const std::string& path) const {
    GameObject* bp = ActorController::GetBattlePanel();
    Transform* t = bp ? bp->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  static Ref<Texture2D> Picture(int w, int h) { return MakeRef<Texture2D>("pic", w, h, std::vector<uint8_t>{}); }

  Ref<GameObject> canvas, gm;
  Ref<Camera> uiCamera;
  Ref<Template> panelTemplate, arenaTemplate;
  Ref<LocalPlayer> me;
  ActorController* hud = nullptr;
  SkillDataProvider skills;
  LangDataProvider langs;
  std::vector<IconLoad> icons;
  std::vector<std::string> unloads;
  std::vector<uint32_t> effects;
  std::vector<Ref<Transform>> effectParents;
  int effectsDestroyed = 0;
  std::vector<std::string> errors;
  Ref<LuaManager> lua;
  lua_State* L = nullptr;
  uint64_t logId = 0;
};

}  // namespace hud_fixture
