// Screen, time and camera events on the plot timeline, and the full-screen scenes and
// boss card of the plot interface.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Animation.h"
#include "plot/PlotEventCameraLoad.h"
#include "plot/PlotEventFullAnimation.h"
#include "plot/PlotEventScreen.h"
#include "scene/GrayscaleEffect.h"
#include "scene/ShadowCamera.h"
#include "engine/ui/CanvasScaler.h"
#include "ui/NoDrawingRayCast.h"
#include "tests/plot/plot_events_fixture.h"

namespace {

using namespace plot_events;

using ScreenEvents = EventsFixture;
using CameraEvents = EventsFixture;
using SceneEvents = EventsFixture;

// A stand-in character that records what it is asked to show.
struct ShownChar : PlotCharacterLoadBase {
  // Stays -1 until SetVisible is called, which separates "never asked" from "asked to hide",
  // recorded as 0.
  int shown = -1;
  void SetVisible(bool on) override { shown = on ? 1 : 0; }
};

// The clip lasts 3 s, and the field of view of 40 is what TheEventEndGivesThePlotCameraBack looks
// for on the plot camera afterwards.
const char* kSceneWithCamera = R"({"components": [{"type": "Animation", "fields": {"playAutomatically": true,
    "clips": [{"name": "play", "length": 3, "wrapMode": 1}]}}],
  "children": [{"name": "cam", "position": [5, 6, 7], "components": [{"type": "Camera", "fields": {"fieldOfView": 40}}]},
               {"name": "mesh", "components": [{"type": "MeshRenderer"}]}]})";
const char* kSceneWithoutCamera = R"({"components": [{"type": "Animation", "fields": {"playAutomatically": true,
    "clips": [{"name": "play", "length": 3, "wrapMode": 1}]}}]})";

TEST_F(ScreenEvents, TimeScaleEndsAtItsTimeAndThePlotEndRestoresTheOldScale) {
  // Set before the plot starts and different from the usual 1, so the last check proves that the
  // old scale came back and not just a default.
  Time::SetTimeScale(0.5f);
  Start({Ev("TimeScale", 0, {"3", "0"}), Ev("TimeScale", 0.1f, {"2", "10"}), Ev("End", 20)});
  Frame();  // Ready: the first fires
  EXPECT_FLOAT_EQ(Time::timeScale(), 3);
  Frame();  // its first update puts 1 back; the second fires
  Frame();
  EXPECT_FLOAT_EQ(Time::timeScale(), 2);
  EXPECT_EQ(EventObject(0), nullptr);
  plot->Stop();
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
}

TEST_F(ScreenEvents, ScreenBlackWithTimeZeroCoversUntilItsNextFrame) {
  // The third value packs its fields with "|||" between them; the middle one is the text shown.
  // The second value is the time, here zero.
  Start({Ev("ScreenBlack", 0, {"1", "0", "5|||chapter one|||0"}), Ev("End", 20)});
  FadeComponent* fade = FadeComponent::GetInstance();
  Frame();
  ASSERT_EQ(fade->Elements().size(), 1u);
  EXPECT_EQ(fade->Elements()[0].content, "chapter one");
  EXPECT_TRUE(fade->TextRunning());
  // While the text runs black is switched off and one fade-in is held. Both go back once the event
  // ends two frames later.
  EXPECT_FALSE(fade->UseBlack());
  EXPECT_EQ(fade->FadeInCount(), 1);
  Frames(2);
  EXPECT_FALSE(fade->TextRunning());
  EXPECT_EQ(fade->ShownText(), "");
  EXPECT_TRUE(fade->UseBlack());
  EXPECT_EQ(fade->FadeInCount(), 0);
  EXPECT_EQ(EventObject(0), nullptr);
  // The cover itself outlasts the event: the fade component still needs some frames to reach
  // Clear.
  Frames(6);
  EXPECT_EQ(fade->GetState(), FadeComponent::State::Clear);
}

TEST_F(ScreenEvents, FadeOutWithoutAPlotFadeInDoesNothing) {
  Start({Ev("ScreenFadeOut", 0), Ev("End", 20)});
  FadeComponent* fade = FadeComponent::GetInstance();
  // This raises the fade-in count to 1 without a plot event. The plot's fade-out must not take it
  // down, or it would uncover a screen that another owner still wants covered.
  fade->FadeIn(0, nullptr);  // someone else's cover
  Frames(3);
  EXPECT_EQ(fade->FadeInCount(), 1);
  EXPECT_NE(fade->GetState(), FadeComponent::State::Clear);
}

TEST_F(ScreenEvents, ShowHideListSkipsPiecesWithoutAFlag) {
  // The list splits at ";" and then at "_": "1_1" shows character 1, "2_0" hides character 2, and
  // "3" has no flag, so character 3 is left alone.
  Start({Ev("MultiCharacterShowHide", 0.3f, {"1_1;2_0;3"}), Ev("End", 20)});
  Ref<ShownChar> one = GameObject::Create("one")->AddComponent<ShownChar>();
  Ref<ShownChar> two = GameObject::Create("two")->AddComponent<ShownChar>();
  Ref<ShownChar> three = GameObject::Create("three")->AddComponent<ShownChar>();
  // Registered by hand after Start, as no load event runs here, and well before the list fires at
  // 0.3 s.
  plot->SetChar(1, one.Get());
  plot->SetChar(2, two.Get());
  plot->SetChar(3, three.Get());
  Frames(6);
  EXPECT_EQ(one->shown, 1);
  EXPECT_EQ(two->shown, 0);
  EXPECT_EQ(three->shown, -1);
  EXPECT_EQ(EventObject(0), nullptr);
}

TEST_F(ScreenEvents, PreEndFromTheSweepStillCallsTheScriptsAndKeepsTheCamera) {
  Ref<GameObject> root = GameObject::Create("CameraRoot");
  LogicManager::cameraRoot = root;
  // The clock never gets to 5 s in this test, so PreEnd is reached only through Stop.
  Start({Ev("PreEnd", 5), Ev("End", 20)});
  Frame();
  // Turns the plot camera away from the game camera. A fade-back would carry this yaw of 90 over
  // to the root, where the last check would see it.
  PlotCamera()->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  plot->Stop();
  EXPECT_NE(Calls().find("CompletePlot"), std::string::npos);
  // No fade-back: the game camera keeps its own turn.
  EXPECT_NEAR(root->transform()->eulerAngles().y, 0, 1e-3);
}

TEST_F(ScreenEvents, GrayReachesThePlotCameraAndLiveFullAnimations) {
  // Gray runs from 0.2 s for 0.5 s, so it is on after the fourth frame and off again by the tenth.
  Start({Ev("FullAnimation", 0, {"scene", "false", "0"}), Ev("ScreenGray", 0.2f, {"0.5"}), Ev("End", 20)});
  Frame();
  ASSERT_TRUE(Deliver("scene", kSceneWithCamera));
  // Start has already delivered one PlotMain. Deliver returns false when nothing waits, so this
  // also proves that the full animation asked for an interface of its own.
  ASSERT_TRUE(Deliver("PlotMain", kPlotMain));
  auto* fa = EventOf<PlotEventFullAnimation>(0);
  ASSERT_NE(fa, nullptr);
  Camera* sceneCam = fa->GetCamera();
  ASSERT_NE(sceneCam, nullptr);
  // The scene's camera has taken over drawing, yet the disabled plot camera must still get the
  // effect, since it comes back when the scene ends.
  EXPECT_FALSE(PlotCamera()->enabled());
  Frames(3);
  EXPECT_TRUE(plot->AddGray());
  EXPECT_TRUE(PlotCamera()->gameObject()->GetComponent<GrayscaleEffect>());
  EXPECT_TRUE(sceneCam->gameObject()->GetComponent<GrayscaleEffect>());
  Frames(6);
  EXPECT_FALSE(plot->AddGray());
  EXPECT_FALSE(PlotCamera()->gameObject()->GetComponent<GrayscaleEffect>());
  EXPECT_FALSE(sceneCam->gameObject()->GetComponent<GrayscaleEffect>());
}

TEST_F(CameraEvents, MovesPlaceTheCameraAndAMoveCutsOffARelease) {
  // The first move takes no time. The release would last 5 s from 0.2 s, but the second move at
  // 0.5 s cuts in long before that and takes 1 s itself.
  Start({Ev("CameraMove", 0, {"1", "2", "3", "0"}), Ev("CameraRelease", 0.2f, {"5"}),
         Ev("CameraMove", 0.5f, {"4", "5", "6", "1"}), Ev("End", 20)});
  Frames(2);
  EXPECT_EQ(PlotCamera()->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(EventObject(0), nullptr);
  Frames(2);
  const auto& events = plot->GetPlaying()->GetEvents();
  ASSERT_TRUE(events[1]->IsFired());
  EXPECT_FALSE(plot->CanControlCamera());
  // A running release keeps its record open, so the second move must complete it or the record
  // would stay unfinished.
  EXPECT_FALSE(events[1]->IsComplete());
  Frames(4);
  // The second move took control back: the release ended and completed its record.
  EXPECT_TRUE(events[2]->IsFired());
  EXPECT_TRUE(plot->CanControlCamera());
  EXPECT_TRUE(events[1]->IsComplete());
  EXPECT_EQ(EventObject(1), nullptr);
  // Twelve frames are 1.2 s, enough for the rest of the 1 s move.
  Frames(12);
  EXPECT_EQ(PlotCamera()->transform()->position(), Vector3(4, 5, 6));
}

TEST_F(CameraEvents, ShockFollowsItsFallingSine) {
  // amp 1, freq 2, time 1; the script time sets s = clock - time at the checked frame.
  struct Case {
    // The offset is amp * (1 - s / time) * sin(2 * pi * freq * s). Row one: clock 0.2 less 0.075
    // gives s = 0.125, the sine is 1 and the fall-off 0.875. Row two: 0.3 less 0.05 gives s =
    // 0.25, where the sine crosses zero. Row three: s = 1.2 is past the time of 1, so the event is
    // gone.
    float scriptTime;
    int framesAfterReady;
    float offset;
    bool ended;
  } cases[] = {{0.075f, 2, 0.875f, false}, {0.05f, 3, 0.0f, false}, {0.0f, 12, 0.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scriptTime);
    Start({Ev("CameraShock", c.scriptTime, {"0", "0", "0", "1", "2", "1"}), Ev("End", 20)});
    Frame();
    // Taken after the Ready frame, so the offset is measured from where the plot camera really
    // stands.
    const Vector3 start = PlotCamera()->transform()->position();
    Frames(c.framesAfterReady);
    EXPECT_NEAR(PlotCamera()->transform()->position().z - start.z, c.offset, 2e-3f);
    EXPECT_EQ(EventObject(0) == nullptr, c.ended);
    plot->Stop();
    Frame();
  }
}

TEST_F(CameraEvents, ShadowAimFollowsThePlotCamera) {
  ShadowCamera* shadow = ShadowCamera::Create(nullptr);
  ASSERT_NE(shadow, nullptr);
  // A marker position: finding it unchanged later shows that nothing moved the shadow camera.
  shadow->transform()->SetPosition(Vector3(-1, -1, -1));
  mainCamera->transform()->SetPosition(Vector3(3, 10, 4));
  mainCamera->transform()->SetRotation(Quaternion::Euler(-30, 0, 0));
  Start({Ev("End", 20)});
  Frames(2);
  EXPECT_EQ(shadow->transform()->position(), Vector3(-1, -1, -1));  // up with nothing ahead
  // Turned while the plot is already playing, so the aim has to be worked out again during the
  // plot and not just at its start.
  mainCamera->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
  Frames(2);
  EXPECT_EQ(shadow->transform()->position(), Vector3(3, 10, 4));  // straight down
}

TEST_F(CameraEvents, CullingMasksPushOneShadowMask) {
  ShadowCamera* shadow = ShadowCamera::Create(nullptr);
  // Taken before the plot starts, so the checks count only what the plot pushes, whatever was on
  // the stack already.
  const size_t depth = shadow->StackDepth();
  Start({Ev("End", 20)});
  Frame();  // Ready sets the masks once: no character is loading
  struct Case {
    bool hide;
    // The shadow mask is the plot mask without bit 0x100: 0x100500 becomes 0x100400 and 0x102D00
    // becomes 0x102C00. Hiding drops the bits 0x2800 from both.
    int plotMask, shadowMask;
  } cases[] = {{true, 0x100500, 0x100400}, {false, 0x102D00, 0x102C00}, {true, 0x100500, 0x100400}};
  for (const Case& c : cases) {
    plot->SetCameraCulling(c.hide);
    EXPECT_EQ(PlotCamera()->cullingMask, c.plotMask);
    EXPECT_EQ(shadow->camera()->cullingMask, c.shadowMask);
    // Stays at one above the start for all three calls, so a later call replaces the pushed mask.
    // Stacking them would leave masks behind after the single pop at the end.
    EXPECT_EQ(shadow->StackDepth(), depth + 1);
  }
  plot->Stop();
  Frame();
  EXPECT_EQ(shadow->StackDepth(), depth);

  // Show-interface mode: the plot camera draws nothing and no mask is pushed.
  Start({Ev("End", 20)}, {"is bShowUI:true"});
  Frame();
  // Even an explicit call must leave the mask at 0 in this mode.
  plot->SetCameraCulling(true);
  EXPECT_EQ(PlotCamera()->cullingMask, 0);
  EXPECT_EQ(shadow->StackDepth(), depth);
}

TEST_F(CameraEvents, ThePlotInterfaceDrawsThroughItsOwnCamera) {
  Start({Ev("End", 20)});
  Canvas* canvas = plot->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->renderMode, Canvas::RenderMode::ScreenSpaceCamera);
  EXPECT_FLOAT_EQ(canvas->planeDistance, 1.5f);
  ASSERT_TRUE(canvas->worldCamera);
  // 0x20 is bit 5 alone, the layer the canvas object itself is on, so this camera draws the
  // interface and nothing of the scene.
  EXPECT_EQ(canvas->worldCamera->cullingMask, 0x20);
  EXPECT_FLOAT_EQ(canvas->worldCamera->depth, 2);
  EXPECT_EQ(canvas->worldCamera->clearFlags, CameraClearFlags::Depth);
  EXPECT_TRUE(canvas->gameObject()->GetComponent<NoDrawingRayCast>());
  EXPECT_TRUE(canvas->gameObject()->GetComponent<GraphicRaycaster>());
  Ref<CanvasScaler> scaler = canvas->gameObject()->GetComponent<CanvasScaler>();
  ASSERT_TRUE(scaler);
  EXPECT_EQ(scaler->referenceResolution, Vector2(1334, 750));
  EXPECT_EQ(canvas->gameObject()->layer(), 5);
  EXPECT_EQ(canvas->transform()->parent()->name(), "EventSystem");
  // The same mask that SetCameraCulling(false) gives: without a call to hide, nothing is hidden.
  EXPECT_EQ(PlotCamera()->cullingMask, 0x102D00);
  EXPECT_FLOAT_EQ(PlotCamera()->farClipPlane, 100);
  // The skip button stops the plot once the screen has faded to black (the default).
  Transform* skip = canvas->transform()->Find("plot_main/right_top");
  ASSERT_NE(skip, nullptr);
  skip->gameObject()->GetComponent<Button>()->Click();
  // The click only begins the fade, so the plot still plays right after it.
  EXPECT_TRUE(plot->IsPlaying());
  Frames(8);
  EXPECT_FALSE(plot->IsPlaying());
}

TEST_F(CameraEvents, APlotUIThatFailsToLoadStillLetsThePlotRun) {
  // Written and played by hand because Start would deliver the interface, and here that load has
  // to fail.
  Write(1, Plot({Ev("ScreenFadeIn", 0), Ev("End", 0.3f)}));
  Play(1);
  Frames(2);
  // The load is still waiting at this point, and the plot must neither end nor give up meanwhile.
  EXPECT_TRUE(plot->IsPlaying());
  ASSERT_TRUE(FailLoad("PlotMain"));
  Frames(6);
  EXPECT_FALSE(plot->IsPlaying());
  // A failed interface still leads to the normal end, with the callback run once.
  EXPECT_EQ(finished, 1);
}

TEST_F(SceneEvents, ProfessionVariantsPickTheirTemplate) {
  struct Case {
    // The second event value "true" asks for a variant by the local player's table id: 2 gives
    // "fly_jian_ke" and 1 gives "fly_meng_jiang". Id 7 has no suffix of its own, so the name stops
    // after the underscore.
    uint16_t tableId;
    const char* asset;
  } cases[] = {{2, "fly_jian_ke"}, {1, "fly_meng_jiang"}, {7, "fly_"}};
  for (const Case& c : cases) {
    local->configId = c.tableId;
    Start({Ev("FullAnimation", 0, {"fly", "true", "0"}), Ev("End", 20)});
    Frame();
    EXPECT_NE(Pending(c.asset), nullptr) << c.asset;
    // The newest request is the scene's, since Start's interface load came earlier in the list.
    EXPECT_EQ(loads.back().bundle, std::string("Props/Prefabs/Other/PlotAnim/") + c.asset + ".prefab");
    plot->Stop();
    Frame();
  }
}

TEST_F(SceneEvents, NamesThatLeaveTheBundleTreeFailLikeAMissingTemplate) {
  // One name climbs to the parent folder, one holds a backslash and one is an absolute path.
  for (const char* name : {"../secret", "a\\b", "/abs"}) {
    SCOPED_TRACE(name);
    Start({Ev("FullAnimation", 0, {name, "false", "0"}), Ev("End", 0)});
    // Answered loads stay in the list, so the size after Start already includes the interface.
    // Only growth past this count would mean a new request.
    const size_t before = loads.size();
    Frame();
    // Nothing was asked for; the event ended and End could end the plot.
    EXPECT_EQ(loads.size(), before);
    Frames(2);
    EXPECT_FALSE(plot->IsPlaying());
  }
}

TEST_F(SceneEvents, SkipEndsThePlotWithTheFadesAskedFor) {
  for (bool fades : {false, true}) {
    SCOPED_TRACE(fades);
    // The counter runs on across passes unless it is reset, and the check below expects exactly
    // one end per pass.
    finished = 0;
    std::vector<std::string> header;
    // Fades are on by default, so only the pass without them needs a header line.
    if (!fades) header.push_back("skip fadein:false");
    Start({Ev("FullAnimation", 0, {"scene", "false", "0"}), Ev("End", 0)}, header);
    Frame();
    ASSERT_TRUE(Deliver("scene", kSceneWithCamera));
    auto* fa = EventOf<PlotEventFullAnimation>(0);
    ASSERT_NE(fa, nullptr);
    Frames(2);
    ASSERT_TRUE(plot->IsPlaying());  // End waits for the scene
    fa->OnClickSkip();
    // Without fades the skip ends the plot within one frame. With them it is still playing after
    // 0.4 s and gets another 1.2 s to finish.
    Frames(fades ? 4 : 1);
    if (fades) {
      EXPECT_TRUE(plot->IsPlaying());  // the first fade before the skip
      Frames(12);
    }
    EXPECT_FALSE(plot->IsPlaying());
    EXPECT_EQ(finished, 1);
    Frames(2);
  }
}

TEST_F(SceneEvents, TheEventEndGivesThePlotCameraBack) {
  struct Case {
    const char* json;
    bool fail;
    // Only a scene that brings its own camera passes a view on to the plot camera. The other two
    // rows check that the camera still comes back on without one.
    bool takesPose;
  } cases[] = {{kSceneWithCamera, false, true}, {kSceneWithoutCamera, false, false}, {nullptr, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail);
    Start({Ev("FullAnimation", 0, {"scene", "false", "0"}), Ev("End", 20)});
    Frame();
    if (c.fail) {
      ASSERT_TRUE(FailLoad("scene"));
    } else {
      ASSERT_TRUE(Deliver("scene", c.json));
      // Holds for both scenes: the plot camera goes off even when the scene has no camera to
      // replace it.
      EXPECT_FALSE(PlotCamera()->enabled());
    }
    // 35 frames are 3.5 s, past the 3 s clip. A failed load ends the event at once, so two frames
    // are enough.
    Frames(c.fail ? 2 : 35);
    EXPECT_EQ(EventObject(0), nullptr);
    EXPECT_TRUE(plot->GetPlaying()->GetEvents()[0]->IsComplete());
    EXPECT_TRUE(PlotCamera()->enabled());
    if (c.takesPose) {
      EXPECT_FLOAT_EQ(PlotCamera()->fieldOfView, 40);
    }
    plot->Stop();
    Frame();
  }
}

TEST_F(SceneEvents, BossCardStarsAndStages) {
  // The card holds a single star at x = 10, which the event repeats to show the difficulty.
  const char* card = R"({"name": "PlotBossDesc", "children": [{"name": "oImgPanel", "children": [
      {"name": "NameLeft", "children": [{"name": "oTxtTitle", "components": [{"type": "Text"}]},
        {"name": "oImgNameBg", "children": [{"name": "oTxtName", "components": [{"type": "Text"}]}]}]},
      {"name": "oImgDescBg", "children": [{"name": "oTxtAbilityValue", "components": [{"type": "Text"}]},
        {"name": "oTxtDesc", "components": [{"type": "Text"}]},
        {"name": "Stars", "children": [{"name": "oImgDiffStar", "position": [10, 0, 0]}]}]}]}]})";
  struct Case {
    // Stars stand 35 apart, starting with the template's own: difficulty 3 gives 10, 45 and 80.
    // Difficulty 0 still shows one star, and 9 stops at five, the last at 10 + 4 * 35 = 150.
    int difficult;
    std::vector<float> xs;
  } cases[] = {{0, {10}}, {1, {10}}, {3, {10, 45, 80}}, {9, {10, 45, 80, 115, 150}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficult);
    Start({Ev("UIBossDescShow", 0, {"T", "Wolf", "Bite", std::to_string(c.difficult), "D", "3"}), Ev("End", 20)});
    Frame();
    ASSERT_TRUE(Deliver("PlotBossDesc", card));
    Transform* boss = plot->GetCanvas()->transform()->Find("boss_desc");
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->Find("oImgPanel/NameLeft/oImgNameBg/oTxtName")->gameObject()->GetComponent<Text>()->text, "Wolf");
    Transform* stars = boss->Find("oImgPanel/oImgDescBg/Stars");
    std::vector<float> xs;
    for (int i = 0; i < stars->childCount(); ++i) xs.push_back(stars->GetChild(i)->localPosition().x);
    EXPECT_EQ(xs, c.xs);
    // The panel is filled in while still hidden; it turns active only when the second stage
    // begins.
    EXPECT_FALSE(boss->Find("oImgPanel")->gameObject()->activeSelf());
    Frames(11);  // stage 2 after 1.2 s of plot clock
    EXPECT_FALSE(boss->Find("oImgPanel")->gameObject()->activeSelf());
    Frames(2);
    EXPECT_TRUE(boss->Find("oImgPanel")->gameObject()->activeSelf());
    plot->Stop();
    Frame();
  }

  // Time 0: gone on its first frame; a card arriving later is refused.
  Start({Ev("UIBossDescShow", 0, {"T", "Wolf", "Bite", "2", "D", "0"}), Ev("End", 20)});
  Frames(2);
  EXPECT_EQ(EventObject(0), nullptr);
  // Starts as true so that the false below must come from the event's answer. Deliver itself
  // succeeds, because the load was still waiting after its event had gone.
  bool kept = true;
  ASSERT_TRUE(Deliver("PlotBossDesc", card, &kept));
  EXPECT_FALSE(kept);
  EXPECT_EQ(plot->GetCanvas()->transform()->Find("boss_desc"), nullptr);
}

TEST_F(SceneEvents, SampleTemplatesCarryWhatThePlotFinds) {
  // Paths are matched by name, so renaming a node in the sample card would break the boss card's
  // texts without a compile error.
  const char* paths[] = {"oImgPanel/NameLeft/oTxtTitle", "oImgPanel/NameLeft/oImgNameBg/oTxtName",
                         "oImgPanel/oImgDescBg/oTxtAbilityValue", "oImgPanel/oImgDescBg/oTxtDesc"};
  Ref<GameObject> card = OvyraEngine::Template::Parse("PlotBossDesc", plot_test::SampleText("bundles/src/plot/plot_boss_desc.json"))->Instantiate();
  for (const char* p : paths) {
    Transform* t = card->transform()->Find(p);
    ASSERT_NE(t, nullptr) << p;
    EXPECT_TRUE(t->gameObject()->GetComponent<Text>()) << p;
  }
  EXPECT_NE(card->transform()->Find("oImgPanel/oImgDescBg/Stars/oImgDiffStar"), nullptr);
  Ref<GameObject> main = OvyraEngine::Template::Parse("PlotMain", plot_test::SampleText("bundles/src/plot/plot_main.json"))->Instantiate();
  ASSERT_NE(main->transform()->Find("right_top"), nullptr);
  EXPECT_TRUE(main->transform()->Find("right_top")->gameObject()->GetComponent<Button>());
  struct Case {
    const char* file;
    // Tells whether FirstCamera should find a camera in the sample; null is the expected answer
    // for the scene without one.
    bool camera;
  } scenes[] = {{"anim_camera.json", true}, {"anim_nocamera.json", false}, {"anim_jian_ke.json", true}};
  for (const Case& c : scenes) {
    Ref<GameObject> scene = OvyraEngine::Template::Parse("s", plot_test::SampleText(std::string("bundles/src/plot/") + c.file))->Instantiate();
    // Checked straight after Instantiate with no frame run, so the animation has to start by
    // itself.
    EXPECT_TRUE(scene->GetComponent<Animation>()->isPlaying()) << c.file;
    EXPECT_EQ(PlotEventUtil::FirstCamera(scene.Get()) != nullptr, c.camera) << c.file;
  }
}

}  // namespace
