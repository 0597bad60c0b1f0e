/*
 * Turns a list of file descriptions into a loader that is running inside a temporary directory.
 * Each description becomes one version-list entry, and its place decides whether the bytes go to
 * the cache, the package, the local server or nowhere. Setup swaps in application facts that point
 * at the temporary root and starts the server; a test then calls Start once its files are
 * described. Teardown resets the process state and puts the saved facts back.
 */
#pragma once
// A loader set up from files on disk: bundles and loose files in the cache directory or
// the package, a version list read from the package, no server. Frames are stepped until
// a condition holds, bounded by wall time (file reads finish on the URL reader's thread).
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/GameObject.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceLoaderManager.h"
#include "resources/VersionInfoWriter.h"
#include "tools/resserver/ResServer.h"
#include "tests/support/AndroidFacts.h"
#include "tests/support/TempDir.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Wait.h"

namespace bundle_fixture {

using namespace OvyraExtend::Game::ResourceLoader;
using OvyraEngine::Ref;
namespace fs = std::filesystem;
using RLM = ResourceLoaderManager;

// Nowhere still gets a version-list entry, so the name is known to the list while no copy of its
// bytes exists.
enum class Place { Cache, Package, Server, Nowhere };

struct FileSpec {
  FileSpec(std::string n, std::vector<uint8_t> b, Place p = Place::Cache, std::vector<std::string> d = {},
           uint32_t size = 0, bool inBytesLoad = false, bool inFirstLoad = false, bool corrupt = false)
      : name(std::move(n)), bytes(std::move(b)), place(p), deps(std::move(d)), listedSize(size),
        bytesLoad(inBytesLoad), firstLoad(inFirstLoad), corruptInCache(corrupt) {}
  std::string name;  // the name callers use; listed under its MD5 name
  std::vector<uint8_t> bytes;
  Place place;
  std::vector<std::string> deps;
  uint32_t listedSize;    // 0: the byte count
  bool bytesLoad;         // in the bytes-load range of the list
  bool firstLoad;         // in the first-load range
  bool corruptInCache;    // indexed with the right CRC but holding other bytes
};

// Builds only the signature, the start of the IHDR chunk and zero padding, with no pixel data.
// Width and height go in high byte first, so Png(16, 8) appends 0,0,0,16,0,0,0,8 after the 16
// fixed bytes and comes to 88 bytes in all.
inline std::vector<uint8_t> Png(uint32_t w, uint32_t h) {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {w, h})
    for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
  b.resize(b.size() + 64, 0);
  return b;
}

// A bundle of templates named as given, plus one texture "tex" and one sprite sheet "sheet".
inline std::vector<uint8_t> Bundle(std::initializer_list<const char*> templates) {
  OvyraEngine::BundleWriter w;
  for (const char* t : templates) w.Add(OvyraEngine::BundleAssetKind::Template, t, std::string(R"({"layer":1})"));
  w.Add(OvyraEngine::BundleAssetKind::Texture, "tex", Png(8, 8));
  // The index returned here ties both sprites to this texture, so the sheet has to be added before
  // them.
  int sheet = w.Add(OvyraEngine::BundleAssetKind::Texture, "sheet", Png(64, 64));
  w.Add(OvyraEngine::BundleAssetKind::Sprite, "a", std::string(R"({"rect":[0,0,8,8]})"), sheet);
  w.Add(OvyraEngine::BundleAssetKind::Sprite, "b", std::string(R"({"rect":[8,0,8,8]})"), sheet);
  return w.Build();
}

class LoaderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    OvyraEngine::Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    root = tmp / "root";
    // Saved before the next line replaces them, because TearDown restores from this copy.
    saved = OvyraEngine::Application::Facts();
    OvyraEngine::Application::SetFacts(OvyraTest::AndroidFactsUnder(root));
    ASSERT_TRUE(server.Start());
  }
  void TearDown() override {
    OvyraEngine::ProcessState::ResetAll();
    OvyraEngine::Application::SetFacts(saved);
  }

  // The apk is a plain directory here, so package files are written like any others.
  fs::path Pkg() const { return root / "app.apk" / "assets" / "Pkg"; }
  fs::path Cache() const { return root / "files" / "Android"; }
  static std::string Md5(const std::string& name) { return RLM::Md5String(name); }
  static void WriteFile(const fs::path& p, const std::vector<uint8_t>& b) {
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the caller goes on. An existing file is replaced.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  // One 40-byte index record: magic, CRC, then 32 characters of name, both numbers low byte first.
  // A CRC of 0x11223344 is stored as 44 33 22 11. The name needs at least 32 characters, as an MD5
  // in hex has; a shorter one would shrink the record and shift those after it.
  static std::string Record(uint32_t crc, const std::string& name) {
    std::string r(40, '\0');
    const uint32_t magic = DiskInfo::FileMagic;
    for (int i = 0; i < 4; ++i) r[i] = char(magic >> (8 * i));
    for (int i = 0; i < 4; ++i) r[4 + i] = char(crc >> (8 * i));
    r.replace(8, 32, name.substr(0, 32));
    return r;
  }

  // Lays the files out, starts the loader and waits for the version list.
  void Start(const std::vector<FileSpec>& files) {
    specs = files;
    // The version list marks its ranges by end index, so bytes-load files must come first, then
    // first-load files, then the rest. Two bytes-load files, one first-load file and one plain
    // file give bytesEnd 2 and firstEnd 3.
    std::vector<FileSpec> order;
    for (auto& f : files)
      if (f.bytesLoad) order.push_back(f);
    for (auto& f : files)
      if (!f.bytesLoad && f.firstLoad) order.push_back(f);
    uint32_t bytesEnd = 0;
    for (auto& f : files) bytesEnd += f.bytesLoad;
    for (auto& f : files)
      if (!f.bytesLoad && !f.firstLoad) order.push_back(f);
    uint32_t firstEnd = 0;
    // Counts both groups, since this end is measured from the start of the list; a file with both
    // flags counts once.
    for (auto& f : files) firstEnd += f.bytesLoad || f.firstLoad;
    // Filled before any entry is made, because a dependency may sit later in the list than the
    // file that needs it. A dependency that is not among the files makes at() throw.
    std::map<std::string, uint32_t> index;
    for (size_t i = 0; i < order.size(); ++i) index[order[i].name] = uint32_t(i);
    std::vector<VersionEntry> entries;
    std::string cacheIdx, pkgIdx;
    for (auto& f : order) {
      VersionEntry e;
      e.Name = Md5(f.name);
      // Taken from the intended bytes even for a corrupt file, so the index and the list agree
      // while the cached content differs.
      e.CRCValue = uint32_t(crc32(0, f.bytes.data(), uInt(f.bytes.size())));
      e.Size = f.listedSize ? f.listedSize : uint32_t(f.bytes.size());
      for (auto& d : f.deps) e.DepIndexes.push_back(index.at(d));
      entries.push_back(e);
      crcs[f.name] = e.CRCValue;
      if (f.place == Place::Cache) {
        WriteFile(Cache() / e.Name, f.corruptInCache ? std::vector<uint8_t>(50, 0xee) : f.bytes);
        cacheIdx += Record(e.CRCValue, e.Name);
      } else if (f.place == Place::Package) {
        WriteFile(Pkg() / (e.Name + ".bkg"), f.bytes);
        pkgIdx += Record(e.CRCValue, e.Name);
      } else if (f.place == Place::Server) {
        server.AddFile(e.Name, std::string(f.bytes.begin(), f.bytes.end()));
      }
    }
    // All three files must be on disk before Initialize runs below. Both indexes are written even
    // when empty.
    WriteFile(Pkg() / "VersionInfo", WriteVersionInfo(entries, firstEnd, bytesEnd));
    WriteFile(Pkg() / "DiskInfo", std::vector<uint8_t>(pkgIdx.begin(), pkgIdx.end()));
    WriteFile(Cache() / "DiskInfo", std::vector<uint8_t>(cacheIdx.begin(), cacheIdx.end()));
    RLM::bUseCacheVersion = true;
    RLM::SetSourceAssetBundleURL(server.Origin() + "/res");
    auto op = RLM::Initialize();
    ASSERT_TRUE(FrameUntil([&] { return op->IsDone(); }));
    ASSERT_TRUE(RLM::IsVersionLoaded());
    RLM::JoinFileExistFiller();
  }

  template <class Pred>
  bool FrameUntil(Pred pred, int ms = 20000) {
    return OvyraTest::FrameUntil(pred, {.bound = std::chrono::milliseconds(ms)});
  }
  // Count of the name's request, 0 when it has none.
  static int Count(const std::string& name) {
    auto& t = RLM::LoadedResources();
    auto it = t.find(Md5(name));
    return it == t.end() ? 0 : it->second->m_ReferencedCount;
  }
  // Counts log entries, not occurrences: an entry holding the text twice adds one. Asserts count
  // as errors too.
  int ErrorsContaining(const std::string& part) {
    int n = 0;
    for (auto& e : log.Texts({OvyraEngine::LogType::Error, OvyraEngine::LogType::Assert}))
      n += e.find(part) != std::string::npos;
    return n;
  }

  OvyraTools::ResServer server;
  OvyraTest::TempDir tmp{"bfx"};
  fs::path root;
  OvyraEngine::ApplicationFacts saved;
  // Kept in the order the test gave them, not in version-list order.
  std::vector<FileSpec> specs;
  // Listed CRC by plain name, not by MD5 name; filled by Start.
  std::map<std::string, uint32_t> crcs;
  OvyraTest::LogCapture log;
};

// The loader with a fresh facade holding the resource manager on "GameManager".
class ResourceManagerFixture : public LoaderFixture {
 protected:
  void SetUp() override {
    // The base goes first, so the facade and its manager are created under the temporary facts and
    // a reset process state.
    LoaderFixture::SetUp();
    OvyraExtend::AppFacade::Shutdown();
    gm = OvyraEngine::GameObject::Create("GameManager");
    rm = OvyraExtend::AppFacade::Instance()->AddManager<OvyraExtend::ResourceManager>(
        OvyraExtend::ManagerName::Resource);
  }
  void TearDown() override {
    // The facade goes down before the base resets the process state and restores the facts, the
    // reverse of SetUp.
    OvyraExtend::AppFacade::Shutdown();
    LoaderFixture::TearDown();
  }
  OvyraEngine::Ref<OvyraEngine::GameObject> gm;
  OvyraEngine::Ref<OvyraExtend::ResourceManager> rm;
};

}  // namespace bundle_fixture
