#pragma once
// The actor registry's parts that start-up, uploads and scene switching use: the player's
// identity and the scene triggers.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"

namespace OvyraExtend {

class ActorMgr {
 public:
  static inline std::string sAccountId;
  static inline std::string sCharID = "0";  // "0": no character yet

  // Trigger objects of the current scene; destroyed with the scene.
  static inline std::vector<OvyraEngine::Ref<OvyraEngine::GameObject>> sceneTriggers;
  static inline int lastTriggerId = -1;
  // Milliseconds per frame spent handing loaded shared models out; set from the global table.
  static inline int32_t nMaxReadyModelTick = 5;
  // Start-up's last step: the monster and drop pools as the global table asks, the player
  // visibility interval, and the registry's clear-memory procedure (ActorMgrInit.cpp).
  static void Init();
  static inline bool useMonPool = false;
  static inline bool useDropPool = false;
  static inline float playerVisibilityTick = 0;

  static void DestroySceneTriggers() {
    for (auto& t : sceneTriggers)
      if (OvyraEngine::Alive(t)) OvyraEngine::EngineObject::Destroy(t.Get());
    sceneTriggers.clear();
    lastTriggerId = -1;
  }
};

}  // namespace OvyraExtend
