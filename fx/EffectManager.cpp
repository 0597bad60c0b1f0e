/*
 * Plays pooled effects: a request picks an asset by quality level, finds or loads the matching
 * Effect, and takes an instance from its free list, a new one, or the oldest one in use. Loading
 * may finish later, so instances can wait in the used list until OnEffectLoaded sets them up.
 * UpdateEffectInfo is the periodic pass: it moves traced effects along, lets followers copy their
 * target, shifts ended instances from used to free, and releases effects idle past their recovery
 * time. Pool, lookup slots and pool order describe the same effects, so a change to the pool must
 * mark the order stale, and a removal must also clear the slots.
 */
#include "fx/EffectManager.h"

#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "fx/SettingManager.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "engine/core/ProcessState.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/LogFilter.h"
#include "engine/bundle/Template.h"
#include "engine/core/TextFormat.h"
#include "resources/ResourceLoaderManager.h"
#include "scene/QualityManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {

// Effect names are short. libstdc++ keeps at least 16 bytes behind a string's data (its
// own buffer, or a block for more than 15 characters), so a short name compares as one
// 16-byte block with the bytes past its end masked off.
[[gnu::always_inline]] inline bool SameText(const std::string& a, const std::string& b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
#if defined(__SSE2__) && defined(__GLIBCXX__) && _GLIBCXX_USE_CXX11_ABI
  // For n = 5 the mask is (1 << 5) - 1 = 31, so only the first five byte results count; for n = 0
  // the mask is 0 and two empty strings match. Sixteen characters or more go to memcmp.
  if (n < 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.data()));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.data()));
    const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
    const unsigned wanted = (1u << n) - 1;
    return (same & wanted) == wanted;
  }
#endif
  return std::memcmp(a.data(), b.data(), n) == 0;
}

// The cheap integer and flag tests come first, the strings after them. CreateInstance skips
// copying the row when this returns true, so a row field not compared here would keep its old
// value in a recycled instance.
[[gnu::always_inline]] inline bool SameRow(const CommonEffectData& a, const CommonEffectData& b) {
  return a.Id == b.Id && a.uiEffect == b.uiEffect && a.AttachPositon == b.AttachPositon &&
         a.AttachRotation == b.AttachRotation && SameText(a.AssetBundleName, b.AssetBundleName) &&
         SameText(a.AssetName, b.AssetName) && SameText(a.AssetName_H, b.AssetName_H) &&
         SameText(a.AssetName_M, b.AssetName_M) && SameText(a.AssetName_L, b.AssetName_L) &&
         SameText(a.AttachBone, b.AttachBone);
}

}  // namespace

OVYRA_TYPE_IMPL(EffectManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

void EffectManager::Awake() {
  Ref<GameObject> root = GameObject::Create("Effects Parent");
  EngineObject::DontDestroyOnLoad(root.Get());
  m_effects_parent = root->transform();
  _dead.reserve(64);
  releaseEffects.reserve(16);
  m_traceEffectList.reserve(32);
  // A loader or unloader that is already set stays in place; the defaults fill in only what is
  // empty.
  if (!loadAsset)
    loadAsset = [this](const std::string& bundle, const std::string& asset,
                       std::function<void(const ResourceManager::Objects&)> done) {
      if (auto* rm = get_ResManager()) {
        rm->LoadPrefab(bundle, std::optional<std::string>(asset), std::move(done));
        return;
      }
      Debug::LogError(Format("EffectManager: no resource manager to load {0} of {1}", asset, bundle));
      // Answering with null at once makes OnEffectLoaded mark the effect LoadError, where
      // otherwise it would stay in Loading.
      done(nullptr);
    };
  if (!unloadBundle)
    unloadBundle = [this](const std::string& bundle) {
      if (auto* rm = get_ResManager()) rm->UnloadAssetBundle(bundle, true);
    };
}

void EffectManager::DropReferences() {
  // Instances and their effects hold each other; the links go with the manager.
  for (auto& [bundle, names] : m_pool)
    for (auto& [name, e] : names) {
      for (EffectList* l : {&e->used, &e->free}) {
        while (Ref<EffectInstance> i = l->PopFront()) i->effect.Reset();
      }
    }
  m_pool.clear();
  // The slots point at effects the pool has just let go, so they must be emptied together with it.
  ForgetLookups();
  poolOrder_.clear();
  poolOrderStale_ = true;
  for (auto& t : m_traceEffectList) t->Instance.Reset();
  m_traceEffectList.clear();
  // Without a loader LoadEffect returns at once, so nothing starts loading after this. The default
  // functions also capture this manager by plain pointer and must not outlast it.
  loadAsset = nullptr;
  unloadBundle = nullptr;
  Manager::DropReferences();
}

int EffectManager::CurrentLevel() {
  // Before the quality manager has taken its level (None), the high variant is used.
  auto* q = get_QualityManager();
  // Level 0 matches neither 1 nor 2 in VariantName and so ends at the high variant.
  return q ? static_cast<int>(q->level()) : 0;
}

// Inline: every play asks it.
inline const std::string& EffectManager::VariantName(const CommonEffectData& data, int qualityLevels,
                                                    bool ignoreQuality) {
  // UI effects have a single asset whatever the level. Otherwise a qualityLevels of 0 means the
  // current level, so 2 picks AssetName_M even while the game runs at level 1. The result is a
  // reference into the row, and its address is what the lookup slots are keyed by.
  if (ignoreQuality || data.uiEffect) return data.AssetName;
  int level = qualityLevels != 0 ? qualityLevels : CurrentLevel();
  if (level == 1) return data.AssetName_L;
  if (level == 2) return data.AssetName_M;
  return data.AssetName_H;
}

const std::string& EffectManager::getEffectName(const CommonEffectData& data, int qualityLevels, bool ignoreQuality) {
  return VariantName(data, qualityLevels, ignoreQuality);
}

Effect* EffectManager::FindEffect(const std::string& bundle, const std::string& name) const {
  // Uses find on both levels, because indexing the maps would leave empty entries behind for names
  // that were only asked about.
  auto b = m_pool.find(bundle);
  if (b == m_pool.end()) return nullptr;
  auto n = b->second.find(name);
  return n == b->second.end() ? nullptr : n->second.Get();
}

void EffectManager::ForgetLookups() {
  for (auto& l : lookup_) l = LookupEntry{};
}

inline EffectManager::LookupEntry& EffectManager::LookupSlot(const std::string& name) {
  // The slot comes from the string's address, not its text: 0x1230 shifted by 4 gives 0x123, taken
  // modulo the slot count. Two names that fall on the same slot just replace each other, which
  // costs a search in the pool and nothing more.
  return lookup_[(reinterpret_cast<uintptr_t>(&name) >> 4) % kLookupSlots];
}

// Inline: a repeated play finds its effect here.
[[gnu::always_inline]] inline Effect* EffectManager::CachedEffect(const std::string& bundle, const std::string& name) {
  const LookupEntry& slot = LookupSlot(name);
  // Matching addresses alone prove little, since a row's strings can be changed or their memory
  // reused for other text. The contents are therefore compared with the effect's own name and path
  // before the slot is believed.
  if (slot.name == &name && slot.bundle == &bundle && SameText(slot.effect->name, name) &&
      SameText(slot.effect->path, bundle))
    return slot.effect;
  return nullptr;
}

Effect* EffectManager::TryGetEffect(const std::string& bundle, const std::string& name) {
  if (Effect* e = CachedEffect(bundle, name)) return e;
  if (Effect* e = FindEffect(bundle, name)) {
    // A slot is filled only for an effect found in the pool; a newly created one gets its slot on
    // the next request.
    LookupSlot(name) = {&bundle, &name, e};
    return e;
  }
  Ref<Effect> e = MakeRef<Effect>();
  e->path = bundle;
  e->name = name;
  e->loadState = LoadState::Loading;
  // The effect must be in the pool before LoadEffect runs, because the loader may call back within
  // that call, and OnEffectLoaded treats an effect it can't find in the pool as released.
  m_pool[bundle][name] = e;
  poolOrderStale_ = true;
  LoadEffect(e);
  return e.Get();
}

void EffectManager::LoadEffect(const Ref<Effect>& effect) {
  if (!loadAsset) return;
  // The callback holds references to both manager and effect, so their memory is still there
  // however late the load ends. Whether the manager is still in use is a separate question, which
  // the Alive test answers.
  Ref<EffectManager> self(this);
  loadAsset(effect->path, effect->name, [self, effect](const ResourceManager::Objects& objs) {
    if (Alive(self)) self->OnEffectLoaded(effect, objs);
  });
}

void EffectManager::OnEffectLoaded(const Ref<Effect>& effect, const ResourceManager::Objects& objs) {
  Ref<GameObject> tpl;
  Ref<Template> asset;
  if (objs && objs->Length() > 0) {
    tpl = DynamicRefCast<GameObject>(objs->items[0]);
    asset = DynamicRefCast<Template>(objs->items[0]);
  }
  if (!tpl && !asset) {
    Debug::LogError(Format("Load EffectError {0}, {1}", effect->path, effect->name));
    // A failed load doesn't return here: it runs on to the loops at the end, so the waiting
    // instances are initialised against the failed effect too.
    effect->loadState = LoadState::LoadError;
  } else {
    effect->loadState = LoadState::OK;
    auto b = m_pool.find(effect->path);
    // Compares the object and not just the names: after a release the same bundle and name may
    // have been requested again, and the pool then holds a different Effect that this late result
    // doesn't belong to.
    bool pooled = b != m_pool.end() && b->second.count(effect->name) && b->second[effect->name].Get() == effect.Get();
    if (!pooled) {
      // Released while it loaded: only the bundle reference is given back.
      if (unloadBundle) unloadBundle(effect->path);
      return;
    }
    Ref<GameObject> clone;
    if (tpl) {
      // The template is switched off before it is cloned, so the copy comes out inactive as well.
      tpl->SetActive(false);
      clone = Util::TracedInstantiate(tpl.Get(), "Effect");
    } else if ((clone = asset->Instantiate(m_effects_parent.Get()))) {
      // A bundle's template builds the object itself: hidden at once, so that clones start hidden.
      clone->SetActive(false);
      Util::RecordAlloc(clone.Get(), "Effect");
    }
    if (!clone) {
      Debug::LogError(Format("Load EffectError {0}, {1}", effect->path, effect->name));
      effect->loadState = LoadState::LoadError;
    } else {
      clone->SetName(tpl ? tpl->name() : asset->name());
      clone->transform()->SetParent(m_effects_parent.Get(), false);
      effect->hasParticleSystem = true;
      effect->particle_system_path.clear();
      // A particle system on the clone itself leaves the path empty, which instances read as the
      // object itself. Otherwise the first direct child that has one gives its name as the path;
      // deeper levels aren't searched.
      if (!clone->GetComponent<ParticleSystem>()) {
        effect->hasParticleSystem = false;
        for (Transform* c : clone->transform()->children())
          if (c->gameObject()->GetComponent<ParticleSystem>()) {
            effect->particle_system_path = c->gameObject()->name();
            effect->hasParticleSystem = true;
            break;
          }
        if (!effect->hasParticleSystem)
          Debug::LogError("can not find particle system in " + effect->path + " name=" + effect->name);
      }
      effect->baseobj = clone;
      effect->IsTrailRenderer = !clone->GetComponentsInChildren<TrailRenderer>(true).empty();
      clone->SetName(Format("{0}|{1}", effect->name, effect->path));
    }
  }
  // Load callbacks may request effects and change these lists: walk a copy, and skip the
  // instances that left their list meanwhile.
  std::vector<Ref<EffectInstance>> used, free;
  // The copies hold references, so an instance that a callback takes out of its list still exists
  // when the loop reaches it.
  for (EffectInstance* i = effect->used.First(); i; i = EffectList::Next(i)) used.emplace_back(i);
  for (EffectInstance* i = effect->free.First(); i; i = EffectList::Next(i)) free.emplace_back(i);
  for (auto& i : used) {
    if (!effect->used.Contains(i.Get())) continue;
    i->InitEffectObject(effect.Get());
    i->__Setup();
  }
  // Free instances get their object but no __Setup, which waits until a play takes them.
  for (auto& i : free)
    if (effect->free.Contains(i.Get())) i->InitEffectObject(effect.Get());
}

// Inline: the play that serves from the free list runs through here.
[[gnu::always_inline]] inline Ref<EffectInstance> EffectManager::CreateInstance(
    Effect* effect, const CommonEffectData& effectData, Transform* target, const Vector3& offset, bool isUnmanaged,
    LoadCallback&& finish, float speed, const Vector3& dir, const Vector3& initPos) {
  // The effect must outlive the hooks and callbacks run below. An instance served from
  // its free list holds it already, and only list members ever let go of their effect:
  // counting it again is needed only on the other paths.
  Ref<Effect> keep;
  // The sources are tried in order: the free list, a new instance for UI effects without any
  // limit, a new one below MaxInstanceSize, then the oldest in use if it is managed. With limits
  // of 10 and 20 and ten in use, a managed oldest is taken over, while an unmanaged one lets the
  // list grow up to 20. Past that the result is null and finish isn't called.
  Ref<EffectInstance> inst;
  // A free instance that something still holds (a script's handle, a wrapper) would let
  // that holder steer this play: it leaves the pool instead.
  while (!effect->free.Empty()) {
    Ref<EffectInstance> spare = effect->free.PopFront();
    // PopFront hands over the list's own reference, so a count of 1 means nobody else holds the
    // instance.
    if (spare->RefCount() > 1) {
      if (!keep) keep = Ref<Effect>(effect);
      spare->Retire();
      continue;
    }
    inst = std::move(spare);
    break;
  }
  if (!keep && (!inst || inst->effect.Get() != effect)) keep = Ref<Effect>(effect);
  if (inst) {
    // served from the free list
    if (LogFilter::Heard(LogType::Log)) Debug::Log("effect: " + effect->path + " " + effect->name + " recycled");
  } else if (effectData.uiEffect) {
    inst = MakeRef<EffectInstance>();
  } else if (effect->used.Count() < MaxInstanceSize) {
    if (effect->used.Count() >= MaxAllocSize) return nullptr;
    inst = MakeRef<EffectInstance>();
  } else {
    EffectInstance* oldest = effect->used.First();
    if (!oldest->IsUnmanaged) {
      // Remove passes on the list's reference, so the count test below works as it does for free
      // instances. The used list is one shorter now and gets its length back with the PushBack at
      // the end.
      inst = effect->used.Remove(oldest);
      if (inst->RefCount() > 1) {
        inst->Retire();
        inst = MakeRef<EffectInstance>();
      } else {
        // An instance from the free list was already discarded when the pass collected it; this
        // one is still playing and has to be ended before its fields are set anew.
        inst->__Discard();
        if (LogFilter::Heard(LogType::Log)) Debug::Log("effect: " + effect->path + " " + effect->name + " recycled");
      }
    } else if (effect->used.Count() >= MaxAllocSize) {
      return nullptr;
    } else {
      inst = MakeRef<EffectInstance>();
    }
  }
  inst->SetRootForPlay(m_effects_parent);
  inst->EffectTarget = Ref<Transform>(target);
  // A recycled instance mostly serves its own row again: comparing is cheaper than copying.
  if (!SameRow(inst->EffectData, effectData)) inst->EffectData = effectData;
  inst->hasEffectData = true;
  inst->IsUnmanaged = isUnmanaged;
  inst->EffectOffset = offset;
  inst->EffectDir = dir;
  // Assigned even when finish is empty, so that a recycled instance can't call the callback of its
  // previous play.
  inst->OnLoadCallBack =
      finish ? MakeDelegate<EffectInstance::LoadCallback>([f = std::move(finish)](Ref<EffectInstance> e) { f(e.Get()); })
             : nullptr;
  inst->state = static_cast<int32_t>(LoadState::Loading);
  inst->speed = speed;
  inst->initPos = initPos;
  // The fields above belong to this play and must be set before these two calls, which work on the
  // instance and may run its callback.
  inst->InitEffectObject(effect);
  inst->__Setup();
  // Joining at the tail keeps the list in order of play, which is what makes First the oldest
  // instance when one has to be taken over.
  effect->used.PushBack(inst.Get());
  return inst;
}

[[gnu::always_inline]] inline Ref<EffectInstance> EffectManager::PlayRow(
    const CommonEffectData& effectData, Transform* parent, bool isUnmanaged, const Vector3& offset,
    LoadCallback&& finish, float speed, const Vector3& dir, int qualityLevels, bool ignoreQuality,
    const Vector3& initPos) {
  if (!Alive(m_effects_parent)) return nullptr;
  const std::string& name = VariantName(effectData, qualityLevels, ignoreQuality);
  Effect* effect = CachedEffect(effectData.AssetBundleName, name);
  if (!effect) effect = TryGetEffect(effectData.AssetBundleName, name);
  Transform* target = parent;
  // A bone that isn't found leaves the parent itself as the target.
  if (parent && !effectData.AttachBone.empty())
    if (Transform* bone = parent->Find(effectData.AttachBone)) target = bone;
  Ref<EffectInstance> inst =
      CreateInstance(effect, effectData, target, offset, isUnmanaged, std::move(finish), speed, dir, initPos);
  // Null is the normal result for a managed play, even a successful one. Handing out no reference
  // is what lets the pool take the instance over later without retiring it.
  if (!isUnmanaged) return nullptr;
  return inst;
}

Ref<EffectInstance> EffectManager::PlayEffect(uint32_t effId, Transform* parent, bool isUnmanaged, Vector3 offset,
                                              LoadCallback finish, float speed, Vector3 dir, int qualityLevels,
                                              bool ignoreQuality, Vector3 initPos, bool bCheckUseCount) {
  // The count is the one taken by the last UpdateEffectInfo; plays made since then haven't raised
  // it.
  if (bCheckUseCount && nUseTotolEffect >= nMaxUseTotolEffect) return nullptr;
  const EffectDataProvider* p = DataManager::effectDataProvider;
  const CommonEffectData* row = p ? p->GetEffectInfo(effId) : nullptr;
  if (!row) return nullptr;
  return PlayRow(*row, parent, isUnmanaged, offset, std::move(finish), speed, dir, qualityLevels, ignoreQuality,
                 initPos);
}

Ref<EffectInstance> EffectManager::PlayEffect(const CommonEffectData& effectData, Transform* parent, bool isUnmanaged,
                                              Vector3 offset, LoadCallback finish, float speed, Vector3 dir,
                                              int qualityLevels, bool ignoreQuality, Vector3 initPos) {
  return PlayRow(effectData, parent, isUnmanaged, offset, std::move(finish), speed, dir, qualityLevels, ignoreQuality,
                 initPos);
}

void EffectManager::TraceEffect(Vector3 startPos, Vector3 targetPos, uint32_t effectId, float speed, int qualityLevels,
                                LoadCallback finish) {
  // Speed divides the distance below, and a very short path gives no usable direction, so both
  // cases end before anything is played.
  if (Util::IsZero(speed)) return;
  Vector3 diff = targetPos - startPos;
  float distance = diff.magnitude();
  if (distance < 0.1f) return;
  // Played as unmanaged, because PlayRow returns an instance only then and the record needs it.
  // The 1.0 is the effect's own playing speed; the flight speed stays in the record.
  Ref<EffectInstance> inst = PlayEffect(effectId, nullptr, true, Vector3(), std::move(finish), 1.0f, Vector3(),
                                        qualityLevels, false, startPos, false);
  if (!inst) return;
  Ref<TraceEffectData> rec = TraceEffectDataPool::Get();
  float now = Time::time();
  rec->StartPos = startPos;
  rec->EndPos = targetPos;
  rec->StartTime = now;
  // A distance of 20 at speed 5 ends 4 seconds from now.
  rec->EndTime = now + distance / speed;
  rec->Speed = speed;
  rec->Instance = inst;
  rec->Dir = diff.normalized();
  rec->Rot = Quaternion::LookRotation(rec->Dir, Vector3::up());
  m_traceEffectList.push_back(std::move(rec));
}

void EffectManager::releaseTraceEffects() {
  for (auto& rec : m_traceEffectList) {
    if (rec->Instance) rec->Instance->__Discard();
    // A pooled record that kept its reference would push the instance's count above 1, and the
    // next play would retire it instead of reusing it.
    rec->Instance.Reset();
    TraceEffectDataPool::Put(std::move(rec));
  }
  m_traceEffectList.clear();
}

void EffectManager::PreLoad(uint32_t effId) {
  const EffectDataProvider* p = DataManager::effectDataProvider;
  const CommonEffectData* row = p ? p->GetEffectInfo(effId) : nullptr;
  if (!row) return;
  Game::ResourceLoader::ResourceLoaderManager::PreloadResource(row->AssetBundleName, nullptr);
}

void EffectManager::Release(Effect& e) {
  // Handles only free instances, so the used list must be empty, as the caller has checked.
  // Dropping each instance's effect undoes the cycle between the two.
  while (Ref<EffectInstance> i = e.free.PopFront()) {
    if (Alive(i->obj)) Util::TracedDestroy(i->obj.Get());
    i->obj.Reset();
    i->effect.Reset();
  }
  // An effect still loading has no base object and gives no bundle back here; OnEffectLoaded does
  // that when it finds the effect gone from the pool.
  if (Alive(e.baseobj)) {
    Util::TracedDestroy(e.baseobj.Get());
    e.baseobj.Reset();
    if (unloadBundle) unloadBundle(e.path);
  }
  Debug::Log("effect: " + e.path + " " + e.name + " released");
  // The pool entry isn't erased here, because the caller is still working on this effect. The
  // names are noted, and UpdateEffectInfo erases the entry after its walk.
  Ref<DestroyInfo> info = DestroyPool.Get();
  info->Name = e.name;
  info->Path = e.path;
  releaseEffects.push_back(std::move(info));
}

namespace {
// An instance's first hop: its link on and the objects the follow step reads.
[[gnu::always_inline]] inline void PrefetchFirstHop(const EffectInstance* i) {
  // A prefetch of a null address does no harm, so these three need no test; the second hop reads
  // through the pointers and does.
  __builtin_prefetch(EffectList::Next(i));
  __builtin_prefetch(i->obj.Get());
  __builtin_prefetch(i->parent.Get());
}
// Its second hop: what those objects point to.
[[gnu::always_inline]] inline void PrefetchSecondHop(const EffectInstance* i) {
  if (i->obj) __builtin_prefetch(i->obj->transform());
  if (i->parent) __builtin_prefetch(i->parent->gameObject());
}
// The used lists are walked by their links, and each instance leads on to its objects: while
// one is worked on, ask for the instance three ahead, the objects of the one two ahead and
// what the next one's objects point to, each read from a line asked for a step before.
[[gnu::always_inline]] inline void PrefetchAhead(const EffectInstance* i) {
  if (const EffectInstance* n = EffectList::Next(i)) {
    PrefetchSecondHop(n);
    if (const EffectInstance* nn = EffectList::Next(n)) PrefetchFirstHop(nn);
  }
}
// Liveness of a scene object as the engine's base answers it, without the dispatch.
inline bool Live(const EngineObject* o) { return o && o->EngineObject::IsAlive(); }
// Ends instances past their end time and collects those no longer valid into `dead`;
// unless only checking, followers take the target's active flag, position and rotation.
template <bool OnlyCheck>
void ScanUsed(Effect& e, float now, std::vector<EffectInstance*>& dead) {
  for (EffectInstance* i = e.used.First(); i; i = EffectList::Next(i)) {
    PrefetchAhead(i);
    // An end time of 0 means no limit. With 12.5 the instance ends in the first pass whose time is
    // later than that, and the validity test just below picks it up in the same pass.
    if (i->endTime != 0 && i->endTime < now) i->__Discard();
    if (!i->__IsValid()) {
      // Only noted here: Remove clears the instance's link to the next, which would cut this walk
      // short.
      dead.push_back(i);
      continue;
    }
    if (OnlyCheck || !Alive(i->obj)) continue;
    Transform* target = i->parent.Get();
    // When the target is gone, the follower stays where it was last placed.
    if (!Live(target)) continue;
    GameObject* tgo = target->gameObject();
    if (Alive(tgo) && tgo->activeSelf() != i->obj->activeSelf()) i->obj->SetActive(tgo->activeSelf());
    // The offset is added along fixed axes and doesn't turn with the target: a target at (1, 0, 0)
    // with offset (0, 2, 0) gives (1, 2, 0) for every rotation.
    if (i->attach_positon) i->obj->transform()->SetLocalPosition(target->position() + i->EffectOffset);
    if (i->attach_rotation) i->obj->transform()->SetLocalRotation(target->rotation());
  }
}
}  // namespace

void EffectManager::UpdateEffectInfo(bool onlyCheck) {
  const float now = Time::time();
  nUseTotolEffect = 0;
  // Walks from the back, so that erasing an entry shifts only those already visited.
  for (size_t i = m_traceEffectList.size(); i-- > 0;) {
    TraceEffectData& rec = *m_traceEffectList[i];
    EffectInstance* inst = rec.Instance.Get();
    if (!inst || now >= rec.EndTime || !inst->IsPlaying()) {
      if (inst) inst->__Discard();
      rec.Instance.Reset();
      TraceEffectDataPool::Put(std::move(m_traceEffectList[i]));
      m_traceEffectList.erase(m_traceEffectList.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    // The flight time runs on while the effect loads, so one that loads late appears part of the
    // way along its path.
    if (onlyCheck || inst->State() != LoadState::OK || !Alive(inst->obj)) continue;
    // Worked out anew from the start point each time, so no error adds up over the frames: from
    // (0, 0, 0) along (1, 0, 0) at speed 5, after 2 seconds, it is (10, 0, 0).
    Vector3 pos = rec.StartPos + rec.Dir * ((now - rec.StartTime) * rec.Speed);
    inst->EffectOffset = pos;
    inst->obj->transform()->SetLocalRotation(rec.Rot);
    inst->obj->transform()->SetLocalPosition(pos);
  }
  nUseTotolEffect += static_cast<int32_t>(m_traceEffectList.size());

  // Takes in the effects requested since the last pass. The array isn't rebuilt during the walk,
  // so an effect added meanwhile waits for the next one.
  if (poolOrderStale_) RebuildPoolOrder();
  for (size_t k = 0, n = poolOrder_.size(); k < n; ++k) {
    Effect& e = *poolOrder_[k];
    // The pass is bound by memory latency: fetch ahead what the coming effects and their
    // first instances read, each chained address one effect after the one it is read from.
    if (k + 4 < n) __builtin_prefetch(&poolOrder_[k + 4]->free);
    if (k + 3 < n) __builtin_prefetch(poolOrder_[k + 3]->used.First());
    if (k + 2 < n)
      if (const EffectInstance* f = poolOrder_[k + 2]->used.First()) PrefetchFirstHop(f);
    if (k + 1 < n)
      if (const EffectInstance* f = poolOrder_[k + 1]->used.First()) {
        if (const EffectInstance* s = EffectList::Next(f)) PrefetchFirstHop(s);
        PrefetchSecondHop(f);
      }
    if (e.used.Empty()) {
      // With a recovery time of 30 and the last instance collected at 100, the effect goes in the
      // first pass after 130. A check-only pass doesn't wait, but preloaded effects stay in both
      // cases.
      if (!e.IsPreLoad && (now > e.RecoveryTime || onlyCheck)) {
        Release(e);
      } else {
        // A negative limit is raised to 0 first; cast directly it would become a huge number and
        // nothing would be trimmed. PopBack takes those freed last.
        while (e.free.Count() > static_cast<size_t>(std::max(MaxCacheSize, 0))) {
          Ref<EffectInstance> last = e.free.PopBack();
          if (Alive(last->obj)) Util::TracedDestroy(last->obj.Get());
          last->obj.Reset();
          last->effect.Reset();
        }
      }
      continue;
    }
    _dead.clear();
    if (onlyCheck)
      ScanUsed<true>(e, now, _dead);
    else
      ScanUsed<false>(e, now, _dead);
    for (EffectInstance* d : _dead) {
      // Node now carries the reference the used list had, so the instance survives the __Discard
      // below even when it doesn't enter the free list.
      Ref<EffectInstance> node = e.used.Remove(d);
      // Only an instance whose object still exists can serve another play. The others let go of
      // their effect and disappear with their last holder.
      bool kept = Alive(node->obj);
      if (kept) e.free.PushBack(node.Get());
      // The member on the effect is a point in time, the other a duration; each collected instance
      // moves the release further away.
      e.RecoveryTime = now + RecoveryTime;
      node->__Discard();
      if (!kept) node->effect.Reset();
    }
    _dead.clear();
    nUseTotolEffect += static_cast<int32_t>(e.used.Count());
  }

  for (auto& info : releaseEffects) {
    auto b = m_pool.find(info->Path);
    // Erasing may destroy the effect, so it is done after the walk, and the slots that may point
    // to it are emptied with it.
    if (b != m_pool.end() && b->second.erase(info->Name)) {
      poolOrderStale_ = true;
      ForgetLookups();
    }
    DestroyPool.Put(std::move(info));
  }
  releaseEffects.clear();
  // Released effects leave the array now, not at the next pass.
  if (poolOrderStale_) RebuildPoolOrder();
}

void EffectManager::RebuildPoolOrder() {
  poolOrder_.clear();
  for (auto& [bundle, names] : m_pool)
    for (auto& [name, ref] : names) poolOrder_.push_back(ref);
  poolOrderStale_ = false;
}

void EffectManager::Init() {
  // Without the provider or the row, MaxCacheSize keeps the value it has.
  if (DataManager::globalDataProvider)
    if (const GlobalInfo* g = DataManager::globalDataProvider->GetGlobalInfo("nAndroidMaxEffectCount"))
      MaxCacheSize = g->IntegerValue;
  Util::AddClearMemoryAction(&EffectManager::ClearMemory);
}

void EffectManager::ClearMemory() {
  // Goes through the facade because the registered action is static and has no manager of its own;
  // with no live manager it does nothing. The check-only pass releases idle effects at once and
  // moves nothing.
  if (auto* m = AppFacade::LiveManager<EffectManager>(ManagerName::Effect)) m->UpdateEffectInfo(true);
}

// The constant exists for its initialiser, which registers the limits at static initialisation,
// ahead of Init, which may change MaxCacheSize.
static const bool kEffectManagerDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "effect manager limits", OvyraEngine::ProcessState::Layer::World, EffectManager::MaxCacheSize,
    EffectManager::MaxInstanceSize, EffectManager::RecoveryTime, EffectManager::nUseTotolEffect,
    EffectManager::nMaxUseTotolEffect, EffectManager::MaxAllocSize);
// Pooled trace data holds its effect instance.
static const bool kTracePoolReset = ProcessState::OnReset("trace effect data", ProcessState::Layer::World, [] {
  TraceEffectDataPool::pool.Clear();
  TraceEffectDataPool::pool.SetAllocWhenEmpty(true);
});
}  // namespace OvyraExtend
