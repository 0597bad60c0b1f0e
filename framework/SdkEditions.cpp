#include "framework/SdkEditions.h"

#include <nlohmann/json.hpp>

#include "engine/core/TextFormat.h"
#include "framework/PkgDefine.h"
#include "framework/SystemDefine.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
AndroidArgs ToArgs(const std::vector<SdkValue>& values) {
  AndroidArgs args;
  args.reserve(values.size());
  for (const auto& v : values) std::visit([&](const auto& x) { args.push_back(ToAndroidValue(x)); }, v);
  return args;
}
}  // namespace

SDKInterfaceAndroidBase::SDKInterfaceAndroidBase() {
  Ref<AndroidJavaClass> player(new AndroidJavaClass(AndroidBridge::PlayerClass));
  struct DisposeAtEnd {
    AndroidJavaClass* c;
    ~DisposeAtEnd() { c->Dispose(); }
  } release{player.Get()};
  ajo = player->GetStatic<Ref<AndroidJavaObject>>("currentActivity");
  if (!ajo) throw InvalidOperationException("The engine has no current Android activity");
}

void SDKInterfaceAndroidBase::PayByValues(PayParams& data) {
  try {
    ajo->Invoke("pay", ToArgs(SdkRecords::PayValues(data)), false);
  } catch (const std::exception& e) {
    Debug::LogError(ExceptionText(e));
  }
}

void SDKInterfaceAndroidBase::SubmitByValues(ExtraGameData& data) {
  try {
    ajo->Invoke("submitRoleInfo", ToArgs(SdkRecords::RoleValues(data)), false);
  } catch (const std::exception& e) {
    Debug::LogError(ExceptionText(e));
  }
}

void SDKInterfaceAndroid::Login() { SDKCall("login"); }
void SDKInterfaceAndroid::Logout() { SDKCall("logout"); }
void SDKInterfaceAndroid::SubmitExtraData(ExtraGameData& data) { SDKCall("submitExtraData", encodeGameData(data)); }
bool SDKInterfaceAndroid::SDKExit() {
  if (!IsSupportExit()) return false;
  SDKCall("exit");
  return true;
}
void SDKInterfaceAndroid::Pay(PayParams& data) { SDKCall("pay", encodePayParams(data)); }
bool SDKInterfaceAndroid::IsSupportExit() { return SDKCall<bool>("isSupportExit"); }
std::string SDKInterfaceAndroid::GetSpId() { return SDKCall<std::string>("getSpId"); }
std::string SDKInterfaceAndroid::GetGameCustomParam(const std::string& key) {
  std::string v = SDKCall<std::string>("getGameCustomParam", key);
  return v.empty() ? ZubrSDKInterface::GetGameCustomParam(key) : v;
}
void SDKInterfaceAndroid::RequestPermission(int requestCode, const std::string& permissions) {
  SDKCall("requestPermission", static_cast<int32_t>(requestCode), permissions);
}
void SDKInterfaceAndroid::setNotchScreen() { SDKCall("setNotchScreen"); }

void SDKInterfaceLocalChannel::Login() { SDKCall("login"); }
void SDKInterfaceLocalChannel::Logout() { SDKCall("logout"); }
std::string SDKInterfaceLocalChannel::GetGameCustomParam(const std::string& key) {
  if (key == SystemParamDefine::sSpeResKey) return ResKey();
  if (key == SystemParamDefine::sUniteSPID) return UniteSpId();
  if (key == SystemParamDefine::sSPID) return SpIdParam();
  return {};
}

std::string SDKInterfaceHanguoAndroid::GetSpId() {
  if (IsGooglePackage()) return sGoogleSPID;
  if (IsSanXingPackage()) return sSanxingSPID;
  return sOneStoreSPID;
}

std::string SDKInterfaceYuenanAndroid::GetSpId() { return PkgYuenanSPID::eGoogle; }
const char* SDKInterfaceYuenanAndroid::ResKey() const { return PkgResKey::eYueNan; }
const char* SDKInterfaceYuenanAndroid::UniteSpId() const { return PkgYuenanSPID::sUniteSPID; }
const char* SDKInterfaceTovrinAndroid::ResKey() const { return PkgResKey::eTaiWan; }

void SDKInterfaceIOS_PS::Logout() { ZubrSDKInterface::OnLogout.Raise(); }
void SDKInterfaceIOS_PS::Pay(PayParams& data) {
  try {
    Debug::Log("Pay ProductId:" + Format(SystemDefine::sPingIOSProduct, data.price / 10));
  } catch (const std::exception& e) {
    Debug::LogError(ExceptionText(e));
  }
}

namespace {
constexpr const char* kSdkReceiver = "(zubrsdk_callback)";
void Answer(const char* method, const std::string& message = {}) {
  AndroidBridge::SendMessage(kSdkReceiver, method, message);
}
}  // namespace

void SDKInterfaceLocal::Init() { Answer("OnInitSuc"); }
void SDKInterfaceLocal::Login() {
  Answer("OnLoginSuc", nlohmann::json{{"isSwitchAccount", false}, {"userId", kUserId}, {"username", kUserId}}.dump());
}
void SDKInterfaceLocal::Logout() { Answer("OnLogout"); }
void SDKInterfaceLocal::SubmitExtraData(ExtraGameData& data) {
  Debug::Log("SDK local edition: role report " + SdkRecords::EncodeRoleJson(data));
}
void SDKInterfaceLocal::Pay(PayParams& data) {
  Debug::Log("SDK local edition: payment " + SdkRecords::EncodePayJson(data));
  Answer("OnPaySuc");
}
void SDKInterfaceLocal::RequestPermission(int requestCode, const std::string& permissions) {
  (void)permissions;
  Answer("OnRequestPermissionSuc", std::to_string(requestCode));
}

void SDKInterfaceDefault::logDoFunc(const char* method) {
  Debug::Log(std::string("SDKInterfaceDefault Do Function: ") + method);
}

}  // namespace OvyraExtend
