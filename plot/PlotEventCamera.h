/*
 * Declares five components of one shape: OnFire stores the parameters and the starting pose,
 * OnUpdate writes the camera from them, and the camera is held by Ref. The raw scene manager
 * pointers are caches filled on first use and own nothing.
 */
#pragma once
// Timeline events that drive the plot camera: moves, turns, a shake and the hand-back to
// the game camera. Progress counts from each event's script time on the plot clock.
#include "engine/Camera.h"
#include "engine/Math.h"
#include "plot/PlotEventBase.h"

namespace OvyraExtend {

class CustomSceneManager;

class PlotEventCameraMove final : public PlotEventBase {
  OVYRA_TYPE(PlotEventCameraMove)
 public:
  void OnFire() override;
  void OnUpdate() override;
  void OnRelease() override;

  CustomSceneManager* _sceneMgr = nullptr;
  float m_time = 0;
  // The start is set only when OnFire found a camera, the target in either case.
  OvyraEngine::Vector3 m_start_pos, m_target_pos;
  float m_start_time = 0;
  OvyraEngine::Ref<OvyraEngine::Camera> m_camera;
};

// Turn and move share one fraction, so both reach their target in the same frame.
class PlotEventCameraMoveAndRotate final : public PlotEventBase {
  OVYRA_TYPE(PlotEventCameraMoveAndRotate)
 public:
  void OnFire() override;
  void OnUpdate() override;
  void OnRelease() override;

  CustomSceneManager* _sceneMgr = nullptr;
  OvyraEngine::Quaternion m_start_rot, m_target_rot;
  OvyraEngine::Vector3 m_start_pos, m_target_pos;
  float m_start_time = 0;
  float m_time = 0;
  OvyraEngine::Ref<OvyraEngine::Camera> m_camera;
};

// Leaves the position alone, so it can run beside a plain move.
class PlotEventCameraRotate final : public PlotEventBase {
  OVYRA_TYPE(PlotEventCameraRotate)
 public:
  void OnFire() override;
  void OnUpdate() override;

  OvyraEngine::Quaternion m_start_rot, m_target_rot;
  float m_start_time = 0;
  float m_time = 0;
  OvyraEngine::Ref<OvyraEngine::Camera> m_camera;
};

// Writes positions around the point where the camera stood at OnFire, so it and a move running at
// the same time overwrite each other.
class PlotEventCameraShock final : public PlotEventBase {
  OVYRA_TYPE(PlotEventCameraShock)
 public:
  void OnFire() override;
  void OnUpdate() override;

  float m_amp = 0;
  float m_time = 0;
  float m_freq = 0;
  OvyraEngine::Vector3 m_start_pos;
  // Built from the dir_ parameters, which are Euler angles and not vector components.
  OvyraEngine::Vector3 m_dir;
  float m_start_time = 0;
  OvyraEngine::Ref<OvyraEngine::Camera> m_camera;
};

// Completes its record whenever its component goes.
class PlotEventCameraRelease final : public PlotEventBase {
  OVYRA_TYPE(PlotEventCameraRelease)
 public:
  void OnFire() override;
  void OnUpdate() override;

  float m_time = 0;
  float m_start_time = 0;
  OvyraEngine::Ref<OvyraEngine::Camera> m_camera;
  OvyraEngine::Vector3 m_start_pos;
  OvyraEngine::Quaternion m_start_rot;

 protected:
  void OnDestroy() override;
};

}  // namespace OvyraExtend
