/*
 * Text messages sent by name to the two Android receiver objects are followed here to the
 * handlers, edition calls and log lines they cause. A fixture clears process-wide state, installs
 * a test edition and creates both receivers, since a message needs an object of that name to
 * arrive at. Tests then add handlers, send through AndroidBridge::SendMessage and compare the
 * recorded strings. Handlers, the kept login and the init flag are static, so they outlive a test
 * unless reset. The later tests cover how the edition instance is chosen, and a local edition that
 * answers by the same route.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/android/AndroidJava.h"
#include "engine/core/ProcessState.h"
#include "framework/SdkEditions.h"
#include "framework/ZubrSDKInterface.h"
#include "platform/AndroidTool.h"
#include "platform/HWUtil.h"
#include "platform/Receivers.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSdkEdition.h"

namespace sdk_receivers_test {

using namespace OvyraExtend;
using namespace OvyraEngine;

class SdkReceiversTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    // The reset comes before the edition and receivers are set up, so leftovers of an earlier test
    // go and the new ones stay.
    ProcessState::ResetAll();
    // Ownership passes to ZubrSDKInterface on the next line. The raw pointer is only for reading
    // the recorded calls, so a test that replaces the instance must not use it afterwards.
    edition = new OvyraTest::TestSdkEdition();
    ZubrSDKInterface::SetInstance(std::unique_ptr<ZubrSDKInterface>(edition));
    FromAndroidCallback::InitCallback();
    ZubrSDKCallback::InitCallback();
  }
  void TearDown() override {
    // This handler captures the fixture, so it has to go before the fixture does.
    HWUtil::Instance()->OnPermissionSuc = nullptr;
    ProcessState::ResetAll();
  }
  // Gives one comparable text per login, such as "42/kim/-1" for a message without an age, with
  // "/unsigned" added when the flag is set.
  static std::string Describe(const LoginResult& r) {
    return r.userId + "/" + r.username + "/" + std::to_string(r.age) + (r.isUnsigned ? "/unsigned" : "");
  }
  // All handlers write to one vector, so a test can also check the order between different events.
  // The login handler goes through AddLoginSucHandler, which hands over a login that arrived
  // earlier.
  void ListenToAll() {
    ZubrSDKInterface::AddLoginSucHandler([this](const LoginResult& r) { events.push_back("login " + Describe(r)); });
    ZubrSDKInterface::OnSwitchSuc.Add([this](const LoginResult& r) { events.push_back("switch " + Describe(r)); });
    ZubrSDKInterface::OnLogout.Add([this] { events.push_back("logout"); });
    ZubrSDKInterface::OnInitSuc.Add([this] { events.push_back("init"); });
    ZubrSDKInterface::OnPaySuc.Add([this] { events.push_back("pay"); });
    ZubrSDKInterface::OnRequestPermissionSuc.Add([this](int c) { events.push_back("permission " + std::to_string(c)); });
    ZubrSDKInterface::OnGetNotchScreenSuc.Add([this](int c) { events.push_back("notch " + std::to_string(c)); });
    HWUtil::Instance()->OnPermissionSuc = [this](const std::string& p) { events.push_back("hw permission " + p); };
  }
  // Matches a whole log line, not a part of it.
  bool Logged(const std::string& text) {
    for (auto& l : log.Lines())
      if (l.text == text) return true;
    return false;
  }

  OvyraTest::TestSdkEdition* edition = nullptr;
  OvyraTest::LogCapture log;
  std::vector<std::string> events;
};

TEST_F(SdkReceiversTest, MessagesBecomeEvents) {
  struct Case {
    const char* object;
    const char* method;
    const char* text;
    // Both lists are compared in full, so an empty one means that nothing of that kind may happen.
    std::vector<std::string> events;
    std::vector<std::string> sdkCalls;
  };
  const char* sdk = "(zubrsdk_callback)";
  const char* act = "(from_android_callback)";
  // For the sdk object, isSwitchAccount picks the event: true raises a switch, "FALSE" in any case
  // or a missing key a login, and "yes" makes the whole message unreadable. A numeric user id
  // becomes text, and an age that is not a whole number becomes -1. The act object takes its bare
  // text as both id and name. Both OnSwitchLogin and OnSwitchSuc end in a logout event. Notch text
  // "1" also calls the edition, while " 1" is read as 1 but makes no call.
  const Case cases[] = {
      {sdk, "OnLoginSuc", R"({"userId":42,"username":"kim","isSwitchAccount":true})", {"switch 42/kim/-1"}, {}},
      {sdk, "OnLoginSuc", R"({"userId":42,"username":"kim","isSwitchAccount":"FALSE"})", {"login 42/kim/-1"}, {}},
      {sdk, "OnLoginSuc", R"({"userId":"42","username":"kim"})", {"login 42/kim/-1"}, {}},
      {sdk, "OnLoginSuc", R"({"userId":"a","age":"abc"})", {"login a//-1"}, {}},
      {sdk, "OnLoginSuc", R"({"userId":"a","age":17})", {"login a//17"}, {}},
      {sdk, "OnLoginSuc", R"({"userId":"a","age":17.5})", {"login a//-1"}, {}},
      {sdk, "OnLoginSuc", R"({"userId":"a","isSwitchAccount":"yes"})", {}, {}},
      {sdk, "OnLoginSuc", "", {}, {}},
      {sdk, "OnLoginSuc", "[1,2]", {}, {}},
      {sdk, "OnLoginSuc", "not json", {}, {}},
      {act, "OnLoginSuc", "u1", {"login u1/u1/0/unsigned"}, {}},
      {sdk, "OnSwitchLogin", "", {"logout"}, {}},
      {act, "OnSwitchSuc", "u2", {"logout"}, {}},
      {sdk, "OnLogout", "", {"logout"}, {}},
      {act, "OnLogoutSuc", "", {"logout"}, {}},
      {sdk, "OnPaySuc", "", {"pay"}, {}},
      {act, "OnPaySuc", "", {"pay"}, {}},
      {sdk, "OnInitSuc", "", {"init"}, {}},
      {act, "OnInitSuc", "", {"init"}, {}},
      {sdk, "OnRequestPermissionSuc", "7", {"permission 7"}, {}},
      {sdk, "OnRequestPermissionSuc", "x", {}, {}},
      {act, "OnRequestPermissionSuc", "CAMERA", {"hw permission CAMERA"}, {}},
      {sdk, "OnGetNotchScreenSuc", "1", {"notch 1"}, {"setNotchScreen"}},
      {sdk, "OnGetNotchScreenSuc", "0", {"notch 0"}, {}},
      {sdk, "OnGetNotchScreenSuc", "a", {}, {}},
      {sdk, "OnGetNotchScreenSuc", " 1", {"notch 1"}, {}},
  };
  ListenToAll();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.object) + " " + c.method + " '" + c.text + "'");
    // The handlers stay registered for the whole table, so each row has to start with empty
    // records.
    events.clear();
    edition->calls.clear();
    // Delivery is reported as true even for rows whose text is rejected; it says only that the
    // receiver and method were found.
    EXPECT_TRUE(AndroidBridge::SendMessage(c.object, c.method, c.text));
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(edition->calls, c.sdkCalls);
  }
}

TEST_F(SdkReceiversTest, UnreadableLoginIsLoggedWithoutItsPayload) {
  ListenToAll();
  // The flag value "maybe" is what makes this otherwise valid JSON unreadable as a login.
  const std::string secret = R"({"loginSign":"S3CRET","idCard":"110101","isSwitchAccount":"maybe"})";
  AndroidBridge::SendMessage("(zubrsdk_callback)", "OnLoginSuc", secret);
  AndroidBridge::SendMessage("(zubrsdk_callback)", "OnLoginSuc", "");
  EXPECT_TRUE(events.empty());
  // The log line carries the payload's size in place of its text, which is enough to tell an empty
  // message from a malformed one.
  EXPECT_TRUE(Logged("The login result parse error. (" + std::to_string(secret.size()) + " bytes)"));
  EXPECT_TRUE(Logged("The login result parse error. (0 bytes)"));
  for (auto& l : log.Lines()) EXPECT_EQ(l.text.find("S3CRET"), std::string::npos) << l.text;
}

// With no login handler present, a login is kept, and a later one replaces it: "old" is lost and
// "new" survives. Adding the first handler delivers it at once and empties the slot, so the second
// handler starts with nothing.
TEST_F(SdkReceiversTest, ALoginBeforeAnyHandlerIsDeliveredOnceToTheFirst) {
  AndroidBridge::SendMessage("(zubrsdk_callback)", "OnLoginSuc", R"({"userId":"old"})");
  AndroidBridge::SendMessage("(zubrsdk_callback)", "OnLoginSuc", R"({"userId":"new"})");
  std::vector<std::string> first, second;
  ZubrSDKInterface::AddLoginSucHandler([&](const LoginResult& r) { first.push_back(r.userId); });
  ZubrSDKInterface::AddLoginSucHandler([&](const LoginResult& r) { second.push_back(r.userId); });
  EXPECT_EQ(first, std::vector<std::string>{"new"});
  EXPECT_TRUE(second.empty());
  EXPECT_FALSE(ZubrSDKInterface::PendingLogin());
  // Once handlers exist, nothing is kept and both receive the login.
  AndroidBridge::SendMessage("(zubrsdk_callback)", "OnLoginSuc", R"({"userId":"next"})");
  EXPECT_EQ(first, (std::vector<std::string>{"new", "next"}));
  EXPECT_EQ(second, std::vector<std::string>{"next"});
}

TEST_F(SdkReceiversTest, AKeptSwitchGoesToTheSwitchHandlers) {
  std::vector<std::string> got;
  // A switch handler alone does not release the kept login; only adding a login handler does.
  ZubrSDKInterface::OnSwitchSuc.Add([&](const LoginResult& r) { got.push_back("switch " + r.userId); });
  AndroidBridge::SendMessage("(zubrsdk_callback)", "OnLoginSuc", R"({"userId":"s","isSwitchAccount":true})");
  EXPECT_TRUE(got.empty()) << "nothing raised without a login handler";
  // Adding this handler triggers the delivery, but the login still goes out as the switch it was,
  // so this handler gets nothing.
  ZubrSDKInterface::AddLoginSucHandler([&](const LoginResult& r) { got.push_back("login " + r.userId); });
  EXPECT_EQ(got, std::vector<std::string>{"switch s"});
}

// Both receivers raise the same init event, but bInitComplete follows only the SDK's own message.
TEST_F(SdkReceiversTest, InitThroughTheActivityLeavesTheSdkFlagAlone) {
  AndroidBridge::SendMessage("(from_android_callback)", "OnInitSuc", "");
  EXPECT_FALSE(ZubrSDKCallback::bInitComplete);
  AndroidBridge::SendMessage("(zubrsdk_callback)", "OnInitSuc", "");
  EXPECT_TRUE(ZubrSDKCallback::bInitComplete);
}

TEST_F(SdkReceiversTest, NumericCallbackWithoutHandlerOnlyLogsItsLine) {
  // Drops what SetUp may have logged, so that the count of one below is exact.
  log.Clear();
  // The text is not a number, yet no error line follows while nobody listens.
  AndroidBridge::SendMessage("(zubrsdk_callback)", "OnRequestPermissionSuc", "x");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "Callback->OnRequestPermissionSuc");
  // With a handler in place the same kind of bad text is reported, and the handler is not given a
  // number.
  ZubrSDKInterface::OnGetNotchScreenSuc.Add([](int) {});
  AndroidBridge::SendMessage("(zubrsdk_callback)", "OnGetNotchScreenSuc", "q");
  EXPECT_TRUE(Logged("Callback->OnGetNotchScreenSuc stateCode error:q"));
}

TEST_F(SdkReceiversTest, OaidIsStoredAndOnlyItsLengthLogged) {
  AndroidBridge::SendMessage("(from_android_callback)", "OnGetOaidSuc", "0123-abcd");
  EXPECT_EQ(AndroidTool::sOAID, "0123-abcd");
  EXPECT_TRUE(Logged("----Callback->OnGetOaidSuc: (9 characters)"));
}

TEST_F(SdkReceiversTest, ReceiversAreMadeOnceAndKept) {
  // SetUp has already created the receiver, so both calls here must find that one and add no
  // second component.
  auto* a = ZubrSDKCallback::InitCallback();
  auto* b = ZubrSDKCallback::InitCallback();
  EXPECT_EQ(a, b);
  EXPECT_EQ(GameObject::Find("(zubrsdk_callback)")->GetComponents<ZubrSDKCallback>().size(), 1u);
}

TEST_F(SdkReceiversTest, InstanceIsChosenOnlyBeforeItsFirstRead) {
  // SetInstance replaces whatever is there, and null brings back the state before the first read.
  // AssignInstance takes effect only in that state: after Instance() has made its default, the
  // assigned edition is ignored.
  ZubrSDKInterface::SetInstance(nullptr);
  auto* first = ZubrSDKInterface::Instance();
  ZubrSDKInterface::AssignInstance(std::make_unique<OvyraTest::TestSdkEdition>());
  EXPECT_EQ(ZubrSDKInterface::Instance(), first);

  ZubrSDKInterface::SetInstance(nullptr);
  auto* chosen = new OvyraTest::TestSdkEdition();
  ZubrSDKInterface::AssignInstance(std::unique_ptr<ZubrSDKInterface>(chosen));
  EXPECT_EQ(ZubrSDKInterface::Instance(), chosen);
}

TEST_F(SdkReceiversTest, WithoutAnActivityTheFirstReadFailsAndTheNextTriesAgain) {
  ZubrSDKInterface::SetInstance(nullptr);
  // Makes the bridge behave as if the player class had no current activity, which the default
  // edition needs.
  AndroidBridge::Lacks(AndroidBridge::PlayerClass, "currentActivity");
  EXPECT_ANY_THROW(ZubrSDKInterface::Instance());
  // The failed read must leave no half-made instance behind, or this second read would not try
  // again.
  AndroidBridge::Reset();
  EXPECT_NE(ZubrSDKInterface::Instance(), nullptr);
}

TEST_F(SdkReceiversTest, ScriptHandlersAreTakenBackWithoutTouchingOthers) {
  int script = 0, other = 0;
  // The owner tag is what RemoveScriptHandlers goes by; the handler added without one stays.
  ZubrSDKInterface::OnLogout.Add([&] { ++script; }, ZubrSDKInterface::ScriptOwner);
  ZubrSDKInterface::OnLogout.Add([&] { ++other; });
  ZubrSDKInterface::RemoveScriptHandlers();
  ZubrSDKInterface::OnLogout.Raise();
  EXPECT_EQ(script, 0);
  EXPECT_EQ(other, 1);
}

// The stand-in edition answers through the receivers, as the device's SDK does: ready at
// Init, an unsigned-looking local login, a payment that succeeds; its reports are logged.
TEST_F(SdkReceiversTest, LocalEditionAnswersThroughTheReceivers) {
  ListenToAll();
  // This edition is never installed as the instance. Its answers still reach the handlers, because
  // the events are static.
  SDKInterfaceLocal local;
  local.Init();
  EXPECT_TRUE(ZubrSDKCallback::bInitComplete);
  local.Login();
  PayParams pay;
  pay.price = 600;
  local.Pay(pay);
  ExtraGameData role;
  role.dataType = ExtraGameData::TYPE_ENTER_GAME;
  role.roleName = "r";
  local.SubmitExtraData(role);
  local.RequestPermission(7, "android.permission.RECORD_AUDIO");
  local.Logout();
  // The role report is missing from this list because it raises no event and is only logged.
  EXPECT_EQ(events, (std::vector<std::string>{"init", "login local/local/-1", "pay", "permission 7", "logout"}));
  EXPECT_TRUE(Logged("SDK local edition: payment " + SdkRecords::EncodePayJson(pay)));
  EXPECT_TRUE(Logged("SDK local edition: role report " + SdkRecords::EncodeRoleJson(role)));
  EXPECT_FALSE(local.SDKExit());
}

}  // namespace sdk_receivers_test
