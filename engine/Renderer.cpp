/*
 * Keeps a renderer's materials and visibility, clones renderers, and bakes a skinned pose into a
 * plain mesh. Materials sit in two lists, the shared ones and this renderer's private copies, and
 * the lengths of the two tell materials() whether copies still have to be made. Every setter
 * therefore has to update both lists together.
 */
#include "engine/Renderer.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/detail/World.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Renderer, Component, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(MeshRenderer, Renderer, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(SkinnedMeshRenderer, Renderer, "OvyraEngine", kEngineModule, kTypeNone)

void Renderer::SetEnabled(bool on) {
  // Setting the same value again must not report a hierarchy change.
  if (on == enabled_) return;
  enabled_ = on;
  World::NoteHierarchyChange();
}

void Renderer::SetSharedMaterial(Material* m) {
  shared_.assign(1, Ref<Material>(m));
  instances_.clear();
}

void Renderer::SetSharedMaterials(std::vector<Ref<Material>> ms) {
  shared_ = std::move(ms);
  instances_.clear();
}

const std::vector<Ref<Material>>& Renderer::materials() {
  // The shared setters empty the private list, so unequal lengths mean no copies exist yet. With
  // two shared materials the first call sees 0 against 2 and makes two copies; the next sees 2
  // against 2 and returns those.
  if (instances_.size() != shared_.size()) {
    instances_.assign(shared_.size(), nullptr);
    for (size_t i = 0; i < shared_.size(); ++i) {
      // A missing or destroyed material leaves a null slot, so the others keep their indices.
      if (!Alive(shared_[i])) continue;
      instances_[i] = Ref<Material>(new Material(*shared_[i]));
      instances_[i]->SetName(shared_[i]->name() + " (Instance)");
    }
    shared_ = instances_;
  }
  return instances_;
}

Material* Renderer::material() {
  const auto& ms = materials();
  return ms.empty() ? nullptr : ms[0].Get();
}

void Renderer::SetMaterial(Material* m) {
  shared_.assign(1, Ref<Material>(m));
  // With both lists equal, materials() hands out m itself instead of copying it.
  instances_ = shared_;
}

bool Renderer::isVisible() const {
  GameObject* go = gameObject();
  return enabled_ && IsAlive() && go && go->activeInHierarchy();
}

// The private list is not handed on, so a clone makes copies of its own at its first materials()
// call.
void Renderer::CopyTo(Renderer& r) const {
  // Copies share the source's material until they make their own.
  r.shared_ = shared_;
  r.enabled_ = enabled_;
  r.sortingOrder = sortingOrder;
}

Ref<Component> MeshRenderer::Clone() const {
  Ref<MeshRenderer> r(new MeshRenderer());
  CopyTo(*r);
  return r;
}

Ref<Component> SkinnedMeshRenderer::Clone() const {
  Ref<SkinnedMeshRenderer> r(new SkinnedMeshRenderer());
  CopyTo(*r);
  r->sharedMesh = sharedMesh;
  r->bones = bones;
  r->rootBone = rootBone;
  return r;
}

void SkinnedMeshRenderer::BakeMesh(Mesh* out) const {
  if (!out) return;
  const Mesh* src = sharedMesh.Get();
  if (!Alive(sharedMesh)) {
    out->Clear();
    return;
  }
  std::vector<Vector3> verts = src->vertices;
  const size_t n = verts.size();
  if (src->boneWeights.size() == n && !bones.empty()) {
    // Bone matrices in this renderer's space: toLocal * bone * bindpose.
    Transform* self = gameObject() ? gameObject()->transform() : nullptr;
    const Matrix4x4 toLocal = self ? self->worldToLocalMatrix() : Matrix4x4::identity();
    std::vector<Matrix4x4> skin(bones.size());
    std::vector<bool> live(bones.size(), false);
    for (size_t b = 0; b < bones.size(); ++b) {
      // A destroyed bone, or one without a bind pose, stays marked as not live, and its influence
      // is skipped below.
      if (!Alive(bones[b]) || b >= src->bindposes.size()) continue;
      skin[b] = toLocal * bones[b]->localToWorldMatrix() * src->bindposes[b];
      live[b] = true;
    }
    for (size_t i = 0; i < n; ++i) {
      const BoneWeight& w = src->boneWeights[i];
      const int idx[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
      const float wt[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
      Vector3 sum;
      float total = 0;
      for (int k = 0; k < 4; ++k) {
        if (wt[k] <= 0 || idx[k] < 0 || static_cast<size_t>(idx[k]) >= bones.size() || !live[idx[k]])
          continue;
        sum += skin[idx[k]].MultiplyPoint3x4(src->vertices[i]) * wt[k];
        total += wt[k];
      }
      // Dividing by the weight actually used makes up for skipped influences. If a bone with
      // weight 0.25 is gone, sum carries 0.75 of a position and total is 0.75, so the vertex is
      // not pulled towards the origin.
      if (total > 0) verts[i] = sum / total;
    }
  }
  // Everything is gathered before out is cleared, because out may be the source mesh itself.
  Mesh copy;
  copy.vertices = std::move(verts);
  copy.colors = src->colors;
  copy.uv = src->uv;
  copy.normals = src->normals;
  copy.triangles = src->triangles;
  out->Clear();
  out->vertices = std::move(copy.vertices);
  out->colors = std::move(copy.colors);
  out->uv = std::move(copy.uv);
  out->normals = std::move(copy.normals);
  out->triangles = std::move(copy.triangles);
}

}  // namespace OvyraEngine
