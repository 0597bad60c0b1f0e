#include "app/LuaManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "app/AppBindings.h"
#include "app/DemoBindings.h"
#include "app/ServiceUploads.h"
#include "app/ScriptHooks.h"
#include "script_api/Export2Lua.h"
#include "framework/SystemDefine.h"
#include "framework/Util.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Log.h"
#include "net/pb/LuaProtobuf.h"
#include "net/rpc/LuaRpc.h"
#include "script_bridge/KorvalithObject.h"
#include "interop/Vade.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using Korvalith::KorvalithState;
using Korvalith::KorvalithSvr;
namespace fs = std::filesystem;

OVYRA_TYPE_IMPL(LuaManager, Manager, "", kGameModule, kTypeNone)

LuaManager::LuaManager() = default;

LuaManager::~LuaManager() {
  if (rpc_ && Game::LuaRpc::LuaRpc::Installed() == rpc_.get()) Game::LuaRpc::LuaRpc::SetCltLogicLuaRpc(nullptr);
}

void LuaManager::OnDestroy() {
  Export2Lua::CloseAllLocalFiles();
  // The state ends with its manager. Native objects that scripts hold (a tween with its
  // script functions) and that hold the state back would otherwise keep each other alive.
  // A binding still running on its worker writes into the state: it ends first.
  if (svr) svr->joinBind();
  if (luaState && !luaState->IsClosed() && luaState->isMainThread()) luaState->Dispose();
}
void LuaManager::OnApplicationQuit() { Export2Lua::CloseAllLocalFiles(); }

void LuaManager::Awake() {
  // A new script state starts without the previous one's open files.
  Export2Lua::CloseAllLocalFiles();
  RegisterGameBindings();
  svr = MakeRef<KorvalithSvr>(0);
  luaState = svr->luaState;
  rpc_ = std::make_unique<Game::LuaRpc::LuaRpc>(luaState->L());
  Game::LuaRpc::LuaRpc::SetCltLogicLuaRpc(rpc_.get());
}

void LuaManager::InitStart() {
  if (initStarted_) return;
  initStarted_ = true;
  Ref<LuaManager> self(this);
  // The progress goes to the log, once per value.
  auto lastShown = std::make_shared<int>(-1);
  auto progress = [lastShown](int p) {
    if (p == *lastShown) return;
    *lastShown = p;
    Debug::Log(Format("script binding {0}%", p));
  };
  svr->init(
      progress, [self] { self->StartMain(); }, Korvalith::LSF_EXTLIB,
      [self](const std::string& text) {
        // Nothing can run without the bindings: start-up ends here, with the reason.
        self->startError = text;
        Debug::LogError("Script start-up stopped: " + text);
      });
}

void LuaManager::Update() {
  if (!startLoad) return;
  startLoad = false;
  Ref<TaskMgr> tasks = AppFacade::Instance()->GetManager<TaskMgr>(ManagerName::Task);
  if (!Alive(tasks)) {
    Debug::LogError("LuaManager: no task pool to load the scripts on");
    return;
  }
  try {
    tasks->AddTask(MakeRef<LoadLuaTask>(this));
  } catch (const std::exception& e) {
    Debug::LogError("LuaManager: the script load could not be queued: " + ExceptionText(e));
  }
}

void LuaManager::OnMainStart() {
  if (mainStarted_) {
    Debug::LogWarning("LuaManager: Main has started already");
    return;
  }
  mainStarted_ = true;
  if (Ref<TaskMgr> tasks = AppFacade::Instance()->GetManager<TaskMgr>(ManagerName::Task); Alive(tasks)) tasks->Release();
  ScriptHooks::CallGlobal("Main");
  Vade::SetCacheState(false);
}

// ---- script files

std::string LuaManager::ToPackagePath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  if (!path.empty() && path.back() != '/') path += '/';
  return path + "?.lua";
}

std::optional<std::string> LuaManager::FindFile(const std::string& name) const {
  if (name.empty()) return std::string();
  auto endsLua = [](const std::string& s) { return s.size() >= 4 && s.compare(s.size() - 4, 4, ".lua") == 0; };
  if (fs::path(name).is_absolute()) return endsLua(name) ? name : name + ".lua";
  std::string stem = endsLua(name) ? name.substr(0, name.size() - 4) : name;
  for (const std::string& pattern : searchPaths) {
    std::string candidate;
    for (char c : pattern) {
      if (c == '?') candidate += stem;
      else candidate += c;
    }
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> LuaManager::LoaderDelegate(std::string& name) {
  if (fromZip) {
    bool hasExt = name.size() >= 4 && name.compare(name.size() - 4, 4, ".lua") == 0;
    std::string path = Format(hasExt ? "script/{0}" : "script/{0}.lua", name);
    return Vade::GetPkgFileData(path, true);
  }
  std::optional<std::string> path = FindFile(name);
  std::error_code ec;
  if (!path || path->empty() || !fs::is_regular_file(*path, ec)) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  name = fs::absolute(*path, ec).string();
  return bytes;
}

bool LuaManager::ReadDevFile() {
  fs::path file = (devFileDir.empty() ? fs::current_path() : fs::path(devFileDir)) / "ls.txt";
  std::error_code ec;
  fromZip = !fs::exists(file, ec);
  if (fromZip) return false;
  Debug::Log("lua OnStart 3");
  std::ifstream in(file, std::ios::binary);
  std::string root((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A line break after the path is what an editor leaves; it is not part of the root.
  while (!root.empty() && (root.back() == '\n' || root.back() == '\r')) root.pop_back();
  std::transform(root.begin(), root.end(), root.begin(), [](unsigned char c) { return std::tolower(c); });
  if (root.size() >= 5 && root.compare(root.size() - 5, 5, "?.lua") == 0) root.resize(root.size() >= 6 ? root.size() - 6 : 0);
  for (const char* sub : {"Game", "ToLua", "Game\\Client", "Game\\ClientCommon"})
    AddSearchPath(root.empty() ? std::string(sub) : root + "/" + sub);
  return true;
}

// ---- the load task

void LuaManager::LoadLuaTask::OnStart() {
  Debug::Log("lua OnStart");
  KorvalithState* st = mgr->luaState.Get();
  st->UpdateMainThreadId();
  LuaManager* m = mgr.Get();
  KorvalithState::loaderDelegate = [m](std::string& name) { return m->LoaderDelegate(name); };
  KorvalithState::errorFunc = &LoadLuaTask::LuaErrorHandler;
  lua_State* L = st->L();
  LuaInterface::LuaDebugger::Init(L);
  Debug::Log("lua OnStart 2");
  mgr->ReadDevFile();
  Debug::Log("lua OnStart 4");
  Export2Lua::Export(L);
  ActorShowImageUtil::Export(L);
  ExportDemoStage(L);
  // "protobuf" and "parser": LoadPBCProto and the P/p remote-call letters need them.
  Game::LuaPb::Open(L);
  Debug::Log("lua OnStart 5");
  mgr->svr->start(std::string("Main.lua"));
  Debug::Log("lua OnStart 6");
}

void LuaManager::LoadLuaTask::OnFinish() {
  mgr->luaState->UpdateMainThreadId();
  if (!StartError().empty()) Debug::LogError("Loading Main.lua failed: " + StartError());
  mgr->svr->startTick();
  if (onThreadFinish) onThreadFinish();
}

int LuaManager::LoadLuaTask::LuaErrorHandler(lua_State* L) {
  // The script's own traceback becomes the error report (Main::LogError, started on the
  // main thread also when the handler runs on the loading worker).
  std::string trace;
  KorvalithState* st = KorvalithState::get(L);
  if (st && st->RawHandle() == L) {
    try {
      if (Ref<Object> t = Util::PCallMethod("debug", "traceback")) trace = t->ToString();
    } catch (const std::exception&) {
      // No traceback: the standard handler below still logs the message.
    }
  } else {
    // Inside a coroutine the main handle is not to be called; its own stack is the trace.
    luaL_traceback(L, L, nullptr, 1);
    if (const char* t = lua_tostring(L, -1)) trace = t;
    lua_pop(L, 1);
  }
  if (!trace.empty()) LogSaver::Report(trace);
  return LuaInterface::LuaErrorHandler(L);
}

// ---- services for scripts

void LuaManager::AddBundle(const std::string& name, Ref<Object> bundle) {
  size_t slash = name.rfind('/');
  zipMap[slash == std::string::npos ? name : name.substr(slash + 1)] = std::move(bundle);
}

void LuaManager::LoadPBCProto(const std::string& name) {
  std::optional<std::string> text;
  if (SystemDefine::protoPath) {
    std::ifstream in(*SystemDefine::protoPath + name, std::ios::binary);
    if (in) text = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  } else {
    text = Vade::GetPkgFileDataAsString(Format("script/protobufs/{0}", name), true);
  }
  Ref<Object> first = text ? Box(*text) : nullptr;
  Util::CallMethod("parser", "register_text", Util::ScriptArgs{first, Box(name)});
}

// A script error has been reported by the error handler and gives null, as for scripts.
Ref<Object> LuaManager::CallFunction(const std::string& name, const std::vector<Ref<Object>>& args) {
  try {
    return luaState->CallFunction(name, args);
  } catch (const Korvalith::ScriptCallFailed&) {
    return nullptr;
  }
}

void LuaManager::LuaGC() {
  if (luaState && !luaState->IsClosed() && luaState->isMainThread()) lua_gc(luaState->L(), LUA_GCCOLLECT, 0);
}

void LuaManager::Close() {
  for (auto& [name, b] : zipMap)
    if (auto* bundle = dynamic_cast<AssetBundle*>(b.Get())) bundle->Unload(true);
  zipMap.clear();
}

}  // namespace OvyraExtend
