#pragma once
// A camera's projection, enough to map world points to its viewport. Nothing is drawn.
#include "engine/Component.h"
#include "engine/Math.h"

namespace OvyraEngine {

class Camera final : public Behaviour {
  OVYRA_TYPE(Camera)
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;
  int cullingMask = -1;
  float depth = 0;
  // Width over height; the screen's unless set.
  float aspect() const;
  void SetAspect(float a) { aspect_ = a; }
  void ResetAspect() { aspect_ = 0; }

  // x and y in [0, 1] across the view, z the distance in front of the camera.
  Vector3 WorldToViewportPoint(Vector3 p) const;
  Vector3 WorldToScreenPoint(Vector3 p) const;
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  // The first enabled camera on an active object tagged "MainCamera".
  static Camera* main();

 protected:
  Ref<Component> Clone() const override;

 private:
  float aspect_ = 0;
};

}  // namespace OvyraEngine
