/*
 * Three UI behaviours: a focus mask that closes in on a point and opens again, a polygon graphic,
 * and a click forwarder. The first two split their work between a setter and the frame update: the
 * setter stores what is wanted, and Update eases the mask's size towards it or requests a new
 * mesh. The forwarder keeps no state and acts within the call.
 */
#include "fx/PresentationWidgets.h"

#include <limits>

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransformUtility.h"
#include "net/LogicManager.h"
#include "scene/ShaderManager.h"
#include "ui/EventTriggerListener.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(ImageFocus, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(ImageRadar, MaskableGraphic, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(UGUIPassEvent, ScriptBehaviour, "", kGameModule, kTypeNone)

// ---- ImageFocus

void ImageFocus::Awake() {
  target = GetComponent<Image>();
  rect = Ref<RectTransform>(dynamic_cast<RectTransform*>(transform()));
  if (auto* m = AppFacade::LiveManager<ShaderManager>(ManagerName::Shader)) material = Ref<Material>(m->GetMaterialUIFocusMask());
  if (Alive(target)) target->material = material;
  diameter = current = 2000;
  if (material) {
    material->SetVector("_Center", Vector4(center.x, center.y, 0, 0));
    material->SetFloat("_Silder", 2000);
  }
}

void ImageFocus::FocusMask(Vector2 centerPos, float d) {
  const float now = Time::time();
  // A request within a second of the last accepted one is dropped whole, its position included.
  if (now - lastSetTime <= 1) return;
  lastSetTime = now;
  Vector2 local;
  // If the screen point cannot be converted, the previous centre stays in use.
  if (RectTransformUtility::ScreenPointToLocalPointInRectangle(rect.Get(), centerPos, LogicManager::UiCamera(), local))
    center = local;
  if (material) {
    material->SetVector("_Center", Vector4(center.x, center.y, 0, 0));
    material->SetFloat("_BlurRadius", 150);
  }
  // Only the goal changes here; Update moves current towards it. With d = 300 at time 5, the size
  // eases towards 300 and from time 6 back towards 2000.
  diameter = d;
}

void ImageFocus::Update() {
  // yVelocity carries the easing speed from frame to frame, so a new goal bends the motion instead
  // of restarting it.
  const float next = Mathf::SmoothDamp(current, diameter, yVelocity, 0.15f, std::numeric_limits<float>::infinity(),
                                       Time::deltaTime());
  if (!Mathf::Approximately(next, current)) {
    current = next;
    if (material) material->SetFloat("_Silder", current);
  }
  if (lastSetTime > 0 && Time::time() - lastSetTime >= 1) {
    // Zero means that no focus is running, which keeps this reset from repeating every frame.
    lastSetTime = 0;
    diameter = 2000;
  }
}

// ---- ImageRadar

void ImageRadar::SetShowData(std::vector<Vector3> pts, Vector3 pointcenter) {
  points = std::move(pts);
  pcenter = pointcenter;
  isDirtyRender = true;
}

void ImageRadar::Update() {
  if (!isDirtyRender) return;
  // Several SetShowData calls before one Update lead to a single rebuild request.
  isDirtyRender = false;
  SetVerticesDirty();
}

void ImageRadar::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  // The old mesh is already cleared, so too few points leave nothing drawn.
  if (points.size() < 2) return;
  const Color32 c(color);
  const Vector2 uv(0, 1);
  vh.AddVert(pcenter, c, uv);
  for (const Vector3& p : points) vh.AddVert(p, c, uv);
  const int n = static_cast<int>(points.size());
  // Vertex 0 is the centre and the ring takes 1 to n. Four points give the triangles 0-1-2, 0-2-3
  // and 0-3-4, and the last call closes the ring with 0-4-1. The points must therefore come in
  // order around the centre.
  for (int k = 1; k < n; ++k) vh.AddTriangle(0, k, k + 1);
  vh.AddTriangle(0, n, 1);
}

// ---- UGUIPassEvent

void UGUIPassEvent::OnPointerClickRayTargetButton(Vector3, GameObject* go) {
  if (!Alive(go)) throw NullReferenceException("UGUIPassEvent: no object to pass the click to");
  Ref<PointerEventData> data = MakeRef<PointerEventData>(EventSystem::current());
  for (EventTriggerType t : {EventTriggerType::PointerClick, EventTriggerType::PointerUp, EventTriggerType::PointerDown})
    if (Ref<EventTriggerListener> l = EventTriggerListener::Get(go, t, true)) {
      // Only the first listener found is raised, click before up before down. An object with none
      // of them ignores the click silently.
      l->Raise(data);
      return;
    }
}

}  // namespace OvyraExtend
