#pragma once
// A UI graphic that draws nothing but takes pointer hits: it lets a screen area catch
// touches (the plot interface's canvas) without covering anything.
#include "engine/ui/UIElements.h"

namespace OvyraExtend {

class NoDrawingRayCast final : public OvyraEngine::RaycastGraphic {
  OVYRA_TYPE(NoDrawingRayCast)
};

}  // namespace OvyraExtend
