// ci: threaded
// Loader set-up end to end: places and URLs, the version list from the server or the
// package, the disk indexes, the existence map, package copies and the unpack thread.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "resources/ResourceLoaderManager.h"
#include "resources/ResourceUnpackThreadMgr.h"
#include "resources/VersionInfoWriter.h"
#include "tests/resources/LoaderTestSupport.h"
#include "tools/resserver/ResServer.h"
#include "tests/support/TempDir.h"

using namespace OvyraExtend::Game::ResourceLoader;
using OvyraEngine::Application;
using OvyraEngine::ApplicationFacts;
using OvyraEngine::Engine;
using OvyraEngine::Ref;
using OvyraEngine::RuntimePlatform;
using RLM = ResourceLoaderManager;
namespace fs = std::filesystem;

namespace {

// Gives a stable 32-digit lower-case hex name, so Md5(0) is 28 zeros followed by "5e70". The fixed
// width matters because DiskRecord copies the name into a 32-byte field.
std::string Md5(int i) { return fmt::format("{:032x}", 0x5e70 + i); }

// Creates missing parent directories and replaces an existing file. Stream errors are not reported
// here, so a failed write shows up only in a later expectation.
void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string AsString(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Builds one 40-byte index record: the magic in bytes 0-3, the CRC in bytes 4-7, both low byte
// first, then the name in bytes 8-39. A CRC of 0x01020304 is stored as 04 03 02 01. The name must
// have at least 32 characters: a shorter one would make replace shrink the record, while a longer
// one is cut.
std::string DiskRecord(uint32_t crc, const std::string& name) {
  std::string r(40, '\0');
  const uint32_t magic = DiskInfo::FileMagic;
  for (int i = 0; i < 4; ++i) r[i] = static_cast<char>(magic >> (8 * i));
  for (int i = 0; i < 4; ++i) r[4 + i] = static_cast<char>(crc >> (8 * i));
  r.replace(8, 32, name.substr(0, 32));
  return r;
}

// Gives each test a private directory tree posing as an Android install, a running local server
// and a fresh loader state. The tests fill the tree and the server through MakeList or WriteFile,
// then start the loader and step frames by hand.
class LoaderSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    // "app.apk" is an ordinary directory in these tests, so package files can be written below it
    // with WriteFile.
    root = tmp / "root";
    ApplicationFacts f;
    f.platform = RuntimePlatform::Android;
    f.dataPath = (root / "app.apk").string();
    f.persistentDataPath = (root / "files").string();
    f.streamingAssetsPath = (root / "app.apk" / "assets").string();
    f.temporaryCachePath = (root / "tmp").string();
    // Must come before SetFacts, because TearDown puts these facts back for the tests that follow.
    saved = Application::Facts();
    Application::SetFacts(f);
    OvyraEngine::ProcessState::ResetAll();
    ASSERT_TRUE(server.Start());
    Engine::Frame(0.016f);
  }
  void TearDown() override {
    // The loader state is reset while the test's own paths are still in force. Only after that are
    // the saved facts restored.
    OvyraEngine::ProcessState::ResetAll();
    Engine::Frame(0.016f);
    Application::SetFacts(saved);
  }
  fs::path Pkg() const { return root / "app.apk" / "assets" / "Pkg"; }
  // The last folder is the platform's name, so this path is right only while the facts say
  // Android.
  fs::path Cache() const { return root / "files" / "Android"; }

  // Three listed files: 0 and 1 on the server, 2 shipped in the package.
  void MakeList() {
    // The bodies are 115, 215 and 315 bytes long (15 characters of text plus 100, 200 or 300
    // letters). As the sizes differ, a size or byte count taken from the wrong file cannot pass by
    // chance.
    for (int i = 0; i < 3; ++i) bodies.push_back(fmt::format("body of file {} ", i) + std::string(100 * (i + 1), 'a' + i));
    std::vector<VersionEntry> e;
    for (int i = 0; i < 3; ++i) {
      // The CRC is taken from the very bytes that are served or shipped, so the list, the package
      // index and the downloads agree with each other.
      crcs.push_back(OvyraTools::ResServer::Crc32(bodies[i]));
      e.push_back({Md5(i), crcs[i], static_cast<uint32_t>(bodies[i].size()), {}});
    }
    // Dependencies are given as positions in the list: file 0 needs file 1. This is why IsOnDisk
    // for file 0 also depends on file 1 being there.
    e[0].DepIndexes = {1};
    // With the limits 3 and 1, entry 0 falls in the bytes-load range and entries 1 and 2 in the
    // first-load range.
    list = AsString(WriteVersionInfo(e, 3, 1));
    server.AddFile(Md5(0), bodies[0]);
    server.AddFile(Md5(1), bodies[1]);
    server.AddFile("VersionInfo_7", list);
    // Package copies carry the ".bkg" suffix, while the cache holds the same file under its bare
    // name.
    WriteFile(Pkg() / (Md5(2) + ".bkg"), bodies[2]);
    WriteFile(Pkg() / "DiskInfo", DiskRecord(crcs[2], Md5(2)));
  }

  template <class... A>
  bool FrameUntil(A&&... a) {
    return LoaderTest::FrameUntil(std::forward<A>(a)...);
  }
  int ErrorsContaining(const std::string& part) { return log.Containing(part); }

  OvyraTools::ResServer server;
  OvyraTest::TempDir tmp{"ldr"};
  fs::path root;
  ApplicationFacts saved;
  std::vector<std::string> bodies;
  std::vector<uint32_t> crcs;
  std::string list;
  LoaderTest::ErrorLog log;
};

}  // namespace

// A leading "|" is stripped from the URL and switches on both the "_Hash/" folder and CRC-suffixed
// names. A trailing slash makes no difference to the result. The suffix is lower-case hex without
// padding: 255 gives "_ff", and 0x0ABCDEF0 loses its leading zero and gives "_abcdef0".
TEST_F(LoaderSetup, BaseUrlRulesAndDownloadNames) {
  struct Case {
    std::string path, url;
    bool crcNames;
  } cases[] = {
      {"|http://h/res", "http://h/res/_Android/_Hash/", true},
      {"|http://h/res/", "http://h/res/_Android/_Hash/", true},
      {"http://h/res", "http://h/res/_Android/", false},
      {"http://h/res/", "http://h/res/_Android/", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Each case starts from a clean state, so CRC naming switched on by the first two cannot leak
    // into the last two.
    RLM::ResetState();
    RLM::SetSourceAssetBundleURL(c.path);
    EXPECT_EQ(RLM::BaseDownloadingURL(), c.url);
    EXPECT_EQ(RLM::GetDownloadName(Md5(0), 255), c.crcNames ? Md5(0) + "_ff" : Md5(0));
    EXPECT_EQ(RLM::GetDownloadName(Md5(0), 0x0ABCDEF0), c.crcNames ? Md5(0) + "_abcdef0" : Md5(0));
  }
}

// Folder and protocols follow the platform in the current facts, read anew on each pass. Android
// alone has a different protocol for packaged files, Windows uses three slashes, and a platform
// without a folder of its own gives an empty name.
TEST_F(LoaderSetup, PlacesPerPlatform) {
  struct Case {
    RuntimePlatform p;
    std::string folder, fileProto, streamProto;
  } cases[] = {
      {RuntimePlatform::Android, "Android", "file://", "jar:file://"},
      {RuntimePlatform::IPhonePlayer, "iOS", "file://", "file://"},
      {RuntimePlatform::WindowsPlayer, "Windows", "file:///", "file:///"},
      {RuntimePlatform::OSXEditor, "OSX", "file://", "file://"},
      {RuntimePlatform::WebGLPlayer, "WebGL", "file://", "file://"},
      {RuntimePlatform::LinuxPlayer, "", "file://", "file://"},
  };
  for (auto& c : cases) {
    auto f = Application::Facts();
    f.platform = c.p;
    Application::SetFacts(f);
    EXPECT_EQ(RLM::GetPlatformName(), c.folder);
    EXPECT_EQ(RLM::GetFileProtocol(), c.fileProto);
    EXPECT_EQ(RLM::GetStreamingProtocol(), c.streamProto);
  }
  // Nothing has called Initialize yet, so these questions get an empty path or false and log an
  // error instead of failing hard. The last count is 2 because IsOnDisk and IsOnLocalDisk each log
  // once.
  EXPECT_EQ(RLM::GetRealCacheDataPath(), "");
  EXPECT_EQ(ErrorsContaining("[AssetBundleManager] Please init AssetBundleManager First"), 1);
  EXPECT_FALSE(RLM::IsOnDisk(Md5(0)));
  EXPECT_FALSE(RLM::IsOnLocalDisk(Md5(0), 1));
  EXPECT_EQ(ErrorsContaining("[AssetBundleManager] m_DiskInfo not inited."), 2);
}

TEST_F(LoaderSetup, DevelopmentServerFromFilesOrBuiltInText) {
  // Remembers the working directory when constructed and puts it back on leaving the test, however
  // that happens. It therefore has to exist before the first change of directory below.
  struct Cwd {
    fs::path saved = fs::current_path();
    ~Cwd() { fs::current_path(saved); }
  } restore;
  fs::create_directories(root / "cwd");
  fs::current_path(root / "cwd");
  // Neither text file exists in the new working directory yet, so this first call logs one error
  // and leaves the base URL empty.
  RLM::SetDevelopmentAssetBundleServer();
  EXPECT_EQ(ErrorsContaining("[AssetBundleManager] AssetBundleServer URL could not be found."), 1);
  EXPECT_EQ(RLM::BaseDownloadingURL(), "");
  WriteFile(root / "cwd" / "Platform.txt", "Windows");
  // The spaces and line break around the URL are dropped and the missing slash is added. The
  // platform comes from Platform.txt, so the folder is "_Windows" although the facts still say
  // Android.
  WriteFile(root / "cwd" / "AssetBundleServerURL.txt", "  http://dev/res \n");
  RLM::SetDevelopmentAssetBundleServer();
  EXPECT_EQ(RLM::BaseDownloadingURL(), "http://dev/res/_Windows/");
  EXPECT_EQ(RLM::GetPlatform(), "Windows");
}

TEST_F(LoaderSetup, InitializeDownloadsAndReadsTheVersionList) {
  MakeList();
  // An earlier session left file 1 in the cache, recorded with its current CRC.
  WriteFile(Cache() / Md5(1), bodies[1]);
  // The index record makes the cached copy count as current: its CRC equals the one in the version
  // list.
  WriteFile(Cache() / "DiskInfo", DiskRecord(crcs[1], Md5(1)));
  RLM::SetSourceAssetBundleURL(server.Origin() + "/res");
  // This is the name asked of the server. The loader stores the answer as plain "VersionInfo" in
  // the cache, which is where the test reads it back.
  RLM::VersionInfoName = "VersionInfo_7";
  // Initialize only starts the work. The cache path is known at once, but the version list arrives
  // while frames are stepped, so nothing that needs the list may be asked before IsDone.
  auto op = RLM::Initialize();
  ASSERT_TRUE(op);
  EXPECT_EQ(RLM::GetRealCacheDataPath(), Cache().string());
  ASSERT_TRUE(OvyraEngine::GameObject::Find("AssetBundleManager"));
  ASSERT_TRUE(FrameUntil([&] { return op->IsDone(); }));
  ASSERT_TRUE(RLM::IsVersionLoaded()) << op->error();
  EXPECT_EQ(server.Requests("VersionInfo_7"), 1);
  std::ifstream stored(Cache() / "VersionInfo", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), list);
  EXPECT_FALSE(RLM::IsAssetBundleDownloaded("VersionInfo"));  // the operation dropped its reference

  // The existence map is filled by another thread. Without the join, checkDiskFileExistsCached
  // could still have no answer for a listed name and the assertions below would depend on timing.
  RLM::JoinFileExistFiller();
  EXPECT_FALSE(RLM::IsFillingFileExist());
  bool exists = false;
  ASSERT_TRUE(RLM::checkDiskFileExistsCached(Md5(1), exists));
  EXPECT_TRUE(exists);
  // Having an answer and the file existing are two different things: the return value says the map
  // knows the name, and the out parameter says whether the file is there.
  ASSERT_TRUE(RLM::checkDiskFileExistsCached(Md5(0), exists));
  EXPECT_FALSE(exists);

  EXPECT_TRUE(RLM::IsOnLocalDisk(Md5(1), 0));  // 0 takes the version-list CRC
  EXPECT_TRUE(RLM::_IsOnDisk(Md5(2)));         // from the read-only index
  EXPECT_FALSE(RLM::IsOnDisk(Md5(0)));
  EXPECT_EQ(RLM::GetResourceSizeMD5(Md5(0)), bodies[0].size());
  // For a name outside the list the two size calls differ: this one answers -1, the next one 0.
  EXPECT_EQ(RLM::getFileSizeFromVersion(Md5(9)), -1);
  EXPECT_EQ(RLM::GetResourceSizeMD5(Md5(9)), 0u);

  // A listed file that is nowhere on disk is downloaded, CRC-checked and recorded.
  auto notify = Ref<DownloadNotify>(new DownloadNotify());
  // False means the resource is not ready inside the call. The load goes on over the next frames,
  // and notify already knows the full size, 115 bytes.
  EXPECT_FALSE(RLM::LoadResourceInternal(Md5(0), ResourceType::Bytes, false, "test", notify));
  EXPECT_EQ(notify->TotalBytes(), static_cast<int64_t>(bodies[0].size()));
  // The wait ends on an error as well as on success, so a failed download shows in the checks
  // below instead of using up the whole bound. The count is asked first so that the entry is known
  // to exist before it is dereferenced.
  ASSERT_TRUE(FrameUntil([&] {
    std::string err;
    return RLM::GetLoadedResource(Md5(0), err) == nullptr && !err.empty() ? true
           : RLM::LoadedResources().count(Md5(0)) && RLM::LoadedResources()[Md5(0)]->m_Resource;
  }));
  EXPECT_EQ(notify->BytesReceived(), notify->TotalBytes());
  EXPECT_TRUE(RLM::GetDiskInfo()->HasFile(Md5(0), crcs[0]));
  EXPECT_TRUE(RLM::IsOnDisk(Md5(0)));  // itself and its dependency 1

  // After the shutdown a separate DiskInfo reads the index file from disk. This shows that the new
  // record for file 0 was really written and that the earlier one for file 1 survived.
  RLM::Destory();
  DiskInfo reread;
  ASSERT_TRUE(reread.Setup((Cache() / "DiskInfo").string()));
  EXPECT_TRUE(reread.HasFile(Md5(0), crcs[0]));
  EXPECT_TRUE(reread.HasFile(Md5(1), crcs[1]));
}

TEST_F(LoaderSetup, CrcNamesAreRequestedUnderHash) {
  MakeList();
  RLM::SetSourceAssetBundleURL("|" + server.Origin() + "/res");
  RLM::VersionInfoName = "VersionInfo_7";
  auto op = RLM::Initialize();
  ASSERT_TRUE(FrameUntil([&] { return op->IsDone(); }));
  ASSERT_TRUE(RLM::IsVersionLoaded());
  // A load without a DownloadNotify is allowed; progress is then simply not reported to anyone.
  EXPECT_FALSE(RLM::LoadResourceInternal(Md5(1), ResourceType::Bytes, false, "test", nullptr));
  ASSERT_TRUE(FrameUntil([&] { return RLM::LoadedResources()[Md5(1)]->m_Resource != nullptr; }));
  EXPECT_EQ(server.Requests(Md5(1)), 1);  // asked as /_Hash/<md5>_<crc hex>, which the server checks
  EXPECT_TRUE(RLM::GetDiskInfo()->HasFile(Md5(1), crcs[1]));
}

TEST_F(LoaderSetup, VersionListFromThePackage) {
  MakeList();
  WriteFile(Pkg() / "VersionInfo", list);
  // With this flag the packaged list is used and the server is not asked, even though it is
  // running and has a list of its own. The list is still stored in the cache.
  RLM::bUseCacheVersion = true;
  RLM::SetSourceAssetBundleURL(server.Origin() + "/res");
  auto op = RLM::Initialize();
  ASSERT_TRUE(FrameUntil([&] { return op->IsDone(); }));
  ASSERT_TRUE(RLM::IsVersionLoaded());
  EXPECT_EQ(server.TotalRequests(), 0);
  EXPECT_TRUE(fs::exists(Cache() / "VersionInfo"));
}

TEST_F(LoaderSetup, BadOrMissingVersionListLeavesItNotLoaded) {
  MakeList();
  // 40 bytes cover the 16-byte header and only 24 bytes of the first 41-byte entry, so parsing
  // stops inside that entry.
  server.AddFile("VersionInfo_8", list.substr(0, 40));
  RLM::SetSourceAssetBundleURL(server.Origin() + "/res");
  RLM::VersionInfoName = "VersionInfo_8";
  auto op = RLM::Initialize();
  ASSERT_TRUE(FrameUntil([&] { return op->IsDone(); }));
  // A finished operation does not mean a usable list: IsDone becomes true on failure too, and
  // IsVersionLoaded tells the two apart.
  EXPECT_FALSE(RLM::IsVersionLoaded());
  EXPECT_EQ(ErrorsContaining("[AssetBundleManager] VersionInfo: VersionInfo truncated"), 1);
  // Clears the first attempt, so the second Initialize starts from nothing. Source URL and list
  // name are set again afterwards.
  RLM::ResetState();

  RLM::SetSourceAssetBundleURL(server.Origin() + "/res");
  RLM::VersionInfoName = "VersionInfo_missing";
  auto op2 = RLM::Initialize();
  // The wait gets its own bound because the loader gives up only after 11 requests for the missing
  // name. The error then speaks of "VersionInfo" with CRC 0, not of the name asked of the server.
  ASSERT_TRUE(FrameUntil([&] { return op2->IsDone(); }, 60000));
  EXPECT_FALSE(RLM::IsVersionLoaded());
  EXPECT_EQ(server.Requests("VersionInfo_missing"), 11);
  EXPECT_GE(ErrorsContaining("Failed downloading bundle VersionInfo crcValue: 0"), 1);
}

TEST_F(LoaderSetup, UnopenableCacheDirectoryFallsBackToANumberedOne) {
  // A plain file sits where the directory belongs, so the index inside it cannot be opened. The
  // loader logs that once, moves on to the same path with "0" appended ("Android0") and begins
  // with an empty index.
  WriteFile(Cache(), "a file where the cache directory should be");
  RLM::SetSourceAssetBundleURL(server.Origin() + "/res");
  RLM::Initialize();
  EXPECT_EQ(RLM::GetRealCacheDataPath(), Cache().string() + "0");
  EXPECT_EQ(ErrorsContaining("DiskInfo: " + (Cache() / "DiskInfo").string()), 1);
  EXPECT_EQ(RLM::GetDiskInfo()->Count(), 0u);
}

TEST_F(LoaderSetup, PackagedLooseFileCountsTwiceAndIsCopiedIntoTheCache) {
  MakeList();
  RLM::SetSourceAssetBundleURL(server.Origin() + "/res");
  RLM::VersionInfoName = "VersionInfo_7";
  auto op = RLM::Initialize();
  ASSERT_TRUE(FrameUntil([&] { return op->IsDone(); }));
  ASSERT_TRUE(RLM::IsVersionLoaded());
  auto notify = Ref<DownloadNotify>(new DownloadNotify());
  EXPECT_FALSE(RLM::LoadResourceInternal(Md5(2), ResourceType::Bytes, false, "test", notify));
  // The packaged file is counted twice, so the total is 2 * 315 = 630 bytes. The received count
  // has to reach the same figure, or a caller waiting for the total would never finish.
  EXPECT_EQ(notify->TotalBytes(), 2 * static_cast<int64_t>(bodies[2].size()));
  ASSERT_TRUE(FrameUntil([&] { return RLM::LoadedResources()[Md5(2)]->m_Resource != nullptr; }));
  EXPECT_EQ(notify->BytesReceived(), notify->TotalBytes());  // the wait for the total ends
  std::ifstream copy(Cache() / Md5(2), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), bodies[2]);
  EXPECT_TRUE(RLM::GetDiskInfo()->HasFile(Md5(2), crcs[2]));  // recorded with the read-only index's CRC
  EXPECT_EQ(server.TotalRequests(), 1);                        // only the version list
}

TEST_F(LoaderSetup, ExistenceCheckAsksTheFileSystemOnceThenTheMap) {
  RLM::SetSourceAssetBundleURL(server.Origin() + "/res");
  RLM::Initialize();
  // Written after Initialize and not in any version list, so the map has no answer for it yet and
  // the cached query returns false.
  WriteFile(Cache() / Md5(5), "x");
  bool exists = true;
  EXPECT_FALSE(RLM::checkDiskFileExistsCached(Md5(5), exists));
  EXPECT_TRUE(RLM::checkDiskFileExist(Md5(5)));
  // Removing the file behind the loader's back shows which source is used: the file system was
  // asked once, and later questions are answered from the map.
  fs::remove(Cache() / Md5(5));
  EXPECT_TRUE(RLM::checkDiskFileExist(Md5(5)));  // the map keeps its answer
  EXPECT_FALSE(RLM::checkDiskFileExist(Md5(6)));
  // Recording a file replaces the negative answer cached just before. No file named Md5(6) is ever
  // written here, so the true below comes from the map alone.
  RLM::addDiskInfo(Md5(6), 9);
  EXPECT_TRUE(RLM::checkDiskFileExist(Md5(6)));
}

// IsFinish gives three results: true for a task that is done, false with the error flag set for
// one that failed or is not known, and false without the flag for one still waiting. Tasks are
// known by their source path.
TEST(LoaderUnpack, TasksReportDoneErrorOrUnknown) {
  OvyraTest::TempDir dir("unpack");
  const std::string plain = "unpacked text\n";
  {
    gzFile g = gzopen((dir / "a.gz").string().c_str(), "wb");
    gzwrite(g, plain.data(), static_cast<unsigned>(plain.size()));
    gzclose(g);
  }
  WriteFile(dir / "bad.gz", "not gzip at all");
  ResourceUnpackThreadMgr::Start();
  bool err = false;
  EXPECT_FALSE(ResourceUnpackThreadMgr::IsFinish("never-queued", err));
  EXPECT_TRUE(err);
  ASSERT_TRUE(ResourceUnpackThreadMgr::AddTask((dir / "a.gz").string(), (dir / "a.txt").string()));
  ASSERT_TRUE(ResourceUnpackThreadMgr::AddTask((dir / "bad.gz").string(), (dir / "bad.txt").string()));
  // Refused because the source path is already queued and not yet reported, even though the target
  // differs.
  EXPECT_FALSE(ResourceUnpackThreadMgr::AddTask((dir / "a.gz").string(), (dir / "other").string()));
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool aDone = false, badFailed = false;
  while ((!aDone || !badFailed) && std::chrono::steady_clock::now() < end) {
    bool e = false;
    // Once aDone is set the task is not asked about again, since a second query would answer as
    // for an unknown task. The flag e is cleared before each query, so one task's error cannot be
    // taken for the other's.
    if (!aDone && ResourceUnpackThreadMgr::IsFinish((dir / "a.gz").string(), e)) aDone = true;
    e = false;
    if (!badFailed && !ResourceUnpackThreadMgr::IsFinish((dir / "bad.gz").string(), e) && e) badFailed = true;
    std::this_thread::yield();
  }
  EXPECT_TRUE(aDone);
  EXPECT_TRUE(badFailed);
  std::ifstream out(dir / "a.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(out), {}), plain);
  // A finished task is reported once.
  EXPECT_FALSE(ResourceUnpackThreadMgr::IsFinish((dir / "a.gz").string(), err));
  EXPECT_TRUE(err);

  // Leaves a queue of tasks with distinct sources behind and releases at once. The thread has to
  // stop within two seconds although work may still be waiting.
  for (int i = 0; i < 50; ++i) ResourceUnpackThreadMgr::AddTask(fmt::format("/nonexistent/{}", i), "/nonexistent/o");
  ResourceUnpackThreadMgr::Release();
  end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (ResourceUnpackThreadMgr::IsRunning() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
  EXPECT_FALSE(ResourceUnpackThreadMgr::IsRunning());
}
