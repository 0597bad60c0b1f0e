// Headless render state: shader assets and lookup, per-renderer materials, temporary render
// textures and curves.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/ImageEffect.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/bundle/Template.h"
#include "engine/core/ProcessState.h"
#include "tests/support/LogCapture.h"

using namespace OvyraEngine;

namespace {

// Gives each test fresh process state. The log is a member, so it is built before SetUp and
// outlives TearDown, and it also hears what the resets themselves report.
class RenderState : public ::testing::Test {
 protected:
  void SetUp() override { ProcessState::ResetAll(); }
  void TearDown() override {
    Resources::Clear();
    ProcessState::ResetAll();
  }
  OvyraTest::LogCapture log;
};

TEST_F(RenderState, AShaderAssetCarriesItsFullNameAndTagsAndBecomesFindable) {
  BundleWriter w;
  w.Add(BundleAssetKind::Shader, "Terrain3",
        std::string(R"({"name": "Ombervale/Terrain3", "tags": {"RenderType": "Opaque"}})"));
  // An unsupported shader is still a valid asset: it loads without an error and only isSupported
  // is false. The next one has no name, so its load gives null and one logged error.
  w.Add(BundleAssetKind::Shader, "Old", std::string(R"({"name": "Ombervale/Old", "supported": false})"));
  w.Add(BundleAssetKind::Shader, "Broken", std::string(R"({"tags": {}})"));
  auto b = AssetBundle::LoadFromMemory(w.Build(), "Props/Shader");
  ASSERT_TRUE(b);
  EXPECT_FALSE(Shader::Find("Ombervale/Terrain3")) << "unknown to the renderer before it is loaded";
  Ref<Shader> s = b->LoadAsset<Shader>("Terrain3");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name(), "Ombervale/Terrain3");
  EXPECT_EQ(s->GetTag("RenderType"), "Opaque");
  EXPECT_EQ(s->GetTag("Queue"), "");
  EXPECT_TRUE(s->isSupported);
  // Loading the asset is what makes it findable, under the full name in its data and not under the
  // short bundle name Terrain3.
  EXPECT_EQ(Shader::Find("Ombervale/Terrain3"), s);
  EXPECT_EQ(Shader::Named("Ombervale/Terrain3"), s) << "one shader per full name";
  EXPECT_FALSE(b->LoadAsset<Shader>("Old")->isSupported);
  EXPECT_FALSE(b->LoadAsset<Shader>("Broken"));
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Props/Shader: shader Broken is damaged"}));
}

TEST_F(RenderState, TheRenderersLookupKnowsTheBuiltInList) {
  // The list mixes line endings, a trailing space and an empty line. "Mobile/Diffuse " must be
  // found without its space, and the empty line must not turn into a findable empty name.
  Resources::Register("ShaderList", MakeRef<TextAsset>("ShaderList", "Unlit/Texture\r\nMobile/Diffuse \n\n"));
  // Comes after the list is registered, so that the lookups below work from the new list.
  Shader::ResetKnown();
  EXPECT_TRUE(Shader::Find("Unlit/Texture"));
  EXPECT_TRUE(Shader::Find("Mobile/Diffuse"));
  EXPECT_FALSE(Shader::Find("Ombervale/Nothing"));
  EXPECT_FALSE(Shader::Find(""));
}

TEST_F(RenderState, EachRendererCopiesAllItsMaterialsOnce) {
  Ref<Template> t = Template::Parse("prop", R"({"components": [
      {"type": "MeshCollider"},
      {"type": "MeshRenderer", "fields": {"materials": [{"shader": "A"}, {"shader": "B"}]}}]})");
  Ref<GameObject> a = t->Instantiate();
  // Copies the built object, not the template, so both renderers begin with the same two material
  // objects.
  Ref<GameObject> b = EngineObject::Instantiate(a.Get());
  EXPECT_TRUE(a->GetComponent<MeshCollider>());
  Ref<MeshRenderer> ra = a->GetComponent<MeshRenderer>();
  Ref<MeshRenderer> rb = b->GetComponent<MeshRenderer>();
  ASSERT_EQ(ra->sharedMaterials().size(), 2u);
  EXPECT_EQ(ra->sharedMaterials()[1], rb->sharedMaterials()[1]) << "copies share until they ask";
  // Asking for materials gives ra its own copies and puts them in its shared list too, while rb
  // keeps the originals. Later calls, material() included, return these same copies.
  const auto mats = ra->materials();
  ASSERT_EQ(mats.size(), 2u);
  EXPECT_NE(mats[1], rb->sharedMaterials()[1]);
  EXPECT_EQ(mats[1]->shader()->name(), "B");
  EXPECT_EQ(ra->materials(), mats) << "made once";
  EXPECT_EQ(ra->sharedMaterials(), mats);
  EXPECT_EQ(ra->material(), mats[0].Get());
}

TEST_F(RenderState, TemporaryTexturesAreCountedUntilReleasedOnce) {
  // The count is compared with its starting value, so the test does not need it to be zero here.
  const int before = RenderTexture::LiveTemporaryCount();
  Ref<RenderTexture> rt = RenderTexture::GetTemporary(1024, 512, 0, RenderTextureFormat::RGB565);
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), before + 1);
  Ref<GameObject> g = GameObject::Create("cam");
  Ref<Camera> cam = g->AddComponent<Camera>();
  cam->targetTexture = rt;
  // 1024 / 512 = 2.
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f) << "a target gives its own aspect";
  RenderTexture::ReleaseTemporary(rt.Get());
  // A second release of the same texture, like a release of null, must not lower the count again.
  RenderTexture::ReleaseTemporary(rt.Get());
  RenderTexture::ReleaseTemporary(nullptr);
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), before);
}

TEST_F(RenderState, CurvesInterpolateBetweenKeysAndHoldBeyondThem) {
  // The keys are given out of order and have to be sorted by time: (0,0), (1,10), (2,10). At 0.5
  // the value is halfway from 0 to 10, so 5; before the first key and after the last, the end
  // values 0 and 10 hold.
  AnimationCurve c({{1, 10}, {0, 0}, {2, 10}});
  EXPECT_EQ(c.Evaluate(-1), 0);
  EXPECT_EQ(c.Evaluate(0.5f), 5);
  EXPECT_EQ(c.Evaluate(1.5f), 10);
  EXPECT_EQ(c.Evaluate(9), 10);
  // A curve without keys evaluates to 0.
  EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0);
}

}  // namespace
