#pragma once
// The network manager belongs to the networking code; this plain one stands in only while
// that folder has none.
#if __has_include("net/NetworkManager.h")
#include "net/NetworkManager.h"
#else
#define OVYRA_PLAIN_NETWORK_MANAGER 1
#include "app/Manager.h"

namespace OvyraExtend {

class NetworkManager : public Manager {
  OVYRA_TYPE(NetworkManager)
};

}  // namespace OvyraExtend
#endif
