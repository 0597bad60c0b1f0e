// A package folder built by the package writer reads back through the native reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "native/core/OvyraExtendNative.h"
#include "native/core/PackageNames.h"
#include "resources/DiskInfo.h"
#include "interop/Vade.h"
#include "resources/VersionInfo.h"
#include "tools/pkgbuild/PackageWriter.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;
using OvyraExtend::Vade;
using OvyraTools::PackageWriter;

namespace {

// A missing file turns into a marker text, so it can't be mistaken for a file that is present but
// empty.
std::string Text(const std::optional<std::vector<uint8_t>>& v) { return v ? std::string(v->begin(), v->end()) : "<none>"; }

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OvyraEngine::Debug::SetEcho(false);
    char tmpl[] = "/tmp/pkgtestXXXXXX";
    root = mkdtemp(tmpl);
    // The cache lies inside the temporary root, so removing the root in TearDown clears both.
    cache = root / "cache";
    fs::create_directories(cache);
    ASSERT_TRUE(w.AddFile("configs/global.csv", "key:string,value:int\nbGCSSAndroid,1\n"));
    ASSERT_TRUE(w.AddFile("script/main.lua", "print('main')"));
    ASSERT_TRUE(w.AddFile("configs/empty.txt", ""));
    bundleName = OvyraNative::MD5Hex("ui/login.ovyra");
    // The length is given because the bytes contain a zero: built from the literal alone, the
    // string would end after "BNDL" and hold 4 bytes instead of 7.
    ASSERT_TRUE(w.AddByMD5Name(bundleName, std::string("BNDL\0\1\2", 7)));
    std::string error;
    ASSERT_TRUE(w.Write(root, &error)) << error;
    // Only 1 means the folder was accepted.
    ASSERT_EQ(Vade::SetAPKPath(root.string()), 1);
    Vade::SetCachePath(cache.string());
  }
  void TearDown() override {
    // Cache state and cache path are shared by the whole process, so they are put back before the
    // folder they refer to is deleted.
    Vade::SetCacheState(false);
    Vade::SetCachePath("");
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up can't hide the result
    // of the test.
    fs::remove_all(root, ec);
  }

  fs::path root, cache;
  PackageWriter w;
  std::string bundleName;
  OvyraTest::LogCapture log;
};

TEST_F(PackageTest, ReadsBackByDataPathAndByMD5Name) {
  EXPECT_EQ(Text(Vade::GetPkgFileData("configs/global.csv", true)), "key:string,value:int\nbGCSSAndroid,1\n");
  EXPECT_EQ(Text(Vade::GetPkgFileData("script/main.lua", true)), "print('main')");
  // The same file by its MD5 name, and a resource that only has one.
  EXPECT_EQ(Text(Vade::GetPkgFileData(OvyraNative::MD5Hex("script/main.lua"), false)), "print('main')");
  // This resource was added by its MD5 name, so that is the name it is read by. Comparing all 7
  // bytes shows that the zero inside did not cut it short.
  EXPECT_EQ(Text(Vade::GetPkgFileData(bundleName, false)), std::string("BNDL\0\1\2", 7));
  EXPECT_EQ(Vade::GetPkgFileDataAsString("script/main.lua", true).value_or("<none>"), "print('main')");
  // In the package a file is stored under Pkg as its MD5 name plus ".bkg", unlike the cache, where
  // the bare MD5 name is used.
  EXPECT_TRUE(fs::exists(root / "Pkg" / (OvyraNative::MD5Hex("configs/global.csv") + ".bkg")));
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PackageTest, EmptyFileIsPresentAndMissingFileIsNone) {
  // The odd starting value shows that the call really writes the size. It is 0 for an empty file
  // and for a missing one alike, so only the pointer tells them apart.
  uint32_t size = 99;
  uint8_t* p = Vade_GetPkgFileData("configs/empty.txt", &size, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(size, 0u);
  // An empty file still returns a pointer that has to be released.
  Vade_ReleasePkgFileData(p);
  size = 99;
  EXPECT_EQ(Vade_GetPkgFileData("configs/none.csv", &size, 1), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_FALSE(Vade::GetPkgFileData(OvyraNative::MD5Hex("configs/none.csv"), false));
  EXPECT_TRUE(log.Errors().empty()) << "a missing file is the caller's to report";
}

TEST_F(PackageTest, CacheDirectoryWinsOverThePackageAndCacheStateFollowsChanges) {
  const std::string md5 = OvyraNative::MD5Hex("script/main.lua");
  ASSERT_TRUE(PackageWriter::WriteFile(cache / md5, "print('patched')"));
  // With cache state on, the reader may remember where it found a file. The read below finds the
  // cached copy, whose location is then taken away.
  Vade::SetCacheState(true);
  EXPECT_EQ(Text(Vade::GetPkgFileData("script/main.lua", true)), "print('patched')");
  // A remembered location that disappears falls back to the next one.
  fs::remove(cache / md5);
  EXPECT_EQ(Text(Vade::GetPkgFileData("script/main.lua", true)), "print('main')");
  Vade::SetCacheState(false);
  ASSERT_TRUE(PackageWriter::WriteFile(cache / md5, "print('again')"));
  // The last read was answered from the package, yet the new cache file wins. With the state off,
  // that earlier location must no longer be used.
  EXPECT_EQ(Text(Vade::GetPkgFileData("script/main.lua", true)), "print('again')");
}

TEST_F(PackageTest, VersionListAndDiskIndexReadBackForTheLoader) {
  auto version = Vade::GetPkgFileData("VersionInfo", false);
  ASSERT_TRUE(version);
  OvyraExtend::Game::ResourceLoader::VersionInfo vi;
  std::string error;
  ASSERT_TRUE(vi.Setup(*version, true, &error)) << error;
  // Three files added by path and one by MD5 name. VersionInfo and DiskInfo, which the writer adds
  // itself, are not counted.
  EXPECT_EQ(vi.Count(), 4u);
  auto info = vi.GetResourceInfo(OvyraNative::MD5Hex("configs/global.csv"));
  ASSERT_TRUE(info);
  const auto* entry = w.Find("configs/global.csv");
  // The list is compared with the writer's own entry, and the last check ties that entry's CRC to
  // its bytes, so a wrong CRC copied to both places would still be caught.
  EXPECT_EQ(info->CRCValue, entry->crc);
  EXPECT_EQ(info->Size, entry->bytes.size());
  EXPECT_EQ(entry->crc, PackageWriter::Crc(entry->bytes));

  auto disk = Vade::GetPkgFileData("DiskInfo", false);
  ASSERT_TRUE(disk);
  OvyraExtend::Game::ResourceLoader::DiskInfo di;
  ASSERT_TRUE(di.Setup(std::span<const uint8_t>(*disk), true));
  // The disk index is asked with name and CRC together, so the entry has to agree on both.
  EXPECT_TRUE(di.HasFile(bundleName, PackageWriter::Crc(std::string("BNDL\0\1\2", 7))));
  EXPECT_TRUE(di.HasFile(OvyraNative::MD5Hex("script/main.lua"), PackageWriter::Crc("print('main')")));
}

TEST_F(PackageTest, NamesThatWouldLeaveTheirFolderAreRefused) {
  // A file beside the package root that a climbing name would reach.
  ASSERT_TRUE(PackageWriter::WriteFile(root / "secret", "x"));
  ASSERT_TRUE(PackageWriter::WriteFile(cache / "secret", "x"));
  struct Case {
    const char* name;
    bool dataPath;
  } cases[] = {
      {"../secret", false}, {"..", false},        {".", false},          {"", false},
      {"a/b", false},       {"..\\secret", false}, {"C:secret", false},  {"/etc/passwd", false},
      {"../secret", true},  {"/etc/passwd", true}, {"configs/../../secret", true},
      {"configs//global.csv", true}, {"./configs/global.csv", true}, {"configs\\global.csv", true}, {"", true},
  };
  // The first two rows of cases are plain names, where any separator is refused; the rest are data
  // paths. "configs//global.csv" is refused although a tidied form would name a real file, because
  // files are found by the MD5 of the path text and another spelling has another digest.
  for (const auto& c : cases) {
    // Cleared for each case so that the count below belongs to this name alone.
    log.Clear();
    EXPECT_FALSE(Vade::GetPkgFileData(c.name, c.dataPath)) << c.name;
    // A refused name logs exactly one error, whereas a well-formed name that is merely missing
    // logs none.
    EXPECT_EQ(log.Errors().size(), 1u) << c.name;
  }
  EXPECT_EQ(Vade_GetPkgFileData(nullptr, nullptr, 0), nullptr);
}

TEST(PackageNames, MD5NamesAndSafeNames) {
  EXPECT_TRUE(OvyraNative::IsMD5Name("0123456789abcdef0123456789abcdef"));
  // One rule is broken at a time: upper-case letters, 31 characters, 33 characters, a letter
  // outside a to f, and no text at all.
  for (const char* bad : {"0123456789ABCDEF0123456789abcdef", "0123456789abcdef0123456789abcde",
                          "0123456789abcdef0123456789abcdef0", "0123456789abcdeg0123456789abcdef", ""})
    EXPECT_FALSE(OvyraNative::IsMD5Name(bad)) << bad;
  EXPECT_TRUE(OvyraNative::IsSafeDataPath("configs/block/m1/m1.pav"));
  // Two dots inside a longer part of the path do not climb; only a part that is exactly ".." does.
  EXPECT_TRUE(OvyraNative::IsSafeDataPath("a..b/c.csv"));
  // A trailing slash leaves the last part empty, so the path names no file.
  EXPECT_FALSE(OvyraNative::IsSafeDataPath("configs/"));
}

TEST(PackageSetup, ApplicationPackagePathMustBeAFolder) {
  // The checks compare with 1, the success value, and leave open which failure value comes back.
  EXPECT_NE(Vade_SetAPKPath(nullptr), 1);
  EXPECT_NE(Vade_SetAPKPath(""), 1);
  EXPECT_NE(Vade_SetAPKPath("/nonexistent/ovyra/pkg"), 1);
}

TEST(PackageWriterChecks, RefusesUnsafeAndRepeatedEntries) {
  PackageWriter w;
  std::string error;
  EXPECT_FALSE(w.AddFile("../x", "", &error));
  EXPECT_FALSE(w.AddByMD5Name("NOTMD5", "", &error));
  EXPECT_TRUE(w.AddFile("a.csv", "1"));
  // The repeat is judged by name: the contents differ, and the second add still fails.
  EXPECT_FALSE(w.AddFile("a.csv", "2", &error));
  EXPECT_NE(error.find("repeated"), std::string::npos);
}

}  // namespace
