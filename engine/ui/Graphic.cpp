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
  g->type = type;
  g->fillMethod = fillMethod;
  g->fillAmount_ = fillAmount_;
  return g;
}

void Image::SetFillAmount(float v) {
  float c = v > 0 ? v : 0;  // NaN fails the test and reads as 0
  if (c > 1) c = 1;
  if (c != fillAmount_) {
    fillAmount_ = c;
    SetVerticesDirty();
  }
}

}  // namespace OvyraEngine
