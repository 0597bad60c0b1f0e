// Layers, per-renderer character materials, visibility and the pet rules.
#include "tests/actors/actor_fixture.h"

using namespace actor_fixture;

namespace {

using ActorMaterial = ActorFixture;

// The body is handed straight to setMaterial, so no load or frame is involved. The layer goes to
// both renderers, while the material copy depends on the shader: "Ombervale/Character/Body" gets
// one, "Legacy/Diffuse" does not.
TEST_F(ActorMaterial, OnlyCharacterMaterialsAreCopiedAndEveryRendererTakesTheLayer) {
  Ref<Player> a = MakeRef<Player>();
  ASSERT_TRUE(a->Init(ActorType::ePlayer, 2, 1, 0));
  ActorMgr::AddActor(a.Get());
  Ref<Template> t = Template::Parse("m", kBody);
  Ref<GameObject> m = t->Instantiate();
  a->setMaterial(m.Get());
  auto body = m->transform()->Find("body")->gameObject()->GetComponent<Renderer>();
  auto cloak = m->transform()->Find("cloak")->gameObject()->GetComponent<Renderer>();
  EXPECT_EQ(body->gameObject()->layer(), 9);
  EXPECT_EQ(cloak->gameObject()->layer(), 9);
  ASSERT_EQ(a->charLightMaterials.size(), 1u);
  // The list holds the renderer's own instance, so a later change through charLightMaterials shows
  // on the body.
  EXPECT_EQ(a->charLightMaterials[0].Get(), body->material());
  EXPECT_TRUE(body->HasInstanceMaterial());
  EXPECT_FALSE(cloak->HasInstanceMaterial());
}

// What decides the clearing is dissolveObj, not the dissolve value: at 0.5 without an object the
// float and the keyword both stay.
TEST_F(ActorMaterial, DissolveClearsOnlyWithADissolveObject) {
  Monster* a = Make(1);
  a->setModelId(5, false);
  Finish(MonsterAb(5), kBody);
  Finish(MonsterAb(0), kPlain);
  Frame();
  ASSERT_EQ(a->charLightMaterials.size(), 1u);
  Material* mat = a->charLightMaterials[0].Get();
  mat->SetFloat("_Dissolve", 0.5f);
  mat->EnableKeyword("DISSOLVE_ON");
  a->dissolve = 0.5f;
  a->clearCharMaterialDissolve();
  EXPECT_EQ(mat->GetFloat("_Dissolve"), 0.5f);
  EXPECT_TRUE(mat->IsKeywordEnabled("DISSOLVE_ON"));

  std::vector<std::string> puts;
  // The hook stands in for the pool and records bundle, name and limit. It holds a reference to
  // the local puts, so it is reset right after the call.
  CustomActor::putPoolObject = [&](const std::string& b, const std::string& n, GameObject*, int32_t limit) {
    puts.push_back(b + "|" + n + "|" + std::to_string(limit));
  };
  a->dissolveObj = GameObject::Create("dissolve");
  a->clearCharMaterialDissolve();
  CustomActor::putPoolObject = nullptr;
  EXPECT_EQ(puts, (std::vector<std::string>{"Props/Prefabs/Character/_Common/dissolve.prefab|dissolve|20"}));
  EXPECT_EQ(mat->GetFloat("_Dissolve"), 0.0f);
  EXPECT_FALSE(mat->IsKeywordEnabled("DISSOLVE_ON"));
  // The actor's field goes to -1 while the material's float goes to 0; the two resting values
  // differ.
  EXPECT_EQ(a->dissolve, -1.0f);
  EXPECT_FALSE(a->dissolveObj);
}

TEST_F(ActorMaterial, VisibilityChangesOnlyOnChangeAndDropsTheSelectionOfItsActor) {
  Monster* a = Make(1);
  Monster* b = Make(2);
  // SetVisible returns whether anything changed, and a new actor is already visible, so this is
  // false.
  EXPECT_FALSE(a->SetVisible(true));
  ActorMgr::SetCurrentSelectTarget(a);
  EXPECT_EQ(ActorMgr::SelectedTarget, 1u);
  EXPECT_TRUE(b->SetVisible(false));
  // Actor 2 was hidden while actor 1 is selected, so the selection stays. Hiding actor 1 below
  // resets it to 0.
  EXPECT_EQ(ActorMgr::SelectedTarget, 1u);
  EXPECT_TRUE(a->SetVisible(false));
  EXPECT_EQ(ActorMgr::SelectedTarget, 0u);
  EXPECT_FALSE(a->IsVisible());
  EXPECT_FALSE(a->headTitleComp->visible);
  EXPECT_FALSE(a->SetVisible(false));
}

TEST_F(ActorMaterial, PetsFollowTheHideSwitchThenTheirOwner) {
  struct Case {
    bool hidePets;
    bool ownerExists;
    bool ownerVisible;
    bool shown;
  };
  // In order: a hidden owner hides the pet, a visible one shows it, the switch wins over a visible
  // owner, and a pet whose owner is not found is shown.
  const Case cases[] = {
      {false, true, false, false}, {false, true, true, true}, {true, true, true, false}, {false, false, false, true}};
  uint32_t id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(id);
    ActorMgr::bHidePet = c.hidePets;
    uint32_t ownerId = 0;
    if (c.ownerExists) {
      Player* owner = Make<Player>(id++, ActorType::ePlayer);
      owner->SetbInitVisible(c.ownerVisible);
      ownerId = owner->globalId();
    }
    Pet* pet = Make<Pet>(id++, ActorType::ePet);
    // Ids here run from 10 to 16, so 999 matches no actor.
    pet->SetOwnerGlobalId(ownerId ? ownerId : 999);
    EXPECT_EQ(pet->IsVisible(), c.shown);
  }
}

TEST_F(ActorMaterial, BasedOnRenderersAnimationStopsWhileHidden) {
  Monster* a = Make(1);
  a->setModelId(5, false);
  Finish(MonsterAb(5), kBody);
  Finish(MonsterAb(0), kPlain);
  Frame();
  ASSERT_TRUE(a->m_ActorAnimation);
  EXPECT_EQ(a->m_ActorAnimation->cullingType, AnimationCullingType::BasedOnRenderers);
  a->m_ActorAnimation->Play("Idle");
  Frame();
  float t = a->m_ActorAnimation->State("Idle")->time;
  EXPECT_GT(t, 0.0f);
  // Both renderers of the body go off, and the clip time must then stay exactly where the last
  // frame left it, though another 0.1 s passes.
  for (auto& r : a->model->GetComponentsInChildren<Renderer>()) r->SetEnabled(false);
  Frame();
  EXPECT_EQ(a->m_ActorAnimation->State("Idle")->time, t);
}

}  // namespace
