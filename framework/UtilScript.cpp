// Util: calling script functions from native code, logging, and the memory purge.
#include <algorithm>
#include <cassert>

#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "engine/Resources.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using Korvalith::KorvalithObject;
using Korvalith::KorvalithState;
using Korvalith::LuaFunction;

OVYRA_TYPE_IMPL(FloatEvent, Object, "", kGameModule, kTypeNone)

namespace {

// The script host's open state, or null.
KorvalithState* Script() {
  KorvalithState* st = Util::scriptState ? Util::scriptState() : nullptr;
  return st && !st->IsClosed() ? st : nullptr;
}

// A script function's identity as a listener: the function value itself, which stays the
// same for every reference to it and lives while a listener holds one.
const void* ScriptIdentity(const Ref<LuaFunction>& f) {
  lua_State* L = f->L();
  if (!L) return nullptr;
  f->push(L);
  const void* p = lua_topointer(L, -1);
  lua_pop(L, 1);
  return p;
}

// Both calls refuse off the state's owner thread before touching the state. A script error
// has been logged with its trace by the state's error function when it reaches here; the
// unprotected call passes it on, so that native callers see the failure.
Ref<Object> CallOnOwner(const char* what, const std::string& module, const std::string& func,
                        const std::string& path, const std::optional<Util::ScriptArgs>& args, bool passErrorsOn) {
  KorvalithState* st = Script();
  if (!st) return nullptr;
  if (!st->isMainThread()) {
    if (!SystemDefine::usingSdk) Debug::LogError(Format("{0} module={1}, func={2} ", what, module, func));
    return nullptr;
  }
  try {
    return st->CallFunction(path, args.value_or(Util::ScriptArgs{}));
  } catch (const std::exception&) {
    if (passErrorsOn) throw;
    return nullptr;
  }
}

}  // namespace

void Util::AssertOwnerThread() {
  [[maybe_unused]] KorvalithState* st = Script();
  assert((!st || st->isMainThread()) && "Util's settings and caches belong to the script state's owner thread");
}

void Util::SetEpsilon(float v) {
  AssertOwnerThread();
  epsilon_ = v;
}

Ref<Object> Util::CallMethod(const std::string& module, const std::string& func, const std::optional<ScriptArgs>& args) {
  return CallOnOwner("CallMethod", module, func, module + "." + func, args, true);
}

Ref<Object> Util::PCallMethod(const std::string& module, const std::string& func, const std::optional<ScriptArgs>& args) {
  return CallOnOwner("PCallMethod", module, func, module.empty() ? func : module + "." + func, args, false);
}

std::string Util::GetFamilyPosName(uint8_t pos) {
  AssertOwnerThread();
  if (auto it = familyPosName.find(pos); it != familyPosName.end()) return it->second;
  Ref<Object> r = PCallMethod("", "GetDefaultPosName", ScriptArgs{Box(static_cast<int32_t>(pos))});
  std::string text;
  if (r) {
    if (auto* s = dynamic_cast<Boxed<std::string>*>(r.Get()))
      text = s->value;
    else
      text = r->ToString();
  }
  familyPosName[pos] = text;
  return text;
}

void Util::AddLuaEvent(FloatEvent& event, const Ref<LuaFunction>& fun) {
  if (!fun) return;
  event.AddListener(ScriptIdentity(fun), [fun](float v) { fun->callWith(v); });
}

void Util::RemoveLuaEvent(FloatEvent& event, const Ref<LuaFunction>& fun) {
  if (!fun) return;
  if (const void* id = ScriptIdentity(fun)) event.RemoveListener(id);
}

void Util::Log(const std::string& text) { Debug::Log(text); }
void Util::LogWarning(const std::string& text) { Debug::LogWarning(text); }
void Util::LogError(const std::string& text) { Debug::LogError(text); }

namespace {
Ref<Callables::ClearMemoryAction> WrapClearMemory(Util::ClearMemoryAction action) {
  if (!action) return nullptr;
  return MakeDelegate<Callables::ClearMemoryAction>(action, reinterpret_cast<const void*>(action));
}
}  // namespace

void Util::AddClearMemoryAction(ClearMemoryAction action) { AddClearMemoryAction(WrapClearMemory(action)); }

void Util::AddClearMemoryAction(const Ref<Callables::ClearMemoryAction>& action) {
  if (!_ClearMemProcs) _ClearMemProcs.emplace();
  _ClearMemProcs->push_back(action);
}

void Util::RemoveClearMemoryAction(ClearMemoryAction action) { RemoveClearMemoryAction(WrapClearMemory(action)); }

void Util::RemoveClearMemoryAction(const Ref<Callables::ClearMemoryAction>& action) {
  if (!_ClearMemProcs) return;
  auto it = std::find_if(_ClearMemProcs->begin(), _ClearMemProcs->end(),
                         [&](const auto& a) { return Callables::SameCallable(a.Get(), action.Get()); });
  if (it != _ClearMemProcs->end()) _ClearMemProcs->erase(it);
}

void Util::ClearMemory() {
  if (KorvalithState* st = Script(); st && st->isMainThread()) {
    lua_gc(st->L(), LUA_GCCOLLECT, 0);
    lua_gc(st->L(), LUA_GCCOLLECT, 0);
  }
  if (_ClearMemProcs) {
    // A callback may unregister itself: walk a copy.
    auto procs = *_ClearMemProcs;
    for (auto it = procs.rbegin(); it != procs.rend(); ++it)
      if (*it) (*it)->Invoke();
  }
  // Native objects go when their last reference does, so there is no heap to collect or
  // finalizers to wait for; what is left is the engine's table of loaded assets.
  Resources::UnloadUnusedAssets();
}

void Util::RecordAlloc(EngineObject* obj, const std::string& category) {
  if (auto* tracer = LuaInterface::ProfilerTracer::MainTracer(); tracer && obj)
    tracer->RecordCustomAlloc(obj, category.c_str(), 1);
}

Ref<GameObject> Util::TracedInstantiateGo(GameObject* original, const std::string& category) {
  Ref<GameObject> copy = EngineObject::Instantiate(original);
  if (copy) RecordAlloc(copy.Get(), category);
  return copy;
}

void Util::TracedDestroy(EngineObject* obj, float delay) {
  if (auto* tracer = LuaInterface::ProfilerTracer::MainTracer(); tracer && obj) tracer->RecordCustomFree(obj);
  EngineObject::Destroy(obj, delay);
}

void Util::TracedDestroyImmediate(EngineObject* obj, bool) {
  if (auto* tracer = LuaInterface::ProfilerTracer::MainTracer(); tracer && obj) tracer->RecordCustomFree(obj);
  EngineObject::DestroyImmediate(obj);
}

static const bool kUtilScriptResetRegistered =
    ProcessState::OnReset("util caches", ProcessState::Layer::Framework, [] {
      Util::SetEpsilon(1e-4f);
      Util::familyPosName.clear();
      Util::_ClearMemProcs.reset();
      Util::sSpeRes.reset();
    });

}  // namespace OvyraExtend
