/*
 * Checks the start of the client from the Main component, and the build settings and constants it
 * relies on. The fixture makes the scene objects, a test sets facts or flags and adds Main, and a
 * stepped frame runs its start hook. Without the SDK the facade comes up in that frame; with it,
 * the facade waits for a ready message sent to the callback object. The flags and settings are
 * static and shared by the whole process, so they are put back between tests. The settings tests
 * also watch the log, where no secret may appear.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/AppConst.h"
#include "framework/Facade.h"
#include "app/FrameComponents.h"
#include "app/Main.h"
#include "framework/SystemDefine.h"
#include "engine/core/ProcessState.h"
#include "platform/Receivers.h"
#include "framework/ZubrSDKInterface.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "tests/support/LogCapture.h"

using namespace OvyraExtend;
using namespace OvyraEngine;
namespace fs = std::filesystem;

namespace {

class BootstrapTest : public ::testing::Test {
 protected:
  // The reset comes first, because objects made before it would be lost, and the flags are cleared
  // by name. Main is not added here, so that a test can still change what the start hook reads.
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    SystemDefine::usingSdk = false;
    SystemDefine::bHideMeshEffect = false;
    SystemDefine::sdkCustomParams.clear();
    log.Clear();  // only what the test itself makes is checked
    GameObject::Create("GameManager");
    boot = GameObject::Create("Main");
  }
  void TearDown() override {
    OvyraEngine::ProcessState::ResetAll();
    SystemDefine::usingSdk = false;
    SystemDefine::sdkCustomParams.clear();
  }
  // Searching backwards from position 0 can match at the very start of a line and nowhere else, so
  // this counts lines that begin with the prefix.
  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    for (auto& l : log.Texts()) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  OvyraTest::LogCapture log;
  Ref<GameObject> boot;
};

TEST_F(BootstrapTest, WithoutSdkTheFacadeStartsInsideTheStartHook) {
  SystemFacts f = SystemInfo::Facts();
  f.deviceType = DeviceType::Handheld;
  f.deviceModel = "M1";
  f.processorCount = 8;
  f.processorFrequency = 2400;
  f.processorType = "ARMv8";
  f.graphicsDeviceName = "GPU";
  f.graphicsShaderLevel = 45;
  f.graphicsMemorySize = 1024;
  f.operatingSystem = "Android OS 10";
  f.systemMemorySize = 3800;
  f.deviceName = "phone";
  // The facts must be set before the frame runs, because the start hook prints them in its first
  // three lines.
  SystemInfo::SetFacts(f);
  boot->AddComponent<Main>();
  Engine::Frame(0.02f);  // Start runs
  // This has to be an ASSERT: with fewer than four lines the indexing below would run past the
  // end.
  ASSERT_GE(log.Texts().size(), 4u);
  EXPECT_EQ(log.Texts()[0], "@@!!DeviceInfo| DeviceType: Handheld OsName: Android OS 10 memorySize: 3800 deviceName: phone deviceModel: M1");
  EXPECT_EQ(log.Texts()[1], "@@!!ProcessInfo| procCount: 8 processorFrequency: 2400  processorType ARMv8");
  EXPECT_EQ(log.Texts()[2], "@@!!GfxInfo| gfxDeviceName: GPU gfxShaderLevel: 45 gfxMemorySize 1024");
  EXPECT_EQ(log.Texts()[3], "usingSdk False ");
  EXPECT_TRUE(Main::started);
  auto upd = GameObject::Find("UpdateObject");
  ASSERT_TRUE(upd);
  EXPECT_TRUE(upd->IsPersistent());
  EXPECT_TRUE(upd->GetComponent<UpdateComponent>());
  EXPECT_TRUE(upd->GetComponent<QuitComponent>());
  EXPECT_EQ(AppFacade::Instance()->ManagerNames().size(), 18u);
  EXPECT_TRUE(GameObject::Find("(from_android_callback)"));
  EXPECT_TRUE(GameObject::Find("(zubrsdk_callback)")->IsPersistent());
  EXPECT_TRUE(boot->GetComponent<FPSUtil>());
  EXPECT_TRUE(boot->GetComponent<NotifyPushMono>());
  Engine::Frame(0.02f);
  EXPECT_EQ(NotifyPushMono::boundName, "Main");
}

TEST_F(BootstrapTest, WithSdkTheFacadeWaitsForReadiness) {
  // A resource registered under the name "SDK" is what switches usingSdk on; the fixture had set
  // the flag to false.
  Resources::Register("SDK", Ref<EngineObject>(new TextAsset("SDK", "")));
  boot->AddComponent<Main>();
  Engine::Frame(0.02f);
  EXPECT_TRUE(SystemDefine::usingSdk);
  EXPECT_EQ(Count("usingSdk True "), 1u);
  // The callback object exists at this point, but the facade has made neither its update object
  // nor a manager.
  EXPECT_FALSE(GameObject::Find("UpdateObject"));
  EXPECT_TRUE(AppFacade::Instance()->ManagerNames().empty());
  ASSERT_TRUE(GameObject::Find("(zubrsdk_callback)")->GetComponent<ZubrSDKCallback>());
  // The ready message starts the facade directly, with no frame in between: the checks that follow
  // find the update object and all 18 managers.
  AndroidBridge::SendMessage("(zubrsdk_callback)", "OnInitSuc", "");
  EXPECT_TRUE(ZubrSDKCallback::bInitComplete);
  EXPECT_TRUE(GameObject::Find("UpdateObject"));
  EXPECT_EQ(AppFacade::Instance()->ManagerNames().size(), 18u);
  AndroidBridge::SendMessage("(zubrsdk_callback)", "OnInitSuc", "");  // a repeated report starts nothing new
  Engine::Frame(0.02f);
  size_t updateObjects = 0;
  for (auto& g : std::vector<std::string>{"UpdateObject"}) updateObjects += GameObject::Find(g) != nullptr;
  EXPECT_EQ(updateObjects, 1u);
  // The count is taken after the repeated report; starting the facade twice would add its managers
  // again and raise it.
  EXPECT_EQ(AppFacade::Instance()->AppGameManager()->components().size(), 19u);
}

TEST_F(BootstrapTest, SecondStartHookOnlyWritesTheDeviceLines) {
  boot->AddComponent<Main>();
  Engine::Frame(0.02f);
  auto other = GameObject::Create("Main2");
  // Main::started is already set by the first component, so this one writes its device lines and
  // stops. It adds no FPSUtil, and Main::main keeps pointing at the first.
  other->AddComponent<Main>();
  Engine::Frame(0.02f);
  EXPECT_EQ(Count("@@!!DeviceInfo|"), 2u);
  EXPECT_EQ(Count("@@!!GfxInfo|"), 2u);
  EXPECT_EQ(Count("usingSdk"), 1u);
  EXPECT_FALSE(other->GetComponent<FPSUtil>());
  EXPECT_EQ(Main::main->gameObject(), boot.Get());
}

TEST_F(BootstrapTest, HideEffectAndNotchFlags) {
  struct Case {
    const char* value;
    bool hide;
  } cases[] = {{"1", true}, {"0", false}, {" 1", false}, {nullptr, false}};
  // The value must be exactly "1": the one with a leading space leaves the flag off, and so does a
  // missing key, which the null entry stands for.
  for (auto& c : cases) {
    // Without this, the second round would count as a repeated start and skip the part that reads
    // the parameter.
    Main::ResetStatics();
    SystemDefine::sdkCustomParams.clear();
    if (c.value) SystemDefine::sdkCustomParams["HIDEEFFECT"] = c.value;
    auto m = GameObject::Create("M")->AddComponent<Main>();
    Engine::Frame(0.02f);
    EXPECT_EQ(SystemDefine::bHideMeshEffect, c.hide) << (c.value ? c.value : "none");
    EngineObject::DestroyImmediate(m->gameObject());
  }
  ZubrSDKCallback::InitCallback();
  // Only 1 means a notch. Sending 0 right after it shows that the flag is also cleared, and 2 that
  // not every nonzero number sets it.
  for (auto [v, notch] : {std::pair{1, true}, {0, false}, {2, false}}) {
    AndroidBridge::SendMessage("(zubrsdk_callback)", "OnGetNotchScreenSuc", std::to_string(v));
    EXPECT_EQ(SystemDefine::bLiuhaiPing, notch) << v;
  }
}

TEST_F(BootstrapTest, AdKeyMarksTheAdSdkWithoutLoggingIt) {
  SystemDefine::sdkCustomParams["QZV_NewAd_AppKey"] = "0123456789abcdef0123456789abcdef";
  boot->AddComponent<Main>();
  Engine::Frame(0.02f);
  EXPECT_TRUE(NewAdManager::isUsed());
  EXPECT_EQ(Count("NewAdSet:"), 1u);
  // The first half of the key is searched for, so a shortened key in a log line is caught too.
  for (auto& l : log.Texts()) EXPECT_EQ(l.find("0123456789abcdef"), std::string::npos) << l;
}

// The name depends on the process id alone, so a second call in the same process writes over the
// first file. Load one before writing the next. The stream is a temporary and closes at the end of
// its statement, so the text is on disk before the path is returned.
fs::path WriteSettings(const std::string& body) {
  fs::path p = fs::temp_directory_path() / ("ovyra-settings-" + std::to_string(getpid()) + ".json");
  std::ofstream(p) << body;
  return p;
}

TEST(BuildSettings, SecretsComeFromTheFileAndNeverReachTheLog) {
  Debug::SetEcho(false);
  OvyraTest::LogCapture log;
  const std::string secret = "fedcba9876543210fedcba9876543210";
  auto good = WriteSettings(R"({"key": ")" + secret + R"(", "IOSAppClientSecret": ")" + secret +
                            R"(", "IOSAppId": "123", "analyticsHost": "stats.example.org",
                               "bugReportHost": "bugs.example.org", "crashReportAppId": "0a1B2c3D4e",
                               "sdkCustomParams": {"HIDEEFFECT": "1"}})");
  EXPECT_TRUE(SystemDefine::LoadSettings(good.string()));
  EXPECT_EQ(SystemDefine::key, secret);
  EXPECT_EQ(SystemDefine::IOSAppClientSecret, secret);
  EXPECT_EQ(SystemDefine::IOSAppId, "123");
  // The setting holds just the host; scheme, port and path are added by the loader.
  EXPECT_EQ(SystemDefine::uploadPath, "http://stats.example.org:8802/");
  EXPECT_EQ(SystemDefine::errorUploadPath, "http://bugs.example.org/api/bug_log.php");
  EXPECT_EQ(SystemDefine::sdkCustomParams["HIDEEFFECT"], "1");

  // This has the length of the good key, 32 characters, but they are not all hex digits, so a
  // check of the length alone would let it through.
  const std::string badSecret = "NOT-A-KEY-but-secret-anyway-0000";
  auto bad = WriteSettings(R"({"key": ")" + badSecret + R"(", "analyticsHost": "evil.org/x?y", "IOSRyAppKey": 5,
                              "surprise": 1})");
  EXPECT_FALSE(SystemDefine::LoadSettings(bad.string()));
  // A refused value leaves the earlier one in force, here the key and the host from the good file.
  EXPECT_EQ(SystemDefine::key, secret);  // the bad value is not taken
  EXPECT_EQ(SystemDefine::uploadPath, "http://stats.example.org:8802/");
  EXPECT_FALSE(SystemDefine::LoadSettings("/nonexistent/settings.json"));
  const std::vector<std::string> lines = log.Texts();
  for (auto& l : lines) {
    EXPECT_EQ(l.find(secret), std::string::npos) << l;
    EXPECT_EQ(l.find(badSecret), std::string::npos) << l;
  }
  EXPECT_GE(lines.size(), 4u);  // three errors and the unknown-setting warning, at least
  SystemDefine::sdkCustomParams.clear();
  fs::remove(good);
  fs::remove(bad);
}

TEST(BuildSettings, OnlyTheKnownSdkEditionsAreChosen) {
  Debug::SetEcho(false);
  OvyraTest::LogCapture log;
  auto local = WriteSettings(R"({"sdkEdition": "local"})");
  EXPECT_TRUE(SystemDefine::LoadSettings(local.string()));
  EXPECT_EQ(SystemDefine::sdkEdition, "local");
  auto unknown = WriteSettings(R"({"sdkEdition": "ios"})");
  EXPECT_FALSE(SystemDefine::LoadSettings(unknown.string()));
  // The refused edition does not fall back to a default; the last accepted choice stays.
  EXPECT_EQ(SystemDefine::sdkEdition, "local");
  EXPECT_TRUE(log.Has("Build setting \"sdkEdition\" must be \"android\" or \"local\""));
  // A plain TEST has no TearDown, so the edition is set by hand for whatever runs next.
  SystemDefine::sdkEdition = "android";
  fs::remove(local);
  fs::remove(unknown);
}

TEST(BuildConstants, VersionAndPlatformPaths) {
  // Four parts are packed into one number: 16777216 + 1376256 + 768 + 11 = 18154251. The two lower
  // parts have 8 bits each, so a value above 255 would spill into its neighbour.
  EXPECT_EQ(SystemDefine::version, (1 << 24) + (21 << 16) + (3 << 8) + 11);
  EXPECT_EQ(SystemDefine::version, 18154251);
  EXPECT_EQ(SystemDefine::appId, 10006u);
  EXPECT_EQ(AppConst::GetPlatformForAssetBundles(RuntimePlatform::LinuxPlayer), std::nullopt);
  EXPECT_EQ(AppConst::GetPlatformForAssetBundles(RuntimePlatform::IPhonePlayer), "iOS");
  // The facts belong to the whole process, so a copy is kept and put back at the end.
  ApplicationFacts saved = Application::Facts(), f = saved;
  f.platform = RuntimePlatform::Android;
  f.dataPath = "/data/app/base.apk";
  Application::SetFacts(f);
  AppConst::ResetRealStreamingPath();
  EXPECT_EQ(AppConst::GetStreamingProtocol() + AppConst::realStreamingPath(), "jar:file:///data/app/base.apk!/assets");
  f.platform = RuntimePlatform::WindowsPlayer;
  Application::SetFacts(f);
  EXPECT_EQ(AppConst::GetFileProtocol(), "file:///");
  EXPECT_EQ(AppConst::GetPlatformName(), "Windows");
  // The platform is Windows by now but the cache was not reset, so the Android path is still
  // answered. Code that changes the facts has to call ResetRealStreamingPath itself.
  EXPECT_EQ(AppConst::realStreamingPath(), "/data/app/base.apk!/assets");  // computed once
  Application::SetFacts(saved);
  // Resetting after the facts are restored lets the next reader compute the path from the restored
  // ones.
  AppConst::ResetRealStreamingPath();
  EXPECT_EQ(AppConst::GetFileProtocol(), "file://");
}

}  // namespace
