#include "skills/Bullet.h"

#include <cmath>
#include <limits>

#include "actors/BattleModule.h"
#include "actors/CustomActor.h"
#include "app/framework/Facade.h"
#include "app/framework/ManagerName.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "fx/EffectInstance.h"
#include "fx/EffectManager.h"
#include "net/LogicManager.h"
#include "scene/MateScene.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using Game::Skill::PostureSkillShareContext;
using Game::Skill::SkillShareContext;
using Game::Skill::SkillShareContextPool;

namespace {
EffectManager* Effects() {
  AppFacade* f = AppFacade::Instance();
  Ref<EffectManager> m = f ? f->GetManager<EffectManager>(ManagerName::Effect) : nullptr;
  return Alive(m) ? m.Get() : nullptr;
}

// Whether the current walk grid has a cell under (x, z); without a grid nothing stops a bullet.
bool OnWalkGrid(Vector3 p) {
  const auto& grid = LogicManager::MateScene;
  if (!grid) return true;
  if (!std::isfinite(p.x) || !std::isfinite(p.z)) return false;
  const double x = std::floor(p.x), z = std::floor(p.z);
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  if (x < 0 || z < 0 || x > kMax || z > kMax) return false;
  return grid->IndexOK(static_cast<int32_t>(x), static_cast<int32_t>(z));
}
}  // namespace

LimitedPool<Bullet>& BulletPool::pool() {
  static LimitedPool<Bullet> p(10);
  return p;
}

LimitedPool<Game::Skill::SkillContext>& BulletSkillContextPool::pool() {
  static LimitedPool<Game::Skill::SkillContext> p(10);
  return p;
}

LimitedPool<PostureSkillShareContext>& BulletSkillShareContextPool::pool() {
  static LimitedPool<PostureSkillShareContext> p(10);
  return p;
}

LimitedPool<GameObject>& Bullet::bulletObjPool() {
  static LimitedPool<GameObject> p(std::numeric_limits<size_t>::max());
  return p;
}

void Bullet::Setup(CustomActor* caster, BulletType kind, SkillContext* skillContext, Vector3 start, float v,
                   float a, float turn, uint32_t effectId, uint32_t explodeId, float flightTime) {
  const float now = Time::time();
  SkillShareContext* firing = skillContext ? skillContext->ShareContext() : nullptr;
  const float speedUp = firing ? firing->SpeedUp : 1.0f;

  skillShareContext = SkillShareContextPool::Get();
  if (!skillShareContext) skillShareContext = MakeRef<PostureSkillShareContext>();
  skillShareContext->StartTime = now;
  skillShareContext->SpeedUp = speedUp;
  if (firing) {
    skillShareContext->SkillId = firing->SkillId;
    skillShareContext->TargetId = firing->TargetId;
    skillShareContext->TargetPos = firing->TargetPos;
  }

  context = BulletSkillContextPool::Get();
  if (skillContext) {
    context->EIP = skillContext->EIP;
    context->GroupCheck = skillContext->EIP;
    context->TargetCheck = skillContext->TargetCheck;
  }
  context->SetShareContext(skillShareContext.Get());

  sponser = caster;
  type = kind;
  curPos = start;
  startPos = start;
  time = flightTime;
  angle = turn;
  acc = a;
  speed = v;
  startTime = now;
  exploseEffectId = explodeId;
  isFinish = false;

  Transform* tf = caster ? caster->TF : nullptr;
  Vector3 forward = Vector3::forward();
  if (tf) {
    forward = tf->forward();
  } else {
    Debug::LogError("Bullet.Setup sponser.TF is null");
  }
  dir = Quaternion::AngleAxis(angle, Vector3::up()) * forward;

  effectInstance = nullptr;
  if (effectId != 0) {
    if (EffectManager* fx = Effects()) {
      effectInstance = fx->PlayEffect(effectId, nullptr, true, startPos, nullptr, 1, dir, 0, false, Vector3(), false);
      if (effectInstance) effectInstance->attach_positon = false;
    }
  } else {
    go = bulletObjPool().Get();
    if (!Alive(go) || !go->transform()) go = GameObject::Create("bullet");
    Transform* t = go->transform();
    t->SetPosition(startPos);
    t->SetLocalScale(Vector3(1, 1, 1));
    if (dir.sqrMagnitude() > 0) t->SetRotation(Quaternion::LookRotation(dir));
    go->SetActive(false);
  }

  if (caster && caster->battleModule) caster->battleModule->BindRunnerHooks(*this);
  actor = caster;
}

bool Bullet::Update() {
  const float now = Time::time();
  if (!isFinish) {
    float dt = Time::deltaTime();
    if (time - dt <= 0) {
      dt = time;
      time = 0;
      isFinish = true;
    } else {
      time -= dt;
    }
    const float distance = dt * speed + dt * (2 * (now - startTime) - dt) * acc * 0.5f;
    // The position is carried here as well as on the visual: an effect still loading has
    // no object to read it back from.
    curPos += dir * distance;
    if (effectInstance && Alive(effectInstance->obj)) {
      effectInstance->Translate(Vector3(0, 0, distance));
    } else if (Alive(go) && go->transform()) {
      go->transform()->Translate(Vector3(0, 0, distance), true);
    }
    if (!OnWalkGrid(curPos)) isFinish = true;

    skillShareContext->StartPos = curPos;
    skillShareContext->StartDir = dir;
    const bool found = GroupCheck(context.Get(), curPos, dir);
    if (found && type == BulletType::eExplose) {
      if (exploseEffectId != 0)
        for (CustomActor* t : _tmpTargets)
          if (t) t->PlayEffect(exploseEffectId, false, Vector3(), nullptr, true);
      if (effectInstance) {
        effectInstance->__Discard();
        effectInstance = nullptr;
      }
      isFinish = true;
    }
  }
  Run(now, curPos, dir);
  return isFinish && PendingCount() == 0;
}

void Bullet::Release() {
  if (effectInstance) {
    effectInstance->__Discard();
    effectInstance = nullptr;
  }
  if (go) {
    if (Alive(go)) bulletObjPool().Put(std::move(go));
    go = nullptr;
  }
  skillShareContext = nullptr;
  if (context) {
    context->Reset();
    BulletSkillContextPool::Put(std::move(context));
    context = nullptr;
  }
  // A fresh runner: pending contexts go back to their pool, the hooks are unbound.
  static_cast<Game::Skill::SkillTimeListRunner<CustomActor>&>(*this) = Game::Skill::SkillTimeListRunner<CustomActor>();
  sponser = nullptr;
  isFinish = false;
  type = BulletType::eNormal;
  curPos = startPos = dir = Vector3();
  angle = acc = speed = time = startTime = 0;
  exploseEffectId = 0;
}

// ----- the battle module's bullets

void BattleModule::AddBullet(BulletType type, SkillContext* context, Vector3 startPos, float speed, float acc,
                             float angle, uint32_t effectId, uint32_t exploseEffectId, float time) {
  Ref<Bullet> b = BulletPool::Get();
  b->Setup(actor_, type, context, startPos, speed, acc, angle, effectId, exploseEffectId, time);
  bullets.push_back(std::move(b));
}

void BattleModule::processBullets() {
  for (size_t k = bullets.size(); k-- > 0;) {
    // Held here: a hook of the bullet's run may clear the list.
    Ref<Bullet> b = bullets[k];
    if (!b->Update()) continue;
    if (k < bullets.size() && bullets[k] == b) bullets.erase(bullets.begin() + static_cast<std::ptrdiff_t>(k));
    b->Release();
    BulletPool::Put(std::move(b));
  }
}

void BattleModule::ClearBullets() {
  std::vector<Ref<Bullet>> old;
  old.swap(bullets);
  for (size_t k = old.size(); k-- > 0;) {
    old[k]->Release();
    BulletPool::Put(std::move(old[k]));
  }
}

}  // namespace OvyraExtend
