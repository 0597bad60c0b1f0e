// Mesh data: merging sources into one sub-mesh and baking a skinned renderer's pose.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Mesh.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"

namespace {

using namespace OvyraEngine;

Ref<Mesh> Quad(float x) {
  auto m = MakeRef<Mesh>("quad");
  m->vertices = {{x, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}, {x + 1, 0, 0}};
  m->triangles = {0, 1, 2, 0, 2, 3};
  m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  return m;
}

TEST(MeshData, CombineAppendsAndShiftsIndices) {
  auto a = Quad(0), b = Quad(5);
  b->colors.assign(4, Color(1, 0, 0, 0));
  BoneWeight w;
  w.weight0 = 1;
  b->boneWeights.assign(4, w);
  b->bindposes = {Matrix4x4::identity()};
  a->bindposes = {Matrix4x4::identity(), Matrix4x4::identity()};
  const Matrix4x4 shift = Matrix4x4::Translate(Vector3(0, 10, 0));
  for (bool useMatrices : {false, true}) {
    Mesh out;
    out.CombineMeshes({{a, 0, shift}, {b, 0, shift}}, true, useMatrices);
    ASSERT_EQ(out.vertexCount(), 8);
    EXPECT_EQ(out.subMeshCount, 1);
    EXPECT_EQ(out.triangles, (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_FLOAT_EQ(out.vertices[4].x, 5);
    EXPECT_FLOAT_EQ(out.vertices[4].y, useMatrices ? 10 : 0);
    // Optional arrays stay one per vertex; a source without one is padded.
    ASSERT_EQ(out.colors.size(), 8u);
    EXPECT_EQ(out.colors[0].g, 1);
    EXPECT_EQ(out.colors[4].g, 0);
    ASSERT_EQ(out.boneWeights.size(), 8u);
    EXPECT_EQ(out.boneWeights[4].boneIndex0, 2);  // after a's two bind poses
    EXPECT_EQ(out.bindposes.size(), 3u);
    EXPECT_EQ(out.uv.size(), 8u);
  }
  // A mesh merged into itself reads its old arrays; separate sub-meshes are counted.
  a->CombineMeshes({{a, 0, Matrix4x4::identity()}, {a, 0, Matrix4x4::identity()}}, false, false);
  EXPECT_EQ(a->vertexCount(), 8);
  EXPECT_EQ(a->subMeshCount, 2);
  // Triangle indices outside their source are dropped, not carried into the merge.
  auto bad = Quad(0);
  bad->triangles = {0, 1, 9};
  Mesh out;
  out.CombineMeshes({{bad, 0, Matrix4x4::identity()}}, true, false);
  EXPECT_EQ(out.triangles, (std::vector<int>{0, 1}));
}

TEST(MeshData, BakeSkinsByTheBonesCurrentTransforms) {
  Engine::Reset();
  auto go = GameObject::Create("skin");
  go->transform()->SetPosition(Vector3(10, 0, 0));
  auto b0 = GameObject::Create("b0");
  auto b1 = GameObject::Create("b1");
  b0->transform()->SetParent(go->transform(), false);
  b1->transform()->SetParent(go->transform(), false);
  auto r = go->AddComponent<SkinnedMeshRenderer>();
  auto m = Quad(0);
  BoneWeight full0, half;
  full0.weight0 = 1;
  half.boneIndex1 = 1;
  half.weight0 = 0.5f;
  half.weight1 = 0.5f;
  m->boneWeights = {full0, full0, half, BoneWeight{}};
  // Bound where the bones stand now: the bake at bind time is the mesh itself.
  m->bindposes = {b0->transform()->worldToLocalMatrix() * go->transform()->localToWorldMatrix(),
                  b1->transform()->worldToLocalMatrix() * go->transform()->localToWorldMatrix()};
  r->sharedMesh = m;
  r->bones = {Ref<Transform>(b0->transform()), Ref<Transform>(b1->transform())};
  Mesh baked;
  r->BakeMesh(&baked);
  ASSERT_EQ(baked.vertexCount(), 4);
  EXPECT_NEAR(baked.vertices[2].x, 1, 1e-5);
  // Bone 1 rises by 2: full vertices stay, the half-bound one rises by 1, the unweighted
  // one keeps its place.
  b1->transform()->SetLocalPosition(Vector3(0, 2, 0));
  r->BakeMesh(&baked);
  EXPECT_NEAR(baked.vertices[1].y, 1, 1e-5);
  EXPECT_NEAR(baked.vertices[2].y, 2, 1e-5);
  EXPECT_NEAR(baked.vertices[3].y, 0, 1e-5);
  EXPECT_EQ(baked.triangles, m->triangles);
  EXPECT_TRUE(baked.boneWeights.empty());
  // A bone gone: its share is left out.
  EngineObject::DestroyImmediate(b1.Get());
  r->BakeMesh(&baked);
  EXPECT_NEAR(baked.vertices[2].y, 1, 1e-5);
  EXPECT_NEAR(baked.vertices[2].x, 1, 1e-5);
  // Without a mesh the bake is empty.
  r->sharedMesh = nullptr;
  r->BakeMesh(&baked);
  EXPECT_EQ(baked.vertexCount(), 0);
}

}  // namespace
