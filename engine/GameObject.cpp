/*
 * Builds scene objects, keeps the object tree and component lists in step, and copies or destroys
 * whole subtrees. The constructor gives an object its transform; parent and child links run
 * between transforms, while components hold their object and the object holds them. Destruction
 * works down the tree and leaves a dead but readable object. Instantiate copies a subtree with
 * awakeSuspended raised, then activates the components gathered in deferredAwake once the copy is
 * complete and parented.
 */
#include "engine/GameObject.h"

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/detail/World.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(GameObject, EngineObject, "OvyraEngine", kEngineModule, kTypeNone)

GameObject::GameObject(std::string name) {
  World::SetName(this, std::move(name));
  World::Register(this);
  // Tree walks and DestroyNow use transform_ without a null test, so an object has its transform
  // from construction until it is destroyed.
  AddTransform(false);
}

Ref<GameObject> GameObject::Create(std::string name) { return Ref<GameObject>(new GameObject(std::move(name))); }

namespace {
// Empty pieces are dropped: "/a//b/" gives "a" and "b". The pieces are views into p, so its text
// must outlive them.
std::vector<std::string_view> SplitPath(std::string_view p) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    if (slash == std::string_view::npos) slash = p.size();
    if (slash > start) out.push_back(p.substr(start, slash - start));
    start = slash + 1;
  }
  return out;
}
}  // namespace

Ref<GameObject> GameObject::Find(std::string_view name) {
  auto& s = World::S();
  if (name.find('/') == std::string_view::npos) {
    for (auto& g : s.objects)
      if (g->IsAlive() && g->name() == name && g->activeInHierarchy()) return g;
    return nullptr;
  }
  auto parts = SplitPath(name);
  if (parts.empty()) return nullptr;
  std::string_view first = parts.front();
  // For "a/b/c", first is "a" and rest is "/b/c", with its slash.
  std::string_view rest = name.substr(name.find(first) + first.size());
  for (auto& g : s.objects) {
    if (!g->IsAlive() || g->transform_->parent() || g->name() != first) continue;
    Transform* t = g->transform_->Find(rest);
    // A match that is inactive in the hierarchy does not end the search; another root of the same
    // name may still hold an active one.
    if (t && t->gameObject()->activeInHierarchy()) return Ref<GameObject>(t->gameObject());
  }
  return nullptr;
}

// One cleared flag between the object and its root is enough for false. A destroyed object has
// lost its transform and answers false as well.
bool GameObject::activeInHierarchy() const {
  if (!IsAlive() || !transform_) return false;
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (!IsAlive() || on == activeSelf_) return;
  World::NoteHierarchyChange();
  activeSelf_ = on;
  // Only the own flag moved: the hierarchy state follows it when every parent is active.
  if (!transform_) return;
  // Under an inactive parent only the flag is stored: the object was off in the hierarchy and
  // stays off, so there is no change to pass on.
  for (const Transform* t = transform_->parent(); t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return;
  World::ActivationChanged(this, on);
}

void GameObject::SetTag(std::string t) {
  // Tags pick the main camera, which is kept until the hierarchy changes.
  if (t != tag_) World::NoteHierarchyChange();
  tag_ = std::move(t);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Debug::LogError(Format("A scene object's layer must be in the range [0...31], not {0}", layer));
    return;
  }
  layer_ = layer;
}

// The root's flag decides, so a child's answer can change when it moves under another root.
// Without a transform, the object's own flag is all that is left to read.
bool GameObject::IsPersistent() const {
  if (!transform_) return persistent_;
  return transform_->root()->gameObject()->persistent_;
}

Component* GameObject::AttachComponent(Component* c) {
  if (!c) return nullptr;
  // Keeps c alive through the whole call, even if a hook run by Activate takes it off the object.
  Ref<Component> keep(c);
  if (!IsAlive()) {
    Debug::LogError(Format("Cannot add a component to the destroyed object '{0}'", name()));
    return nullptr;
  }
  // A component has one owner, and transforms come only from AddTransform, which keeps transform_
  // and the component list in agreement.
  if (c->go_ || dynamic_cast<Transform*>(c)) {
    Debug::LogError(Format("The component {0} cannot be added to '{1}'", c->GetType()->FullName(), name()));
    return nullptr;
  }
  World::NoteHierarchyChange();
  // Owner and list entry are set before Activate, because Awake may already ask for its object or
  // for sibling components.
  c->go_ = Ref<GameObject>(this);
  components_.emplace_back(c);
  World::Register(c);
  World::Activate(c);
  return c;
}

// Answers the present transform unless a rect transform is wanted and the present one is plain.
// Asking twice therefore replaces it at most once.
Transform* GameObject::AddTransform(bool rect) {
  if (transform_ && (!rect || dynamic_cast<RectTransform*>(transform_))) return transform_;
  Transform* t = rect ? static_cast<Transform*>(new RectTransform()) : new Transform();
  Ref<Component> held(t);
  t->go_ = Ref<GameObject>(this);
  // A transform has no hooks, taking the old one's place or not: it is never started and
  // never joins the running list, which would outlive it.
  t->hookless_ = true;
  if (Transform* old = transform_) {
    Ref<Component> oldHeld(old);  // our list was its only owner
    // A rect transform takes the place of the plain one, keeping the hierarchy.
    t->localPosition_ = old->localPosition();
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    t->parent_ = old->parent_;
    t->children_ = old->children_;
    // Tree links are raw pointers. The parent's entry and each child's parent link must name the
    // new transform before the old one is destroyed, or they would be left pointing at it.
    if (t->parent_) std::replace(t->parent_->children_.begin(), t->parent_->children_.end(), old, t);
    for (Transform* c : t->children_) c->SetParentLink(t);
    // The old transform lets go of its links so that it no longer names nodes that now belong to
    // its successor.
    old->SetParentLink(nullptr);
    old->children_.clear();
    t->awoken_ = old->awoken_;
    World::S().dirty = true;
    // Overwriting the entries keeps the transform's place in both lists.
    for (auto& c : components_)
      if (c.Get() == old) c = held;
    for (auto& c : World::S().components)
      if (c.Get() == old) c = held;
    transform_ = t;
    World::DestroyObject(old);
    return t;
  }
  components_.push_back(held);
  World::Register(t);
  transform_ = t;
  World::Activate(t);
  return t;
}

// The first live component of the type or of a type derived from it, in list order; null for a
// null type.
Ref<Component> GameObject::GetComponent(const Type* type) const {
  if (!type) return nullptr;
  for (auto& c : components_)
    if (c->IsAlive() && type->IsAssignableFrom(c->GetType())) return c;
  return nullptr;
}

void GameObject::DestroyNow() {
  // IsAlive() stays true until MarkDestroyed near the end, so destroying_ is what stops a hook
  // below from starting the same destruction again.
  if (!IsAlive() || destroying_) return;
  Ref<GameObject> keep(this);
  World::NoteHierarchyChange();
  destroying_ = true;
  // Components are deactivated while the object and its tree are still whole. Both loops walk a
  // copy, since hooks may change components_ and invalidate its iterators.
  if (activeInHierarchy())
    for (auto& c : std::vector<Ref<Component>>(components_)) World::Deactivate(c.Get());
  for (auto& c : std::vector<Ref<Component>>(components_))
    if (c.Get() != transform_) World::DestroyObject(c.Get());
  // Each child erases itself from children_ as it is destroyed, so the children are gathered
  // first; the references also keep them allocated during the loop.
  std::vector<Ref<GameObject>> kids;
  for (Transform* t : transform_->children_) kids.emplace_back(t->gameObject());
  for (auto& k : kids) World::DestroyObject(k.Get());
  if (Transform* p = transform_->parent_) std::erase(p->children_, transform_);
  transform_->SetParentLink(nullptr);
  transform_->children_.clear();
  // The transform goes last, because the hierarchy tests and the unlinking above still read it.
  World::DestroyObject(transform_);
  MarkDestroyed();
  // The components keep this object readable; dropping our side breaks the cycle.
  components_.clear();
  transform_ = nullptr;
  World::S().dirty = true;
  ++World::S().deadObjects;
}

// ---- Instantiate

namespace {
Ref<GameObject> CloneTree(const GameObject* src, Transform* parent);
}

Ref<GameObject> EngineObject::Instantiate(GameObject* original) { return Instantiate(original, nullptr, false); }

Ref<GameObject> EngineObject::Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!Alive(original)) throw ArgumentException("The Object you want to instantiate is null.");
  auto& s = World::S();
  // A count and not a flag: when one Instantiate runs inside another, only the outermost brings it
  // back to zero and activates the copies.
  s.awakeSuspended++;
  Ref<GameObject> copy;
  try {
    copy = CloneTree(original, nullptr);
    copy->SetName(original->name() + "(Clone)");
    if (parent) copy->transform()->SetParent(parent, worldPositionStays);
  } catch (...) {
    // Without this step a failed copy would leave the count raised, and later calls would never
    // reach zero.
    s.awakeSuspended--;
    throw;
  }
  s.awakeSuspended--;
  if (s.awakeSuspended == 0) {
    // The list is moved out before the loop, because an Awake may call Instantiate and so change
    // deferredAwake during the walk.
    auto pending = std::move(s.deferredAwake);
    s.deferredAwake.clear();
    for (auto& c : pending) World::Activate(c.Get());
  }
  return copy;
}

namespace {
Ref<GameObject> CloneTree(const GameObject* src, Transform* parent) {
  Ref<GameObject> g = GameObject::Create(src->name());
  g->SetLayer(src->layer());
  g->SetTag(src->tag());
  // Done before components are attached, so that they join an object already inactive.
  if (!src->activeSelf()) g->SetActive(false);
  Transform* st = src->transform();
  if (auto* sr = dynamic_cast<RectTransform*>(st)) {
    // Replaces the plain transform made by Create, which is why g->transform() is read afresh
    // afterwards.
    auto rt = g->AddComponent<RectTransform>();
    World::CopyRect(rt.Get(), sr);
  } else {
    g->transform()->SetLocalPosition(st->localPosition());
  }
  g->transform()->SetLocalRotation(st->localRotation());
  g->transform()->SetLocalScale(st->localScale());
  // Passing false keeps the local values just copied; keeping the world position would recompute
  // them.
  if (parent) g->transform()->SetParent(parent, false);
  for (auto& c : src->components()) {
    if (c.Get() == st || !c->IsAlive()) continue;
    if (Ref<Component> copy = World::CloneComponent(c.Get())) g->AttachComponent(copy.Get());
  }
  // The returned reference can be dropped: the child and its own transform hold each other.
  for (Transform* child : st->children()) CloneTree(child->gameObject(), g->transform());
  return g;
}
}  // namespace

}  // namespace OvyraEngine
