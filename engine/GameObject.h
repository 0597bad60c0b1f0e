#pragma once
// Scene objects: a name, a layer, an active flag, a transform and components.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace OvyraEngine {

class GameObject final : public EngineObject {
  OVYRA_TYPE(GameObject)
 public:
  // Creates an active object at the scene root.
  static Ref<GameObject> Create(std::string name = "New Game Object");
  // The first live, active object of that name, or of that path "a/b/c" from a root.
  static Ref<GameObject> Find(std::string_view name);

  std::string name() const override { return EngineObject::name(); }

  Transform* transform() const { return transform_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);
  int layer() const { return layer_; }
  // 0..31; other values are refused with an error.
  void SetLayer(int layer);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t);
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  // Marked by DontDestroyOnLoad (on its root).
  bool IsPersistent() const;

  // Adds a new T; its Awake runs before this returns when the object is active.
  template <class T>
  Ref<T> AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (std::is_base_of_v<Transform, T>) {
      return Ref<T>(static_cast<T*>(AddTransform(std::is_same_v<T, RectTransform>)));
    } else {
      Ref<T> c(new T());
      AttachComponent(c.Get());
      return c;
    }
  }
  // Adds a component made elsewhere (for example by a type factory). Null when not addable.
  Component* AttachComponent(Component* c);

  template <class T>
  Ref<T> GetComponent() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.Get()); p && c->IsAlive()) return Ref<T>(p);
    return nullptr;
  }
  Ref<Component> GetComponent(const Type* type) const;
  template <class T>
  std::vector<Ref<T>> GetComponents() const {
    std::vector<Ref<T>> out;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.Get()); p && c->IsAlive()) out.emplace_back(p);
    return out;
  }
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const {
    Ref<T> found;
    ForEachInTree(includeInactive, [&](const GameObject* g) {
      if (!found) found = g->GetComponent<T>();
      return !found;
    });
    return found;
  }
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<Ref<T>> out;
    ForEachInTree(includeInactive, [&](const GameObject* g) {
      for (auto& c : g->GetComponents<T>()) out.push_back(c);
      return true;
    });
    return out;
  }
  // The same components as GetComponentsInChildren, handed to f one by one without a list;
  // f must not add or remove components.
  template <class T, class F>
  void ForEachComponentInChildren(bool includeInactive, F&& f) const {
    ForEachInTree(includeInactive, [&](const GameObject* g) {
      for (auto& c : g->components_)
        if (auto* p = dynamic_cast<T*>(c.Get()); p && c->IsAlive()) f(p);
      return true;
    });
  }
  template <class T>
  Ref<T> GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
      if (auto c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<Ref<Component>>& components() const { return components_; }

 protected:
  void DestroyNow() override;

 private:
  friend class World;
  friend class Component;
  friend class Transform;
  explicit GameObject(std::string name);
  Transform* AddTransform(bool rect);
  // Visits this object and its descendants depth-first; f returns false to stop.
  template <class F>
  bool ForEachInTree(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy()) return true;
    if (!f(this)) return false;
    for (Transform* c : transform_->children())
      if (!c->gameObject()->ForEachInTree(includeInactive, f)) return false;
    return true;
  }

  Transform* transform_ = nullptr;
  // Beside the transform: updates ask both of every object.
  bool activeSelf_ = true;
  bool persistent_ = false;
  bool destroying_ = false;
  int layer_ = 0;
  std::vector<Ref<Component>> components_;
  std::string tag_ = "Untagged";
};

template <class T>
Ref<T> Component::GetComponent() const {
  return go_ ? go_->GetComponent<T>() : nullptr;
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
  return go_ ? go_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<Ref<T>> Component::GetComponents() const {
  return go_ ? go_->GetComponents<T>() : std::vector<Ref<T>>{};
}

}  // namespace OvyraEngine
