// The plot manager's start, timeline and end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/plot/plot_fixture.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace plot_fixture;

using Timeline = PlotFixture;

TEST_F(Timeline, EmptyScriptEndsInTheFirstFrameAfterThePlotUILoads) {
  // With autoComplete off the plot UI stays unloaded until CameraLoadComplete is called below, so
  // the test decides when the timeline may start.
  TestLoader::autoComplete = false;
  Write(1, Plot({}));
  Play(1);
  ASSERT_TRUE(plot->IsPlaying());
  // The game's view and controls are taken away inside Play itself, before any frame has run.
  EXPECT_EQ(mainCamera->cullingMask, 0);
  EXPECT_FALSE(local->controlEnabled);
  EXPECT_FALSE(gameCanvas->worldCamera->enabled());
  ASSERT_NE(gm->transform()->Find("Plot Camera 1"), nullptr);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(plot->IsPlaying());
  // While the load is pending not even the Update hook runs, so scripts see no frame before the
  // gate opens.
  EXPECT_EQ(Calls(), "");
  plot->CameraLoadComplete();
  Frame();
  EXPECT_EQ(finished, 1);
  ExpectGameRestored();
  // One frame does it all, in this order: Update runs first, then Ready, and the End at time 0
  // closes the plot in the same frame.
  EXPECT_EQ(Calls(), "Update;Ready;OnEndPlot");
  Frame();
  // Checked a frame later, when the objects of the ended plot have left the hierarchy.
  EXPECT_EQ(gm->transform()->childCount(), 0);
}

TEST_F(Timeline, ListOrderIsFiringOrder) {
  // End is listed first: the later-listed, earlier-timed events wait for it and the end
  // sweep fires them.
  Write(1, Plot({Ev("End", 1), Ev("ScreenFade", 0.5f), Ev("ScreenFadeIn", 0.2f)}));
  Play(1);
  // The fades are set for 0.2 and 0.5 s, but the End ahead of them in the list is not due until 1
  // s, and the pass stops at the first event that is not yet due.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(plot->IsPlaying());
  EXPECT_TRUE(gLog.empty());
  for (int i = 0; i < 8 && plot->IsPlaying(); ++i) Frame();
  EXPECT_FALSE(plot->IsPlaying());
  // The sweep goes by list order, not by time, so the fade at 0.5 comes before the one at 0.2.
  // Each event is released right after it fires.
  EXPECT_EQ(gLog, (std::vector<std::string>{"fire 1", "release 1", "fire 2", "release 2"}));
  // End itself is never marked fired.
  EXPECT_EQ(finished, 1);
}

TEST_F(Timeline, EventsAfterANotYetDueEventWait) {
  Write(1, Plot({Ev("ScreenFade", 1), Ev("ScreenFadeIn", 0), Ev("End", 5)}));
  Play(1);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(gLog.empty());
  for (int i = 0; i < 7; ++i) Frame();
  // Several frames may pass after the event falls due, so the count guards against firing it again
  // in each of them.
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "fire 0"), 1);
  EXPECT_TRUE(Logged("fire 1"));
}

TEST_F(Timeline, EndAtLoadAndFullAnimationKeepsThePlot) {
  // Events with a negative time fire while the plot is being loaded, so this End finishes the plot
  // inside Play and the callback has run before any frame.
  Write(1, Plot({Ev("End", -1)}));
  Play(1);
  EXPECT_FALSE(plot->IsPlaying());
  EXPECT_EQ(finished, 1);
  ExpectGameRestored();

  // The End is due at once, but an unfinished FullAnimation holds it back. The plot ends only in
  // the frame after that event is completed.
  Write(2, Plot({Ev("FullAnimation", 0), Ev("End", 0)}));
  Play(2);
  for (int i = 0; i < 10; ++i) Frame();
  ASSERT_TRUE(plot->IsPlaying());
  EXPECT_TRUE(plot->CanControlCamera());
  plot->GetPlaying()->GetEvents()[0]->Complete();
  Frame();
  EXPECT_FALSE(plot->IsPlaying());
  EXPECT_EQ(finished, 2);
}

TEST_F(Timeline, BlockingMoveHoldsOtherEventsAndTheClockStepsBack) {
  // Event 0 holds the timeline for 1 s; the ScreenFade falls due meanwhile and waits.
  Write(1, Plot({Ev("CharacterMoveReal", 0, {"1", "0", "0", "True"}), Ev("ScreenFade", 0.5f), Ev("End", 3)}));
  Play(1);
  Frame();  // Ready: the move fires and pauses
  ASSERT_TRUE(Logged("fire 0"));
  EXPECT_EQ(plot->PauseDepth(), 1u);
  for (int i = 0; i < 8; ++i) Frame();
  // The clock runs on during the pause and only the firing is held back, so the ScreenFade at 0.5
  // is overdue here without having fired.
  EXPECT_GT(plot->GetTime(), 0.7f);
  EXPECT_FALSE(Logged("fire 1"));
  for (int i = 0; i < 3 && !Logged("arrived 0"); ++i) Frame();
  ASSERT_TRUE(Logged("arrived 0"));
  EXPECT_EQ(plot->PauseDepth(), 0u);
  // The paused span comes off the clock.
  EXPECT_LT(plot->GetTime(), 0.15f);
  EXPECT_FALSE(Logged("fire 1"));
  // The clock restarts below 0.15, so three frames of 0.1 s leave it under 0.45 and the fade at
  // 0.5 still waits. Four more take it past 0.5. Without the step back the fade would fire in the
  // first frame.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_FALSE(Logged("fire 1"));
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_TRUE(Logged("fire 1"));
}

TEST_F(Timeline, WhilePausedOnlyMovesAndTurnsFire) {
  Write(1, Plot({Ev("CharacterMoveReal", 0, {"1", "0", "0", "True"}), Ev("ScreenFade", 0),
                 Ev("CharacterRotate", 0.1f), Ev("CharacterFaceToTarget", 0.1f, {"1", "2", "False", "0"}),
                 Ev("CharacterMoveReal", 0.1f, {"1", "0", "0", "False"}), Ev("End", 9)}));
  Play(1);
  Frame();
  // Both due in the pass that opened the pause.
  EXPECT_TRUE(Logged("fire 0"));
  EXPECT_TRUE(Logged("fire 1"));
  // Two more frames take the clock past 0.1, so the three later events are due and only the pause
  // and their waits hold them.
  Frame();
  Frame();
  // The turn waits for event 0 (its wait list); the later move waits its turn.
  EXPECT_FALSE(Logged("fire 2"));
  EXPECT_FALSE(Logged("fire 3"));
  EXPECT_FALSE(Logged("fire 4"));
  for (int i = 0; i < 10 && !Logged("arrived 0"); ++i) Frame();
  ASSERT_TRUE(Logged("arrived 0"));
}

TEST_F(Timeline, PausedPassFiresAMoveWhoseWaitsAreComplete) {
  // The second move names event 7, which does not exist in this script, so its wait counts as
  // complete. It can then fire during the pause although the turn listed before it cannot: in a
  // paused pass a held event does not block the ones after it.
  Write(1, Plot({Ev("CharacterMoveReal", 0, {"1", "0", "0", "True"}), Ev("CharacterRotate", 0.1f),
                 Ev("CharacterMoveReal", 0.1f, {"1", "0", "0", "False", "7"}), Ev("End", 9)}));
  Play(1);
  Frame();
  Frame();
  Frame();
  EXPECT_TRUE(Logged("fire 2"));
  EXPECT_FALSE(Logged("fire 1"));
}

TEST_F(Timeline, ASecondPlayChangesNothing) {
  Write(1, Plot({Ev("End", 5)}));
  Write(2, Plot({}));
  Play(1);
  // The capture starts after the first Play, so the one warning counted comes from the refused
  // second call.
  OvyraTest::LogCapture log;
  int second = 0;
  plot->PlayPlot(2, [&] { ++second; });
  EXPECT_EQ(plot->GetPlayingId(), 1);
  EXPECT_EQ(log.Count(LogType::Warning), 1);
  plot->Stop();
  // The callback of a refused play is dropped; it runs neither at the refusal nor when the running
  // plot stops.
  EXPECT_EQ(second, 0);
  EXPECT_EQ(finished, 1);
}

TEST_F(Timeline, SkipFiresAndReleasesWhatWasLeft) {
  Write(1, Plot({Ev("ScreenFade", 0), Ev("DialogPlay", 5, {"1"}), Ev("AudioPlay", 5, {"3"}), Ev("ScreenFadeIn", 5),
                 Ev("NewDialogPlay", 6), Ev("End", 9)}));
  Play(1);
  Frame();
  // Clearing the log removes the firing of event 0, so what follows is the work of Stop alone.
  gLog.clear();
  plot->Stop();
  // Event 0 has fired already and is only released, while event 3 is fired and then released. The
  // two dialog events leave no trace here or in the script calls, so a skip does not start
  // dialogs.
  EXPECT_EQ(gLog, (std::vector<std::string>{"release 0", "fire 3", "release 3"}));
  // OnEndPlot comes before the sweep, so the scripts still receive a Fire call after they have
  // been told that the plot ended.
  EXPECT_EQ(Calls(), "Update;Ready;OnEndPlot;Fire AudioPlay");
  EXPECT_FALSE(plot->IsPlaying());
  plot->Stop();  // idle: nothing
  EXPECT_EQ(finished, 1);
}

TEST_F(Timeline, TypesWithoutAComponentGoToTheScripts) {
  Write(1, Plot({Ev("99", 0), Ev("AudioPlay", 0, {"2"}), Ev("End", 1)}));
  Play(1);
  Frame();
  EXPECT_EQ(Calls(), "Update;Ready;Fire 99;Fire AudioPlay");
  // The event is marked fired although no component plays it; otherwise it would be tried again in
  // each frame.
  EXPECT_TRUE(plot->GetPlaying()->GetEvents()[0]->IsFired());
}

TEST_F(Timeline, ATypeWithoutAnEntryIsLoggedAndCompleted) {
  // An empty table entry stands for a type that has no player.
  table.events[static_cast<int>(PlotEventType::ScreenFade)] = nullptr;
  Write(1, Plot({Ev("ScreenFade", 0), Ev("End", 1)}));
  Play(1);
  OvyraTest::LogCapture log;
  Frame();
  const PlotEvent& e = *plot->GetPlaying()->GetEvents()[0];
  EXPECT_TRUE(e.IsFired());
  // Marking it complete as well keeps any event that waits for it from hanging.
  EXPECT_TRUE(e.IsComplete());
  EXPECT_TRUE(log.Contains("has no player"));
}

TEST_F(Timeline, StartEffects) {
  // 2: covered at once from load until the gate opens, then uncovered at once.
  TestLoader::autoComplete = false;
  Write(1, Plot({Ev("End", 5)}, {"starteffect:2"}));
  Play(1);
  FadeComponent* fade = FadeComponent::instance();
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->Alpha(), 1);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_FLOAT_EQ(fade->Alpha(), 1);
  EXPECT_EQ(fade->FadeInCount(), 1);
  plot->CameraLoadComplete();
  Frame();
  EXPECT_EQ(fade->FadeInCount(), 0);
  Frame();
  // The count drops in the frame that passes the gate, but the alpha follows only one frame later,
  // hence the extra Frame.
  EXPECT_FLOAT_EQ(fade->Alpha(), 0);
  // The plot has to be stopped here, because a running one would refuse the Play below.
  plot->Stop();

  // 1: the timeline stands still for the half-second fade.
  TestLoader::autoComplete = true;
  Write(2, Plot({}, {"starteffect:1"}));
  Play(2);
  // Four frames make 0.4 s, short of the 0.5 s fade, so an empty plot that would otherwise end in
  // its first frame is still running. Up to four more are enough to finish it.
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_TRUE(plot->IsPlaying());
  for (int i = 0; i < 4 && plot->IsPlaying(); ++i) Frame();
  EXPECT_FALSE(plot->IsPlaying());
  EXPECT_EQ(finished, 2);
}

TEST_F(Timeline, AnEventThatEndsThePlotFromItsUpdateStopsTheUpdate) {
  table.events[static_cast<int>(PlotEventType::ScreenFade)] = &MakePlotEvent<StopEvent>;
  Write(1, Plot({Ev("ScreenFade", 0), Ev("ScreenFadeIn", 0), Ev("End", 5)}));
  Play(1);
  Frame();
  gLog.clear();
  Frame();
  // Event 0 stops the plot from inside its own update. Event 1 must get no update after that,
  // since both have just been released; an "update 1" here would mean that the loop went on over
  // an ended plot.
  EXPECT_EQ(gLog, (std::vector<std::string>{"update 0", "release 0", "release 1"}));
  EXPECT_FALSE(plot->IsPlaying());
}

TEST_F(Timeline, ReadyReportsTheLoadTime) {
  TestLoader::autoComplete = false;
  Write(7, Plot({Ev("End", 5)}, {"not skip:True"}));
  Play(7);
  for (int i = 0; i < 3; ++i) Frame();
  plot->CameraLoadComplete();
  OvyraTest::LogCapture log;
  Frame();
  ASSERT_EQ(rigs.size(), 1u);
  // 3 frames of 0.1 s plus the frame that passed the gate.
  const int ms = std::stoi(rigs[0].substr(rigs[0].rfind(' ') + 1));
  EXPECT_EQ(rigs[0].substr(0, rigs[0].rfind(' ')), "3 7 0");
  EXPECT_NEAR(ms, 400, 1);
  EXPECT_TRUE(log.Contains("plot 7 last"));
  // not skip hides the plot panel and keeps it hidden.
  EXPECT_FALSE(plot->GetCameraLoader()->m_ui_shown);
  // Even an explicit request to show the panel is overruled while the script says "not skip".
  plot->ShowUIMain(true);
  EXPECT_FALSE(plot->GetCameraLoader()->m_ui_shown);
}

TEST_F(Timeline, TextureCameraSettings) {
  Write(1, Plot({Ev("End", 5)}));
  Play(1);
  Camera* c = plot->GetTextureCamera(256, 128, 30);
  ASSERT_NE(c, nullptr);
  // The second call asks for other sizes but gets the same camera, and the checks below still find
  // 256, 128 and 30: the first call decides the settings.
  EXPECT_EQ(plot->GetTextureCamera(1, 1, 1), c);
  EXPECT_EQ(c->gameObject()->name(), "texture camera");
  EXPECT_TRUE(c->orthographic);
  EXPECT_FLOAT_EQ(c->orthographicSize, 0.7f);
  EXPECT_FLOAT_EQ(c->fieldOfView, 30);
  EXPECT_FLOAT_EQ(c->nearClipPlane, 0.3f);
  EXPECT_FLOAT_EQ(c->farClipPlane, 200);
  EXPECT_FLOAT_EQ(c->depth, 1);
  EXPECT_EQ(c->cullingMask, 1 << 22);
  EXPECT_EQ(c->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_FLOAT_EQ(c->backgroundColor.a, 0);
  ASSERT_NE(c->targetTexture, nullptr);
  EXPECT_EQ(c->targetTexture->width(), 256);
  EXPECT_EQ(c->targetTexture->height(), 128);
  EXPECT_EQ(c->targetTexture->depth(), 16);
  EXPECT_EQ(c->targetTexture->antiAliasing(), 4);
  EXPECT_EQ(c->targetTexture->format(), RenderTextureFormat::ARGB32);
  // The count is taken while the camera still holds its texture, so one less after Stop shows that
  // the plot gave it back.
  const int live = RenderTexture::LiveTemporaryCount();
  plot->Stop();
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), live - 1);
}

TEST_F(Timeline, CameraControlFollowsCameraEvents) {
  Write(1, Plot({Ev("CameraMove", 0), Ev("CameraRelease", 0.5f), Ev("End", 5)}));
  Play(1);
  Frame();
  EXPECT_TRUE(plot->CanControlCamera());
  // Six frames of 0.1 s carry the clock past the release at 0.5.
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_FALSE(plot->CanControlCamera());
}

TEST_F(Timeline, PauseStackAndFadeCounts) {
  Write(1, Plot({Ev("End", 50)}));
  Play(1);
  Frame();
  const float t0 = plot->GetTime();
  plot->PauseTime();
  Frame();
  plot->PauseTime();
  Frame();
  plot->ResumeTime();
  // Pauses nest. The inner resume takes nothing off, so both frames, 0.2 s, still show; only the
  // outer one returns the clock to t0 by removing the whole span.
  EXPECT_NEAR(plot->GetTime(), t0 + 0.2f, 1e-4);
  plot->ResumeTime();
  EXPECT_NEAR(plot->GetTime(), t0, 1e-4);
  // With the stack empty there is no start time to return to, so a resume without its pause
  // throws.
  EXPECT_THROW(plot->ResumeTime(), Exception);
  plot->SkipTime(2);
  EXPECT_NEAR(plot->GetTime(), t0 + 2, 1e-4);

  // A manager fade-out never undoes a fade-in someone else started.
  FadeComponent* fade = FadeComponent::GetInstance();
  fade->FadeIn(0, nullptr);
  plot->FadeOut(0.5f);
  // The manager has no fade-in of its own yet, so its FadeOut is ignored and the count of 1 stays.
  // Its two fade-ins then bring it to 3.
  EXPECT_EQ(fade->FadeInCount(), 1);
  plot->FadeIn(0.5f, nullptr);
  plot->FadeIn(0.5f, nullptr);
  EXPECT_EQ(fade->FadeInCount(), 3);
  plot->Stop();
  // The end fades out the manager's own two.
  EXPECT_EQ(fade->FadeInCount(), 1);
}

TEST_F(Timeline, AutoFightIsPausedAroundThePlot) {
  // Set before Play, because the plot has to remember the state it found in order to bring it
  // back.
  local->m_bIsOnAutoFight = true;
  Write(1, Plot({Ev("End", 5)}));
  Play(1);
  EXPECT_FALSE(local->IsOnAutoFight());
  plot->Stop();
  EXPECT_TRUE(local->IsOnAutoFight());
}

TEST_F(Timeline, ScreenBlackFadesThroughBlackAtTheEnd) {
  Write(1, Plot({}, {"is screenblack:True"}));
  Play(1);
  Frame();
  EXPECT_FALSE(plot->IsPlaying());
  FadeComponent* fade = FadeComponent::instance();
  ASSERT_NE(fade, nullptr);
  // The plot is already over, but the screen is still covered. The cover is taken off within the
  // next 0.7 s, without a running plot.
  EXPECT_EQ(fade->FadeInCount(), 1);
  for (int i = 0; i < 7; ++i) Frame();
  EXPECT_EQ(fade->FadeInCount(), 0);
}

// Failures injected at each step: afterwards the game is back, the finish callback has
// run once and the manager is idle.
TEST_F(Timeline, FailuresAtEveryStepRestoreTheGame) {
  struct Case {
    const char* what;
    std::function<void(PlotFixture&)> arrange;
    // An empty text means that no log line is expected for the case.
    const char* logged;
  };
  // The returned function is called long after this one has returned, so it captures the lists by
  // value.
  auto script = [](std::vector<std::vector<std::string>> events, std::vector<std::string> header = {}) {
    return [=](PlotFixture& f) { f.Write(1, Plot(events, header)); };
  };
  // The numbers index the player table: entry 25 plays ScreenFade and entry 11 CharacterDelete, so
  // each replaced entry must match the type its script uses. Where the script has an End at 5, the
  // frames allowed below cannot reach it, so only the failure can have ended the plot.
  const Case cases[] = {
      {"missing file", [](PlotFixture&) {}, "plot 1 not exist"},
      {"bad prefix", [](PlotFixture& f) { f.Write(1, Plot({}), "0ab"); }, "PlayPlot 1 error:"},
      {"malformed script", [](PlotFixture& f) { f.Write(1, {"id:1", "no colon"}); }, "PlayPlot 1 error:"},
      {"main camera without \"Effect\"",
       [](PlotFixture& f) {
         f.Write(1, Plot({}));
         EngineObject::DestroyImmediate(f.mainCamera->transform()->Find("Effect")->gameObject());
       },
       "PlayPlot 1 error:"},
      {"negative-time event fails to fire",
       [](PlotFixture& f) {
         f.table.events[25] = &MakePlotEvent<ThrowEvent<Throw::Fire>>;
         f.Write(1, Plot({Ev("ScreenFade", -1)}));
       },
       "PlayPlot 1 error:"},
      {"event fails to fire in the timeline",
       [](PlotFixture& f) {
         f.table.events[25] = &MakePlotEvent<ThrowEvent<Throw::Fire>>;
         f.Write(1, Plot({Ev("ScreenFade", 0), Ev("End", 5)}));
       },
       "fire failed"},
      {"event fails in its update",
       [](PlotFixture& f) {
         f.table.events[25] = &MakePlotEvent<ThrowEvent<Throw::Update>>;
         f.Write(1, Plot({Ev("ScreenFade", 0), Ev("End", 5)}));
       },
       "update failed"},
      {"unmatched ResumeTime",
       [](PlotFixture& f) {
         f.table.events[25] = &MakePlotEvent<ThrowEvent<Throw::Resume>>;
         f.Write(1, Plot({Ev("ScreenFade", 0), Ev("End", 5)}));
       },
       "ResumeTime"},
      {"parameter read as the wrong type",
       [](PlotFixture& f) {
         f.table.events[11] = &MakePlotEvent<ThrowEvent<Throw::Param>>;
         f.Write(1, Plot({Ev("CharacterDelete", 0, {"4"}), Ev("End", 5)}));
       },
       "char_id"},
      {"repeated character id",
       script({Ev("CharacterLoadSceneNPC", 0, {"3", "9"}), Ev("CharacterLoadMonster", 0, {"3", "m", "5"}),
               Ev("End", 5)}),
       "registered already"},
      {"script error in \"Update\"",
       [](PlotFixture& f) {
         f.Lua("function PlotLua.Update() error('update hook') end");
         f.Write(1, Plot({Ev("End", 5)}));
       },
       "update hook"},
      {"script error in \"OnEndPlot\"",
       [](PlotFixture& f) {
         f.Lua("function PlotLua.OnEndPlot() error('end hook') end");
         f.Write(1, Plot({}));
       },
       "OnPlayEnd 1 error:"},
      {"release fails",
       [](PlotFixture& f) {
         f.table.events[25] = &MakePlotEvent<ThrowEvent<Throw::Release>>;
         f.Write(1, Plot({Ev("ScreenFade", 0), Ev("End", 0.3f)}));
       },
       "OnPlayEnd release 1 error:"},
      {"swept event fails to fire",
       [](PlotFixture& f) {
         f.table.events[25] = &MakePlotEvent<ThrowEvent<Throw::Fire>>;
         f.Write(1, Plot({Ev("End", 0), Ev("ScreenFade", 3)}));
       },
       "fire failed"},
      {"End beyond one day", script({Ev("ScreenFade", 0), Ev("End", 1e30f)}), "is beyond one day"},
      {"only event a second beyond one day", script({Ev("ScreenFade", 86401)}), "is beyond one day"},
      {"SetErrorFlag", script({Ev("End", 5)}, {}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh game, so the fixture is torn down and set up by hand. The calls stay
    // balanced, because the framework runs SetUp before the body and TearDown after it.
    TearDown();
    SetUp();
    local->m_bIsOnAutoFight = true;
    c.arrange(*this);
    OvyraTest::LogCapture log;
    Play(1);
    // The flag is raised on a running plot, so this case acts after Play and not in its arrange
    // step.
    if (std::string(c.what) == "SetErrorFlag") plot->SetErrorFlag();
    // At most 20 frames, or 2 s, so a plot that hangs fails the checks below instead of looping
    // forever.
    for (int i = 0; i < 20 && plot->IsPlaying(); ++i) Frame();
    EXPECT_EQ(finished, 1);
    ExpectGameRestored();
    EXPECT_TRUE(local->IsOnAutoFight());
    if (*c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << testing::PrintToString(log.Texts());
    }
    Frame();
    EXPECT_EQ(gm->transform()->childCount(), 0);
  }
}

TEST_F(Timeline, WithoutALocalPlayerThePlotEndsAtOnce) {
  Write(1, Plot({Ev("End", 5)}));
  ActorMgr::localPlayer = nullptr;
  Play(1);
  EXPECT_FALSE(plot->IsPlaying());
  EXPECT_EQ(finished, 1);
  // A mask of -1 has every layer bit set, so the game's camera still shows everything.
  EXPECT_EQ(mainCamera->cullingMask, -1);
}

}  // namespace

namespace {

using namespace plot_fixture;

TEST_F(Timeline, TheSampleHooksModuleRecordsItsCalls) {
  for (const char* f : {"scripts/Game/PlotLua.lua", "scripts/Game/DupModule.lua"})
    Lua(plot_test::SampleText(f));
  Write(1, Plot({Ev("AudioPlay", 0, {"3"}), Ev("End", 0.2f)}));
  Play(1);
  for (int i = 0; i < 5 && plot->IsPlaying(); ++i) Frame();
  EXPECT_FALSE(plot->IsPlaying());
  Lua("return table.concat(PlotLua.calls, ';')");
  // The comparison must come before the stack is cleared, because Lua owns the string and keeps it
  // only while it can be reached.
  EXPECT_STREQ(lua_tostring(host->L(), -1), "Ready;OnFirePlotEvent AudioPlay;OnEndPlot after 2 updates");
  // Emptying the stack keeps results from piling up on the shared state between the calls.
  lua_settop(host->L(), 0);
  Util::PCallMethod("DupModule", "CompletePlot");
  Lua("return DupModule.completed");
  EXPECT_EQ(lua_tointeger(host->L(), -1), 1);
  lua_settop(host->L(), 0);
}

}  // namespace
