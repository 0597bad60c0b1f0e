// The destroy callbacks of the UI sound and UI effect wrappers as scripts set them: assigned,
// added to and taken from beside a native one, never read back, called with their argument
// once, and a failing script function reported while the destroy goes on; the script
// function field beside them, read back and called after the native callback.
#include <string>

#include "app/AppBindings.h"
#include "engine/GameObject.h"
#include "engine_bindings/BindOvyra.h"
#include "engine/Engine.h"
#include "fx/EffectInstance.h"
#include "fx/UIEffectManager.h"
#include "fx/UISoundManager.h"
#include "tests/bindings/TracedBindings.h"
#include "tests/script_bridge/BridgeFixture.h"

namespace ui_destroy_callback_bindings_test {

using namespace OvyraEngine;
using namespace OvyraExtend;

using namespace traced_bindings;

// Both wrappers behave alike; each case runs on both.
struct Kind {
  const char* name;
  // A live wrapper holding a native callback that traces "native".
  Ref<Object> (*make)();
  void (*destroy)(Object* wrapper);
  // What the callback is called with.
  Object* (*argument)(Object* wrapper);
  // Whether the wrapper still holds its sound or effect.
  bool (*holds)(Object* wrapper);
};

Ref<Object> MakeSound() {
  Ref<UIAudioSession> w = MakeRef<UIAudioSession>();
  w->SetSession(MakeRef<AudioSession>().Get());
  w->destroyCallback = MakeDelegate<UIAudioSession::DestroyCallback>([](Ref<Object>) { AppendTrace("native"); });
  return w;
}
void DestroySound(Object* w) { static_cast<UIAudioSession*>(w)->DestroyFromManager(nullptr); }
Object* SoundArgument(Object* w) { return w; }
bool SoundHeld(Object* w) { return static_cast<UIAudioSession*>(w)->session(); }

Ref<Object> MakeEffect() {
  Ref<UIEffectInstance> w = MakeRef<UIEffectInstance>();
  w->SetEffectInstance(MakeRef<EffectInstance>().Get());
  w->destroyCallback = MakeDelegate<UIEffectInstance::DestroyCallback>([](Ref<EffectInstance>) { AppendTrace("native"); });
  return w;
}
void DestroyEffect(Object* w) { static_cast<UIEffectInstance*>(w)->DestroyFromManager(nullptr); }
Object* EffectArgument(Object* w) { return static_cast<UIEffectInstance*>(w)->effectInstance(); }
bool EffectHeld(Object* w) { return static_cast<UIEffectInstance*>(w)->effectInstance(); }

const Kind kKinds[] = {
    {"UIAudioSession", &MakeSound, &DestroySound, &SoundArgument, &SoundHeld},
    {"UIEffectInstance", &MakeEffect, &DestroyEffect, &EffectArgument, &EffectHeld},
};

class UIDestroyCallbackBindings : public bridge_test::BridgeTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    Engine::Reset();
    BindGameWithTrace(L);
    ASSERT_EQ(Run("f = function(x) got = x trace('f') end g = function() trace('g') end"), "");
    Renew();
  }
  void TearDown() override {
    wrapper = nullptr;
    BridgeTest::TearDown();
    Engine::Reset();
  }
  // A fresh wrapper as the script's global w.
  void Renew() {
    wrapper = GetParam().make();
    Korvalith::KorvalithObject::pushValue(L, wrapper);
    lua_setglobal(L, "w");
  }
  // The callbacks one destroy calls.
  std::string Destroy() {
    gTrace.clear();
    GetParam().destroy(wrapper.Get());
    return gTrace;
  }
  Object* Got() {
    lua_getglobal(L, "got");
    Object* o = lua_isnil(L, -1) ? nullptr : Korvalith::KorvalithObject::checkObj(L, -1);
    lua_pop(L, 1);
    return o;
  }
  Ref<Object> wrapper;
};

TEST_P(UIDestroyCallbackBindings, ScriptsAssignAddToAndTakeFromTheNativeCallback) {
  struct Case {
    const char* code;
    const char* trace;
  };
  const Case cases[] = {
      {"", "native"},
      {"w.destroyCallback = {'+=', f}", "native f"},  // the native callback is kept
      {"w.destroyCallback = {'+=', f} w.destroyCallback = {'+=', g}", "native f g"},
      {"w.destroyCallback = {'+=', f} w.destroyCallback = {'-', f}", "native"},
      {"w.destroyCallback = {'-', g}", "native"},  // not there: nothing changes
      {"w.destroyCallback = f", "f"},              // replaces the native callback too
      {"w.destroyCallback = nil", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Renew();
    ASSERT_EQ(Run(c.code), "");
    EXPECT_EQ(Destroy(), c.trace);
    EXPECT_EQ(Destroy(), "") << "called once and cleared";
  }
}

TEST_P(UIDestroyCallbackBindings, TheScriptFunctionGetsTheDestroyedObject) {
  Object* expected = GetParam().argument(wrapper.Get());
  ASSERT_TRUE(expected);
  ASSERT_EQ(Run("got = nil w.destroyCallback = f"), "");
  EXPECT_EQ(Destroy(), "f");
  EXPECT_EQ(Got(), expected);
}

TEST_P(UIDestroyCallbackBindings, TheCallbackIsWriteOnly) {
  EXPECT_TRUE(bridge_test::Contains(Run("local x = w.destroyCallback"), "property destroyCallback is write only"));
  EXPECT_EQ(Run("w.destroyCallback = 5"),
            "Exception: expect valid Delegate\n  at " + std::string(GetParam().name) + ".set_destroyCallback");
  EXPECT_EQ(Destroy(), "native") << "a refused value leaves the callback as it was";
}

TEST_P(UIDestroyCallbackBindings, TheScriptFunctionFieldIsReadBackCalledAfterTheNativeOnceAndCleared) {
  EXPECT_EQ(Eval("w.luaDestroyCallback"), "nil");
  ASSERT_EQ(Run("w.luaDestroyCallback = g"), "");
  EXPECT_EQ(Eval("w.luaDestroyCallback == g"), "true");
  EXPECT_EQ(Destroy(), "native g");
  EXPECT_EQ(Eval("w.luaDestroyCallback"), "nil");
  EXPECT_EQ(Destroy(), "") << "called once";
  Renew();
  ASSERT_EQ(Run("w.luaDestroyCallback = g w.luaDestroyCallback = nil"), "");
  EXPECT_EQ(Destroy(), "native");
}

TEST_P(UIDestroyCallbackBindings, AFailingScriptCallbackIsLoggedAndTheDestroyGoesOn) {
  ASSERT_EQ(Run("w.destroyCallback = {'+=', function() error('boom') end} w.destroyCallback = {'+=', g}"), "");
  log.Clear();
  EXPECT_EQ(Destroy(), "native g");  // the callback after the failing one still runs
  EXPECT_GE(log.CountContaining("boom"), 1);
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_FALSE(GetParam().holds(wrapper.Get()));
}

INSTANTIATE_TEST_SUITE_P(Both, UIDestroyCallbackBindings, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace ui_destroy_callback_bindings_test
