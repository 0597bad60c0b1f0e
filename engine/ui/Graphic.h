#pragma once
// UI graphics with a material: the sprite image and the maskable graphic whose mesh a
// subclass generates. Headless: the generated mesh (vertices, colours, texture coordinates
// and triangles) is kept as state, rebuilt in the late step of a frame after it was marked
// dirty, or at once by Rebuild.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/bundle/Assets.h"

namespace OvyraEngine {

// The mesh being generated.
class VertexHelper {
 public:
  void Clear();
  int currentVertCount() const { return static_cast<int>(positions.size()); }
  int currentIndexCount() const { return static_cast<int>(indices.size()); }
  void AddVert(Vector3 position, Color32 color, Vector2 uv0);
  void AddTriangle(int idx0, int idx1, int idx2);

  std::vector<Vector3> positions;
  std::vector<Color32> colors;
  std::vector<Vector2> uv0;
  std::vector<int> indices;
};

class MaskableGraphic : public Behaviour {
  OVYRA_TYPE(MaskableGraphic)
 public:
  Color color = Color::white();
  Ref<Material> material;  // null: the default UI material
  bool raycastTarget = true;
  bool maskable = true;

  // The mesh is generated again in this frame's late step.
  void SetVerticesDirty() { verticesDirty_ = true; }
  bool verticesDirty() const { return verticesDirty_; }
  // Generates the mesh now.
  void Rebuild();
  const VertexHelper& mesh() const { return mesh_; }
  int rebuildCount() const { return rebuilds_; }

 protected:
  // Fills the mesh; the base draws nothing.
  virtual void OnPopulateMesh(VertexHelper& vh) { vh.Clear(); }
  void LateUpdate() override;
  Ref<Component> Clone() const override;
  void CopyTo(MaskableGraphic& g) const;

 private:
  VertexHelper mesh_;
  bool verticesDirty_ = true;
  int rebuilds_ = 0;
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
