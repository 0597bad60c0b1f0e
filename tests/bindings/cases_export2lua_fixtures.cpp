// What the Export2Lua case tables read besides the calls themselves: the native values a
// call changed, the state's own handle, engine objects scripts cannot make, and the sample
// CSV table where the configuration hub finds it.
#include <chrono>
#include <fstream>
#include <sstream>
#include <string_view>

#include "actors/ActorMgr.h"
#include "actors/CustomActor.h"
#include "control/LocalPlayer.h"
#include "engine/core/ProcessState.h"
#include "engine/Animation.h"
#include "engine/Application.h"
#include "engine/android/AndroidJava.h"
#include "engine/bundle/Assets.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "framework/DataManager.h"
#include "net/LogicManager.h"
#include "script_bridge/KorvalithObject.h"
#include "tests/bindings/CaseFixtures.h"
#include "tests/support/SourceTree.h"
#include "tests/support/Wait.h"
#include "ui/PanelFloatTip.h"
#include "ui/UIPools.h"

namespace export2lua_case_fixtures {

using namespace OvyraEngine;
using namespace OvyraExtend;

int OpenToFight(lua_State* L) {
  lua_pushboolean(L, LocalPlayer::OpenToFightAction);
  return 1;
}
// The local player's level, nil without one.
int Level(lua_State* L) {
  if (!ActorMgr::localPlayer) return 0;
  lua_pushnumber(L, ActorMgr::localPlayer->level);
  return 1;
}
// The local player's release slots as a list, nil without one.
int ReleaseSlots(lua_State* L) {
  if (!ActorMgr::localPlayer) return 0;
  const auto& slots = ActorMgr::localPlayer->releaseSkillIndexSlot;
  lua_createtable(L, static_cast<int>(slots.size()), 0);
  for (size_t i = 0; i < slots.size(); ++i) {
    lua_pushnumber(L, slots[i]);
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  return 1;
}
// Automatic fighting switches: what the hook the scripts registered hears.
int SwitchAutoFight(lua_State* L) {
  if (LogicManager::fActionAutoFight) LogicManager::fActionAutoFight->Invoke(lua_toboolean(L, 1) != 0);
  return 0;
}

// The device answers permission queries with this code from now on (0: granted).
int AnswerPermission(lua_State* L) {
  AndroidBridge::AnswerValue(AndroidBridge::ActivityClass, "checkSelfPermission",
                             static_cast<int32_t>(lua_tonumber(L, 1)));
  return 0;
}

// The numbers of the experience tips on screen, oldest first; the tips go with the answer.
int ExpTips(lua_State* L) {
  auto& tips = CameraRelatedMgr::Instance();
  lua_newtable(L);
  int n = 0;
  for (const auto& t : tips.mFloatTipList)
    if (t && t->mType == FloatTipType::eExp) {
      lua_pushnumber(L, static_cast<double>(t->mNumber));
      lua_rawseti(L, -2, ++n);
    }
  tips.Clear();
  return 1;
}
// An actor's talk bubble: its text, the displays still to come after this one and its
// voice id; nothing without a bubble.
int Talk(lua_State* L) {
  CustomActor* a = ActorMgr::GetActor(static_cast<uint32_t>(lua_tonumber(L, 1)));
  TalkController* talk = a ? a->GetTalkController(false) : nullptr;
  if (!talk) return 0;
  lua_pushlstring(L, talk->content.data(), talk->content.size());
  lua_pushnumber(L, talk->sayCount);
  lua_pushnumber(L, talk->saySoundId);
  return 3;
}
// The screen's resolution as the engine holds it.
int ScreenSize(lua_State* L) {
  lua_pushnumber(L, Screen::width());
  lua_pushnumber(L, Screen::height());
  return 2;
}

// Client frames until the function answers true, within a real-time bound (the picture
// loads wait on a download thread); answers whether it did. An error in it ends the wait.
int FrameUntil(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  bool failed = false;
  const bool done = OvyraTest::FrameUntil(
      [&] {
        lua_pushvalue(L, 1);
        failed = lua_pcall(L, 0, 1, 0) != 0;
        const bool yes = !failed && lua_toboolean(L, -1);
        lua_pop(L, 1);
        return yes || failed;
      },
      {.bound = std::chrono::seconds(10)});
  lua_pushboolean(L, done && !failed);
  return 1;
}
// A texture's size; nothing for anything else.
int PicSize(lua_State* L) {
  const Ref<Object> o = Korvalith::KorvalithObject::checkVar(L, 1);
  auto* t = dynamic_cast<Texture2D*>(o.Get());
  if (!t) return 0;
  lua_pushnumber(L, t->width());
  lua_pushnumber(L, t->height());
  return 2;
}
// Whether the log of this file's state holds a line containing the text.
const OvyraTest::LogCapture* caseLog = nullptr;
int Logged(lua_State* L) {
  size_t n = 0;
  const char* text = luaL_checklstring(L, 1, &n);
  lua_pushboolean(L, caseLog && caseLog->Contains(std::string_view(text, n)));
  return 1;
}

void SetGlobalObject(lua_State* L, const char* name, Object* o) {
  Korvalith::KorvalithObject::pushValue(L, o);
  lua_setglobal(L, name);
}

// The CSV folder the fixture points the hub at goes with the state: the next one reads the
// package again.
[[maybe_unused]] const bool kCsvFolderReset = ProcessState::KeepDefaults(
    "Export2Lua case tables' CSV folder", ProcessState::Layer::Framework, DataManager::localCSV, DataManager::csvPath);

// The resolution cases change the screen; the next state starts from the default one.
[[maybe_unused]] const bool kScreenReset = ProcessState::OnReset(
    "Export2Lua case tables' screen", ProcessState::Layer::Engine, [] { Screen::SetFacts(ScreenFacts{}); });

}  // namespace export2lua_case_fixtures

// E2L: the probes; E2L_STATE: this state's own handle, as a light userdata; RECT: a UI rect
// transform 100 × 40 at the origin; ANIM: an animation component with the clip "idle";
// COL: a column of the sample CSV table.
// The configuration hub reads the sample tables from the source tree.
OVYRA_CASE_FIXTURE("export2lua") {
  using namespace export2lua_case_fixtures;
  lua_State* L = s.L;
  caseLog = &s.log;
  lua_newtable(L);
  for (auto [name, fn] : {std::pair<const char*, lua_CFunction>{"OpenToFight", &OpenToFight},
                          {"Level", &Level},
                          {"ReleaseSlots", &ReleaseSlots},
                          {"SwitchAutoFight", &SwitchAutoFight},
                          {"AnswerPermission", &AnswerPermission},
                          {"ExpTips", &ExpTips},
                          {"Talk", &Talk},
                          {"ScreenSize", &ScreenSize},
                          {"FrameUntil", &FrameUntil},
                          {"PicSize", &PicSize},
                          {"Logged", &Logged}}) {
    lua_pushcfunction(L, fn);
    lua_setfield(L, -2, name);
  }
  lua_setglobal(L, "E2L");
  lua_pushlightuserdata(L, L);
  lua_setglobal(L, "E2L_STATE");

  static Ref<GameObject> rectObject, animObject;  // alive for the file's cases
  rectObject = GameObject::Create("E2LRect");
  RectTransform* rt = rectObject->AddComponent<RectTransform>().Get();
  rt->SetSizeDelta(Vector2(100, 40));
  SetGlobalObject(L, "RECT", rt);
  animObject = GameObject::Create("E2LAnim");
  Animation* anim = animObject->AddComponent<Animation>().Get();
  anim->AddClip(MakeRef<AnimationClip>("idle").Get(), "idle");
  SetGlobalObject(L, "ANIM", anim);

  std::ifstream in(OvyraTest::SamplesDir() / "configs" / "herosample.csv", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  s.tmp.Write("data/configs/herosample.csv", text.str());
  DataManager::localCSV = true;
  DataManager::csvPath = s.tmp.string();
  // COL: the table's float column, as a native caller would hand it over.
  static Ref<CSVDocument> heroes;
  heroes = DataManager::GetCSVLoader("configs/herosample.csv", false);
  SetGlobalObject(L, "COL", heroes ? heroes->GetColumn("fSpeed").Get() : nullptr);
}
