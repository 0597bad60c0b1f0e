// ci: threaded
// The signed version check of the start-up: the request and its sign, answers that set the
// version-list name, stop start-up or open the box, the fallback and its retries 2 s apart,
// refused version names, a stalled server, and the built-in server text without "|".
#include "tests/app/StartupTestSupport.h"

#include "framework/AppConst.h"
#include "framework/Language.h"
#include "framework/Util.h"
#include "engine/ui/UIControls.h"

using namespace OvyraExtend;
using namespace OvyraEngine;
using namespace StartupTest;
using RLM = Game::ResourceLoader::ResourceLoaderManager;
using Answer = OvyraTools::VersionServer::Answer;

namespace {

class StartupVersion : public StartupFixture {
 protected:
  void SetUp() override {
    StartupFixture::SetUp();
    UseVersionServer(server);
    UseServerText("|" + server.Origin());
    GameManager::versionRequestTimeout = 1e6f;  // only the stall test wants a time-out
  }
  void TearDown() override {
    GameManager::versionRequestTimeout = 15;
    StartupFixture::TearDown();
  }
  // The routine has moved on to the loader set-up (the loader's object exists).
  static bool LoaderStarted() { return static_cast<bool>(GameObject::Find("AssetBundleManager")); }

  VersionServer server;
  LogLines log;
};

TEST_F(StartupVersion, SignedRequestNamesTheVersionListAndGoesOnToTheLoader) {
  server.SetVersionAnswers({{200, "|v1"}});
  auto gm = AddGameManager();
  ASSERT_TRUE(Until([&] { return LoaderStarted() || gm->failureBox(); }));
  EXPECT_FALSE(gm->failureBox());
  EXPECT_EQ(RLM::VersionInfoName, "VersionInfo_v1");
  EXPECT_TRUE(SystemDefine::usingCrc);
  ASSERT_EQ(server.Queries().size(), 1u);
  auto q = server.Queries()[0];
  EXPECT_EQ(q["spid"], Util::GetChannel());
  EXPECT_EQ(q["cpp"], std::to_string(SystemDefine::version));
  EXPECT_EQ(q["group_id"], "az");
  EXPECT_EQ(q["v"], "2");
  const int random = std::stoi(q["random"]);
  EXPECT_GE(random, 100000);
  EXPECT_LT(random, 999999);
  EXPECT_EQ(q["sign"], GameManager::VersionSign(SystemDefine::key, std::stoll(q["time"]), random));
  EXPECT_EQ(q["sign"].size(), 32u);
  EXPECT_EQ(server.Fallbacks(), 0);
  // The key signs the request but never shows in the log, nor does the signed query.
  EXPECT_EQ(log.Count(SystemDefine::key), 0);
  for (const std::string& part : {std::string("sign="), std::string("random="), q["sign"]})
    EXPECT_EQ(log.Count(part), 0) << part;
  const auto requestLines = log.Matching("InitializeAssetBundleManager path ");
  ASSERT_EQ(requestLines.size(), 1u);
  EXPECT_NE(requestLines[0].find("/res/version.php"), std::string::npos) << requestLines[0];
  EXPECT_EQ(requestLines[0].find('?'), std::string::npos) << requestLines[0];
  EXPECT_EQ(log.Count("InitializeAssetBundleManager VersionInfoName VersionInfo_v1"), 1);
}

TEST_F(StartupVersion, SignIsMd5TwiceInLowerCase) {
  // The first digest is hashed as its lower-case hex text.
  const std::string first = Util::GetMD5Str("k" + std::to_string(1700000000) + std::to_string(123456));
  std::string lower = first;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string expect = Util::GetMD5Str(lower);
  for (char& c : expect) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(GameManager::VersionSign("k", 1700000000, 123456), expect);
  EXPECT_NE(GameManager::VersionSign("k", 1700000000, 123457), expect);
}

TEST_F(StartupVersion, Answer111StopsWithoutABoxButSaysSoInTheLog) {
  server.SetVersionAnswers({{200, "|111"}});
  auto gm = AddGameManager();
  ASSERT_TRUE(Until([&] { return gm->startupState() == GameManager::StartupState::Stopped; }));
  for (int i = 0; i < 20; ++i) Engine::Frame(0.05f);
  EXPECT_FALSE(gm->failureBox());
  EXPECT_FALSE(GameObject::Find("MsgBox"));
  EXPECT_FALSE(LoaderStarted());
  EXPECT_EQ(RLM::VersionInfoName, "VersionInfo_111");
  EXPECT_EQ(log.Count("start-up stops here", LogType::Warning), 1);
  EXPECT_EQ(server.Queries().size(), 1u);
}

// Answers that are not a usable version name go straight to the resource-error box, without
// the fallback; a version name is used in a file name, so only a plain name is taken.
TEST_F(StartupVersion, BadAnswersShowTheResourceErrorBoxAndRetryOnOk) {
  for (std::string body : {"111", "", "|../../files/x", "|v1/..", "|a b", "|"}) {
    SCOPED_TRACE(body);
    TearDown();
    SetUp();
    server.SetVersionAnswers({{200, body}, {200, "|v2"}});
    const size_t sent = server.Queries().size();
    const int fallbacks = server.Fallbacks();
    auto gm = AddGameManager();
    ASSERT_TRUE(Until([&] { return gm->failureBox() != nullptr; }));
    EXPECT_EQ(gm->failureBox()->title(), AppConst::sTextCannotConnectTitle);
    EXPECT_EQ(gm->failureBox()->text(), Language::TipsResError);
    EXPECT_EQ(server.Fallbacks(), fallbacks);
    EXPECT_EQ(RLM::VersionInfoName, "VersionInfo");
    gm->failureBox()->okButton()->Click();
    ASSERT_TRUE(Until([&] { return LoaderStarted(); }));
    EXPECT_EQ(RLM::VersionInfoName, "VersionInfo_v2");
    EXPECT_EQ(server.Queries().size(), sent + 2);
  }
}

TEST_F(StartupVersion, FallbackAndThreeRetriesTwoSecondsApartCarryTheSameSign) {
  server.SetVersionAnswers({{500, "down"}});
  server.SetFallbackAnswers({{404, ""}});
  auto gm = AddGameManager();
  ASSERT_TRUE(Until([&] { return server.Fallbacks() == 1; }));
  // Nothing more is sent until 2 s of real time have passed.
  const int64_t firstFallback = clock.MonotonicMs();
  ASSERT_TRUE(Until([&] { return server.Queries().size() == 2; }));
  EXPECT_GE(clock.MonotonicMs() - firstFallback, 2000);
  ASSERT_TRUE(Until([&] { return gm->failureBox() != nullptr; }));
  EXPECT_EQ(gm->failureBox()->text(), Language::TipsNetError);
  EXPECT_EQ(gm->failureBox()->okButton() != nullptr, true);
  auto queries = server.Queries();
  ASSERT_EQ(queries.size(), 4u);  // the first request and three silent retries
  EXPECT_EQ(server.Fallbacks(), 4);
  for (auto& q : queries) {
    EXPECT_EQ(q["sign"], queries[0]["sign"]);
    EXPECT_EQ(q["time"], queries[0]["time"]);
    EXPECT_EQ(q["random"], queries[0]["random"]);
  }
  auto order = server.Order();
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i] == "ResVersion", i % 2 == 1) << i;

  // After the box each retry is one signed attempt and one fallback, then the box again.
  gm->failureBox()->okButton()->Click();
  ASSERT_TRUE(Until([&] { return server.Fallbacks() == 5 && gm->failureBox() != nullptr; }));
  EXPECT_EQ(server.Queries().size(), 5u);
  gm->failureBox()->cancelButton()->Click();
  EXPECT_TRUE(Application::isQuitting());
}

TEST_F(StartupVersion, FallbackAnswerLosesItsFirstCharacterWhateverItIs) {
  server.SetVersionAnswers({{503, ""}});
  server.SetFallbackAnswers({{200, "7v31"}});
  auto gm = AddGameManager();
  ASSERT_TRUE(Until([&] { return LoaderStarted() || gm->failureBox(); }));
  EXPECT_FALSE(gm->failureBox());
  EXPECT_EQ(RLM::VersionInfoName, "VersionInfo_v31");
  EXPECT_EQ(server.Queries().size(), 1u);
}

TEST_F(StartupVersion, StalledServerEndsInTheRetryBoxNotAHang) {
  GameManager::versionRequestTimeout = 5;
  server.SetVersionAnswers({{200, "|v1", true}});
  server.SetFallbackAnswers({{200, "|v1", true}});
  auto gm = AddGameManager();
  ASSERT_TRUE(Until([&] { return gm->failureBox() != nullptr; }, 0.25f));
  EXPECT_EQ(gm->failureBox()->text(), Language::TipsNetError);
  // Four signed attempts, each with its fallback, all ended by the time-out.
  EXPECT_EQ(log.Count("no answer within 5 s", LogType::Warning), 8);
  EXPECT_EQ(log.Count("InitializeAssetBundleManager version check failed"), 4);
  server.Release();
}

TEST_F(StartupVersion, ServerTextWithoutBarSkipsTheCheck) {
  UseServerText("http://127.0.0.1:1/res");
  auto gm = AddGameManager();
  ASSERT_TRUE(Until([&] { return LoaderStarted(); }));
  EXPECT_TRUE(server.Queries().empty());
  EXPECT_FALSE(SystemDefine::usingCrc);
  EXPECT_FALSE(RLM::CheckCRC());
  EXPECT_EQ(RLM::VersionInfoName, "VersionInfo");
}

TEST_F(StartupVersion, ReviewBuildUsesItsOwnVersionAndTheCachedList) {
  SystemDefine::bPingIOS = true;
  SystemDefine::sPingIOSResVersion = "9.1";
  auto gm = AddGameManager();
  ASSERT_TRUE(Until([&] { return LoaderStarted(); }));
  SystemDefine::bPingIOS = false;
  EXPECT_TRUE(server.Queries().empty());
  EXPECT_EQ(RLM::VersionInfoName, "VersionInfo_9.1");
  EXPECT_TRUE(RLM::bUseCacheVersion);
}

TEST(StartupSizes, UnitsOfTheDownloadSize) {
  struct Case {
    int64_t total;
    int32_t divisor;
    const char* unit;
  } cases[] = {{0, 1, "M"}, {1, 1, "B"}, {1024, 1, "B"}, {1025, 1024, "KB"}, {1048576, 1024, "KB"},
               {1048577, 1048576, "M"}};
  for (auto& c : cases) {
    int32_t d = 0;
    std::string u;
    GameManager::SizeDisplay(c.total, d, u);
    EXPECT_EQ(d, c.divisor) << c.total;
    EXPECT_EQ(u, c.unit) << c.total;
  }
}

TEST(StartupAssetPath, BundleAndAssetNeedBothCommas) {
  struct Case {
    const char* path;
    bool ok;
    const char* bundle;
    const char* asset;
  } cases[] = {{"atlas,icon", false, "", ""}, {"atlas,icon,", true, "atlas", "icon"},
               {"atlas,icon,rest,more", true, "atlas", "icon"}, {",,", true, "", ""}, {"plain", false, "", ""}};
  for (auto& c : cases) {
    std::string b, a;
    EXPECT_EQ(GameManager::GetAssetInfo(c.path, b, a), c.ok) << c.path;
    if (c.ok) {
      EXPECT_EQ(b, c.bundle);
      EXPECT_EQ(a, c.asset);
    }
  }
}

}  // namespace
