// The loader's plain parts on their own: places and URLs per platform, the request table's
// resolve and release, the file-existence map on the calling thread, and the watched files.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/Application.h"
#include "resources/ResourceLoaderManagerParts.h"
#include "tests/resources/LoaderTestSupport.h"

using namespace OvyraExtend::Game::ResourceLoader;
using OvyraEngine::Application;
using OvyraEngine::ApplicationFacts;
using OvyraEngine::Ref;
using OvyraEngine::RuntimePlatform;
namespace fs = std::filesystem;

namespace {

// Application facts for one platform under root, put back when the test ends.
class PlatformFacts {
 public:
  // The current facts are copied before the new ones are set, so the destructor can put them back.
  // Every path lies under root, and facts not set here keep their defaults.
  PlatformFacts(RuntimePlatform p, const fs::path& root) : saved_(Application::Facts()) {
    ApplicationFacts f;
    f.platform = p;
    f.dataPath = (root / "data").string();
    f.persistentDataPath = (root / "files").string();
    f.streamingAssetsPath = (root / "data" / "assets").string();
    f.temporaryCachePath = (root / "tmp").string();
    Application::SetFacts(f);
  }
  ~PlatformFacts() { Application::SetFacts(saved_); }

 private:
  // Held by value, since the facts it was copied from are replaced while this object lives.
  ApplicationFacts saved_;
};

// Test name and process id make the folder unique, so test processes running side by side do not
// share it. Leftovers are wiped first, which also means that a second call in the same test
// deletes what the first one held.
fs::path TestDir() {
  auto p = fs::temp_directory_path() /
           fmt::format("ldrparts_{}_{}", ::testing::UnitTest::GetInstance()->current_test_info()->name(), getpid());
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// The temporary stream closes at the end of the statement, so the bytes are in the file when the
// call returns. An existing file is overwritten.
void Touch(const fs::path& p, const std::string& bytes = "x") { std::ofstream(p, std::ios::binary) << bytes; }

// Records what the table unloads, and how.
class Unloads {
 public:
  // Stands in for a real resource and notes its name when unloaded, with "!" added for a thorough
  // unload. It keeps a plain pointer to the log, so the Unloads object must be declared before the
  // table that holds its resources.
  struct Resource : BaseLoadedResource {
    Resource(std::string name, Unloads* u) : BaseLoadedResource(std::move(name)), log(u) {}
    void OnUnload(bool isThorough) override { log->seen.push_back(m_MD5Name + (isThorough ? "!" : "")); }
    Unloads* log;
  };
  Ref<BaseLoadedResource> Make(const std::string& name) { return Ref<BaseLoadedResource>(new Resource(name, this)); }
  std::vector<std::string> seen;
};

// Builds a table entry in a chosen state: a null res means still loading, and an error text means
// failed, with or without a resource.
Ref<ResLoadRequest> Request(const std::string& name, int refs, Ref<BaseLoadedResource> res,
                            std::optional<std::string> error = std::nullopt) {
  Ref<ResLoadRequest> r(new ResLoadRequest());
  r->m_MD5Name = name;
  r->m_ReferencedCount = refs;
  r->m_Resource = std::move(res);
  r->m_ErrorString = std::move(error);
  return r;
}

}  // namespace

// ---------------------------------------------------------------- places

TEST(LoaderPlacesTest, SourceUrlsAndDownloadNames) {
  const fs::path root = TestDir();
  // The platform supplies the "_Android" folder in the expected URLs.
  PlatformFacts facts(RuntimePlatform::Android, root);
  struct Case {
    std::string given, url;
    bool crcNames;
  } cases[] = {
      {"http://h/res", "http://h/res/_Android/", false},
      {"http://h/res/", "http://h/res/_Android/", false},
      {"|http://h/res", "http://h/res/_Android/_Hash/", true},
      {"", "/_Android/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    LoaderPlaces places;
    places.SetSourceURL(c.given);
    EXPECT_EQ(places.BaseURL(), c.url);
    EXPECT_EQ(places.UsesCRCNames(), c.crcNames);
    // The CRC is appended in lower-case hex without leading zeros, so 0x0ABCDEF0 gives
    // "abc_abcdef0". Padding it to eight digits would ask the server for a different name.
    EXPECT_EQ(places.DownloadName("abc", 0x0ABCDEF0), c.crcNames ? "abc_abcdef0" : "abc");
  }
  // CRC names, once switched on, stay on for a later server without the mark.
  LoaderPlaces places;
  places.SetSourceURL("|http://a");
  places.SetSourceURL("http://b");
  // The second URL has no "|", yet it still gets the "_Hash" folder.
  EXPECT_EQ(places.BaseURL(), "http://b/_Android/_Hash/");
  fs::remove_all(root);
}

TEST(LoaderPlacesTest, CacheAndPackagePlacesPerPlatform) {
  const fs::path root = TestDir();
  const std::string r = root.string();
  // On Android the package is an archive and needs two spellings: the URL has "!/assets", the
  // bundle path "!assets" without the slash. Names are recorded on the two desktop platforms,
  // whose cache lies beside the data.
  struct Case {
    RuntimePlatform platform;
    std::string cache;
    bool recordsNames;
    std::string packageURL, bundlePath;
  } cases[] = {
      {RuntimePlatform::Android, r + "/files/Android", false, "jar:file://" + r + "/data!/assets/Pkg/DiskInfo",
       r + "/data!assets/Pkg/m.bkg"},
      {RuntimePlatform::IPhonePlayer, r + "/tmp/iOS", false, "file://" + r + "/data/assets/Pkg/DiskInfo",
       r + "/data/assets/Pkg/m.bkg"},
      {RuntimePlatform::WindowsPlayer, r + "/data/.Cache/Windows", true, "file:///" + r + "/data/assets/Pkg/DiskInfo",
       r + "/data/assets/Pkg/m.bkg"},
      {RuntimePlatform::LinuxPlayer, r + "/data/.Cache", true, "file://" + r + "/data/assets/Pkg/DiskInfo",
       r + "/data/assets/Pkg/m.bkg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.platform));
    // Built anew for each row, so every platform's facts are restored before the next row sets its
    // own.
    PlatformFacts facts(c.platform, root);
    LoaderPlaces places;
    // There is no cache path until ChooseCacheDirectory has run, so callers have to handle the
    // empty optional before that.
    EXPECT_FALSE(places.CacheDataPath());
    places.ChooseCacheDirectory();
    ASSERT_TRUE(places.CacheDataPath());
    EXPECT_EQ(*places.CacheDataPath(), c.cache);
    EXPECT_EQ(places.RecordsNames(), c.recordsNames);
    EXPECT_EQ(places.PackageURL("DiskInfo"), c.packageURL);
    EXPECT_EQ(places.PackageBundlePath("m"), c.bundlePath);
  }
  fs::remove_all(root);
}

TEST(LoaderPlacesTest, PackagePlaceIsTakenOnceAndAFreshPartTakesItAgain) {
  const fs::path root = TestDir();
  LoaderPlaces places;
  {
    PlatformFacts facts(RuntimePlatform::Android, root);
    // This first call fixes the path for the life of the object.
    EXPECT_EQ(places.RealStreamingPath(), root.string() + "/data!/assets");
  }
  PlatformFacts facts(RuntimePlatform::IPhonePlayer, root / "other");
  // The facts now describe another platform and another root, but the kept Android path still
  // comes back. A platform change has to come before the first use.
  EXPECT_EQ(places.RealStreamingPath(), root.string() + "/data!/assets");
  EXPECT_EQ(LoaderPlaces().RealStreamingPath(), (root / "other" / "data" / "assets").string());
  fs::remove_all(root);
}

// ---------------------------------------------------------------- requests

TEST(LoaderRequestsTest, ResolveNeedsItselfAndEveryDependencyLoadedWithoutError) {
  Unloads u;
  struct Case {
    const char* what;
    std::map<std::string, Ref<ResLoadRequest>> table;
    bool resolves;
    std::string error;
  } cases[] = {
      {"not requested", {}, false, ""},
      {"still loading", {{"a", Request("a", 1, nullptr)}}, false, ""},
      {"own error", {{"a", Request("a", 1, nullptr, "broken a")}}, false, "broken a"},
      {"dependency missing", {{"a", Request("a", 1, u.Make("a"))}}, false, ""},
      {"dependency loading", {{"a", Request("a", 1, u.Make("a"))}, {"d", Request("d", 1, nullptr)}}, false, ""},
      {"dependency error",
       {{"a", Request("a", 1, u.Make("a"))}, {"d", Request("d", 1, u.Make("d"), "broken d")}},
       false,
       "broken d"},
      {"all loaded", {{"a", Request("a", 1, u.Make("a"))}, {"d", Request("d", 1, u.Make("d"))}}, true, ""},
  };
  // Each case resolves "a" with "d" as its one dependency, so the table decides the outcome.
  const std::vector<std::string> deps{"d"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoaderRequests table;
    for (const auto& [k, v] : c.table) table.Entries()[k] = v;
    // Starting from old text shows that Resolve also clears the error when there is none to
    // report.
    std::string error = "stale";
    auto res = table.Resolve("a", &deps, error);
    EXPECT_EQ(res != nullptr, c.resolves);
    if (c.resolves) {
      // The caller gets the very object held in the table, not a dependency's resource.
      EXPECT_EQ(res.Get(), c.table.at("a")->m_Resource.Get());
    }
    EXPECT_EQ(error, c.error);
    // Pending means requested and without a resource. That includes the case with its own error,
    // because the error text does not end the pending state.
    EXPECT_EQ(table.Pending("a"), c.table.count("a") && !c.table.at("a")->m_Resource);
  }
}

TEST(LoaderRequestsTest, ReleaseCountsDownUnloadsAtZeroAndNeverGoesBelowIt) {
  Unloads u;
  LoaderRequests table;
  table.Entries()["a"] = Request("a", 3, u.Make("a"));
  table.Entries()["d"] = Request("d", 2, u.Make("d"));
  // "gone" has no entry in the table, so releasing it has to be skipped without an error.
  const std::vector<std::string> deps{"d", "gone"};

  // One release takes one from the name and one from each dependency: a goes from 3 to 2, d from 2
  // to 1.
  table.Release("a", &deps, true, 1);
  EXPECT_EQ(table.Find("a")->m_ReferencedCount, 2);
  EXPECT_EQ(table.Find("d")->m_ReferencedCount, 1);
  EXPECT_TRUE(u.seen.empty());

  // Asking for more than the name holds gives back only what it holds, from the
  // dependency too: d (1) is released below zero, which is logged and stops at zero.
  LoaderTest::ErrorLog log;
  // Five are asked for but a holds 2, so 2 are given back. The same 2 are taken from d, which
  // holds 1: that is the "1 < 2" in the log.
  table.Release("a", &deps, false, 5);
  EXPECT_FALSE(table.Contains("a"));
  EXPECT_FALSE(table.Contains("d"));
  // The name is unloaded before its dependency, and without "!" because this release is not
  // thorough.
  EXPECT_EQ(u.seen, (std::vector<std::string>{"a", "d"}));
  EXPECT_EQ(log.Containing("[AssetBundleManager] Unload a: dependency d released below zero (1 < 2)"), 1);

  table.Release("a", &deps, true, 1);  // no longer requested: nothing happens
  EXPECT_EQ(u.seen.size(), 2u);

  // Without dependencies only the name itself is released, thoroughly when asked.
  table.Entries()["b"] = Request("b", 1, u.Make("b"));
  // A null dependency list is allowed and means that there are none.
  table.Release("b", nullptr, true, 1);
  EXPECT_EQ(u.seen.back(), "b!");
}

// ---------------------------------------------------------------- file-existence map

TEST(FileExistMapTest, AsksTheDiskOnceAndKeepsTheAnswer) {
  const fs::path dir = TestDir();
  FileExistMap map;
  Touch(dir / "here");
  bool exists = true;
  // The return value says whether an answer is held, and the answer itself goes into the second
  // argument. A false return therefore means "not asked yet", not "absent".
  EXPECT_FALSE(map.Cached("here", exists));
  EXPECT_TRUE(map.Check(dir.string(), "here"));
  // A negative answer is kept too, so the file created next stays invisible to the map.
  EXPECT_FALSE(map.Check(dir.string(), "later"));
  Touch(dir / "later");
  fs::remove(dir / "here");
  EXPECT_TRUE(map.Check(dir.string(), "here"));    // kept
  EXPECT_FALSE(map.Check(dir.string(), "later"));  // kept
  // Storing an answer replaces the kept one. A file that arrives after the first check has to be
  // announced this way, as Check will not look again.
  map.Cache("later", true);
  EXPECT_TRUE(map.Check(dir.string(), "later"));

  // Without a cache directory nothing is there, and that answer is kept as well.
  EXPECT_FALSE(map.Check(std::nullopt, "nowhere"));
  ASSERT_TRUE(map.Cached("nowhere", exists));
  EXPECT_FALSE(exists);

  map.Clear();
  // After Clear the name is unknown again, so the next Check would go back to the disk.
  EXPECT_FALSE(map.Cached("here", exists));
  fs::remove_all(dir);
}

TEST(FileExistMapTest, FillAnswersForEveryListedName) {
  const fs::path dir = TestDir();
  Touch(dir / "a");
  const std::vector<std::string> names{"a", "b"};
  VersionInfo::InfoMap infos;
  // The infos are null on purpose: Fill may use the names but must not look into the entries.
  for (const auto& n : names) infos[n] = nullptr;
  FileExistMap map;
  map.Fill(dir.string(), infos);
  // The answers are complete when Fill returns here, so they can be read without waiting.
  EXPECT_FALSE(map.IsFilling());
  bool exists = false;
  ASSERT_TRUE(map.Cached("a", exists));
  EXPECT_TRUE(exists);
  ASSERT_TRUE(map.Cached("b", exists));
  EXPECT_FALSE(exists);
  // A name outside the list stays unknown and is not taken as absent.
  EXPECT_FALSE(map.Cached("c", exists));
  fs::remove_all(dir);
}

// ---------------------------------------------------------------- watched files

namespace {

// A version list in miniature: size, presence and dependencies per name.
struct MiniList {
  struct File {
    uint32_t size;
    bool present;
    std::vector<std::string> deps;
  };
  std::map<std::string, File> files;
  // The returned function keeps a pointer to this list and hands out pointers to its deps. The
  // list must outlive every use of the function, and its entries must stay in place meanwhile.
  WatchedFiles::Lookup Lookup() const {
    return [this](const std::string& n) -> std::optional<WatchedFiles::Entry> {
      auto it = files.find(n);
      // No entry means that the name is not in the version list, which differs from a listed file
      // that is not present.
      if (it == files.end()) return std::nullopt;
      return WatchedFiles::Entry{it->second.size, it->second.present, &it->second.deps};
    };
  }
};

}  // namespace

TEST(WatchedFilesTest, ListCountsWhatIsStillToComeOnce) {
  MiniList list;
  list.files = {
      {"top", {100, false, {"dep", "", "shared"}}},
      {"dep", {20, false, {"deep"}}},  // a dependency's own dependencies are not followed
      {"deep", {7, false, {}}},
      {"shared", {30, true, {}}},  // here already: not counted
      {"other", {5, false, {"shared"}}},
  };
  WatchedFiles w;
  w.SetList({"top", "other", "top", "unknown"}, list.Lookup());
  // The four are top, dep, shared and other. The second "top" adds nothing, and "unknown" is left
  // out because the lookup has no entry for it.
  EXPECT_EQ(w.Files().size(), 4u);
  EXPECT_TRUE(w.IsWatched("dep"));
  EXPECT_FALSE(w.IsWatched("deep"));
  EXPECT_FALSE(w.IsWatched("unknown"));
  // shared is watched through both top and other, but it is present and adds no bytes. What
  // remains is 125.
  EXPECT_EQ(w.TotalSize(), 100 + 20 + 5);
  EXPECT_EQ(w.DownloadedSize(), 0);

  w.AddDownloaded("dep", 20);
  // A second report of the same file must not count, or progress could pass the total.
  w.AddDownloaded("dep", 20);
  w.AddDownloaded("shared", 30);  // was here when the list was set: counted then, not again
  EXPECT_EQ(w.DownloadedSize(), 20);
  w.AddDownloaded("unwatched", 3);  // a preloaded file outside the list still counts
  EXPECT_EQ(w.DownloadedSize(), 23);

  // A new list starts over.
  w.SetList({"other"}, list.Lookup());
  // The list now holds other and its dependency shared; of these only other is still to come,
  // which gives 5 bytes.
  EXPECT_EQ(w.Files().size(), 2u);
  EXPECT_EQ(w.TotalSize(), 5);
  // The bytes counted for the earlier list are dropped, including those of the unwatched file.
  EXPECT_EQ(w.DownloadedSize(), 0);
}

TEST(WatchedFilesTest, CreateAllMakesTheMissingFilesAtTheirSizes) {
  const fs::path dir = TestDir();
  MiniList list;
  // All three are listed as not present, though "kept" is put on disk below. The function passed
  // to CreateAll therefore decides what gets created, not the flag in the list.
  list.files = {{"a", {16, false, {}}}, {"b", {0, false, {}}}, {"kept", {9, false, {}}}};
  Touch(dir / "kept", "old");
  WatchedFiles w;
  w.SetList({"a", "b", "kept"}, list.Lookup());
  std::string error;
  auto onDisk = [&](const std::string& n) { return fs::exists(dir / n); };
  ASSERT_TRUE(w.CreateAll(dir.string(), onDisk, error)) << error;
  EXPECT_EQ(fs::file_size(dir / "a"), 16u);
  // A size of 0 still has to produce a file, since other code may ask whether it exists.
  EXPECT_EQ(fs::file_size(dir / "b"), 0u);
  // Three bytes are the "old" content; the listed size of 9 would mean the file had been
  // overwritten.
  EXPECT_EQ(fs::file_size(dir / "kept"), 3u);  // present files are left alone

  // Claims that nothing exists, so CreateAll has to try to open files in a folder that is not
  // there.
  auto nowhere = [](const std::string&) { return false; };
  EXPECT_FALSE(w.CreateAll((dir / "none").string(), nowhere, error));
  EXPECT_NE(error.find("CreateAllWatchFiles: cannot open "), std::string::npos) << error;
  fs::remove_all(dir);
}
