/*
 * Turns a press and release over one object into a click. Update reads the mouse, Press remembers
 * the object HitUnder finds, and Release asks HitUnder again and calls the handlers only if the
 * answer is the same object.
 */
#include "engine/ColliderPointer.h"

#include <limits>

#include "engine/Collider.h"
#include "engine/Input.h"
#include "engine/Physics.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(ColliderPointer, Behaviour, "OvyraEngine", kEngineModule, kTypeNone)

GameObject* ColliderPointer::HitUnder(const Camera& camera, Vector2 screen) {
  Ray ray = camera.ScreenPointToRay(Vector3(screen.x, screen.y, 0));
  auto hits = Physics::RaycastAll(ray.origin, ray.direction, std::numeric_limits<float>::infinity(), camera.cullingMask);
  if (hits.empty()) return nullptr;
  auto* c = dynamic_cast<Component*>(hits.front().collider);
  return c ? c->gameObject() : nullptr;
}

void ColliderPointer::Press(Vector2 screen) {
  Ref<Camera> cam = GetComponent<Camera>();
  pressed_ = Alive(cam) ? Ref<GameObject>(HitUnder(*cam, screen)) : nullptr;
}

void ColliderPointer::Release(Vector2 screen) {
  // Taking the reference out ends the press on every path below, and began keeps the object in
  // memory while handlers run.
  Ref<GameObject> began = std::move(pressed_);
  pressed_ = nullptr;
  Ref<Camera> cam = GetComponent<Camera>();
  if (!Alive(began) || !Alive(cam) || HitUnder(*cam, screen) != began.Get()) return;
  // Handlers may add or remove components: the list is taken first.
  std::vector<Ref<Component>> targets;
  for (auto& c : began->components())
    if (Alive(c) && dynamic_cast<IMouseAsButtonHandler*>(c.Get())) targets.push_back(c);
  // Checked again at call time, since an earlier handler may have destroyed or disabled this one.
  for (auto& c : targets)
    if (Alive(c) && c->HooksEnabled())
      if (auto* h = dynamic_cast<IMouseAsButtonHandler*>(c.Get())) h->OnMouseUpAsButton();
}

void ColliderPointer::Update() {
  const Vector3 m = Input::mousePosition();
  // Press goes first, so a down and up within one frame still make a click.
  if (Input::GetMouseButtonDown(0)) Press(Vector2(m.x, m.y));
  if (Input::GetMouseButtonUp(0)) Release(Vector2(m.x, m.y));
}

}  // namespace OvyraEngine
