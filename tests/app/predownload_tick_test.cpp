// Background pre-download over a fake loader: list preparation, the 0.1 s tick, the queue
// limit, reachability every 30 s and the restart after filtering.
#include <gtest/gtest.h>

#include <set>

#include "resources/PreDownload.h"
#include "resources/ResourceManager.h"

namespace {

using namespace OvyraExtend;

struct FakeLoader {
  std::set<std::string> inVersion, onDisk;
  std::vector<std::string> watched, queued;
  std::map<std::string, int> deps;  // extra files a name brings into the preload set
  int setCount = 0;
  int reach = 2;
  int reachReads = 0;
  std::vector<std::string> infos;

  PreDownload::Loader Make() {
    PreDownload::Loader l;
    l.IsInResource = [this](const std::string& m) { return inVersion.count(m) > 0; };
    l.IsOnDisk = [this](const std::string& m) { return onDisk.count(m) > 0; };
    l.SetWatchFileList = [this](const std::vector<std::string>& v) { watched = v; };
    l.PreloadSetCount = [this] { return setCount; };
    l.PreloadResourceMD5 = [this](const std::string& m) {
      queued.push_back(m);
      setCount += 1 + (deps.count(m) ? deps[m] : 0);
    };
    l.Reachability = [this] {
      ++reachReads;
      return reach;
    };
    l.DownloadInfos = [this] { return &infos; };
    return l;
  }
};

class PreDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 12; ++i) {
      fake.infos.push_back("f" + std::to_string(i));
      fake.inVersion.insert("f" + std::to_string(i));
    }
  }
  FakeLoader fake;
};

TEST_F(PreDownloadTest, PreparingDropsUnknownNamesAndWhatIsOnDisk) {
  fake.infos.insert(fake.infos.begin() + 3, "stranger");
  fake.onDisk = {"f0", "f5"};
  PreDownload p(fake.Make());
  p.SetStartLoad(true);
  EXPECT_EQ(fake.watched.size(), 12u);  // watched before the on-disk filter
  EXPECT_EQ(std::count(fake.watched.begin(), fake.watched.end(), "stranger"), 0);
  ASSERT_EQ(p.md5Infos, &fake.infos);  // the provider's own list, shortened
  EXPECT_EQ(fake.infos.size(), 10u);
  // Again without Reset: no second filtering or watch list.
  fake.watched.clear();
  fake.onDisk.insert("f1");
  p.SetStartLoad(true);
  EXPECT_TRUE(fake.watched.empty());
  EXPECT_EQ(fake.infos.size(), 10u);
}

TEST_F(PreDownloadTest, FirstTickReadsReachabilityThenTicksQueueUpToTheLimit) {
  PreDownload p(fake.Make());
  p.SetStartLoad(true);
  p.Update(0);
  EXPECT_TRUE(fake.queued.empty());
  EXPECT_EQ(fake.reachReads, 1);
  p.Update(0.05f);  // within the 0.1 s tick
  EXPECT_TRUE(fake.queued.empty());
  p.Update(0.1f);
  EXPECT_EQ(fake.queued.size(), 10u);
  EXPECT_TRUE(p.StartLoad());
  p.Update(0.2f);  // the set is full
  EXPECT_EQ(fake.queued.size(), 10u);
  fake.setCount = 0;  // the set drained
  p.Update(0.3f);
  EXPECT_EQ(fake.queued.size(), 12u);
  EXPECT_FALSE(p.StartLoad());
  EXPECT_EQ(fake.reachReads, 1);
}

TEST_F(PreDownloadTest, DependenciesCountTowardsTheLimit) {
  fake.deps["f0"] = 4;
  PreDownload p(fake.Make());
  p.SetStartLoad(true);
  p.Update(0);
  p.Update(0.1f);
  EXPECT_EQ(fake.queued.size(), 6u);
}

TEST_F(PreDownloadTest, ReachabilityGatesQueuing) {
  struct Case {
    int reach;
    bool toggleWifi;
    size_t queued;
  };
  for (auto c : {Case{0, false, 0}, Case{1, true, 0}, Case{1, false, 10}, Case{2, true, 10}}) {
    FakeLoader f = fake;
    f.reach = c.reach;
    PreDownload p(f.Make());
    p.SetToggleWifi(c.toggleWifi);
    p.SetStartLoad(true);
    p.Update(0);
    p.Update(0.1f);
    EXPECT_EQ(f.queued.size(), c.queued) << c.reach << " " << c.toggleWifi;
    // Without network the reachability is read again only after 30 s.
    p.Update(29.9f);
    EXPECT_EQ(f.reachReads, 1);
  }
}

TEST_F(PreDownloadTest, StoppedManagerQueuesNothing) {
  PreDownload p(fake.Make());
  p.SetStartLoad(true);
  ResourceManager::Running = false;
  p.Update(0);
  p.Update(0.1f);
  ResourceManager::Running = true;
  EXPECT_EQ(fake.reachReads, 0);
  EXPECT_TRUE(fake.queued.empty());
}

TEST_F(PreDownloadTest, ReDownLoadRestartsOverTheFilteredList) {
  PreDownload p(fake.Make());
  p.SetStartLoad(true);
  p.Update(0);
  p.Update(0.1f);
  fake.setCount = 0;
  p.Update(0.2f);
  ASSERT_FALSE(p.StartLoad());
  fake.onDisk = {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"};
  fake.queued.clear();
  fake.setCount = 0;
  p.ReDownLoad();
  EXPECT_TRUE(p.StartLoad());
  EXPECT_EQ(p.currentDownloadIndex, 0);
  p.Update(0.3f);
  EXPECT_EQ(fake.queued, (std::vector<std::string>{"f10", "f11"}));
  // Reset returns to before the first start: the next start prepares again.
  p.Reset();
  EXPECT_EQ(p.md5Infos, nullptr);
  p.SetStartLoad(true);
  EXPECT_EQ(fake.watched.size(), 2u);
}

}  // namespace
