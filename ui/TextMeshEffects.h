#pragma once
// Mesh effects of the stylised texts (names over heads, float tips, titles): letter spacing,
// a vertical two-colour gradient, and word art combining both with a many-sample outline.
// Each rewrites its graphic's mesh after the graphic filled it.
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Graphic.h"

namespace OvyraExtend {

class TextSpacing final : public OvyraEngine::BaseMeshEffect {
  OVYRA_TYPE(TextSpacing)
 public:
  float _textSpacing = 1;
  void ModifyMesh(OvyraEngine::VertexHelper& vh) override;
};

class UIGradient final : public OvyraEngine::BaseMeshEffect {
  OVYRA_TYPE(UIGradient)
 public:
  OvyraEngine::Color32 topColor{255, 255, 255, 255};
  OvyraEngine::Color32 bottomColor{0, 0, 0, 255};
  void ModifyMesh(OvyraEngine::VertexHelper& vh) override;
  // Recolours the list in place (nothing while inactive).
  void ModifyVertices(std::vector<OvyraEngine::UIVertex>& verts) const;
  // Stores the colours; the mesh follows at its next rebuild.
  void SetNewColor(OvyraEngine::Color32 top, OvyraEngine::Color32 buttom) {
    topColor = top;
    bottomColor = buttom;
  }

 protected:
  OvyraEngine::Ref<OvyraEngine::Component> Clone() const override;
};

class WordArt final : public OvyraEngine::Shadow {
  OVYRA_TYPE(WordArt)
 public:
  static constexpr int maxHalfSampleCount = 10;
  int halfSampleCountX() const { return m_halfSampleCountX; }
  int halfSampleCountY() const { return m_halfSampleCountY; }
  // Kept within 1 to 10; the mesh is rebuilt.
  void SetHalfSampleCountX(int v);
  void SetHalfSampleCountY(int v);
  void ModifyMesh(OvyraEngine::VertexHelper& vh) override;
  void ApplySpacing(OvyraEngine::VertexHelper& vh, std::vector<OvyraEngine::UIVertex>& verts, int indexCount) const;
  void ApplyGradient(std::vector<OvyraEngine::UIVertex>& verts, int count) const;

  float textSpacing = 1;
  OvyraEngine::Color32 GradientTopColor{255, 255, 255, 255};
  OvyraEngine::Color32 GradientBottomColor{0, 0, 0, 255};
  int m_halfSampleCountX = 1;
  int m_halfSampleCountY = 1;
  int outlineCount = 1;
  OvyraEngine::Color guangyun = OvyraEngine::Color::white();
};

// Moves the characters of each line of the object's text apart by spacing, in the stream
// and in the buffer; without a text component the error is logged and nothing changes.
void ApplyLetterSpacing(const OvyraEngine::Component& effect, OvyraEngine::VertexHelper& vh,
                        std::vector<OvyraEngine::UIVertex>& stream, float spacing);
// The vertical blend from bottom to top over the first count vertices.
void ApplyVerticalGradient(std::vector<OvyraEngine::UIVertex>& verts, int count, OvyraEngine::Color32 top,
                           OvyraEngine::Color32 bottom);

}  // namespace OvyraExtend
