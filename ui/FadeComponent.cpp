#include "ui/FadeComponent.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(FadeComponent, ScriptBehaviour, "", kGameModule, kTypeNone)

void FadeComponent::PreInit() {
  if (Alive(instance_)) return;
  Ref<GameObject> go = GameObject::Create("Fade");
  go->AddComponent<RectTransform>();
  if (auto layer = GameObject::Find("TopCanvas/TopLayer")) go->transform()->SetParent(layer->transform(), false);
  go->transform()->SetLocalPosition({0, 0, 0});
  go->transform()->SetLocalRotation(Quaternion::identity());
  go->transform()->SetLocalScale({1, 1, 1});
  go->AddComponent<FadeComponent>();
}

}  // namespace OvyraExtend
