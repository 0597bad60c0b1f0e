/*
 * Builds its stock of copies in the constructor, then lends them out and takes them back through a
 * stack, so the instance returned last is lent first. Copies on loan are not tracked: the stack
 * holds the free ones alone.
 */
#include "framework/GameObjectPool.h"

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend::Game::ObjectPool {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(GameObjectPool, Object, "", kGameModule, kTypeNone)

GameObjectPool::GameObjectPool(std::string name, GameObject* prefab, int initialCount, int max, Transform* pool)
    : maxSize(max), poolSize(initialCount), poolName(std::move(name)), poolRoot(pool), poolObjectPrefab(prefab) {
  // A failed copy is skipped, not retried: with a missing template and an initialCount of 5, five
  // errors are logged and the stock is empty.
  for (int i = 0; i < poolSize; ++i)
    if (Ref<GameObject> go = NewObjectInstance()) AddObjectToPool(go.Get());
}

Ref<GameObject> GameObjectPool::NewObjectInstance() {
  if (!Alive(poolObjectPrefab)) {
    Debug::LogError(Format("GameObjectPool {0}: the template object is missing", poolName));
    return nullptr;
  }
  return EngineObject::Instantiate(poolObjectPrefab.Get());
}

void GameObjectPool::AddObjectToPool(GameObject* go) {
  go->SetActive(false);
  availableObjStack.emplace_back(go);
  go->transform()->SetParent(Alive(poolRoot) ? poolRoot.Get() : nullptr, false);
}

Ref<GameObject> GameObjectPool::NextAvailableObject() {
  // Instances destroyed while pooled are skipped, never handed out.
  while (!availableObjStack.empty()) {
    Ref<GameObject> go = std::move(availableObjStack.back());
    availableObjStack.pop_back();
    // The dead entry is already popped, so the stock shrinks by one for good.
    if (!Alive(go)) continue;
    go->SetActive(true);
    return go;
  }
  Debug::LogWarning("No object available & cannot grow pool: " + poolName);
  return nullptr;
}

void GameObjectPool::ReturnObjectToPool(const std::string& pool, GameObject* po) {
  if (pool != poolName) {
    Debug::LogError(Format("Trying to add object to incorrect pool {0} ", poolName));
    return;
  }
  if (!Alive(po)) return;
  // A linear search by address, so a return costs more the more instances are free.
  for (const Ref<GameObject>& free : availableObjStack)
    if (free.Get() == po) {
      Debug::LogWarning(Format("GameObjectPool {0}: {1} is free already; the second release is ignored", poolName,
                               po->name()));
      return;
    }
  AddObjectToPool(po);
}

}  // namespace OvyraExtend::Game::ObjectPool
