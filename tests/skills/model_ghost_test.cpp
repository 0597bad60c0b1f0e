// The model ghost trail: one baked ghost per spacing while the trail lasts, each fading out
// on its own, and the component going once the last ghost has gone.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Mesh.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "skills/SkillModelGhost.h"

namespace {

using namespace OvyraEngine;
using namespace OvyraExtend;

class Ghost : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    model = GameObject::Create("model");
    model->transform()->SetPosition(Vector3(2, 0, 1));
    model->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
    model->SetLayer(5);
    auto bone = GameObject::Create("bone");
    bone->transform()->SetParent(model->transform(), false);
    skin = model->AddComponent<SkinnedMeshRenderer>();
    auto mesh = MakeRef<Mesh>("skin");
    mesh->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    mesh->triangles = {0, 1, 2};
    BoneWeight w;
    w.weight0 = 1;
    mesh->boneWeights.assign(3, w);
    mesh->bindposes = {bone->transform()->worldToLocalMatrix() * model->transform()->localToWorldMatrix()};
    skin->sharedMesh = mesh;
    skin->bones = {Ref<Transform>(bone->transform())};
    bone->transform()->SetLocalPosition(Vector3(0, 0.5f, 0));  // the current pose: lifted
    material = MakeRef<Material>();
    material->SetColor(Color(1, 0, 0, 0.2f));
  }
  Ref<SkillModelGhost> Trail(float disappear = 0.5f) {
    auto g = model->AddComponent<SkillModelGhost>();
    g->mesh = {skin};
    g->material = material;
    g->rotOffset = Vector3(0, 10, 0);
    g->disappearTime = disappear;
    return g;
  }
  static void Frame() { Engine::Frame(1.0f / 30); }

  Ref<GameObject> model;
  Ref<SkinnedMeshRenderer> skin;
  Ref<Material> material;
};

TEST_F(Ghost, OneGhostAFrameForTheDurationThenGoneHalfASecondAfterTheLast) {
  auto g = Trail(100);  // nothing fades: every ghost made stays listed
  for (int i = 0; i < 45; ++i) Frame();
  // Thirty frames a second with a spacing under one frame: a ghost every frame, the first
  // and the one at exactly one second included.
  const size_t made = g->ghosts.size();
  EXPECT_GE(made, 30u);
  EXPECT_LE(made, 31u);
  EXPECT_TRUE(Alive(g));  // ghosts still listed keep it

  auto t = Trail();
  float lastGhost = -1;
  float gone = -1;
  for (int i = 0; i < 120 && gone < 0; ++i) {
    Frame();
    if (Alive(t)) lastGhost = t->genTime;
    else gone = Time::time();
  }
  ASSERT_GT(gone, 0);
  EXPECT_NEAR(gone - lastGhost, 0.5f, 2.5f / 30);
}

TEST_F(Ghost, AGhostIsTheBakedPoseAndFadesToNothing) {
  auto g = Trail();
  Frame();
  EXPECT_EQ(material->color().a, 1);  // the template turned opaque white on start
  EXPECT_EQ(material->color().g, 1);
  ASSERT_EQ(g->ghosts.size(), 1u);
  Ref<MeshRenderer> ghost = g->ghosts.front();
  GameObject* go = ghost->gameObject();
  EXPECT_EQ(go->name(), "ghost");
  EXPECT_EQ(go->layer(), 5);
  EXPECT_NEAR(go->transform()->position().x, 2, 1e-5);
  EXPECT_NEAR(go->transform()->eulerAngles().y, 40, 1e-3);
  auto filter = go->GetComponent<MeshFilter>();
  ASSERT_TRUE(filter && filter->sharedMesh);
  ASSERT_EQ(filter->sharedMesh->vertexCount(), 3);
  EXPECT_NEAR(filter->sharedMesh->vertices[1].y, 1.5f, 1e-4);
  EXPECT_NE(ghost->sharedMaterial(), material.Get());
  // Three frames later: alpha = time left / fade time.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_NEAR(ghost->sharedMaterial()->color().a, (0.5f - 3.0f / 30) / 0.5f, 1e-3);
  for (int i = 0; i < 14; ++i) Frame();
  EXPECT_FALSE(Alive(Ref<GameObject>(go)));
}

TEST_F(Ghost, ZeroFadeTimeRemovesEachGhostBeforeItIsDrawnFaded) {
  auto g = Trail(0);
  Frame();
  EXPECT_TRUE(g->ghosts.empty());
  EXPECT_GE(g->genTime, 0);
}

TEST_F(Ghost, DestroyingTheComponentDestroysItsGhosts) {
  auto g = Trail();
  for (int i = 0; i < 3; ++i) Frame();
  std::vector<Ref<GameObject>> objs;
  for (auto& r : g->ghosts) objs.emplace_back(r->gameObject());
  ASSERT_EQ(objs.size(), 3u);
  EngineObject::Destroy(g.Get());
  Frame();
  EXPECT_TRUE(g->ghosts.empty());
  for (auto& o : objs) EXPECT_FALSE(Alive(o));
}

}  // namespace
