// Projector shadows: the camera, the scene's material groups and the streamed parts.
#include <gtest/gtest.h>

#include "engine/Collider.h"
#include "engine/Renderer.h"
#include "tests/scene/render_fixture.h"

namespace {

using namespace render_fixture;

// A null parent leaves the new object without one, so the same helper makes roots and children.
// Passing false to SetParent keeps the local transform instead of preserving the world position.
Ref<GameObject> Child(GameObject* parent, const std::string& name) {
  Ref<GameObject> g = GameObject::Create(name);
  if (parent) g->transform()->SetParent(parent->transform(), false);
  return g;
}

// A receiver: mesh collider and mesh renderer whose materials carry the shaders.
Ref<GameObject> Receiver(GameObject* parent, const std::vector<std::string>& shaders) {
  Ref<GameObject> g = Child(parent, "ground");
  g->AddComponent<MeshCollider>();
  std::vector<Ref<Material>> mats;
  // Each shader gets a freshly made material, in list order. Receivers therefore share no
  // material, and a switch seen on one cannot have come from another.
  for (const std::string& s : shaders) mats.push_back(MakeRef<Material>(Shader::Named(s).Get()));
  g->AddComponent<MeshRenderer>()->SetSharedMaterials(mats);
  return g;
}

// Without a collider the object is no shadow receiver, so its material goes down the replacement
// path instead. The caller's own material is set, not a new one, which lets a test put one
// material on two renderers by calling this twice.
Ref<MeshRenderer> Plain(GameObject* parent, Material* m) {
  Ref<GameObject> g = Child(parent, "prop");
  Ref<MeshRenderer> r = g->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(m);
  return r;
}

// A material without a shader reads as an empty name, so a lost shader shows up as a failed
// comparison and not as a crash. The material pointer itself must not be null.
std::string ShaderOf(const Material* m) { return m->shader() ? m->shader()->name() : ""; }

// Builds the quality managers, a tagged main camera and an empty Map, but no shadow camera. A test
// usually picks its level first and calls Make afterwards, so that creation itself has to apply
// that level; later calls to Level then exercise the change path.
class Shadows : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    ShaderManager::loadObjects = nullptr;
    for (const char* n : kNames) Shader::AddKnown(n);
    AddManagers();
    quality->Setup();
    mainCam = GameObject::Create("Main Camera");
    mainCam->SetTag("MainCamera");
    mainCam->AddComponent<Camera>();
    // The yaw matters to the tests: with 30 degrees here the shadow camera is expected at
    // Euler(50, 165, 0), and the projector test turns this camera to 60 degrees to make the view
    // change.
    mainCam->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
    map = GameObject::Create("Map");
  }
  void Level(QualityLevels l) { quality->set_level(l); }
  // The fixture keeps references to both the holder and the component, so the returned raw pointer
  // is just a convenience. Objects that the camera should find at creation, such as receivers
  // under Map, have to exist before this call.
  ShadowCamera* Make() {
    holder = GameObject::Create("Shadow Camera");
    cam = holder->AddComponent<ShadowCamera>();
    return cam.Get();
  }
  static constexpr const char* kNames[] = {
      "Ombervale/Terrain3", "Ombervale/ShadowTerrain", "Ombervale/Diffuse", "Ombervale/ShadowDiffuse",
      "Ombervale/Cutout", "Ombervale/ShadowCutout", "Ombervale/Transparent", "Ombervale/ShadowTransparent",
      "T4MShaders/ShaderModel2/Diffuse/T4M 4 Textures", "Ombervale/PBRTerrain", "Ombervale/PBR", "Ombervale/PBRCutout",
      "Ombervale/BumpedSpecularTerrain", "Ombervale/SpecularSimulateTerrain", "Ombervale/BumpedSpecular",
      "Ombervale/SpecularSimulate", "Ombervale/Emissive", "Ombervale/BumpedSpecularCutout", "Ombervale/EmissiveCutout",
      "Ombervale/BumpedSpecularCutoutFlapDock", "Zol/Scene/FlapDock", "Ombervale/Tree", "Ombervale/PBRTree",
      "Ombervale/BumpedSpecularTree", "Ombervale/BumpedSpecularTransparent", "Ombervale/CharacterShadowCast",
      "Legacy Shaders/Diffuse", "Legacy Shaders/Transparent/Cutout/Diffuse", "Legacy Shaders/Transparent/Diffuse"};
  Ref<GameObject> mainCam, map, holder;
  Ref<ShadowCamera> cam;
};

TEST_F(Shadows, CreationMakesTheTextureAndCameraAndDestroyingGivesThemBack) {
  // The count is taken before Make and later compared as a difference, so temporary textures that
  // exist for other reasons do not disturb the test.
  const int live = RenderTexture::LiveTemporaryCount();
  int scripted = 0;
  Make();
  // A handler that does not belong to the camera is registered as a witness: it must survive when
  // the camera takes its own handlers away.
  quality->AddChangeCallback(QualityManager::MakeHandler(&scripted, "s", [&] { ++scripted; }));
  EXPECT_EQ(ShadowCamera::instance(), cam.Get());
  ASSERT_TRUE(cam->rt());
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), live + 1);
  EXPECT_EQ(cam->rt()->width(), 1024);
  EXPECT_EQ(cam->rt()->height(), 1024);
  EXPECT_EQ(cam->rt()->depth(), 0);
  EXPECT_EQ(cam->rt()->format(), RenderTextureFormat::RGB565);
  Camera* c = cam->camera();
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->orthographic);
  EXPECT_EQ(c->orthographicSize, 15);
  // The near plane lies behind the camera. With -20 and 20 the volume is 40 units deep and centred
  // on the camera's position, so casters on both sides of the followed point are drawn.
  EXPECT_EQ(c->nearClipPlane, -20);
  EXPECT_EQ(c->farClipPlane, 20);
  EXPECT_EQ(c->depth, -2);
  EXPECT_EQ(c->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_EQ(c->backgroundColor, Color(0, 0, 0, 0));
  // 0x3E00 has bits 9 to 13 set, so the camera draws those five layers and leaves out the rest.
  EXPECT_EQ(c->cullingMask, 0x3E00);
  EXPECT_EQ(c->targetTexture.Get(), cam->rt());
  ASSERT_TRUE(c->replacementShader());
  EXPECT_EQ(c->replacementShader()->name(), "Ombervale/CharacterShadowCast");
  EXPECT_EQ(c->replacementTag(), "RenderType");
  EXPECT_TRUE(holder->transform()->rotation() == Quaternion::Euler(50, 165, 0));
  // Seven is the camera's three handlers, the witness added above and three that the setup had
  // already registered. Taking away the camera's three leaves the four checked below.
  EXPECT_EQ(quality->ChangeCallbackCount(), 7u);

  EngineObject::DestroyImmediate(cam.Get());
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), live);
  EXPECT_EQ(quality->ChangeCallbackCount(), 4u) << "its three handlers, nobody else's";
  EXPECT_EQ(ShadowCamera::instance(), nullptr);
  // The witness still runs, and exactly once, which shows that destroying the camera did not
  // remove or double it.
  quality->set_level(QualityLevels::Low);
  EXPECT_EQ(scripted, 1);
}

TEST_F(Shadows, EveryReceiverRowSwitchesAsItsTableSays) {
  struct Row {
    const char* own;
    const char* low;
    const char* high;
  };
  const Row rows[] = {
      {"Ombervale/Terrain3", "Ombervale/Terrain3", "Ombervale/ShadowTerrain"},
      {"T4MShaders/ShaderModel2/Diffuse/T4M 4 Textures", "Ombervale/Terrain3", "Ombervale/ShadowTerrain"},
      {"Ombervale/Diffuse", "Ombervale/Diffuse", "Ombervale/ShadowDiffuse"},
      {"Legacy Shaders/Diffuse", "Ombervale/Diffuse", "Ombervale/ShadowDiffuse"},
      {"Ombervale/Cutout", "Ombervale/Cutout", "Ombervale/ShadowCutout"},
      {"Legacy Shaders/Transparent/Cutout/Diffuse", "Ombervale/Cutout", "Ombervale/ShadowCutout"},
      {"Ombervale/Transparent", "Ombervale/Transparent", "Ombervale/ShadowTransparent"},
      {"Legacy Shaders/Transparent/Diffuse", "Ombervale/Transparent", "Ombervale/ShadowTransparent"},
      {"Ombervale/PBRTerrain", "T4MShaders/ShaderModel2/Diffuse/T4M 4 Textures", "Ombervale/PBRTerrain"},
      {"Ombervale/PBR", "Ombervale/Diffuse", "Ombervale/PBR"},
      {"Ombervale/PBRCutout", "Ombervale/Cutout", "Ombervale/PBRCutout"},
      {"Ombervale/BumpedSpecularTerrain", "Ombervale/Terrain3", "Ombervale/BumpedSpecularTerrain"},
      {"Ombervale/SpecularSimulateTerrain", "Ombervale/Terrain3", "Ombervale/SpecularSimulateTerrain"},
      {"Ombervale/BumpedSpecular", "Ombervale/Emissive", "Ombervale/BumpedSpecular"},
      {"Ombervale/SpecularSimulate", "Ombervale/Emissive", "Ombervale/SpecularSimulate"},
      {"Ombervale/BumpedSpecularCutout", "Ombervale/EmissiveCutout", "Ombervale/BumpedSpecularCutout"},
      {"Ombervale/BumpedSpecularCutoutFlapDock", "Zol/Scene/FlapDock", "Ombervale/BumpedSpecularCutoutFlapDock"},
  };
  // Entry i must stay in step with rows[i], because the loops below compare by index. Index 0 of
  // each material list is the row's shader; the second material has a shader that appears in no
  // row. Raw pointers suffice because the renderers keep the materials alive.
  std::vector<Material*> mats;
  for (const Row& r : rows) {
    Ref<GameObject> g = Receiver(map.Get(), {r.own, "Unlit/Other"});
    mats.push_back(g->GetComponent<MeshRenderer>()->materials()[0].Get());
  }
  Ref<GameObject> off = Receiver(map.Get(), {"Ombervale/Diffuse"});
  off->GetComponent<MeshCollider>()->enabled = false;
  Level(QualityLevels::Low);
  // Groups are keyed by the pair of low and high shader. The first eight rows share four pairs,
  // since each Legacy or T4M name lands on the same pair as its neighbour, and the other nine rows
  // bring one pair each: 4 + 9 = 13.
  Make();
  // Eleven rows; the two rows keeping two own shaders give a group for each.
  EXPECT_EQ(cam->shadowMats().size(), 13u);
  for (size_t i = 0; i < mats.size(); ++i) EXPECT_EQ(ShaderOf(mats[i]), rows[i].low) << rows[i].own;
  EXPECT_EQ(ShaderOf(off->GetComponent<MeshRenderer>()->sharedMaterial()), "Ombervale/Diffuse") << "collider off: skipped";
  // No update or frame runs between this change and the checks, so the materials must be switched
  // during the level change itself. The rows whose high shader is their own must still receive the
  // shadow texture and strength.
  Level(QualityLevels::High);
  for (size_t i = 0; i < mats.size(); ++i) {
    EXPECT_EQ(ShaderOf(mats[i]), rows[i].high) << rows[i].own;
    EXPECT_EQ(mats[i]->GetRenderTexture("_Shadow"), cam->rt());
    EXPECT_FLOAT_EQ(mats[i]->GetFloat("_ShadowStrength"), 0.4f);
    EXPECT_TRUE(mats[i]->HasProperty("_ShadowFade"));
  }
  EXPECT_TRUE(Shader::IsKeywordEnabled("SHADOW_ON"));
  EXPECT_FALSE(ShadowCamera::StaticShadowShown());
  Level(QualityLevels::Low);
  EXPECT_FALSE(Shader::IsKeywordEnabled("SHADOW_ON"));
  EXPECT_TRUE(ShadowCamera::StaticShadowShown());
  EXPECT_FALSE(holder->activeSelf());
}

// These renderers have no collider, so the replacement table applies. It has no separate high
// column because a material is expected to return to its own shader at Medium.
TEST_F(Shadows, ReplacementRowsSwitchHideAndSetTheSoftEdgeQueue) {
  struct Row {
    const char* own;
    const char* low;
  };
  const Row rows[] = {{"Ombervale/Tree", "Ombervale/Cutout"},          {"Ombervale/PBRTree", "Ombervale/Cutout"},
                      {"Ombervale/BumpedSpecularTree", "Ombervale/Cutout"}, {"Ombervale/PBR", "Ombervale/Diffuse"},
                      {"Ombervale/PBRCutout", "Ombervale/Cutout"},       {"Ombervale/BumpedSpecular", "Ombervale/Emissive"},
                      {"Ombervale/BumpedSpecularCutout", "Ombervale/EmissiveCutout"}};
  std::vector<Ref<Material>> mats;
  for (const Row& r : rows) {
    mats.push_back(MakeRef<Material>(Shader::Named(r.own).Get()));
    Plain(map.Get(), mats.back().Get());
  }
  // This shader has no low counterpart. At Low its object is deactivated and the material keeps
  // its shader, so it is checked apart from the rows.
  Ref<Material> glass = MakeRef<Material>(Shader::Named("Ombervale/BumpedSpecularTransparent").Get());
  Ref<MeshRenderer> glassR = Plain(map.Get(), glass.Get());
  Ref<Material> soft = MakeRef<Material>(Shader::Named("Legacy Shaders/Transparent/Cutout/Soft Edge Unlit").Get());
  Plain(map.Get(), soft.Get());
  // One material on two renderers sits twice in its group.
  Plain(map.Get(), mats[0].Get());

  Level(QualityLevels::Low);
  Make();
  EXPECT_EQ(soft->renderQueue, 2453);
  // Entries are counted per renderer and not per distinct material. The Tree material was placed
  // twice and gives 2, while the other tree shaders have different own names and so fall into
  // other groups.
  EXPECT_EQ(cam->replaceMats().at("Ombervale/Tree->Ombervale/Cutout")->mats.size(), 2u);
  for (size_t i = 0; i < mats.size(); ++i) EXPECT_EQ(ShaderOf(mats[i].Get()), rows[i].low) << rows[i].own;
  EXPECT_FALSE(glassR->gameObject()->activeSelf());
  EXPECT_EQ(ShaderOf(glass.Get()), "Ombervale/BumpedSpecularTransparent");
  Level(QualityLevels::Medium);
  for (size_t i = 0; i < mats.size(); ++i) EXPECT_EQ(ShaderOf(mats[i].Get()), rows[i].own) << rows[i].own;
  EXPECT_TRUE(glassR->gameObject()->activeSelf());
}

// The part is not under Map and arrives after the camera exists, so the scan at creation cannot
// have covered it. AddLoadObject files its materials and queues the holders, and UpdateOnce then
// works the queues off in slices.
TEST_F(Shadows, AStreamedPartIsSwitchedTenHoldersPerPhaseAndFrame) {
  Level(QualityLevels::High);
  Make();
  Ref<GameObject> part = GameObject::Create("part_3_4");
  std::vector<Material*> mats;
  for (int i = 0; i < 35; ++i)
    mats.push_back(Receiver(part.Get(), {i % 2 ? "Ombervale/Diffuse" : "Ombervale/Terrain3"})
                       ->GetComponent<MeshRenderer>()
                       ->materials()[0]
                       .Get());
  for (int i = 0; i < 12; ++i) Plain(part.Get(), MakeRef<Material>(Shader::Named("Ombervale/Tree").Get()).Get());
  ShadowCamera::AddLoadObject(part.Get());
  EXPECT_EQ(ShadowCamera::waitingShadowMats().at("part_3_4").size(), 35u);
  EXPECT_EQ(ShadowCamera::waitingReplaceMats().at("part_3_4").size(), 12u);
  // Receivers and replacements each have their own allowance of ten per pass. The 35 receivers go
  // to 25, 15 and 5, while the 12 trees go to 2 and then 0 in the same passes, so their queue is
  // gone by the end of the loop. The fourth pass takes the last five receivers.
  const size_t left[] = {25, 15, 5};
  for (size_t want : left) {
    cam->UpdateOnce();
    EXPECT_EQ(ShadowCamera::waitingShadowMats().at("part_3_4").size(), want);
  }
  EXPECT_EQ(ShadowCamera::waitingReplaceMats().count("part_3_4"), 0u) << "emptied queues go after the pass";
  cam->UpdateOnce();
  EXPECT_EQ(ShadowCamera::waitingShadowMats().count("part_3_4"), 0u);
  for (Material* m : mats) EXPECT_TRUE(ShaderOf(m) == "Ombervale/ShadowTerrain" || ShaderOf(m) == "Ombervale/ShadowDiffuse");
  // A later change switches the part too.
  Level(QualityLevels::Low);
  // The waiting queues are gone by now, so this switch depends on the part's material groups
  // outliving them.
  for (Material* m : mats) EXPECT_TRUE(ShaderOf(m) == "Ombervale/Terrain3" || ShaderOf(m) == "Ombervale/Diffuse");
}

// Streamed parts are filed by object name, not by identity. Two objects called "tile" merge into
// one entry, and removing either drops the entries of both, even though the other object still
// exists.
TEST_F(Shadows, PartsOfOneNameShareTheirEntriesAndGoTogether) {
  Level(QualityLevels::High);
  Make();
  Ref<GameObject> a = GameObject::Create("tile");
  Ref<GameObject> b = GameObject::Create("tile");
  Receiver(a.Get(), {"Ombervale/Diffuse"});
  Receiver(b.Get(), {"Ombervale/Diffuse"});
  ShadowCamera::AddLoadObject(a.Get());
  ShadowCamera::AddLoadObject(b.Get());
  EXPECT_EQ(ShadowCamera::subShadowMats().size(), 1u);
  EXPECT_EQ(ShadowCamera::subShadowMats().at("tile").at("Ombervale/Diffuse->Ombervale/ShadowDiffuse")->mats.size(), 2u);
  EXPECT_EQ(ShadowCamera::waitingShadowMats().at("tile").size(), 2u);
  ShadowCamera::RemoveLoadObj(a.Get());
  EXPECT_TRUE(ShadowCamera::subShadowMats().empty());
  EXPECT_TRUE(ShadowCamera::subReplaceMats().empty());
  EXPECT_TRUE(ShadowCamera::waitingShadowMats().empty());
  cam->UpdateOnce();  // nothing left to dequeue
}

TEST_F(Shadows, WaitingHoldersStayQueuedUntilALevelWithARecordApplies) {
  // The value 9 stands for a level without settings. Holders that come in meanwhile must be kept,
  // since dropping them would leave their materials unswitched once a usable level arrives.
  Level(static_cast<QualityLevels>(9));
  Make();
  Ref<GameObject> part = GameObject::Create("p");
  Material* m = Receiver(part.Get(), {"Ombervale/Diffuse"})->GetComponent<MeshRenderer>()->materials()[0].Get();
  ShadowCamera::AddLoadObject(part.Get());
  cam->UpdateOnce();
  cam->UpdateOnce();
  EXPECT_EQ(ShadowCamera::waitingShadowMats().at("p").size(), 1u);
  // Two passes ran but the message is expected once, so a long wait does not fill the log on each
  // update.
  EXPECT_EQ(log.CountContaining("Quality level 9 has no record; streamed scene materials wait"), 1);
  Level(QualityLevels::Medium);
  cam->UpdateOnce();
  EXPECT_EQ(ShaderOf(m), "Ombervale/ShadowDiffuse");
}

TEST_F(Shadows, TheProjectorMatrixIsWrittenOnlyAtHighAndOnlyWhenTheViewMoved) {
  Level(QualityLevels::High);
  Make();
  Ref<GameObject> player = GameObject::Create("player");
  cam->followTarget = Ref<Transform>(player->transform());
  player->transform()->SetPosition(Vector3(1, 0, 2));
  cam->UpdateOnce();
  EXPECT_EQ(Shader::GlobalMatrixWrites("shadow_projector"), 1);
  EXPECT_TRUE(holder->transform()->position() == Vector3(1, 0, 2));
  Camera* c = cam->camera();
  // The product is projection times view: a world position is first taken into the shadow camera's
  // space and then projected. Swapping the factors would give a different matrix.
  EXPECT_TRUE(Shader::GetGlobalMatrix("shadow_projector") == c->projectionMatrix() * c->worldToCameraMatrix());
  // With neither the target nor the main camera changed, the pass must leave the global matrix
  // alone. The write counter shows this where comparing matrix values could not.
  cam->UpdateOnce();
  EXPECT_EQ(Shader::GlobalMatrixWrites("shadow_projector"), 1) << "nothing moved";
  mainCam->transform()->SetRotation(Quaternion::Euler(0, 60, 0));
  cam->UpdateOnce();
  EXPECT_EQ(Shader::GlobalMatrixWrites("shadow_projector"), 2);

  Level(QualityLevels::Medium);  // shadows on, projector not refreshed
  EXPECT_TRUE(holder->activeSelf());
  player->transform()->SetPosition(Vector3(5, 0, 5));
  cam->UpdateOnce();
  EXPECT_TRUE(holder->transform()->position() == Vector3(5, 0, 5)) << "the camera still follows";
  EXPECT_EQ(Shader::GlobalMatrixWrites("shadow_projector"), 2);
}

// Push saves the follow target and culling mask and puts its own in place. The null target stops
// the following, so the player's move to (3, 0, 3) must not carry the camera along, and Pop brings
// both saved values back.
TEST_F(Shadows, PushStopsFollowingAndPopRestores) {
  Level(QualityLevels::High);
  Make();
  Ref<GameObject> player = GameObject::Create("player");
  cam->followTarget = Ref<Transform>(player->transform());
  cam->Push(nullptr, 0x100);
  EXPECT_FALSE(cam->followTarget);
  EXPECT_EQ(cam->camera()->cullingMask, 0x100);
  player->transform()->SetPosition(Vector3(3, 0, 3));
  cam->UpdateOnce();
  EXPECT_FALSE(holder->transform()->position() == Vector3(3, 0, 3));
  cam->Pop();
  EXPECT_EQ(cam->followTarget.Get(), player->transform());
  EXPECT_EQ(cam->camera()->cullingMask, 0x3E00);
  // One Pop more than there were pushes. It has to log and leave the restored target as it is, not
  // overwrite it with an empty value.
  cam->Pop();
  EXPECT_EQ(log.CountContaining("ShadowCamera.Pop: nothing was pushed"), 1);
  EXPECT_EQ(cam->followTarget.Get(), player->transform());
}

TEST_F(Shadows, TheFollowCamerasShadowCameraIsKeptAcrossScenesAndFollowsTheRig) {
  Level(QualityLevels::High);
  Ref<GameObject> rig = GameObject::Create("CameraRig");
  rig->transform()->SetPosition(Vector3(4, 0, 6));
  // Create makes its own object, so the fixture's holder and cam stay empty here. The camera takes
  // the rig's position at once, before any update, and follows it from then on.
  ShadowCamera* c = ShadowCamera::Create(rig->transform());
  ASSERT_EQ(ShadowCamera::instance(), c);
  EXPECT_EQ(c->gameObject()->name(), "Shadow Camera");
  EXPECT_TRUE(c->gameObject()->IsPersistent());
  EXPECT_TRUE(c->transform()->position() == Vector3(4, 0, 6));
  rig->transform()->SetPosition(Vector3(8, 0, 6));
  c->UpdateOnce();
  EXPECT_TRUE(c->transform()->position() == Vector3(8, 0, 6));
  const int live = RenderTexture::LiveTemporaryCount();
  ShadowCamera::DestroyCreated();
  // The destruction takes effect with the frame, unlike the immediate one in the first test, so
  // the instance and the texture count are checked after it.
  Frame();
  EXPECT_EQ(ShadowCamera::instance(), nullptr);
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), live - 1);
}

TEST_F(Shadows, SceneEffectsFollowTheLevel) {
  Ref<GameObject> effect = GameObject::Create("Effect");
  // A second object with the same name sits below the main camera. Both have to be switched, so
  // finding a single "Effect" would not be enough.
  Ref<GameObject> camEffect = Child(mainCam.Get(), "Effect");
  Level(QualityLevels::Low);
  Make();
  EXPECT_FALSE(effect->activeSelf());
  EXPECT_FALSE(camEffect->activeSelf());
  // Both objects are inactive at this point, so turning them on again needs a way to reach them
  // that does not depend on their being active.
  Level(QualityLevels::High);
  EXPECT_TRUE(effect->activeSelf());
  EXPECT_TRUE(camEffect->activeSelf());
}

}  // namespace
