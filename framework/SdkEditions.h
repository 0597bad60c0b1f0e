#pragma once
// The SDK editions, one per market. The Android ones call the publisher SDK by method name
// on the current activity; every call is wrapped so that a failure is logged and gives the
// operation's default.
#include <string>
#include <string_view>

#include "engine/android/AndroidJava.h"
#include "engine/core/Log.h"
#include "framework/ZubrSDKInterface.h"

namespace OvyraExtend {

// The shared mechanics of the Android editions.
class SDKInterfaceAndroidBase : public ZubrSDKInterface {
 public:
  // Throws when the engine has no current activity.
  SDKInterfaceAndroidBase();
  const OvyraEngine::Ref<OvyraEngine::AndroidJavaObject>& ajoObj() const { return ajo; }

 protected:
  template <class R = void, class... A>
  R SDKCall(std::string_view method, A&&... args) {
    try {
      return ajo->Call<R>(method, std::forward<A>(args)...);
    } catch (const std::exception& e) {
      OvyraEngine::Debug::LogError(OvyraEngine::ExceptionText(e));
      return R();
    }
  }
  // The positional payment and role calls; a text that must be a number sends nothing.
  void PayByValues(PayParams& data);
  void SubmitByValues(ExtraGameData& data);

  OvyraEngine::Ref<OvyraEngine::AndroidJavaObject> ajo;
};

// Mainland Android: the only edition Instance makes.
class SDKInterfaceAndroid : public SDKInterfaceAndroidBase {
 public:
  void Init() override {}
  void Login() override;
  void Logout() override;
  void SubmitExtraData(ExtraGameData& data) override;
  bool SDKExit() override;
  void Pay(PayParams& data) override;
  bool IsSupportExit() override;
  bool HasUserCenter() override { return false; }
  void ShowUserCenter() override {}
  std::string GetSpId() override;
  // Off a device the package has no parameters of its own: an empty answer falls back to
  // the build settings' parameters.
  std::string GetGameCustomParam(const std::string& key) override;
  void RequestPermission(int requestCode, const std::string& permissions) override;
  void setNotchScreen() override;

  static std::string encodePayParams(const PayParams& p) { return SdkRecords::EncodePayJson(p); }
  static std::string encodeGameData(const ExtraGameData& d) { return SdkRecords::EncodeRoleJson(d); }
};

// The markets whose channel texts are answered locally.
class SDKInterfaceLocalChannel : public SDKInterfaceAndroidBase {
 public:
  void Init() override {}
  void Login() override;
  void Logout() override;
  bool SDKExit() override { return IsSupportExit(); }
  void Pay(PayParams& data) override { PayByValues(data); }
  bool IsSupportExit() override { return false; }
  bool HasUserCenter() override { return false; }
  void ShowUserCenter() override {}
  std::string GetGameCustomParam(const std::string& key) override;
  void RequestPermission(int, const std::string&) override {}
  void setNotchScreen() override {}

 protected:
  // "SPERES", "UNITESPID" and "SPID" answers; empty for every other key.
  virtual const char* ResKey() const = 0;
  virtual const char* UniteSpId() const = 0;
  virtual std::string SpIdParam() { return {}; }
};

class SDKInterfaceHanguoAndroid : public SDKInterfaceLocalChannel {
 public:
  static constexpr const char* sResKey = "zh-HG";
  static constexpr const char* sGoogleSPID = "matavu";
  static constexpr const char* sSanxingSPID = "masanxing";
  static constexpr const char* sOneStoreSPID = "matavuone";
  static constexpr const char* sUniteSPID = "mxtavu";

  void SubmitExtraData(ExtraGameData&) override {}
  std::string GetSpId() override;
  bool IsGooglePackage() { return SDKCall<bool>("getIsGooglePackage"); }
  bool IsSanXingPackage() { return SDKCall<bool>("getIsSamSungPackage"); }

 protected:
  const char* ResKey() const override { return sResKey; }
  const char* UniteSpId() const override { return sUniteSPID; }
};

class SDKInterfaceYuenanAndroid : public SDKInterfaceLocalChannel {
 public:
  void SubmitExtraData(ExtraGameData& data) override { SubmitByValues(data); }
  std::string GetSpId() override;
  std::string GetCountryCode() { return SDKCall<std::string>("getCountryCode"); }

 protected:
  const char* ResKey() const override;
  const char* UniteSpId() const override;
  std::string SpIdParam() override { return GetSpId(); }
};

class SDKInterfaceTovrinAndroid : public SDKInterfaceLocalChannel {
 public:
  static constexpr const char* sSPID = "mapelcrow";
  static constexpr const char* sUniteSPID = "mxpelcrow";

  void SubmitExtraData(ExtraGameData& data) override { SubmitByValues(data); }
  std::string GetSpId() override { return sSPID; }
  std::string GetCountryCode() { return SDKCall<std::string>("getCountryCode"); }

 protected:
  const char* ResKey() const override;
  const char* UniteSpId() const override { return sUniteSPID; }
  std::string SpIdParam() override { return sSPID; }
};

// The iOS review build: no SDK calls at all.
class SDKInterfaceIOS_PS : public ZubrSDKInterface {
 public:
  void Init() override {}
  void Login() override {}
  void Logout() override;
  void SubmitExtraData(ExtraGameData&) override {}
  bool SDKExit() override { return true; }
  void Pay(PayParams& data) override;
  bool IsSupportExit() override { return false; }
  bool HasUserCenter() override { return false; }
  void ShowUserCenter() override {}
  std::string GetSpId() override { return {}; }
  std::string GetGameCustomParam(const std::string&) override { return {}; }
  void RequestPermission(int, const std::string&) override {}
  void setNotchScreen() override {}

  static std::string encodePayParams(const PayParams& p) { return SdkRecords::EncodePayJson(p); }
};

// Runs off a device (the demo, local test runs): answers through the receivers as the
// publisher SDK would, by the Android bridge's delivery. Init reports ready, Login logs in
// the local player `kUserId` (unsigned: it carries no sign), Pay succeeds; each report and
// payment is logged with its encoding. The build settings choose it ("sdkEdition": "local").
class SDKInterfaceLocal : public ZubrSDKInterface {
 public:
  static constexpr const char* kUserId = "local";

  void Init() override;
  void Login() override;
  void Logout() override;
  void SubmitExtraData(ExtraGameData& data) override;
  bool SDKExit() override { return false; }
  void Pay(PayParams& data) override;
  bool IsSupportExit() override { return false; }
  bool HasUserCenter() override { return false; }
  void ShowUserCenter() override {}
  std::string GetSpId() override { return {}; }
  void RequestPermission(int requestCode, const std::string& permissions) override;
  void setNotchScreen() override {}
};

// No SDK: every operation only says that it ran.
class SDKInterfaceDefault : public ZubrSDKInterface {
 public:
  void Init() override { logDoFunc("Init"); }
  void Login() override { logDoFunc("Login"); }
  void Logout() override { logDoFunc("Logout"); }
  void SubmitExtraData(ExtraGameData&) override { logDoFunc("SubmitExtraData"); }
  bool SDKExit() override {
    logDoFunc("SDKExit");
    return true;
  }
  void Pay(PayParams&) override { logDoFunc("Pay"); }
  bool IsSupportExit() override {
    logDoFunc("IsSupportExit");
    return false;
  }
  bool HasUserCenter() override {
    logDoFunc("HasUserCenter");
    return false;
  }
  void ShowUserCenter() override { logDoFunc("ShowUserCenter"); }
  std::string GetSpId() override {
    logDoFunc("GetSpId");
    return {};
  }
  std::string GetGameCustomParam(const std::string&) override {
    logDoFunc("GetGameCustomParam");
    return {};
  }
  void RequestPermission(int, const std::string&) override { logDoFunc("RequestPermission"); }
  void setNotchScreen() override {}

 private:
  // C++ keeps no call stack by name: the line names the edition and the operation.
  static void logDoFunc(const char* method);
};

}  // namespace OvyraExtend
