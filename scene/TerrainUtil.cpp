// The ground material under a point: the splat channel of a terrain, else the object's own.
#include <algorithm>
#include <exception>
#include <string_view>

#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Collider.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/bundle/Assets.h"
#include "engine/bundle/Template.h"
#include "engine/core/Exception.h"
#include "scene/MateScene.h"
#include "scene/SceneMaterialDesc.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(ObjectMaterialDesc, ScriptBehaviour, "VadeExtend.Scene", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(TerrainMaterialDesc, ScriptBehaviour, "VadeExtend.Scene", kGameModule, kTypeNone)

void RegisterSceneMaterialTemplates() {
  // The initialiser of a function-local static runs once, so later calls register nothing again.
  static const bool once = [] {
    Template::RegisterComponent("ObjectMaterialDesc", [](GameObject& go, const nlohmann::json& f) {
      go.AddComponent<ObjectMaterialDesc>()->MaterialID = f.value("MaterialID", 0u);
    });
    Template::RegisterComponent("TerrainMaterialDesc", [](GameObject& go, const nlohmann::json& f) {
      auto d = go.AddComponent<TerrainMaterialDesc>();
      const auto ids = f.value("MaterialIDs", std::vector<uint32_t>{});
      // Copies up to the shorter length: two ids in the template fill slots 0 and 1, the other
      // slots keep their defaults and surplus ids are dropped.
      for (size_t i = 0; i < d->MaterialIDs.size() && i < ids.size(); ++i) d->MaterialIDs[i] = ids[i];
    });
    Template::RegisterComponent("MeshFilter", [](GameObject& go, const nlohmann::json& f) {
      auto mesh = MakeRef<Mesh>(f.value("mesh", std::string("mesh")));
      mesh->isReadable = f.value("isReadable", true);
      mesh->subMeshCount = f.value("subMeshCount", 1);
      go.AddComponent<MeshFilter>()->sharedMesh = mesh;
    });
    Template::RegisterComponent("MeshCollider", [](GameObject& go, const nlohmann::json& f) {
      auto c = go.AddComponent<MeshCollider>();
      for (const auto& v : f.value("vertices", std::vector<std::array<float, 3>>{})) c->vertices.emplace_back(v[0], v[1], v[2]);
      for (const auto& v : f.value("uv", std::vector<std::array<float, 2>>{})) c->uv.emplace_back(v[0], v[1]);
      c->triangles = f.value("triangles", std::vector<int>{});
    });
    return true;
  }();
  (void)once;
}

namespace {

// Compared by exact name; ground drawn with a shader not listed here falls back to its
// ObjectMaterialDesc.
constexpr std::string_view kSplatShaders[] = {
    "T4MShaders/ShaderModel2/Diffuse/T4M 4 Textures", "Ombervale/ShadowTerrain", "Ombervale/Terrain3",
    "Ombervale/Terrain2", "Ombervale/PBRTerrain", "Ombervale/BumpedSpecularTerrain",
    "Ombervale/SpecularSimulateTerrain"};

// The splat answer, or nullopt to fall back to the object's material; throws on a pixel
// that cannot be read.
std::optional<uint32_t> SplatMaterial(GameObject* go, const RaycastHit& hit) {
  auto terrain = go->GetComponent<TerrainMaterialDesc>();
  auto renderer = go->GetComponent<MeshRenderer>();
  Material* m = renderer ? renderer->sharedMaterial() : nullptr;
  if (!terrain || !m || !m->shader()) return std::nullopt;
  const std::string shader = m->shader()->name();
  if (std::find(std::begin(kSplatShaders), std::end(kSplatShaders), shader) == std::end(kSplatShaders))
    return std::nullopt;
  Texture2D* control = m->GetTexture("_Control");
  // Thrown rather than returned as nullopt: SampleGroundLayer turns an exception into
  // NoneMaterial, while nullopt would make it ask for the object's own material.
  if (!control) throw ArgumentException("no _Control texture");
  // The hit's texture coordinate scales to a pixel by truncation: 0.3 across a control texture 512
  // wide is 153.6, so column 153.
  const Color px = control->GetPixel(static_cast<int>(hit.textureCoord.x * static_cast<float>(control->width())),
                                     static_cast<int>(hit.textureCoord.y * static_cast<float>(control->height())));
  // The strongest channel picks the slot, r to a being 0 to 3. Only a strictly greater value takes
  // over, so ties keep the lower slot: (0.2, 0.5, 0.5, 0.1) gives 1, and an all-zero pixel gives
  // 0.
  size_t index = 0;
  float best = std::max(px.r, 0.0f);
  for (auto [i, v] : {std::pair<size_t, float>{1, px.g}, {2, px.b}, {3, px.a}})
    if (v > best) {
      best = v;
      index = i;
    }
  // These two shaders accept fewer slots: 0 to 2 for Terrain3, 0 and 1 for Terrain2. A winner
  // outside them drops the splat answer altogether; the next strongest channel is not tried.
  if ((shader == "Ombervale/Terrain3" && index == 3) || (shader == "Ombervale/Terrain2" && index >= 2) ||
      index >= terrain->MaterialIDs.size())
    return std::nullopt;
  return terrain->MaterialIDs[index];
}

}  // namespace

uint32_t TerrainUtil::SampleGroundLayer(Vector3 pos) {
  RaycastHit hit;
  // Mask 256 is 1 << 8, so just layer 8 can be hit, and ground more than 4 units below the start
  // point counts as none.
  if (!Physics::Raycast(pos + vFootAdd, Vector3(0, -1, 0), hit, 4.0f, 256) || !hit.collider) return NoneMaterial;
  auto* collider = static_cast<Component*>(hit.collider);
  GameObject* go = collider->gameObject();
  if (!go) return NoneMaterial;
  try {
    if (auto id = SplatMaterial(go, hit)) return *id;
  } catch (const std::exception&) {
    return NoneMaterial;
  }
  auto desc = go->GetComponent<ObjectMaterialDesc>();
  return desc ? desc->MaterialID : NoneMaterial;
}

}  // namespace OvyraExtend
