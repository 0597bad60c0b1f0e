#pragma once
// Ground materials carried by scene objects: one material for an object, four for a
// splat-mapped terrain (one per channel of its "_Control" map). Data only.
#include <array>
#include <cstdint>

#include "engine/Component.h"

namespace OvyraExtend {

class ObjectMaterialDesc : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(ObjectMaterialDesc)
 public:
  uint32_t MaterialID = 0;
};

class TerrainMaterialDesc : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(TerrainMaterialDesc)
 public:
  std::array<uint32_t, 4> MaterialIDs{};
};

// The template factories of both (and of the engine's MeshCollider, which they sit beside).
void RegisterSceneMaterialTemplates();

}  // namespace OvyraExtend
