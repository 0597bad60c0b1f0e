// Network dispatch, gates, runtime settings, tweens, clocks and small utilities.
#include <chrono>
#include <ctime>

#include "actors/ActorMgr.h"
#include "actors/GateObj.h"
#include "engine/Application.h"
#include "engine/Time.h"
#include "engine/core/Clock.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/LogFilter.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/SystemDefine.h"
#include "interop/Vade.h"
#include "net/NetworkManager.h"
#include "platform/PhoneState.h"
#include "resources/ResourceLoaderManager.h"
#include "resources/ResourceManager.h"
#include "script_api/Export2Lua.h"

namespace OvyraExtend {

using namespace OvyraEngine;

void Export2Lua::StopDispatch() { NetworkManager::Dispatch(false); }
void Export2Lua::StartDispatch() { NetworkManager::Dispatch(true); }
void Export2Lua::OnDisconnect() { ActorMgr::OnDisconnect(); }

uint32_t Export2Lua::GetGateGlobalId(uint32_t nGateId) {
  GateObj* g = ActorMgr::GetGate(nGateId);
  // An unknown gate gives 0 instead of an error, and SetGateState ignores one.
  return g ? g->globalId() : 0;
}

void Export2Lua::SetGateState(uint32_t nGateId, bool bVisibleState) {
  if (GateObj* g = ActorMgr::GetGate(nGateId)) g->SetVisible(bVisibleState);
}

int32_t Export2Lua::GetPingVal(const std::string& serverIp) { return PhoneState::instance()->GetPingVal(serverIp); }

// The counter is an optional hook; without it the rate reads 0.
float Export2Lua::GetFpsCount() { return currentFps ? static_cast<float>(currentFps()) : 0.0f; }

void Export2Lua::SetLogType(LogType eType) {
  // Logged before the filter changes, since the new setting could suppress the line itself.
  Debug::Log(std::string("Export2lua.SetLogType") + LogTypeName(eType));
  LogFilter::Set(eType);
}

void Export2Lua::SetViewProcess(float progress) {
  if (viewProgress) viewProgress(progress);
}

int32_t Export2Lua::GetWatchFileTotalSize() { return Game::ResourceLoader::ResourceLoaderManager::GetWatchFileTotalSize(); }
int32_t Export2Lua::GetWatchFileDownloadedSize() { return Game::ResourceLoader::ResourceLoaderManager::GetWatchFileDowloadedSize(); }

void Export2Lua::ResourceDownLoadToggleWifi(bool bToggle) {
  ResourceManager* m = AppFacade::LiveManager<ResourceManager>(ManagerName::Resource);
  // A missing manager throws here, so the script learns that its setting was not applied.
  if (!m) throw NullReferenceException("no resource manager");
  m->SetToggleWifi(bToggle);
}

// Any nonzero number switches it on. The flag is static, so no live manager is needed.
void Export2Lua::PreLoadEnable(int32_t enable) { ResourceManager::Running = enable != 0; }
bool Export2Lua::IsUsingCrc() { return SystemDefine::usingCrc; }

void Export2Lua::KillFerlow(Tween* tween, bool doComplete) {
  if (!tween) throw NullReferenceException("tween");
  // Must come before Kill: a recyclable tween could go back to the pool and be reused while the
  // script still holds this pointer.
  tween->SetRecyclable(false);
  tween->Kill(doComplete);
}

void Export2Lua::SetTweenEase(Tween* tween, Ease ease) {
  if (!tween) throw NullReferenceException("tween");
  tween->SetEase(ease);
}

float Export2Lua::GetTime() { return Time::time(); }

// Returns only the milliseconds within the current second, from 0 to 999, not a date.
int32_t Export2Lua::GetDateTime() {
  const int64_t ms = Clock::Get().UnixMs();
  // The remainder of a negative time is negative in C++, so 1000 is added and the remainder taken
  // again. 1700000000123 gives 123, and -1 gives 999.
  return static_cast<int32_t>(((ms % 1000) + 1000) % 1000);
}

uint64_t Export2Lua::GetRealTime() { return static_cast<uint64_t>(Vade::GetRealTime()); }

uint32_t Export2Lua::AndOperation(uint32_t nNum1, uint32_t nNum2) { return nNum1 & nNum2; }
uint32_t Export2Lua::OrOperation(uint32_t nNum1, uint32_t nNum2) { return nNum1 | nNum2; }
// Goes by Alive and not by the pointer alone, so scripts use the same test as the native code.
bool Export2Lua::IsNull(Object* testObject) { return !Alive(testObject); }

// The debug break pauses only under an editor, which this build never runs in.
void Export2Lua::Break() {}

int64_t Export2Lua::GetVersion() { return SystemDefine::appId; }

void Export2Lua::LuaLoadComplete() {
  // An optional hook, skipped when nothing has set it.
  if (luaLoadComplete) luaLoadComplete();
}

void Export2Lua::ApplicationQuit() { Application::Quit(); }

// The raw Lua form of the function of the same name. An exception is logged and must not pass into
// Lua, so the script then gets an empty string and there is one result in either case.
int Export2Lua::GetSettingQualityRuleValue(lua_State* L) {
  std::string rule;
  try {
    rule = GetSettingQualityRuleValue();
  } catch (const std::exception& e) {
    Debug::LogError(Format("GetSettingQualityRuleValue: {0}", ExceptionText(e)));
  }
  lua_pushlstring(L, rule.data(), rule.size());
  return 1;
}

}  // namespace OvyraExtend
