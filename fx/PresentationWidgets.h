#pragma once
// Small presentation widgets: the filled polygon round a centre (ImageRadar), which the
// map panel draws its safe areas with.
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
