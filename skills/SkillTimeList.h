#pragma once
// The skill time-list runner: cursors (contexts) on a posture's time-point tree, each due at
// its own time, forked at branches, groups and trace blocks. What a row does is the owner's
// business, asked through eight hooks.
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "framework/ObjectPool.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/core/Object.h"

namespace OvyraExtend::Game::Skill {

enum class BlockType : uint8_t {
  NONE = 0,
  IF = 1,
  ELSE = 2,
  END = 3,
  GROUP = 4,
  GROUP_END = 5,
  GROUP_CHECK = 6,
  START_NEWTIME = 7,
  END_NEWTIME = 8,
  BULLET_START = 9,
  BULLET_END = 10,
};

// One 8-byte number read through any of its views; every view starts at the first byte.
struct CombineNumber {
  std::array<uint8_t, 8> bytes{};

  uint8_t b1() const { return bytes[0]; }
  uint8_t b2() const { return bytes[1]; }
  uint8_t b3() const { return bytes[2]; }
  uint8_t b4() const { return bytes[3]; }
  int16_t w1() const { return std::bit_cast<std::array<int16_t, 4>>(bytes)[0]; }
  int16_t w2() const { return std::bit_cast<std::array<int16_t, 4>>(bytes)[1]; }
  int32_t i() const { return std::bit_cast<std::array<int32_t, 2>>(bytes)[0]; }
  uint32_t u() const { return std::bit_cast<std::array<uint32_t, 2>>(bytes)[0]; }
  float f() const { return std::bit_cast<std::array<float, 2>>(bytes)[0]; }
  double d() const { return std::bit_cast<double>(bytes); }

  void SetI(int32_t v) { Set32(std::bit_cast<std::array<uint8_t, 4>>(v)); }
  void SetU(uint32_t v) { Set32(std::bit_cast<std::array<uint8_t, 4>>(v)); }
  void SetF(float v) { Set32(std::bit_cast<std::array<uint8_t, 4>>(v)); }
  void SetD(double v) { bytes = std::bit_cast<std::array<uint8_t, 8>>(v); }

 private:
  void Set32(const std::array<uint8_t, 4>& v) {
    for (size_t k = 0; k < 4; ++k) bytes[k] = v[k];
  }
};

struct CombineValue {
  CombineNumber n;
  std::string s;
  bool b = false;
};

// One row of the tree. Links point into the same posture's list; null means none.
struct BaseSkillTimePoint {
  uint16_t PostureId = 0;
  float Time = 0;  // s
  uint8_t Repeat = 0;
  float Interval = 0;  // s
  BlockType blockType = BlockType::NONE;
  BaseSkillTimePoint* Next = nullptr;
  BaseSkillTimePoint* TrueBlock = nullptr;
  BaseSkillTimePoint* FalseBlock = nullptr;
  BaseSkillTimePoint* Block = nullptr;

  virtual ~BaseSkillTimePoint() = default;
};

// What all contexts of one cast share, held by reference count.
class SkillShareContext : public OvyraEngine::Object {
 public:
  int32_t refCount = 0;
  uint16_t SkillId = 0;
  uint32_t TargetId = 0;
  OvyraEngine::Vector3 TargetPos;
  OvyraEngine::Vector3 StartPos;
  OvyraEngine::Vector3 StartDir;
  float SpeedUp = 1;
  float StartTime = 0;
  float EndTime = 0;

  void AddRef() { ++refCount; }
  // The posture's own context, or null; asked for every hit, so without a type probe.
  class PostureSkillShareContext* AsPosture();
  const PostureSkillShareContext* AsPosture() const;
  // True when that was the last reference. A count already at 0 is refused (logged) and
  // stays 0: going negative would hand the context back to its pool twice.
  bool Release();

 protected:
  bool posture_ = false;
};

class PostureSkillShareContext : public SkillShareContext {
 public:
  PostureSkillShareContext() { posture_ = true; }
  uint16_t nTargetHitVoiceId = 0;
  uint16_t nTargetHitEffectId = 0;
};

inline PostureSkillShareContext* SkillShareContext::AsPosture() {
  return posture_ ? static_cast<PostureSkillShareContext*>(this) : nullptr;
}
inline const PostureSkillShareContext* SkillShareContext::AsPosture() const {
  return posture_ ? static_cast<const PostureSkillShareContext*>(this) : nullptr;
}

class SkillContext : public OvyraEngine::Object {
 public:
  BaseSkillTimePoint* EIP = nullptr;
  BaseSkillTimePoint* GroupCheck = nullptr;
  BaseSkillTimePoint* TargetCheck = nullptr;
  uint32_t TargetGlobalId = 0;
  int32_t ReturnValue = 0;
  float TimeOffset = 0;
  float ExecuteTime = 0;

  SkillShareContext* ShareContext() const { return _shareContext.Get(); }
  // Stores the shared context and adds one reference to it. None is refused (logged).
  void SetShareContext(SkillShareContext* context);
  // Clears every field and gives up the shared context, which goes back to its pool when
  // this was its last reference.
  void Reset();

 private:
  OvyraEngine::Ref<SkillShareContext> _shareContext;
};

// Static pools shared by every runner.
class SkillContextPool {
 public:
  // A pooled context, or a new one when the pool is empty.
  static OvyraEngine::Ref<SkillContext> Get();
  // Resets the context, then pools it.
  static void Put(OvyraEngine::Ref<SkillContext> context);
  static int Count();
  static void Clear();

 private:
  static ObjectPool::TSObjectPool<SkillContext>& pool();
};

class SkillShareContextPool {
 public:
  // A pooled shared context as it was put, or null when the pool is empty.
  static OvyraEngine::Ref<SkillShareContext> Get();
  static void Put(OvyraEngine::Ref<SkillShareContext> context);
  static int Count();
  static void Clear();

 private:
  static ObjectPool::TSObjectPool<SkillShareContext>& pool();
};

// Log lines of refused forks and starts, kept out of the template.
void LogRefusedFork(const char* what, const BaseSkillTimePoint* head);
void LogRefusedStart(const SkillContext* context);

// T is the actor type; it answers globalId().
template <class T>
class SkillTimeListRunner {
 public:
  using ContextList = std::vector<OvyraEngine::Ref<SkillContext>>;
  using GetEffectCountDelegate = std::function<uint8_t(SkillContext*)>;
  using GetSkillTargetDelegate =
      std::function<void(SkillContext*, const std::optional<OvyraEngine::Vector3>&,
                         const std::optional<OvyraEngine::Vector3>&, std::vector<T*>&, uint8_t)>;
  using TakeSkillTimePointGroupCheckDelegate = std::function<bool(SkillContext*, BaseSkillTimePoint*, T*)>;
  using GetSkillTimePointAddTimeDelegate = std::function<float(SkillContext*, T*)>;
  using TakeSkillTimePointConditionDelegate = std::function<bool(SkillContext*, T*)>;
  using CheckTargetDelegate = std::function<bool(SkillContext*, T*)>;
  using TakeSkillTimePointEffectDelegate = std::function<int32_t(SkillContext*, T*)>;
  using GetActorDelegate = std::function<T*(uint32_t)>;

  std::array<ContextList*, 2> _contextLists{};
  ContextList _skillContext;
  ContextList _traceContext;
  std::vector<T*> _tmpTargets;

  GetEffectCountDelegate GetEffectCountCallBack;
  GetSkillTargetDelegate GetSkillTargetCallBack;
  TakeSkillTimePointGroupCheckDelegate TakeSkillTimePointGroupCallBack;
  GetSkillTimePointAddTimeDelegate GetSkillTimePointAddTimeCallBack;
  TakeSkillTimePointConditionDelegate TakeSkillTimePointConditionCallBack;
  CheckTargetDelegate CheckTargetCallBack;
  TakeSkillTimePointEffectDelegate TakeSkillTimePointEffectCallBack;
  GetActorDelegate GetActorCallBack;

  T* actor = nullptr;

  SkillTimeListRunner() = default;
  // A copy would hand the same contexts to two runners, and both would pool them.
  SkillTimeListRunner(const SkillTimeListRunner&) = delete;
  SkillTimeListRunner& operator=(const SkillTimeListRunner&) = delete;
  SkillTimeListRunner(SkillTimeListRunner&&) = default;
  SkillTimeListRunner& operator=(SkillTimeListRunner&& other) {
    if (this != &other) {
      PutAll();
      _skillContext = std::move(other._skillContext);
      _traceContext = std::move(other._traceContext);
      _skillDue = std::move(other._skillDue);
      _traceDue = std::move(other._traceDue);
      _tmpTargets = std::move(other._tmpTargets);
      GetEffectCountCallBack = std::move(other.GetEffectCountCallBack);
      GetSkillTargetCallBack = std::move(other.GetSkillTargetCallBack);
      TakeSkillTimePointGroupCallBack = std::move(other.TakeSkillTimePointGroupCallBack);
      GetSkillTimePointAddTimeCallBack = std::move(other.GetSkillTimePointAddTimeCallBack);
      TakeSkillTimePointConditionCallBack = std::move(other.TakeSkillTimePointConditionCallBack);
      CheckTargetCallBack = std::move(other.CheckTargetCallBack);
      TakeSkillTimePointEffectCallBack = std::move(other.TakeSkillTimePointEffectCallBack);
      GetActorCallBack = std::move(other.GetActorCallBack);
      actor = other.actor;
      other._skillContext.clear();
      other._traceContext.clear();
      other._skillDue.clear();
      other._traceDue.clear();
    }
    return *this;
  }
  ~SkillTimeListRunner() { PutAll(); }

  void Setup(T* owner) { actor = owner; }

  // Schedules a context the caller prepared (row and shared context) into the main list.
  void Start(OvyraEngine::Ref<SkillContext> context) {
    if (!Schedulable(context.Get())) {
      LogRefusedStart(context.Get());
      if (context) SkillContextPool::Put(std::move(context));
      return;
    }
    expanding(_skillContext, std::move(context));
  }

  // One pass over every due context. The clock is read here; currTime is not used.
  void Run(float currTime, const std::optional<OvyraEngine::Vector3>& centre,
           const std::optional<OvyraEngine::Vector3>& direction) {
    (void)currTime;
    if (_running) return;  // a hook asking for another pass gets none
    // Most actors run nothing most frames.
    if (_skillContext.empty() && _traceContext.empty()) return;
    // Set on every pass: a moved runner's lists are its own.
    _contextLists = {&_skillContext, &_traceContext};
    _running = true;
    for (ContextList* list : _contextLists) RunList(*list, centre, direction);
    _running = false;
  }

  // Ends every main context on that posture, last to first. Trace contexts go on.
  void BreakPosture(uint16_t postureId) {
    for (size_t k = _skillContext.size(); k-- > 0;) {
      SkillContext* c = _skillContext[k].Get();
      if (!c->EIP || c->EIP->PostureId != postureId) continue;
      if (_running) {
        // A hook of this pass broke it: the walk holds an index into the list, so the
        // context is only marked (no row, due now) and the walk ends it.
        c->EIP = nullptr;
        _skillDue[k] = -std::numeric_limits<float>::infinity();
      } else {
        EndAt(_skillContext, k);
      }
    }
  }

  // The group search of a context held outside the lists (a bullet's own): the contexts it
  // starts go into the main list. True when the search found any target.
  bool GroupCheck(SkillContext* c, const std::optional<OvyraEngine::Vector3>& centre,
                  const std::optional<OvyraEngine::Vector3>& direction) {
    if (!c || !c->GroupCheck || !c->ShareContext()) return false;
    doGroupCheck(c, _skillContext, centre, direction);
    return !_tmpTargets.empty();
  }

  void Discard() {}

  size_t PendingCount() const { return _skillContext.size() + _traceContext.size(); }

 private:
  // The lists change only through the runner, which keeps each context's due time in a flat
  // array beside its list, so a pass finds the due ones without touching the others.
  std::vector<float> _skillDue;
  std::vector<float> _traceDue;
  bool _running = false;

  // Contexts still scheduled go back to the pool, so their shared contexts do too.
  void PutAll() {
    for (auto& c : _skillContext) SkillContextPool::Put(std::move(c));
    for (auto& c : _traceContext) SkillContextPool::Put(std::move(c));
    _skillContext.clear();
    _traceContext.clear();
    _skillDue.clear();
    _traceDue.clear();
  }

  std::vector<float>& DueOf(const ContextList& list) { return &list == &_traceContext ? _traceDue : _skillDue; }

  static bool Schedulable(const SkillContext* c) { return c && c->EIP && c->ShareContext(); }

  static float DueTime(const SkillContext* c) {
    const SkillShareContext* share = c->ShareContext();
    return share->StartTime + c->TimeOffset + c->EIP->Time * share->SpeedUp;
  }

  // The first index from `from` whose context is due at `now` (a NaN time counts as due,
  // as `now < time` is false), or the end. Blocks of 8 keep the loop free of early exits.
  static size_t FirstDue(const std::vector<float>& due, size_t from, float now) {
    const size_t n = due.size();
    const float* t = due.data();
    size_t i = from;
    for (; i + 8 <= n; i += 8) {
      bool any = false;
      for (size_t k = 0; k < 8; ++k) any |= !(now < t[i + k]);
      if (any) break;
    }
    for (; i < n; ++i)
      if (!(now < t[i])) return i;
    return n;
  }

  void expanding(ContextList& list, OvyraEngine::Ref<SkillContext> context) {
    context->ExecuteTime = DueTime(context.Get());
    DueOf(list).push_back(context->ExecuteTime);
    list.push_back(std::move(context));
  }

  void EndAt(ContextList& list, size_t index) {
    OvyraEngine::Ref<SkillContext> c = std::move(list[index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    std::vector<float>& due = DueOf(list);
    due.erase(due.begin() + static_cast<std::ptrdiff_t>(index));
    SkillContextPool::Put(std::move(c));
  }

  // A fork with no row cannot be timed: it is refused instead of scheduled.
  static OvyraEngine::Ref<SkillContext> Fork(const SkillContext* from, BaseSkillTimePoint* row, const char* what,
                                             const BaseSkillTimePoint* head) {
    if (!row) {
      LogRefusedFork(what, head);
      return nullptr;
    }
    OvyraEngine::Ref<SkillContext> c = SkillContextPool::Get();
    c->EIP = row;
    c->TimeOffset = from->TimeOffset;
    c->SetShareContext(from->ShareContext());
    return c;
  }

  void RunList(ContextList& list, const std::optional<OvyraEngine::Vector3>& centre,
               const std::optional<OvyraEngine::Vector3>& direction) {
    std::vector<float>& due = DueOf(list);
    float now = OvyraEngine::Time::time();
    size_t index = FirstDue(due, 0, now);
    // Forks append to the list being walked, so its length is read on every step.
    while (index < list.size()) {
      SkillContext* c = list[index].Get();
      now = OvyraEngine::Time::time();
      if (!c->EIP) {
        EndAt(list, index);
        index = FirstDue(due, index, now);
        continue;
      }
      if (now < c->ExecuteTime) {
        index = FirstDue(due, index + 1, now);
        continue;
      }
      if (c->GroupCheck) {
        doGroupCheck(c, list, centre, direction);
        EndAt(list, index);
        index = FirstDue(due, index, now);
        continue;
      }
      T* target = nullptr;
      if (c->TargetGlobalId == 0 || (actor && c->TargetGlobalId == actor->globalId())) {
        target = actor;
      } else {
        target = GetActorCallBack ? GetActorCallBack(c->TargetGlobalId) : nullptr;
        if (!target || (CheckTargetCallBack && !CheckTargetCallBack(c, target))) {
          EndAt(list, index);
          index = FirstDue(due, index, now);
          continue;
        }
      }
      bool ended = false;
      // The context runs every row of its chain that is already due.
      while (true) {
        BaseSkillTimePoint* row = c->EIP;
        switch (row->blockType) {
          case BlockType::NONE:
          case BlockType::BULLET_START:
            c->ReturnValue = TakeSkillTimePointEffectCallBack ? TakeSkillTimePointEffectCallBack(c, target) : 0;
            break;
          case BlockType::IF: {
            const bool yes = TakeSkillTimePointConditionCallBack && TakeSkillTimePointConditionCallBack(c, target);
            BaseSkillTimePoint* branch = yes ? row->TrueBlock : row->FalseBlock;
            // A branch without rows (an IF with no ELSE) runs nothing; it is no fault of the data.
            auto fork = branch ? Fork(c, branch, "IF branch", row) : nullptr;
            if (fork) {
              fork->TargetCheck = c->TargetCheck;
              fork->TargetGlobalId = c->TargetGlobalId;
              expanding(list, std::move(fork));
            }
            break;
          }
          case BlockType::GROUP: {
            const float speed = c->ShareContext()->SpeedUp;
            for (uint32_t i = 0; i <= row->Repeat; ++i) {
              auto fork = Fork(c, row->Block, "group", row);
              if (!fork) break;
              fork->GroupCheck = row;
              fork->TimeOffset = c->TimeOffset + static_cast<float>(i) * (row->Interval * speed);
              expanding(list, std::move(fork));
            }
            break;
          }
          case BlockType::START_NEWTIME: {
            const float added = GetSkillTimePointAddTimeCallBack ? GetSkillTimePointAddTimeCallBack(c, target) : 0.0f;
            auto fork = Fork(c, row->Block, "trace", row);
            if (fork) {
              fork->TimeOffset = added + c->TimeOffset + row->Time;
              expanding(_traceContext, std::move(fork));
            }
            break;
          }
          case BlockType::END_NEWTIME:
          case BlockType::BULLET_END: ended = true; break;
          default:
            c->EIP = row->Next;
            ended = true;
            break;
        }
        if (!c->EIP) ended = true;  // broken by a hook
        if (!ended) {
          c->EIP = c->EIP->Next;
          if (!c->EIP) ended = true;
        }
        if (ended) break;
        c->ExecuteTime = DueTime(c);
        due[index] = c->ExecuteTime;
        now = OvyraEngine::Time::time();
        if (now < c->ExecuteTime) break;
      }
      if (ended) {
        EndAt(list, index);
        index = FirstDue(due, index, now);
      } else {
        index = FirstDue(due, index + 1, now);
      }
    }
  }

  void doGroupCheck(SkillContext* c, ContextList& list, const std::optional<OvyraEngine::Vector3>& centre,
                    const std::optional<OvyraEngine::Vector3>& direction) {
    _tmpTargets.clear();
    const uint8_t count = GetEffectCountCallBack ? GetEffectCountCallBack(c) : 0;
    if (GetSkillTargetCallBack) GetSkillTargetCallBack(c, centre, direction, _tmpTargets, count);
    BaseSkillTimePoint* group = c->GroupCheck;
    // Forks append to list; c stays valid because list holds a reference to it.
    for (T* target : _tmpTargets) {
      if (!target) continue;
      for (BaseSkillTimePoint* row = group->Block; row; row = row->Next) {
        if (row->blockType == BlockType::GROUP_CHECK) {
          if (TakeSkillTimePointGroupCallBack && TakeSkillTimePointGroupCallBack(c, row, target)) continue;
          break;
        }
        OvyraEngine::Ref<SkillContext> fork = SkillContextPool::Get();
        fork->EIP = row;
        fork->TimeOffset = c->TimeOffset;
        fork->TargetCheck = group;
        fork->TargetGlobalId = target->globalId();
        fork->SetShareContext(c->ShareContext());
        expanding(list, std::move(fork));
        break;
      }
    }
  }
};

}  // namespace OvyraExtend::Game::Skill
