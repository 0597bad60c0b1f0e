#pragma once
// The client's world with a look at the registry just before a connection's end clears it.
#include <functional>

#include "actors/LogicMessages.h"
#include "tests/support/WorldSwap.h"

namespace OvyraTest {

struct WatchedWorld : OvyraExtend::LogicMessages::World {
  void ClearWorld() override {
    if (beforeClear) beforeClear();
    World::ClearWorld();
  }
  std::function<void()> beforeClear;
};

}  // namespace OvyraTest
