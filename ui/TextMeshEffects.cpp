/*
 * Rewrites text meshes through triangle streams holding six vertices per character. Two shared
 * functions do the arithmetic: one shifts characters by their place in the line, the other colours
 * vertices by height. TextSpacing uses the first and UIGradient the second, while WordArt runs
 * both and then adds offset copies for outline and glow. Spacing alone is written back into the
 * buffer vertex by vertex; the other two effects clear the buffer and refill it from their changed
 * stream.
 */
#include "ui/TextMeshEffects.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/UIElements.h"
#include "ui/UIListPool.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(TextSpacing, BaseMeshEffect, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(UIGradient, BaseMeshEffect, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(WordArt, Shadow, "", kGameModule, kTypeNone)

void ApplyLetterSpacing(const Component& effect, VertexHelper& vh, std::vector<UIVertex>& stream, float spacing) {
  // The buffer must still hold four vertices per character in text order, since the write-back
  // below computes its indices from that.
  Ref<Text> text = effect.gameObject()->GetComponent<Text>();
  if (!text) {
    Debug::LogError("Missing Text component");
    return;
  }
  // One record per line; every line but the last is followed by its newline in the stream.
  std::vector<Line> lines;
  const std::string& s = text->text;
  size_t from = 0;
  while (true) {
    const size_t nl = s.find('\n', from);
    const bool last = nl == std::string::npos;
    const int length = static_cast<int>((last ? s.size() : nl) - from);
    const int start = lines.empty() ? 0 : lines.back().EndVertexIndex() + 1;
    // Counting the newline keeps later lines aligned: "ab\ncd" gives stream vertices 0 to 17, then
    // 18 to 29. A lone line is counted one too long, which the i < n test below absorbs.
    lines.emplace_back(start, lines.empty() || !last ? length + 1 : length);
    if (last) break;
    from = nl + 1;
  }
  const int n = static_cast<int>(stream.size());
  for (const Line& line : lines) {
    // Starting six vertices in leaves a line's first character in place; the second moves by
    // spacing, the third by twice that.
    for (int i = line.StartVertexIndex() + 6; i <= line.EndVertexIndex() && i < n; ++i) {
      UIVertex& v = stream[static_cast<size_t>(i)];
      v.position.x += spacing * static_cast<float>((i - line.StartVertexIndex()) / 6);
      // Stream indices 0, 1, 2 and 4 of a character are its quad corners 0, 1, 2 and 3.
      const int corner = i % 6;
      // Stream vertex 10 is corner 4 of character 1 and lands on buffer vertex 7. Corners 3 and 5
      // repeat 2 and 0, so they move only in the stream.
      const int quad = (i / 6) * 4;
      if (corner <= 2)
        vh.SetUIVertex(v, quad + corner);
      else if (corner == 4)
        vh.SetUIVertex(v, quad + 3);
    }
  }
}

void ApplyVerticalGradient(std::vector<UIVertex>& verts, int count, Color32 top, Color32 bottom) {
  count = std::min(count, static_cast<int>(verts.size()));
  if (count <= 0) return;
  float lo = verts[0].position.y, hi = lo;
  for (int i = 1; i < count; ++i) {
    lo = std::min(lo, verts[static_cast<size_t>(i)].position.y);
    hi = std::max(hi, verts[static_cast<size_t>(i)].position.y);
  }
  const float spread = hi - lo;
  for (int i = 0; i < count; ++i) {
    UIVertex& v = verts[static_cast<size_t>(i)];
    // All at one height (or a spread that is no number): no blend to make, the top colour.
    if (!(spread > 0)) {
      v.color = top;
      continue;
    }
    // With heights from 10 to 30, a vertex at 15 gets t = 0.25, a quarter of the way from bottom
    // to top.
    const float t = std::clamp((v.position.y - lo) / spread, 0.0f, 1.0f);
    v.color = Color32(Color::Lerp(bottom, top, t));
  }
}

void TextSpacing::ModifyMesh(VertexHelper& vh) {
  if (!IsActive() || vh.currentVertCount() == 0) return;
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  ApplyLetterSpacing(*this, vh, stream, _textSpacing);
}

void UIGradient::ModifyVertices(std::vector<UIVertex>& verts) const {
  if (!IsActive()) return;
  ApplyVerticalGradient(verts, static_cast<int>(verts.size()), topColor, bottomColor);
}

void UIGradient::ModifyMesh(VertexHelper& vh) {
  if (!IsActive()) return;
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  ModifyVertices(stream);
  vh.Clear();
  vh.AddUIVertexTriangleStream(stream);
}

void WordArt::SetHalfSampleCountX(int v) {
  // The minimum of 1 matters because ModifyMesh divides by this count.
  m_halfSampleCountX = std::clamp(v, 1, maxHalfSampleCount);
  if (MaskableGraphic* g = graphic()) g->SetVerticesDirty();
}

void WordArt::SetHalfSampleCountY(int v) {
  m_halfSampleCountY = std::clamp(v, 1, maxHalfSampleCount);
  if (MaskableGraphic* g = graphic()) g->SetVerticesDirty();
}

void WordArt::ApplySpacing(VertexHelper& vh, std::vector<UIVertex>& verts, int) const {
  ApplyLetterSpacing(*this, vh, verts, textSpacing);
}

void WordArt::ApplyGradient(std::vector<UIVertex>& verts, int count) const {
  ApplyVerticalGradient(verts, count, GradientTopColor, GradientBottomColor);
}

void WordArt::ModifyMesh(VertexHelper& vh) {
  if (!IsActive() || vh.currentVertCount() == 0) return;
  std::vector<UIVertex>* verts = UIListPool<UIVertex>::Get();
  vh.GetUIVertexStream(*verts);
  const int n = static_cast<int>(verts->size());
  // Spacing must precede the sampling loop, whose copies repeat the positions they find.
  ApplySpacing(vh, *verts, n);
  ApplyGradient(*verts, n);
  const int X = m_halfSampleCountX, Y = m_halfSampleCountY;
  verts->reserve(static_cast<size_t>(n) * static_cast<size_t>((2 * X + 1) * (2 * Y + 1)));
  const float dx = effectDistance.x, dy = effectDistance.y;
  const Color32 outline = effectColor, glow = guangyun;
  int start = 0;
  for (int i = -X; i <= X; ++i) {
    for (int j = -Y; j <= Y; ++j) {
      if (i == 0 && j == 0) continue;
      // Only the four diagonal samples exactly outlineCount steps out both ways take the outline
      // colour. If outlineCount exceeds either half count, none does.
      const bool ring = std::abs(i) == outlineCount && std::abs(j) == outlineCount;
      ApplyShadow(*verts, ring ? outline : glow, start, start + n, dx / static_cast<float>(X) * static_cast<float>(i),
                  dy / static_cast<float>(Y) * static_cast<float>(j));
      start += n;
    }
  }
  vh.Clear();
  vh.AddUIVertexTriangleStream(*verts);
  // Release empties the list, so it must follow the last use.
  UIListPool<UIVertex>::Release(verts);
}

Ref<Component> UIGradient::Clone() const {
  Ref<UIGradient> g(new UIGradient());
  g->topColor = topColor;
  g->bottomColor = bottomColor;
  g->SetEnabled(enabled());
  return g;
}

}  // namespace OvyraExtend
