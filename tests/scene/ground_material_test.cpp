// The ground material under a point: splat channels of a terrain's control map, the
// object's own material, and the misses.
#include <gtest/gtest.h>

#include <png.h>

#include "engine/Engine.h"
#include "engine/Material.h"
#include "engine/Collider.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/bundle/Assets.h"
#include "scene/MateScene.h"
#include "scene/SceneMaterialDesc.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// A 4 x 1 control map: (0.2, 0.5, 0.5, 0.1), alpha only, nothing, blue only.
Ref<Texture2D> ControlMap() {
  const uint8_t px[16] = {51, 128, 128, 26, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 0};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 4;
  image.height = 1;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, px, 0, nullptr);
  std::vector<uint8_t> bytes(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, px, 0, nullptr));
  auto t = Texture2D::FromPng("control", bytes);
  t->isReadable = true;
  return t;
}

class GroundMaterial : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    ground = GameObject::Create("terrain");
    ground->SetLayer(8);
    auto mc = ground->AddComponent<MeshCollider>();
    mc->vertices = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
    mc->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mc->triangles = {0, 2, 1, 0, 3, 2};
    material = MakeRef<Material>(Shader::Named("Ombervale/Terrain3").Get());
    control = ControlMap();
    material->SetTexture("_Control", control.Get());
    ground->AddComponent<MeshRenderer>()->SetSharedMaterial(material.Get());
    terrain = ground->AddComponent<TerrainMaterialDesc>();
    terrain->MaterialIDs = {10, 11, 12, 13};
    ground->AddComponent<ObjectMaterialDesc>()->MaterialID = 99;
  }
  void TearDown() override { Engine::Reset(); }
  uint32_t At(float x, float y = 0.5f) { return TerrainUtil::SampleGroundLayer(Vector3(x, y, 2)); }

  Ref<GameObject> ground;
  Ref<Material> material;
  Ref<Texture2D> control;
  Ref<TerrainMaterialDesc> terrain;
};

TEST_F(GroundMaterial, SplatChannelsUnderTheTerrainShader) {
  EXPECT_EQ(At(0.5f), 11u);  // green wins the tie with blue
  EXPECT_EQ(At(1.5f), 99u);  // alpha: not used under Terrain3
  EXPECT_EQ(At(2.5f), 10u);  // all zero: the first
  EXPECT_EQ(At(4.0f), 12u);  // u = 1 reads the last column
  material->SetShader(Shader::Named("Ombervale/Terrain2").Get());
  EXPECT_EQ(At(3.5f), 99u);  // blue: not used under Terrain2
  material->SetShader(Shader::Named("Ombervale/PBRTerrain").Get());
  EXPECT_EQ(At(1.5f), 13u);
}

TEST_F(GroundMaterial, OtherwiseTheObjectsOwnMaterialOrNone) {
  material->SetShader(Shader::Named("Ombervale/Rock").Get());
  EXPECT_EQ(At(0.5f), 99u);
  material->SetShader(Shader::Named("Ombervale/Terrain3").Get());
  EngineObject::DestroyImmediate(terrain.Get());
  EXPECT_EQ(At(0.5f), 99u);
}

TEST_F(GroundMaterial, MissesAndUnreadableMapsGiveNone) {
  control->isReadable = false;
  EXPECT_EQ(At(0.5f), TerrainUtil::NoneMaterial);
  control->isReadable = true;
  EXPECT_EQ(At(0.5f, 2.5f), TerrainUtil::NoneMaterial);   // ground more than 2 below
  EXPECT_EQ(At(0.5f, -2.5f), TerrainUtil::NoneMaterial);  // more than 2 under the ground
  EXPECT_EQ(At(0.5f, 1.9f), 11u);
  ground->SetLayer(0);
  EXPECT_EQ(At(0.5f), TerrainUtil::NoneMaterial);
  // Coordinates are clamped; an unreadable texture refuses to be read.
  EXPECT_FLOAT_EQ(control->GetPixel(9, 9).b, 1);
  EXPECT_FLOAT_EQ(control->GetPixel(-3, 0).r, 51 / 255.0f);
  control->isReadable = false;
  EXPECT_THROW(control->GetPixel(0, 0), InvalidOperationException);
}

}  // namespace
