#pragma once
// The control list's template step, apart so that the HUD header stays light.
#include "actors/CustomActor.h"
#include "control/ActorController.h"
#include "engine/GameObject.h"

namespace OvyraExtend {

template <class T>
OvyraEngine::Ref<T> ActorController::AddControl() {
  OvyraEngine::GameObject* go = gameObject();
  if (!go) return {};
  OvyraEngine::Ref<T> c = go->AddComponent<T>();
  c->BaseComponent::Init(owner);
  _listControl.push_back(OvyraEngine::Ref<Control>(c.Get()));
  c->Init();
  return c;
}

}  // namespace OvyraExtend
