#include "engine/Mesh.h"

#include <vector>

#include "engine/Transform.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Mesh, EngineObject, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(MeshFilter, Component, "OvyraEngine", kEngineModule, kTypeNone)

Ref<Component> MeshFilter::Clone() const {
  Ref<MeshFilter> c(new MeshFilter());
  c->sharedMesh = sharedMesh;
  return c;
}

namespace {
void Collect(GameObject* go, std::vector<Ref<MeshFilter>>& out) {
  if (!go->activeSelf()) return;
  if (auto f = go->GetComponent<MeshFilter>(); f && Alive(f->sharedMesh)) out.push_back(f);
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (Transform* c = t->GetChild(i)) Collect(c->gameObject(), out);
}
}  // namespace

void StaticBatchingUtility::Combine(GameObject* root) {
  if (!root) return;
  std::vector<Ref<MeshFilter>> filters;
  Collect(root, filters);
  if (filters.empty()) return;
  auto combined = MakeRef<Mesh>("Combined Mesh (root: " + root->name() + ")");
  combined->isReadable = false;
  combined->subMeshCount = static_cast<int>(filters.size());
  for (auto& f : filters) f->sharedMesh = combined;
}

}  // namespace OvyraEngine
