#pragma once
#include <cstdint>
#include <functional>

#include "app/framework/Manager.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace OvyraExtend {

// One played effect; the load callback receives it once its template has arrived.
class EffectInstance final : public OvyraEngine::Object {
 public:
  uint32_t effectId = 0;
  bool isUIEffect = false;
  bool preloaded = false;
  bool noClip = false;
  OvyraEngine::Ref<OvyraEngine::GameObject> gameObject;
  // Marks the effect preloaded; a UI effect gets its rectangle.
  void PreLoad(bool bNoClip);
  // Releases the instance.
  void Destory();
};

// The effect row the preload plays ("configs/effect/effect.csv": id, bundle, asset, UI flag).
struct EffectInfo {
  uint32_t nId = 0;
  std::string sBundle;
  std::string sAsset;
  bool bUIEffect = false;
};

class EffectManager : public Manager {
  OVYRA_TYPE(EffectManager)
 public:
  using LoadCallback = std::function<void(EffectInstance*)>;

  // Effect cache limit; the start-up takes "nAndroidMaxEffectCount" of the global table.
  static inline int32_t MaxCacheSize = 10;
  // Budget of live effects; the quality level sets it.
  static inline int32_t nMaxUseTotolEffect = 1000;
  static void Init();
  // The record of an effect id from the effect table, or null.
  static const EffectInfo* GetEffectInfo(uint32_t effectId);
  // Loads the effect's template and calls back with the instance once it is there (with
  // null when the load failed). Managed effects are owned here; returns the instance only
  // when unmanaged.
  OvyraEngine::Ref<EffectInstance> PlayEffect(const EffectInfo& info, OvyraEngine::Transform* parent, bool unmanaged,
                                              OvyraEngine::Vector3 offset, LoadCallback onLoad, float speed,
                                              OvyraEngine::Vector3 direction, int qualityLevel, bool ignoreQuality,
                                              OvyraEngine::Vector3 initPos);
  // By effect id: null for an id without a row.
  OvyraEngine::Ref<EffectInstance> PlayEffect(uint32_t effectId, OvyraEngine::Transform* parent, bool unmanaged,
                                              OvyraEngine::Vector3 offset, LoadCallback onLoad, float speed,
                                              OvyraEngine::Vector3 direction, int qualityLevel, bool ignoreQuality,
                                              OvyraEngine::Vector3 initPos, bool bCheckUseCount);
  // Forgets the effect table read by GetEffectInfo (tests, restarts).
  static void ResetTable();
};

}  // namespace OvyraExtend
