/*
 * Stores a polyline's points, with bounds checks on access by index, and clones the renderer with
 * its own copy of the points.
 */
#include "engine/LineRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(LineRenderer, Renderer, "OvyraEngine", kEngineModule, kTypeNone)

void LineRenderer::SetPositionCount(int count) { positions_.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void LineRenderer::SetPosition(int index, Vector3 p) {
  if (index < 0 || index >= positionCount()) {
    // A bad index changes nothing, and the list does not grow to fit it.
    Debug::LogError(Format("LineRenderer.SetPosition: index {0} out of bounds (count {1})", index, positionCount()));
    return;
  }
  positions_[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero();
  return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const Vector3* points, int n) {
  // Sets the count first, so the loop fills existing slots. With n zero or negative, `points` is
  // not read.
  SetPositionCount(n);
  for (int i = 0; i < positionCount(); ++i) positions_[static_cast<size_t>(i)] = points[i];
}

Ref<Component> LineRenderer::Clone() const {
  Ref<LineRenderer> r(new LineRenderer());
  // CopyTo runs first, then this class's own fields.
  CopyTo(*r);
  r->positions_ = positions_;
  r->useWorldSpace = useWorldSpace;
  r->startWidth = startWidth;
  r->endWidth = endWidth;
  return r;
}

}  // namespace OvyraEngine
