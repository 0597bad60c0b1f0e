#pragma once
// Projectiles fired by a bullet block: each flies straight with constant acceleration,
// searches the block head's targets around itself every frame and runs the block on every
// target it finds with its own runner, whose hooks go to the caster's battle module.
#include <cstdint>
#include <deque>
#include <type_traits>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/core/Object.h"
#include "skills/SkillTimeList.h"

namespace OvyraExtend {

class CustomActor;
class EffectInstance;

enum class BulletType : uint8_t { eNormal = 0, eExplose = 1 };

// A main-thread pool that allocates when empty and keeps at most poolLimit objects.
template <class T>
class LimitedPool {
 public:
  explicit LimitedPool(size_t limit) : poolLimit(limit) {}
  // Null when empty and T has no default constructor (the caller makes one).
  OvyraEngine::Ref<T> Get() {
    if (items_.empty()) {
      if constexpr (std::is_default_constructible_v<T>) return OvyraEngine::MakeRef<T>();
      else return nullptr;
    }
    OvyraEngine::Ref<T> t = std::move(items_.back());
    items_.pop_back();
    return t;
  }
  void Put(OvyraEngine::Ref<T> t) {
    if (!t || items_.size() >= poolLimit) return;
    items_.push_back(std::move(t));
  }
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  size_t poolLimit;

 private:
  std::deque<OvyraEngine::Ref<T>> items_;
};

class Bullet final : public OvyraEngine::Object, public Game::Skill::SkillTimeListRunner<CustomActor> {
 public:
  using SkillContext = Game::Skill::SkillContext;
  using PostureSkillShareContext = Game::Skill::PostureSkillShareContext;

  BulletType type = BulletType::eNormal;
  OvyraEngine::Ref<EffectInstance> effectInstance;
  OvyraEngine::Vector3 curPos;
  OvyraEngine::Vector3 startPos;
  float angle = 0;
  float acc = 0;
  float speed = 0;
  CustomActor* sponser = nullptr;
  OvyraEngine::Ref<SkillContext> context;
  OvyraEngine::Ref<Game::Skill::SkillShareContext> skillShareContext;
  bool isFinish = false;
  float time = 0;
  float startTime = 0;
  uint32_t exploseEffectId = 0;
  OvyraEngine::Vector3 dir;
  OvyraEngine::Ref<OvyraEngine::GameObject> go;

  // sponser: the caster; skillContext: the context of the firing ("BS") row.
  void Setup(CustomActor* sponser, BulletType type, SkillContext* skillContext, OvyraEngine::Vector3 startPos,
             float speed, float acc, float angle, uint32_t effectId, uint32_t exploseEffectId, float time);
  // True once finished with none of its hit contexts still running.
  bool Update();
  void Release();

  // The bare objects a bullet without a flight effect moves along its line.
  static LimitedPool<OvyraEngine::GameObject>& bulletObjPool();

 private:
  // The battle module's target search, asked only when the area may hold a target.
  GetSkillTargetDelegate areaSearch_;
  std::vector<uint32_t> nearby_;  // what the reach check left for the search, kept for its storage
};

struct BulletPool {
  static LimitedPool<Bullet>& pool();
  static OvyraEngine::Ref<Bullet> Get() { return pool().Get(); }
  static void Put(OvyraEngine::Ref<Bullet> b) { pool().Put(std::move(b)); }
  static void Clear() { pool().Clear(); }
};

struct BulletSkillContextPool {
  static LimitedPool<Game::Skill::SkillContext>& pool();
  static OvyraEngine::Ref<Game::Skill::SkillContext> Get() { return pool().Get(); }
  static void Put(OvyraEngine::Ref<Game::Skill::SkillContext> c) { pool().Put(std::move(c)); }
  static void Clear() { pool().Clear(); }
};

struct BulletSkillShareContextPool {
  static LimitedPool<Game::Skill::PostureSkillShareContext>& pool();
  static OvyraEngine::Ref<Game::Skill::PostureSkillShareContext> Get() { return pool().Get(); }
  static void Put(OvyraEngine::Ref<Game::Skill::PostureSkillShareContext> c) { pool().Put(std::move(c)); }
  static void Clear() { pool().Clear(); }
};

}  // namespace OvyraExtend
