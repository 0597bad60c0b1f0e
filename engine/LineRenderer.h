#pragma once
// A renderer that would draw a polyline through its positions. Headless: it keeps the
// vertex count and the points, which is all that lines and bolts are judged by.
#include <vector>

#include "engine/Math.h"
#include "engine/Renderer.h"

namespace OvyraEngine {

class LineRenderer final : public Renderer {
  OVYRA_TYPE(LineRenderer)
 public:
  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Negative counts are none; new vertices start at the origin.
  void SetPositionCount(int count);
  // Out-of-range indices are ignored, as the engine does with a logged complaint.
  void SetPosition(int index, Vector3 p);
  Vector3 GetPosition(int index) const;
  // Sets the count to n and copies the points.
  void SetPositions(const Vector3* points, int n);
  const std::vector<Vector3>& positions() const { return positions_; }
  bool useWorldSpace = true;
  float startWidth = 1;
  float endWidth = 1;

 protected:
  Ref<Component> Clone() const override;

 private:
  std::vector<Vector3> positions_;
};

}  // namespace OvyraEngine
