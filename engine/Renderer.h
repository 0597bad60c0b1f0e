#pragma once
// Renderers: which material an object would be drawn with. Headless: nothing is drawn, a
// renderer only answers whether it would be.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"

namespace OvyraEngine {

class Renderer : public Component {
  OVYRA_TYPE(Renderer)
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  Material* sharedMaterial() const { return shared_.Get(); }
  // Setting the shared material drops this renderer's private copy.
  void SetSharedMaterial(Material* m);
  // This renderer's own copy of the shared material, made on first access and kept.
  Material* material();
  void SetMaterial(Material* m);
  // Whether a copy has been made (the shared material is untouched until then).
  bool HasInstanceMaterial() const { return Alive(instance_); }
  // Enabled and active in the hierarchy.
  bool isVisible() const;
  int sortingOrder = 0;
  // The baked light map this renderer samples (-1: none) and where its part of it lies.
  int lightmapIndex = -1;
  Vector4 lightmapScaleOffset{1, 1, 0, 0};

 protected:
  void CopyTo(Renderer& r) const;

 private:
  Ref<Material> shared_;
  Ref<Material> instance_;
  bool enabled_ = true;
};

class MeshRenderer final : public Renderer {
  OVYRA_TYPE(MeshRenderer)
 protected:
  Ref<Component> Clone() const override;
};

class SkinnedMeshRenderer final : public Renderer {
  OVYRA_TYPE(SkinnedMeshRenderer)
 protected:
  Ref<Component> Clone() const override;
};

}  // namespace OvyraEngine
