/*
 * Merges geometry from several meshes into one, derives bounds from vertices, and points the
 * filters under a root object at one shared mesh. Merging appends each live source to a temporary
 * mesh, keeping per-vertex arrays equally long, and then moves the arrays into the target.
 * Batching walks the object tree first and reassigns filters only after the walk.
 */
#include "engine/Mesh.h"

#include <vector>

#include "engine/Transform.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Mesh, EngineObject, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(MeshFilter, Component, "OvyraEngine", kEngineModule, kTypeNone)

void Mesh::Clear() {
  vertices.clear();
  colors.clear();
  uv.clear();
  normals.clear();
  boneWeights.clear();
  triangles.clear();
  bindposes.clear();
  subMeshCount = 1;
}

Bounds Mesh::bounds() const {
  Bounds b;
  // Without vertices the result is the default zero-size box at the origin.
  if (vertices.empty()) return b;
  // Seeding from a vertex keeps the origin out: points 5 and 7 give centre 6.
  b.SetMinMax(vertices[0], vertices[0]);
  for (const Vector3& v : vertices) b.Encapsulate(v);
  return b;
}

void Mesh::CombineMeshes(const std::vector<CombineInstance>& sources, bool mergeSubMeshes,
                         bool useMatrices) {
  // Built aside first so a source that is this mesh reads its old arrays.
  Mesh out;
  int sourceCount = 0;
  for (const CombineInstance& ci : sources) {
    // m may only be dereferenced after the Alive check below.
    const Mesh* m = ci.mesh.Get();
    if (!Alive(ci.mesh)) continue;
    ++sourceCount;
    const size_t n = m->vertices.size();
    // Both offsets must be read before this source is appended: after 4 vertices, its index 1
    // becomes 5.
    const int base = static_cast<int>(out.vertices.size());
    const int boneBase = static_cast<int>(out.bindposes.size());
    // Optional arrays stay aligned with the vertices: a source without one pads it.
    auto pad = [&](auto& dst, const auto& src, auto fill) {
      if (src.size() == n) dst.insert(dst.end(), src.begin(), src.end());
      else dst.insert(dst.end(), n, fill);
    };
    for (size_t i = 0; i < n; ++i)
      out.vertices.push_back(useMatrices ? ci.transform.MultiplyPoint3x4(m->vertices[i])
                                         : m->vertices[i]);
    pad(out.colors, m->colors, Color::white());
    pad(out.uv, m->uv, Vector2());
    if (m->normals.size() == n && useMatrices) {
      // Normalised again because a scaling matrix changes the length.
      for (const Vector3& v : m->normals) out.normals.push_back(ci.transform.MultiplyVector(v).normalized());
    } else {
      pad(out.normals, m->normals, Vector3());
    }
    if (m->boneWeights.size() == n) {
      for (BoneWeight w : m->boneWeights) {
        // Bone indices refer to bindposes, which are concatenated too, so they shift by the count
        // already present.
        w.boneIndex0 += boneBase;
        w.boneIndex1 += boneBase;
        w.boneIndex2 += boneBase;
        w.boneIndex3 += boneBase;
        out.boneWeights.push_back(w);
      }
    } else {
      out.boneWeights.insert(out.boneWeights.end(), n, BoneWeight{});
    }
    out.bindposes.insert(out.bindposes.end(), m->bindposes.begin(), m->bindposes.end());
    for (int t : m->triangles)
      if (t >= 0 && static_cast<size_t>(t) < n) out.triangles.push_back(t + base);
  }
  vertices = std::move(out.vertices);
  colors = std::move(out.colors);
  uv = std::move(out.uv);
  normals = std::move(out.normals);
  boneWeights = std::move(out.boneWeights);
  triangles = std::move(out.triangles);
  bindposes = std::move(out.bindposes);
  // Skipped sources do not count: three sources with one dead give 2 when not merging.
  subMeshCount = mergeSubMeshes || sourceCount == 0 ? 1 : sourceCount;
}

Ref<Component> MeshFilter::Clone() const {
  Ref<MeshFilter> c(new MeshFilter());
  // The clone refers to the same mesh; no geometry is duplicated.
  c->sharedMesh = sharedMesh;
  return c;
}

namespace {
void Collect(GameObject* go, std::vector<Ref<MeshFilter>>& out) {
  // An inactive object ends the descent, so its children are left out even if active themselves.
  if (!go->activeSelf()) return;
  if (auto f = go->GetComponent<MeshFilter>(); f && Alive(f->sharedMesh)) out.push_back(f);
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (Transform* c = t->GetChild(i)) Collect(c->gameObject(), out);
}
}  // namespace

void StaticBatchingUtility::Combine(GameObject* root) {
  if (!root) return;
  std::vector<Ref<MeshFilter>> filters;
  Collect(root, filters);
  if (filters.empty()) return;
  auto combined = MakeRef<Mesh>("Combined Mesh (root: " + root->name() + ")");
  combined->isReadable = false;
  combined->subMeshCount = static_cast<int>(filters.size());
  for (auto& f : filters) f->sharedMesh = combined;
}

}  // namespace OvyraEngine
