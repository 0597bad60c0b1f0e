#pragma once
// A line of glyph quads as a text's mesh holds them, for the mesh effects' tests and benchmarks.
#include <cstddef>

#include "engine/ui/Graphic.h"

namespace glyph_quads {

// One 8 × 10 quad per character (newlines included), 10 units apart, corners in the order
// top left, top right, bottom right, bottom left.
inline OvyraEngine::VertexHelper Quads(size_t count) {
  OvyraEngine::VertexHelper vh;
  for (size_t k = 0; k < count; ++k) {
    const float x = 10.0f * static_cast<float>(k);
    OvyraEngine::UIVertex q[4];
    q[0].position = {x, 10, 0};
    q[1].position = {x + 8, 10, 0};
    q[2].position = {x + 8, 0, 0};
    q[3].position = {x, 0, 0};
    vh.AddUIVertexQuad(q);
  }
  return vh;
}

}  // namespace glyph_quads
