#pragma once
// Named pools of scene-object instances, kept under the root object "ObjectPool".
#include <map>
#include <optional>
#include <string>

#include "framework/GameObjectPool.h"
#include "framework/Manager.h"

namespace OvyraExtend {

class ObjectPoolManager : public Manager {
  OVYRA_TYPE(ObjectPoolManager)
 public:
  using Pool = Game::ObjectPool::GameObjectPool;
  // Replaces a pool stored under that name before. A null name is refused before any
  // instance is made.
  OvyraEngine::Ref<Pool> CreatePool(const std::optional<std::string>& poolName, int32_t initSize, int32_t maxSize,
                                    OvyraEngine::GameObject* prefab);
  OvyraEngine::Ref<Pool> GetPool(const std::optional<std::string>& poolName) const;
  // An activated free instance, or null with the pool's and this manager's warnings.
  OvyraEngine::Ref<OvyraEngine::GameObject> Get(const std::optional<std::string>& poolName);
  void Release(const std::optional<std::string>& poolName, OvyraEngine::GameObject* go);

 private:
  OvyraEngine::Transform* Root();

  std::map<std::string, OvyraEngine::Ref<Pool>> m_pools;
  OvyraEngine::Ref<OvyraEngine::GameObject> m_root;
};

}  // namespace OvyraExtend
