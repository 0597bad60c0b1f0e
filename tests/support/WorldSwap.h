#pragma once
// Puts a test world in the logic manager's place for one scope, and the previous back.
#include "net/LogicManager.h"

namespace OvyraTest {

class WorldSwap {
 public:
  explicit WorldSwap(OvyraExtend::ILogicWorld& world) : old_(OvyraExtend::LogicManager::SetWorld(&world)) {}
  ~WorldSwap() { OvyraExtend::LogicManager::SetWorld(old_); }
  WorldSwap(const WorldSwap&) = delete;
  WorldSwap& operator=(const WorldSwap&) = delete;

 private:
  OvyraExtend::ILogicWorld* old_;
};

}  // namespace OvyraTest
