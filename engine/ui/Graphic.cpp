#include "engine/ui/Graphic.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(MaskableGraphic, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(Image, MaskableGraphic, "OvyraEngine", kEngineModule, kTypeNone)

void VertexHelper::Clear() {
  positions.clear();
  colors.clear();
  uv0.clear();
  indices.clear();
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv) {
  positions.push_back(position);
  colors.push_back(color);
  uv0.push_back(uv);
}

void VertexHelper::AddTriangle(int idx0, int idx1, int idx2) {
  indices.push_back(idx0);
  indices.push_back(idx1);
  indices.push_back(idx2);
}

void MaskableGraphic::Rebuild() {
  verticesDirty_ = false;
  mesh_.Clear();
  OnPopulateMesh(mesh_);
  ++rebuilds_;
}

void MaskableGraphic::LateUpdate() {
  if (verticesDirty_) Rebuild();
}

void MaskableGraphic::CopyTo(MaskableGraphic& g) const {
  g.color = color;
  g.material = material;
  g.raycastTarget = raycastTarget;
  g.maskable = maskable;
  g.SetEnabled(enabled());
}

Ref<Component> MaskableGraphic::Clone() const {
  Ref<MaskableGraphic> g(new MaskableGraphic());
  CopyTo(*g);
  return g;
}

Ref<Component> Image::Clone() const {
  Ref<Image> g(new Image());
  CopyTo(*g);
  g->sprite = sprite;
  return g;
}

}  // namespace OvyraEngine
