#include "skills/Bullet.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "actors/ActorMgrVisit.h"
#include "skills/BattleModule.h"
#include "actors/CustomActor.h"
#include "skills/FightUtil.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "fx/EffectInstance.h"
#include "fx/EffectManager.h"
#include "net/LogicManager.h"
#include "scene/MateScene.h"
#include "skills/SkillTimePoint.h"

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

#if defined(__SSE2__)
// Whether every ground copy hung under the registry root when last looked at, and what it was
// looked at for. The root and the array are compared by address only: after a reset the same
// addresses may hold new ones, so a reset forgets it.
struct DirectParents {
  uint64_t relinks = ~uint64_t{0};
  const void* root = nullptr;
  const TransformMirror* array = nullptr;
  size_t size = 0;
  bool allDirect = false;
};
DirectParents gDirectParents;
const bool kBulletDefaultsKept =
    ProcessState::KeepDefaults("bullet ground parents", ProcessState::Layer::World, gDirectParents);
#endif

#if defined(__x86_64__)
// Eight ground copies a step, where the processor has the wide registers: appends to `close`
// (in list order) every entry in [0, n) not beyond the reach of (cx, cz), NaN included, by
// the same single-precision steps as the narrow test, and answers how far it went.
[[gnu::target("avx2")]] size_t CloseEntriesWide(const float* base, size_t n, float cx, float cz, float reach,
                                                std::vector<uint32_t>& close) {
  const __m256 cxs = _mm256_set1_ps(cx), czs = _mm256_set1_ps(cz), reaches = _mm256_set1_ps(reach);
  size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    const float* q = base + 4 * k;  // each entry is {x, z, parent}
    const __m256 ab = _mm256_shuffle_ps(_mm256_loadu_ps(q), _mm256_loadu_ps(q + 8), _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 cd = _mm256_shuffle_ps(_mm256_loadu_ps(q + 16), _mm256_loadu_ps(q + 24), _MM_SHUFFLE(1, 0, 1, 0));
    // Lanes hold entries 0 2 4 6 | 1 3 5 7.
    const __m256 dx = _mm256_sub_ps(_mm256_shuffle_ps(ab, cd, _MM_SHUFFLE(2, 0, 2, 0)), cxs);
    const __m256 dz = _mm256_sub_ps(_mm256_shuffle_ps(ab, cd, _MM_SHUFFLE(3, 1, 3, 1)), czs);
    const __m256 d2 = _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dz, dz));
    const int lanes = _mm256_movemask_ps(_mm256_cmp_ps(d2, reaches, _CMP_NGT_UQ));
    if (lanes == 0) continue;
    for (int e = 0; e < 8; ++e)
      if (lanes >> ((e & 1) * 4 + e / 2) & 1) close.push_back(static_cast<uint32_t>(k + static_cast<size_t>(e)));
  }
  return k;
}
#endif

// Whether the head row's search could take anyone: false only when no player or monster it
// might take stands within the area's reach, so that the search, which every frame of a
// flight asks for and which mostly finds nobody, is spared its per-actor tests. Anything this
// cannot judge goes to the search.
// `found` gets the flat-list entries the check could not rule out, in list order, and
// `complete` tells whether it looked at every entry (not when it answered true at once).
bool AreaMayHold(const Game::Skill::SkillContext* c, CustomActor* caster, std::vector<uint32_t>& found,
                 bool& complete) {
  found.clear();
  complete = false;
  const auto* row = c ? static_cast<const SkillTimePoint*>(c->GroupCheck ? c->GroupCheck : c->EIP) : nullptr;
  const SkillShareContext* share = c ? c->ShareContext() : nullptr;
  if (!row || !share || !caster || share->TargetId != 0) return true;
  const auto range = static_cast<SkillRangeType>(row->RangeType);
  if (range != SkillRangeType::CIRCULAR && range != SkillRangeType::SECTOR) return true;
  // Both shapes keep within the radius (the sector's first test allows 0.1 % over it).
  const float reach = row->RangeValue3 * row->RangeValue3 * 1.002f + 1e-4f;
  if (!std::isfinite(reach)) return true;
  // A filter that may take the caster can take it wherever the area lies.
  if (FightUtil::GetTargetFilter(row) & FightFilterType::Self) return true;
  const Vector3 center = FightUtil::SearchCenter(c, caster, row, share->TargetPos);
  auto near = [center, reach](Vector3 p) {
    const float dx = p.x - center.x, dz = p.z - center.z;
    return !(dx * dx + dz * dz > reach);
  };
  CustomActor* local = ActorMgr::localPlayer.Get();
  const bool localNear = local && local != caster && near(local->GetPositon());
  ActorPositions at;
  at.Begin();
  const Transform* root = at.DirectParent();
  if (!root) return true;
  // The roots' own copies of their ground positions lie in one array; kind and caster are
  // asked only of the few near enough, and an entry without a current copy goes to the
  // search.
  const std::vector<ActorMgr::LiveActor>& list = ActorMgr::LiveActors();
  const std::vector<TransformMirror>& ground = ActorMgr::LiveMirrors();
  const size_t n = std::min(list.size(), ground.size());
  // One entry: false when it stands plainly apart (its root under the registry root and
  // beyond the reach), true when the search should look.
  auto mayTake = [&](size_t k) {
    const TransformMirror& m = ground[k];
    if (m.parent == root && !near(Vector3(m.x, 0, m.z))) return false;
    const ActorMgr::LiveActor& e = list[k];
    if (e.type != ActorType::ePlayer && e.type != ActorType::eMonster) return false;
    return e.actor != caster;
  };
  size_t k = 0;
#if defined(__SSE2__)
  // Four entries a step, each a 16-byte {x, z, parent}. Whether every entry hangs under the
  // registry root is known again only after a parent changed; then a step with none near
  // is passed over whole, and any other is looked at entry by entry.
  static_assert(sizeof(TransformMirror) == 16 && offsetof(TransformMirror, parent) == 8);
  DirectParents& seen = gDirectParents;
  if (seen.relinks != TransformMirror::relinks || seen.root != root || seen.array != ground.data() ||
      seen.size != ground.size()) {
    seen.allDirect =
        std::all_of(ground.begin(), ground.end(), [root](const TransformMirror& m) { return m.parent == root; });
    seen.relinks = TransformMirror::relinks;
    seen.root = root;
    seen.array = ground.data();
    seen.size = ground.size();
  }
  const bool allDirect = seen.allDirect;
#if defined(__x86_64__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (allDirect && wide) {
    k = CloseEntriesWide(reinterpret_cast<const float*>(ground.data()), n, center.x, center.z, reach, found);
    std::erase_if(found, [&](uint32_t j) { return !mayTake(j); });
  }
#endif
  if (allDirect) {
    const __m128 cxs = _mm_set1_ps(center.x), czs = _mm_set1_ps(center.z), reaches = _mm_set1_ps(reach);
    const float* base = reinterpret_cast<const float*>(ground.data());
    for (; k + 4 <= n; k += 4) {
      const float* q = base + 4 * k;
      const __m128 a = _mm_unpacklo_ps(_mm_loadu_ps(q), _mm_loadu_ps(q + 4));       // x x z z
      const __m128 b = _mm_unpacklo_ps(_mm_loadu_ps(q + 8), _mm_loadu_ps(q + 12));  // x x z z
      const __m128 dx = _mm_sub_ps(_mm_movelh_ps(a, b), cxs), dz = _mm_sub_ps(_mm_movehl_ps(b, a), czs);
      // Not beyond the reach (NaN included).
      const __m128 close = _mm_cmpngt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz)), reaches);
      if (_mm_movemask_ps(close) == 0) continue;
      for (size_t j = k; j < k + 4; ++j)
        if (mayTake(j)) found.push_back(static_cast<uint32_t>(j));
    }
  }
#endif
  for (; k < n; ++k)
    if (mayTake(k)) found.push_back(static_cast<uint32_t>(k));
  if (ground.size() < list.size()) return true;
  complete = true;
  return localNear || !found.empty();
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

  if (caster && caster->battleModule) {
    caster->battleModule->BindRunnerHooks(*this);
    areaSearch_ = std::move(GetSkillTargetCallBack);
    GetSkillTargetCallBack = [this](SkillContext* c, const std::optional<Vector3>& centre,
                                    const std::optional<Vector3>& direction, std::vector<CustomActor*>& results,
                                    uint8_t count) {
      if (!areaSearch_) return;
      bool complete = false;
      if (!AreaMayHold(c, sponser, nearby_, complete)) {
        results.clear();
        return;
      }
      // The search looks only at the entries the check left.
      FightUtil::nextCandidates = complete ? &nearby_ : nullptr;
      areaSearch_(c, centre, direction, results, count);
      FightUtil::nextCandidates = nullptr;
    };
  }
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
  areaSearch_ = nullptr;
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
  // What is fired goes to the log through FightHandle::Shown.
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
