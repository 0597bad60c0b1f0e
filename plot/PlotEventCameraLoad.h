#pragma once
// The plot camera and the plot's interface: built when a plot starts, it follows the main
// camera while no camera event drives it and aims the shadow camera at what it sees.
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ui/UIElements.h"
#include "plot/PlotEventBase.h"

namespace OvyraExtend {

class PlotEventCameraLoad final : public PlotCameraLoaderBase {
  OVYRA_TYPE(PlotEventCameraLoad)
 public:
  static constexpr int kMaskNormal = 0x102D00;
  static constexpr int kMaskActorsHidden = 0x100500;
  static constexpr int kShadowMaskNormal = 0x102C00;
  static constexpr int kShadowMaskActorsHidden = 0x100400;
  static constexpr int kUIMask = 0x20;
  static inline const std::string kUIBundle = "UI/Builds/Task";

  void OnFire() override;
  void OnUpdate() override;
  void OnRelease() override {}
  void SetCameraCulling(bool hide_actor) override;
  void ShowUIMain(bool show) override;
  void SetEffect(OvyraEngine::GameObject* effect) override;
  OvyraEngine::Canvas* GetCanvas() override { return OvyraEngine::Alive(m_canvas) ? m_canvas.Get() : nullptr; }
  void OnClickSkip();

  OvyraEngine::Transform* m_camera_transform = nullptr;
  OvyraEngine::Ref<OvyraEngine::Canvas> m_canvas;
  OvyraEngine::Ref<OvyraEngine::GameObject> m_main;
  OvyraEngine::Ref<OvyraEngine::GameObject> m_shadow_camera;

 protected:
  void OnDestroy() override;

 private:
  void BuildInterface(OvyraEngine::Camera* main);
  void AimShadow();
};

}  // namespace OvyraExtend
