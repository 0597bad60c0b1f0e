#pragma once
// Three small UI components: the full-screen darkening image with a spotlight hole
// (ImageFocus), the filled polygon round a centre (ImageRadar) and the pass-through of a
// click to another object's pointer listeners (UGUIPassEvent).
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"

namespace OvyraExtend {

class ImageFocus final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(ImageFocus)
 public:
  OvyraEngine::Ref<OvyraEngine::Image> target;
  OvyraEngine::Ref<OvyraEngine::Material> material;
  OvyraEngine::Vector2 center;
  float diameter = 2000;
  float current = 2000;
  float lastSetTime = 0;
  float MaxSlider = 0;

  // Narrows the hole round a screen point; ignored within a second of the last accepted one.
  void FocusMask(OvyraEngine::Vector2 centerPos, float diameter);
  void DisFocusMask() { diameter = 2000; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  OvyraEngine::Ref<OvyraEngine::RectTransform> rect;
  float yVelocity = 0;
};

class ImageRadar final : public OvyraEngine::MaskableGraphic {
  OVYRA_TYPE(ImageRadar)
 public:
  std::vector<OvyraEngine::Vector3> points;
  OvyraEngine::Vector3 pcenter;
  bool isDirtyRender = false;

  void SetShowData(std::vector<OvyraEngine::Vector3> points, OvyraEngine::Vector3 pointcenter);

 protected:
  void Update() override;
  void OnPopulateMesh(OvyraEngine::VertexHelper& vh) override;
};

class UGUIPassEvent final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(UGUIPassEvent)
 public:
  // Kept for scripts; the component does not read it.
  std::string IgnoreComponent;
  // The first listener of go in the order click, pointer up, pointer down gets a new event
  // record; nothing without any, and no go fails. Pos is not used.
  void OnPointerClickRayTargetButton(OvyraEngine::Vector3 Pos, OvyraEngine::GameObject* go);
};

}  // namespace OvyraExtend
