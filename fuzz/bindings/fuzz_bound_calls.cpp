// Script values made from the input, passed to every member of every bound class in a live
// client state (the world managers on the manager object, a local player): each class that
// Kit::Describe reports, so classes bound later are covered as they land. A call picks a
// member, a receiver (the class table, a live handle of the class, a destroyed handle, a
// handle of another class, nil or none) and up to 12 values, and runs twice: through the
// script path (a protected call of the registered member, in a state whose class tables
// hold the raising forms) and as the flagged form called directly (a state whose class
// tables hold the flagged forms behind the wrapper). After each: the stack as it was; a
// script-path call gives values or an error with a text; a direct call gives true and
// values or false and a text. An input starting with 0xFF is a script snippet instead, run
// in the raising state (the case tables' snippets are the seeds: scripts/case-seeds).
//
// Members that would block or leave the process run only against what returns at once:
// the headless engine's quit and debug break do nothing, the table loader's stop joins no
// thread here. Nothing leaves 127.0.0.1: every HTTP(S) request goes to a closed local port.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "actors/ActorMgr.h"
#include "app/AppBindings.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "engine/ui/UIElements.h"
#include "engine_bindings/BindOvyra.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "fuzz/support/InputReader.h"
#include "fx/EffectManager.h"
#include "fx/SettingManager.h"
#include "fx/SoundManager.h"
#include "fx/UIEffectManager.h"
#include "plot/PlotManager.h"
#include "scene/QualityManager.h"
#include "scene/ShaderManager.h"
#include "script_api/Export2Lua.h"
#include "script_api/LuaCSVObject.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithBind.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/KorvalithSvr.h"

namespace {

using namespace OvyraEngine;
using namespace OvyraExtend;
using Korvalith::KorvalithObject;
namespace Kit = Korvalith::Kit;

struct Member {
  std::string owner, name;
  bool isStatic = false, call = false, get = false, set = false;
};

// A script state with every registration list bound, its class tables holding the forms
// `compiled` asks for.
struct BoundState {
  Ref<Korvalith::KorvalithState> state;
  lua_State* L = nullptr;
  void Open(bool compiled) {
    KorvalithObject::compiledMembers = compiled;
    state = MakeRef<Korvalith::KorvalithState>(0);
    L = state->L();
    KorvalithObject::init(L);
    for (const char* list : Korvalith::KorvalithSvr::kBindLists)
      for (auto bind : Korvalith::BindLists::GetBindList(kGameModule, list)) bind(L);
    Export2Lua::Export(L);
    KorvalithObject::compiledMembers = true;
    luaL_dostring(L,
                  "fns = { function() end, function(v) return v end, function() error('no') end }\n"
                  "co = coroutine.create(function() end)\n"
                  "local ok, ffi = pcall(require, 'ffi') cd = ok and ffi.new('int[1]') or false\n"
                  "vmeta = setmetatable({}, { __index = function() return 1 end })\n"
                  "function callS(o, k, ...) return o[k](...) end\n"
                  "function callM(o, k, ...) return o[k](o, ...) end\n"
                  "function get(o, k) return o[k] end\n"
                  "function set(o, k, v) o[k] = v end\n"
                  // the raw member found the way the lookup finds it, for the direct call
                  "function find(o, k) local t = getmetatable(o) while t do local f = rawget(t, k) "
                  "if f ~= nil then return f end t = rawget(t, '__parent') end end\n"
                  "sandbox = setmetatable({ os = false, io = false, debug = false, package = false, require = false, "
                  "dofile = false, loadfile = false, load = false, loadstring = false, jit = false, module = false, "
                  "getfenv = false, setfenv = false, _G = false }, { __index = _G, __metatable = false })");
    lua_settop(L, 0);
  }
};

// A table loaded from text with its key lookups, as the script API's loader makes it.
Ref<LuaCSVObject> CsvTable(const char* text, const char* key) {
  auto doc = MakeRef<CSVDocument>();
  doc->LoadFromString(text, true);
  auto o = MakeRef<LuaCSVObject>();
  o->Loader = doc;
  o->Name = key;
  o->KeyCol = doc->GetColumn(std::string(key));
  if (o->KeyCol) o->Indexer = o->KeyCol->CreateIndexer();
  if (o->KeyCol && o->KeyCol->Type() == CSVDocument::ValueType::String)
    for (int32_t r = 0; r < doc->RowCount(); ++r) o->StringKeys->Set(o->KeyCol->GetString(r), r);
  return o;
}

struct World {
  World() {
    Debug::SetEcho(false);
    // Every request that is not for the loopback goes to a closed local port.
    for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
      setenv(v, "http://127.0.0.1:9", 1);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    auto gm = GameObject::Create("GameManager");
    EngineObject::DontDestroyOnLoad(gm.Get());
    auto canvas = GameObject::Create("Canvas");
    EngineObject::DontDestroyOnLoad(canvas.Get());
    canvas->AddComponent<RectTransform>();
    AppFacade* f = AppFacade::Instance();
    Ref<SettingManager> settings = f->AddManager<SettingManager>(ManagerName::Setting);
    Ref<SoundManager> sound = f->AddManager<SoundManager>(ManagerName::Sound);
    sound->loadClip = [](const std::string&, bool, bool, const std::string&,
                         std::function<bool(Ref<AudioClip>)> done) { done(nullptr); };
    Ref<ShaderManager> shaders = f->AddManager<ShaderManager>(ManagerName::Shader);
    Ref<QualityManager> quality = f->AddManager<QualityManager>(ManagerName::Quality);
    Ref<EffectManager> effects = f->AddManager<EffectManager>(ManagerName::Effect);
    effects->loadAsset = [](const std::string&, const std::string&,
                            std::function<void(const ResourceManager::Objects&)> done) { done(nullptr); };
    f->AddManager<PlotManager>(ManagerName::Plot);
    ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                         std::function<void(const ResourceManager::Objects&)> done) { done(nullptr); };
    ActorMgr::localPlayerId = 1;
    me = MakeRef<LocalPlayer>();
    me->Init(ActorType::ePlayer, 1, 1, 0);
    ActorMgr::localPlayer = me;
    EngineObject::DontDestroyOnLoad(me->gameObject.Get());
    gone = GameObject::Create("gone");
    EngineObject::DestroyImmediate(gone.Get());
    live = {settings, sound, shaders, quality, effects, me->gameObject, Ref<Object>(me->gameObject->transform()), canvas};

    OvyraExtend::RegisterGameBindings();
    raising.Open(true);
    flagged.Open(false);
    // Two loaded tables of other sizes and key kinds, as live values and as the snippets'
    // CSV_A and CSV_B: whatever parts are swapped between them, no read leaves a table.
    Ref<LuaCSVObject> csvA = CsvTable("nId:int,sName:string\n1,a\n2,b\n3,c\n", "nId");
    Ref<LuaCSVObject> csvB = CsvTable("nId:int,sName:string\n7,z\n", "sName");
    for (const Ref<LuaCSVObject>& t : {csvA, csvB})
      live.insert(live.end(), {t, t->Loader, t->KeyCol, t->StringKeys});
    KorvalithObject::pushObject(raising.L, csvA.Get());
    lua_setglobal(raising.L, "CSV_A");
    KorvalithObject::pushObject(raising.L, csvB.Get());
    lua_setglobal(raising.L, "CSV_B");
    // Every class the live state reports, by the script name its registration kept.
    std::set<std::string> classes;
    lua_State* L = raising.L;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
      if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "__scriptname");
        if (lua_type(L, -1) == LUA_TSTRING) classes.insert(lua_tostring(L, -1));
        lua_pop(L, 1);
      }
      lua_pop(L, 1);
    }
    for (const std::string& cls : classes)
      for (const Kit::MemberFace& m : Kit::Describe(L, cls)) members.push_back({cls, m.name, m.isStatic, m.call, m.get, m.set});
  }
  Ref<LocalPlayer> me;
  Ref<GameObject> gone;
  std::vector<Ref<Object>> live;
  BoundState raising, flagged;
  std::vector<Member> members;
};

using Reader = fuzz_support::InputReader;

// One script value from the menu; false for "none" (nothing pushed: the values end).
bool PushValue(World& w, lua_State* L, Reader& r, int depth) {
  static const double kNumbers[] = {0, -1, 2147483648.0, 9007199254740992.0, 9223372036854775808.0, NAN, INFINITY,
                                    -INFINITY, 0.5, 65536, 4294967295.0, -2147483649.0};
  static const char* const kTexts[] = {"", "x", "12", "-1", "0x10", "City01", "../x", "\xff\xfe",
                                       "http://127.0.0.1:9/x", "a.b"};
  switch (r.Byte() % 16) {
    case 0: return false;
    case 1: lua_pushnil(L); break;
    case 2: lua_pushboolean(L, r.Byte() & 1); break;
    case 3: lua_pushnumber(L, kNumbers[r.Byte() % (sizeof kNumbers / sizeof kNumbers[0])]); break;
    case 4: lua_pushnumber(L, r.Number()); break;
    case 5: lua_pushstring(L, kTexts[r.Byte() % (sizeof kTexts / sizeof kTexts[0])]); break;
    case 6: {
      static const std::string big(64 * 1024, 'a');
      lua_pushlstring(L, big.data(), big.size());
      break;
    }
    case 7: {
      lua_getglobal(L, "fns");
      lua_rawgeti(L, -1, 1 + r.Byte() % 3);
      lua_remove(L, -2);
      break;
    }
    case 8: {
      // empty, vector-shaped, {"+=", f}, {"-=", f}, {x, f}, values, or named values: the keys
      // of the option tables members read (a show image's), any value under each
      const uint8_t kind = r.Byte() % 7;
      lua_newtable(L);
      if (kind == 1) {
        for (int i = 1; i <= 3; ++i) {
          lua_pushnumber(L, i);
          lua_rawseti(L, -2, i);
        }
      } else if (kind >= 2 && kind <= 4) {
        if (kind != 4)
          lua_pushstring(L, kind == 2 ? "+=" : "-=");
        else if (!PushValue(w, L, r, depth + 1))
          lua_pushnil(L);
        lua_rawseti(L, -2, 1);
        lua_getglobal(L, "fns");
        lua_rawgeti(L, -1, 1);
        lua_remove(L, -2);
        lua_rawseti(L, -2, 2);
      } else if (kind == 5 && depth < 2) {
        for (int i = 1, n = r.Byte() % 4; i <= n; ++i)
          if (PushValue(w, L, r, depth + 1)) lua_rawseti(L, -2, i);
      } else if (kind == 6 && depth < 2) {
        static const char* const kKeys[] = {"nModelId", "nBodyId", "nWeaponId", "nBackId", "nWingsId", "parent",
                                            "width", "height", "tVect", "bShowBg", "nScale", "tShowIdInfo",
                                            "bReplaceEffectMatieral", "sPoint", "sAnim"};
        for (int i = 0, n = r.Byte() % 8; i < n; ++i) {
          lua_pushstring(L, kKeys[r.Byte() % (sizeof kKeys / sizeof kKeys[0])]);
          if (!PushValue(w, L, r, depth + 1)) lua_pushboolean(L, 1);
          lua_rawset(L, -3);
        }
        // now and then behind a metatable, which raw reads must not consult
        if (r.Byte() & 1) {
          lua_getglobal(L, "vmeta");
          lua_getmetatable(L, -1);
          lua_remove(L, -2);
          lua_setmetatable(L, -2);
        }
      }
      break;
    }
    case 9: lua_getglobal(L, "vmeta"); break;
    case 10: lua_pushlightuserdata(L, &w); break;
    case 11: lua_getglobal(L, "co"); break;
    case 12: lua_getglobal(L, "cd"); break;
    case 13: KorvalithObject::pushObject(L, Box(Vector3(static_cast<float>(r.Number()), 0, 1)).Get()); break;
    case 14: KorvalithObject::pushObject(L, w.gone.Get()); break;
    default: KorvalithObject::pushObject(L, w.live[r.Byte() % w.live.size()].Get()); break;
  }
  return true;
}

// The receiver: 0 the class table, 1 a live handle, 2 a destroyed one, 3 nil, 4 none; a
// live handle is any of the live objects (of the class or of another). False for none.
bool PushReceiver(World& w, lua_State* L, const Member& m, uint8_t kind) {
  switch (kind % 5) {
    case 0: {
      // the class table along its dotted name
      lua_pushvalue(L, LUA_GLOBALSINDEX);
      size_t start = 0;
      while (lua_istable(L, -1)) {
        size_t dot = m.owner.find('.', start);
        std::string part = m.owner.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        lua_getfield(L, -1, part.c_str());
        lua_remove(L, -2);
        if (dot == std::string::npos) break;
        start = dot + 1;
      }
      return true;
    }
    case 1: KorvalithObject::pushObject(L, w.live[kind / 5 % w.live.size()].Get()); return true;
    case 2: KorvalithObject::pushObject(L, w.gone.Get()); return true;
    case 3: lua_pushnil(L); return true;
    default: return false;
  }
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The script path: values, or an error with a text; the stack as it was.
void ScriptPath(World& w, const Member& m, uint8_t receiver, const std::vector<uint8_t>& args) {
  lua_State* L = w.raising.L;
  const int top = lua_gettop(L);
  const bool isCall = m.call;
  const char* how = isCall ? (receiver % 2 ? "callM" : "callS") : (m.set && (receiver & 8) ? "set" : "get");
  lua_getglobal(L, how);
  if (!PushReceiver(w, L, m, receiver)) lua_pushnil(L);
  lua_pushstring(L, m.name.c_str());
  int n = 2;
  Reader r{args.data(), args.size()};
  const int most = std::strcmp(how, "get") == 0 ? 0 : std::strcmp(how, "set") == 0 ? 1 : 12;
  for (int i = 0; i < most && r.More() && PushValue(w, L, r, 0); ++i) ++n;
  if (lua_pcall(L, n, LUA_MULTRET, 0) != 0) Check(lua_type(L, -1) == LUA_TSTRING);
  lua_settop(L, top);
  Check(lua_gettop(L) == top);
}

// The flagged form called directly: true and values, or false and a text.
void DirectPath(World& w, const Member& m, uint8_t receiver, const std::vector<uint8_t>& args) {
  lua_State* L = w.flagged.L;
  const int top = lua_gettop(L);
  // The registered entry, found from the receiver's tables.
  lua_getglobal(L, "find");
  if (!PushReceiver(w, L, m, receiver % 5 == 4 ? 0 : receiver)) lua_pushnil(L);
  lua_pushstring(L, m.name.c_str());
  if (lua_pcall(L, 2, 1, 0) != 0 || !lua_isfunction(L, -1)) {
    lua_settop(L, top);
    return;
  }
  lua_CFunction flaggedForm = KorvalithObject::WrappedFunction(L, -1);
  lua_settop(L, top);
  if (!flaggedForm) return;  // a plain function of the machinery
  lua_pushcfunction(L, flaggedForm);
  int n = 0;
  if (PushReceiver(w, L, m, receiver)) ++n;
  Reader r{args.data(), args.size()};
  for (int i = 0; i < 12 && r.More() && PushValue(w, L, r, 0); ++i) ++n;
  if (lua_pcall(L, n, LUA_MULTRET, 0) == 0) {
    const int results = lua_gettop(L) - top;
    Check(results >= 1 && lua_type(L, top + 1) == LUA_TBOOLEAN);
    if (!lua_toboolean(L, top + 1)) Check(results >= 2 && lua_type(L, top + 2) == LUA_TSTRING);
  } else {
    // a raw entry may raise; its text is a string
    Check(lua_type(L, -1) == LUA_TSTRING);
  }
  lua_settop(L, top);
  Check(lua_gettop(L) == top);
}

// A snippet of script text under a protected call, in an environment without the files,
// the process and the loaders (bytecode is never loaded: LuaJIT does not verify it).
void Snippet(World& w, const uint8_t* data, size_t size) {
  lua_State* L = w.raising.L;
  const int top = lua_gettop(L);
  if (size > 0 && data[0] == 0x1B) return;
  if (luaL_loadbuffer(L, reinterpret_cast<const char*>(data), size, "=seed") == 0) {
    lua_getglobal(L, "sandbox");
    lua_setfenv(L, -2);
    lua_pcall(L, 0, 0, 0);
  }
  lua_settop(L, top);
  Check(lua_gettop(L) == top);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World w;
  if (w.members.empty()) __builtin_trap();
  if (size > 0 && data[0] == 0xFF) {
    Snippet(w, data + 1, size - 1);
  } else {
    Reader r{data, size};
    for (int calls = 0; r.More() && calls < 8; ++calls) {
      const Member& m = w.members[(r.Byte() | r.Byte() << 8) % w.members.size()];
      const uint8_t receiver = r.Byte();
      const size_t take = r.Byte() % 64;
      std::vector<uint8_t> args;
      for (size_t i = 0; i < take && r.More(); ++i) args.push_back(r.Byte());
      ScriptPath(w, m, receiver, args);
      DirectPath(w, m, receiver, args);
    }
  }
  Engine::Frame(0.05f);
  w.raising.state->checkRef();
  w.flagged.state->checkRef();
  return 0;
}
