/*
 * Compares how the SDK editions turn the same game calls into calls on the Android activity. The
 * fixture watches the activity's methods and records each call with its arguments, so the editions
 * can be told apart by the text they produce: one sends JSON, others send positional values, and
 * two send nothing. Further tests cover the exit query, channel names, number conversion and
 * settings kept on the game's side. The answers of the bridge can be replaced in the middle of a
 * test, and the latest one counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/android/AndroidJava.h"
#include "engine/core/ProcessState.h"
#include "framework/PkgDefine.h"
#include "framework/SdkEditions.h"
#include "framework/SystemDefine.h"
#include "tests/support/AndroidCalls.h"
#include "tests/support/LogCapture.h"

namespace sdk_editions_test {

using namespace OvyraExtend;
using namespace OvyraEngine;

// A call as the activity saw it: member, then each argument.
using OvyraTest::DescribeAndroidCall;

class SdkEditionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    ProcessState::ResetAll();
    for (const char* m : {"login", "logout", "pay", "submitExtraData", "submitRoleInfo", "exit", "setNotchScreen",
                          "requestPermission", "getGameCustomParam"})
      Watch(m);
  }
  void TearDown() override { ProcessState::ResetAll(); }
  // The value is what the activity answers. By default it is empty, which callers see as no
  // result.
  void Watch(const std::string& member, AndroidValue value = {}) {
    AndroidBridge::Answer(AndroidBridge::ActivityClass, member, [this, member, value](AndroidJavaObject&, const AndroidArgs& args) {
      calls.push_back(DescribeAndroidCall(member, args));
      return value;
    });
  }
  // Login, a payment, a role report and the exit, as the edition sends them.
  std::vector<std::string> Run(ZubrSDKInterface& e, PayParams pay, ExtraGameData role) {
    calls.clear();
    e.Login();
    e.Pay(pay);
    e.SubmitExtraData(role);
    calls.push_back(e.SDKExit() ? "exit: true" : "exit: false");
    return calls;
  }

  OvyraTest::LogCapture log;
  std::vector<std::string> calls;
};

TEST_F(SdkEditionsTest, EachEditionSendsItsOwnForms) {
  PayParams pay;
  pay.price = 600;
  pay.serverId = "7";
  pay.productId = "gold";
  ExtraGameData role;
  role.dataType = ExtraGameData::TYPE_ENTER_GAME;
  role.roleLevel = "12";
  role.serverId = 7;
  // The expected JSON comes from the same encoders, so this checks that the text is passed on
  // whole, not how it is laid out.
  const std::string payJson = SdkRecords::EncodePayJson(pay);
  const std::string roleJson = SdkRecords::EncodeRoleJson(role);
  // In the positional form the server id "7" travels as the number 7, while product and other
  // texts stay quoted.
  const std::string payValues = "pay 0 0 600 0 '' '' 'gold' '' '' '' '' 0 7 '' '' '' ''";

  SDKInterfaceAndroid android;
  EXPECT_EQ(Run(android, pay, role), (std::vector<std::string>{"login", "pay '" + payJson + "'",
                                                               "submitExtraData '" + roleJson + "'", "exit: false"}));
  SDKInterfaceHanguoAndroid hanguo;
  // This edition sends no role report, so the payment is followed directly by the exit.
  EXPECT_EQ(Run(hanguo, pay, role), (std::vector<std::string>{"login", payValues, "exit: false"}));
  SDKInterfaceYuenanAndroid yuenan;
  const std::string roleValues = "submitRoleInfo 3 0 '0' '' 12 7 '' '0' '0' 0 ''";
  EXPECT_EQ(Run(yuenan, pay, role), (std::vector<std::string>{"login", payValues, roleValues, "exit: false"}));
  SDKInterfaceTovrinAndroid tovrin;
  EXPECT_EQ(Run(tovrin, pay, role), (std::vector<std::string>{"login", payValues, roleValues, "exit: false"}));
  SDKInterfaceIOS_PS ios;
  EXPECT_EQ(Run(ios, pay, role), (std::vector<std::string>{"exit: true"}));
  SDKInterfaceDefault none;
  EXPECT_EQ(Run(none, pay, role), (std::vector<std::string>{"exit: true"}));
  EXPECT_TRUE(log.Has("SDKInterfaceDefault Do Function: Pay"));
}

TEST_F(SdkEditionsTest, AndroidExitOnlyWhenTheSdkHasOne) {
  SDKInterfaceAndroid android;
  struct Case {
    const char* what;
    bool answer;
    // A missing method makes the query itself fail. That counts as no exit and logs the one error
    // expected after the loop.
    bool fails;
    bool result;
  } cases[] = {{"supported", true, false, true}, {"unsupported", false, false, false}, {"failing", false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    if (c.fails)
      AndroidBridge::Lacks(AndroidBridge::ActivityClass, "isSupportExit");
    else
      AndroidBridge::AnswerValue(AndroidBridge::ActivityClass, "isSupportExit", c.answer);
    EXPECT_EQ(android.SDKExit(), c.result);
    EXPECT_EQ(calls, c.result ? std::vector<std::string>{"exit"} : std::vector<std::string>{});
  }
  EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST_F(SdkEditionsTest, LocalChannelAnswers) {
  SDKInterfaceHanguoAndroid hanguo;
  SDKInterfaceYuenanAndroid yuenan;
  SDKInterfaceTovrinAndroid tovrin;
  SDKInterfaceIOS_PS ios;
  struct Case {
    ZubrSDKInterface* e;
    const char* what;
    const char* spid;
    const char* speres;
    const char* unite;
    const char* spidParam;
  } cases[] = {
      {&hanguo, "hanguo", "matavuone", "zh-HG", "mxtavu", ""},
      {&yuenan, "yuenan", "magoogle", "zh-YN", "mxyuenan", "magoogle"},
      {&tovrin, "tovrin", "mapelcrow", "zh-TW", "mxpelcrow", "mapelcrow"},
      {&ios, "ios", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.e->GetSpId(), c.spid);
    EXPECT_EQ(c.e->GetGameCustomParam(SystemParamDefine::sSpeResKey), c.speres);
    EXPECT_EQ(c.e->GetGameCustomParam(SystemParamDefine::sUniteSPID), c.unite);
    // The channel id and the parameter of that name can differ: hanguo answers matavuone to the
    // first and nothing to the second.
    EXPECT_EQ(c.e->GetGameCustomParam(SystemParamDefine::sSPID), c.spidParam);
    EXPECT_EQ(c.e->GetGameCustomParam("HIDEEFFECT"), "");
  }
  EXPECT_STREQ(SDKInterfaceHanguoAndroid::sResKey, PkgResKey::eHanGuo);
  EXPECT_STREQ(SDKInterfaceHanguoAndroid::sUniteSPID, PkgHanguoSPID::sUniteSPID);
  EXPECT_STREQ(SDKInterfaceHanguoAndroid::sSanxingSPID, PkgHanguoSPID::eSanxing);

  // Both package queries are true after the second answer, and the result turns to matavu, so that
  // query takes precedence. When it fails, the first one decides again.
  AndroidBridge::AnswerValue(AndroidBridge::ActivityClass, "getIsSamSungPackage", true);
  EXPECT_EQ(hanguo.GetSpId(), "masanxing");
  AndroidBridge::AnswerValue(AndroidBridge::ActivityClass, "getIsGooglePackage", true);
  EXPECT_EQ(hanguo.GetSpId(), "matavu");
  AndroidBridge::Lacks(AndroidBridge::ActivityClass, "getIsGooglePackage");
  EXPECT_EQ(hanguo.GetSpId(), "masanxing") << "a failed query counts as false";
}

TEST_F(SdkEditionsTest, PositionalPaymentServerIds) {
  SDKInterfaceYuenanAndroid yuenan;
  PayParams p;
  yuenan.Pay(p);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "pay 0 0 0 0 '' '' '' '' '' '' '' 0 0 '' '' '' ''") << "a null server id travels as 0";
  // The zero is also written back into the caller's record.
  EXPECT_EQ(p.serverId, "0");
  calls.clear();
  // An id that is not a number cannot travel in a numeric position, so the payment is dropped with
  // an error instead of being sent as 0. The role level below is treated the same way, and the
  // error count runs on to 2.
  p.serverId = "s1";
  yuenan.Pay(p);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(log.Count(LogType::Error), 1);
  ExtraGameData d;
  d.roleLevel = "twelve";
  yuenan.SubmitExtraData(d);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(log.Count(LogType::Error), 2);
}

TEST_F(SdkEditionsTest, ReviewBuildPaysByLogAndLogsOutAtOnce) {
  SystemDefine::sPingIOSProduct = "com.torvane.qopa.p{0}";
  SDKInterfaceIOS_PS ios;
  PayParams p;
  // The price fills {0} in whole tens: 65 becomes 6 and the remainder is dropped.
  p.price = 65;
  ios.Pay(p);
  EXPECT_TRUE(log.Has("Pay ProductId:com.torvane.qopa.p6"));
  int logouts = 0;
  ZubrSDKInterface::OnLogout.Add([&] { ++logouts; });
  // With no SDK to answer later, the logout event is raised inside the call, so the counter can be
  // checked on the next line.
  ios.Logout();
  EXPECT_EQ(logouts, 1);
  SystemDefine::sPingIOSProduct.clear();
}

TEST_F(SdkEditionsTest, AndroidCustomParamsFallBackToTheBuildSettings) {
  SDKInterfaceAndroid android;
  // The activity is watched and answers with an empty value, so the build setting is used. Once it
  // answers "0", that wins over the "1" set here.
  SystemDefine::sdkCustomParams["HIDEEFFECT"] = "1";
  EXPECT_EQ(android.GetGameCustomParam("HIDEEFFECT"), "1");
  AndroidBridge::AnswerValue(AndroidBridge::ActivityClass, "getGameCustomParam", std::string("0"));
  EXPECT_EQ(android.GetGameCustomParam("HIDEEFFECT"), "0");
  SystemDefine::sdkCustomParams.clear();
  // The first query above went through the watched answer and was recorded, so the list is emptied
  // before the next calls are compared.
  calls.clear();
  android.RequestPermission(3, "CAMERA");
  android.setNotchScreen();
  EXPECT_EQ(calls, (std::vector<std::string>{"requestPermission 3 'CAMERA'", "setNotchScreen"}));
}

}  // namespace sdk_editions_test
