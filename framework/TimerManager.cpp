#include "framework/TimerManager.h"

#include <algorithm>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "script_bridge/KorvalithObject.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(TimerInfo, Object, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(TimerManager, Manager, "", kGameModule, kTypeNone)

TimerManager::TimerManager() {
  DeclareMethod("Run", [this] { Run(); });
  DeclareMethod("LuaRun", [this] { LuaRun(); });
}

TimerManager::~TimerManager() {
  if (luaCallBack) luaCallBack->Dispose();
}

void TimerManager::StartTimer(float value) {
  interval = value;
  InvokeRepeating("Run", 0, value);
}

void TimerManager::StopTimer() { CancelInvoke("Run"); }

TimerInfo* TimerManager::Find(const TimerInfo* info) {
  if (!info) return nullptr;
  for (auto& o : objects)
    if (o.Get() == info) return o.Get();
  return nullptr;
}

void TimerManager::AddTimerEvent(const Ref<TimerInfo>& info) {
  if (info && !Find(info.Get())) objects.push_back(info);
}

void TimerManager::RemoveTimerEvent(const Ref<TimerInfo>& info) {
  if (TimerInfo* t = Find(info.Get())) t->delete_ = true;
}

void TimerManager::StopTimerEvent(const Ref<TimerInfo>& info) {
  if (TimerInfo* t = Find(info.Get())) t->stop = true;
}

// A paused entry runs again, and one marked for removal stays.
void TimerManager::ResumeTimerEvent(const Ref<TimerInfo>& info) {
  if (TimerInfo* t = Find(info.Get())) {
    t->delete_ = false;
    t->stop = false;
  }
}

void TimerManager::StartLuaTimer(float value, const Ref<Korvalith::LuaFunction>& func) {
  InvokeRepeating("LuaRun", 0, value);
  if (luaCallBack && luaCallBack != func) luaCallBack->Dispose();
  luaCallBack = func;
}

// The tick goes either way; stopping a timer that holds no function is the caller's fault.
void TimerManager::StopLuaTimer() {
  CancelInvoke("LuaRun");
  if (!luaCallBack) throw NullReferenceException("Object reference not set to an instance of an object: no script timer function");
  luaCallBack->Dispose();
  luaCallBack = nullptr;
}

// Entries added by a tick wait for the next pass; removals are marks, swept after it.
void TimerManager::Run() {
  if (objects.empty()) return;
  const size_t count = objects.size();
  for (size_t i = 0; i < count; ++i) {
    TimerInfo* t = objects[i].Get();
    if (t->delete_ || t->stop) continue;
    auto* target = dynamic_cast<ITimerBehaviour*>(t->target.Get());
    if (!target || !t->target->IsAlive()) {
      // Nothing left to tick: the entry goes with this pass.
      t->delete_ = true;
      continue;
    }
    target->TimerUpdate();
    ++t->tick;
  }
  for (size_t i = objects.size(); i-- > 0;)
    if (objects[i]->delete_) objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
}

void TimerManager::LuaRun() {
  if (!luaCallBack) return;
  Korvalith::KorvalithState* st = luaCallBack->state();
  if (!st || st->IsClosed() || !st->isMainThread()) return;
  lua_State* L = st->L();
  int top = lua_gettop(L);
  lua_pushcfunction(L, &LuaInterface::LuaErrorHandler);
  int h = lua_gettop(L);
  Ref<Korvalith::LuaFunction> keep = luaCallBack;  // the call may stop the timer
  keep->pcall(0, h);
  lua_settop(L, top);
}

}  // namespace OvyraExtend
