#pragma once
// The one live receiver component on its named, persistent scene object. The platform side
// addresses receivers by object name, so the name is exact and the object unique.
#include <mutex>

#include "engine/GameObject.h"

namespace OvyraExtend {

template <class T>
T* FindOrCreateReceiver(OvyraEngine::Ref<T>& instance, std::mutex& lock, const char* objectName) {
  std::lock_guard<std::mutex> g(lock);
  if (OvyraEngine::Alive(instance)) return instance.Get();
  OvyraEngine::Ref<OvyraEngine::GameObject> go = OvyraEngine::GameObject::Find(objectName);
  instance = go ? go->GetComponent<T>() : nullptr;
  if (!instance) {
    if (!go) go = OvyraEngine::GameObject::Create(objectName);
    instance = go->AddComponent<T>();
    OvyraEngine::EngineObject::DontDestroyOnLoad(go.Get());
  }
  return instance.Get();
}

}  // namespace OvyraExtend
