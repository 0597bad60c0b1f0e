#pragma once
#include "app/framework/Manager.h"

namespace OvyraExtend {

class CustomSceneManager : public Manager {
  OVYRA_TYPE(CustomSceneManager)
};

}  // namespace OvyraExtend
