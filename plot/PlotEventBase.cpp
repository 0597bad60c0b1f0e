/*
 * Makes the plain plot camera under the loader's own object, copies pose and field of view from
 * the main camera, and reports the load complete within the same call. The culling setter only
 * raises a flag.
 */
#include "plot/PlotEventBase.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "plot/PlotManager.h"
#include "scene/ShadowCamera.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(PlotEventBase, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotCharacterLoadBase, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotCameraLoaderBase, PlotEventBase, "", kGameModule, kTypeNone)

void PlotCameraLoaderBase::OnFire() {
  // The plot camera takes the main camera's pose; there is no plot UI to wait for.
  Ref<GameObject> go = GameObject::Create("camera");
  go->transform()->SetParent(gameObject()->transform(), false);
  m_camera = go->AddComponent<Camera>();
  // The second test covers the case that Camera::main answers with the camera just added.
  if (Camera* main = Camera::main(); main && main != m_camera.Get()) {
    go->transform()->SetPosition(main->transform()->position());
    go->transform()->SetRotation(main->transform()->rotation());
    m_camera->fieldOfView = main->fieldOfView;
  }
  m_camera->nearClipPlane = 0.3f;
  m_camera->farClipPlane = 100;
  m_camera->depth = 1;
  if (manager) {
    // Set first, so that the manager has the camera when the load is reported complete.
    manager->SetCamera(m_camera.Get());
    manager->CameraLoadComplete();
  }
}

void PlotCameraLoaderBase::SetCameraCulling(bool) {
  if (ShadowCamera::instance()) m_culling_set = true;
}

}  // namespace OvyraExtend
