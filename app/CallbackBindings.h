#pragma once
// Bound classes of the framework's owners that store callables: the per-frame and
// late-frame update components.
#include "script_bridge/BindKit.h"

namespace OvyraExtend {

extern const Korvalith::Kit::Class kUpdateComponent, kLateUpdateComponent;

}  // namespace OvyraExtend
