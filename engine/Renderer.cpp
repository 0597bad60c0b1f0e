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
  shared_.assign(1, Ref<Material>(m));
  instances_.clear();
}

void Renderer::SetSharedMaterials(std::vector<Ref<Material>> ms) {
  shared_ = std::move(ms);
  instances_.clear();
}

const std::vector<Ref<Material>>& Renderer::materials() {
  if (instances_.size() != shared_.size()) {
    instances_.assign(shared_.size(), nullptr);
    for (size_t i = 0; i < shared_.size(); ++i) {
      if (!Alive(shared_[i])) continue;
      instances_[i] = Ref<Material>(new Material(*shared_[i]));
      instances_[i]->SetName(shared_[i]->name() + " (Instance)");
    }
    shared_ = instances_;
  }
  return instances_;
}

Material* Renderer::material() {
  const auto& ms = materials();
  return ms.empty() ? nullptr : ms[0].Get();
}

void Renderer::SetMaterial(Material* m) {
  shared_.assign(1, Ref<Material>(m));
  instances_ = shared_;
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
