#pragma once
// Pool of objects that are costly to make (scene objects with components). Idle objects are
// kept for a while and then released one per check, paced by how many are above the
// reserve, so that freeing never stalls a frame. Main thread only.
#include <cstdint>
#include <limits>
#include <vector>
#include <string>
#include <type_traits>

#include "engine/Time.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace OvyraExtend {

class IPoolExObject {
 public:
  virtual ~IPoolExObject() = default;
  // Once, when the pool makes the object.
  virtual void OnCreateFromPool() = 0;
  // When the pool gives the object up for good.
  virtual void OnDestroyFromPool() = 0;
};

template <class T>
class IPoolExBestCachedFilter {
 public:
  virtual ~IPoolExBestCachedFilter() = default;
  virtual bool matchBest(T* obj) = 0;
};

template <class T>
struct PoolExObjectNodeData {
  OvyraEngine::Ref<T> obj;
  float freeTime = 0;  // game time from which it may be released; 0 for reserve objects
};

template <class T>
class PoolEx {
  static_assert(std::is_base_of_v<OvyraEngine::Object, T> && std::is_base_of_v<IPoolExObject, T>);

 public:
  explicit PoolEx(bool allocWhenEmpty) : allocWhenEmpty_(allocWhenEmpty) {}
  PoolEx(const PoolEx&) = delete;
  PoolEx& operator=(const PoolEx&) = delete;

  bool allocWhenEmpty() const { return allocWhenEmpty_; }
  void set_allocWhenEmpty(bool v) { allocWhenEmpty_ = v; }
  int32_t minReserveCount() const { return _minReserveCount; }
  void set_minReserveCount(int32_t v) { setMinReserveCount(v); }
  int32_t Count() const { return static_cast<int32_t>(objectQueue.size()); }

  // The first idle object the filter accepts (oldest first), else the newest idle one,
  // else a new one when allowed; null otherwise.
  OvyraEngine::Ref<T> Get(IPoolExBestCachedFilter<T>* filter = nullptr) {
    OvyraEngine::Ref<T> result;
    if (!objectQueue.empty()) {
      if (filter) {
        for (auto it = objectQueue.begin(); it != objectQueue.end(); ++it) {
          if (filter->matchBest(it->obj.Get())) {
            result = std::move(it->obj);
            objectQueue.erase(it);
            break;
          }
        }
      }
      if (!result) {
        result = std::move(objectQueue.back().obj);
        objectQueue.pop_back();
      }
    }
    if (!result && allocWhenEmpty_) result = AllocNewOne();
    return result;
  }

  void Put(OvyraEngine::Ref<T> obj) {
    if (!obj) {
      OvyraEngine::Debug::LogError("PoolEx: Put with no object");
      return;
    }
    float now = OvyraEngine::Time::time();
    // 0 means "nothing put"; an object put at game time 0 still gets its checks.
    checkTime = now > 0 ? now : std::numeric_limits<float>::denorm_min();
    objectQueue.push_back({std::move(obj), now + static_cast<float>(latten)});
  }

  // At most one release per call, and none before the next check is due.
  void Update(float now) {
    if (checkTime == 0 || checkTime >= now) return;
    int32_t surplus = Count() - _minReserveCount;
    if (surplus <= 0) return;
    checkTime = now + 10.0f / static_cast<float>(surplus);
    if (objectQueue.front().freeTime <= now) {
      OvyraEngine::Ref<T> obj = std::move(objectQueue.front().obj);
      objectQueue.erase(objectQueue.begin());
      FreeOne(obj.Get());
    }
  }

  // Lowers the reserve to 0: releases every idle object when there was a reserve, nothing
  // when there was none (raise the reserve to Count first to empty the pool).
  void Destroy() { setMinReserveCount(0); }

  // Keep time in seconds (the preload raises it for some pools).
  int32_t latten = 30;

 private:
  void setMinReserveCount(int32_t value) {
    if (value < 0) {
      OvyraEngine::Debug::LogError("PoolEx: negative reserve " + std::to_string(value) + " taken as 0");
      value = 0;
    }
    int32_t old = _minReserveCount;
    if (value > old) {
      for (int32_t have = Count() + old; have < value; ++have) objectQueue.push_back({AllocNewOne(), 0.0f});
    } else if (value < old) {
      while (Count() > value && !objectQueue.empty()) {
        OvyraEngine::Ref<T> obj = std::move(objectQueue.back().obj);
        objectQueue.pop_back();
        FreeOne(obj.Get());
      }
    }
    _minReserveCount = value;
  }

  OvyraEngine::Ref<T> AllocNewOne() {
    OvyraEngine::Ref<T> obj(new T());
    obj->OnCreateFromPool();
    return obj;
  }
  void FreeOne(T* obj) { obj->OnDestroyFromPool(); }

  // Oldest first. A vector: taking and giving back at the end, as every show does, allocates
  // nothing; only the at most one release per check shifts the rest.
  std::vector<PoolExObjectNodeData<T>> objectQueue;
  bool allocWhenEmpty_;
  int32_t _minReserveCount = 0;
  float checkTime = 0;
};

}  // namespace OvyraExtend
