/*
 * Gives the battle tests a small world of their own. SetUp fills the monster and area tables,
 * points DataManager at the fixture's providers, builds a root with a camera and opens a script
 * state whose OnResult stores each call as text. Start then launches a game on that root and fills
 * ctl, which Hold, Steps, Put and Count go through, so it has to come before them. After Hold,
 * soldiers move only when Steps advances the clock and calls UpdateHuman. Calls returns the
 * recorded texts and C builds the expected ones in the same form, so whole lists can be compared.
 */
#pragma once
// A crowd-battle field: scene 500 with the player's area (property 8) centred at x 10 and
// the enemy's (property 2) at x 40, both 10 x 10; soldiers without models (their loads
// never finish), a script result function that records its calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/MiniHumanControl.h"
#include "engine/Camera.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "scene/SceneDataProvider.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/LuaDLL.h"
#include "script_bridge/LuaVar.h"
#include "tests/actors/actor_fixture.h"

namespace mini_fixture {

using namespace OvyraEngine;
using namespace OvyraExtend;
using MiniHuman::Human;
using MiniHuman::MiniHumanCamp;
using MiniHuman::MiniHumanCampType;
using Call = MiniHumanControl::tHumamCallType;

constexpr int32_t kScene = 500;
// kNoRow is an id without a monster row: SetUp adds rows for the other three only.
constexpr uint16_t kTank = 10, kSmall = 11, kBig = 12, kNoRow = 99;

// The arguments of InitMiniHumanGame, defaults of a plain game.
struct Args {
  int32_t scene = kScene;
  uint16_t ourTank = kTank, ourMin = kSmall, ourBig = kBig;
  float myCD = 2;
  uint16_t myNum = 3;
  uint16_t enemyTank = kTank, enemyMin = kSmall, enemyBig = kBig;
  float enemyCD = 2;
  uint16_t enemyNum = 3;
  uint16_t bigCD = 1000;
  // Speed and size are hundredths: speed 100 becomes an nSpeed of 1, size 50 a cell of 0.5. win is
  // the hit limit of the enemy's camp, fail that of the player's.
  uint32_t win = 3, fail = 3, speed = 100, size = 50, bigScore = 10;
  uint16_t bigCond = 7;
  uint32_t speedEnemy = 100;
  bool callback = true;
};

class MiniFixture : public actor_fixture::ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    for (uint16_t id : {kTank, kSmall, kBig}) {
      MonsterInfo m;
      m.Id = id;
      m.ModelId = 0;
      m.Height = 2;
      m.Scale = 1000;
      plainMonsters.AddMonsterInfo(m);
    }
    // A test may set the field up again inside its own cases.
    scenes.sceneAreas.Clear();
    scenes.areaDatas.Clear();
    npcs.dicSceneTrigger.clear();
    AddArea(1, 8, 10, 5);
    AddArea(2, 2, 40, 5);
    DataManager::sceneDataProvider = &scenes;
    DataManager::npcDataProvider = &npcs;
    root = GameObject::Create("UISceneRoot");
    Ref<GameObject> cam = GameObject::Create("Main Camera");
    cam->transform()->SetParent(root->transform(), false);
    cam->AddComponent<Camera>();
    host = MakeRef<Korvalith::KorvalithState>();
    Lua(R"(calls = {}
      function OnResult(t, camp, a, b, c) calls[#calls + 1] = table.concat({t, camp, a, b, c}, ',') end)");
  }
  void TearDown() override {
    // The root goes first, while the script state and tables its game was started with still
    // exist. A test may have destroyed it already.
    if (Alive(root)) EngineObject::DestroyImmediate(root.Get());
    root = nullptr;
    host->Dispose();
    DataManager::sceneDataProvider = nullptr;
    DataManager::npcDataProvider = nullptr;
    ActorFixture::TearDown();
  }

  // An area of one property type whose box is 10 x 10 around (cx, cz).
  void AddArea(int32_t id, int32_t propType, float cx, float cz) {
    SceneAreaData a;
    a.nId = id;
    a.nSceneId = kScene;
    a.fCenterX = cx;
    a.fCenterY = cz;
    // For centre (10, 5) this gives (5, 0) twice, then (15, 0) and (15, 10); the box is spanned by
    // x 5 to 15 and z 0 to 10.
    a.points = {{cx - 5, 0, cz - 5}, {cx - 5, 0, cz - 5}, {cx + 5, 0, cz - 5}, {cx + 5, 0, cz + 5}};
    auto p = std::make_shared<SceneAreaProperty>();
    p->nPropType = propType;
    a.properties[static_cast<size_t>(propType)] = p;
    scenes.areaDatas.Set(static_cast<uint32_t>(id), std::move(a));
    SceneArea* sa = const_cast<SceneArea*>(scenes.sceneAreas.Get(kScene));
    if (!sa) {
      SceneArea fresh;
      fresh.sceneId = kScene;
      scenes.sceneAreas.Set(kScene, fresh);
      // Fetched again because the table's entry is the one to edit, not the local fresh.
      sa = const_cast<SceneArea*>(scenes.sceneAreas.Get(kScene));
    }
    // The scene keeps a pointer into areaDatas, so that entry must outlive its use here; SetUp
    // clears the scene list before the entries.
    sa->areas.push_back(const_cast<SceneAreaData*>(scenes.areaDatas.Get(static_cast<uint32_t>(id))));
  }
  // A trigger row of the scene: rectangle around (cx, cz), data text "type;values".
  void AddTrigger(int32_t id, float cx, float cz, float w, float h, const std::string& data) {
    TriggerInfo t;
    t.nId = id;
    t.nSceneId = kScene;
    t.SetRect(cx, cz, w, h);
    t.SetData(data);
    npcs.dicSceneTrigger[kScene].push_back(t);
  }

  // OnResult is looked up by name at this moment, so a test with its own version must define it
  // earlier. ctl is null when the root is gone or carries no controller.
  void Start(const Args& a = Args()) {
    Ref<Korvalith::LuaFunction> f = a.callback ? host->getFunction("OnResult") : nullptr;
    MiniHumanControl::InitMiniHumanGame(f, a.scene, a.ourTank, a.ourMin, a.ourBig, a.myCD, a.myNum, a.enemyTank,
                                        a.enemyMin, a.enemyBig, a.enemyCD, a.enemyNum, a.bigCD, a.win, a.fail, a.speed,
                                        a.size, a.bigScore, nullptr, nullptr, a.bigCond, a.speedEnemy);
    ctl = Alive(root) ? root->GetComponent<MiniHumanControl>() : nullptr;
  }
  // Pauses the camps' spawning; the test moves soldiers by UpdateHuman at the clock's time.
  void Hold() {
    ctl->enemyCamp->bAttackState = false;
    ctl->ourCamp->bAttackState = false;
    ctl->bPlaying = false;
  }
  void Steps(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) {
      Engine::Frame(dt);
      ctl->UpdateHuman(Time::time());
    }
  }
  // A soldier of a camp placed by hand, with the camp's goals.
  Human* Put(MiniHumanCampType camp, Vector3 p, uint16_t score = 1) {
    MiniHumanCamp* c = ctl->Camp(camp);
    // Drawing from the camps' own counter keeps the keys of _dictHumans distinct.
    const uint32_t id = ++MiniHumanCamp::humanglobalId;
    Ref<Human> h = MakeRef<Human>(id);
    EXPECT_TRUE(h->Init(camp, kSmall, c->nSpeed, c->nSize, c->nKeyCheckDir));
    h->SetPos(p);
    h->nSucessX = c->nSucessX;
    h->vSucessPos = c->vSucessPos;
    h->nMovePointX = c->nMovePointX;
    // Fights lower only the live score; the scale is live score over humanScore, so both start
    // equal.
    h->humanScore = h->humanLiveScore = score;
    ctl->AddHuman(id, h);
    // The pointer lasts only while the controller or another Ref holds the soldier. Tests that
    // look at it after its removal keep a Ref.
    return h.Get();
  }
  void Lua(const std::string& code) {
    ASSERT_EQ(luaL_dostring(host->L(), code.c_str()), 0) << lua_tostring(host->L(), -1);
  }
  std::vector<std::string> Calls() {
    Lua("return table.concat(calls, ';')");
    // The returned text lies on the script stack, so it is copied before the stack is emptied.
    std::string s = lua_tostring(host->L(), -1);
    lua_settop(host->L(), 0);
    std::vector<std::string> out;
    size_t b = 0;
    // No calls give an empty list, not one empty entry. "a;b" yields "a", then b = 2 and the rest,
    // "b".
    while (!s.empty()) {
      size_t e = s.find(';', b);
      out.push_back(s.substr(b, e == std::string::npos ? std::string::npos : e - b));
      if (e == std::string::npos) break;
      b = e + 1;
    }
    return out;
  }
  void ClearCalls() { Lua("calls = {}"); }
  static std::string C(Call t, MiniHumanCampType camp, int64_t a, int64_t b, int64_t c) {
    return std::to_string(static_cast<int>(t)) + "," + std::to_string(static_cast<int>(camp)) + "," +
           std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c);
  }
  size_t Count(MiniHumanCampType camp) const {
    size_t n = 0;
    // New soldiers may still wait in _waitAddHumans, which is not counted here; tests on spawning
    // add its size.
    for (auto& [id, h] : ctl->_dictHumans) n += h->eCampType == camp;
    return n;
  }

 public:
  SceneDataProvider scenes;
  NPCDataProvider npcs;
  Ref<GameObject> root;
  Ref<MiniHumanControl> ctl;
  Ref<Korvalith::KorvalithState> host;
};

}  // namespace mini_fixture
