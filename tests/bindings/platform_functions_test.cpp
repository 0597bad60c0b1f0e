// The script API's platform functions as scripts call them: the publisher SDK's handlers
// and payment, local push, voice handlers, device queries and links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bindings/GameBindings.h"
#include "engine/android/AndroidJava.h"
#include "engine_bindings/BindOvyra.h"
#include "engine/Microphone.h"
#include "framework/SystemDefine.h"
#include "framework/ZubrSDKInterface.h"
#include "platform/AndroidTool.h"
#include "platform/Receivers.h"
#include "script_bridge/BindKit.h"
#include "tests/script_api/api_fixture.h"
#include "net/LogicManager.h"
#include "tests/support/Scoped.h"
#include "tests/support/TestSdkEdition.h"
#include "tests/support/Wait.h"

namespace platform_functions_test {

using namespace OvyraExtend;
using namespace OvyraEngine;

// Puts a recording SDK edition behind the script API. Scripts call down into `edition->calls`, and
// messages sent through AndroidBridge come back up into handlers that append to the Lua global
// `heard`.
class PlatformFunctions : public api_fixture::ApiState {
 protected:
  void SetUp() override {
    ApiState::SetUp();
    RegisterExport2Lua(L);
    for (auto bind : Korvalith::BindDll::GetBindList()) bind(L);
    edition = new OvyraTest::TestSdkEdition();
    // The interface takes ownership, so `edition` is a borrowed pointer for reading the calls. It
    // must not be deleted here, and it is valid only while this instance stays installed.
    ZubrSDKInterface::SetInstance(std::unique_ptr<ZubrSDKInterface>(edition));
    SystemDefine::usingSdk = true;
    // The two receivers are set up before any test sends a message to "(zubrsdk_callback)" or
    // "(from_android_callback)".
    ZubrSDKCallback::InitCallback();
    FromAndroidCallback::InitCallback();
    // The handlers append with `..`, which fails on nil, so the variable has to start as a string.
    Run("heard = ''");
  }
  void TearDown() override {
    // The flag is static and would carry over into later tests.
    SystemDefine::usingSdk = false;
    ApiState::TearDown();
  }
  std::string Heard() { return Eval("return heard"); }

  OvyraTest::TestSdkEdition* edition = nullptr;
};

TEST_F(PlatformFunctions, PayReadsTheTableAndBuildsExtData) {
  // The server id is given as a number and comes out as a string, while the level is given as a
  // string and comes out as a number.
  EXPECT_EQ(Eval("return GlobalExport.Pay({price = 600, serverId = 7, roleId = 'r9', productId = 'gold', "
                 "roleLevel = '12', currencyType = 'KRW'})"),
            "true");
  ASSERT_EQ(edition->calls.size(), 1u);
  // Fields the script left out become 0 for numbers and null for texts. extData joins server id
  // and role id with bars and ends in an empty part, "7|r9|". The currency type does not appear in
  // what the edition receives.
  EXPECT_EQ(edition->calls[0],
            R"(Pay {"buyNum":0,"coinNum":0,"extData":"7|r9|","price":600,"productId":"gold","productName":null,)"
            R"("productDesc":null,"roleId":"r9","roleName":null,"roleLevel":12,"serverId":"7","serverName":null,)"
            R"("vip":0,"orderNo":null,"orderName":null,"notifyUrl":null})");
  // Cleared so that the check at the end proves neither a non-table argument nor a switched-off
  // SDK gets through to the edition.
  edition->calls.clear();
  EXPECT_EQ(Eval("return GlobalExport.Pay(600)"), "false");
  SystemDefine::usingSdk = false;
  EXPECT_EQ(Eval("return GlobalExport.Pay({price = 600})"), "false");
  EXPECT_TRUE(edition->calls.empty());
}

TEST_F(PlatformFunctions, LoginHandlersAccumulateAndHearSixValues) {
  SystemDefine::sDefaultChanel = "chan";
  SystemDefine::usingSdk = false;  // the channel then comes from the build
  Run(R"(
    Export2Lua.SDKAddLoginSucHandle(function(...) heard = heard .. 'f:' .. table.concat({...}, ',') .. ';' end)
    Export2Lua.SDKAddLoginSucHandle(function(...) heard = heard .. 'g:' .. select('#', ...) .. ';' end))");
  // The JSON carries five of the six values. The channel is put in front of them and, with the SDK
  // off, is the default set above.
  AndroidBridge::SendMessage("(zubrsdk_callback)", "OnLoginSuc",
                             R"({"userId":"u7","username":"kim","age":"19","idCard":"c1","realName":"K"})");
  // Both handlers ran, in the order they were added. The second only counts, which shows that six
  // arguments are passed.
  EXPECT_EQ(Heard(), "f:chan,u7,kim,19,c1,K;g:6;");
}

TEST_F(PlatformFunctions, APermissionAnswerReachesOnlyTheLatestScriptHandler) {
  int other = 0;
  // Added directly in C++, so it stands outside the script bookkeeping and must survive both the
  // replacement and the release below.
  ZubrSDKInterface::OnRequestPermissionSuc.Add([&](int) { ++other; });  // another subsystem's
  Run(R"(
    Export2Lua.SDKAddOnPermissionSucHandle(function(c) heard = heard .. 'f' .. c end)
    Export2Lua.SDKAddOnPermissionSucHandle(function(c) heard = heard .. 'g' .. c end))");
  AndroidBridge::SendMessage("(zubrsdk_callback)", "OnRequestPermissionSuc", "3");
  // The first script handler was replaced by the second, not added to: no "f3" is heard.
  EXPECT_EQ(Heard(), "g3");
  EXPECT_EQ(other, 1);
  // A reset (a reload) takes the scripts' handler away, not the other one.
  Export2Lua::ReleaseScriptHandlers();
  AndroidBridge::SendMessage("(zubrsdk_callback)", "OnRequestPermissionSuc", "4");
  // Unchanged after the second message, while the C++ counter went on to 2.
  EXPECT_EQ(Heard(), "g3");
  EXPECT_EQ(other, 2);
}

TEST_F(PlatformFunctions, AReloadDoesNotDoubleTheHandlers) {
  int other = 0;
  ZubrSDKInterface::OnLogout.Add([&] { ++other; });
  // Kept as one string so that the second run registers exactly what the first did, as a reloaded
  // script would.
  const char* registration = R"(
    Export2Lua.SDKAddLogoutHandle(function() heard = heard .. 'out;' end)
    Export2Lua.PlayerSelectPicCallBack(function(p) heard = heard .. 'pic ' .. p .. ';' end))";
  Run(registration);
  Export2Lua::ReleaseScriptHandlers();  // what a new script state does first
  Run(registration);
  AndroidBridge::SendMessage("(zubrsdk_callback)", "OnLogout", "");
  AndroidBridge::SendMessage("(from_android_callback)", "OnGetAvatarSuc", "/sdcard/p.png");
  // One entry per event after two registrations: the release in between removed the first pair.
  EXPECT_EQ(Heard(), "out;pic /sdcard/p.png;");
  EXPECT_EQ(other, 1);
}

TEST_F(PlatformFunctions, ReportsGoToTheEditionOnlyWithTheSdk) {
  Run("Export2Lua.SDKLogSelectServer(3, 's3')");
  Run("Export2Lua.SDKLog(4, 'r1', 'kim', '12', 3, 's3', 5, '100', '200', 1)");
  Run("Export2Lua.SDKLogWithExt(5, 'r1', 'kim', '13', 3, 's3', 5, '100', '300', 1, 'ext')");
  ASSERT_EQ(edition->calls.size(), 3u);
  // Choosing a server is reported through the general SubmitExtraData call with data type 1. Only
  // the server's id and name are filled, the rest stays null or 0.
  EXPECT_EQ(edition->calls[0],
            R"(SubmitExtraData {"dataType":1,"roleId":null,"roleName":null,"roleLevel":null,"serverId":3,)"
            R"("serverName":"s3","coinNum":0,"roleCreateTime":null,"roleLevelUpTime":null,"vip":0})");
  SystemDefine::usingSdk = false;
  Run("Export2Lua.SDKLogSelectServer(3, 's3')");
  // Still three, so the report was dropped before it reached the edition.
  EXPECT_EQ(edition->calls.size(), 3u);
  EXPECT_EQ(Eval("return Export2Lua.SDKExit()"), "false");
  EXPECT_EQ(Eval("return Export2Lua.HasUserCenter()"), "false");
  Run("Export2Lua.ShowUserCenter()");
  // Unlike the reports, this call is passed on even with the SDK switched off.
  EXPECT_EQ(edition->calls.back(), "ShowUserCenter");
}

TEST_F(PlatformFunctions, LocalPushFromATable) {
  std::vector<std::string> calls;
  // Each Java method gets a fake that notes its own name. `m` is captured by value because the
  // loop variable changes, `calls` by reference because all three share it.
  for (const char* m : {"clearLocalNotification", "addLocalNotification", "addLocalNotificationAtDate"})
    AndroidBridge::Answer(NotifyPushMono::PushClass, m, [&calls, m](AndroidJavaObject&, const AndroidArgs& args) {
      std::string s = m;
      // The last argument is noted only if it is a string, which is where the extra data travels.
      // The clear call ends in another type, so its name stands alone.
      if (auto* t = std::get_if<std::string>(&args.back())) s += " " + *t;
      calls.push_back(s);
      return AndroidValue{};
    });
  EXPECT_EQ(Eval("return GlobalExport.RegisterLocalPushNotification({notifyId = 2, timeInterval = 5, title = 't'})"),
            "true");
  EXPECT_EQ(Eval("return GlobalExport.RegisterLocalPushNotification({notifyId = 3, extraData = {act = 'shop', n = 2}})"),
            "true");
  EXPECT_EQ(Eval("return GlobalExport.RegisterLocalPushNotification('x')"), "false");
  // Each accepted table first clears and then adds. With a timeInterval the plain add is used,
  // without one the add at a date. Missing extra data is sent as an empty object, and the number 2
  // inside it becomes the string "2". The non-table argument left no call at all.
  EXPECT_EQ(calls, (std::vector<std::string>{"clearLocalNotification", "addLocalNotification {}",
                                             "clearLocalNotification",
                                             R"(addLocalNotificationAtDate {"act":"shop","n":"2"})"}));
  // Walking the nested extraData table must leave nothing behind on the Lua stack.
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(PlatformFunctions, TheOpeningNotificationIsHandedOutOnce) {
  // `n` is stored as a JSON number on purpose: the script gets every value here as a string, which
  // the type check below pins down.
  NotifyPushMono::openActiveParam = nlohmann::json{{"act", "shop"}, {"n", 2}};
  EXPECT_EQ(Eval("local t = GlobalExport.GetNotifyOpenAct() return t.act .. ':' .. t.n .. ':' .. type(t.n)"),
            "shop:2:string");
  // The first call used the parameters up. The second returns no value at all rather than nil, and
  // only `select('#')` can tell the two apart.
  EXPECT_EQ(Eval("return select('#', GlobalExport.GetNotifyOpenAct())"), "0");
}

TEST_F(PlatformFunctions, OverloadsAndHandBacks) {
  // One and four arguments have an overload, two do not. pcall returns false and then the message,
  // so `select(2, ...)` picks out the message.
  EXPECT_EQ(Eval("return select(2, pcall(Export2Lua.setAdjustEvent, 'a', 'b'))"), "No matched override function to call");
  EXPECT_EQ(Eval("return pcall(Export2Lua.setAdjustEvent, 'tok')"), "true");
  EXPECT_EQ(Eval("return pcall(Export2Lua.setAdjustEvent, 'o', 'tok', 1.5, 'USD')"), "true");
  // The return value is the last argument, and nil when there is none.
  EXPECT_EQ(Eval("return GlobalExport.AFRigLog('a', 'last')"), "last");
  EXPECT_EQ(Eval("return GlobalExport.AFRigLog()"), "nil");
  EXPECT_EQ(Eval("return GlobalExport.SetMiniGameInnerState(3)"), "true");
  EXPECT_EQ(Eval("return GlobalExport.IOSPay({})"), "true");
}

TEST_F(PlatformFunctions, TwoVoiceEndHandlersBothHearAndTheLastDecides) {
  // The handlers give opposite answers so that the outcome shows whose answer counts. The first
  // notes the length in seconds, the second the length of the id.
  Run(R"(
    Export2Lua.RegisteVoiceRecordEnd(function(id, s) heard = heard .. 'f' .. string.format('%.1f', s) .. ';' return true end)
    Export2Lua.RegisteVoiceRecordEnd(function(id, s) heard = heard .. 'g' .. #id .. ';' return false end))");
  ASSERT_EQ(Eval("return Export2Lua.LaunchRecord(5)"), "true");
  EXPECT_EQ(Eval("return Export2Lua.LaunchRecord(5)"), "false") << "one recording at a time";
  // 800 samples are reported as 0.1 seconds below, which corresponds to 8000 samples a second.
  Microphone::Feed(std::vector<float>(800, 0.1f));
  Run("Export2Lua.StopRecord(false)");
  WWWSpeechManager* m = LogicManager::SpeechManager();
  // The recording's end is not heard at once. The wait drives the manager's Update itself, since
  // nothing else in the test does, and stops as soon as a handler has written something.
  ASSERT_TRUE(OvyraTest::WaitUntil([&] {
    m->Update();
    return Heard() != "";
  }));
  // Both handlers were called once, in the order they were registered, with an id of 36
  // characters.
  EXPECT_EQ(Heard(), "f0.1;g36;");
  EXPECT_EQ(m->voiceCount(), 0u) << "the last answer dropped it";
}

// The crash reporter is given the character id when there is one and falls back to the account id
// while it is empty, as before a character is chosen.
TEST_F(PlatformFunctions, AccountIdsAndTheCrashReporter) {
  Run("Export2Lua.SetAccountCharId('acc1', '')");
  EXPECT_EQ(CrashReporter::userId, "acc1");
  Run("Export2Lua.SetAccountCharId('acc1', 'c9')");
  EXPECT_EQ(CrashReporter::userId, "c9");
}

TEST_F(PlatformFunctions, DeviceQueries) {
  // The id is empty until the Java side has delivered it, so a script may ask too early and has to
  // cope with that.
  EXPECT_EQ(Eval("return GlobalExport.GetOAID()"), "");
  AndroidBridge::SendMessage("(from_android_callback)", "OnGetOaidSuc", "oaid-9");
  EXPECT_EQ(Eval("return GlobalExport.GetOAID()"), "oaid-9");

  // Granted only on an answer of 0; a failed query is no grant.
  AndroidBridge::AnswerValue(AndroidBridge::ActivityClass, "checkSelfPermission", int32_t(-1));
  EXPECT_EQ(Eval("return GlobalExport.CheckPermissionState('android.permission.CAMERA')"), "false");
  AndroidBridge::AnswerValue(AndroidBridge::ActivityClass, "checkSelfPermission", int32_t(0));
  EXPECT_EQ(Eval("return GlobalExport.CheckPermissionState('android.permission.CAMERA')"), "true");
  // An empty permission name is refused although the fake would still answer 0 at this point.
  EXPECT_EQ(Eval("return GlobalExport.CheckPermissionState('')"), "false");
  // From here the Java method does not exist, so the query itself fails, and this must read as not
  // granted.
  AndroidBridge::Lacks(AndroidBridge::ActivityClass, "checkSelfPermission");
  EXPECT_EQ(Eval("return GlobalExport.CheckPermissionState('android.permission.CAMERA')"), "false");

  AndroidBridge::AnswerValue(AndroidTool::DeviceUtilClass, "GetWifiLevel", int32_t(3));
  AndroidBridge::AnswerValue(AndroidTool::DeviceUtilClass, "deleteEverything", int32_t(9));
  EXPECT_EQ(Eval("return Export2Lua.CallAndroidToolsInt('GetWifiLevel')"), "3");
  // The fake would answer 9, so the 0 shows that the name was turned away before the Java call.
  // Only names the tool accepts get through.
  EXPECT_EQ(Eval("return Export2Lua.CallAndroidToolsInt('deleteEverything')"), "0");
}

TEST_F(PlatformFunctions, OnlyHttpsAddressesAreOpened) {
  std::vector<std::string> opened;
  AndroidBridge::Answer(AndroidTool::DeviceUtilClass, "LaunchAppDetail", [&](AndroidJavaObject&, const AndroidArgs& a) {
    // The address is the second argument of this Java method and the fourth of the window variant
    // below, so the two fakes read different positions.
    opened.push_back(std::get<std::string>(a[1]));
    return AndroidValue{};
  });
  AndroidBridge::Answer(AndroidTool::DeviceUtilClass, "OpenUrlWindw", [&](AndroidJavaObject&, const AndroidArgs& a) {
    opened.push_back("window " + std::get<std::string>(a[3]));
    return AndroidValue{};
  });
  for (const char* url : {"https://example.test/a", "HTTPS://example.test/b", "http://example.test/", "intent://x#Intent;end",
                          "file:///data/x", "javascript:alert(1)", "https://a b", "https://"}) {
    Run(std::string("Export2Lua.OpenUrl('") + url + "')");
    // Both functions get every address, so a check present in only one of them would show as an
    // extra or missing entry.
    Run(std::string("Export2Lua.OpenUrlWindw(1, 1, '") + url + "', 't', function() end)");
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.test/a", "window https://example.test/a",
                                              "HTTPS://example.test/b", "window HTTPS://example.test/b"}));
}

// The picture functions hand their loads to the game manager's, through the hooks the
// composition root fills; the script function hears the texture once it loaded.
TEST_F(PlatformFunctions, PicturesLoadThroughTheGameManager) {
  std::vector<std::string> asked;
  // Holds the latest load's callback, so the test decides when the texture arrives. There is room
  // for one, which is why each load is delivered before the next is asked for.
  Export2Lua::PictureCallback pending;
  auto load = [&](const std::string& where, Export2Lua::PictureCallback cb) {
    asked.push_back(where);
    pending = std::move(cb);
    // True tells the caller that the load was taken on.
    return true;
  };
  OvyraTest::ScopedHook web(Export2Lua::loadPicFromUrl, [&](const std::string& url, Export2Lua::PictureCallback cb) {
    return load("url " + url, std::move(cb));
  });
  OvyraTest::ScopedHook streaming(Export2Lua::loadStreamingPicture,
                                  [&](const std::string& file, Export2Lua::PictureCallback cb) {
                                    return load("file " + file, std::move(cb));
                                  });
  // The pixel data is empty: the handlers only test that a texture was passed.
  const Ref<Texture2D> pic = MakeRef<Texture2D>("pic", 4, 2, std::vector<uint8_t>{});
  const auto deliver = [&] {
    // A failed ASSERT inside a lambda leaves only the lambda, so the test body goes on, but the
    // empty callback is never called.
    ASSERT_TRUE(pending);
    pending(pic);
    // Reset so that a load which never reached the hook fails at the next delivery instead of
    // reusing the old callback.
    pending = nullptr;
  };
  EXPECT_EQ(Eval("return GlobalExport.LoadPicFromURL('https://pics.test/a.png', "
                 "function(t) heard = heard .. 'url:' .. tostring(t ~= nil) .. ';' end)"),
            "true");
  deliver();
  Run("Export2Lua.GetLoginSelectServerBg(function(t) heard = heard .. 'bg:' .. tostring(t ~= nil) .. ';' end)");
  deliver();
  Run("Export2Lua.LoadAssetsTexture('icons/plot/1.jpg', function(t) heard = heard .. 'asset:' .. tostring(t ~= nil) .. ';' end)");
  deliver();
  // Addresses go to one hook and files to the other. The server background takes no path from the
  // script but always asks for its own file.
  EXPECT_EQ(asked, (std::vector<std::string>{"url https://pics.test/a.png", "file selectserverbg.jpg",
                                             "file icons/plot/1.jpg"}));
  EXPECT_EQ(Heard(), "url:true;bg:true;asset:true;");

  // A script path stays inside the streaming assets: no climbing out, no absolute path.
  asked.clear();
  // The backslash passes through two readers: four in the C++ source are two in the Lua source and
  // one in the path. Besides climbing and absolute paths, an empty segment, a question mark and an
  // empty path are refused.
  for (const char* path : {"../secret.jpg", "icons/../../x.jpg", "/etc/passwd", "a//b.jpg", "a\\\\b.jpg",
                           "x.jpg?y", ""})
    Run(std::string("Export2Lua.LoadAssetsTexture('") + path + "', function() end)");
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(log.Has("LoadAssetsTexture: \"../secret.jpg\" is no path inside the streaming assets"));
}

TEST_F(PlatformFunctions, WithoutAGameManagerAPictureIsAFailureOnTheLog) {
  // False is the hook's way of saying that nobody took the load, and the callback is dropped
  // uncalled.
  OvyraTest::ScopedHook web(Export2Lua::loadPicFromUrl, [](const std::string&, Export2Lua::PictureCallback) {
    return false;
  });
  // The script still gets true. The failure is only written to the log, so the return value does
  // not tell a script that a picture will come.
  EXPECT_EQ(Eval("return GlobalExport.LoadPicFromURL('https://pics.test/a.png', function() heard = 'called' end)"),
            "true");
  EXPECT_TRUE(log.Has("LoadPicFromURL FAIL no game manager"));
  EXPECT_EQ(Eval("return GlobalExport.LoadPicFromURL(nil, function() end)"), "true");
  EXPECT_TRUE(log.Has("LoadPicFromURL FAIL no address"));
  // Neither failure called the script's function, so a script must not wait for a nil texture as a
  // sign of failure.
  EXPECT_EQ(Heard(), "");
}

}  // namespace platform_functions_test
