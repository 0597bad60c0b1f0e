/*
 * Runs a loaded, pre-animated scene in place of the normal plot view. OnFire hides the main UI and
 * starts the load; its callback stores the scene and calls StartScene, which hands the picture
 * from the plot camera to the scene's camera and adds the skip interface. OnUpdate then waits for
 * the time, the animation or a skip, and End gives camera and UI back. Load failures just set
 * m_load_fail, so they leave through the same End and undo what OnFire did.
 */
#include "plot/PlotEventFullAnimation.h"

#include "actors/ActorMgr.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "control/LocalPlayer.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasScaler.h"
#include "plot/PlotEventCameraLoad.h"
#include "plot/PlotEventScreen.h"
#include "plot/PlotEventUtil.h"
#include "plot/PlotManager.h"
#include "ui/NoDrawingRayCast.h"
#include "scene/CustomSceneManager.h"
#include "scene/GrayscaleEffect.h"
#include "engine/ui/UIControls.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(PlotEventFullAnimation, PlotEventBase, "", kGameModule, kTypeNone)


std::string PlotEventFullAnimation::ProToName(int32_t pro) {
  switch (pro) {
    case 0: return "meng_jiang";
    case 1: return "jian_ke";
    case 2: return "gong_shou";
    default: return "";
  }
}

// Table ids start at 1 for the names in ProToName, so configId 1 gives 0 and "meng_jiang".
int32_t PlotEventFullAnimation::GetLocalPlayerPro() {
  LocalPlayer* lp = ActorMgr::localPlayer.Get();
  return lp ? static_cast<int32_t>(lp->configId) - 1 : -1;
}

void PlotEventFullAnimation::OnFire() {
  m_time = event_data->GetParam<float>("time");
  m_start_time = event_data->GetTime();
  const std::string clip = event_data->GetParam<std::string>("clip_name");
  const bool pro_diff = event_data->GetParam<bool>("pro_diff");
  // Hidden before the load starts, and shown again in End, which a failed load also reaches
  // through OnUpdate.
  manager->ShowUIMain(false);
  // With pro_diff, clip "intro" and a player of configId 2 give "intro_jian_ke"; without a local
  // player the suffix is empty and the name is "intro_".
  const std::string name = pro_diff ? clip + "_" + ProToName(GetLocalPlayerPro()) : clip;
  if (!PlotEventUtil::IsSafeAssetName(name, "full animation")) {
    m_load_fail = true;
    return;
  }
  Ref<PlotEventFullAnimation> self(this);
  const std::string bundle = kBundlePrefix + name + ".prefab";
  PlotEventUtil::LoadAsset(
      manager, bundle, name, false,
      [self](const ResourceManager::Objects& objs) {
        // The load can finish after the event is gone, so the captured reference is tested before
        // any member is touched.
        if (!Alive(self) || !Alive(self->gameObject()) || self->m_ended) return false;
        self->m_scene = PlotEventUtil::MakeCopy(objs, self->transform());
        if (!self->m_scene) {
          self->m_load_fail = true;
          return false;
        }
        self->StartScene();
        return true;
      },
      [self, bundle] {
        Debug::LogError("plot full animation " + bundle + " failed to load");
        if (Alive(self)) self->m_load_fail = true;
      });
}

// Needs m_scene to be set, since GetCamera searches it. The scene's camera takes over the clear
// flags and culling mask of the plot camera, so it draws the same set of layers.
void PlotEventFullAnimation::StartScene() {
  Camera* plotCam = manager->GetCamera();
  if (plotCam) plotCam->SetEnabled(false);
  m_anim = gameObject()->GetComponentInChildren<Animation>(true);
  PlotEventUtil::SetRenderersLayer(m_scene.Get(), 20);
  Camera* cam = GetCamera();
  if (cam && plotCam) {
    cam->clearFlags = plotCam->clearFlags;
    cam->cullingMask = plotCam->cullingMask;
  }
  BuildInterface();
  // Covers a gray screen that began before this scene was loaded; CheckAndAddGrayEffect covers one
  // that begins afterwards.
  if (manager->AddGray() && cam) PlotEventScreenGray::AddGrayComponent(cam);
}

void PlotEventFullAnimation::BuildInterface() {
  Camera* main = Camera::main();
  Ref<GameObject> uiGo = GameObject::Create("UICamera");
  uiGo->transform()->SetParent(transform(), false);
  uiGo->transform()->SetLocalPosition(Vector3::zero());
  uiGo->transform()->SetLocalRotation(Quaternion::identity());
  uiGo->transform()->SetLocalScale(Vector3::one());
  // The canvas hangs under the event's own transform, apart from m_scene, so GetCamera does not
  // find the interface camera.
  m_canvas = PlotEventUtil::MakePlotUI(uiGo.Get(), uiGo->transform(), main, PlotEventCameraLoad::kUIMask);
  m_canvas->sortingOrder = 10;
  PlotEventUtil::SetLayerRecursively(uiGo.Get(), 5);

  Ref<PlotEventFullAnimation> self(this);
  PlotEventUtil::LoadAsset(
      manager, PlotEventCameraLoad::kUIBundle, "PlotMain", false,
      [self](const ResourceManager::Objects& objs) {
        if (!Alive(self) || self->m_ended || !Alive(self->m_canvas)) return false;
        Ref<GameObject> copy = PlotEventUtil::MakeCopy(objs, self->m_canvas->transform());
        if (!copy) return false;
        copy->SetName("plot_main");
        // The click reaches the button of "right_top"; pointer listeners belong to the app layer.
        if (Transform* rt = copy->transform()->Find("right_top"))
          if (Ref<Button> b = rt->gameObject()->GetComponent<Button>(); Alive(b)) {
            PlotEventFullAnimation* anim = self.Get();
            // The listener keeps a reference beside the raw pointer and uses the pointer after
            // checking that the event is alive.
            b->onClick.AddListener([anim, keep = self] {
              if (Alive(keep)) anim->OnClickSkip();
            });
          }
        return true;
      },
      [] { Debug::LogError("plot full animation UI failed to load; it plays without a skip button"); });
}

Camera* PlotEventFullAnimation::GetCamera() {
  // The scene's own camera: the interface camera beside it is not the one that films.
  return Alive(m_scene) ? PlotEventUtil::FirstCamera(m_scene.Get()) : nullptr;
}

void PlotEventFullAnimation::CheckAndAddGrayEffect() {
  Camera* cam = getAnimationCamera();
  // An effect already on the camera is left alone, so a repeated call does not stack a second one.
  if (!cam || Alive(cam->gameObject()->GetComponent<GrayscaleEffect>())) return;
  PlotEventScreenGray::AddGrayComponent(cam);
}

void PlotEventFullAnimation::OnUpdate() {
  if (m_ended) return;
  if (m_load_fail) {
    End();
    return;
  }
  // There is no animation to watch while the scene is still loading.
  if (!Alive(m_anim)) return;
  if (!Alive(cam_anim)) cam_anim = Ref<Camera>(GetCamera());
  // With no positive m_time, t stays 0 and the scene runs until its animation stops or it is
  // skipped.
  const float t = m_time > 0 ? PlotEventUtil::Progress(this, m_time) : 0;
  if (t >= 1 || !m_anim->isPlaying() || m_bSkip) {
    End();
  } else if (Alive(cam_anim)) {
    if (!_sceneMgr)
      if (AppFacade* f = AppFacade::Instance())
        if (Ref<CustomSceneManager> m = f->GetManager<CustomSceneManager>(ManagerName::Scene); Alive(m)) _sceneMgr = m.Get();
    const Vector3 p = cam_anim->transform()->position();
    if (_sceneMgr) _sceneMgr->SetPosition(p.x, p.z);
  }
  // Reached in the same update in which a skip called End. Later updates return at m_ended, so the
  // plot is told to finish once.
  if (!m_bSkip) return;
  if (manager->SkipFadeIn()) {
    // The event may be destroyed before the fade is over, so the callback captures nothing and
    // asks for the manager again.
    manager->FadeIn(0.5f, [] {
      if (PlotManager* m = PlotManager::GetInstance(); m && m->IsPlaying()) m->OnPlayEnd();
    });
  } else {
    manager->OnPlayEnd();
  }
}

void PlotEventFullAnimation::End() {
  if (m_ended) return;
  m_ended = true;
  // Enabled again whatever the scene brought, so a scene without a camera leaves no dark screen.
  if (Camera* plotCam = manager->GetCamera()) {
    // The plot camera takes the pose and field of view of the last filmed frame, so the picture
    // does not jump at the switch.
    if (Alive(cam_anim)) {
      plotCam->transform()->SetPosition(cam_anim->transform()->position());
      plotCam->transform()->SetRotation(cam_anim->transform()->rotation());
      plotCam->fieldOfView = cam_anim->fieldOfView;
    }
    plotCam->SetEnabled(true);
  }
  PlotEventUtil::DestroySelf(this);
  manager->ShowUIMain(true);
}

void PlotEventFullAnimation::OnClickSkip() {
  if (!manager->IsPlaying() || !manager->SkipFadeIn()) {
    DoSkip();
    return;
  }
  Ref<PlotEventFullAnimation> self(this);
  manager->FadeIn(0.5f, [self] {
    if (Alive(self)) self->DoSkip();
  });
}

void PlotEventFullAnimation::DoSkip() {
  if (Alive(m_anim))
    if (AnimationState* s = m_anim->FirstPlayingState()) s->SetNormalizedTime(s->length());
  // Only marks the skip; the next OnUpdate ends the scene and then the plot.
  m_bSkip = true;
}

void PlotEventFullAnimation::OnDestroy() {
  // Completion is reported on destruction and not in End, so an event removed from outside is
  // completed too.
  if (event_data) event_data->Complete();
  PlotEventBase::OnDestroy();
}

}  // namespace OvyraExtend
