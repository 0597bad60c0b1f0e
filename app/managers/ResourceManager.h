#pragma once
// This manager belongs to the resources folder; the plain one here stands in until it has one.
#if __has_include("resources/ResourceManager.h")
#include "resources/ResourceManager.h"
#else
#define OVYRA_PLAIN_RESOURCE_MANAGER 1
#include "app/Manager.h"

namespace OvyraExtend {

class ResourceManager : public Manager {
  OVYRA_TYPE(ResourceManager)
};

}  // namespace OvyraExtend
#endif
