// ci: threaded
// The disk index: record layout, damaged files, in-place patches and the writer thread.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "resources/DiskInfo.h"
#include "tests/support/TempDir.h"
#include "tests/support/LogCapture.h"

using namespace OvyraExtend::Game::ResourceLoader;
namespace fs = std::filesystem;

namespace {

// The result is not a digest, just a number written as 32 hex digits, which fills a record's name
// field exactly. Md5(0) is 27 zeros followed by d15c0.
std::string Md5(int i) { return fmt::format("{:032x}", i + 0xd15c0); }

// Builds one 40-byte record by hand, so the tests do not depend on the code they check: magic in
// bytes 0 to 3, CRC in 4 to 7, name in 8 to 39. Both numbers go lowest byte first, so a CRC of
// 0x01020304 is stored as 04 03 02 01.
std::vector<uint8_t> Record(uint32_t magic, uint32_t crc, const std::string& name) {
  std::vector<uint8_t> r(40, 0);
  for (int i = 0; i < 4; ++i) r[i] = static_cast<uint8_t>(magic >> (8 * i));
  for (int i = 0; i < 4; ++i) r[4 + i] = static_cast<uint8_t>(crc >> (8 * i));
  // A name over 32 characters is cut so the copy stays inside the record, and a shorter one leaves
  // zero bytes behind it.
  std::copy(name.begin(), name.begin() + std::min<size_t>(32, name.size()), r.begin() + 8);
  return r;
}

// Joins records without padding, so the record at index k starts at offset 40 * k.
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  // The stream iterator keeps every byte, whitespace included. A file that cannot be opened gives
  // an empty vector, not an error.
  return {std::istreambuf_iterator<char>(f), {}};
}

void WriteAll(const fs::path& p, const std::vector<uint8_t>& d) {
  // The index lives in a cache folder that SetUp does not create, so the folder has to exist
  // before the stream opens.
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
}

class LoaderDiskInfo : public ::testing::Test {
 protected:
  // The index file is not created here, so a test that calls Setup(path) first starts from an
  // absent file.
  void SetUp() override {
    OvyraEngine::Debug::SetEcho(false);
    dir = tmp / "d";
    path = dir / "cache" / "DiskInfo";
  }
  OvyraTest::TempDir tmp{"diskinfo"};
  fs::path dir, path;
};

}  // namespace

TEST_F(LoaderDiskInfo, ReadsWholeRecordsAndStopsAtTheFirstBadMagic) {
  const auto a = Record(DiskInfo::FileMagic, 11, Md5(0));
  const auto b = Record(DiskInfo::FileMagic, 22, Md5(1));
  const auto bad = Record(0, 33, Md5(2));
  const auto c = Record(DiskInfo::FileMagic, 44, Md5(3));
  // Whole records alone count: 100 bytes are two records and a 20-byte tail that is dropped, and
  // 39 bytes are none. The bad magic also hides the good record behind it.
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    std::vector<std::string> names;
  } cases[] = {
      {"100 bytes", Cat({a, b, std::vector<uint8_t>(20, 0xEE)}), {Md5(0), Md5(1)}},
      {"bad third record before a good fourth", Cat({a, b, bad, c}), {Md5(0), Md5(1)}},
      {"bad first record", Cat({bad, a}), {}},
      {"empty", {}, {}},
      {"39 bytes", std::vector<uint8_t>(a.begin(), a.end() - 1), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DiskInfo di;
    // Setup succeeds even for empty or damaged data; how much was readable shows in Infos, not in
    // the result.
    ASSERT_TRUE(di.Setup(c.data, true));
    std::vector<std::string> names;
    for (auto& fi : di.Infos()) names.push_back(fi.Name);
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(LoaderDiskInfo, RepeatedNamePointsAtItsLastRecord) {
  DiskInfo di;
  di.Setup(Cat({Record(DiskInfo::FileMagic, 1, Md5(0)), Record(DiskInfo::FileMagic, 2, Md5(0))}), true);
  EXPECT_EQ(di.GetCRC(Md5(0)), 2u);
  EXPECT_TRUE(di.HasFile(Md5(0), 2));
  EXPECT_FALSE(di.HasFile(Md5(0), 1));
  // An unknown name gives 0, so GetCRC alone cannot tell a missing file from one stored with CRC
  // 0.
  EXPECT_EQ(di.GetCRC(Md5(5)), 0u);
}

TEST_F(LoaderDiskInfo, ReadOnlyIndexAndLongNamesStoreNothing) {
  DiskInfo ro;
  ro.Setup(std::vector<uint8_t>{}, true);
  EXPECT_FALSE(ro.AddFile(Md5(0), 1));
  EXPECT_EQ(ro.Count(), 0u);

  DiskInfo rw;
  ASSERT_TRUE(rw.Setup(path.string()));
  // One character more than the name field holds: the name is refused, not cut, since a cut name
  // could match a different file.
  EXPECT_FALSE(rw.AddFile(std::string(33, 'a'), 1));
  EXPECT_EQ(rw.Count(), 0u);
  rw.Destory();
  // Setup has created the file, and the refused name left no bytes in it.
  EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(LoaderDiskInfo, AppendsOverADamagedRecordAndPatchesCrcInPlace) {
  const auto a = Record(DiskInfo::FileMagic, 11, Md5(0));
  const auto b = Record(DiskInfo::FileMagic, 22, Md5(1));
  const auto bad = Record(0, 0, Md5(2));
  const auto d = Record(DiskInfo::FileMagic, 44, Md5(3));
  // The records start at offsets 0, 40, 80 and 120. Reading stops at the damaged one at 80, so two
  // are known and index 2 is the next free place.
  WriteAll(path, Cat({a, b, bad, d}));
  {
    DiskInfo di;
    ASSERT_TRUE(di.Setup(path.string()));
    ASSERT_EQ(di.Count(), 2u);
    ASSERT_TRUE(di.AddFile(Md5(7), 0x01020304));
    // AddFile hands the write to another thread, so the file may be compared only once the queue
    // is empty.
    ASSERT_TRUE(di.WaitIdle(5000));
    // The new record took index 2, at offset 80; the stale fourth record behind it is marked
    // damaged so that it does not read again.
    auto staleD = d;
    // Only the four magic bytes are cleared; CRC and name stay. Without this mark the new good
    // record at 80 would make the one at 120 reachable again, and Md5(3) would come back with its
    // old CRC 44.
    std::fill(staleD.begin(), staleD.begin() + 4, 0);
    EXPECT_EQ(ReadAll(path), Cat({a, b, Record(DiskInfo::FileMagic, 0x01020304, Md5(7)), staleD}));

    const auto before = ReadAll(path);
    // Md5(1) is already known, so its record is patched where it lies and the file keeps its size.
    ASSERT_TRUE(di.AddFile(Md5(1), 0xAABBCCDD));
    EXPECT_FALSE(di.HasFile(Md5(1), 22));
    EXPECT_TRUE(di.HasFile(Md5(1), 0xAABBCCDD));
    ASSERT_TRUE(di.WaitIdle(5000));
    auto after = ReadAll(path);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      // Record 1 starts at 40 and its CRC sits 4 bytes in, so 44 to 47 are the only bytes that may
      // differ.
      if (i < 44 || i >= 48) {
        EXPECT_EQ(after[i], before[i]) << "byte " << i;
      }
    }
    EXPECT_EQ((std::vector<uint8_t>(after.begin() + 44, after.begin() + 48)),
              (std::vector<uint8_t>{0xDD, 0xCC, 0xBB, 0xAA}));
  }
  DiskInfo again;
  ASSERT_TRUE(again.Setup(path.string()));
  EXPECT_EQ(again.Count(), 3u);
  // Md5(3) still has its name in the file but lies behind a cleared magic, so it counts as
  // unknown.
  EXPECT_EQ(again.GetCRC(Md5(3)), 0u);
  EXPECT_TRUE(again.HasFile(Md5(7), 0x01020304));
  EXPECT_TRUE(again.HasFile(Md5(1), 0xAABBCCDD));
  // The next new name takes the stale record's place.
  ASSERT_TRUE(again.AddFile(Md5(8), 8));
  again.Destory();
  // Four records of 40 bytes: Md5(8) went over the stale record at 120, so the file did not grow.
  EXPECT_EQ(fs::file_size(path), 160u);
  DiskInfo third;
  ASSERT_TRUE(third.Setup(ReadAll(path), true));
  EXPECT_EQ(third.Count(), 4u);
  EXPECT_TRUE(third.HasFile(Md5(8), 8));
}

TEST_F(LoaderDiskInfo, WritesReachTheFileBeforeShutdownAndInQueueOrder) {
  DiskInfo di;
  ASSERT_TRUE(di.Setup(path.string()));
  // 200 writes go to 150 names, so names 0 to 49 are queued twice: name 0 first with CRC 0, then
  // with 150.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(di.AddFile(Md5(i % 150), static_cast<uint32_t>(i)));
  ASSERT_TRUE(di.WaitIdle(10000));
  // Read by another handle while the index is still open: nothing waits for close.
  DiskInfo reader;
  reader.Setup(ReadAll(path), true);
  ASSERT_EQ(reader.Count(), 150u);
  for (int i = 0; i < 150; ++i) {
    // Name 49 must end with 199 and name 50 keeps 50. If an older write landed after a newer one,
    // name 49 would show 49.
    const uint32_t want = i < 50 ? static_cast<uint32_t>(i + 150) : static_cast<uint32_t>(i);
    EXPECT_TRUE(reader.HasFile(Md5(i), want)) << i;
  }
  // The 50 repeated names reuse their records, so there are 150 records and not 200.
  EXPECT_EQ(fs::file_size(path), 150u * 40u);
}

TEST_F(LoaderDiskInfo, DestoryDrainsEveryQueuedWrite) {
  {
    DiskInfo di;
    ASSERT_TRUE(di.Setup(path.string()));
    for (int i = 0; i < 64; ++i) di.AddFile(Md5(i), 7);
    // There is no WaitIdle before this call, so the shutdown itself has to write out whatever is
    // still queued.
    di.Destory();
    di.Destory();  // a second shutdown is harmless
  }
  DiskInfo again;
  ASSERT_TRUE(again.Setup(path.string()));
  EXPECT_EQ(again.Count(), 64u);
}

TEST_F(LoaderDiskInfo, UnopenableFileIsReportedAndGivesFalse) {
  OvyraTest::LogCapture log;
  fs::create_directories(path);  // a directory where the file should be
  DiskInfo di;
  EXPECT_FALSE(di.Setup(path.string()));
  const std::vector<std::string> logged = log.Texts();
  ASSERT_EQ(logged.size(), 1u);
  // rfind with position 0 tests for a prefix; the reason that follows the path is left open.
  EXPECT_EQ(logged[0].rfind("DiskInfo: " + path.string() + " : ", 0), 0u) << logged[0];
}
