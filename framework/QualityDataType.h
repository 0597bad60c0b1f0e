#pragma once
// The type descriptor of a quality rule, so that a list of rules can be handed to scripts
// and back (a value type of the game's module).
#include "engine/core/Type.h"
#include "framework/GlobalDataProvider.h"

template <>
struct OvyraEngine::TypeOfT<OvyraExtend::QualityData> {
  static const ::OvyraEngine::Type* Get();
};
