#pragma once
// The manager of the raw synchronisation messages.
#include <memory>

#include "app/framework/Manager.h"
#include "engine/GameObject.h"

namespace OvyraExtend {

class MateScene;

class LogicManager : public Manager {
  OVYRA_TYPE(LogicManager)
 public:
  // Largest plane distance from the local player at which a packet's position is accepted.
  static inline float packetInvalidDistance = 0;
  // The walk grid of the current map; null until a map's grid is there.
  static inline std::shared_ptr<OvyraExtend::MateScene> MateScene;
  // Table id of the current map; 0 until a map is ready.
  static inline int32_t sceneId = 0;
  // The camera rig root's world rotation in degrees; zero without a rig.
  static OvyraEngine::Vector3 GetCameraEulerAngles() {
    OvyraEngine::Ref<OvyraEngine::GameObject> root = OvyraEngine::GameObject::Find("CameraRoot");
    return OvyraEngine::Alive(root) ? root->transform()->rotation().eulerAngles() : OvyraEngine::Vector3::zero();
  }
};

}  // namespace OvyraExtend
