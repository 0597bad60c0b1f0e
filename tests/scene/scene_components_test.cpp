// The scene objects' small components: lighting upload, mesh visibility, water, depth,
// cover scaling and the radial blur.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "engine/ui/UIElements.h"
#include "scene/FullscreenImageScaler.h"
#include "scene/RadialBlur.h"
#include "scene/SceneComponents.h"
#include "tests/scene/render_fixture.h"

namespace {

using namespace render_fixture;

// Turns image effects on for each test by changing that one fact and leaving the others as they
// are. TearDown sets it to true again, since a test may have switched it off.
class Components : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    SystemFacts f = SystemInfo::Facts();
    f.supportsImageEffects = true;
    SystemInfo::SetFacts(f);
  }
  void TearDown() override {
    SystemFacts f = SystemInfo::Facts();
    f.supportsImageEffects = true;
    SystemInfo::SetFacts(f);
    RenderFixture::TearDown();
  }
};

TEST_F(Components, TheLightingDefaultsUploadAtFirstRunAndAgainUnchanged) {
  Ref<GameObject> g = GameObject::Create("lighting");
  Ref<SceneLightingParam> p = g->AddComponent<SceneLightingParam>();
  // The pairs (1, 3) and (3, 1) hold the same number, which checks that the matrix is symmetric.
  EXPECT_FLOAT_EQ(p->envSHR.Get(1, 3), 0.142133f);
  EXPECT_FLOAT_EQ(p->envSHR.Get(3, 1), 0.142133f);
  EXPECT_FLOAT_EQ(p->envSHB.Get(3, 3), 0.807898f);
  // The array is read column by column: index 1 holds 2 and lands at row 1, column 0; index 4
  // holds 5 and lands at row 0, column 1.
  const Matrix4x4 m = SceneLightingParam::FA2M4x4({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  EXPECT_EQ(m.Get(1, 0), 2) << "element i at row i mod 4";
  EXPECT_EQ(m.Get(0, 1), 5) << "and column i div 4";
  Frame();
  const Vector4 dir = Shader::GetGlobalVector("shadow_light_newdir");
  // The expected direction has unit length: 0.995565 squared plus 0.0940723 squared is about 1.
  EXPECT_NEAR(dir.x, 0.995565f, 1e-5);
  EXPECT_NEAR(dir.y, 0, 1e-5);
  EXPECT_NEAR(dir.z, 0.0940723f, 1e-5);
  EXPECT_EQ(dir.w, 1);
  EXPECT_EQ(Shader::GetGlobalVector("shadow_light_new"), Vector4(1.8f, 1.665f, 1.573f, 0));
  EXPECT_TRUE(Shader::GetGlobalMatrix("envSHG") == p->envSHG);
  EXPECT_TRUE(Shader::GetGlobalMatrix("envRot").isIdentity());
  const auto attr = Shader::GetGlobalVectorArray("ShadowLightAttr");
  ASSERT_EQ(attr.size(), 4u);
  EXPECT_EQ(attr[3], Vector4(0.644067f, -0.737462f, -0.20329f, 0.001f));
  // A second upload must give the same globals. It would not if the first one had changed the
  // fields it reads from.
  p->SetupParams();
  EXPECT_TRUE(Shader::GetGlobalMatrix("envSHR") == p->envSHR);
  EXPECT_EQ(Shader::GetGlobalVector("shadow_light_newdir"), dir);
  EXPECT_EQ(Shader::GetGlobalVectorArray("ShadowLightAttr"), attr);
}

TEST_F(Components, AMeshHidesAtExactlyAHundredthOfItsScaleAndActsOnlyOnChanges) {
  Ref<GameObject> g = GameObject::Create("banner");
  Ref<GameObject> child = GameObject::Create("cloth");
  child->transform()->SetParent(g->transform(), false);
  Ref<MeshRenderer> r = child->AddComponent<MeshRenderer>();
  g->AddComponent<MeshScaleVisible>();
  // The limit itself counts as hidden, and the renderer sits on a child, so the component has to
  // reach below its own object.
  g->transform()->SetLocalScale(Vector3(0.01f, 1, 1));
  Frame();
  EXPECT_FALSE(r->enabled());
  r->SetEnabled(true);  // someone else's switch stays until the scale crosses again
  Frame();
  EXPECT_TRUE(r->enabled());
  // Only x is above the limit, with y and z at 0. The renderer is already on, so the next check
  // cannot show that the scale crossed back; the hiding at 0.005 does, because a component still
  // in its hidden state would not write again.
  g->transform()->SetLocalScale(Vector3(0.0101f, 0, 0));
  Frame();
  EXPECT_TRUE(r->enabled());
  g->transform()->SetLocalScale(Vector3(0.005f, 1, 1));
  Frame();
  EXPECT_FALSE(r->enabled());
}

TEST_F(Components, WaterGetsAPrivateCalmWaterMaterialAndCamerasTheirDepth) {
  // The base SetUp calls ResetKnown, so the name is registered here, before WaterHack runs in its
  // first frame.
  Shader::AddKnown(WaterHack::kWaterShader);
  Ref<GameObject> water = GameObject::Create("water");
  Ref<Material> shared = MakeRef<Material>(Shader::Named("Ombervale/Water").Get());
  Ref<MeshRenderer> r = water->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(shared.Get());
  water->AddComponent<WaterHack>();
  Ref<GameObject> c = GameObject::Create("cam");
  Ref<Camera> cam = c->AddComponent<Camera>();
  cam->depthTextureMode = DepthTextureDepthNormals;
  Ref<CameraDepth> depth = c->AddComponent<CameraDepth>();
  Frame();
  EXPECT_EQ(r->sharedMaterial()->shader()->name(), WaterHack::kWaterShader);
  EXPECT_EQ(shared->shader()->name(), "Ombervale/Water") << "the shared material is untouched";
  // The depth bit is added to the mode the camera already had, not written over it.
  EXPECT_EQ(cam->depthTextureMode, DepthTextureDepthNormals | DepthTextureDepth);
  // Clearing the mode and toggling the component without a frame in between shows that the bit is
  // set on enabling.
  cam->depthTextureMode = 0;
  depth->SetEnabled(false);
  depth->SetEnabled(true);
  EXPECT_EQ(cam->depthTextureMode, DepthTextureDepth);
}

TEST_F(Components, TheCoverScalerScalesUpToTheCanvasNeverDown) {
  struct Case {
    float canvasW, canvasH, scale;
  };
  // The scale is the largest of canvas width / 1280, canvas height / 720 and 1. For 1280 x 1440
  // the ratios are 1 and 2, giving 2; for 640 x 360 both are 0.5, so 1 wins.
  for (const Case& c : {Case{1920, 1080, 1.5f}, Case{1280, 1440, 2}, Case{640, 360, 1}}) {
    SCOPED_TRACE(c.scale);
    Ref<GameObject> canvas = GameObject::Create("Canvas");
    auto* crt = canvas->AddComponent<RectTransform>().Get();
    crt->SetSizeDelta(Vector2(c.canvasW, c.canvasH));
    Ref<GameObject> image = GameObject::Create("bg");
    auto* irt = image->AddComponent<RectTransform>().Get();
    image->transform()->SetParent(canvas->transform(), false);
    // With both anchors at one point the size delta is the image's full size, 1280 x 720, whatever
    // the canvas measures.
    irt->SetAnchorMin(Vector2(0.5f, 0.5f));
    irt->SetAnchorMax(Vector2(0.5f, 0.5f));
    irt->SetSizeDelta(Vector2(1280, 720));
    image->AddComponent<RawImage>();
    Ref<FullscreenImageScaler> s = image->AddComponent<FullscreenImageScaler>();
    Frame();
    EXPECT_TRUE(irt->localScale() == Vector3(c.scale, c.scale, 1));
    EXPECT_EQ(s->mTarget.Get(), image->GetComponent<RawImage>().Get());
    // Destroyed at once, not at the frame's end, so that the next case starts without this canvas
    // and its image.
    EngineObject::DestroyImmediate(canvas.Get());
  }
}

// Sets up a tagged main camera with a RadialBlur that has its shader and three iterations. Control
// then adds the object that drives the effect; the tests pass it no reference to the camera.
class Blur : public Components {
 protected:
  void SetUp() override {
    Components::SetUp();
    Shader::AddKnown("Hidden/RadialBlur");
    main = GameObject::Create("Main Camera");
    main->SetTag("MainCamera");
    main->AddComponent<Camera>();
    effect = main->AddComponent<RadialBlur>();
    effect->shader = Shader::Find("Hidden/RadialBlur");
    effect->iteration = 3;
  }
  // Adds a control and counts the frames the effect is on (bounded).
  RadialBlurControl* Control(float timeStart, float duration) {
    holder = GameObject::Create("blur");
    // The object stays inactive while the fields are filled, so the control's start-up code sees
    // the delay, duration and curves once SetActive(true) lets it run.
    holder->SetActive(false);
    Ref<RadialBlurControl> c = holder->AddComponent<RadialBlurControl>();
    c->timeStart = timeStart;
    c->duration = duration;
    // Strength rises from 0 to 1 as t goes from 0 to 1, while the width curve stays at 1.
    c->blurStrengthCurve = AnimationCurve::Linear(0, 0, 1, 1);
    c->blurWidthCurve = AnimationCurve::Linear(0, 1, 1, 1);
    holder->SetActive(true);
    return c.Get();
  }
  Ref<GameObject> main, holder;
  Ref<RadialBlur> effect;
};

TEST_F(Blur, ASecondLongBlurEndsOnTheFirstFrameWhereTReachesOne) {
  Control(0, 1);
  for (int i = 0; i < 3 && !effect->enabled(); ++i) Frame(0.25f);
  ASSERT_TRUE(effect->enabled());
  std::vector<float> strengths;
  int frames = 0;
  while (effect->enabled() && frames < 100) {
    strengths.push_back(effect->blurStrength);
    Frame(0.25f);
    ++frames;
  }
  EXPECT_EQ(frames, 4);
  // Steps of 0.25 s over a duration of 1 s give t = 0, 0.25, 0.5 and 0.75, and the recorded
  // strength is 500 times the curve value. The fourth frame brings t to 1 and switches the effect
  // off, so no 500 is recorded.
  EXPECT_EQ(strengths, (std::vector<float>{0, 125, 250, 375}));
  EXPECT_GE(effect->renderCount(), 3);
}

TEST_F(Blur, TheStartDelayKeepsTheEffectOffForHalfASecond) {
  Control(0.5f, 1);
  // Each check comes before its frame, at 0, 0.1, 0.2 and 0.3 s. The two frames after the loop
  // bring the total to 0.6 s, past the delay of 0.5 s.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(effect->enabled()) << i;
    Frame(0.1f);
  }
  Frame(0.1f);
  Frame(0.1f);
  EXPECT_TRUE(effect->enabled());
}

TEST_F(Blur, AZeroDurationEndsOnTheFirstFrame) {
  Control(0, 0);
  for (int i = 0; i < 3 && !effect->enabled(); ++i) Frame(0.25f);
  ASSERT_TRUE(effect->enabled());
  // Scaled time stands still in this frame, so the effect has to end because the duration is 0 and
  // not because time passed.
  Time::SetTimeScale(0);
  Frame(0.25f);
  Time::SetTimeScale(1);
  EXPECT_FALSE(effect->enabled());
}

TEST_F(Blur, WithoutImageEffectsNothingHappens) {
  SystemFacts f = SystemInfo::Facts();
  // The fact is changed before the control exists, so the control already meets it on its first
  // run and disables itself.
  f.supportsImageEffects = false;
  SystemInfo::SetFacts(f);
  RadialBlurControl* c = Control(0, 1);
  Frame();
  EXPECT_FALSE(c->enabled());
  EXPECT_FALSE(effect->enabled());
}

TEST_F(Blur, TheEffectDrawsItsPassesThroughAHiddenMaterialMadeOnFirstUse) {
  effect->blurStrength = 2;
  effect->blurWidth = 0.3f;
  effect->center = Vector2(0.25f, 0.75f);
  Frame();
  // One blit for each of the three iterations set in SetUp.
  ASSERT_EQ(effect->blits().size(), 3u);
  Material* m = effect->blits()[0].material;
  ASSERT_TRUE(m);
  EXPECT_EQ(m->GetFloat("_BlurStrength"), 2);
  EXPECT_FLOAT_EQ(m->GetFloat("_BlurWidth"), 0.3f);
  EXPECT_EQ(m->GetVector("_Center"), Vector4(0.25f, 0.75f, 0, 0));
  // This reference keeps the object's memory, so IsAlive can still be asked after the effect has
  // destroyed the material.
  Ref<Material> held(m);
  effect->SetEnabled(false);
  EXPECT_FALSE(held->IsAlive()) << "destroyed with the effect's disabling";
  Ref<GameObject> other = GameObject::Create("cam2");
  other->AddComponent<Camera>();
  // No shader is assigned to this one, so its first frame logs the message and disables it.
  Ref<RadialBlur> bare = other->AddComponent<RadialBlur>();
  Frame();
  EXPECT_TRUE(log.Has("shader missing!"));
  EXPECT_FALSE(bare->enabled());
}

}  // namespace
