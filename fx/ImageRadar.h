#pragma once
// A UI graphic filling the polygon of a centre and a ring of points (the map's safe areas).
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace OvyraExtend {

class ImageRadar final : public OvyraEngine::Behaviour {
  OVYRA_TYPE(ImageRadar)
 public:
  std::vector<OvyraEngine::Vector3> points;
  OvyraEngine::Vector3 pcenter;
  bool isDirtyRender = false;
  OvyraEngine::Color color = OvyraEngine::Color::white();
  bool raycastTarget = true;
  void SetShowData(std::vector<OvyraEngine::Vector3> pts, OvyraEngine::Vector3 pointcenter) {
    points = std::move(pts);
    pcenter = pointcenter;
    isDirtyRender = true;
  }
};

}  // namespace OvyraExtend
