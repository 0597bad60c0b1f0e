#pragma once
#include "app/Manager.h"

namespace OvyraExtend {

class NetworkManager : public Manager {
  OVYRA_TYPE(NetworkManager)
};

}  // namespace OvyraExtend
