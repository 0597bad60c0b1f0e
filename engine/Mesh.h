#pragma once
// Meshes as far as the headless engine keeps them: whether the CPU may read them and how many
// sub-meshes they hold; mesh filters that hold one; and static batching, which merges the
// meshes below an object into one mesh for all of them.
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/GameObject.h"

namespace OvyraEngine {

class Mesh final : public EngineObject {
  OVYRA_TYPE(Mesh)
 public:
  explicit Mesh(std::string name = {}) { SetName(std::move(name)); }
  bool isReadable = true;
  int subMeshCount = 1;
};

class MeshFilter final : public Component {
  OVYRA_TYPE(MeshFilter)
 public:
  Ref<Mesh> sharedMesh;

 protected:
  Ref<Component> Clone() const override;
};

class StaticBatchingUtility {
 public:
  // The meshes of the active mesh filters below root (root included) become one mesh, not
  // readable, with one sub-mesh per source, which every one of those filters then holds.
  static void Combine(GameObject* root);
};

}  // namespace OvyraEngine
