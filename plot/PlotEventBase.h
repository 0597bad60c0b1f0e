#pragma once
// Base of every plot event component: the manager fires it, drives it each dispatching
// frame and releases it at the end. The timeline looks only at the event's flags.
#include "engine/Component.h"
#include "plot/PlotEvent.h"

namespace OvyraEngine {
class GameObject;
class Canvas;
class Camera;
}  // namespace OvyraEngine

namespace OvyraExtend {

class PlotManager;
class CustomActor;

class PlotEventBase : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(PlotEventBase)
 public:
  // Puts the world at once into the state the event would have reached at its end.
  virtual void OnRelease() {}
  // Once, right after creation: the event reads its parameters here.
  virtual void OnFire() {}
  // From the next frame on, once per dispatching frame.
  virtual void OnUpdate() {}

  PlotManager* manager = nullptr;
  OvyraEngine::Ref<PlotEvent> event_data;
};

// What the character registry asks of a character-load event.
class PlotCharacterLoadBase : public PlotEventBase {
  OVYRA_TYPE(PlotCharacterLoadBase)
 public:
  virtual CustomActor* GetActor() { return nullptr; }
  // The entry stands for the local player itself.
  virtual bool IsLocal() { return false; }
  virtual bool IsNPC() { return false; }
  virtual bool IsMonster() { return false; }
  virtual OvyraEngine::GameObject* GetModel() { return nullptr; }
  virtual void SetVisible(bool) {}
  // At Ready: shows the actor unless the event asked to start hidden.
  virtual void CheckSetVisible() {}
  // At the plot's end: the entry lets its actor go.
  virtual void Destroy() {}
  using OvyraEngine::EngineObject::Destroy;
};

// The plot camera and plot UI, on the manager's child "cameras". The plain form makes the
// camera and reports the UI loaded; the camera-load event replaces it with the real UI.
class PlotCameraLoaderBase : public PlotEventBase {
  OVYRA_TYPE(PlotCameraLoaderBase)
 public:
  void OnFire() override;
  void OnUpdate() override {}
  void OnRelease() override {}
  virtual void SetCullUI(bool show) { m_cull_ui = show; }
  // Marks the culling set when a shadow camera exists.
  virtual void SetCameraCulling(bool hide_actor);
  virtual bool IsCameraCullingSet() const { return m_culling_set; }
  virtual void ShowUIMain(bool show) { m_ui_shown = show; }
  virtual void SetEffect(OvyraEngine::GameObject* effect) { m_effect = effect; }
  virtual OvyraEngine::Canvas* GetCanvas() { return nullptr; }

  bool m_cull_ui = false;
  bool m_culling_set = false;
  bool m_ui_shown = true;
  OvyraEngine::Ref<OvyraEngine::GameObject> m_effect;
  OvyraEngine::Ref<OvyraEngine::Camera> m_camera;
};

}  // namespace OvyraExtend
