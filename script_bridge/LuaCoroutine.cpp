#include "script_bridge/LuaCoroutine.h"

#include "script_bridge/KorvalithObject.h"

namespace Korvalith {

using OvyraEngine::Exception;

const char* const LuaCoroutine::chunk = R"LUA(
uCoroutine = uCoroutine or {}
local create, running, resume, yield, status = coroutine.create, coroutine.running, coroutine.resume, coroutine.yield, coroutine.status
local Yieldk = OvyraEngine.Yieldk
local traceback, tostring, error, type = debug.traceback, tostring, error, type

local function resumeChecked(co)
  local ok, err = resume(co)
  if not ok then error(traceback(co, tostring(err)), 0) end
end

function uCoroutine.create(fn)
  local co = create(fn)
  resumeChecked(co)
  return co
end

function uCoroutine.yield(x)
  local co = running()
  if co == nil then error("Can not yield in main thread", 2) end
  if type(x) == "thread" and status(x) ~= "dead" then
    repeat
      Yieldk(nil, function() resumeChecked(co) end)
      yield()
    until status(x) == "dead"
  else
    Yieldk(x, function() resumeChecked(co) end)
    yield()
  end
end

OvyraEngine.Yield = uCoroutine.yield
)LUA";

OvyraEngine::Routine LuaCoroutine::yieldReturn(Ref<Object> y, double seconds, Ref<LuaFunction> f) {
  if (auto* c = dynamic_cast<OvyraEngine::Coroutine*>(y.Get())) {
    Ref<OvyraEngine::Coroutine> held(c);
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
  KorvalithObject::reg(L, &Yieldk, "Yieldk", "OvyraEngine");
  if (KorvalithState* st = KorvalithState::get(L)) st->doString(chunk, "uCoroutine");
}

}  // namespace Korvalith
