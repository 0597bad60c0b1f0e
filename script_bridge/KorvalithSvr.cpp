/*
 * Starts a Lua VM for the game and then drives it once a frame. Bindings run on a worker thread
 * while a coroutine on a proxy component polls the progress. Once the worker is joined, the owner
 * thread registers timers, coroutines, helpers, value types and optional libraries, and only then
 * does the per-frame tick do any work. The worker and the coroutine share an atomic progress
 * number, a failure flag and an error text under a lock. Settings and the list of extra native
 * libraries come from JSON text assets, where a missing asset or a wrongly typed field leaves the
 * defaults in place.
 */
#include "script_bridge/KorvalithSvr.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "script_bridge/KorvalithHelper.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/LuaCoroutine.h"
#include "script_bridge/LuaTimer.h"
#include "script_bridge/LuaVar.h"

namespace Korvalith {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(LuaSvrProxy, ScriptBehaviour, "Korvalith", kGameModule, kTypeNone)

// ---- settings

KorvalithSetting KorvalithSetting::Parse(const std::string& text) {
  KorvalithSetting s;
  // With exceptions turned off, malformed text yields a discarded value, which is not an object,
  // so the defaults are returned.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return s;
  if (auto it = j.find("eol"); it != j.end() && it->is_string()) s.eol = it->get<std::string>();
  if (auto it = j.find("exportExtensionMethod"); it != j.end() && it->is_boolean()) s.exportExtensionMethod = it->get<bool>();
  if (auto it = j.find("generatePath"); it != j.end() && it->is_string()) s.generatePath = it->get<std::string>();
  if (auto it = j.find("debugPort"); it != j.end() && it->is_number_integer()) {
    int64_t p = it->get<int64_t>();
    // A port outside 1 to 65535 keeps the default: 70000 is ignored without a message.
    if (p > 0 && p < 65536) s.debugPort = static_cast<int>(p);
  }
  if (auto it = j.find("debugIP"); it != j.end() && it->is_string()) {
    std::string ip = it->get<std::string>();
    // Compared by exact text; any other spelling logs a warning and leaves the default address.
    if (ip != "127.0.0.1" && ip != "localhost" && ip != "::1")
      Debug::LogWarning("Korvalith setting: the debugger address " + ip + " is not loopback; using 127.0.0.1");
    else
      s.debugIP = ip;
  }
  return s;
}

const KorvalithSetting& KorvalithSetting::Instance() {
  // Loaded on first use and kept for the life of the process, so a later change to the asset is
  // not seen.
  static const KorvalithSetting s = [] {
    Ref<TextAsset> t = Resources::Load<TextAsset>("setting");
    return t ? Parse(t->text()) : KorvalithSetting();
  }();
  return s;
}

// ---- extra native libraries

Korvalith3rdMeta Korvalith3rdMeta::Parse(const std::string& text) {
  Korvalith3rdMeta m;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    // Empty text counts as no configuration and stays silent; other text that is not an object is
    // logged.
    if (!text.empty()) Debug::LogError("lua3rdmeta: not a JSON object");
    return m;
  }
  auto it = j.find("typesWithAttribtues");
  if (it == j.end() || !it->is_array()) return m;
  for (const auto& e : *it) {
    if (e.is_string()) m.typesWithAttribtues.push_back(e.get<std::string>());
    else Debug::LogError("lua3rdmeta: a class name that is not a string is left out");
  }
  return m;
}

Korvalith3rdMeta Korvalith3rdMeta::Load() {
  Ref<TextAsset> t = Resources::Load<TextAsset>("lua3rdmeta");
  return t ? Parse(t->text()) : Korvalith3rdMeta();
}

namespace {
// class full name -> (library name -> open function)
std::map<std::string, std::map<std::string, LuaCSFunction>>& OfferedLibs() {
  // Built on first call, so Register also works from static initializers that run before this
  // file's own statics are set up.
  static std::map<std::string, std::map<std::string, LuaCSFunction>> v;
  return v;
}
}  // namespace

std::map<std::string, LuaCSFunction> Korvalith3rdDLL::DLLRegFuncs;

void Korvalith3rdDLL::Register(const std::string& className, const std::string& luaName, LuaCSFunction open) {
  OfferedLibs()[className][luaName] = open;
}

void Korvalith3rdDLL::open(lua_State* L) { open(L, Korvalith3rdMeta::Load()); }

// Puts the libraries offered by the listed classes into package.preload, so each open function
// runs only when a script first requires its name. A class that offered nothing is skipped.
void Korvalith3rdDLL::open(lua_State* L, const Korvalith3rdMeta& meta) {
  for (const std::string& cls : meta.typesWithAttribtues) {
    auto it = OfferedLibs().find(cls);
    if (it == OfferedLibs().end()) continue;
    // The map is static and is not cleared between calls: names from earlier calls are installed
    // again, and a later class replaces an earlier one's entry of the same name.
    for (const auto& [name, f] : it->second) DLLRegFuncs[name] = f;
  }
  if (DLLRegFuncs.empty()) return;
  lua_getfield(L, LUA_GLOBALSINDEX, "package");
  lua_getfield(L, -1, "preload");
  for (const auto& [name, f] : DLLRegFuncs) {
    lua_pushcfunction(L, f);
    lua_setfield(L, -2, name.c_str());
  }
  // Empties the whole stack, not just the two tables pushed here, so a caller must not keep values
  // on it across this call.
  lua_settop(L, 0);
}

// ---- value types

const char* const KorvalithValueType::script =
#include "script_bridge/ValueTypeScript.lua.inc"
    ;

void KorvalithValueType::reg(lua_State* L) {
  KorvalithState* st = KorvalithState::get(L);
  if (!st) throw Exception("no script state for the value types");
  st->doString(script, "ValueTypeScript");
}

// ---- server

const char* const KorvalithSvr::kBindLists[4] = {"Korvalith.BindOvyra", "Korvalith.BindOvyraUI", "Korvalith.BindDll",
                                                 "Korvalith.BindCustom"};

KorvalithSvr::KorvalithSvr(int) : luaState(MakeRef<KorvalithState>(0)) {
  // Without a script loader, scripts come from the built-in text assets.
  if (!KorvalithState::builtinLoader) {
    KorvalithState::builtinLoader = [](const std::string& path) -> std::optional<std::vector<uint8_t>> {
      // "ui/login.lua" arrives as "ui/login/lua": the text asset is "ui/login".
      std::string asset = path;
      // The length test leaves a bare "/lua" alone instead of cutting it down to an empty asset
      // name.
      if (asset.size() > 4 && asset.compare(asset.size() - 4, 4, "/lua") == 0) asset.resize(asset.size() - 4);
      Ref<TextAsset> t = Resources::Load<TextAsset>(asset);
      if (!t) return std::nullopt;
      return std::vector<uint8_t>(t->bytes().begin(), t->bytes().end());
    };
  }
}

KorvalithSvr::~KorvalithSvr() { joinBind(); }

void KorvalithSvr::joinBind() {
  // Does nothing when no worker was started or it was already joined, so every exit path may call
  // it.
  if (bindThread_.joinable()) bindThread_.join();
}

std::string KorvalithSvr::bindError() const {
  std::lock_guard<std::mutex> g(errorLock_);
  return bindError_;
}

std::vector<BindFunction> KorvalithSvr::getBindList(const std::string& module, const std::string& fullName) {
  return BindLists::GetBindList(module, fullName);
}

void KorvalithSvr::init(TickCallback tick, CompleteCallback complete, int flag, FailCallback failed) {
  if (!Alive(lgo)) {
    Ref<GameObject> go = GameObject::Create("LuaSvrProxy");
    lgo = go->AddComponent<LuaSvrProxy>();
    EngineObject::DontDestroyOnLoad(go.Get());
  }
  // Fetched here because L() throws off the owner thread; the worker gets the handle as an
  // argument.
  lua_State* L = luaState->L();
  KorvalithObject::init(L);
  // Assigning to a thread that is still joinable ends the process, so an earlier worker is joined
  // first. The resets below must follow the join and precede the new thread, or a leftover 100
  // would complete the start at once.
  joinBind();
  bindProgress.store(0);
  bindFailed_.store(false);
  bindThread_ = std::thread([this, L] { doBind(L); });
  Ref<KorvalithSvr> self(this);
  auto c = [self, L, flag, complete] {
    self->doinit(L, flag);
    if (complete) complete();
    // Runs after the caller's callback, so values that callback left on the stack are reported
    // too.
    self->checkTop();
  };
  lgo->StartCoroutine(waitForBind(std::move(tick), c, std::move(failed)));
}

// Worker thread body. The lists are joined in the order of kBindLists, and the first exception
// stops the remaining functions.
void KorvalithSvr::doBind(lua_State* L) {
  std::vector<BindFunction> all;
  for (const char* name : kBindLists) {
    std::vector<BindFunction> list = getBindList(kGameModule, name);
    all.insert(all.end(), list.begin(), list.end());
  }
  bindProgress.store(2);
  size_t n = all.size();
  try {
    for (size_t i = 0; i < n; ++i) {
      all[i](L);
      bindProgress.store(bindProgressAfter(i, n));
    }
  } catch (const std::exception& e) {
    std::string text = ExceptionText(e);
    std::fprintf(stderr, "%s\n", text.c_str());
    {
      std::lock_guard<std::mutex> g(errorLock_);
      bindError_ = text;
    }
    // Set after the text is stored, so a poller that sees the flag also finds the message.
    bindFailed_.store(true);
    return;
  }
  bindProgress.store(100);
}

Routine KorvalithSvr::waitForBind(TickCallback tick, CompleteCallback complete, FailCallback failed) {
  // Lives in the coroutine frame, so the server outlasts each wait for the next frame.
  Ref<KorvalithSvr> keep(this);
  // One look a frame: the main thread keeps drawing while the worker binds.
  while (true) {
    // The state closed under a running start (its manager went): nothing is left to set up.
    if (luaState->IsClosed()) {
      joinBind();
      co_return;
    }
    int p = bindProgress.load();
    if (tick) tick(p);
    if (p == 100) {
      joinBind();
      // A progress callback gets 100 twice: once from the poll above and once after the worker has
      // ended.
      if (tick) tick(100);
      if (complete) complete();
      co_return;
    }
    if (bindFailed_.load()) {
      joinBind();
      std::string text = bindError();
      Debug::LogError("Script binding failed: " + text);
      if (failed) failed(text);
      co_return;
    }
    co_await NextFrame();
  }
}

void KorvalithSvr::doinit(lua_State* L, int flag) {
  LuaTimer::reg(L);
  LuaCoroutine::reg(L, lgo.Get());
  Helper::reg(L);
  KorvalithValueType::reg(L);
  if (flag & LSF_EXTLIB) luaS_openextlibs(L);
  if (flag & LSF_3RDDLL) Korvalith3rdDLL::open(L);
  if (Alive(lgo)) lgo->state = luaState;
  // Set last, because tick() returns early until the registrations above are done.
  inited = true;
}

// Runs the script file, then calls the global function "main" it may have defined and returns its
// result; null when there is no name or no such function.
Ref<Object> KorvalithSvr::start(const std::optional<std::string>& main) {
  if (!main) return nullptr;
  luaState->doFile(*main);
  Ref<LuaFunction> f = luaState->getFunction("main");
  if (!f) return nullptr;
  Ref<Object> r = f->call();
  f->Dispose();
  return r;
}

void KorvalithSvr::startTick() {
  if (!Alive(lgo)) return;
  Ref<KorvalithSvr> self(this);
  // The callback holds a strong reference, so the server stays alive while it is set. Calling this
  // again replaces the callback and does not tick twice.
  lgo->onUpdate = [self] { self->tick(); };
}

void KorvalithSvr::checkTop() {
  if (luaState->IsClosed() || !luaState->isMainThread()) return;
  lua_State* L = luaState->L();
  int top = lua_gettop(L);
  // Only a change of depth is logged: one value left behind gives one message, not one a frame.
  if (top != errorReported) {
    errorReported = top;
    std::string what = top > 0 ? luaL_typename(L, top) : "no value";
    Debug::LogError(Format("Some function not remove temp value({0}) from lua stack. You should fix it.", what));
  }
}

void KorvalithSvr::tick() {
  if (!inited || luaState->IsClosed() || !luaState->isMainThread()) return;
  checkTop();
  // Releases queued by other threads run here, on the owner thread, before the timers call into
  // scripts.
  luaState->checkRef();
  LuaTimer::tick(Time::deltaTime());
}

}  // namespace Korvalith
