#include "script_bridge/KorvalithState.h"

#include <cstring>

#include "engine/core/Boxed.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithTrace.h"
#include "script_bridge/LuaVar.h"

namespace Korvalith {

using LuaInterface::LuaDLL;
using OvyraEngine::Debug;
using OvyraEngine::Exception;

LoaderDelegate KorvalithState::loaderDelegate;
OutputDelegate KorvalithState::logDelegate;
OutputDelegate KorvalithState::errorDelegate;
KorvalithState* KorvalithState::main = nullptr;
LuaCSFunction KorvalithState::errorFunc = &KorvalithState::errorReport;
std::function<std::optional<std::vector<uint8_t>>(const std::string&)> KorvalithState::builtinLoader;
std::unordered_map<lua_State*, KorvalithState*>& KorvalithState::statemap =
    *new std::unordered_map<lua_State*, KorvalithState*>();
lua_State* KorvalithState::oldptr = nullptr;
KorvalithState* KorvalithState::oldstate = nullptr;

namespace {

// The wrapper factory: given a native function f, a function that calls f with all its
// arguments, asserts its leading flag (false raises the message that follows it) and
// returns the rest. The assertion is done natively by Assertion, so a bound call costs one
// extra C call rather than a Lua frame with varargs.
const char* const kWrapperFactory = R"(
local assertion = ...
return function(f) return assertion(f) end
)";

int AssertFlag(lua_State* L) {
  auto f = reinterpret_cast<lua_CFunction>(lua_touserdata(L, lua_upvalueindex(1)));
  int n = 0;
  {
    // A raw entry may throw: its text becomes the script error, raised below once the
    // function's frames are gone. A script error raised inside f is no std::exception
    // and passes through.
    std::string thrown;
    bool threw = false;
    try {
      n = f(L);
    } catch (const std::exception& e) {
      thrown = KorvalithObject::FailureText(L, e, f);
      threw = true;
    }
    if (threw) {
      lua_pushlstring(L, thrown.data(), thrown.size());
      thrown = std::string();
      return lua_error(L);
    }
  }
  // No result at all is no true flag: the function's work is done, the call fails.
  if (n <= 0) {
    lua_pushliteral(L, "assertion failed!");
    return lua_error(L);
  }
  int flag = lua_gettop(L) - n + 1;
  // The results are the values above the flag; the flag itself is simply left below them.
  if (lua_toboolean(L, flag)) return n - 1;
  // f has returned: no native frame of it is left for the error to cross.
  if (n < 2 || lua_isnil(L, flag + 1)) {
    lua_pushliteral(L, "assertion failed!");
  } else {
    lua_pushvalue(L, flag + 1);
  }
  return lua_error(L);
}

int MakeAssertion(lua_State* L) {
  if (!lua_iscfunction(L, 1)) return luaL_typerror(L, 1, "C function");
  lua_pushlightuserdata(L, reinterpret_cast<void*>(lua_tocfunction(L, 1)));
  lua_pushcclosure(L, &AssertFlag, 1);
  return 1;
}

// The failing resume of a coroutine logs the coroutine's own traceback.
const char* const kResumeChunk = R"(
local nativeLog = ...
local resume, traceback = coroutine.resume, debug.traceback
local function pass(co, ok, ...)
  if not ok then
    local text = traceback(co, (...))
    local engine = rawget(_G, "OvyraEngine")
    local dbg = type(engine) == "table" and engine.Debug
    local log = dbg and dbg.LogError
    if log then log(text) else nativeLog(text) end
  end
  return ok, ...
end
coroutine.resume = function(co, ...)
  return pass(co, resume(co, ...))
end
)";

const char* const kJitChunk =
    "if jit then require('jit.opt').start('sizemcode=256','maxmcode=256') for i=1,1000 do end end";

int NativeLogError(lua_State* L) {
  size_t n = 0;
  const char* s = lua_tolstring(L, 1, &n);
  Debug::LogError(std::string_view(s ? s : "", n));
  return 0;
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t dot = path.find('.', start);
    parts.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

// (root, key, split [, value]): walks a dotted path (or one key) with lua_gettable; with a
// value, assigns the last step instead. Runs protected: metamethods may raise.
int PathAccess(lua_State* L) {
  bool set = lua_gettop(L) >= 4;
  bool split = lua_toboolean(L, 3);
  lua_pushvalue(L, 1);  // current table
  if (split && lua_type(L, 2) == LUA_TSTRING) {
    size_t len = 0;
    const char* s = lua_tolstring(L, 2, &len);
    std::string_view path(s, len);
    size_t start = 0;
    while (true) {
      size_t dot = path.find('.', start);
      std::string_view part = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
      bool last = dot == std::string_view::npos;
      lua_pushlstring(L, part.data(), part.size());
      if (last && set) {
        lua_pushvalue(L, 4);
        lua_settable(L, -3);
        return 0;
      }
      lua_gettable(L, -2);
      lua_remove(L, -2);
      if (last) return 1;
      if (lua_isnil(L, -1)) return 1;
      start = dot + 1;
    }
  }
  lua_pushvalue(L, 2);
  if (set) {
    lua_pushvalue(L, 4);
    lua_settable(L, -3);
    return 0;
  }
  lua_gettable(L, -2);
  return 1;
}

}  // namespace

// ---- opening

KorvalithState::KorvalithState(int) {
  mainThread_ = std::this_thread::get_id();
  L_ = luaL_newstate();
  if (!L_) throw Exception("Can't create lua state");
  statemap[L_] = this;
  if (!main) main = this;
  ObjectCache::make(L_);
  lua_atpanic(L_, &panicCallback);
  luaL_openlibs(L_);
  int st = luaL_loadstring(L_, kWrapperFactory);
  if (st == 0) {
    lua_pushcfunction(L_, &MakeAssertion);
    st = ::lua_pcall(L_, 1, 1, 0);
  }
  if (st != 0) {
    std::string msg = lua_tostring(L_, -1);
    CloseVm();
    throw Exception("Can't build the function wrapper: " + msg);
  }
  PCallCSFunctionRef = luaL_ref(L_, LUA_REGISTRYINDEX);
  pcall(L_, &init);
}

KorvalithState::~KorvalithState() {
  // Nothing can reach a state whose object is gone; free its VM even if it is not the main one.
  if (L_) CloseVm();
  adaptedCells_.clear();
  callableStorage_->Close();
}

int KorvalithState::init(lua_State* L) {
  return ProtectRaise(L, [](lua_State* L) {
    lua_pushlightuserdata(L, L);
    lua_setfield(L, LUA_GLOBALSINDEX, "__main_state");
    lua_pushcfunction(L, &print);
    lua_setfield(L, LUA_GLOBALSINDEX, "print");
    lua_pushcfunction(L, &pcallFn);
    lua_setfield(L, LUA_GLOBALSINDEX, "pcall");
    pushcsfunction(L, &import);
    lua_setfield(L, LUA_GLOBALSINDEX, "import");

    if (luaL_loadbuffer(L, kResumeChunk, std::strlen(kResumeChunk), "temp buffer") != 0) return lua_error(L);
    lua_pushcfunction(L, &NativeLogError);
    lua_call(L, 1, 0);
    if (luaL_loadbuffer(L, kJitChunk, std::strlen(kJitChunk), "temp buffer") != 0) return lua_error(L);
    lua_call(L, 0, 0);

    pushcsfunction(L, &dofile);
    lua_setfield(L, LUA_GLOBALSINDEX, "dofile");
    pushcsfunction(L, &loadfile);
    lua_setfield(L, LUA_GLOBALSINDEX, "loadfile");

    // The bridge's loader runs after the preload searcher and before all others.
    pushcsfunction(L, &loader);
    int loaderIdx = lua_gettop(L);
    lua_getfield(L, LUA_GLOBALSINDEX, "package");
    lua_getfield(L, -1, "loaders");
    int loaders = lua_gettop(L);
    int n = static_cast<int>(lua_objlen(L, loaders));
    for (int i = n; i >= 2; --i) {
      lua_rawgeti(L, loaders, i);
      lua_rawseti(L, loaders, i + 1);
    }
    lua_pushvalue(L, loaderIdx);
    lua_rawseti(L, loaders, 2);
    lua_settop(L, 0);
    return 0;
  });
}

// ---- ownership

lua_State* KorvalithState::L() const {
  if (mainThread_.load() != std::this_thread::get_id()) {
    Debug::LogError("Can't access lua in bg thread");
    throw Exception("Can't access lua in bg thread");
  }
  if (!L_) {
    Debug::LogError("KorvalithState had been destroyed, can't used yet");
    throw Exception("KorvalithState had been destroyed, can't used yet");
  }
  return L_;
}

void KorvalithState::UpdateMainThreadId() { mainThread_ = std::this_thread::get_id(); }

bool KorvalithState::IsLive(const void* handle) {
  auto it = statemap.find(static_cast<lua_State*>(const_cast<void*>(handle)));
  return it != statemap.end() && it->second != nullptr;
}

KorvalithState* KorvalithState::get(lua_State* L) {
  if (!L) return nullptr;
  if (L == oldptr && oldstate) return oldstate;
  if (auto it = statemap.find(L); it != statemap.end()) {
    oldptr = L;
    oldstate = it->second;
    return it->second;
  }
  lua_getfield(L, LUA_GLOBALSINDEX, "__main_state");
  KorvalithState* st = nullptr;
  if (lua_islightuserdata(L, -1)) {
    auto* mainL = static_cast<lua_State*>(lua_touserdata(L, -1));
    if (mainL != L) {
      if (auto it = statemap.find(mainL); it != statemap.end()) st = it->second;
    }
  }
  lua_pop(L, 1);
  return st;
}

// ---- loading and running

std::vector<uint8_t> KorvalithState::CleanUTF8Bom(std::vector<uint8_t> bytes) {
  if (bytes.size() > 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    bytes.erase(bytes.begin(), bytes.begin() + 3);
  return bytes;
}

std::optional<std::vector<uint8_t>> KorvalithState::loadFile(std::string& name) {
  try {
    if (loaderDelegate) return loaderDelegate(name);
    if (builtinLoader) {
      std::string path = name;
      for (auto& c : path)
        if (c == '.') c = '/';
      return builtinLoader(path);
    }
    return std::nullopt;
  } catch (const std::exception& e) {
    const auto* pe = dynamic_cast<const Exception*>(&e);
    throw Exception(pe ? pe->Message() : e.what());
  }
}

bool KorvalithState::doBuffer(std::vector<uint8_t> bytes, const std::string& name, Ref<Object>& result) {
  lua_State* L = this->L();
  bytes = CleanUTF8Bom(std::move(bytes));
  result = nullptr;
  int h = KorvalithObject::pushTry(L);
  std::string chunkName = "@" + name;
  if (LuaDLL::luaL_loadbuffer(L, bytes.data(), bytes.size(), chunkName.c_str()) != 0) {
    std::string err = LuaDLL::ToText(L, -1).value_or("");
    lua_pop(L, 2);
    throw Exception(err);
  }
  if (lua_pcall(L, 0, LUA_MULTRET, h) != 0) {
    lua_pop(L, 2);
    return false;
  }
  lua_remove(L, h);
  result = topObjects(h - 1);
  return true;
}

Ref<Object> KorvalithState::doString(const std::string& text, const std::string& name) {
  Ref<Object> result;
  std::vector<uint8_t> bytes(text.begin(), text.end());
  if (doBuffer(std::move(bytes), name, result)) return result;
  return nullptr;
}

Ref<Object> KorvalithState::doFile(std::string name) {
  auto bytes = loadFile(name);
  if (!bytes) {
    Debug::LogError(OvyraEngine::Format("Can't find {0}", name));
    return nullptr;
  }
  Ref<Object> result;
  if (doBuffer(std::move(*bytes), name, result)) return result;
  return nullptr;
}

Ref<Object> KorvalithState::topObjects(int from) {
  lua_State* L = L_;
  int top = lua_gettop(L);
  int n = top - from;
  if (n <= 0) return nullptr;
  if (n == 1) {
    Ref<Object> o = KorvalithObject::checkVar(L, -1);
    lua_pop(L, 1);
    return o;
  }
  std::vector<Ref<Object>> items;
  items.reserve(static_cast<size_t>(n));
  for (int i = from + 1; i <= top; ++i) items.push_back(KorvalithObject::checkVar(L, i));
  lua_settop(L, from);
  return OvyraEngine::MakeRef<OvyraEngine::ObjectArray>(Object::StaticType(), std::move(items));
}

// ---- paths

namespace {
// Runs PathAccess protected over the values pushed above `base`; throws the error text.
void RunPathAccess(lua_State* L, int base, int nargs, int nresults) {
  lua_pushcfunction(L, &PathAccess);
  lua_insert(L, base + 1);
  if (lua_pcall(L, nargs, nresults, 0) != 0) {
    std::string err = LuaDLL::ToText(L, -1).value_or("error in path access");
    lua_settop(L, base);
    throw Exception(err);
  }
}

// The container (globals or a referenced table) is on top, pushed after `base`.
Ref<Object> ReadPath(lua_State* L, int base, const std::string& path) {
  luaS_pushlstring(L, path.data(), static_cast<int>(path.size()));
  lua_pushboolean(L, 1);
  RunPathAccess(L, base, 3, 1);
  Ref<Object> o = KorvalithObject::checkVar(L, -1);
  lua_settop(L, base);
  return o;
}

void WritePath(lua_State* L, int base, const std::string& path, const Ref<Object>& value) {
  luaS_pushlstring(L, path.data(), static_cast<int>(path.size()));
  lua_pushboolean(L, 1);
  KorvalithObject::pushVar(L, value);
  RunPathAccess(L, base, 4, 0);
  lua_settop(L, base);
}
}  // namespace

Ref<Object> KorvalithState::getObject(const std::string& path) {
  lua_State* L = this->L();
  int top = lua_gettop(L);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  return ReadPath(L, top, path);
}

void KorvalithState::setObject(const std::string& path, const Ref<Object>& value) {
  lua_State* L = this->L();
  int top = lua_gettop(L);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  WritePath(L, top, path, value);
}

Ref<Object> KorvalithState::getObject(int ref, const std::string& path) {
  lua_State* L = this->L();
  int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  return ReadPath(L, top, path);
}

void KorvalithState::setObject(int ref, const std::string& path, const Ref<Object>& value) {
  lua_State* L = this->L();
  int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  WritePath(L, top, path, value);
}

Ref<Object> KorvalithState::getObject(int ref, int index) {
  if (index < 1) throw OvyraEngine::IndexOutOfRangeException("Index was outside the bounds of the array.");
  lua_State* L = this->L();
  int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  if (!lua_istable(L, -1)) {
    lua_settop(L, top);
    return nullptr;
  }
  lua_rawgeti(L, -1, index);
  Ref<Object> o = KorvalithObject::checkVar(L, -1);
  lua_settop(L, top);
  return o;
}

void KorvalithState::setObject(int ref, int index, const Ref<Object>& value) {
  if (index < 1) throw OvyraEngine::IndexOutOfRangeException("Index was outside the bounds of the array.");
  lua_State* L = this->L();
  int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  if (lua_istable(L, -1)) {
    KorvalithObject::pushVar(L, value);
    lua_rawseti(L, -2, index);
  }
  lua_settop(L, top);
}

Ref<Object> KorvalithState::getObject(int ref, const Ref<Object>& key) {
  lua_State* L = this->L();
  int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  KorvalithObject::pushVar(L, key);
  lua_pushboolean(L, 0);
  RunPathAccess(L, top, 3, 1);
  Ref<Object> o = KorvalithObject::checkVar(L, -1);
  lua_settop(L, top);
  return o;
}

void KorvalithState::setObject(int ref, const Ref<Object>& key, const Ref<Object>& value) {
  lua_State* L = this->L();
  int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  KorvalithObject::pushVar(L, key);
  lua_pushboolean(L, 0);
  KorvalithObject::pushVar(L, value);
  RunPathAccess(L, top, 4, 0);
  lua_settop(L, top);
}

Ref<Object> KorvalithState::getObject(lua_State* L, int slot) {
  return KorvalithObject::checkVar(L, LuaDLL::lua_absindex(L, slot));
}

Ref<LuaFunction> KorvalithState::getFunction(const std::string& path) {
  Ref<Object> o = getObject(path);
  return Ref<LuaFunction>(dynamic_cast<LuaFunction*>(o.Get()));
}

namespace {

// The message of the last error seen by CallFunction's handler on this thread; the state's
// error function may consume the message while it reports it.
thread_local std::string lastCallError;

int CallFunctionHandler(lua_State* L) {
  lastCallError = LuaDLL::ToText(L, 1).value_or("(error object is not a string)");
  lua_pushcfunction(L, KorvalithState::errorFunc);
  lua_pushvalue(L, 1);
  lua_call(L, 1, 1);
  return 1;
}

}  // namespace

Ref<Object> KorvalithState::CallFunction(const std::string& path, const std::vector<Ref<Object>>& args) {
  Ref<LuaFunction> f = getFunction(path);
  if (!f) return nullptr;
  lua_State* L = this->L();
  const int top = lua_gettop(L);
  Ref<Object> r;
  std::optional<std::string> failure;
  try {
    // The error function reports the script error first; the caller then gets it as an
    // exception, so that a failed call is never taken for a call without results.
    const int h = KorvalithObject::pushTry(L);
    if (h == 0) {
      f->Dispose();
      return nullptr;  // off the owner thread, already logged
    }
    lua_pop(L, 1);
    lua_pushcfunction(L, &CallFunctionHandler);
    f->push(L);
    for (const auto& a : args) KorvalithObject::pushVar(L, a);
    if (::lua_pcall(L, static_cast<int>(args.size()), LUA_MULTRET, h) != 0) {
      failure = lastCallError;
      lua_settop(L, top);
    } else {
      lua_remove(L, h);
      r = topObjects(h - 1);
    }
  } catch (...) {
    lua_settop(L, top);
    f->Dispose();
    throw;
  }
  f->Dispose();
  if (failure) throw ScriptCallFailed(*failure);
  return r;
}

Ref<LuaTable> KorvalithState::getTable(const std::string& path) {
  Ref<Object> o = getObject(path);
  return Ref<LuaTable>(dynamic_cast<LuaTable*>(o.Get()));
}

// ---- calls

namespace {
int CallTooDeep(lua_State* L) {
  return luaL_error(L, "stack overflow: script calls from native code nested deeper than %d",
                    KorvalithState::kMaxNativeCallDepth);
}
}  // namespace

int KorvalithState::protectedCall(lua_State* L, int nargs, int nresults, int errfunc) {
  KorvalithState* st = get(L);
  if (!st) return ::lua_pcall(L, nargs, nresults, errfunc);
  if (st->nativeCallDepth_ >= kMaxNativeCallDepth) {
    // The called function is swapped for one that fails, so the caller's handler and
    // result handling see an ordinary script error.
    lua_pushcfunction(L, &CallTooDeep);
    lua_replace(L, -(nargs + 2));
  }
  ++st->nativeCallDepth_;
  int status = ::lua_pcall(L, nargs, nresults, errfunc);
  --st->nativeCallDepth_;
  return status;
}

namespace {
// Registry tables: the trace name of each function that has failed (false when it has none),
// keyed by its address; the noted classes, in registration order, as {name, statics, instance}.
constexpr const char* kTraceNamesKey = "__korvalith_tracenames";
constexpr const char* kTraceClassesKey = "__korvalith_traceclasses";

void* TraceKey(LuaCSFunction f) { return reinterpret_cast<void*>(f); }

// Pushes the registry table under key, made on first use.
void PushRegistryTable(lua_State* L, const char* key) {
  lua_getfield(L, LUA_REGISTRYINDEX, key);
  if (lua_istable(L, -1)) return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushvalue(L, -1);
  lua_setfield(L, LUA_REGISTRYINDEX, key);
}

// Whether the value at idx is f or its raising form r, behind the state's wrapper or bare.
bool HoldsFunction(lua_State* L, int idx, LuaCSFunction f, LuaCSFunction r) {
  if (!lua_isfunction(L, idx)) return false;
  LuaCSFunction c = KorvalithObject::WrappedFunction(L, idx);
  if (!c) c = lua_tocfunction(L, idx);
  return c && (c == f || (r && c == r));
}

// The name of f among the member tables of the noted classes, first class first; empty when
// no class holds it. Reads raw only and leaves the stack as it was.
std::string FindTraceName(lua_State* L, LuaCSFunction f) {
  const int top = lua_gettop(L);
  const LuaCSFunction r = KorvalithObject::RaisingFormOf(f);
  std::string found;
  lua_getfield(L, LUA_REGISTRYINDEX, kTraceClassesKey);
  const int classes = lua_gettop(L);
  const int n = lua_istable(L, classes) ? static_cast<int>(lua_objlen(L, classes)) : 0;
  for (int i = 1; i <= n && found.empty(); ++i) {
    lua_settop(L, classes);
    lua_rawgeti(L, classes, i);
    const int entry = lua_gettop(L);
    lua_rawgeti(L, entry, 1);
    size_t len = 0;
    const char* cls = lua_tolstring(L, -1, &len);
    if (!cls) continue;
    const std::string name(cls, len);
    for (int side = 2; side <= 3 && found.empty(); ++side) {
      lua_settop(L, entry);
      lua_rawgeti(L, entry, side);
      const int t = lua_gettop(L);
      if (!lua_istable(L, t)) continue;
      lua_pushnil(L);
      while (found.empty() && lua_next(L, t)) {
        if (lua_type(L, -2) == LUA_TSTRING) {
          const std::string key = lua_tostring(L, -2);
          if (key.rfind("__", 0) == 0) {
            // The constructor; the no-constructor function every class shares has no name.
            if (key == "__call" && HoldsFunction(L, -1, f, r) && lua_tocfunction(L, -1) != &KorvalithObject::noConstructor &&
                KorvalithObject::WrappedFunction(L, -1) != &KorvalithObject::noConstructor)
              found = name + " (constructor)";
          } else if (HoldsFunction(L, -1, f, r)) {
            found = name + "." + key;
          } else if (lua_istable(L, -1)) {
            // A property pair {get, set}.
            lua_rawgeti(L, -1, 1);
            if (HoldsFunction(L, -1, f, r)) found = name + ".get_" + key;
            lua_pop(L, 1);
            lua_rawgeti(L, -1, 2);
            if (found.empty() && HoldsFunction(L, -1, f, r)) found = name + ".set_" + key;
            lua_pop(L, 1);
          }
        }
        lua_pop(L, 1);
      }
    }
  }
  lua_settop(L, top);
  return found;
}
}  // namespace

void NoteTraceClass(lua_State* L, const std::string& name, int statics, int instance) {
  if (name.empty()) return;
  statics = LuaDLL::lua_absindex(L, statics);
  instance = LuaDLL::lua_absindex(L, instance);
  PushRegistryTable(L, kTraceClassesKey);
  lua_createtable(L, 3, 0);
  lua_pushlstring(L, name.data(), name.size());
  lua_rawseti(L, -2, 1);
  lua_pushvalue(L, statics);
  lua_rawseti(L, -2, 2);
  lua_pushvalue(L, instance);
  lua_rawseti(L, -2, 3);
  lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
  lua_pop(L, 1);
}

void KorvalithObject::nameFunction(lua_State* L, LuaCSFunction f, std::string name) {
  if (!f) return;
  PushRegistryTable(L, kTraceNamesKey);
  // A function named twice keeps its first name.
  for (LuaCSFunction g : {f, RaisingFormOf(f)}) {
    if (!g) continue;
    lua_pushlightuserdata(L, TraceKey(g));
    lua_rawget(L, -2);
    const bool named = lua_isstring(L, -1);
    lua_pop(L, 1);
    if (named) continue;
    lua_pushlightuserdata(L, TraceKey(g));
    lua_pushlstring(L, name.data(), name.size());
    lua_rawset(L, -3);
  }
  lua_pop(L, 1);
}

std::string KorvalithObject::FailureText(lua_State* L, const std::exception& e, LuaCSFunction f) {
  std::string text = ErrorText(e);
  if (dynamic_cast<const BareTextException*>(&e) || !lua_checkstack(L, 12)) return text;
  lua_Debug ar;
  if (!f && lua_getstack(L, 0, &ar) && lua_getinfo(L, "f", &ar)) {
    f = lua_tocfunction(L, -1);
    if (LuaCSFunction behind = WrappedFunction(L, -1)) f = behind;
    lua_pop(L, 1);
  }
  if (!f) return text;
  PushRegistryTable(L, kTraceNamesKey);
  lua_pushlightuserdata(L, TraceKey(f));
  lua_rawget(L, -2);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    const std::string name = FindTraceName(L, f);
    lua_pushlightuserdata(L, TraceKey(f));
    if (name.empty())
      lua_pushboolean(L, 0);
    else
      lua_pushlstring(L, name.data(), name.size());
    lua_pushvalue(L, -1);
    lua_insert(L, -3);
    lua_rawset(L, -4);
  }
  size_t n = 0;
  if (const char* name = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &n) : nullptr)
    text.append("\n  at ").append(name, n);
  lua_pop(L, 2);
  return text;
}

LuaCSFunction KorvalithObject::WrappedFunction(lua_State* L, int idx) {
  if (lua_tocfunction(L, idx) != &AssertFlag) return nullptr;
  if (!lua_getupvalue(L, idx, 1)) return nullptr;
  auto f = reinterpret_cast<LuaCSFunction>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return f;
}

void KorvalithState::pushcsfunction(lua_State* L, LuaCSFunction f) {
  KorvalithState* st = get(L);
  if (!st || !st->PCallCSFunctionRef) {
    lua_pushcfunction(L, f);
    return;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, st->PCallCSFunctionRef);
  lua_pushcfunction(L, f);
  lua_call(L, 1, 1);
}

void KorvalithState::pcall(lua_State* L, LuaCSFunction f) {
  int h = KorvalithObject::pushTry(L);
  lua_pushcfunction(L, f);
  if (::lua_pcall(L, 0, 0, h) != 0) lua_pop(L, 1);
  if (h) lua_remove(L, h);
}

// ---- deferred release

void KorvalithState::gcRef(UnRefAction act, int r) {
  std::lock_guard<std::mutex> g(refLock_);
  refQueue_.push_back({act, r});
}

size_t KorvalithState::PendingReleases() const {
  std::lock_guard<std::mutex> g(refLock_);
  return refQueue_.size();
}

bool KorvalithState::WithdrawLastRelease(UnRefAction act, int r) {
  std::lock_guard<std::mutex> g(refLock_);
  if (refQueue_.empty() || refQueue_.back().act != act || refQueue_.back().r != r) return false;
  refQueue_.pop_back();
  return true;
}

void KorvalithState::SetAdaptedCell(int r, std::shared_ptr<OvyraEngine::DelegateCell> cell) {
  if (r <= 0) return;
  const auto i = static_cast<size_t>(r);
  if (i >= adaptedCells_.size()) {
    if (!cell) return;
    adaptedCells_.resize(i + 1);
  }
  adaptedCells_[i] = std::move(cell);
}

void KorvalithState::checkRef() {
  // No lookup of an adapted cell is under way on this thread: what died elsewhere can go.
  if (isMainThread()) callableStorage_->Drain();
  size_t n;
  {
    std::lock_guard<std::mutex> g(refLock_);
    n = refQueue_.size();
  }
  if (n == 0) return;
  lua_State* L = this->L();
  for (size_t i = 0; i < n; ++i) {
    UnrefPair p;
    {
      std::lock_guard<std::mutex> g(refLock_);
      if (refQueue_.empty()) break;
      p = refQueue_.front();
      refQueue_.pop_front();
    }
    p.act(L, p.r);
  }
}

// ---- closing

void KorvalithState::Close() {
  L();  // fails off the owner thread and after an earlier close
  if (this != main) return;
  CloseVm();
}

void KorvalithState::CloseVm() {
  lua_State* L = L_;
  lua_close(L);
  ObjectCache::del(L);
  ObjectCache::clear();
  if (main == this) {
    statemap.clear();
    main = nullptr;
  } else {
    statemap.erase(L);
  }
  oldptr = nullptr;
  oldstate = nullptr;
  L_ = nullptr;
}

void KorvalithState::Dispose() {
  Close();
  if (!IsClosed()) return;
  // The full collection that ends a dispose: releases queued for the closed machine have
  // nothing left to free, and the weak delegate entries point into it.
  {
    std::lock_guard<std::mutex> g(refLock_);
    refQueue_.clear();
  }
  delgateMap.Clear();
  adaptedCells_.clear();
  callableStorage_->Close();
}

// ---- handlers and script globals

int KorvalithState::errorReport(lua_State* L) {
  const char* msg = lua_tostring(L, 1);
  luaL_traceback(L, L, msg ? msg : "(error object is not a string)", 2);
  std::string text = LuaDLL::ToText(L, -1).value_or("");
  Logger::LogError(text);
  if (errorDelegate) errorDelegate(text);
  lua_pop(L, 1);
  return 0;
}

int KorvalithState::panicCallback(lua_State* L) {
  std::string top = LuaDLL::ToText(L, -1).value_or(LuaDLL::typeNameOf(L, -1));
  throw Exception(OvyraEngine::Format("unprotected error in call to Lua API ({0})", top));
}

int KorvalithState::print(lua_State* L) {
  int n = lua_gettop(L);
  lua_getfield(L, LUA_GLOBALSINDEX, "tostring");
  std::string line;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) line += "    ";
    lua_pushvalue(L, -1);
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    size_t len = 0;
    if (const char* s = lua_tolstring(L, -1, &len)) line.append(s, len);
    lua_pop(L, 1);
  }
  lua_settop(L, n);
  if (logDelegate) logDelegate(line);
  return 0;
}

int KorvalithState::pcallFn(lua_State* L) {
  if (lua_type(L, 1) == LUA_TFUNCTION) {
    int st = protectedCall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    lua_pushboolean(L, st == 0);
    lua_insert(L, 1);
    return lua_gettop(L);
  }
  lua_pushboolean(L, 0);
  lua_pushliteral(L, "arg 1 expect function");
  return 2;
}

int KorvalithState::import(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    LuaDLL::luaL_checktype(L, 1, LUA_TSTRING);
    std::string path = lua_tostring(L, 1);
    auto parts = SplitPath(path);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    for (const auto& part : parts) {
      lua_getfield(L, -1, part.c_str());
      lua_remove(L, -2);
      if (!lua_istable(L, -1)) throw Exception(OvyraEngine::Format("expect {0} is type table", part));
    }
    int t = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
      lua_pushvalue(L, -2);
      std::string key = LuaDLL::ToText(L, -1).value_or(LuaDLL::typeNameOf(L, -1));
      lua_pop(L, 1);
      lua_getfield(L, LUA_GLOBALSINDEX, key.c_str());
      bool exists = !lua_isnil(L, -1);
      lua_pop(L, 1);
      if (exists) throw Exception(OvyraEngine::Format("{0} had existed, import can't overload it.", key));
      lua_setfield(L, LUA_GLOBALSINDEX, key.c_str());  // pops the value, keeps the key
    }
    lua_settop(L, 0);
    return KorvalithObject::ok(L);
  });
}

namespace {
// Reads and compiles a script for the loader, loadfile and dofile: 1 when a chunk was
// pushed, 0 when there is no such file; compile errors throw the compiler's message.
int LoadChunk(lua_State* L, std::string& name) {
  auto bytes = KorvalithState::loadFile(name);
  if (!bytes) return 0;
  auto clean = KorvalithState::CleanUTF8Bom(std::move(*bytes));
  std::string chunkName = "@" + name;
  if (LuaDLL::luaL_loadbuffer(L, clean.data(), clean.size(), chunkName.c_str()) != 0) {
    std::string err = LuaDLL::ToText(L, -1).value_or("");
    lua_pop(L, 1);
    throw Exception(err);
  }
  return 1;
}
}  // namespace

int KorvalithState::loader(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    std::string name = LuaDLL::ToText(L, 1).value_or("");
    if (!LoadChunk(L, name)) {
      lua_pushnil(L);
      return KorvalithObject::ok(L, 1);
    }
    return KorvalithObject::ok(L, 1);
  });
}

int KorvalithState::loadfile(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    std::string name = LuaDLL::ToText(L, 1).value_or("");
    std::string asked = name;
    if (!LoadChunk(L, name)) throw Exception(OvyraEngine::Format("Can't find {0}", asked));
    return KorvalithObject::ok(L, 1);
  });
}

int KorvalithState::dofile(lua_State* L) {
  return Protect(L, [](lua_State* L) {
    std::string name = LuaDLL::ToText(L, 1).value_or("");
    std::string asked = name;
    lua_settop(L, 1);
    if (!LoadChunk(L, name)) throw Exception(OvyraEngine::Format("Can't find {0}", asked));
    // Run protected; a run error comes back as our false result, which the wrapper raises.
    if (protectedCall(L, 0, LUA_MULTRET, 0) != 0) {
      lua_pushboolean(L, 0);
      lua_insert(L, -2);
      return 2;
    }
    return KorvalithObject::ok(L, lua_gettop(L) - 1);
  });
}

}  // namespace Korvalith
