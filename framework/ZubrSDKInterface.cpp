/*
 * Holds the process-wide SDK edition and at most one undelivered login result. RouteLoginResult
 * keeps a result while OnLoginSuc has no handler, and AddLoginSucHandler takes it out and routes
 * it again. ResetSdk drops both along with the handlers of the events.
 */
#include "framework/ZubrSDKInterface.h"

#include "engine/core/ProcessState.h"
#include "framework/SdkEditions.h"
#include "framework/SystemDefine.h"

namespace OvyraExtend {
namespace {
std::unique_ptr<ZubrSDKInterface>& Current() {
  // Never deleted, so it stays usable during static destruction at exit.
  static auto* p = new std::unique_ptr<ZubrSDKInterface>();
  return *p;
}
std::optional<LoginResult>& Pending() {
  static auto* p = new std::optional<LoginResult>();
  return *p;
}

void ResetSdk() {
  Current().reset();
  Pending().reset();
  ZubrSDKInterface::OnInitSuc.Clear();
  ZubrSDKInterface::OnLoginSuc.Clear();
  ZubrSDKInterface::OnSwitchSuc.Clear();
  ZubrSDKInterface::OnLogout.Clear();
  ZubrSDKInterface::OnPaySuc.Clear();
  ZubrSDKInterface::OnRequestPermissionSuc.Clear();
  ZubrSDKInterface::OnGetNotchScreenSuc.Clear();
}
const bool kZubrSDKInterfaceResetRegistered =
    OvyraEngine::ProcessState::OnReset("sdk edition", OvyraEngine::ProcessState::Layer::Framework, &ResetSdk);
}  // namespace

ZubrSDKInterface* ZubrSDKInterface::Instance() {
  auto& c = Current();
  if (!c) c = std::make_unique<SDKInterfaceAndroid>();  // a throwing constructor stores nothing
  return c.get();
}

void ZubrSDKInterface::AssignInstance(std::unique_ptr<ZubrSDKInterface> edition) {
  // When an edition is already held, the one passed in is destroyed with the parameter.
  if (!Current()) Current() = std::move(edition);
}

void ZubrSDKInterface::SetInstance(std::unique_ptr<ZubrSDKInterface> edition) { Current() = std::move(edition); }

std::string ZubrSDKInterface::GetGameCustomParam(const std::string& key) {
  auto it = SystemDefine::sdkCustomParams.find(key);
  return it == SystemDefine::sdkCustomParams.end() ? std::string() : it->second;
}

void ZubrSDKInterface::RouteLoginResult(const LoginResult& result) {
  // Account switches wait here too: OnLoginSuc alone is counted, even if OnSwitchSuc has handlers.
  if (OnLoginSuc.Count() == 0) {
    Pending() = result;
    return;
  }
  if (result.isSwitchAccount)
    OnSwitchSuc.Raise(result);
  else
    OnLoginSuc.Raise(result);
}

void ZubrSDKInterface::AddLoginSucHandler(std::function<void(const LoginResult&)> h, int owner) {
  OnLoginSuc.Add(std::move(h), owner);
  // Goes on only when this handler is the sole one, which also happens again after the earlier
  // ones were removed.
  if (OnLoginSuc.Count() != 1 || !Pending()) return;
  LoginResult kept = std::move(*Pending());
  // Emptied before routing, since a handler may cause a new result to be kept and a later reset
  // would lose it.
  Pending().reset();
  RouteLoginResult(kept);
}

const std::optional<LoginResult>& ZubrSDKInterface::PendingLogin() { return Pending(); }

// Handlers with another tag, such as the default 0, stay. A pending login stays too, for the next
// first handler.
void ZubrSDKInterface::RemoveScriptHandlers() {
  OnInitSuc.RemoveOwned(ScriptOwner);
  OnLoginSuc.RemoveOwned(ScriptOwner);
  OnSwitchSuc.RemoveOwned(ScriptOwner);
  OnLogout.RemoveOwned(ScriptOwner);
  OnPaySuc.RemoveOwned(ScriptOwner);
  OnRequestPermissionSuc.RemoveOwned(ScriptOwner);
  OnGetNotchScreenSuc.RemoveOwned(ScriptOwner);
}

}  // namespace OvyraExtend
