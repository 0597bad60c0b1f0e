#pragma once
// An SDK edition for tests: records each operation with its arguments and answers from the
// fields below; a scripted login answer is sent through the real receiver when Login runs.
#include <optional>
#include <string>
#include <vector>

#include "engine/android/AndroidJava.h"
#include "framework/SdkRecords.h"
#include "framework/ZubrSDKInterface.h"

namespace OvyraTest {

class TestSdkEdition : public OvyraExtend::ZubrSDKInterface {
 public:
  std::vector<std::string> calls;
  bool supportExit = false;
  bool userCenter = false;
  std::string spId;
  std::map<std::string, std::string> params;
  // Sent to "(zubrsdk_callback)" as "OnLoginSuc" when Login runs (when set).
  std::optional<std::string> loginAnswer;

  void Init() override { calls.push_back("Init"); }
  void Login() override {
    calls.push_back("Login");
    if (loginAnswer) OvyraEngine::AndroidBridge::SendMessage("(zubrsdk_callback)", "OnLoginSuc", *loginAnswer);
  }
  void Logout() override { calls.push_back("Logout"); }
  void SubmitExtraData(OvyraExtend::ExtraGameData& d) override {
    calls.push_back("SubmitExtraData " + OvyraExtend::SdkRecords::EncodeRoleJson(d));
  }
  bool SDKExit() override {
    calls.push_back("SDKExit");
    return supportExit;
  }
  void Pay(OvyraExtend::PayParams& p) override { calls.push_back("Pay " + OvyraExtend::SdkRecords::EncodePayJson(p)); }
  bool IsSupportExit() override { return supportExit; }
  bool HasUserCenter() override {
    calls.push_back("HasUserCenter");
    return userCenter;
  }
  void ShowUserCenter() override { calls.push_back("ShowUserCenter"); }
  std::string GetSpId() override { return spId; }
  std::string GetGameCustomParam(const std::string& key) override {
    auto it = params.find(key);
    return it == params.end() ? std::string() : it->second;
  }
  void RequestPermission(int code, const std::string& permissions) override {
    calls.push_back("RequestPermission " + std::to_string(code) + " " + permissions);
  }
  void setNotchScreen() override { calls.push_back("setNotchScreen"); }
};

}  // namespace OvyraTest
