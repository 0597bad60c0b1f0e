// Shadows of the UI stages: the stage camera's set-up, the receivers of the stage's own
// "Map", the projector matrix at every level and the keyword given back when the stage goes.
#include <gtest/gtest.h>

#include "engine/Collider.h"
#include "engine/Renderer.h"
#include "engine/ui/UIElements.h"
#include "scene/ShadowUISceneCamera.h"
#include "tests/scene/render_fixture.h"

namespace {

using namespace render_fixture;

// A null parent leaves the new object without one. The handle is returned so that a caller can
// hang further children or components on it.
Ref<GameObject> Child(GameObject* parent, const std::string& name) {
  Ref<GameObject> g = GameObject::Create(name);
  if (parent) g->transform()->SetParent(parent->transform(), false);
  return g;
}

// The returned material is read back from the renderer's own list, not kept from the MakeRef
// handed in, so a test looks at what the renderer reports after the set-up has changed it. The
// shader name should be one that SetUp has registered.
Ref<Material> Receiver(GameObject* parent, const std::string& shader) {
  Ref<GameObject> g = Child(parent, "ground");
  g->AddComponent<MeshCollider>();
  g->AddComponent<MeshRenderer>()->SetSharedMaterial(MakeRef<Material>(Shader::Named(shader).Get()).Get());
  return g->GetComponent<MeshRenderer>()->materials()[0];
}

// Builds a root with the children "Map" and "ShadowCamera" for each test. The stage is only
// attached by Make(); each test calls OnInitDone() itself, so it can first change the level, the
// receivers or the stage's fields.
class StageShadows : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    ShaderManager::loadObjects = nullptr;
    for (const char* n : {"Ombervale/Diffuse", "Ombervale/ShadowDiffuse", "Ombervale/Terrain3",
                          "Ombervale/ShadowTerrain", "Ombervale/CharacterShadowCast"})
      Shader::AddKnown(n);
    AddManagers();
    quality->Setup();
    // The hook is static and the replacement captures this fixture, so the former value is kept
    // here and put back in TearDown. Left in place, it would reach into a destroyed fixture during
    // a later test.
    savedTemplate = ShadowCamera::templateInstance;
    ShadowCamera::templateInstance = [this](const std::string& bundle, const std::string& name) -> Ref<GameObject> {
      // Only this exact bundle and name yield a prefab. A stage that asked for anything else would
      // get null and so no fade texture.
      if (bundle != "Props/Prefabs/Scene/_Common" || name != "ShadowFade") return nullptr;
      Ref<GameObject> g = GameObject::Create("ShadowFade(Clone)");
      g->AddComponent<RawImage>()->texture = fade;
      return g;
    };
    root = GameObject::Create("UISceneRoot");
    map = Child(root.Get(), "Map");
    holder = Child(root.Get(), "ShadowCamera");
  }
  void TearDown() override {
    ShadowCamera::templateInstance = savedTemplate;
    RenderFixture::TearDown();
  }
  // Attaches to whatever holder points at now and overwrites stage. A test that needs a second
  // stage therefore replaces holder first; the earlier component stays on its own object.
  ShadowUISceneCamera* Make() {
    stage = holder->AddComponent<ShadowUISceneCamera>();
    stage->SceneRoot = Ref<Transform>(root->transform());
    stage->ShadowColor = Color(0.1f, 0.2f, 0.3f, 0.5f);
    return stage.Get();
  }
  Ref<Texture2D> fade = MakeRef<Texture2D>("fade", 16, 16, std::vector<uint8_t>{});
  decltype(ShadowCamera::templateInstance) savedTemplate;
  Ref<GameObject> root, map, holder;
  Ref<ShadowUISceneCamera> stage;
};

// The first pass has no camera on the holder, so the set-up must add one. The second has a camera
// whose size and clip planes must survive, while projection mode, depth, clearing, mask and target
// are set either way.
TEST_F(StageShadows, SetUpMakesOrReusesTheCamera) {
  for (bool existing : {false, true}) {
    holder = Child(root.Get(), "ShadowCamera");
    Ref<Camera> configured;
    if (existing) {
      configured = holder->AddComponent<Camera>();
      configured->orthographicSize = 3.5f;
      configured->nearClipPlane = -4;
      configured->farClipPlane = 9;
    }
    Make()->OnInitDone();
    Camera* c = stage->camera();
    ASSERT_TRUE(c);
    // Guards the reuse: adding a camera beside the configured one would give two here.
    EXPECT_EQ(holder->GetComponents<Camera>().size(), 1u);
    if (existing) {
      EXPECT_EQ(c, configured.Get());
      EXPECT_EQ(c->orthographicSize, 3.5f);
      EXPECT_EQ(c->nearClipPlane, -4);
      EXPECT_EQ(c->farClipPlane, 9);
    }
    EXPECT_TRUE(c->orthographic);
    EXPECT_EQ(c->depth, -2);
    EXPECT_EQ(c->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(c->backgroundColor, Color(0, 0, 0, 0));
    // One bit per layer: only layer 24 is drawn into the shadow texture.
    EXPECT_EQ(c->cullingMask, 1 << 24);
    ASSERT_TRUE(stage->rt());
    EXPECT_EQ(c->targetTexture.Get(), stage->rt());
    EXPECT_EQ(stage->rt()->width(), 1024);
    EXPECT_EQ(stage->rt()->depth(), 0);
    EXPECT_EQ(stage->rt()->format(), RenderTextureFormat::RGB565);
    ASSERT_TRUE(c->replacementShader());
    EXPECT_EQ(c->replacementShader()->name(), "Ombervale/CharacterShadowCast");
    EXPECT_EQ(c->replacementTag(), "RenderType");
  }
}

// The first stage has no fade of its own and gets the prefab's. The second is given one before
// OnInitDone(), which must then leave it alone.
TEST_F(StageShadows, FadeTextureConfiguredStaysAndEmptyIsFilled) {
  Make()->OnInitDone();
  EXPECT_EQ(stage->ShadowFadeTexture, fade);
  holder = Child(root.Get(), "second");
  Ref<Texture2D> own = MakeRef<Texture2D>("own", 8, 8, std::vector<uint8_t>{});
  Make();
  stage->ShadowFadeTexture = own;
  stage->OnInitDone();
  EXPECT_EQ(stage->ShadowFadeTexture, own);
}

TEST_F(StageShadows, ReceiversOfTheDirectChildMapGetShadowsAtALevelWithout) {
  quality->set_level(QualityLevels::Low);
  // Without this precondition the later check that the keyword is on would prove nothing, as the
  // level might have switched it on already.
  ASSERT_FALSE(Shader::IsKeywordEnabled("SHADOW_ON"));
  Ref<Material> ground = Receiver(map.Get(), "Ombervale/Diffuse");
  Ref<GameObject> deeper = Child(Child(root.Get(), "Holder").Get(), "Map");
  Ref<Material> far = Receiver(deeper.Get(), "Ombervale/Terrain3");
  Make()->OnInitDone();

  EXPECT_TRUE(Shader::IsKeywordEnabled("SHADOW_ON"));
  EXPECT_TRUE(holder->activeSelf());
  // The key joins the old and the new shader name. Had the deeper Map been searched as well, its
  // terrain material would have added a second entry under another key.
  ASSERT_EQ(stage->shadowMats().size(), 1u);
  EXPECT_EQ(stage->shadowMats().begin()->first, "Ombervale/Diffuse->Ombervale/ShadowDiffuse");
  EXPECT_EQ(ground->shader()->name(), "Ombervale/ShadowDiffuse");
  EXPECT_EQ(ground->GetTexture("_ShadowFade"), fade.Get());
  EXPECT_EQ(ground->GetRenderTexture("_Shadow"), stage->rt());
  // Neither Make() nor this test sets a strength, so 0.4 comes from the set-up; the 0.5 in the
  // shadow colour is a separate value.
  EXPECT_FLOAT_EQ(ground->GetFloat("_ShadowStrength"), 0.4f);
  EXPECT_EQ(ground->GetColor("_ShadowColor"), Color(0.1f, 0.2f, 0.3f, 0.5f));
  EXPECT_EQ(far->shader()->name(), "Ombervale/Terrain3") << "a grandchild Map is not searched";
}

TEST_F(StageShadows, ProjectorMatrixEveryFrameAtEveryLevelWhileActive) {
  quality->set_level(QualityLevels::Low);
  Make();
  // The identity serves as a marker: if it is still there after a frame, nothing has written the
  // matrix.
  Shader::SetGlobalMatrix("shadow_projector", Matrix4x4::identity());
  Frame();
  EXPECT_EQ(Shader::GetGlobalMatrix("shadow_projector"), Matrix4x4::identity()) << "nothing before the set-up";
  stage->OnInitDone();
  holder->transform()->SetPosition({1, 2, 3});
  Frame();
  Camera* c = stage->camera();
  // The view matrix stands on the right, so a world point goes into the camera's space first and
  // is projected after that. The camera is moved before the frame, so the expected view is not
  // that of a camera at the origin.
  const Matrix4x4 want = c->projectionMatrix() * c->worldToCameraMatrix();
  EXPECT_EQ(Shader::GetGlobalMatrix("shadow_projector"), want);
  // The global keeps its last value, so the marker must be written again before the inactive frame
  // can show anything.
  Shader::SetGlobalMatrix("shadow_projector", Matrix4x4::identity());
  holder->SetActive(false);
  Frame();
  EXPECT_EQ(Shader::GetGlobalMatrix("shadow_projector"), Matrix4x4::identity());
}

TEST_F(StageShadows, ClosingTheStageGivesTheKeywordBack) {
  struct Case {
    QualityLevels level;
    bool destroy;
    // The keyword's expected state once the stage is gone, which is the level's own: off at Low,
    // on at Medium. A stage that simply switched it off would break the Medium case.
    bool after;
  };
  const Case cases[] = {
      {QualityLevels::Low, true, false},
      {QualityLevels::Low, false, false},
      {QualityLevels::Medium, true, true},
  };
  for (const Case& c : cases) {
    quality->set_level(c.level);
    holder = Child(root.Get(), "ShadowCamera");
    Make()->OnInitDone();
    EXPECT_TRUE(Shader::IsKeywordEnabled("SHADOW_ON"));
    if (c.destroy)
      EngineObject::DestroyImmediate(holder.Get());
    else
      stage->SetEnabled(false);
    EXPECT_EQ(Shader::IsKeywordEnabled("SHADOW_ON"), c.after) << static_cast<int>(c.level);
    if (!c.destroy) {
      // Switching off and on again must leave the bookkeeping balanced: the stage takes the
      // keyword back here, and the destruction below has to release it a second time.
      stage->SetEnabled(true);
      EXPECT_TRUE(Shader::IsKeywordEnabled("SHADOW_ON")) << "back on: the stage shows its shadows again";
      EngineObject::DestroyImmediate(holder.Get());
      EXPECT_EQ(Shader::IsKeywordEnabled("SHADOW_ON"), c.after);
    }
  }
}

TEST_F(StageShadows, SecondSetUpIsRefusedAndDestroyReleasesTheTexture) {
  // The count covers all temporary textures alive, so the test compares with this starting value
  // instead of zero.
  const int live = RenderTexture::LiveTemporaryCount();
  Receiver(map.Get(), "Ombervale/Diffuse");
  Make()->OnInitDone();
  stage->OnInitDone();
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), live + 1);
  // A repeated search would have listed the same receiver twice.
  EXPECT_EQ(stage->shadowMats().begin()->second->mats.size(), 1u);
  EXPECT_EQ(log.Count(LogType::Error), 1);
  // Only the component is destroyed, not its object, so the release has to come from the stage
  // itself.
  EngineObject::DestroyImmediate(stage.Get());
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), live);
}

// The search for receivers finds no Map and ends with an empty list; that must not stop the steps
// after it, so the keyword is still expected on.
TEST_F(StageShadows, WithoutAMapTheCameraStillRenders) {
  EngineObject::DestroyImmediate(map.Get());
  Make()->OnInitDone();
  EXPECT_TRUE(stage->shadowMats().empty());
  EXPECT_TRUE(stage->camera());
  EXPECT_TRUE(Shader::IsKeywordEnabled("SHADOW_ON"));
}

// Pins the order of the set-up. Camera and texture come first, then the receivers, where the null
// root throws, then the fade and the keyword. Whatever precedes the throw is present afterwards,
// whatever follows it is not.
TEST_F(StageShadows, WithoutASceneRootTheCameraIsSetUpAndTheCallFails) {
  quality->set_level(QualityLevels::Low);
  const int live = RenderTexture::LiveTemporaryCount();
  Receiver(map.Get(), "Ombervale/Diffuse");
  Make()->SceneRoot = nullptr;
  EXPECT_THROW(stage->OnInitDone(), NullReferenceException);
  ASSERT_TRUE(stage->camera());
  EXPECT_EQ(stage->camera()->targetTexture.Get(), stage->rt());
  EXPECT_TRUE(stage->shadowMats().empty());
  EXPECT_FALSE(stage->ShadowFadeTexture) << "the fade comes after the receivers";
  EXPECT_FALSE(Shader::IsKeywordEnabled("SHADOW_ON"));
  // Set up all the same: a second call is refused and takes no second texture.
  stage->SceneRoot = Ref<Transform>(root->transform());
  stage->OnInitDone();
  EXPECT_EQ(log.Count(LogType::Error), 1);
  // The one extra texture is the one taken by the call that threw; the stage still holds it.
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), live + 1);
}

}  // namespace
