/*
 * Sets up the full plot camera and its interface. OnFire makes the camera, hands it to the manager
 * and starts loading the UI panel; completion is reported from the load's callbacks, not by OnFire
 * itself. Meanwhile OnUpdate holds the default camera pose when the plot has no control, and aims
 * the shadow camera. The panel may be shown or hidden before it arrives, since the wish is stored
 * and applied on arrival.
 */
#include "plot/PlotEventCameraLoad.h"

#include "engine/Physics.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UIControls.h"
#include "plot/PlotEventUtil.h"
#include "plot/PlotManager.h"
#include "ui/NoDrawingRayCast.h"
#include "scene/ShadowCamera.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(PlotEventCameraLoad, PlotCameraLoaderBase, "", kGameModule, kTypeNone)

namespace {
// All layers except layer 2: only bit 2 is cleared.
constexpr int kDefaultRaycastLayers = ~(1 << 2);

Ref<GameObject> Child(const char* name, Transform* parent) {
  Ref<GameObject> go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  go->transform()->SetLocalPosition(Vector3::zero());
  go->transform()->SetLocalRotation(Quaternion::identity());
  go->transform()->SetLocalScale(Vector3::one());
  return go;
}
}  // namespace

void PlotEventCameraLoad::OnFire() {
  Camera* main = Camera::main();
  Ref<GameObject> go = GameObject::Create("camera");
  m_camera = go->AddComponent<Camera>();
  m_culling_set = false;
  m_camera_transform = go->transform();
  if (main) {
    go->transform()->SetPosition(main->transform()->position());
    go->transform()->SetRotation(main->transform()->rotation());
  }
  go->transform()->SetParent(transform(), true);
  if (main) {
    m_camera->backgroundColor = main->backgroundColor;
    m_camera->fieldOfView = main->fieldOfView;
  }
  m_camera->nearClipPlane = 0.3f;
  m_camera->farClipPlane = 100;
  m_camera->depth = 1;
  // SetCullUI has to come before OnFire to count here. With it the camera draws no layer and
  // clears nothing, and SetCameraCulling leaves the mask at 0 too.
  if (m_cull_ui) {
    m_camera->clearFlags = CameraClearFlags::Nothing;
    m_camera->cullingMask = 0;
  } else {
    if (main) m_camera->clearFlags = main->clearFlags;
    m_camera->cullingMask = kMaskNormal;
  }
  manager->SetCamera(m_camera.Get());
  if (ShadowCamera* shadow = ShadowCamera::instance()) m_shadow_camera = Ref<GameObject>(shadow->gameObject());
  BuildInterface(main);
}

void PlotEventCameraLoad::BuildInterface(Camera* main) {
  Ref<GameObject> uiGo = Child("UICamera", m_camera_transform);
  Ref<GameObject> events = Child("EventSystem", uiGo->transform());
  m_canvas = PlotEventUtil::MakePlotUI(uiGo.Get(), events->transform(), main, kUIMask);
  PlotEventUtil::SetLayerRecursively(uiGo.Get(), 5);

  // The callbacks hold this Ref, so the component's memory outlives the load. Alive must still be
  // asked, as the object may have been destroyed by then.
  Ref<PlotEventCameraLoad> self(this);
  // Without the panel the plot still runs, only without its skip button.
  auto failed = [self] {
    Debug::LogError("plot UI PlotMain of " + kUIBundle + " failed to load; the plot plays without it");
    if (Alive(self) && self->manager) self->manager->CameraLoadComplete();
  };
  PlotEventUtil::LoadAsset(
      manager, kUIBundle, "PlotMain", false,
      [self](const ResourceManager::Objects& objs) {
        if (!Alive(self) || !Alive(self->m_canvas)) return false;
        Ref<GameObject> copy = PlotEventUtil::MakeCopy(objs, self->m_canvas->transform());
        if (copy) {
          copy->SetName("plot_main");
          if (Transform* rt = copy->transform()->Find("right_top"))
            if (Ref<Button> b = rt->gameObject()->GetComponent<Button>(); Alive(b)) {
              PlotEventCameraLoad* loader = self.Get();
              b->onClick.AddListener([loader, keep = self] {
                if (Alive(keep)) loader->OnClickSkip();
              });
            }
          self->m_main = copy;
          if (!self->m_ui_shown) copy->SetActive(false);
        } else {
          Debug::LogError("plot UI PlotMain arrived empty; the plot plays without it");
        }
        // Reached for an empty result too, so the plot does not wait for a panel that is not
        // coming.
        if (self->manager) self->manager->CameraLoadComplete();
        return true;
      },
      failed);
}

void PlotEventCameraLoad::OnUpdate() {
  if (!Alive(m_camera) || !manager) return;
  // A live CameraRelease event blends the pose itself, so this must not write over it. Without one
  // the camera follows the default pose.
  if (!manager->CanControlCamera() && !manager->HasLiveEvents({PlotEventType::CameraRelease})) {
    m_camera->transform()->SetPosition(manager->GetDefaultCameraPos());
    m_camera->transform()->SetRotation(manager->GetDefaultCameraRot());
  }
  AimShadow();
}

void PlotEventCameraLoad::AimShadow() {
  ShadowCamera* shadow = ShadowCamera::instance();
  if (!shadow || !shadow->camera()) return;
  Transform* plot = m_camera->transform();
  Transform* target = shadow->camera()->transform();
  // True within about 2.5 degrees of straight down: at 2 degrees the dot product is 0.9994, at 3
  // it is 0.9986. The shadow camera then takes the plot camera's own position.
  if (Vector3::Dot(plot->forward(), Vector3::down()) > 0.999f) {
    target->SetPosition(plot->position());
  } else {
    // Pitch comes from the default camera and yaw from the plot camera: 50 and 90 degrees give
    // Euler(50, 90, 0). A ray that hits nothing within 1000 leaves the shadow camera where it was.
    const float pitch = manager->GetDefaultCameraRot().eulerAngles().x;
    const Vector3 dir = Quaternion::Euler(pitch, plot->eulerAngles().y, 0) * Vector3::forward();
    RaycastHit hit;
    if (Physics::Raycast(plot->position(), dir, hit, 1000, kDefaultRaycastLayers)) target->SetPosition(hit.point);
  }
  shadow->OnProjectorUpdate();
}

void PlotEventCameraLoad::SetCameraCulling(bool hide_actor) {
  if (m_cull_ui || !Alive(m_camera)) return;
  m_camera->cullingMask = hide_actor ? kMaskActorsHidden : kMaskNormal;
  ShadowCamera* shadow = ShadowCamera::instance();
  if (!shadow) return;
  // A repeated call drops its earlier entry before pushing, so this loader has at most one on the
  // shadow camera. The flag records that OnDestroy still owes a Pop.
  if (m_culling_set) shadow->Pop();
  shadow->Push(nullptr, hide_actor ? kShadowMaskActorsHidden : kShadowMaskNormal);
  m_culling_set = true;
}

void PlotEventCameraLoad::OnDestroy() {
  if (m_culling_set)
    if (ShadowCamera* shadow = ShadowCamera::instance()) shadow->Pop();
  m_culling_set = false;
  PlotCameraLoaderBase::OnDestroy();
}

void PlotEventCameraLoad::ShowUIMain(bool show) {
  m_ui_shown = show;
  if (Alive(m_main)) m_main->SetActive(show);
}

void PlotEventCameraLoad::SetEffect(GameObject* effect) {
  // Keeps the effect that was passed in, not the copy made below; null clears it.
  m_effect = Ref<GameObject>(effect);
  if (!effect || !effect->IsAlive() || !Alive(m_camera)) return;
  Ref<GameObject> copy = EngineObject::Instantiate(effect, m_camera->transform(), false);
  if (!copy) return;
  copy->transform()->SetLocalPosition(Vector3::zero());
  copy->transform()->SetLocalRotation(Quaternion::identity());
  copy->transform()->SetLocalScale(Vector3::one());
}

void PlotEventCameraLoad::OnClickSkip() {
  if (!manager) return;
  if (manager->SkipFadeIn()) {
    // Stop waits for the fade to end. The callback captures nothing and asks for the manager
    // again, as it may be gone by then.
    manager->FadeIn(0.5f, [] {
      if (PlotManager* m = PlotManager::GetInstance()) m->Stop();
    });
  } else {
    manager->Stop();
  }
}

}  // namespace OvyraExtend
