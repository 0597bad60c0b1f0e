#pragma once
// Renderers: which material an object would be drawn with. Headless: nothing is drawn, a
// renderer only answers whether it would be.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Mesh.h"

namespace OvyraEngine {

class Renderer : public Component {
  OVYRA_TYPE(Renderer)
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // The first of the renderer's materials, or null.
  Material* sharedMaterial() const { return shared_.empty() ? nullptr : shared_[0].Get(); }
  // Setting the shared materials drops this renderer's private copies.
  void SetSharedMaterial(Material* m);
  const std::vector<Ref<Material>>& sharedMaterials() const { return shared_; }
  void SetSharedMaterials(std::vector<Ref<Material>> ms);
  // This renderer's own copies of its materials, made on first access and kept; from then
  // on the copies are what it draws with (and what the shared list holds).
  const std::vector<Ref<Material>>& materials();
  // The first copy, or null.
  Material* material();
  void SetMaterial(Material* m);
  // Whether a copy has been made (the shared material is untouched until then).
  bool HasInstanceMaterial() const { return !instances_.empty() && Alive(instances_[0]); }
  // Enabled and active in the hierarchy.
  bool isVisible() const;
  int sortingOrder = 0;
  // The baked light map this renderer samples (-1: none) and where its part of it lies.
  int lightmapIndex = -1;
  Vector4 lightmapScaleOffset{1, 1, 0, 0};

 protected:
  void CopyTo(Renderer& r) const;

 private:
  std::vector<Ref<Material>> shared_;
  std::vector<Ref<Material>> instances_;
  bool enabled_ = true;
};

class MeshRenderer final : public Renderer {
  OVYRA_TYPE(MeshRenderer)
 protected:
  Ref<Component> Clone() const override;
};

class Transform;

class SkinnedMeshRenderer final : public Renderer {
  OVYRA_TYPE(SkinnedMeshRenderer)
 public:
  Ref<Mesh> sharedMesh;
  // The skeleton, in the order of the mesh's bind poses and bone indices.
  std::vector<Ref<Transform>> bones;
  Ref<Transform> rootBone;
  // The current pose into out, in this renderer's local space: each vertex skinned by its
  // bones' current transforms and bind poses. Vertices without a live bone keep their
  // bind-time place; a mesh without bones or weights is copied as it is.
  void BakeMesh(Mesh* out) const;

 protected:
  Ref<Component> Clone() const override;
};

}  // namespace OvyraEngine
