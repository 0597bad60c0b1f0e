// ci: threaded
// The shared table cache and the background preloader.
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/app/config_fixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Wait.h"

namespace {

using namespace OvyraExtend;
using configtest::ConfigTest;

constexpr const char* kGlobal = "configs/global.csv";

// Writes the sample tables into a fresh package before each test. The base set-up resets the
// process state first, so each test begins with an empty table cache.
class DataManagerCache : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running without its tables.
    ASSERT_TRUE(pkg.WriteSamples());
  }
};

TEST_F(DataManagerCache, CachedNameAnswersTheSameDocumentWhateverTheFlag) {
  auto a = DataManager::GetCSVLoader(kGlobal, true);
  ASSERT_TRUE(a);
  EXPECT_EQ(DataManager::GetCSVLoader(kGlobal, true).Get(), a.Get());
  // The flag decides only whether a newly loaded table is stored; a table already cached is
  // answered even when false is passed.
  EXPECT_EQ(DataManager::GetCSVLoader(kGlobal, false).Get(), a.Get());
  EXPECT_TRUE(DataManager::RemoveCsvCache(kGlobal));
  // The second removal finds nothing and says so.
  EXPECT_FALSE(DataManager::RemoveCsvCache(kGlobal));
  // The test still holds the old document, so a different pointer proves that the table was loaded
  // again.
  EXPECT_NE(DataManager::GetCSVLoader(kGlobal, true).Get(), a.Get());
}

TEST_F(DataManagerCache, UncachedLoadsAreSeparateDocuments) {
  auto a = DataManager::GetCSVLoader(kGlobal, false);
  auto b = DataManager::GetCSVLoader(kGlobal, false);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.Get(), b.Get());
  EXPECT_EQ(DataManager::CacheCount(), 0u);
}

TEST_F(DataManagerCache, FailedLoadIsLoggedAndNotCached) {
  EXPECT_FALSE(DataManager::GetCSVLoader("configs/none.csv", true));
  ASSERT_EQ(log.Errors().size(), 1u);
  // The whole message is compared, spelling included, so any change to the log text must be made
  // here too.
  EXPECT_EQ(log.Errors()[0], "GetCSVLoader configs/none.csv failure, parse error errorcdoe=-2 ==nColCode=-1, nRowC=-1");
  EXPECT_EQ(DataManager::CacheCount(), 0u);
}

TEST_F(DataManagerCache, LocalModeRetriesAfterTheFileIsFixed) {
  // In local mode tables are read from the data folder under csvPath, here data/configs/t.csv.
  DataManager::localCSV = true;
  DataManager::csvPath = pkg.root().string();
  auto file = pkg.root() / "data" / "configs" / "t.csv";
  std::filesystem::create_directories(file.parent_path());
  { std::ofstream(file) << "a:int\nx\n"; }
  // "x" is not an integer, so the load fails. The failure must not be remembered, or the corrected
  // file would not be read below.
  EXPECT_FALSE(DataManager::GetCSVLoader("configs/t.csv", true));
  { std::ofstream(file) << "a:int\n7\n"; }
  auto doc = DataManager::GetCSVLoader("configs/t.csv", true);
  // The static settings are restored before the assertions, so a failed one cannot leave local
  // mode on for later tests.
  DataManager::localCSV = false;
  DataManager::csvPath.reset();
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->GetColumn("a")->GetInteger32(0), 7);
  EXPECT_FALSE(DataManager::GetCSVLoader("configs/missing.csv", false));
}

TEST_F(DataManagerCache, RacingLoadsOfOneTableKeepOneDocument) {
  for (int round = 0; round < 20; ++round) {
    // Every round starts without the table, so the threads really compete to load it.
    DataManager::RemoveCsvCache(kGlobal);
    // The threads spin on this gate, so that they reach the loader as nearly together as possible.
    std::atomic<bool> go{false};
    DataManager::DocRef got[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&, t] {
        while (!go.load()) std::this_thread::yield();
        // Each thread writes only its own slot, and the slots are read after the joins, so the
        // array needs no lock.
        got[t] = DataManager::GetCSVLoader(kGlobal, true);
      });
    go = true;
    for (auto& th : threads) th.join();
    auto cached = DataManager::GetCSVLoader(kGlobal, false);
    for (auto& d : got) {
      ASSERT_TRUE(d);
      // Several threads may have parsed the table, but all must be given the one document that was
      // kept.
      EXPECT_EQ(d.Get(), cached.Get());
    }
    EXPECT_EQ(DataManager::CacheCount(), 1u);
    EXPECT_GT(cached->RowCount(), 0);
  }
}

TEST_F(DataManagerCache, PreloaderFillsTheCacheAndUnloadsOnlyItsOwnEntries) {
  auto mine = DataManager::GetCSVLoader(kGlobal, true);  // cached before the preloader
  // The list contains a table already cached, one named twice and one that does not exist.
  CsvLoaderManager::LoadCsv({kGlobal, "configs/preload.csv", "configs/none.csv", "configs/preload.csv"});
  CsvLoaderManager::StopLoadCsv();  // waits; may have stopped between tables
  // The stop above may have cut the first run short, so a second run is left to finish before
  // anything is counted.
  CsvLoaderManager::LoadCsv({kGlobal, "configs/preload.csv", "configs/none.csv"});
  OvyraTest::WaitUntil([] { return CsvLoaderManager::Finished(); }, std::chrono::seconds(10));
  // Running stays true after the work has ended, until StopLoadCsv joins the thread.
  EXPECT_TRUE(CsvLoaderManager::Running());  // ended, not yet joined
  CsvLoaderManager::StopLoadCsv();
  // Three names, not four: the repeated one shares an entry, and the failed one keeps an entry
  // holding null.
  ASSERT_EQ(CsvLoaderManager::loaders().size(), 3u);
  EXPECT_EQ(CsvLoaderManager::loaders().at(kGlobal).Get(), mine.Get());
  EXPECT_FALSE(CsvLoaderManager::loaders().at("configs/none.csv"));
  // The global and preload tables; the failed load added nothing to the cache.
  EXPECT_EQ(DataManager::CacheCount(), 2u);
  CsvLoaderManager::Unload();
  EXPECT_TRUE(CsvLoaderManager::loaders().empty());
  // The table cached by another caller stays; the preloader's own entry is gone.
  EXPECT_EQ(DataManager::CacheCount(), 1u);
  EXPECT_EQ(DataManager::GetCSVLoader(kGlobal, false).Get(), mine.Get());
}

TEST_F(DataManagerCache, StopWithoutThreadDoesNothingAndSecondRunWaitsForTheFirst) {
  CsvLoaderManager::StopLoadCsv();
  EXPECT_FALSE(CsvLoaderManager::Running());
  std::vector<std::string> names;
  // Two tables take turns, 25 times each, to give every run some length.
  for (int i = 0; i < 50; ++i) names.push_back(i % 2 ? kGlobal : "configs/qualityInfo.csv");
  for (int i = 0; i < 10; ++i) CsvLoaderManager::LoadCsv(names);  // each run joins the last
  CsvLoaderManager::StopLoadCsv();
  EXPECT_FALSE(CsvLoaderManager::Running());
  CsvLoaderManager::Unload();
  ASSERT_TRUE(CsvLoaderManager::loaders().empty());
  // A run after a stop loads again: the stop request belongs to the run it ended.
  CsvLoaderManager::LoadCsv({kGlobal});
  OvyraTest::WaitUntil([] { return CsvLoaderManager::Finished(); }, std::chrono::seconds(10));
  CsvLoaderManager::StopLoadCsv();
  EXPECT_EQ(CsvLoaderManager::loaders().count(kGlobal), 1u);
  EXPECT_EQ(DataManager::CacheCount(), 1u);
  CsvLoaderManager::Unload();
  // Here the preloader itself cached the global table, so unloading empties the cache, unlike in
  // the test above where another caller had cached it first.
  EXPECT_EQ(DataManager::CacheCount(), 0u);
}

}  // namespace
