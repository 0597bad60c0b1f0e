// UI particles clipped to the mask above them through shared masked materials.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/ui/Mask.h"
#include "fx/UIParticle.h"
#include "tests/support/LogCapture.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Checks how UIParticle swaps the materials of an effect's renderers for masked ones and hands
// them back. SetUp builds the UI camera, the canvas and the known shaders before any effect
// exists, because the mask area and the masked material are worked out as soon as the component is
// added. Each test hangs an effect under a mask, adds UIParticle last, then reads the renderers'
// shared materials and the static list of entries with their use counts.
class UIParticles : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    Ref<GameObject> camObj = GameObject::Create("UICamera");
    cam = camObj->AddComponent<Camera>();
    // With orthographicSize 10 the view is 20 units high, and the expected mask areas below are
    // derived from that height.
    cam->orthographic = true;
    cam->orthographicSize = 10;
    camObj->transform()->SetPosition(Vector3(0, 0, -10));
    UIParticle::SetUICamera(cam.Get());
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    additive = Ref<Material>(new Material(Shader::Named("Particles/Additive").Get()));
    additive->SetName("spark");
    // The masked shaders come with the UI shader bundle in the client.
    Shader::AddKnown("Ombervale/UIParticlesAdditive");
    Shader::AddKnown("Ombervale/UIParticlesAlphaBlend");
  }
  void TearDown() override {
    Engine::Reset();
  }
  // A mask of the given size under the canvas.
  Ref<GameObject> MaskObj(const char* name, float size) {
    Ref<GameObject> m = GameObject::Create(name);
    // The RectTransform has to be added before the cast below, which is unchecked and relies on
    // the object's transform being one.
    m->AddComponent<RectTransform>();
    auto* rt = static_cast<RectTransform*>(m->transform());
    rt->SetParent(canvas->transform(), false);
    rt->SetSizeDelta(Vector2(size, size));
    m->AddComponent<Mask>();
    return m;
  }
  // An effect object under parent with n renderers of the material.
  static Ref<GameObject> Effect(Transform* parent, Material* mat, int n) {
    // The object comes back without a UIParticle, so that a test can add it once parent and
    // renderers are in place.
    Ref<GameObject> fx = GameObject::Create("fx");
    fx->transform()->SetParent(parent, false);
    for (int i = 0; i < n; ++i) {
      Ref<GameObject> c = GameObject::Create("part");
      c->transform()->SetParent(fx->transform(), false);
      c->AddComponent<ParticleSystemRenderer>()->SetSharedMaterial(mat);
    }
    return fx;
  }
  static std::vector<Material*> Mats(GameObject* go) {
    std::vector<Material*> out;
    // Passing true includes inactive children; without it the list would be empty after an effect
    // is switched off, which is when the restored defaults are checked.
    for (auto& r : go->GetComponentsInChildren<Renderer>(true)) out.push_back(r->sharedMaterial());
    return out;
  }

  Ref<Camera> cam;
  Ref<GameObject> canvas;
  Ref<Material> additive;
};

TEST_F(UIParticles, RenderersUnderOneMaskShareOneMaskedMaterialUntilBothRelease) {
  Ref<GameObject> mask = MaskObj("mask", 4);
  Ref<GameObject> fx = Effect(mask->transform(), additive.Get(), 2);
  Ref<UIParticle> clip = fx->AddComponent<UIParticle>();
  auto mats = Mats(fx.Get());
  ASSERT_EQ(mats.size(), 2u);
  EXPECT_EQ(mats[0], mats[1]);
  EXPECT_NE(mats[0], additive.Get());
  EXPECT_EQ(mats[0]->shader()->name(), "Ombervale/UIParticlesAdditive");
  ASSERT_EQ(UIParticle::m_List().size(), 1u);
  // The count is per renderer, not per component: one UIParticle over two renderers gives one
  // entry with count 2.
  EXPECT_EQ(UIParticle::m_List()[0].count, 2);
  // The mask's area in the UI camera's viewport: 4 units of a 20-unit high view.
  Vector4 area = mats[0]->GetVector("_Mask");
  // The area runs over a range of 2 for the full height, so a 4-unit mask spans 4 / 20 * 2 = 0.4.
  EXPECT_NEAR(area.w - area.y, 0.4f, 1e-4f);
  // This reference outlives the release, so the check at the end shows that the material was
  // explicitly destroyed and did not just lose its last holder.
  Ref<Material> masked(mats[0]);
  fx->SetActive(false);  // disabled: defaults back, counts given up
  EXPECT_EQ(Mats(fx.Get()), (std::vector<Material*>{additive.Get(), additive.Get()}));
  EXPECT_TRUE(UIParticle::m_List().empty());
  EXPECT_FALSE(Alive(masked));
}

TEST_F(UIParticles, TwoMasksMakeTwoMaterialsAndOtherShadersKeepTheirs) {
  Ref<GameObject> a = MaskObj("a", 4), b = MaskObj("b", 6);
  Effect(a->transform(), additive.Get(), 1)->AddComponent<UIParticle>();
  Effect(b->transform(), additive.Get(), 1)->AddComponent<UIParticle>();
  // Both effects start from the same material, so the mask is part of what tells entries apart.
  EXPECT_EQ(UIParticle::m_List().size(), 2u);
  Ref<Material> diffuse(new Material(Shader::Named("Legacy/Diffuse").Get()));
  Ref<GameObject> plain = Effect(a->transform(), diffuse.Get(), 1);
  plain->AddComponent<UIParticle>();
  EXPECT_EQ(Mats(plain.Get()), (std::vector<Material*>{diffuse.Get()}));
  // A material already on a UI-particle shader is refused with the error, and kept.
  OvyraTest::LogCapture log;
  Ref<Material> ui(new Material(Shader::Named("Ombervale/UIParticlesAlphaBlend").Get()));
  // The expected error ends in this material name, so it has to be set before the component is
  // added.
  ui->SetName("glow");
  Ref<GameObject> already = Effect(a->transform(), ui.Get(), 1);
  already->AddComponent<UIParticle>();
  EXPECT_EQ(Mats(already.Get()), (std::vector<Material*>{ui.Get()}));
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "can use ShaderUIParticlesAdditive or ShaderUIParticlesAlphaBlend on UIParticle , "
                              "shader name = glow"}));
}

TEST_F(UIParticles, AnEffectMovedOutOfItsMaskGetsItsDefaultsBack) {
  Ref<GameObject> mask = MaskObj("mask", 4);
  Ref<GameObject> fx = Effect(mask->transform(), additive.Get(), 1);
  Ref<UIParticle> clip = fx->AddComponent<UIParticle>();
  EXPECT_FALSE(clip->CurMatIsDefault());
  // The move happens while the effect is inactive; enabling it again searches for a mask from the
  // new parent.
  fx->SetActive(false);
  fx->transform()->SetParent(canvas->transform(), false);  // the canvas ends the search
  fx->SetActive(true);
  EXPECT_TRUE(clip->CurMatIsDefault());
  EXPECT_EQ(Mats(fx.Get()), (std::vector<Material*>{additive.Get()}));
  EXPECT_TRUE(UIParticle::m_List().empty());
}

TEST_F(UIParticles, ResetMaskUpdatesEveryEntryOfThatMask) {
  Ref<GameObject> mask = MaskObj("mask", 4);
  Ref<GameObject> fx = Effect(mask->transform(), additive.Get(), 1);
  fx->AddComponent<UIParticle>();
  // The pointer is taken before the resize and read after the reset, so the existing material must
  // be updated in place. The call gets the canvas, and the mask below it is still reached: 8 / 20
  // * 2 = 0.8.
  Material* m = Mats(fx.Get())[0];
  static_cast<RectTransform*>(mask->transform())->SetSizeDelta(Vector2(8, 8));
  UIParticle::ResetMask(canvas.Get());
  Vector4 area = m->GetVector("_Mask");
  EXPECT_NEAR(area.w - area.y, 0.8f, 1e-4f);
  EXPECT_NE(UIParticle::GetMaskIdForShader(), -99);
}

}  // namespace
