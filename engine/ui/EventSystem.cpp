#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/Transform.h"
#include "engine/ui/UIElements.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(EventSystem, Behaviour, "OvyraEngine.EventSystems", kEngineModule, kTypeNone)

namespace {
std::vector<Ref<EventSystem>>& Systems() {
  static std::vector<Ref<EventSystem>> all;
  return all;
}

bool Holds(const Component* graphic, Vector2 p) {
  auto* rt = dynamic_cast<const RectTransform*>(graphic->transform());
  if (!rt) return false;
  const Vector3 at = rt->position();
  Rect r = rt->rect();
  r.x += at.x;
  r.y += at.y;
  return r.Contains(p);
}

// Visited in place rather than listed: a cast runs for every touch of every frame.
template <class G>
void Collect(const GameObject* root, Vector2 p, std::vector<RaycastResult>& hits) {
  root->ForEachComponentInChildren<G>(false, [&](G* g) {
    if (!g->raycastTarget || !g->isActiveAndEnabled()) return;
    // A graphic under a world-space canvas is not hit by screen points.
    Ref<Canvas> c = g->gameObject()->template GetComponentInParent<Canvas>();
    if (!c || c->renderMode == Canvas::RenderMode::WorldSpace) return;
    if (Holds(g, p)) hits.push_back({Ref<GameObject>(g->gameObject())});
  });
}
}  // namespace

void EventSystem::Awake() { Systems().push_back(Ref<EventSystem>(this)); }
void EventSystem::OnDestroy() {
  std::erase_if(Systems(), [this](const Ref<EventSystem>& s) { return s.Get() == this; });
}

EventSystem* EventSystem::current() {
  std::erase_if(Systems(), [](const Ref<EventSystem>& s) { return !Alive(s); });
  for (auto& s : Systems())
    if (s->isActiveAndEnabled()) return s.Get();
  return nullptr;
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& hits) const {
  hits.clear();
  // Every canvas tree once, from the canvases that have no canvas above them.
  for (Canvas* c : Canvas::All()) {
    if (!c->isActiveAndEnabled()) continue;
    Transform* up = c->transform()->parent();
    if (up && up->gameObject()->GetComponentInParent<Canvas>()) continue;
    RaycastCanvas(c->gameObject(), data, hits);
  }
}

void EventSystem::RaycastCanvas(const GameObject* root, const PointerEventData& data, std::vector<RaycastResult>& hits) {
  if (!root || !root->IsAlive()) return;
  Collect<RawImage>(root, data.position, hits);
  Collect<Text>(root, data.position, hits);
  Collect<RaycastGraphic>(root, data.position, hits);
}

}  // namespace OvyraEngine
