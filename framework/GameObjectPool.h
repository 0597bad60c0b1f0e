#pragma once
// A fixed stock of inactive copies of one template scene object; it never grows.
#include <string>
#include <vector>

#include "engine/GameObject.h"

namespace OvyraExtend::Game::ObjectPool {

class GameObjectPool final : public OvyraEngine::Object {
  OVYRA_TYPE(GameObjectPool)
 public:
  GameObjectPool(std::string poolName, OvyraEngine::GameObject* poolObjectPrefab, int initialCount, int maxSize,
                 OvyraEngine::Transform* pool);
  // An activated instance, or null (with a warning) when all are handed out.
  OvyraEngine::Ref<OvyraEngine::GameObject> NextAvailableObject();
  // Takes the object back when the name is this pool's, else logs an error and keeps nothing.
  // An instance that is free already stays free once, so two takers never share it.
  void ReturnObjectToPool(const std::string& pool, OvyraEngine::GameObject* po);
  int AvailableCount() const { return static_cast<int>(availableObjStack.size()); }
  const std::string& name() const { return poolName; }

 private:
  OvyraEngine::Ref<OvyraEngine::GameObject> NewObjectInstance();
  void AddObjectToPool(OvyraEngine::GameObject* go);

  int maxSize;
  int poolSize;
  std::string poolName;
  OvyraEngine::Ref<OvyraEngine::Transform> poolRoot;
  OvyraEngine::Ref<OvyraEngine::GameObject> poolObjectPrefab;
  std::vector<OvyraEngine::Ref<OvyraEngine::GameObject>> availableObjStack;
};

}  // namespace OvyraExtend::Game::ObjectPool
