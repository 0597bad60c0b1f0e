#pragma once
// UI graphics with a material: the sprite image and the maskable graphic whose mesh a
// subclass generates, the mesh effects that rewrite it afterwards, and the canvas renderer
// that carries it. Headless: the generated mesh (vertices, colours, texture coordinates and
// triangles) is kept as state, rebuilt in the late step of a frame after it was marked
// dirty, or at once by Rebuild.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/bundle/Assets.h"

namespace OvyraEngine {

// One vertex of a UI mesh.
struct UIVertex {
  Vector3 position;
  Color32 color{255, 255, 255, 255};
  Vector2 uv0;
  static UIVertex simpleVert() { return {}; }
  friend bool operator==(const UIVertex& a, const UIVertex& b) {
    return a.position == b.position && a.color.r == b.color.r && a.color.g == b.color.g &&
           a.color.b == b.color.b && a.color.a == b.color.a && a.uv0 == b.uv0;
  }
};
// Scripts hold vertices as boxed copies and lists of them.
template <>
struct TypeOfT<UIVertex> {
  static const Type* Get();
};

// The mesh being generated. Scripts hold one as a handle to hand to a mesh effect's step;
// the graphic's own mesh is never given out.
class VertexHelper final : public Object {
  OVYRA_TYPE(VertexHelper)
 public:
  void Clear();
  int currentVertCount() const { return static_cast<int>(positions.size()); }
  int currentIndexCount() const { return static_cast<int>(indices.size()); }
  void AddVert(Vector3 position, Color32 color, Vector2 uv0);
  void AddVert(const UIVertex& v) { AddVert(v.position, v.color, v.uv0); }
  void AddTriangle(int idx0, int idx1, int idx2);
  // Four corners in order, drawn as (0, 1, 2) and (2, 3, 0).
  void AddUIVertexQuad(const UIVertex (&verts)[4]);
  // Vertex i; an index outside the mesh reads as a default vertex and writes nothing.
  void PopulateUIVertex(UIVertex& v, int i) const;
  void SetUIVertex(const UIVertex& v, int i);
  // The mesh as a triangle stream: three vertices per triangle, in index order. Indices
  // that name no vertex are skipped with their triangle.
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;
  // Appends a triangle stream: every vertex is new, each three make a triangle; a trailing
  // partial triangle adds its vertices but no triangle.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);

  std::vector<Vector3> positions;
  std::vector<Color32> colors;
  std::vector<Vector2> uv0;
  std::vector<int> indices;
};

class MaskableGraphic : public ScriptBehaviour {
  OVYRA_TYPE(MaskableGraphic)
 public:
  Color color = Color::white();
  Ref<Material> material;  // null: the default UI material
  bool raycastTarget = true;
  bool maskable = true;

  // The mesh is generated again in this frame's late step.
  void SetVerticesDirty() { verticesDirty_ = true; }
  bool verticesDirty() const { return verticesDirty_; }
  // The material (or its texture) changed: applied again in this frame's late step.
  void SetMaterialDirty() { materialDirty_ = true; }
  bool materialDirty() const { return materialDirty_; }
  void SetAllDirty() {
    SetVerticesDirty();
    SetMaterialDirty();
  }
  // The texture the mesh samples: the material's main texture, else the plain white one.
  virtual Texture2D* mainTexture() const;
  // Generates the mesh now: OnPopulateMesh, then every mesh effect of the object in
  // component order.
  void Rebuild();
  const VertexHelper& mesh() const { return mesh_; }
  int rebuildCount() const { return rebuilds_; }
  int materialUpdateCount() const { return materialUpdates_; }

 protected:
  // Fills the mesh; the base draws nothing.
  virtual void OnPopulateMesh(VertexHelper& vh) { vh.Clear(); }
  void LateUpdate() override;
  Ref<Component> Clone() const override;
  void CopyTo(MaskableGraphic& g) const;

 private:
  void UpdateMaterial();

  VertexHelper mesh_;
  bool verticesDirty_ = true;
  bool materialDirty_ = true;
  int rebuilds_ = 0;
  int materialUpdates_ = 0;
};

// The plain white texture graphics without one sample.
Texture2D* WhiteTexture();

// A component that rewrites its graphic's mesh after the graphic filled it. Effects run in
// component order; each decides whether it is active (IsActive) itself.
class BaseMeshEffect : public ScriptBehaviour {
  OVYRA_TYPE(BaseMeshEffect)
 public:
  // The graphic on the same object, or null.
  MaskableGraphic* graphic() const;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
  // Enabled, on an object active in the hierarchy.
  bool IsActive() const { return isActiveAndEnabled(); }

 protected:
  // Turning the effect on or off changes the mesh.
  void OnEnable() override;
  void OnDisable() override;
};

// The toolkit's drop shadow: the mesh copied beneath itself, offset and recoloured.
class Shadow : public BaseMeshEffect {
  OVYRA_TYPE(Shadow)
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1, -1};
  bool useGraphicAlpha = true;
  void ModifyMesh(VertexHelper& vh) override;
  // The shadow copy of verts[start, end): an unchanged copy of the range goes to the end of
  // the list, then the range itself is moved by (x, y) and takes the colour (its alpha
  // times the vertex's alpha when useGraphicAlpha is set). Out-of-range bounds are clamped.
  void ApplyShadow(std::vector<UIVertex>& verts, Color32 color, int start, int end, float x, float y) const;

 protected:
  Ref<Component> Clone() const override;
  void CopyTo(Shadow& s) const;
};

// What hands a graphic's mesh to the renderer. Templates and copies carry it; a copy whose
// root must not draw (a bubble's frame) has it removed.
class CanvasRenderer final : public Component {
  OVYRA_TYPE(CanvasRenderer)
 protected:
  Ref<Component> Clone() const override;
};

// A UI image showing a sprite.
class Image final : public MaskableGraphic {
  OVYRA_TYPE(Image)
 public:
  enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  Ref<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount() const { return fillAmount_; }
  // Kept within 0..1; NaN reads as 0.
  void SetFillAmount(float v);

 private:
  float fillAmount_ = 1;

 protected:
  Ref<Component> Clone() const override;
};

}  // namespace OvyraEngine
