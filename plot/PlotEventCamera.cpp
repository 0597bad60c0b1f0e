/*
 * Runs the camera events of a plot. OnFire reads the parameters, takes the plot camera from the
 * manager and keeps its pose as the start; OnUpdate then works out the pose from the plot clock,
 * so a late frame jumps ahead instead of stretching the event. An event removes its own component
 * when it is done, or early when the camera is missing or control has passed on. The hand-back is
 * the reverse case and runs only while the plot has no control.
 */
#include "plot/PlotEventCamera.h"

#include <cmath>

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "plot/PlotEventUtil.h"
#include "plot/PlotManager.h"
#include "scene/CustomSceneManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using PlotEventUtil::DestroySelf;

OVYRA_TYPE_IMPL(PlotEventCameraMove, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventCameraMoveAndRotate, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventCameraRotate, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventCameraShock, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventCameraRelease, PlotEventBase, "", kGameModule, kTypeNone)

namespace {

// Looks the scene manager up once and keeps it in the caller's field, hence the reference to a
// pointer. A failed lookup leaves the field null, so the next call tries again.
CustomSceneManager* SceneMgr(CustomSceneManager*& cached) {
  if (!cached)
    if (AppFacade* f = AppFacade::Instance())
      if (Ref<CustomSceneManager> m = f->GetManager<CustomSceneManager>(ManagerName::Scene); Alive(m)) cached = m.Get();
  return cached;
}

void Stream(CustomSceneManager*& cached, float x, float z) {
  if (CustomSceneManager* m = SceneMgr(cached)) m->SetPosition(x, z);
}

// A missing key gives the default; a value of another type throws and ends the caller's OnFire at
// that point.
Vector3 Euler3(PlotEvent* e, const char* x, const char* y, const char* z) {
  return Vector3(e->GetParam<float>(x), e->GetParam<float>(y), e->GetParam<float>(z));
}

// The plot camera into `camera`; without one the event goes at once (false).
bool TakeCamera(PlotEventBase* ev, PlotManager* manager, Ref<Camera>& camera) {
  camera = Ref<Camera>(manager->GetCamera());
  if (camera) return true;
  // Callers must return on false, since their component has been told to go.
  DestroySelf(ev);
  return false;
}

// Whether the event still drives the camera; when not, it goes at once.
bool InControl(PlotEventBase* ev, PlotManager* manager, const Ref<Camera>& camera) {
  if (manager->CanControlCamera() && Alive(camera)) return true;
  // The camera stays where it is; the target pose is not applied on this way out.
  DestroySelf(ev);
  return false;
}

// The fraction from the script time; 1 when time is not above 0.
float Fraction(const PlotEventBase* e, float time) { return time > 0 ? PlotEventUtil::Progress(e, time) : 1.0f; }

}  // namespace

// ----- move

void PlotEventCameraMove::OnFire() {
  // Read before the camera is taken, so OnRelease has a target to report even when there is no
  // camera.
  m_target_pos = Euler3(event_data.Get(), "pos_x", "pos_y", "pos_z");
  m_time = event_data->GetParam<float>("time");
  m_start_time = event_data->GetTime();
  if (!TakeCamera(this, manager, m_camera)) return;
  m_start_pos = m_camera->transform()->position();
  // The destination is reported ahead of the first step; OnUpdate then reports the points on the
  // way.
  Stream(_sceneMgr, m_target_pos.x, m_target_pos.z);
}

void PlotEventCameraMove::OnUpdate() {
  if (!InControl(this, manager, m_camera)) return;
  const float t = PlotEventUtil::Progress(this, m_time);
  // A time of 0 or less skips the blend, whatever Progress gave for it. At a fraction of 0.25
  // between x 0 and x 10 the camera stands at 2.5.
  if (m_time > 0 && t < 1) {
    const Vector3 p = Vector3::Lerp(m_start_pos, m_target_pos, t);
    m_camera->transform()->SetPosition(p);
    Stream(_sceneMgr, p.x, p.z);
    return;
  }
  m_camera->transform()->SetPosition(m_target_pos);
  DestroySelf(this);
}

void PlotEventCameraMove::OnRelease() {
  if (Alive(m_camera)) m_camera->transform()->SetPosition(m_target_pos);
  Stream(_sceneMgr, m_target_pos.x, m_target_pos.z);
}

// ----- move and turn

void PlotEventCameraMoveAndRotate::OnFire() {
  m_time = event_data->GetParam<float>("time");
  m_start_time = event_data->GetTime();
  m_target_rot = Quaternion::Euler(Euler3(event_data.Get(), "rot_x", "rot_y", "rot_z"));
  m_target_pos = Euler3(event_data.Get(), "pos_x", "pos_y", "pos_z");
  m_camera = Ref<Camera>(manager->GetCamera());
  // Zero time is applied here without asking CanControlCamera. A negative time passes this test,
  // but Fraction gives 1 for it, so the first update that has control sets the target pose.
  if (m_time == 0) {
    if (m_camera) {
      m_camera->transform()->SetRotation(m_target_rot);
      m_camera->transform()->SetPosition(m_target_pos);
      Stream(_sceneMgr, m_target_pos.x, m_target_pos.z);
    }
    DestroySelf(this);
    return;
  }
  if (!m_camera) {
    DestroySelf(this);
    return;
  }
  m_start_rot = m_camera->transform()->rotation();
  m_start_pos = m_camera->transform()->position();
}

void PlotEventCameraMoveAndRotate::OnUpdate() {
  if (!InControl(this, manager, m_camera)) return;
  const float t = Fraction(this, m_time);
  if (t < 1) {
    m_camera->transform()->SetRotation(Quaternion::Slerp(m_start_rot, m_target_rot, t));
    const Vector3 p = Vector3::Lerp(m_start_pos, m_target_pos, t);
    m_camera->transform()->SetPosition(p);
    Stream(_sceneMgr, p.x, p.z);
    return;
  }
  m_camera->transform()->SetRotation(m_target_rot);
  m_camera->transform()->SetPosition(m_target_pos);
  DestroySelf(this);
}

void PlotEventCameraMoveAndRotate::OnRelease() {
  if (!Alive(m_camera)) return;
  m_camera->transform()->SetRotation(m_target_rot);
  m_camera->transform()->SetPosition(m_target_pos);
  Stream(_sceneMgr, m_target_pos.x, m_target_pos.z);
}

// ----- turn

void PlotEventCameraRotate::OnFire() {
  m_target_rot = Quaternion::Euler(Euler3(event_data.Get(), "rot_x", "rot_y", "rot_z"));
  m_time = event_data->GetParam<float>("time");
  m_start_time = event_data->GetTime();
  if (!TakeCamera(this, manager, m_camera)) return;
  m_start_rot = m_camera->transform()->rotation();
}

void PlotEventCameraRotate::OnUpdate() {
  if (!InControl(this, manager, m_camera)) return;
  const float t = Fraction(this, m_time);
  if (t < 1) {
    m_camera->transform()->SetRotation(Quaternion::Slerp(m_start_rot, m_target_rot, t));
    return;
  }
  m_camera->transform()->SetRotation(m_target_rot);
  DestroySelf(this);
}

// ----- shake

void PlotEventCameraShock::OnFire() {
  const Vector3 e = Euler3(event_data.Get(), "dir_x", "dir_y", "dir_z");
  m_dir = PlotEventUtil::EulerForward(e.x, e.y, e.z);
  m_amp = event_data->GetParam<float>("amp");
  m_freq = event_data->GetParam<float>("freq");
  m_time = event_data->GetParam<float>("time");
  m_start_time = event_data->GetTime();
  if (!TakeCamera(this, manager, m_camera)) return;
  m_start_pos = m_camera->transform()->position();
}

void PlotEventCameraShock::OnUpdate() {
  if (!InControl(this, manager, m_camera)) return;
  const float s = manager->GetTime() - m_start_time;
  if (m_time > 0) {
    const float wave = std::sin(s * m_freq * 2 * static_cast<float>(M_PI));
    // The offset is taken from the fixed start position, so steps do not add up to a drift, and
    // its strength falls in a straight line to 0 at m_time. With amp 2, time 4, freq 1.25 and s 1,
    // the wave is sin(2.5 pi) = 1 and the offset is 2 - 1 * 2 / 4 = 1.5 along m_dir.
    m_camera->transform()->SetPosition(m_start_pos + m_dir * (wave * (m_amp - s * m_amp / m_time)));
  }
  // Overrides the step above, whose strength turns negative once s passes m_time, and leaves the
  // camera exactly where the shake found it.
  if (s >= m_time) {
    m_camera->transform()->SetPosition(m_start_pos);
    DestroySelf(this);
  }
}

// ----- hand-back

void PlotEventCameraRelease::OnFire() {
  m_time = event_data->GetParam<float>("time");
  m_start_time = event_data->GetTime();
  if (!TakeCamera(this, manager, m_camera)) return;
  m_start_pos = m_camera->transform()->position();
  m_start_rot = m_camera->transform()->rotation();
}

void PlotEventCameraRelease::OnUpdate() {
  if (manager->CanControlCamera() || !Alive(m_camera)) {
    DestroySelf(this);
    return;
  }
  // Read anew each frame, so the blend ends on the default pose even if that moves meanwhile; only
  // the start is fixed.
  const Vector3 pos = manager->GetDefaultCameraPos();
  const Quaternion rot = manager->GetDefaultCameraRot();
  const float t = Fraction(this, m_time);
  if (t >= 1) {
    m_camera->transform()->SetPosition(pos);
    m_camera->transform()->SetRotation(rot);
    DestroySelf(this);
    return;
  }
  m_camera->transform()->SetPosition(Vector3::Lerp(m_start_pos, pos, t));
  m_camera->transform()->SetRotation(Quaternion::Slerp(m_start_rot, rot, t));
}

void PlotEventCameraRelease::OnDestroy() {
  // Done here so that ending early or on time both make the record not live.
  // PlotEventCameraLoad::OnUpdate leaves the pose alone while a CameraRelease event is live.
  if (event_data) event_data->Complete();
  PlotEventBase::OnDestroy();
}

}  // namespace OvyraExtend
