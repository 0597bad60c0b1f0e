#pragma once
// Plays the world's particle effects: loads each effect's template once, clones instances
// from it, caps and recycles them, flies trace effects and releases effects out of use.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/Manager.h"
#include "framework/ObjectPool.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "fx/EffectDataProvider.h"
#include "fx/EffectInstance.h"
#include "resources/ResourceManager.h"

namespace OvyraExtend {

struct TraceEffectData final : OvyraEngine::Object {
  OvyraEngine::Vector3 StartPos, EndPos, Dir;
  OvyraEngine::Quaternion Rot;
  OvyraEngine::Ref<EffectInstance> Instance;
  float StartTime = 0, EndTime = 0, Speed = 0;
};

struct TraceEffectDataPool {
  static OvyraEngine::Ref<TraceEffectData> Get() { return pool.Get(); }
  static void Put(OvyraEngine::Ref<TraceEffectData> d) { pool.Put(std::move(d)); }
  static inline Game::ObjectPool::TSObjectPool<TraceEffectData> pool{true};
};

struct DestroyInfo final : OvyraEngine::Object {
  std::string Name;
  std::string Path;
};

class EffectManager : public Manager {
  OVYRA_TYPE(EffectManager)
 public:
  using LoadCallback = EffectInstance::LoadFunction;

  static inline int32_t MaxCacheSize = 10;
  static inline uint32_t MaxInstanceSize = 10;
  static inline float RecoveryTime = 20.0f;
  static inline int32_t nUseTotolEffect = 0;
  // The quality level's budget; the quality handler replaces it when a level is applied.
  static inline int32_t nMaxUseTotolEffect = 1000;
  static inline uint32_t MaxAllocSize = 20;

  // By id: null with the budget test failing, for an id without a row, or when managed.
  OvyraEngine::Ref<EffectInstance> PlayEffect(uint32_t effId, OvyraEngine::Transform* parent, bool isUnmanaged,
                                              OvyraEngine::Vector3 offset, LoadCallback finish, float speed,
                                              OvyraEngine::Vector3 dir, int qualityLevels, bool ignoreQuality,
                                              OvyraEngine::Vector3 initPos, bool bCheckUseCount);
  // A given row; the instance only when unmanaged.
  OvyraEngine::Ref<EffectInstance> PlayEffect(const CommonEffectData& effectData, OvyraEngine::Transform* parent,
                                              bool isUnmanaged, OvyraEngine::Vector3 offset, LoadCallback finish,
                                              float speed, OvyraEngine::Vector3 dir, int qualityLevels,
                                              bool ignoreQuality, OvyraEngine::Vector3 initPos);
  void TraceEffect(OvyraEngine::Vector3 startPos, OvyraEngine::Vector3 targetPos, uint32_t effectId, float speed,
                   int qualityLevels, LoadCallback finish);
  void OnSwitchScene() { releaseTraceEffects(); }
  void PreLoad(uint32_t effId);
  void UpdateEffectInfo(bool onlyCheck);
  static void Init();
  static void ClearMemory();

  const std::string& getEffectName(const CommonEffectData& data, int qualityLevels, bool ignoreQuality);
  Effect* TryGetEffect(const std::string& bundle, const std::string& name);
  // The pooled effect, or null; never starts a load.
  Effect* FindEffect(const std::string& bundle, const std::string& name) const;
  OvyraEngine::Transform* effectsParent() const { return m_effects_parent.Get(); }
  const std::map<std::string, std::map<std::string, OvyraEngine::Ref<Effect>>>& pool() const { return m_pool; }
  size_t TraceCount() const { return m_traceEffectList.size(); }

  // How templates arrive and bundles go back; the resource manager's unless replaced.
  std::function<void(const std::string& bundle, const std::string& asset,
                     std::function<void(const ResourceManager::Objects&)> done)>
      loadAsset;
  std::function<void(const std::string& bundle)> unloadBundle;

 protected:
  void Awake() override;
  void LateUpdate() override { UpdateEffectInfo(false); }
  void DropReferences() override;

 private:
  void LoadEffect(const OvyraEngine::Ref<Effect>& effect);
  void OnEffectLoaded(const OvyraEngine::Ref<Effect>& effect, const ResourceManager::Objects& objs);
  // Both public plays in one body, with the callback moved along rather than copied per call.
  OvyraEngine::Ref<EffectInstance> PlayRow(const CommonEffectData& effectData, OvyraEngine::Transform* parent,
                                           bool isUnmanaged, const OvyraEngine::Vector3& offset, LoadCallback&& finish,
                                           float speed, const OvyraEngine::Vector3& dir, int qualityLevels,
                                           bool ignoreQuality, const OvyraEngine::Vector3& initPos);
  OvyraEngine::Ref<EffectInstance> CreateInstance(Effect* effect, const CommonEffectData& effectData,
                                                  OvyraEngine::Transform* target, const OvyraEngine::Vector3& offset,
                                                  bool isUnmanaged, LoadCallback&& finish, float speed,
                                                  const OvyraEngine::Vector3& dir, const OvyraEngine::Vector3& initPos);
  void releaseTraceEffects();
  void Release(Effect& effect);
  void RebuildPoolOrder();
  int CurrentLevel();

  std::map<std::string, std::map<std::string, OvyraEngine::Ref<Effect>>> m_pool;
  // Recent lookups by the addresses of the names asked for (mostly a table row's own
  // strings), so that a repeated play skips the two tree searches. A hit still compares
  // the names, and any effect leaving the pool empties the cache.
  struct LookupEntry {
    const std::string* bundle = nullptr;
    const std::string* name = nullptr;
    Effect* effect = nullptr;
  };
  static constexpr size_t kLookupSlots = 64;
  LookupEntry lookup_[kLookupSlots];
  void ForgetLookups();
  LookupEntry& LookupSlot(const std::string& name);
  // The effect a recent lookup found for these names, or null.
  Effect* CachedEffect(const std::string& bundle, const std::string& name);
  const std::string& VariantName(const CommonEffectData& data, int qualityLevels, bool ignoreQuality);
  // The pool's effects in its order, so that the late pass walks an array instead of two
  // trees; rebuilt (in the same storage) when the pool gains or loses an effect.
  std::vector<OvyraEngine::Ref<Effect>> poolOrder_;
  bool poolOrderStale_ = true;
  OvyraEngine::Ref<OvyraEngine::Transform> m_effects_parent;
  std::vector<OvyraEngine::Ref<TraceEffectData>> m_traceEffectList;
  std::vector<EffectInstance*> _dead;
  std::vector<OvyraEngine::Ref<DestroyInfo>> releaseEffects;
  Game::ObjectPool::TSObjectPool<DestroyInfo> DestroyPool{true};
};

}  // namespace OvyraExtend
