#include "ui/UIPools.h"

#include "framework/Util.h"
#include "engine/core/LogOnce.h"
#include "engine/core/ProcessState.h"

namespace OvyraExtend {

using namespace OvyraEngine;

void PooledUIObject::OnCreateFromPool() {
  go_ = GameObject::Create(ObjectName());
  EngineObject::DontDestroyOnLoad(go_.Get());
  Util::SetInvalidPos(go_->transform());
}

namespace {
// Each template missing from the cache is told once per run.
LogOnce<std::string> gMissingTemplates("ui templates missing", ProcessState::Layer::World);
}  // namespace

Ref<GameObject> PooledUIObject::CopyTemplate(const char* name, Transform* parent) {
  Ref<GameObject> copy = getPrefabObject ? getPrefabObject(kTemplateBundle, name) : nullptr;
  if (!Alive(copy)) {
    // A client without its UI bundle (a headless run) keeps the state only.
    if (getPrefabObject && gMissingTemplates.First(name))
      Debug::LogWarning(std::string("no UI template ") + name + " in " + kTemplateBundle + ": shown as state only");
    return nullptr;
  }
  copy->transform()->SetParent(parent, false);
  copy->transform()->SetLocalPosition(Vector3());
  copy->transform()->SetLocalScale(Vector3::one());
  copy->SetLayer(parent->gameObject()->layer());
  copy->SetActive(true);
  return copy;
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
  HeadTitleController::loadIcon = nullptr;
  Empty(HeadTitleControllerPool::instance());
  Empty(TalkControllerPool::instance());
  Empty(PanelFloatTipPool::noIcon());
  Empty(PanelFloatTipPool::withIcon());
}
static const bool kUIPoolsResetRegistered = ProcessState::OnReset("ui pools", ProcessState::Layer::World, &ResetUIPools);

}  // namespace OvyraExtend
