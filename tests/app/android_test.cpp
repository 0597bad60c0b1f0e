// ci: threaded
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/AndroidExtraUtil.h"
#include "engine/core/ProcessState.h"
#include "platform/AndroidTool.h"
#include "platform/HWUtil.h"
#include "platform/IOSCallBackController.h"
#include "platform/PhotoControl.h"
#include "framework/Util.h"
#include "platform/Receivers.h"
#include "engine/Engine.h"
#include "engine/android/AndroidJava.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingAndroid.h"

using namespace OvyraExtend;
using namespace OvyraEngine;

namespace {

// Process state is reset on both sides of a test, so a tool instance or a receiver made by one
// test is not met by the next.
class AndroidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
  }
  void TearDown() override {
    OvyraEngine::ProcessState::ResetAll();
  }
  // Records every call of the member on the class and answers `value`.
  void Watch(const std::string& cls, const std::string& member, AndroidValue value = {}) {
    android.Watch(cls, member, value);
  }
  std::vector<std::string> Errors() {
    return log.Errors();
  }
  // Type and whole text must both match. A part of a line is not enough, so the expected strings
  // have to follow the log wording exactly.
  bool Logged(LogType type, const std::string& text) {
    for (auto& l : log.Lines())
      if (l.type == type && l.text == text) return true;
    return false;
  }
  void ClearLog() {
    log.Clear();
  }

  std::mutex lock;
  OvyraTest::LogCapture log;
  OvyraTest::RecordingAndroid android;
};

TEST_F(AndroidTest, OffDeviceCallsAnswerDefaultsAndRegisteredAnswersWin) {
  AndroidTool* tool = AndroidTool::instance();
  // With nothing registered a call answers the default of its return type: 0, false or a null
  // reference. No error is logged, which sets this case apart from a member that is declared
  // lacking.
  EXPECT_EQ(tool->SDKCall<int32_t>("GetWifiLevel"), 0);
  EXPECT_FALSE(tool->SDKCall<bool>("isEmulator"));
  EXPECT_EQ(tool->SDKCall<std::string>("getImei", tool->aContext()), "");
  EXPECT_FALSE(tool->SDKCall<Ref<AndroidJavaObject>>("getThing"));
  EXPECT_EQ(tool->Call<int32_t>("checkSelfPermission", "x"), 0);
  EXPECT_EQ(tool->ManifestCall<std::string>("getString", tool->aContext(), "SPID", "d"), "");
  tool->SDKCall("InitPhoneStateListener", tool->aContext());
  EXPECT_TRUE(Errors().empty());

  // Answers are found by class and member name, so the arguments passed later play no part in
  // choosing them.
  AndroidBridge::AnswerValue(AndroidTool::DeviceUtilClass, "GetCurBatteryVal", 87);
  AndroidBridge::AnswerValue(AndroidTool::DeviceUtilClass, "CopyTextToClipboard", true);
  Watch(AndroidTool::DeviceUtilClass, "openMiniGame");
  EXPECT_EQ(tool->SDKCall<int32_t>("GetCurBatteryVal"), 87);
  EXPECT_TRUE(tool->SDKCall<bool>("CopyTextToClipboard", tool->aContext(), "hello"));
  tool->SDKCall("openMiniGame", "game-param", 3);
  // The recorder writes the member name and then the arguments, strings in quotes and numbers
  // bare. The two calls before it were answered but not watched, so they are absent here.
  EXPECT_EQ(android.Calls(), (std::vector<std::string>{"openMiniGame 'game-param' 3"}));
}

TEST_F(AndroidTest, AFailedCallLogsOneErrorAndAnswersTheDefault) {
  AndroidTool* tool = AndroidTool::instance();
  // Declaring the member lacking turns the silent default into a failure: the caller still gets 0,
  // but one error naming NoSuchMethodError is logged.
  AndroidBridge::Lacks(AndroidTool::DeviceUtilClass, "GetMobilePhoneNetWorkLevel");
  ClearLog();
  EXPECT_EQ(tool->SDKCall<int32_t>("GetMobilePhoneNetWorkLevel"), 0);
  auto errs = Errors();
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_NE(errs[0].find("NoSuchMethodError"), std::string::npos) << errs[0];

  // An answer of another type than asked fails the same way.
  AndroidBridge::AnswerValue(AndroidTool::DeviceUtilClass, "GetWifiLevel", "strong");
  EXPECT_EQ(tool->SDKCall<int32_t>("GetWifiLevel"), 0);
  // The log is not cleared between the steps, so the count runs 1, 2, 3 with one new error per
  // failed call.
  EXPECT_EQ(Errors().size(), 2u);

  // The permission query goes through the activity and not the device class, so the lack is
  // declared there. Its failure is reported in the same way.
  AndroidBridge::Lacks(AndroidBridge::ActivityClass, "checkSelfPermission");
  EXPECT_EQ(tool->GetPermissionState(AndroidPermission::CAMERA), 0);
  EXPECT_EQ(Errors().size(), 3u);
}

TEST_F(AndroidTest, TheToolStartsTheAdvertisingIdLookupAndFetchesTheActivityOnce) {
  int fetched = 0;
  // This answer must be in place before the first instance() call, because making the tool already
  // fetches the activity and hands it to InitOAID.
  AndroidBridge::Answer(AndroidBridge::PlayerClass, "currentActivity", [&](AndroidJavaObject&, const AndroidArgs&) {
    ++fetched;
    return AndroidValue(MakeRef<AndroidJavaObject>("com.game.MainActivity"));
  });
  Watch(AndroidTool::DeviceUtilClass, "InitOAID");
  AndroidTool* tool = AndroidTool::instance();
  EXPECT_EQ(android.Calls(), (std::vector<std::string>{"InitOAID <com.game.MainActivity>"}));
  tool->aContext();
  tool->Call("anything");
  // Making the tool, aContext() and Call() all need the activity, yet one fetch serves them,
  // because the tool keeps the object.
  EXPECT_EQ(fetched, 1);
  EXPECT_EQ(AndroidTool::instance(), tool);

  // A failing fetch is logged, answers null and is tried again next time.
  AndroidTool::ResetInstance();
  bool fail = true;
  // The flag is captured by reference, so clearing it later makes the same answer succeed without
  // registering it again.
  AndroidBridge::Answer(AndroidBridge::PlayerClass, "currentActivity", [&](AndroidJavaObject&, const AndroidArgs&) {
    if (fail) throw AndroidJavaException("java.lang.IllegalStateException: no activity yet");
    return AndroidValue(MakeRef<AndroidJavaObject>("com.game.MainActivity"));
  });
  ClearLog();
  tool = AndroidTool::instance();
  EXPECT_FALSE(tool->aContext());
  EXPECT_FALSE(Errors().empty());
  fail = false;
  // The failed fetch must not be remembered as a result. If null were kept, this call would still
  // answer null although the activity is now available.
  ASSERT_TRUE(tool->aContext());
  EXPECT_EQ(tool->aContext()->className(), "com.game.MainActivity");
}

TEST_F(AndroidTest, AdManagerCallsWaitForInitNewAd) {
  AndroidTool* tool = AndroidTool::instance();
  // The watch names the class of the object that getInstance will hand out further down, since the
  // ad call is made on that object.
  Watch("com.qzv.plumo.PlumoManager", "uploadLogin");
  ClearLog();
  // Before InitNewAd there is no manager object to call, so the request is dropped without a call
  // and without a log line.
  tool->NewAdManagerCall("uploadLogin", "{}");
  EXPECT_TRUE(android.Calls().empty());
  {
    std::lock_guard<std::mutex> g(lock);
    EXPECT_TRUE(log.Lines().empty()) << "nothing logged either";
  }

  AndroidBridge::Lacks(AndroidTool::NewAdManagerClass, "getInstance");
  // Unlike SDKCall, which logs a failure and answers a default, InitNewAd lets the Java exception
  // out, so its caller has to be ready to catch it.
  EXPECT_THROW(tool->InitNewAd(), AndroidJavaException) << "the caller hears of the failure";

  // The new answer takes the place of the lack declared above, so the second InitNewAd can succeed
  // after the first one threw.
  AndroidBridge::AnswerValue(AndroidTool::NewAdManagerClass, "getInstance",
                             MakeRef<AndroidJavaObject>("com.qzv.plumo.PlumoManager"));
  tool->InitNewAd();
  ASSERT_TRUE(tool->newAdManager());
  tool->NewAdManagerCall("uploadLogin", "{\"uid\":\"7\"}");
  EXPECT_EQ(android.Calls(), (std::vector<std::string>{"uploadLogin '{\"uid\":\"7\"}'"}));
}

TEST_F(AndroidTest, AvatarAndPermissionRequestsAndTheirAnswers) {
  for (const char* m : {"getAvatar", "requestPermission"}) Watch(AndroidBridge::ActivityClass, m);
  HWUtil* hw = HWUtil::Instance();
  hw->getAvatar(64);
  hw->requestRecordPermission();
  hw->requestAvatarPermission();
  hw->requestPermission(AndroidPermissionCode::READ_WRITE_EXTERNAL_STORAGE, AndroidPermission::READ_WRITE_EXTERNAL_STORAGE);
  // A permission request passes its code first and the permission text second. Recording uses code
  // 0, the avatar 1 and storage 3; the two storage permissions travel as one string joined by '|'.
  EXPECT_EQ(android.Calls(), (std::vector<std::string>{
                       "getAvatar 64",
                       "requestPermission 0 'android.permission.RECORD_AUDIO'",
                       "requestPermission 1 ''",
                       "requestPermission 3 "
                       "'android.permission.READ_EXTERNAL_STORAGE|android.permission.WRITE_EXTERNAL_STORAGE'",
                   }));

  // The answers come back as messages to "(from_android_callback)".
  FromAndroidCallback::InitCallback();
  // True means that the receiver and its method were found. It does not tell whether a listener
  // heard the message: none is set yet.
  EXPECT_TRUE(AndroidBridge::SendMessage("(from_android_callback)", "OnRequestPermissionSuc", "CAMERA"))
      << "dropped without a listener";
  std::vector<std::string> got;
  hw->OnPermissionSuc = [&](const std::string& p) { got.push_back("perm " + p); };
  hw->OnAvatrSuc = [&](const std::string& p) { got.push_back("avatar " + p); };
  AndroidBridge::SendMessage("(from_android_callback)", "OnRequestPermissionSuc", "CAMERA");
  AndroidBridge::SendMessage("(from_android_callback)", "OnGetAvatarSuc", "/sdcard/a.png");
  AndroidBridge::SendMessage("(from_android_callback)", "OnGetOaidSuc", "oaid-1");
  // The avatar path goes both to the listener and to PhotoControl, while the advertising id
  // reaches no listener and is kept in AndroidTool::sOAID. That is why three messages leave two
  // entries.
  EXPECT_EQ(got, (std::vector<std::string>{"perm CAMERA", "avatar /sdcard/a.png"}));
  EXPECT_EQ(PhotoControl::Instance()->sSelectAvatrPath, "/sdcard/a.png");
  EXPECT_EQ(AndroidTool::sOAID, "oaid-1");
  EXPECT_TRUE(Logged(LogType::Log, "----Callback->OnGetAvatarSuc:/sdcard/a.png"));
  // The id itself stays out of the log.
  EXPECT_TRUE(Logged(LogType::Log, "----Callback->OnGetOaidSuc: (6 characters)"));
  EXPECT_TRUE(Errors().empty());
}

// The name must be the one under which T makes its object. A failed ASSERT in here leaves this
// helper alone; the calling test goes on with its next line.
template <class T>
void ExpectOneReceiver(const char* objectName) {
  SCOPED_TRACE(objectName);
  T* a = T::InitCallback();
  T* b = T::InitCallback();
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  auto go = GameObject::Find(objectName);
  ASSERT_TRUE(go);
  EXPECT_EQ(go->template GetComponents<T>().size(), 1u);
  EXPECT_TRUE(go->IsPersistent());
  // The count is taken once the receiver exists, so the third InitCallback has to find it and
  // create nothing.
  size_t objects = Engine::ObjectCount();
  T::InitCallback();
  EXPECT_EQ(Engine::ObjectCount(), objects);
}

TEST_F(AndroidTest, ReceiversAreFoundOrMadeOnce) {
  ExpectOneReceiver<AndroidExtraUtil>("(AndroidExtraUtil)");
  ExpectOneReceiver<IOSCallBackController>("IOSCallBackController");
  EXPECT_TRUE(Logged(LogType::Log, "AndroidExtraUtil--Callback->InitCallback"));
  EXPECT_TRUE(Logged(LogType::Log, "Callback->AppIOSCallback"));

  // An object of that name made elsewhere gets the receiver added, not a second object.
  Engine::Reset();
  auto pre = GameObject::Create("(AndroidExtraUtil)");
  AndroidExtraUtil::CheckInit();
  EXPECT_TRUE(pre->GetComponent<AndroidExtraUtil>());
  // One object in all shows that CheckInit used the object already there; a second one of the same
  // name would make this 2.
  EXPECT_EQ(Engine::ObjectCount(), 1u);
}

TEST_F(AndroidTest, MessagesReachTheNamedReceivers) {
  AndroidExtraUtil::CheckInit();
  IOSCallBackController::InitCallback();
  std::vector<std::string> got;
  // The handlers are static, so they can be set from here without the receiver object. They
  // capture a local list by reference and must not be called after this test has ended.
  AndroidExtraUtil::fAndroidLuaCallBackStrCall = [&](const std::string& t) { got.push_back("url " + t); };
  AndroidExtraUtil::fJumpToOtherGamesWithParamCallBack = [&](const std::string& t) { got.push_back("game " + t); };
  ClearLog();
  EXPECT_TRUE(AndroidBridge::SendMessage("(AndroidExtraUtil)", "OpenUrlWindwCallBack", "closed"));
  EXPECT_TRUE(AndroidBridge::SendMessage("(AndroidExtraUtil)", "OnopenMiniGameCallBack", "g7"));
  EXPECT_EQ(got, (std::vector<std::string>{"url closed", "game g7"}));
  EXPECT_TRUE(Logged(LogType::Log, "----Callback->OpenUrlWindwCallBack:closed"));

  // The counter is static because the action below has no captures and could not reach a local
  // variable. It is set to zero separately, since a static keeps its value when the test is
  // repeated in one process.
  static int purged;
  purged = 0;
  Util::ClearMemoryAction count = [] { ++purged; };
  Util::AddClearMemoryAction(count);
  EXPECT_TRUE(AndroidBridge::SendMessage("IOSCallBackController", "OnDidReceiveMemoryWarning", ""));
  // The memory warning is logged at error level even though it is handled, so exactly this one
  // line is expected among the errors.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"IOSCallback--Callback->OnDidReceiveMemoryWarning"}));
  EXPECT_EQ(purged, 1) << "the memory purge ran";
  // The same action value that was added is passed to take it out again, so later memory purges do
  // not run it.
  Util::RemoveClearMemoryAction(count);

  ClearLog();
  // A missing method and a missing object both answer false, and both leave an error in the log.
  EXPECT_FALSE(AndroidBridge::SendMessage("(AndroidExtraUtil)", "NoSuchMessage", "x"));
  EXPECT_FALSE(AndroidBridge::SendMessage("(nobody)", "OpenUrlWindwCallBack", "x"));
  EXPECT_EQ(Errors().size(), 2u);

  // A throwing handler is logged; the caller carries on.
  AndroidExtraUtil::fAndroidLuaCallBackStrCall = [](const std::string&) { throw std::runtime_error("script broke"); };
  // The answer is still true: the message was delivered, and what the handler threw appears as the
  // last log line, of type Exception.
  EXPECT_TRUE(AndroidBridge::SendMessage("(AndroidExtraUtil)", "OpenUrlWindwCallBack", "x"));
  {
    std::lock_guard<std::mutex> g(lock);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().back().type, LogType::Exception);
  }

  // From another thread the message waits for the next frame on the main thread.
  got.clear();
  AndroidExtraUtil::fJumpToOtherGamesWithParamCallBack = [&](const std::string& t) { got.push_back("game " + t); };
  std::thread t([] { AndroidBridge::SendMessage("(AndroidExtraUtil)", "OnopenMiniGameCallBack", "late"); });
  // Joining first proves that the send has finished. An empty list after it means the message is
  // queued for the main thread, not merely late, and the next frame delivers it.
  t.join();
  EXPECT_TRUE(got.empty());
  Engine::Frame(0.016f);
  EXPECT_EQ(got, (std::vector<std::string>{"game late"}));
}

}  // namespace
