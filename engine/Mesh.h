#pragma once
// Meshes as far as the headless engine keeps them: their vertex data, whether the CPU may
// read them and how many sub-meshes they hold; mesh filters that hold one; and static
// batching, which merges the meshes below an object into one mesh for all of them.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace OvyraEngine {

// Up to four bones that move one vertex, with their shares.
struct BoneWeight {
  int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
  float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0;
};

class Mesh;

// One source of a mesh merge: a mesh, which of its sub-meshes, and where it stands.
struct CombineInstance {
  Ref<Mesh> mesh;
  int subMeshIndex = 0;
  Matrix4x4 transform = Matrix4x4::identity();
};

class Mesh final : public EngineObject {
  OVYRA_TYPE(Mesh)
 public:
  explicit Mesh(std::string name = {}) { SetName(std::move(name)); }
  bool isReadable = true;
  int subMeshCount = 1;

  // Per-vertex arrays; colours, UVs and bone weights are either empty or one per vertex.
  std::vector<Vector3> vertices;
  std::vector<Color> colors;
  std::vector<Vector2> uv;
  std::vector<Vector3> normals;
  std::vector<BoneWeight> boneWeights;
  // Three indices a triangle, into vertices.
  std::vector<int> triangles;
  // One per bone of a skinned renderer: the bone's world-to-local matrix at bind time.
  std::vector<Matrix4x4> bindposes;

  int vertexCount() const { return static_cast<int>(vertices.size()); }
  void Clear();
  // Bounds of the vertices (empty at the origin without vertices).
  Bounds bounds() const;
  // The sources become this mesh's one sub-mesh, in order: their vertex arrays appended,
  // their triangles shifted by the vertices before them; bone weights shift by the bind
  // poses before them, which are appended too. useMatrices applies each source's matrix
  // to its vertices and normals.
  void CombineMeshes(const std::vector<CombineInstance>& sources, bool mergeSubMeshes = true,
                     bool useMatrices = true);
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
