/*
 * Builds the meshes of UI graphics. A graphic collects changes as dirty flags, and its LateUpdate
 * clears them by filling a VertexHelper and passing it through the mesh effects on the same
 * object. VertexHelper keeps vertices as parallel arrays with an index list, and can unroll them
 * into a plain triangle stream and back. Shadow works on that stream, doubling the vertices and
 * writing them back. Effects mark their graphic dirty when switched on or off, since their result
 * is part of the mesh.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace OvyraEngine {

OVYRA_TYPE_IMPL(VertexHelper, Object, "OvyraEngine.UI", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(MaskableGraphic, ScriptBehaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(Image, MaskableGraphic, "OvyraEngine.UI", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(BaseMeshEffect, ScriptBehaviour, "OvyraEngine.UI", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(Shadow, BaseMeshEffect, "OvyraEngine.UI", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(CanvasRenderer, Component, "OvyraEngine", kEngineModule, kTypeNone)

const Type* TypeOfT<UIVertex>::Get() {
  static const Type* t =
      Type::Register({"UIVertex", "OvyraEngine", kEngineModule, TypeOf<int32_t>()->BaseType(), kTypeValueType, nullptr});
  return t;
}

void VertexHelper::Clear() {
  positions.clear();
  colors.clear();
  uv0.clear();
  indices.clear();
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv) {
  // The three arrays grow together, as one index addresses the same vertex in all of them.
  positions.push_back(position);
  colors.push_back(color);
  uv0.push_back(uv);
}

void VertexHelper::AddTriangle(int idx0, int idx1, int idx2) {
  indices.push_back(idx0);
  indices.push_back(idx1);
  indices.push_back(idx2);
}

void VertexHelper::AddUIVertexQuad(const UIVertex (&verts)[4]) {
  const int start = currentVertCount();
  for (const UIVertex& v : verts) AddVert(v);
  // Corners must be given in order around the quad: from start 4 the triangles are 4, 5, 6 and 6,
  // 7, 4, sharing the diagonal.
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::PopulateUIVertex(UIVertex& v, int i) const {
  if (i < 0 || i >= currentVertCount()) {
    // A bad index yields a default vertex, so the caller's v is overwritten in either case.
    v = UIVertex::simpleVert();
    return;
  }
  const auto k = static_cast<size_t>(i);
  v.position = positions[k];
  v.color = colors[k];
  v.uv0 = uv0[k];
}

void VertexHelper::SetUIVertex(const UIVertex& v, int i) {
  if (i < 0 || i >= currentVertCount()) return;
  const auto k = static_cast<size_t>(i);
  positions[k] = v.position;
  colors[k] = v.color;
  uv0[k] = v.uv0;
}

// Unrolls the indices into three vertices per triangle, so a quad of 4 vertices and 6 indices
// gives 6. A triangle with an index out of range is dropped whole, as are one or two left-over
// indices.
void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices.size());
  const int n = currentVertCount();
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    if (indices[t] < 0 || indices[t] >= n || indices[t + 1] < 0 || indices[t + 1] >= n || indices[t + 2] < 0 ||
        indices[t + 2] >= n)
      continue;
    for (size_t k = t; k < t + 3; ++k) {
      UIVertex v;
      PopulateUIVertex(v, indices[k]);
      stream.push_back(v);
    }
  }
}

// Shared corners are not merged again: a quad that went through a stream comes back with 6
// vertices.
void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  const int start = currentVertCount();
  for (const UIVertex& v : stream) AddVert(v);
  for (int t = 0; t + 2 < static_cast<int>(stream.size()); t += 3) AddTriangle(start + t, start + t + 1, start + t + 2);
}

Texture2D* WhiteTexture() {
  // The static reference keeps the texture alive, so the raw pointer stays valid for callers.
  static Ref<Texture2D> white = [] {
    Ref<Texture2D> t(new Texture2D("BuiltinWhite", 4, 4, {}));
    return t;
  }();
  return white.Get();
}

Texture2D* MaskableGraphic::mainTexture() const {
  if (material)
    if (Texture2D* t = material->mainTexture()) return t;
  return WhiteTexture();
}

void MaskableGraphic::Rebuild() {
  // Cleared before the work, so a flag set while the mesh is being built survives to the next
  // LateUpdate.
  verticesDirty_ = false;
  mesh_.Clear();
  OnPopulateMesh(mesh_);
  if (GameObject* go = gameObject()) {
    // A copy of the list: an effect may add or remove components while it runs.
    std::vector<Ref<BaseMeshEffect>> effects = go->GetComponents<BaseMeshEffect>();
    // An effect destroyed by an earlier one is still in the copy and is skipped here. Disabled
    // effects are called too, so ModifyMesh must check for itself, as Shadow does.
    for (auto& e : effects)
      if (e->IsAlive()) e->ModifyMesh(mesh_);
  }
  ++rebuilds_;
}

void MaskableGraphic::UpdateMaterial() {
  materialDirty_ = false;
  ++materialUpdates_;
}

void MaskableGraphic::LateUpdate() {
  if (materialDirty_) UpdateMaterial();
  if (verticesDirty_) Rebuild();
}

// The mesh, dirty flags and counters are not copied.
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

MaskableGraphic* BaseMeshEffect::graphic() const {
  GameObject* go = gameObject();
  if (!go) return nullptr;
  Ref<MaskableGraphic> g = go->GetComponent<MaskableGraphic>();
  return Alive(g) ? g.Get() : nullptr;
}

void BaseMeshEffect::OnEnable() {
  if (MaskableGraphic* g = graphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnDisable() {
  if (MaskableGraphic* g = graphic()) g->SetVerticesDirty();
}

void Shadow::ModifyMesh(VertexHelper& vh) {
  if (!IsActive()) return;
  std::vector<UIVertex> verts;
  vh.GetUIVertexStream(verts);
  ApplyShadow(verts, effectColor, 0, static_cast<int>(verts.size()), effectDistance.x, effectDistance.y);
  // The stream already holds the originals, so without the clear they would be in the mesh twice.
  vh.Clear();
  vh.AddUIVertexTriangleStream(verts);
}

// Six vertices become twelve: 0 to 5 are the shadow and 6 to 11 the originals, so the shadow's
// triangles come first and the graphic is drawn over them. The range is clamped to the list, and
// an empty one changes nothing.
void Shadow::ApplyShadow(std::vector<UIVertex>& verts, Color32 color, int start, int end, float x, float y) const {
  const int n = static_cast<int>(verts.size());
  start = std::clamp(start, 0, n);
  end = std::clamp(end, start, n);
  verts.reserve(verts.size() + static_cast<size_t>(end - start));
  // The original goes to the end and the copy in its place is moved and coloured there.
  for (int i = start; i < end; ++i) {
    verts.push_back(verts[static_cast<size_t>(i)]);
    // Taken after the push_back, which could otherwise move the storage under the reference.
    UIVertex& v = verts[static_cast<size_t>(i)];
    Color32 c = color;
    // The shadow fades with the graphic: alpha 128 on a vertex of alpha 128 gives 16384 / 255 =
    // 64. The product is computed as int, so it does not overflow.
    if (useGraphicAlpha) c.a = static_cast<uint8_t>(c.a * v.color.a / 255);
    v.position.x += x;
    v.position.y += y;
    v.color = c;
  }
}

void Shadow::CopyTo(Shadow& s) const {
  s.effectColor = effectColor;
  s.effectDistance = effectDistance;
  s.useGraphicAlpha = useGraphicAlpha;
  s.SetEnabled(enabled());
}

Ref<Component> Shadow::Clone() const {
  Ref<Shadow> s(new Shadow());
  CopyTo(*s);
  return s;
}

Ref<Component> CanvasRenderer::Clone() const { return Ref<CanvasRenderer>(new CanvasRenderer()); }

Ref<Component> Image::Clone() const {
  Ref<Image> g(new Image());
  CopyTo(*g);
  g->sprite = sprite;
  g->type = type;
  g->fillMethod = fillMethod;
  // Already clamped in the source, so it is copied without SetFillAmount.
  g->fillAmount_ = fillAmount_;
  return g;
}

void Image::SetFillAmount(float v) {
  float c = v > 0 ? v : 0;  // NaN fails the test and reads as 0
  if (c > 1) c = 1;
  // Compared after clamping, so going from 1 to 1.7 marks nothing dirty and costs no rebuild.
  if (c != fillAmount_) {
    fillAmount_ = c;
    SetVerticesDirty();
  }
}

}  // namespace OvyraEngine
