/*
 * Sets up automatic play so that a test can drive it pass by pass and read back what it did.
 * AutoPlay puts its own tables, script state and callbacks into process-wide slots, then creates
 * the local player on top of them. Each pass may send path requests, switch notices and script
 * calls, which end up in separate records for the test to check. TearDown puts the saved tables
 * back, because several slots point straight into the fixture. BadgePlay adds effect rows and
 * managers on top and removes them before the base is torn down.
 */
#pragma once
// The local player with skill rows, a monster, the global rows of automatic play, a script
// host running the sample local-player calls (samples/scripts/Game/LocalPlayerCalls.lua) and
// a path seam that records each walk and answers what the test chose.
#include <memory>
#include <string>
#include <vector>

#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "actors/DropObj.h"
#include "app/LuaManager.h"
#include "framework/Facade.h"
#include "framework/GlobalDataProvider.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "fx/EffectDataProvider.h"
#include "fx/EffectManager.h"
#include "fx/UIEffectManager.h"
#include "net/LogicManager.h"
#include "script_bridge/KorvalithObject.h"
#include "skills/SkillModule.h"
#include "tests/skills/battle_fixture.h"
#include "tests/support/SourceTree.h"

namespace auto_fixture {

using namespace battle_fixture;
using Reason = LocalPlayer::PathReasonValue;
using Result = LocalPlayer::PathToResult;

// A derived fixture must call this SetUp first and this TearDown last, since the player, the
// tables and the script state are created and released here.
class AutoPlay : public BattleFixture {
 protected:
  static constexpr uint32_t kNormal = 10, kSlot1 = 100, kSlot2 = 120;
  static constexpr int32_t kScene = 7;

  void SetUp() override {
    BattleFixture::SetUp();
    gm = GameObject::Create("GameManager");
    lua = AppFacade::Instance()->AddManager<LuaManager>(ManagerName::Lua);
    L = lua->luaState->L();
    savedScriptState = Util::scriptState;
    // The lambda reads the lua member on each call, so it follows the current manager and gives
    // null once there is none. It captures the fixture, so TearDown has to put the saved function
    // back.
    Util::scriptState = [this]() -> Korvalith::KorvalithState* { return lua ? lua->luaState.Get() : nullptr; };
    Korvalith::KorvalithObject::init(L);
    for (const std::filesystem::path& file : {OvyraTest::SourceDir() / "tests" / "actors" / "world_calls.lua",
                                              OvyraTest::SamplesDir() / "scripts" / "Game" / "LocalPlayerCalls.lua"})
      ASSERT_EQ(luaL_dofile(L, file.string().c_str()), 0) << lua_tostring(L, -1);
    // The existing provider is moved aside and an empty one takes its place, so automatic play
    // sees only the global rows written here.
    savedGlobals = std::move(DataManager::globalDataProvider);
    DataManager::globalDataProvider = std::make_unique<GlobalDataProvider>();
    Global("nAutoDoActionTime", 10);
    Global("nIdleStopNoticeTime", 30);
    Global("nAutoPickMaxId", 100);
    Global("fDropDistance", 0);
    // Global stores whole numbers only, so the fraction is written into the row afterwards.
    // Calling Global again for this name would replace the row and lose the 1.5.
    DataManager::globalDataProvider->dicGlobalInfo["fDropDistance"].DoubleValue = 1.5;
    PlayFuncInfo on, off;
    on.nType = 1;
    on.bIdleLongTimeAction = true;
    off.nType = 2;
    DataManager::globalDataProvider->playFuncInfos[1] = on;
    DataManager::globalDataProvider->playFuncInfos[2] = off;

    // Drops of kind 2 and gathering points of table id 1 need only their one row.
    ItemTypeModelInfo dropRow;
    dropRow.nType = 20000;
    items.SetItemModelInfo(dropRow);
    // The slot holds a plain pointer to a fixture member, so the old pointer must be back in place
    // before the fixture is destroyed. The collection table below works the same way.
    savedItems = std::exchange(DataManager::itemDataProvider, &items);
    CollectionInfo pointRow;
    pointRow.nId = 1;
    points.collectionInfos.Set(1, pointRow);
    savedPoints = std::exchange(DataManager::collectionDataProvider, &points);
    BornSkill born;
    born.JobId = 1;
    born.NormalSkillId = kNormal;
    skills->bornSkills.Set(1, born);
    // The normal skill has no cooldown and a distance of 2; the two slot skills have 3000 ms and a
    // distance of 3, so range and cooldown can tell them apart.
    AddSkill(kNormal, 0, 2);
    AddSkill(kSlot1, 3000, 3);
    AddSkill(kSlot2, 3000, 3);
    // Marks camp 0 as hostile to camp 0, so a test needs no second camp to get an enemy.
    DataManager::attrDataProvider->campInfo[AttrDataProvider::GetCampKey(0, 0)] = CampInfo::Enemy;
    PlayerDef def;
    def.Id = 1;
    def.SearchDist = 10;
    DataManager::attrDataProvider->playerDefs[1] = def;
    LogicManager::sceneId = kScene;
    local = AddLocal(1, Vector3(0, 0, 0));
    module = local->skillModule();
    ASSERT_TRUE(module);
    module->updateCastedSkill(1, kSlot1, 1, true);
    module->updateCastedSkill(2, kSlot2, 1, true);
    local->nServerTime = 1000;
    Frame();
    // Records the request and returns the current answer without moving anyone. The answer is read
    // at call time, so a test can change it between passes.
    LocalPlayer::pathDriver = [this](const LocalPlayer::PathRequest& r) {
      paths.push_back(r);
      return answer;
    };
    // This callback and the player's own switch callback write to the same list, so a test can
    // also check the order in which they fire.
    LogicManager::fActionAutoFight = MakeDelegate<Callables::AutoFightAction>(
        [this](bool on) { notes.push_back(on ? "sync on" : "sync off"); });
    local->OnSwitchAutoFightAction = [this](bool on) { notes.push_back(on ? "switch on" : "switch off"); };
  }
  void TearDown() override {
    // The driver captures the fixture, so it is cleared before anything else is taken down. The
    // actors then go while the fixture's tables are still installed, and only after that do the
    // saved tables return.
    LocalPlayer::pathDriver = nullptr;
    local = nullptr;
    ActorMgr::ResetAll();
    DataManager::globalDataProvider = std::move(savedGlobals);
    DataManager::itemDataProvider = savedItems;
    DataManager::collectionDataProvider = savedPoints;
    Util::scriptState = savedScriptState;
    // A test may already have closed the script state, so it is disposed only if still open, and
    // before its manager is removed.
    if (lua && lua->luaState && !lua->luaState->IsClosed()) lua->luaState->Dispose();
    AppFacade::Instance()->RemoveManager(ManagerName::Lua);
    lua = nullptr;
    BattleFixture::TearDown();
  }
  void Global(const std::string& name, int32_t n) {
    GlobalInfo g;
    g.Name = name;
    g.IntegerValue = n;
    DataManager::globalDataProvider->dicGlobalInfo[name] = g;
  }
  // The posture id is ten times the skill id, so skill 100 uses posture 1000. Both are narrowed to
  // 16 bits, which keeps usable ids at 6553 or below. Levels 0 and 1 share the same data.
  void AddSkill(uint32_t id, uint32_t cdMs, uint8_t distance) {
    SkillPostureLevel l = Level(0.5f);
    l.Distance = distance;
    AddPosture(static_cast<uint16_t>(id), static_cast<uint16_t>(id * 10), 0, {{0, l}, {1, l}});
    SetSkillLevels(id, cdMs);
  }
  // A drop of config type 2 and quality 1, owned by nobody, at the point.
  DropObj* Drop(uint32_t id, Vector3 at, int32_t quality = 1) {
    // The cast is unchecked and relies on these arguments producing a DropObj. Creation can fail,
    // and then the caller gets null.
    auto* d = static_cast<DropObj*>(ActorMgr::CreateActor(ActorType::eSceneObj, 2, id, 1, 2, 1, 0));
    if (!d) return nullptr;
    d->SetDropExt(0, 0, 0, 0, 0, 0);
    d->SetPosition(at);
    d->InitEnd();
    // Written after InitEnd so that the quality the test asked for is the one that stays.
    d->Quality = quality;
    return d;
  }
  // A script error fails the test, but the assertion returns only from this helper, so the caller
  // carries on with its next line.
  void Run(const std::string& code) { ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1); }
  // The recorded script calls joined by ';', then forgotten.
  std::string Calls() {
    // Text and reset happen in one chunk, so no call can slip in between. The result is copied
    // into a string before the stack is cleared, because Lua may free its own copy after that.
    luaL_dostring(L, "local t = callsText(); calls = {}; return t");
    std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);
    return s;
  }
  // Hands over the notes and leaves the list empty, so the next check sees only what happened
  // since.
  std::vector<std::string> TakeNotes() { return std::exchange(notes, {}); }
  // Runs one loop pass after the pass interval.
  void Pass() {
    Wait(0.1f);
    local->processAutoFight();
  }

  Ref<GameObject> gm;
  Ref<LuaManager> lua;
  lua_State* L = nullptr;
  decltype(Util::scriptState) savedScriptState;
  std::unique_ptr<GlobalDataProvider> savedGlobals;
  ItemDataProvider items;
  CollectionDataProvider points;
  ItemDataProvider* savedItems = nullptr;
  CollectionDataProvider* savedPoints = nullptr;
  // Not owned: the actor manager releases the player, so TearDown drops this pointer before
  // resetting the actors.
  Fighter<LocalPlayer>* local = nullptr;
  SkillModule* module = nullptr;
  std::vector<LocalPlayer::PathRequest> paths;
  Result answer = Result::eSucess;
  std::vector<std::string> notes;
};

// Automatic play with the UI effect rows of its badges (611 auto-fight, 642 auto-dig, 643
// trustee) and effect managers that load nothing.
class BadgePlay : public AutoPlay {
 protected:
  void SetUp() override {
    AutoPlay::SetUp();
    // The file must exist before Load runs below. Its first line names the columns, with the id
    // typed as a 16-bit number.
    dir.Write("data/configs/effect/effect.csv",
              "Id:UInteger16,AssetBundleName,AssetName\n611,ui/a.prefab,a\n642,ui/b.prefab,b\n643,ui/c.prefab,c\n");
    rows = std::make_unique<EffectDataProvider>();
    rows->Load();
    DataManager::effectDataProvider = rows.get();
    fxm = AppFacade::Instance()->AddManager<EffectManager>(ManagerName::Effect);
    // The callback is never called, so an effect can be requested but its asset never arrives, and
    // no bundle is needed.
    fxm->loadAsset = [](const std::string&, const std::string&, std::function<void(const ResourceManager::Objects&)>) {};
    ui = AppFacade::Instance()->AddManager<UIEffectManager>(ManagerName::UIEffect);
    ui->UseEffectManager(fxm.Get());
  }
  void TearDown() override {
    // Goes first because it was given the effect manager to work with; the base then removes the
    // script side.
    AppFacade::Instance()->RemoveManager(ManagerName::UIEffect);
    AppFacade::Instance()->RemoveManager(ManagerName::Effect);
    AutoPlay::TearDown();
  }
  std::unique_ptr<EffectDataProvider> rows;
  Ref<EffectManager> fxm;
  Ref<UIEffectManager> ui;
};

}  // namespace auto_fixture
