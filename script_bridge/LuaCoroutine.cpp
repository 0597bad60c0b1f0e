/*
 * Lets a script coroutine wait for engine events. uCoroutine.yield passes what to wait for and a
 * resuming callback to Yieldk, then suspends; Yieldk starts yieldReturn on the shared component
 * mb, and when the wait ends that routine calls the callback, which resumes the script. reg has to
 * run first, since Yieldk throws without a live component.
 */
#include "script_bridge/LuaCoroutine.h"


#include "engine/bundle/AssetBundle.h"
#include "engine/web/WebRequest.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"

namespace Korvalith {

using OvyraEngine::Exception;

// Waiting on another script coroutine polls: one-frame waits repeat until its status is dead. The
// library functions are copied into locals, so scripts replacing them later don't change this
// code.
const char* const LuaCoroutine::chunk = R"LUA(
uCoroutine = uCoroutine or {}
local create, running, resume, yield, status = coroutine.create, coroutine.running, coroutine.resume, coroutine.yield, coroutine.status
local Yieldk = OvyraEngine.Yieldk
local error, type = error, type

-- The state's resume reports a coroutine's error, once, with the coroutine's traceback;
-- it never travels into whoever resumed it (the creator, or the callback after a wait).
local function resumeReported(co) resume(co) end

function uCoroutine.create(fn)
  local co = create(fn)
  resumeReported(co)
  return co
end

function uCoroutine.yield(x)
  local co = running()
  if co == nil then error("Can not yield in main thread", 2) end
  if type(x) == "thread" and status(x) ~= "dead" then
    repeat
      Yieldk(nil, function() resumeReported(co) end)
      yield()
    until status(x) == "dead"
  else
    Yieldk(x, function() resumeReported(co) end)
    yield()
  end
end

OvyraEngine.Yield = uCoroutine.yield
)LUA";

// Takes its arguments by value because the routine outlives the call that started it. An object of
// a known kind wins over seconds; 2 waits two seconds, while 0 or a negative number waits one
// frame.
OvyraEngine::Routine LuaCoroutine::yieldReturn(Ref<Object> y, double seconds, Ref<LuaFunction> f) {
  using OvyraEngine::YieldInstruction;
  if (auto* c = dynamic_cast<OvyraEngine::Coroutine*>(y.Get())) {
    Ref<OvyraEngine::Coroutine> held(c);
    co_await held;
  } else if (auto* w = dynamic_cast<YieldInstruction*>(y.Get())) {
    switch (w->kind) {
      case YieldInstruction::Kind::ScaledSeconds: co_await OvyraEngine::WaitForSeconds(w->seconds); break;
      case YieldInstruction::Kind::RealSeconds: co_await OvyraEngine::WaitForSecondsRealtime(w->seconds); break;
      case YieldInstruction::Kind::EndOfFrame: co_await OvyraEngine::WaitForEndOfFrame(); break;
    }
  } else if (auto* op = dynamic_cast<OvyraEngine::AsyncOperation*>(y.Get())) {
    Ref<OvyraEngine::AsyncOperation> held(op);
    co_await held;
  } else if (auto* web = dynamic_cast<OvyraEngine::WebRequest*>(y.Get())) {
    Ref<OvyraEngine::WebRequest> held(web);
    co_await held;
  } else if (seconds > 0) {
    co_await OvyraEngine::WaitForSeconds(static_cast<float>(seconds));
  } else {
    co_await OvyraEngine::NextFrame();
  }
  if (f) f->call();
}

namespace {
int YieldkImpl(lua_State* L) {
  // lua_pushthread pushes in both cases and returns 1 on the main thread, which can't be
  // suspended; hence a pop on each path.
  if (lua_pushthread(L) == 1) {
    lua_pop(L, 1);
    throw Exception("should put Yield call into lua coroutine.");
  }
  lua_pop(L, 1);
  if (!OvyraEngine::Alive(LuaCoroutine::mb)) throw Exception("no component runs script waits");
  double seconds = lua_type(L, 1) == LUA_TNUMBER ? lua_tonumber(L, 1) : 0.0;
  Ref<Object> y(KorvalithObject::checkObj(L, 1));
  Ref<LuaFunction> f;
  if (!lua_isnoneornil(L, 2)) KorvalithObject::checkType(L, 2, f);
  LuaCoroutine::mb->StartCoroutine(LuaCoroutine::yieldReturn(y, seconds, f));
  return KorvalithObject::ok(L);
}
}  // namespace

int LuaCoroutine::Yieldk(lua_State* L) { return Protect(L, &YieldkImpl); }

void LuaCoroutine::reg(lua_State* L, OvyraEngine::ScriptBehaviour* component) {
  mb = Ref<OvyraEngine::ScriptBehaviour>(component);
  // Must precede the chunk, which copies OvyraEngine.Yieldk into a local as it runs.
  KorvalithObject::reg(L, &Yieldk, "Yieldk", "OvyraEngine");
  if (KorvalithState* st = KorvalithState::get(L)) st->doString(chunk, "uCoroutine");
}

}  // namespace Korvalith
