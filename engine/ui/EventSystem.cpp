#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIElements.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(EventSystem, Behaviour, "OvyraEngine.EventSystems", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(BaseEventData, Object, "OvyraEngine.EventSystems", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(PointerEventData, BaseEventData, "OvyraEngine.EventSystems", kEngineModule, kTypeNone)

namespace {
std::vector<Ref<EventSystem>>& Systems() {
  static std::vector<Ref<EventSystem>> all;
  return all;
}

// One walk down the tree hands each object its parent's rectangle, world translation and
// nearest canvas, so that a graphic's hit test costs no walk up the tree. The numbers are
// the ones position() and rect() give, taken in the same order; where position() goes
// through matrices (a parent that rotates or scales, or more parents than its shortcut
// takes) the walk asks position() itself.
constexpr int kTranslationParents = 16;  // as Transform::position()

enum class Kind { None, RawImage, Text, Area };

Kind KindOf(const Component* c) {
  const Type* t = c->GetType();
  // RawImage and Text are final, so their type answers exactly; the commonest others are
  // passed over before a walk up the bases.
  if (t == RawImage::StaticType()) return Kind::RawImage;
  if (t == Text::StaticType()) return Kind::Text;
  if (t == Image::StaticType() || t == RectTransform::StaticType() || t == Transform::StaticType()) return Kind::None;
  return RaycastGraphic::StaticType()->IsAssignableFrom(t) ? Kind::Area : Kind::None;
}

bool TakesHits(const Component* c, Kind k) {
  switch (k) {
    case Kind::RawImage: return static_cast<const RawImage*>(c)->raycastTarget;
    case Kind::Text: return static_cast<const Text*>(c)->raycastTarget;
    case Kind::Area: return static_cast<const RaycastGraphic*>(c)->raycastTarget;
    case Kind::None: break;
  }
  return false;
}

const Canvas* OwnCanvas(const GameObject* g) {
  for (auto& c : g->components())
    if (c->GetType() == Canvas::StaticType() && c->IsAlive()) return static_cast<const Canvas*>(c.Get());
  return nullptr;
}

const Canvas* CanvasAbove(const Transform* t) {
  for (; t; t = t->parent())
    if (const Canvas* c = OwnCanvas(t->gameObject())) return c;
  return nullptr;
}

// A canvas group that does not block raycasts: nothing at or below it is hit.
bool LetsHitsThrough(const GameObject* g) {
  for (auto& c : g->components())
    if (c->GetType() == CanvasGroup::StaticType() && c->IsAlive()) {
      auto* group = static_cast<const CanvasGroup*>(c.Get());
      if (group->enabled() && !group->blocksRaycasts) return true;
    }
  return false;
}

bool OnlyTranslates(const Transform* t) {
  const Quaternion q = t->localRotation();
  const Vector3 s = t->localScale();
  return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1 && s.x == 1 && s.y == 1 && s.z == 1;
}

// What an object hands its children.
struct Above {
  const Canvas* canvas = nullptr;
  const Rect* rect = nullptr;  // null: no rect transform
  Vector3 world;               // the world position, where `translated`
  bool translated = false;     // every transform from the root down only translates
  int parents = 0;
};

struct Walk {
  Vector2 point;
  std::vector<RaycastResult>& rawImages;
  std::vector<GameObject*>& texts;
  std::vector<GameObject*>& areas;

  void Visit(const GameObject* g, const Above& up) {
    const Transform* t = g->transform();
    if (LetsHitsThrough(g)) return;
    const Canvas* canvas = OwnCanvas(g);
    if (!canvas) canvas = up.canvas;
    const RectTransform* rt = RectTransform::Of(t);
    Rect rect;
    if (rt) rect = rt->RectIn(up.rect);
    const bool shortcut = up.parents == 0 || (up.translated && up.parents <= kTranslationParents);
    Vector3 world;
    if (shortcut) {
      const Vector3 local = rt ? rt->LocalPositionIn(up.rect) : t->localPosition();
      world = up.parents == 0 ? local : local + up.world;
    }
    bool hitHere = false, tested = false;
    for (auto& c : g->components()) {
      const Kind k = KindOf(c.Get());
      if (k == Kind::None || !c->IsAlive() || !TakesHits(c.Get(), k)) continue;
      if (!static_cast<const Behaviour*>(c.Get())->enabled()) continue;
      // A graphic under a world-space canvas is not hit by screen points.
      if (!canvas || canvas->renderMode == Canvas::RenderMode::WorldSpace || !rt) continue;
      if (!tested) {
        const Vector3 at = shortcut ? world : rt->position();
        Rect r = rect;
        r.x += at.x;
        r.y += at.y;
        hitHere = r.Contains(point);
        tested = true;
      }
      if (!hitHere) continue;
      GameObject* self = const_cast<GameObject*>(g);
      if (k == Kind::RawImage) rawImages.push_back({Ref<GameObject>(self)});
      else (k == Kind::Text ? texts : areas).push_back(self);
    }
    Above down;
    down.canvas = canvas;
    down.rect = rt ? &rect : nullptr;
    down.world = world;
    down.translated = shortcut && OnlyTranslates(t);
    down.parents = up.parents + 1;
    for (const Transform* c : t->children()) {
      const GameObject* child = c->gameObject();
      if (child && child->IsAlive() && child->transform() && child->activeSelf()) Visit(child, down);
    }
  }
};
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
    if (CanvasAbove(c->transform()->parent())) continue;
    RaycastCanvas(c->gameObject(), data, hits);
  }
}

void EventSystem::RaycastCanvas(const GameObject* root, const PointerEventData& data, std::vector<RaycastResult>& hits) {
  if (!root || !root->IsAlive() || !root->activeInHierarchy()) return;
  if (!CanvasGroup::BlocksRaycastsAt(root->transform()->parent())) return;
  // Kept between casts: a cast runs for every touch of every frame and allocates nothing.
  static thread_local std::vector<GameObject*> texts, areas;
  texts.clear();
  areas.clear();
  Walk walk{data.position, hits, texts, areas};
  const Transform* t = root->transform();
  Above up;
  Rect parentRect;
  up.canvas = CanvasAbove(t->parent());
  if (const Transform* p = t->parent()) {
    // The root's own parents, as position() would see them.
    up.translated = true;
    for (const Transform* a = p; a; a = a->parent()) {
      up.translated = up.translated && OnlyTranslates(a);
      ++up.parents;
    }
    up.world = p->position();
    if (const RectTransform* pr = RectTransform::Of(p)) {
      parentRect = pr->rect();
      up.rect = &parentRect;
    }
  }
  walk.Visit(root, up);
  // Raw images first, then texts, then hit areas.
  for (GameObject* g : texts) hits.push_back({Ref<GameObject>(g)});
  for (GameObject* g : areas) hits.push_back({Ref<GameObject>(g)});
}

}  // namespace OvyraEngine
