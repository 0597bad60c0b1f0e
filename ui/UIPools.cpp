#include "ui/UIPools.h"

#include "framework/Util.h"
#include "engine/core/ProcessState.h"

namespace OvyraExtend {

using namespace OvyraEngine;

void PooledUIObject::OnCreateFromPool() {
  go_ = GameObject::Create(ObjectName());
  EngineObject::DontDestroyOnLoad(go_.Get());
  Util::SetInvalidPos(go_->transform());
}

void PooledUIObject::OnDestroyFromPool() {
  if (Alive(go_)) EngineObject::Destroy(go_.Get());
  go_.Reset();
}

HeadTitleControllerPool& HeadTitleControllerPool::instance() {
  // Never destroyed: pooled scene objects must not be released after the scene is gone.
  static auto* p = new HeadTitleControllerPool();
  return *p;
}
TalkControllerPool& TalkControllerPool::instance() {
  // Never destroyed: pooled scene objects must not be released after the scene is gone.
  static auto* p = new TalkControllerPool();
  return *p;
}
PanelFloatTipPool& PanelFloatTipPool::noIcon() {
  // Never destroyed: pooled scene objects must not be released after the scene is gone.
  static auto* p = new PanelFloatTipPool();
  return *p;
}
PanelFloatTipPool& PanelFloatTipPool::withIcon() {
  // Never destroyed: pooled scene objects must not be released after the scene is gone.
  static auto* p = new PanelFloatTipPool();
  return *p;
}

namespace {
template <class P>
void Empty(P& p) {
  p.set_minReserveCount(p.pool.Count());
  p.set_minReserveCount(0);
  p.latten() = 30;
}
}  // namespace

void ResetUIPools() {
  Empty(HeadTitleControllerPool::instance());
  Empty(TalkControllerPool::instance());
  Empty(PanelFloatTipPool::noIcon());
  Empty(PanelFloatTipPool::withIcon());
}
static const bool kResetRegistered = ProcessState::OnReset("ui pools", ProcessState::Layer::World, &ResetUIPools);

}  // namespace OvyraExtend
