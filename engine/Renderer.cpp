#include "engine/Renderer.h"

#include "engine/GameObject.h"
#include "engine/detail/World.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Renderer, Component, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(MeshRenderer, Renderer, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(SkinnedMeshRenderer, Renderer, "OvyraEngine", kEngineModule, kTypeNone)

void Renderer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  World::NoteHierarchyChange();
}

void Renderer::SetSharedMaterial(Material* m) {
  shared_ = Ref<Material>(m);
  instance_ = nullptr;
}

Material* Renderer::material() {
  if (!Alive(instance_) && Alive(shared_)) {
    instance_ = Ref<Material>(new Material(*shared_));
    instance_->SetName(shared_->name() + " (Instance)");
    // From now on the copy is what this renderer draws with.
    shared_ = instance_;
  }
  return instance_.Get();
}

void Renderer::SetMaterial(Material* m) {
  shared_ = Ref<Material>(m);
  instance_ = Ref<Material>(m);
}

bool Renderer::isVisible() const {
  GameObject* go = gameObject();
  return enabled_ && IsAlive() && go && go->activeInHierarchy();
}

void Renderer::CopyTo(Renderer& r) const {
  // Copies share the source's material until they make their own.
  r.shared_ = shared_;
  r.enabled_ = enabled_;
  r.sortingOrder = sortingOrder;
}

Ref<Component> MeshRenderer::Clone() const {
  Ref<MeshRenderer> r(new MeshRenderer());
  CopyTo(*r);
  return r;
}

Ref<Component> SkinnedMeshRenderer::Clone() const {
  Ref<SkinnedMeshRenderer> r(new SkinnedMeshRenderer());
  CopyTo(*r);
  return r;
}

}  // namespace OvyraEngine
