// What the case tables of the sound, setting, quality and pool managers read beside the
// script face: the preference store, the screen, quality records, clips that arrive at once,
// an audio source and a pool template.
#include <optional>
#include <string>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/bundle/Assets.h"
#include "engine/core/ProcessState.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/GlobalDataProvider.h"
#include "framework/ManagerName.h"
#include "fx/SoundManager.h"
#include "script_bridge/KorvalithObject.h"
#include "tests/bindings/CaseFixtures.h"

namespace cases_sound_settings_fixtures {

using namespace OvyraEngine;

void SetFunction(lua_State* L, const char* name, lua_CFunction f) {
  lua_pushcfunction(L, f);
  lua_setfield(L, -2, name);
}

void SetGlobalObject(lua_State* L, const char* name, Object* o) {
  Korvalith::KorvalithObject::pushValue(L, o);
  lua_setglobal(L, name);
}

// The frame rate outlives a reset (a setting of the running client): the one the quality
// cases found goes back at the next state's reset.
std::optional<int> savedFrameRate;
[[maybe_unused]] const bool kQualityFrameRateReset =
    ProcessState::OnReset("quality case tables' frame rate", ProcessState::Layer::Engine, [] {
      if (savedFrameRate) Time::SetTargetFrameRate(*savedFrameRate);
      savedFrameRate.reset();
    });

}  // namespace cases_sound_settings_fixtures

// prefs: the preference store as the managers write it (int, str, has, setInt, setStr).
OVYRA_CASE_FIXTURE("prefs") {
  using namespace cases_sound_settings_fixtures;
  lua_State* L = s.L;
  lua_newtable(L);
  SetFunction(L, "int", [](lua_State* L) -> int {
    lua_pushinteger(L, PlayerPrefs::GetInt(luaL_checkstring(L, 1), static_cast<int>(luaL_optinteger(L, 2, -1))));
    return 1;
  });
  SetFunction(L, "str", [](lua_State* L) -> int {
    lua_pushstring(L, PlayerPrefs::GetString(luaL_checkstring(L, 1), "").c_str());
    return 1;
  });
  SetFunction(L, "has", [](lua_State* L) -> int {
    lua_pushboolean(L, PlayerPrefs::HasKey(luaL_checkstring(L, 1)));
    return 1;
  });
  SetFunction(L, "setInt", [](lua_State* L) -> int {
    PlayerPrefs::SetInt(luaL_checkstring(L, 1), static_cast<int>(luaL_checkinteger(L, 2)));
    return 0;
  });
  SetFunction(L, "setStr", [](lua_State* L) -> int {
    PlayerPrefs::SetString(luaL_checkstring(L, 1), luaL_checkstring(L, 2));
    return 0;
  });
  lua_setglobal(L, "prefs");
}

// Three quality records (levels 1 to 3: 960, 1280 and the screen's own width), a
// 1920 x 1080 screen, and screen.width() / screen.fps() to read what the manager applied.
// The screen goes back to its default at the next state's reset (the Export2Lua case
// fixtures register that reset for the test executable).
OVYRA_CASE_FIXTURE("qualityRecords") {
  using namespace cases_sound_settings_fixtures;
  using OvyraExtend::DataManager;
  OvyraExtend::QualityInfo low, mid, high;
  low.resolutionX = 960, low.normalFps = 30, low.highFps = 40, low.nShowPlayers = 10;
  mid.resolutionX = 1280, mid.normalFps = 31, mid.highFps = 45, mid.nShowPlayers = 20;
  high.resolutionX = 0, high.normalFps = 32, high.highFps = 60, high.nShowPlayers = 40, high.actorUseHighMat = true;
  if (!DataManager::globalDataProvider) DataManager::globalDataProvider = std::make_unique<OvyraExtend::GlobalDataProvider>();
  DataManager::globalDataProvider->QualityInfos = {low, mid, high};
  if (!savedFrameRate) savedFrameRate = Time::targetFrameRate();
  Screen::SetFacts(ScreenFacts{.width = 1920, .height = 1080});
  lua_State* L = s.L;
  lua_newtable(L);
  SetFunction(L, "width", [](lua_State* L) -> int {
    lua_pushinteger(L, Screen::width());
    return 1;
  });
  SetFunction(L, "fps", [](lua_State* L) -> int {
    lua_pushinteger(L, Time::targetFrameRate());
    return 1;
  });
  lua_setglobal(L, "screen");
}

// snd: the running sound manager, whose clips arrive at once (a minute long); src: an audio
// source on an object of its own; sounds.update(): the manager's update now;
// sounds.frame(dt): one engine frame of dt seconds.
OVYRA_CASE_FIXTURE("sounds") {
  using namespace cases_sound_settings_fixtures;
  using OvyraExtend::SoundManager;
  SoundManager* m = s.client.Manager<SoundManager>(OvyraExtend::ManagerName::Sound);
  if (!m) throw std::runtime_error("the client has no sound manager");
  m->loadClip = [](const std::string& path, bool, bool, const std::string&,
                   std::function<bool(Ref<AudioClip>)> done) { done(Ref<AudioClip>(new AudioClip(path, 60, 22050, 1))); };
  lua_State* L = s.L;
  SetGlobalObject(L, "snd", m);
  Ref<GameObject> speaker = GameObject::Create("Speaker");
  SetGlobalObject(L, "src", speaker->AddComponent<AudioSource>().Get());
  SetGlobalObject(L, "speakerObject", speaker.Get());
  lua_newtable(L);
  SetFunction(L, "update", [](lua_State*) -> int {
    if (SoundManager* m = OvyraExtend::AppFacade::LiveManager<SoundManager>(OvyraExtend::ManagerName::Sound))
      m->UpdateNow();
    return 0;
  });
  SetFunction(L, "frame", [](lua_State* L) -> int {
    Engine::Frame(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
  });
  lua_setglobal(L, "sounds");
}

// sprites: three sprite handles ("run_2", "idle_1", "run_1"), for the sprite list.
OVYRA_CASE_FIXTURE("spriteHandles") {
  using namespace OvyraEngine;
  lua_State* L = s.L;
  lua_createtable(L, 3, 0);
  int i = 0;
  for (const char* n : {"run_2", "idle_1", "run_1"}) {
    Korvalith::KorvalithObject::pushValue(L, MakeRef<Sprite>(n, nullptr, Rect(0, 0, 8, 8), Vector2(0.5f, 0.5f)).Get());
    lua_rawseti(L, -2, ++i);
  }
  lua_setglobal(L, "sprites");
}
