#include "framework/ObjectPoolManager.h"

#include "engine/core/Exception.h"
#include "engine/core/Log.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(ObjectPoolManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

namespace {
const std::string& Key(const std::optional<std::string>& name) {
  if (!name) throw ArgumentNullException("key");
  return *name;
}
}  // namespace

Transform* ObjectPoolManager::Root() {
  if (!Alive(m_root)) {
    m_root = GameObject::Create("ObjectPool");
    if (GameObject* host = gameObject()) m_root->transform()->SetParent(host->transform(), false);
    m_root->transform()->SetLocalScale(Vector3(1, 1, 1));
    m_root->transform()->SetLocalPosition(Vector3(0, 0, 0));
  }
  return m_root->transform();
}

Ref<ObjectPoolManager::Pool> ObjectPoolManager::CreatePool(const std::optional<std::string>& poolName, int32_t initSize,
                                                           int32_t maxSize, GameObject* prefab) {
  const std::string& name = Key(poolName);
  Ref<Pool> pool = MakeRef<Pool>(name, prefab, initSize, maxSize, Root());
  m_pools[name] = pool;
  return pool;
}

Ref<ObjectPoolManager::Pool> ObjectPoolManager::GetPool(const std::optional<std::string>& poolName) const {
  auto it = m_pools.find(Key(poolName));
  return it == m_pools.end() ? nullptr : it->second;
}

Ref<GameObject> ObjectPoolManager::Get(const std::optional<std::string>& poolName) {
  const std::string& name = Key(poolName);
  auto it = m_pools.find(name);
  if (it == m_pools.end()) {
    Debug::LogError("Invalid pool name specified: " + name);
    return nullptr;
  }
  Ref<GameObject> go = it->second->NextAvailableObject();
  if (!go) Debug::LogWarning("No object available in pool. Consider setting fixedSize to false.: " + name);
  return go;
}

void ObjectPoolManager::Release(const std::optional<std::string>& poolName, GameObject* go) {
  const std::string& name = Key(poolName);
  auto it = m_pools.find(name);
  if (it == m_pools.end()) {
    Debug::LogWarning("No pool available with name: " + name);
    return;
  }
  if (!go) throw NullReferenceException("Object reference not set to an instance of an object.");
  it->second->ReturnObjectToPool(name, go);
}

}  // namespace OvyraExtend
