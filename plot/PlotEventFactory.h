#pragma once
// Which component plays each plot event type. The entries live in plot/PlotEventTable.cpp;
// a type without one is logged and completed by the manager.
#include <array>

#include "engine/GameObject.h"
#include "plot/PlotEventBase.h"
#include "plot/PlotEventType.h"

namespace OvyraEngine {
class Camera;
}

namespace OvyraExtend {

// Adds the event's component to its child object and returns it.
using PlotEventFactory = PlotEventBase* (*)(OvyraEngine::GameObject* child);

template <class T>
PlotEventBase* MakePlotEvent(OvyraEngine::GameObject* child) {
  return child->AddComponent<T>().Get();
}

struct PlotEventTable {
  // Indexed by type value; CameraSave and End stay empty (the manager handles them), and
  // so do the types that go to the scripts.
  std::array<PlotEventFactory, static_cast<size_t>(PlotEventType::Count)> events{};
  // The camera loader on "cameras"; null gives the plain PlotCameraLoaderBase.
  PlotEventFactory cameraLoader = nullptr;
  // The camera of a full-animation event that has one and is not skipped, else null.
  OvyraEngine::Camera* (*fullAnimationCamera)(PlotEventBase* e) = nullptr;
};

// The table the manager dispatches with.
const PlotEventTable& GetPlotEventTable();

}  // namespace OvyraExtend
