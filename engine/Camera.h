#pragma once
// A camera's projection, enough to map world points to its viewport. Nothing is drawn.
#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/RenderTexture.h"

namespace OvyraEngine {

enum class CameraClearFlags : int { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
// Flags.
enum DepthTextureMode : int { DepthTextureNone = 0, DepthTextureDepth = 1, DepthTextureDepthNormals = 2,
                              DepthTextureMotionVectors = 4 };

// A half line: where it starts and its unit direction.
struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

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
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0};
  int depthTextureMode = DepthTextureNone;
  // Where it renders; null: the screen. A target sets the aspect to its own.
  Ref<RenderTexture> targetTexture;
  // Every visible object renders with the sub-shader of `shader` whose `tag` matches its own.
  void SetReplacementShader(Shader* shader, std::string tag) {
    replacementShader_ = Ref<Shader>(shader);
    replacementTag_ = std::move(tag);
  }
  void ResetReplacementShader() {
    replacementShader_ = nullptr;
    replacementTag_.clear();
  }
  Shader* replacementShader() const { return replacementShader_.Get(); }
  const std::string& replacementTag() const { return replacementTag_; }
  // Width over height; the screen's unless set.
  float aspect() const;
  void SetAspect(float a) { aspect_ = a; }
  void ResetAspect() { aspect_ = 0; }

  // x and y in [0, 1] across the view, z the distance in front of the camera.
  Vector3 WorldToViewportPoint(Vector3 p) const;
  Vector3 WorldToScreenPoint(Vector3 p) const;
  // The ray from the near plane through a screen pixel (x, y; z ignored).
  Ray ScreenPointToRay(Vector3 screen) const;
  // The inverses: z is the distance in front of the camera.
  Vector3 ViewportToWorldPoint(Vector3 v) const;
  Vector3 ScreenToWorldPoint(Vector3 p) const;
  // From the camera through a screen point; the direction has length one.
  void ScreenPointToRay(Vector3 p, Vector3& origin, Vector3& direction) const;
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  Camera();
  ~Camera() override;

  // The first enabled camera on an active object tagged "MainCamera".
  static Camera* main();

 protected:
  Ref<Component> Clone() const override;

 private:
  // Every camera in existence, so that finding the main one looks at cameras alone.
  static std::vector<Camera*>& All();
  // The factors the quaternion product forms from the last world rotation the point
  // mappings met, for it and for its inverse: the same sums, so the same answers, and a
  // camera rarely turns between two calls. Keyed on the rotation's bits.
  struct Turn {
    bool known = false;
    Quaternion rotation;
    float toWorld[9] = {}, toLocal[9] = {};
  };
  const Turn& turn(Quaternion rotation) const;
  mutable Turn turn_;
  float aspect_ = 0;
  Ref<Shader> replacementShader_;
  std::string replacementTag_;
};

}  // namespace OvyraEngine
