// Fixtures of the utility, timer, sound, update and effect case tables.
#include <optional>

#include "app/FrameComponents.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "framework/Callables.h"
#include "framework/TimerManager.h"
#include "engine/ParticleSystem.h"
#include "fx/EffectComponents.h"
#include "fx/EffectInstance.h"
#include "fx/UIEffectManager.h"
#include "fx/SoundManager.h"
#include "fx/UISoundManager.h"
#include "ui/UIWidgets.h"
#include "engine/core/ProcessState.h"
#include "framework/FloatEvent.h"
#include "framework/Util.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithSvr.h"
#include "tests/bindings/CaseFixtures.h"

namespace UtilCaseFixtures {

using namespace OvyraEngine;
using OvyraExtend::FloatEvent;
using OvyraExtend::Util;

// The client's folders point into the case's own folder while the file runs.
std::optional<ApplicationFacts> savedFacts;
const bool kFactsReset = ProcessState::OnReset("util case folders", ProcessState::Layer::Engine, [] {
  if (savedFacts) Application::SetFacts(*savedFacts);
  savedFacts.reset();
  Util::pickedImagePath = nullptr;
});

int FireEvent(lua_State* L) {
  return Korvalith::Protect(L, [](lua_State* L) {
    FloatEvent* e = Korvalith::Kit::Get<FloatEvent*>(L, 1);
    if (e) e->Invoke(Korvalith::Kit::Get<float>(L, 2));
    return Korvalith::KorvalithObject::ok(L);
  });
}

// caseFrames(n, dt): runs n frames of dt seconds (0.1 when left out).
int RunFrames(lua_State* L) {
  return Korvalith::Protect(L, [](lua_State* L) {
    int n = Korvalith::Kit::Get<int>(L, 1);
    float dt = lua_isnumber(L, 2) ? static_cast<float>(lua_tonumber(L, 2)) : 0.1f;
    for (int i = 0; i < n; ++i) Engine::Frame(dt);
    return Korvalith::KorvalithObject::ok(L);
  });
}

void SetFunction(lua_State* L, const char* name, lua_CFunction f) {
  Korvalith::KorvalithState::pushcsfunction(L, f);
  lua_setfield(L, -2, name);
}

// An entry of the timer manager's own tick, counting its beats.
class Beats final : public EngineObject, public OvyraExtend::ITimerBehaviour {
 public:
  int beats = 0;
  void TimerUpdate() override { ++beats; }
};
// An entry whose tick calls a script function.
class ScriptTick final : public EngineObject, public OvyraExtend::ITimerBehaviour {
 public:
  explicit ScriptTick(Ref<Korvalith::LuaFunction> f) : fn(std::move(f)) {}
  Ref<Korvalith::LuaFunction> fn;
  void TimerUpdate() override {
    if (fn) fn->call();
  }
};
Ref<Beats> timerBeats;
Ref<GameObject> timerHost;
int nativeUpdates = 0;
Ref<GameObject> updateObject;
Ref<GameObject> effectTemplate;
const bool kObjectsReset = ProcessState::OnReset("util case objects", ProcessState::Layer::World, [] {
  effectTemplate.Reset();
  timerBeats.Reset();
  timerHost.Reset();
  updateObject.Reset();
  nativeUpdates = 0;
});

}  // namespace UtilCaseFixtures

// The script vectors and colours of the value-type prelude, as the client installs them
// after the lists.
OVYRA_CASE_FIXTURE("utilValueTypes") { Korvalith::KorvalithValueType::reg(s.L); }

OVYRA_CASE_FIXTURE("utilFrames") {
  using namespace OvyraEngine;
  using namespace UtilCaseFixtures;
  lua_pushvalue(s.L, LUA_GLOBALSINDEX);
  UtilCaseFixtures::SetFunction(s.L, "caseFrames", &UtilCaseFixtures::RunFrames);
  lua_pop(s.L, 1);
}

// timers.manager: a timer manager on a scene object of its own, whose tick has one entry;
// timers.beats(): how often that entry was ticked; timers.scripted(f): a new entry of that
// tick, after the others, whose tick calls f.
OVYRA_CASE_FIXTURE("utilTimers") {
  using namespace OvyraEngine;
  using namespace UtilCaseFixtures;
  timerHost = GameObject::Create("timers");
  Ref<OvyraExtend::TimerManager> tm = timerHost->AddComponent<OvyraExtend::TimerManager>();
  timerBeats = MakeRef<Beats>();
  tm->AddTimerEvent(MakeRef<OvyraExtend::TimerInfo>("Beats", timerBeats));
  lua_State* L = s.L;
  lua_newtable(L);
  Korvalith::KorvalithObject::pushValue(L, tm);
  lua_setfield(L, -2, "manager");
  SetFunction(L, "beats", [](lua_State* L) {
    lua_pushboolean(L, 1);
    lua_pushinteger(L, timerBeats ? timerBeats->beats : -1);
    return 2;
  });
  SetFunction(L, "scripted", [](lua_State* L) {
    return Korvalith::Protect(L, [](lua_State* L) {
      auto* tm = timerHost->GetComponent<OvyraExtend::TimerManager>().Get();
      auto info = MakeRef<OvyraExtend::TimerInfo>("ScriptTick",
                                                  MakeRef<ScriptTick>(Korvalith::Kit::Get<Ref<Korvalith::LuaFunction>>(L, 1)));
      tm->AddTimerEvent(info);
      lua_pushboolean(L, 1);
      Korvalith::KorvalithObject::pushValue(L, info);
      return 2;
    });
  });
  lua_setglobal(L, "timers");
}

// sounds.live(): a UI sound handle with a session; sounds.destroyedBy(h): whether the
// native destroy callback placed on h ran, and how often.
OVYRA_CASE_FIXTURE("utilSounds") {
  using namespace OvyraEngine;
  using namespace UtilCaseFixtures;
  lua_State* L = s.L;
  lua_newtable(L);
  UtilCaseFixtures::SetFunction(L, "live", [](lua_State* L) {
    auto w = MakeRef<OvyraExtend::UIAudioSession>();
    w->SetSession(MakeRef<OvyraExtend::AudioSession>().Get());
    lua_pushboolean(L, 1);
    Korvalith::KorvalithObject::pushValue(L, w);
    return 2;
  });
  UtilCaseFixtures::SetFunction(L, "session", [](lua_State* L) {
    lua_pushboolean(L, 1);
    Korvalith::KorvalithObject::pushValue(L, MakeRef<OvyraExtend::AudioSession>());
    return 2;
  });
  lua_setglobal(L, "sounds");
}

// updates.component: the "UpdateObject" component with the framework's own handler, which
// updates.native() counts.
OVYRA_CASE_FIXTURE("utilUpdates") {
  using namespace OvyraEngine;
  using namespace UtilCaseFixtures;
  updateObject = GameObject::Create("UpdateObject");
  Ref<OvyraExtend::UpdateComponent> c = updateObject->AddComponent<OvyraExtend::UpdateComponent>();
  nativeUpdates = 0;
  c->OnUpdateHandle = MakeDelegate<OvyraExtend::Callables::UpdateHandle>([] { ++nativeUpdates; });
  lua_State* L = s.L;
  lua_newtable(L);
  Korvalith::KorvalithObject::pushValue(L, c);
  lua_setfield(L, -2, "component");
  SetFunction(L, "native", [](lua_State* L) {
    lua_pushboolean(L, 1);
    lua_pushinteger(L, nativeUpdates);
    return 2;
  });
  lua_setglobal(L, "updates");
}

// utilFiles.text: "abc" in the package folder; utilFiles.persistent: the persistent data
// folder; utilFiles.event: a float event handle, fired by utilFiles.fire(v).
OVYRA_CASE_FIXTURE("utilFiles") {
  using namespace OvyraEngine;
  using namespace UtilCaseFixtures;
  if (!savedFacts) savedFacts = Application::Facts();
  ApplicationFacts f = Application::Facts();
  f.dataPath = (s.tmp / "package").string();
  f.streamingAssetsPath = (s.tmp / "package" / "StreamingAssets").string();
  f.persistentDataPath = (s.tmp / "files").string();
  Application::SetFacts(f);
  std::string text = s.tmp.Write("package/StreamingAssets/abc.txt", "abc").string();
  s.tmp.Write("files/.keep", "");
  s.tmp.Write("outside.txt", "not the client's");

  lua_State* L = s.L;
  lua_newtable(L);
  lua_pushstring(L, text.c_str());
  lua_setfield(L, -2, "text");
  lua_pushstring(L, f.persistentDataPath.c_str());
  lua_setfield(L, -2, "persistent");
  Korvalith::KorvalithObject::pushValue(L, MakeRef<FloatEvent>());
  lua_setfield(L, -2, "event");
  lua_setglobal(L, "utilFiles");
  Korvalith::KorvalithState::pushcsfunction(L, &FireEvent);
  lua_setglobal(L, "__utilFireEvent");
  luaL_dostring(L, "utilFiles.fire = function(v) __utilFireEvent(utilFiles.event, v) end");
}

namespace UtilCaseFixtures {

int Push(lua_State* L, const Ref<Object>& o) {
  lua_pushboolean(L, 1);
  Korvalith::KorvalithObject::pushValue(L, o);
  return 2;
}

// An instance as the effect manager hands it out: with the effect's record, no object yet.
Ref<OvyraExtend::EffectInstance> Requested() {
  auto e = MakeRef<OvyraExtend::EffectInstance>();
  e->EffectData.Id = 9;
  e->hasEffectData = true;
  return e;
}

}  // namespace UtilCaseFixtures

// effects.native(): an instance made by native code; effects.requested(): one with its
// record and no object; effects.loaded(): a loaded effect whose template has a looping
// particle system; effects.wrapper(): a UI wrapper of a set-up instance (id 9);
// effects.fade(): the fade component of a particle object; effects.mask(): a particle mask on
// a scene object without an image.
OVYRA_CASE_FIXTURE("utilEffects") {
  using namespace OvyraEngine;
  using namespace UtilCaseFixtures;
  using namespace OvyraExtend;
  effectTemplate = GameObject::Create("fx template");
  effectTemplate->AddComponent<ParticleSystem>()->loop = true;
  effectTemplate->SetActive(false);
  lua_State* L = s.L;
  lua_newtable(L);
  SetFunction(L, "native", [](lua_State* L) { return Push(L, MakeRef<EffectInstance>()); });
  SetFunction(L, "requested", [](lua_State* L) { return Push(L, Requested()); });
  SetFunction(L, "loaded", [](lua_State* L) {
    auto e = MakeRef<Effect>();
    e->loadState = LoadState::OK;
    e->hasParticleSystem = true;
    e->baseobj = effectTemplate;
    return Push(L, e);
  });
  SetFunction(L, "wrapper", [](lua_State* L) {
    auto e = Requested();
    e->obj = GameObject::Create("fx");
    auto w = MakeRef<UIEffectInstance>();
    w->SetEffectInstance(e.Get());
    return Push(L, w);
  });
  SetFunction(L, "fade", [](lua_State* L) {
    Ref<GameObject> go = GameObject::Create("faded");
    go->AddComponent<ParticleSystem>()->maxParticles = 100;
    return Push(L, go->AddComponent<EffectFade>());
  });
  SetFunction(L, "mask", [](lua_State* L) { return Push(L, GameObject::Create("masked")->AddComponent<UIParticleMask>()); });
  lua_setglobal(L, "effects");
}

// rects.rect(): the rect transform of a new scene object; rects.plain(): the transform of one.
OVYRA_CASE_FIXTURE("utilRects") {
  using namespace OvyraEngine;
  using namespace UtilCaseFixtures;
  lua_State* L = s.L;
  lua_newtable(L);
  SetFunction(L, "rect", [](lua_State* L) {
    Ref<GameObject> go = GameObject::Create("rect");
    return Push(L, go->AddComponent<RectTransform>());
  });
  SetFunction(L, "plain", [](lua_State* L) { return Push(L, Ref<Object>(GameObject::Create("plain")->transform())); });
  lua_setglobal(L, "rects");
}
