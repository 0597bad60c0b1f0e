/*
 * Keeps the reference counts and the two pools that the runner in the header relies on. A
 * SkillContext takes a count on its shared context in SetShareContext and gives it up in Reset,
 * and the release that brings the count to 0 sends the shared context to its pool.
 * SkillContextPool::Put resets a context before pooling it, so this path leaves no shared context
 * attached to a pooled one. One World-layer reset hook empties both pools.
 */
#include "skills/SkillTimeList.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend::Game::Skill {

using OvyraEngine::Debug;
using OvyraEngine::Format;
using OvyraEngine::Ref;

bool SkillShareContext::Release() {
  if (refCount <= 0) {
    Debug::LogAssertion(Format("SkillShareContext.Release with a count of {0}", refCount));
    return false;
  }
  return --refCount == 0;
}

void SkillContext::SetShareContext(SkillShareContext* context) {
  if (!context) {
    Debug::LogError("SkillContext.ShareContext cannot be set to none");
    return;
  }
  // Counting the new context before releasing the old one matters when both are the same object: a
  // count of 1 goes to 2 and back to 1, while releasing first would reach 0 and pool a context
  // still in use.
  context->AddRef();
  // A context moved to another cast gives its old one up first, or that one never returns.
  if (_shareContext && _shareContext->Release()) SkillShareContextPool::Put(_shareContext);
  _shareContext = context;
}

void SkillContext::Reset() {
  EIP = nullptr;
  GroupCheck = nullptr;
  TargetCheck = nullptr;
  TargetGlobalId = 0;
  ReturnValue = 0;
  TimeOffset = 0;
  ExecuteTime = 0;
  // The reference is moved out of the field first, so this context no longer points at the shared
  // one by the time that is pooled.
  Ref<SkillShareContext> share = std::move(_shareContext);
  _shareContext = nullptr;
  if (share && share->Release()) SkillShareContextPool::Put(std::move(share));
}

ObjectPool::TSObjectPool<SkillContext>& SkillContextPool::pool() {
  // Allocated on first use and not deleted, so a runner destroyed during static teardown can still
  // put its contexts back.
  static auto* p = new ObjectPool::TSObjectPool<SkillContext>(true);
  return *p;
}

static const bool kSkillTimeListResetRegistered =
    OvyraEngine::ProcessState::OnReset("skill context pools", OvyraEngine::ProcessState::Layer::World, [] {
      SkillContextPool::Clear();
      SkillShareContextPool::Clear();
    });

Ref<SkillContext> SkillContextPool::Get() { return pool().Get(); }

void SkillContextPool::Put(Ref<SkillContext> context) {
  if (!context) return;
  context->Reset();
  pool().Put(std::move(context));
}

int SkillContextPool::Count() { return pool().Count(); }
void SkillContextPool::Clear() { pool().Clear(); }

ObjectPool::TSObjectPool<SkillShareContext>& SkillShareContextPool::pool() {
  static auto* p = new ObjectPool::TSObjectPool<SkillShareContext>(false);
  return *p;
}

Ref<SkillShareContext> SkillShareContextPool::Get() { return pool().Get(); }

void SkillShareContextPool::Put(Ref<SkillShareContext> context) {
  if (context) pool().Put(std::move(context));
}

int SkillShareContextPool::Count() { return pool().Count(); }
void SkillShareContextPool::Clear() { pool().Clear(); }

void LogRefusedFork(const char* what, const BaseSkillTimePoint* head) {
  Debug::LogError(Format("skill time list: a {0} row of posture {1} at {2} s has no row to run; no context is made",
                         what, head->PostureId, head->Time));
}

void LogRefusedStart(const SkillContext* context) {
  Debug::LogError(!context        ? "skill time list: Start without a context"
                  : !context->EIP ? "skill time list: a context without a row is not started"
                                  : "skill time list: a context without a shared context is not started");
}

}  // namespace OvyraExtend::Game::Skill
