// Mesh and animation combining: parts re-bound to the body's skeleton, attachments as rigid
// pieces, texture indices per source, and the material of the merged renderer.
#include <gtest/gtest.h>

#include "actors/AnimCombiner.h"
#include "engine/Engine.h"
#include "engine/Mesh.h"
#include "engine/core/Log.h"
#include "scene/ShaderManager.h"

namespace {

using namespace OvyraEngine;
using namespace OvyraExtend;

class Combiner : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    Shader::ResetKnown();
    for (const char* n : {"Ombervale/CharacterCombine", "Zol/Charactors/Char-BRDF-Combine"}) Shader::AddKnown(n);
    logId = Debug::AddLogHandler([this](const std::string& m, const std::string&, LogType t) {
      if (t == LogType::Error) errors.push_back(m);
    });
  }
  void TearDown() override {
    Debug::RemoveLogHandler(logId);
    ShaderManager::ResetLowers();
    Shader::ResetKnown();
  }

  static Ref<GameObject> Child(Transform* parent, const std::string& name) {
    auto go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    return go;
  }
  static Ref<Mesh> Tri(const std::string& name) {
    auto m = MakeRef<Mesh>(name);
    m->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    m->triangles = {0, 1, 2};
    BoneWeight w;
    w.weight0 = 1;
    m->boneWeights.assign(3, w);
    m->bindposes = {Matrix4x4::identity()};
    return m;
  }
  Ref<Material> Mat(const std::string& shader, Texture2D* main, const char* slot = "_MainTex") {
    auto m = MakeRef<Material>(Shader::Named(shader).Get());
    m->SetTexture(slot, main);
    return m;
  }
  Ref<Texture2D> Tex(const std::string& n) { return MakeRef<Texture2D>(n, 1, 1, std::vector<uint8_t>{}); }

  // A body with an animation, a skeleton root/spine/hand and a skinned "body" child.
  Ref<GameObject> Body(Material* m) {
    auto body = GameObject::Create("player");
    body->AddComponent<Animation>();
    auto root = Child(body->transform(), "root");
    auto spine = Child(root->transform(), "spine");
    Child(spine->transform(), "hand");
    auto skin = Child(body->transform(), "body");
    auto r = skin->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = Tri("body");
    r->bones = {Ref<Transform>(spine->transform())};
    r->rootBone = Ref<Transform>(root->transform());
    r->SetSharedMaterial(m);
    return body;
  }
  // An animated part whose renderer is bound to its own copy of "root/spine".
  Ref<GameObject> Part(Material* m, const std::string& boneName = "spine") {
    auto part = GameObject::Create("wing");
    part->AddComponent<Animation>();
    auto root = Child(part->transform(), "root");
    auto bone = Child(root->transform(), boneName);
    auto skin = Child(part->transform(), "skin");
    auto r = skin->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = Tri("wing");
    r->bones = {Ref<Transform>(bone->transform())};
    r->rootBone = Ref<Transform>(bone->transform());
    r->SetSharedMaterial(m);
    return part;
  }
  static SkinnedMeshRenderer* Combined(GameObject* body) {
    Transform* c = body->transform()->Find("combined");
    return c ? c->gameObject()->GetComponent<SkinnedMeshRenderer>().Get() : nullptr;
  }

  std::vector<std::string> errors;
  uint64_t logId = 0;
};

TEST_F(Combiner, BonePathsAreRelativeToTheRoot) {
  auto part = Part(nullptr);
  Transform* bone = part->transform()->Find("root/spine");
  EXPECT_EQ(AnimCombiner::FindBonePath(part->transform(), bone), "root/spine");
  EXPECT_EQ(AnimCombiner::FindBonePath(part->transform(), part->transform()->Find("root")), "root");
}

TEST_F(Combiner, TextureIndicesPerSource) {
  auto a = Tex("a"), b = Tex("b"), c = Tex("c");
  auto ma = Mat("Ombervale/Character", a.Get()), mb = Mat("Ombervale/Character", b.Get());
  auto mc = Mat("Ombervale/Character", c.Get()), ma2 = Mat("Ombervale/CharacterPBR", a.Get());
  auto brdf1 = Mat("Zol/Charactors/Char-BRDF", b.Get(), "sam_diffuse");
  auto brdf2 = Mat("Zol/Charactors/Char-BRDF", b.Get(), "sam_diffuse");
  std::vector<Material*> mats;
  std::vector<int32_t> index;
  // Three different diffuse textures: the third goes to index 1 and the list stays at two.
  EXPECT_EQ(AnimCombiner::AddMat(mats, index, ma.Get()), 0);
  EXPECT_EQ(AnimCombiner::AddMat(mats, index, mb.Get()), 1);
  EXPECT_EQ(AnimCombiner::AddMat(mats, index, mc.Get()), 1);
  // Sharing the first main texture: index 0 even with two listed.
  EXPECT_EQ(AnimCombiner::AddMat(mats, index, ma2.Get()), 0);
  EXPECT_EQ(mats.size(), 2u);
  EXPECT_EQ(index, (std::vector<int32_t>{0, 1, 1, 0}));
  std::vector<Material*> brdf;
  std::vector<int32_t> bi;
  AnimCombiner::AddMat(brdf, bi, brdf1.Get());
  EXPECT_EQ(AnimCombiner::AddMat(brdf, bi, brdf2.Get()), 0);  // the same "sam_diffuse"
  const auto colors = AnimCombiner::NewColors(3, 1);
  ASSERT_EQ(colors.size(), 3u);
  EXPECT_EQ(colors[2].r, 1);
  EXPECT_EQ(colors[2].a, 0);
}

TEST_F(Combiner, APartIsReboundToTheBodysSkeleton) {
  auto m = Mat("Ombervale/Character", Tex("a").Get());
  auto body = Body(m.Get());
  auto part = Part(m.Get());
  auto* bodyAnim = body->GetComponent<Animation>().Get();
  SkinnedMeshRenderer* r = AnimCombiner::CombineAnim(bodyAnim, part->GetComponent<Animation>().Get());
  ASSERT_TRUE(r);
  Transform* spine = body->transform()->Find("root/spine");
  ASSERT_EQ(r->bones.size(), 1u);
  EXPECT_EQ(r->bones[0].Get(), spine);
  EXPECT_EQ(r->rootBone.Get(), spine);
  EXPECT_EQ(r->transform()->parent(), body->transform());
  Engine::Frame(0.1f);
  EXPECT_FALSE(Alive(part));
  // A bone the body lacks stays the part's own, with the error.
  auto odd = Part(m.Get(), "tail");
  SkinnedMeshRenderer* r2 = AnimCombiner::CombineAnim(bodyAnim, odd->GetComponent<Animation>().Get());
  ASSERT_TRUE(r2);
  EXPECT_EQ(r2->bones[0]->gameObject()->name(), "tail");
  EXPECT_EQ(errors, (std::vector<std::string>{"can not find bone in body"}));
  // Without a skinned renderer on the part: nothing.
  auto bare = GameObject::Create("bare");
  auto bareAnim = bare->AddComponent<Animation>();
  EXPECT_EQ(AnimCombiner::CombineAnim(bodyAnim, bareAnim.Get()), nullptr);
}

TEST_F(Combiner, CombineMergesPartsAndAttachmentsIntoOneRenderer) {
  auto a = Tex("a"), b = Tex("b");
  auto body = Body(Mat("Ombervale/Character", a.Get()).Get());
  body->transform()->SetPosition(Vector3(5, 0, 5));
  // A weapon whose "mesh" child carries the part, and a sword hanging on the hand.
  auto weapon = GameObject::Create("weapon");
  auto wingMat = Mat("Ombervale/Character", b.Get());
  wingMat->SetTexture("_Bump", a.Get());
  auto inner = Part(wingMat.Get());
  inner->SetName("mesh");
  inner->transform()->SetParent(weapon->transform(), false);
  auto sword = Child(body->transform()->Find("root/spine/hand"), "sword");
  sword->AddComponent<MeshFilter>()->sharedMesh = Tri("sword");
  sword->AddComponent<MeshRenderer>()->SetSharedMaterial(Mat("Ombervale/Character", a.Get()).Get());
  AnimCombiner::Combine(body.Get(), {weapon.Get(), sword.Get()});

  SkinnedMeshRenderer* c = Combined(body.Get());
  ASSERT_TRUE(c);
  ASSERT_TRUE(c->sharedMesh);
  EXPECT_EQ(c->sharedMesh->name(), "combined");
  EXPECT_EQ(c->sharedMesh->vertexCount(), 9);
  EXPECT_EQ(c->sharedMesh->triangles, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // Body, wing (both to the body's spine), then the sword's hand; one bind pose each.
  ASSERT_EQ(c->bones.size(), 3u);
  EXPECT_EQ(c->bones[1].Get(), body->transform()->Find("root/spine"));
  EXPECT_EQ(c->bones[2].Get(), body->transform()->Find("root/spine/hand"));
  EXPECT_EQ(c->sharedMesh->bindposes.size(), 3u);
  EXPECT_EQ(c->sharedMesh->boneWeights[7].boneIndex0, 2);
  // Texture sets by the red channel: body 0, wing 1, sword 0 (it shares the body's).
  EXPECT_EQ(c->sharedMesh->colors[0].r, 0);
  EXPECT_EQ(c->sharedMesh->colors[3].r, 1);
  EXPECT_EQ(c->sharedMesh->colors[6].r, 0);
  // The highest root bone, the body back in place, the sources switched off.
  EXPECT_EQ(c->rootBone.Get(), body->transform()->Find("root"));
  EXPECT_FLOAT_EQ(body->transform()->position().x, 5);
  EXPECT_FALSE(body->transform()->Find("body")->gameObject()->activeSelf());
  EXPECT_FALSE(sword->activeSelf());
  // Two materials: the family's combine shader with the second one's textures in "…2".
  Material* mat = c->sharedMaterial();
  ASSERT_TRUE(mat && mat->shader());
  EXPECT_EQ(mat->shader()->name(), "Ombervale/CharacterCombine");
  EXPECT_EQ(mat->GetTexture("_MainTex"), a.Get());
  EXPECT_EQ(mat->GetTexture("_MainTex2"), b.Get());
  EXPECT_EQ(mat->GetTexture("_Bump2"), a.Get());
  EXPECT_TRUE(mat->HasProperty("_RefMap2"));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(Combiner, MaterialOutcomes) {
  struct Case {
    const char* shader;
    bool twoTextures;
    const char* resultShader;
    const char* error;
  } cases[] = {
      {"Ombervale/Character", false, "Ombervale/Character", nullptr},  // one material: used as it is
      {"Zol/Charactors/Char-BRDF", true, "Zol/Charactors/Char-BRDF-Combine", nullptr},
      {"Legacy/Diffuse", true, "Legacy/Diffuse", "anim combine not support this shader "},
  };
  for (const auto& c : cases) {
    errors.clear();
    const char* slot = std::string(c.shader).rfind("Zol", 0) == 0 ? "sam_diffuse" : "_MainTex";
    auto first = Mat(c.shader, Tex("a").Get(), slot);
    auto body = Body(first.Get());
    auto second = Mat(c.shader, c.twoTextures ? Tex("b").Get() : first->GetTexture(slot), slot);
    auto part = Part(second.Get());
    AnimCombiner::Combine(body.Get(), {part.Get()});
    SkinnedMeshRenderer* r = Combined(body.Get());
    ASSERT_TRUE(r) << c.shader;
    ASSERT_TRUE(r->sharedMaterial()) << c.shader;
    EXPECT_EQ(r->sharedMaterial()->shader()->name(), c.resultShader);
    EXPECT_EQ(r->sharedMaterial() == first.Get(), !c.twoTextures) << c.shader;
    EXPECT_EQ(errors, c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{}) << c.shader;
  }
  // Nothing to merge: no material count fits, no material is set.
  errors.clear();
  auto root = GameObject::Create("root");
  auto anim = root->AddComponent<Animation>();
  AnimCombiner::CombineMeshs({}, {}, anim.Get());
  EXPECT_EQ(errors, (std::vector<std::string>{"mats count > 2"}));
}

TEST_F(Combiner, ALowEndBodyIsLeftUntouched) {
  // Loading the shaders marks the low-end character shader before its first wait.
  auto host = GameObject::Create("shaders");
  auto shaders = host->AddComponent<ShaderManager>();
  shaders->StartCoroutine(shaders->LoadShaders());
  ASSERT_TRUE(ShaderManager::IsLowerShader("Ombervale/CharacterLow"));
  host->SetActive(false);
  auto body = Body(Mat("Ombervale/CharacterLow", Tex("a").Get()).Get());
  auto part = Part(Mat("Ombervale/Character", Tex("b").Get()).Get());
  AnimCombiner::Combine(body.Get(), {part.Get()});
  EXPECT_FALSE(Combined(body.Get()));
  EXPECT_TRUE(body->transform()->Find("body")->gameObject()->activeSelf());
  Engine::Frame(0.1f);
  EXPECT_TRUE(Alive(part));
}

}  // namespace
