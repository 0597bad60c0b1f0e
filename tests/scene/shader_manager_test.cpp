// Shader preloading, lookup and the brightness fade.
#include <gtest/gtest.h>

#include "engine/Resources.h"
#include "engine/core/Clock.h"
#include "engine/core/TextFormat.h"
#include "tests/scene/render_fixture.h"

namespace {

using namespace render_fixture;

Ref<Object> ShaderAsset(const std::string& fullName) { return Shader::Named(fullName); }

// One captured call to the loader. The test keeps the callback and so decides when a stage is
// answered, with what, or not at all.
struct Request {
  std::string bundle;
  std::vector<std::optional<std::string>> names;
  std::function<void(const ShaderManager::Objects&)> done;
};

class ShaderLoad : public RenderFixture {
 protected:
  void SetUp() override {
    // The base SetUp goes first because it saves the real loader, which TearDown puts back. The
    // replacement records requests without answering them and is in place before the managers are
    // created.
    RenderFixture::SetUp();
    ShaderManager::loadObjects = [this](const std::string& b, std::vector<std::optional<std::string>> n,
                                        std::function<void(const ShaderManager::Objects&)> d) {
      requests.push_back({b, std::move(n), std::move(d)});
    };
    AddManagers();
  }
  // Starts the loading routine on the manager; true once it ended.
  void Start() {
    // The manager and the flag are passed as parameters, which are copied into the coroutine's
    // frame. Captures would live in the temporary lambda, which is gone once this statement ends,
    // while the routine may still be waiting. The routine runs up to its first wait inside this
    // call, so the first request is there without a frame.
    shaders->StartCoroutine([](ShaderManager* m, bool* done) -> Routine {
      co_await m->LoadShaders();
      *done = true;
    }(shaders.Get(), &finished));
  }
  static ShaderManager::Objects Answer(std::vector<Ref<Object>> items) {
    return MakeRef<ObjectArray>(TypeOf<Object>(), std::move(items));
  }
  void Drive(int frames) {
    // Stops early once the routine has ended, so the number of frames is an upper limit.
    for (int i = 0; i < frames && !finished; ++i) Frame();
  }
  std::vector<Request> requests;
  bool finished = false;
};

TEST_F(ShaderLoad, StagesFileEachShaderUnderItsFullNameAndLogRejectsOfTheFirstOnly) {
  Start();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].bundle, "Props/Shader");
  ASSERT_EQ(requests[0].names.size(), 29u);
  EXPECT_EQ(*requests[0].names[0], "Terrain3");
  EXPECT_EQ(*requests[0].names[28], "BumpedSpecularTransparent");
  Drive(3);
  EXPECT_EQ(requests.size(), 1u) << "the second stage waits for the first";

  // Present, missing, not a shader, a full name already present.
  requests[0].done(Answer({ShaderAsset("Ombervale/Terrain3"), nullptr, MakeRef<TextAsset>("Water", "x"),
                           ShaderAsset("Ombervale/Terrain3"), ShaderAsset("Ombervale/Cutout")}));
  Drive(2);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].bundle, "PropsUI/Shader");
  EXPECT_EQ(requests[1].names.size(), 7u);
  // This stage also gets an object that is not a shader, but no message for it appears in the
  // expected errors below.
  requests[1].done(Answer({MakeRef<TextAsset>("UIImageGray", "x"), ShaderAsset("Ombervale/UIImageRT")}));
  Drive(3);
  ASSERT_TRUE(finished);

  // The null entry logs nothing. The repeated Terrain3 in fourth place is reported as Diffuse, a
  // name that none of the answered objects carries, so the message uses the name requested at that
  // position.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"shader cast error Water", "shader cast error Diffuse"}));
  EXPECT_EQ(shaders->ShaderCount(), 3u);
  for (const char* n : {"Ombervale/Terrain3", "Ombervale/Cutout", "Ombervale/UIImageRT"}) EXPECT_TRUE(shaders->HasShader(n)) << n;
  EXPECT_FALSE(shaders->HasShader("Terrain3")) << "keyed by the shader's own name, not the asset's";
  EXPECT_EQ(log.CountContaining("-=--- cost time LoadShaders(Load), "), 1);
  EXPECT_TRUE(Shader::IsKeywordEnabled("BRIGHTNESS_ON"));
  // Loading sets the global to half grey while the manager's target stays white; the two are
  // separate values.
  EXPECT_EQ(Shader::GetGlobalColor("_Brightness"), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(shaders->GetTargetBrightness(), Color::white());
}

TEST_F(ShaderLoad, AFailedBundleEndsItsStageAndLookupsFallBackToTheRenderer) {
  Shader::AddKnown("Ombervale/Terrain3");
  Start();
  ASSERT_EQ(requests.size(), 1u);
  // A null answer stands for a failed bundle: it is logged and the second stage still starts. The
  // empty answer to that stage simply ends it.
  requests[0].done(nullptr);
  Drive(2);
  ASSERT_EQ(requests.size(), 2u);
  requests[1].done(Answer({}));
  Drive(2);
  ASSERT_TRUE(finished);
  EXPECT_EQ(log.CountContaining("Props/Shader failed"), 1);
  EXPECT_EQ(shaders->ShaderCount(), 0u);
  // Nothing was loaded, so the result comes from the name registered with AddKnown.
  EXPECT_EQ(shaders->FindShader("Ombervale/Terrain3"), Shader::Named("Ombervale/Terrain3").Get());
}

TEST_F(ShaderLoad, ABundleThatNeverAnswersEndsItsStageAfterThirtySecondsOfRealTime) {
  ManualClock clock;
  // Installed before Start so that the wait is measured on this clock from its beginning.
  ScopedClock scope(clock);
  Start();
  // 29 s is still inside the limit of 30 s, and the next 1.5 s make 30.5. The frames themselves
  // add only about one second of engine time, so the limit cannot be running on that.
  for (int i = 0; i < 29; ++i) {
    clock.AdvanceSeconds(1);
    Frame();
  }
  EXPECT_EQ(requests.size(), 1u);
  clock.AdvanceSeconds(1.5);
  Frame();
  Frame();
  ASSERT_EQ(requests.size(), 2u) << "the first stage gave up";
  EXPECT_EQ(log.CountContaining("Props/Shader did not answer within 30 s"), 1);
  // A late answer finds the stage closed.
  requests[0].done(Answer({ShaderAsset("Ombervale/Terrain3")}));
  requests[1].done(Answer({}));
  Drive(2);
  EXPECT_TRUE(finished);
  EXPECT_EQ(shaders->ShaderCount(), 0u);
}

TEST_F(ShaderLoad, WithoutALoaderTheStagesEndAtOnce) {
  ShaderManager::loadObjects = nullptr;
  Start();
  // No frame has run: with no loader neither stage waits, and each of the two logs its message
  // inside Start.
  EXPECT_TRUE(finished);
  EXPECT_EQ(log.CountContaining("no loader"), 2);
}

TEST_F(ShaderLoad, TheLowCharacterShaderCountsAsLowOnlyAfterLoading) {
  EXPECT_FALSE(ShaderManager::IsLowerShader("Ombervale/CharacterLow"));
  Start();
  // No request has been answered yet, so the name is entered when loading starts, not when a
  // bundle arrives.
  EXPECT_TRUE(ShaderManager::IsLowerShader("Ombervale/CharacterLow"));
  EXPECT_FALSE(ShaderManager::IsLowerShader("Ombervale/Character"));
  EXPECT_FALSE(ShaderManager::IsLowerShader(""));
}

class ShaderLookup : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    ShaderManager::loadObjects = nullptr;
    AddManagers();
  }
};

TEST_F(ShaderLookup, ARendererOnlyNameIsFoundEveryTimeAndNeverCached) {
  Shader::AddKnown("Unlit/Texture");
  Shader* a = shaders->FindShader("Unlit/Texture");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(shaders->FindShader("Unlit/Texture"), a);
  EXPECT_EQ(shaders->ShaderCount(), 0u);
  EXPECT_EQ(shaders->FindShader("No/Such"), nullptr);
  // The two successful lookups log nothing; only the unknown name leaves an error.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"FindShader can not find No/Such"}));
}

TEST_F(ShaderLookup, TheUIMaterialsAreMadeOnceAndShared) {
  Shader::AddKnown("Ombervale/UIImageGray");
  Material* gray = shaders->GetMaterialUIGray();
  ASSERT_NE(gray, nullptr);
  EXPECT_EQ(gray->shader()->name(), "Ombervale/UIImageGray");
  EXPECT_EQ(shaders->GetMaterialUIGray(), gray);
  EXPECT_NE(shaders->GetMaterialUIFocusMask(), gray);
  EXPECT_EQ(shaders->GetMaterialUIFocusMask(), shaders->GetMaterialUIFocusMask());
}

TEST_F(ShaderLookup, WarmingMarksTheLoadedShaders) {
  Ref<Shader> s = Shader::Named("Ombervale/Terrain3");
  // Called directly on the test's own thread, so the flag can be read straight afterwards.
  ShaderManager::WarmThread();
  EXPECT_TRUE(s->warmed);
}

class Brightness : public ShaderLookup {
 protected:
  // Frames until the fade ends (bounded).
  int FramesToEnd() {
    int n = 0;
    // A negative brightnessT means that no fade is running. The limit of 1000 keeps a fade that
    // does not end from hanging the test.
    while (shaders->brightnessT() >= 0 && n < 1000) {
      Frame();
      ++n;
    }
    return n;
  }
};

TEST_F(Brightness, TheFirstFadeBlendsFromWhiteNotFromTheLoadedGrey) {
  shaders->SetGlobalBrightness(Color(0.5f, 0.5f, 0.5f, 1));
  shaders->SetTargetBrightness(Color::black(), false);
  Frame();
  // One frame of 1/30 s is 1/60 of a fade that lasts 2 s. From white to black the first frame
  // gives 1 - 1/60, about 0.983; a start from the grey set above would give less than 0.5.
  const float k = 1.0f / 60;
  const Color c = Shader::GetGlobalColor("_Brightness");
  EXPECT_NEAR(c.r, 1 - k, 1e-4);
  EXPECT_NEAR(c.a, 1, 1e-6);
}

TEST_F(Brightness, ASteadyThirtiethOfASecondReachesTheTargetInAboutSixtyFrames) {
  Frame();  // the smoothed frame time settles on the first frame
  shaders->SetTargetBrightness(Color(0.2f, 0.4f, 0.6f, 1), false);
  // 2 s at 30 frames a second is 60 frames; one more or less allows for rounding in the summed
  // steps.
  EXPECT_NEAR(FramesToEnd(), 60, 1);
  EXPECT_EQ(Shader::GetGlobalColor("_Brightness"), Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(shaders->brightness(), Color(0.2f, 0.4f, 0.6f, 1));
  Frame();
  EXPECT_EQ(Shader::GetGlobalColor("_Brightness"), Color(0.2f, 0.4f, 0.6f, 1)) << "idle leaves it";
}

TEST_F(Brightness, ASecondFadeMidwayRestartsFromTheStartColour) {
  Frame();
  shaders->SetTargetBrightness(Color::black(), false);
  for (int i = 0; i < 30; ++i) Frame();
  // After 30 of 60 frames the blend is half way, 1 - 30/60 = 0.5. The tolerance of 0.02 covers one
  // frame, 1/60.
  EXPECT_NEAR(Shader::GetGlobalColor("_Brightness").r, 0.5f, 0.02f);
  shaders->SetTargetBrightness(Color::red(), false);
  Frame();
  const Color c = Shader::GetGlobalColor("_Brightness");
  EXPECT_NEAR(c.r, 1, 1e-4) << "from white, not from the half-way grey";
  // Red has no green, so from white this channel falls by 1/60 in the first frame. From the
  // half-way grey it would be near 0.5.
  EXPECT_NEAR(c.g, 1 - 1.0f / 60, 1e-3);
}

TEST_F(Brightness, AnImmediateSetAppliesAtOnceAndStopsAFade) {
  shaders->SetTargetBrightness(Color::black(), false);
  // The immediate set also puts brightnessT at -1; otherwise the next frame would carry on the
  // fade to black and overwrite the blue.
  shaders->SetTargetBrightness(Color::blue(), true);
  EXPECT_EQ(Shader::GetGlobalColor("_Brightness"), Color::blue());
  EXPECT_EQ(shaders->brightnessT(), -1);
  Frame();
  EXPECT_EQ(Shader::GetGlobalColor("_Brightness"), Color::blue());
}

TEST_F(Brightness, FrameTimeFollowsTheClockEveryFrame) {
  for (int i = 0; i < 3; ++i) {
    Frame(0.25f);
    // The global holds the total time and not the length of a frame: three frames of 0.25 s end at
    // 0.75.
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("FrameTime"), Time::time());
  }
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("FrameTime"), 0.75f);
}

}  // namespace
