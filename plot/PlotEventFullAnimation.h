#pragma once
// A pre-animated scene that takes the screen over, usually filmed by its own camera. It
// keeps the plot alive past End until it stops; its skip button ends the whole plot.
#include <string>

#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ui/UIElements.h"
#include "plot/PlotEventBase.h"

namespace OvyraExtend {

class CustomSceneManager;
class GrayscaleEffect;

class PlotEventFullAnimation final : public PlotEventBase {
  OVYRA_TYPE(PlotEventFullAnimation)
 public:
  static inline const std::string kBundlePrefix = "Props/Prefabs/Other/PlotAnim/";

  void OnFire() override;
  void OnUpdate() override;
  // 0 "meng_jiang", 1 "jian_ke", 2 "gong_shou", anything else "".
  static std::string ProToName(int32_t pro);
  // The local player's table id minus 1; -1 without a local player.
  static int32_t GetLocalPlayerPro();

  // The first camera under the event's object: the loaded scene's camera.
  OvyraEngine::Camera* GetCamera();
  OvyraEngine::Camera* getAnimationCamera() { return GetCamera(); }
  bool IsSkip() const { return m_bSkip; }
  // Adds the gray screen to the scene's camera when it has one and none is there.
  void CheckAndAddGrayEffect();
  void OnClickSkip();
  void DoSkip();

  CustomSceneManager* _sceneMgr = nullptr;
  bool m_bSkip = false;
  OvyraEngine::Ref<OvyraEngine::Animation> m_anim;
  OvyraEngine::Ref<OvyraEngine::Camera> cam_anim;
  float m_time = 0;
  float m_start_time = 0;
  bool m_load_fail = false;

 protected:
  void OnDestroy() override;

 private:
  void StartScene();
  void BuildInterface();
  void End();
  bool m_ended = false;
  OvyraEngine::Ref<OvyraEngine::Canvas> m_canvas;
  OvyraEngine::Ref<OvyraEngine::GameObject> m_scene;
};

}  // namespace OvyraExtend
