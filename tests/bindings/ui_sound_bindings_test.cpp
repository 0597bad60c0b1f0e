// UI and plot sounds played from a script: the wrapper the script API hands back, its
// script destroy callback after the native one, each once, and the calls a script makes on it.
#include <string>
#include <vector>

#include "app/AppBindings.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine_bindings/BindOvyra.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "fx/SoundManager.h"
#include "fx/UISoundManager.h"
#include "tests/script_bridge/BridgeFixture.h"
#include "tests/support/LogCapture.h"

namespace ui_sound_bindings_test {

using namespace OvyraEngine;
using namespace OvyraExtend;

// Clip requests are parked in loads instead of being served, so a test decides when a sound stops
// loading and how long it lasts.
class UISoundBindings : public bridge_test::BridgeTest {
 protected:
  void SetUp() override {
    bridge_test::BridgeTest::SetUp();
    Debug::SetEcho(false);
    Engine::Reset();
    for (auto* get : {&Korvalith::BindOvyra::GetBindList, &Korvalith::BindOvyraUI::GetBindList})
      for (auto f : get()) f(L);
    for (auto f : BindCustom::GetBindList()) f(L);
    GameObject::Create("GameManager");
    sounds = AppFacade::Instance()->AddManager<SoundManager>(ManagerName::Sound);
    // Only the path and the completion callback are kept; the callback runs when Arrive hands it a
    // clip.
    sounds->loadClip = [this](const std::string& path, bool, bool, const std::string&,
                              std::function<bool(Ref<AudioClip>)> done) { loads.push_back({path, std::move(done)}); };
    sounds->releaseClip = [](const std::string&) {};
    ui = AppFacade::Instance()->AddManager<UISoundManager>(ManagerName::UISound);
  }
  void TearDown() override {
    // Callbacks still waiting are dropped before the managers that asked for them shut down.
    loads.clear();
    AppFacade::Shutdown();
    bridge_test::BridgeTest::TearDown();
    Engine::Reset();
  }
  // Delivers the oldest requested clip, of the given length.
  void Arrive(float length) {
    // A failed assertion returns from this helper only; the calling test carries on.
    ASSERT_FALSE(loads.empty());
    // The request is taken out of the list before its callback runs, so a callback that asks for
    // another clip can append to loads without disturbing this one.
    auto l = std::move(loads.front());
    loads.erase(loads.begin());
    l.second(Ref<AudioClip>(new AudioClip(l.first, length, 22050, 1)));
  }
  // The pop leaves the script stack as it was. The result is null for an object of another type,
  // and it is a plain pointer, so the script global has to keep the wrapper alive.
  UIAudioSession* Global(const char* name) {
    lua_getglobal(L, name);
    auto* w = dynamic_cast<UIAudioSession*>(Korvalith::KorvalithObject::checkObj(L, -1));
    lua_pop(L, 1);
    return w;
  }

  Ref<SoundManager> sounds;
  Ref<UISoundManager> ui;
  std::vector<std::pair<std::string, std::function<bool(Ref<AudioClip>)>>> loads;
};

TEST_F(UISoundBindings, AFinishedSoundCallsTheNativeThenTheScriptCallbackOnce) {
  ASSERT_EQ(Run("calls = {}"
                " s = Export2Lua.PlaySound('click')"
                " s:SetLuaDestroyCallback(function() calls[#calls + 1] = 'script' end)"),
            "");
  UIAudioSession* w = Global("s");
  ASSERT_TRUE(w);
  std::vector<std::string> order;
  // The callback asks the script how many calls it has counted so far. Reading 0 at that moment
  // proves the native callback runs before the script's, which a check after the destroy could not
  // tell.
  w->destroyCallback = MakeDelegate<UIAudioSession::DestroyCallback>(
      [&](Ref<Object>) { order.push_back("native with " + Eval("#calls") + " script calls"); });
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].first, "sound/ui/click");
  Engine::Frame(0.1f);
  EXPECT_EQ(Eval("s:IsPlaying()"), "true") << "a loading sound counts as playing";
  Arrive(0.15f);
  // A clip of 0.15 outlasts one frame of 0.1 but not two, so five frames leave some slack and
  // still bound the loop.
  for (int k = 0; k < 5 && ui->Count() > 0; ++k) Engine::Frame(0.1f);
  EXPECT_EQ(ui->Count(), 0u);
  EXPECT_EQ(order, (std::vector<std::string>{"native with 0 script calls"}));
  EXPECT_EQ(Eval("table.concat(calls, ',')"), "script");
  // A destroyed handle has no session left to ask.
  EXPECT_EQ(Run("return s:IsPlaying()"), "NullReferenceException: Object reference not set to an instance of an object: the UI sound has no session\n  at UIAudioSession.IsPlaying");
  // A script that destroys it again only gets the warning.
  OvyraTest::LogCapture log;
  // Unlike IsPlaying, a repeated Destroy raises no script exception, and the check below shows
  // that the script callback is not called a second time.
  EXPECT_EQ(Run("s:Destroy()"), "");
  EXPECT_EQ(log.Texts(LogType::Warning), (std::vector<std::string>{"UIAudioSession DestroyFromManager again"}));
  EXPECT_EQ(Eval("table.concat(calls, ',')"), "script");
}

TEST_F(UISoundBindings, AScriptStopsAPlotSoundAndMutedEffectsGiveNil) {
  // The sound is destroyed while its clip is still on request: Arrive is never called here, yet
  // the callback has run by the time the script returns.
  ASSERT_EQ(Run("ended = 0"
                " p = Export2Lua.PlayPlotSound('line1')"
                " p:SetLuaDestroyCallback(function() ended = ended + 1 end)"
                " p:Destroy()"),
            "");
  ASSERT_EQ(loads.size(), 1u);
  // Searching backwards from position 0 can only match at the start, so this tests the prefix and
  // leaves the rest of the path open.
  EXPECT_EQ(loads[0].first.rfind("sound/plot/line1", 0), 0u) << loads[0].first;
  EXPECT_EQ(Eval("ended"), "1");
  EXPECT_EQ(ui->Count(), 0u);
  // With effects muted the script gets nil instead of a wrapper, so a script has to check the
  // result before calling methods on it.
  sounds->SetEffectMute(true);
  EXPECT_EQ(Eval("tostring(Export2Lua.PlaySound('click'))"), "nil");
}

}  // namespace ui_sound_bindings_test
