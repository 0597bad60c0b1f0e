/*
 * Checks which Java calls the advertising reports and local notifications make, and how an opened
 * notification comes back to the game. The fixture gives the Android bridge canned answers that
 * write each call down as one line of text, and the tests compare these lines in order. Reports
 * depend on an application key that is read at init, so the key must be set in the edition before
 * init is called. Notification extras travel the other way: a message to the game object stores
 * them until they are taken once.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/android/AndroidJava.h"
#include "engine/core/ProcessState.h"
#include "framework/SystemDefine.h"
#include "framework/ZubrSDKInterface.h"
#include "platform/AndroidTool.h"
#include "platform/Receivers.h"
#include "tests/support/AndroidCalls.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSdkEdition.h"

namespace ads_push_test {

using namespace OvyraExtend;
using namespace OvyraEngine;

using OvyraTest::DescribeAndroidCall;

class AdsPushTest : public ::testing::Test {
 protected:
  static constexpr const char* kManager = "test.AdManager";
  void SetUp() override {
    Debug::SetEcho(false);
    ProcessState::ResetAll();
    edition = new OvyraTest::TestSdkEdition();
    // The interface takes ownership of the edition; the raw pointer is kept so that a test can
    // still change its parameters.
    ZubrSDKInterface::SetInstance(std::unique_ptr<ZubrSDKInterface>(edition));
    // The ad manager is reached through a static getInstance, so that call has to hand out an
    // object whose class name is the one watched below.
    AndroidBridge::AnswerValue(AndroidTool::NewAdManagerClass, "getInstance",
                               Ref<AndroidJavaObject>(new AndroidJavaObject(kManager)));
    for (const char* m : {"uploadRegister", "uploadLogin", "uploadRoleCreate", "uploadRoleUpgrade", "uploadCharge",
                          "uploadEvent", "uploadOnline"})
      Watch(kManager, m);
    for (const char* m : {"init", "clearLocalNotification", "addLocalNotification", "addLocalNotificationAtDate"})
      Watch(NotifyPushMono::PushClass, m);
  }
  void TearDown() override { ProcessState::ResetAll(); }
  // Answers the call with an empty value and records its description. Members that are not watched
  // leave no line in calls.
  void Watch(const std::string& cls, const std::string& member) {
    AndroidBridge::Answer(cls, member, [this, member](AndroidJavaObject&, const AndroidArgs& args) {
      calls.push_back(DescribeAndroidCall(member, args));
      return AndroidValue{};
    });
  }
  // The fixed values differ from one another, so the expected line shows which arguments a report
  // picks and in what form: type 6 sends 12 and 7 as quoted text but 5 as a number.
  static void Log(int type) {
    NewAdManager::NewAdSDKLog(type, "u", "r", "name", 12, 7, "o", 600, 1700, 90, "ev", 5);
  }

  OvyraTest::TestSdkEdition* edition = nullptr;
  OvyraTest::LogCapture log;
  std::vector<std::string> calls;
};

TEST_F(AdsPushTest, AdReportsByType) {
  const std::string act = "<" + std::string(AndroidBridge::ActivityClass) + ">";
  struct Case {
    int type;
    std::vector<std::string> calls;
  } cases[] = {
      {1, {}},
      {NewAdManager::eInit, {}},
      {3, {"uploadRegister " + act + " 'u' 5"}},
      {4, {"uploadLogin " + act + " 'u' 'r' 5"}},
      {5, {"uploadRoleCreate " + act + " 'u' 'r' 'name' '7' 5"}},
      {6, {"uploadRoleUpgrade " + act + " 'u' 'r' '12' '7' 5"}},
      {7, {"uploadCharge " + act + " 'u' 'r' 'o' 600 1700"}},
      {8, {"uploadEvent " + act + " 'ev'"}},
      {9, {"uploadOnline " + act + " 'u' 'r' '7' 90"}},
      {10, {}},
  };
  // Without the application key nothing is ever sent.
  NewAdManager::init();
  EXPECT_FALSE(NewAdManager::isUsed());
  for (int t = 0; t <= 10; ++t) Log(t);
  EXPECT_TRUE(calls.empty());

  edition->params[NewAdManager::AppKeyParam] = "k3y-value";
  // The key is read by init and not at each report, so init has to run again after the key is set.
  NewAdManager::init();
  EXPECT_TRUE(NewAdManager::isUsed());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    calls.clear();
    Log(c.type);
    EXPECT_EQ(calls, c.calls);
  }
  for (auto& l : log.Lines()) EXPECT_EQ(l.text.find("k3y-value"), std::string::npos) << l.text;
}

TEST_F(AdsPushTest, LocalPushClearsFirstAndSchedulesByDelayOrDate) {
  JPushParams r;
  r.builderId = 9;  // never passed on
  r.title = "t";
  r.content = "c";
  r.notifyId = 4;
  r.year = 2027;
  r.month = 1;
  r.day = 2;
  r.hour = 3;
  r.minute = 4;
  r.second = 5;
  struct Case {
    // The sign chooses the call: 1 or more schedules by delay and passes the number on, while 0
    // and -3 both use the date fields and leave the interval out.
    int interval;
    bool extras;
    std::vector<std::string> calls;
  } cases[] = {
      {0, false, {"clearLocalNotification 4", "addLocalNotificationAtDate 0 'c' 't' 4 2027 1 2 3 4 5 null"}},
      {-3, false, {"clearLocalNotification 4", "addLocalNotificationAtDate 0 'c' 't' 4 2027 1 2 3 4 5 null"}},
      {1, false, {"clearLocalNotification 4", "addLocalNotification 0 'c' 't' 4 1 null"}},
      {60, true, {"clearLocalNotification 4", R"(addLocalNotification 0 'c' 't' 4 60 '{"act":"shop","n":"2"}')"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    calls.clear();
    r.timeInterval = c.interval;
    // Without extras the last argument is null, not an empty object; with them it is one JSON
    // text, its keys sorted by the map.
    r.hasExtras = c.extras;
    r.extras = c.extras ? std::map<std::string, std::string>{{"act", "shop"}, {"n", "2"}} : std::map<std::string, std::string>{};
    NotifyPushMono::AddLocalPushNotification(r);
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(AdsPushTest, PushStartsWithTheObjectNameAndKeepsTheOpeningExtrasOnce) {
  auto go = GameObject::Create("Main");
  go->AddComponent<NotifyPushMono>();
  // The component registers during a frame, not when it is added. It passes its object's name, the
  // same one the messages below are addressed to.
  Engine::Frame(0.02f);
  EXPECT_EQ(calls, std::vector<std::string>{"init 'Main'"});

  struct Case {
    const char* text;
    std::optional<nlohmann::json> kept;
  } cases[] = {
      {R"({"extras":{"act":"shop"}})", nlohmann::json{{"act", "shop"}}},
      {R"({"title":"no extras"})", std::nullopt},
      {R"({"extras":null})", std::nullopt},
      {R"({"extras":[1]})", std::nullopt},
      {"not json", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Delivery succeeds even for text that is not JSON; such a message simply stores nothing.
    EXPECT_TRUE(AndroidBridge::SendMessage("Main", "OnOpenNotification", c.text));
    EXPECT_EQ(NotifyPushMono::TakeOpenActiveParam(), c.kept);
    EXPECT_EQ(NotifyPushMono::TakeOpenActiveParam(), std::nullopt) << "handed out once";
  }
  // A later opening replaces an unfetched one; one without extras leaves it.
  AndroidBridge::SendMessage("Main", "OnOpenNotification", R"({"extras":{"a":"1"}})");
  AndroidBridge::SendMessage("Main", "OnOpenNotification", R"({"extras":{"a":"2"}})");
  AndroidBridge::SendMessage("Main", "OnOpenNotification", R"({})");
  // The first extras are lost to the second, and the empty message does not clear them, so a is 2.
  EXPECT_EQ(NotifyPushMono::TakeOpenActiveParam(), (nlohmann::json{{"a", "2"}}));
}

}  // namespace ads_push_test
