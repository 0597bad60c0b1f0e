// ci: threaded
// The loader's request table: reference counts over dependencies, unloads, failures that
// end every wait, package and cache sources with progress crediting, synchronous loads,
// the first-load pass and watched files.
#include "tests/resources/bundle_fixture.h"
#include "tests/support/PngBytes.h"

#include <algorithm>

#include "engine/Resources.h"
#include "resources/LoadResFromReadOnlyDiskOperation.h"
#include "engine/bundle/Assets.h"
#include "engine/bundle/Template.h"
#include "engine/scene/SceneManagement.h"
#include "engine/Transform.h"

using namespace bundle_fixture;
using OvyraEngine::AssetBundle;

namespace {

class BundleLoader : public LoaderFixture {
 protected:
  // A with dependencies B and C, all in the cache; D alone in the package.
  void StartABC() {
    Start({{"A", Bundle({"hero"}), Place::Cache, {"B", "C"}},
           {"B", Bundle({"b"}), Place::Cache},
           {"C", Bundle({"c"}), Place::Cache},
           {"D", Bundle({"d"}), Place::Package}});
  }
  Ref<JustLoadOperation> LoadAndWait(const std::string& name) {
    auto op = RLM::LoadBundleAsync(name);
    EXPECT_TRUE(op);
    if (op) {
      EXPECT_TRUE(FrameUntil([&] { return op->IsDone(); }));
    }
    return op;
  }
  bool InList(const BaseLoadOperation* op) {
    for (auto& o : RLM::InProgressOperations())
      if (o.Get() == op) return true;
    return false;
  }
};

}  // namespace

TEST_F(BundleLoader, DependenciesAreCountedWithEachLoadAndReleasedWithEachUnload) {
  StartABC();
  auto first = LoadAndWait("A");
  ASSERT_TRUE(first->loadedAssetBundle());
  Ref<AssetBundle> a = first->loadedAssetBundle()->m_AssetBundle;
  auto hero = a->LoadAsset<OvyraEngine::Template>("hero");
  ASSERT_TRUE(hero);
  auto second = LoadAndWait("A");
  EXPECT_EQ(second->loadedAssetBundle()->m_AssetBundle, a);
  EXPECT_EQ(Count("A"), 2);
  EXPECT_EQ(Count("B"), 2);
  EXPECT_EQ(Count("C"), 2);
  RLM::ReleaseLoadBundleAsyncOperation(first);
  RLM::ReleaseLoadBundleAsyncOperation(second);

  RLM::UnloadResource("A", false, 1);
  EXPECT_EQ(Count("A"), 1);
  EXPECT_EQ(Count("B"), 1);
  EXPECT_EQ(Count("C"), 1);
  EXPECT_FALSE(a->isUnloaded());
  RLM::UnloadResource("A", true, 1);
  EXPECT_EQ(Count("A") + Count("B") + Count("C"), 0);
  EXPECT_TRUE(a->isUnloaded());
  EXPECT_FALSE(hero->IsAlive());  // thorough: loaded assets go with the bundle
  EXPECT_EQ(ErrorsContaining("below zero"), 0);

  // An unload of a name without a request touches nothing, not even its dependencies.
  RLM::LoadResource("B", ResourceType::AssetBundle);
  RLM::UnloadResource("A", false, 1);
  EXPECT_EQ(Count("B"), 1);
}

TEST_F(BundleLoader, AssetAndLevelLoadsWaitForTheBundleThenTakeTheirLastStep) {
  StartABC();
  auto asset = RLM::LoadAssetAsync("A", "hero", OvyraEngine::Template::StaticType());
  auto wrongKind = RLM::LoadAssetAsync("A", "hero", OvyraEngine::Texture2D::StaticType());
  Ref<DownloadNotify> notify(new DownloadNotify());
  auto level = RLM::LoadLevelAsync("D", "Town", false, notify);
  EXPECT_EQ(level->GetProgress(), 0.0f);
  ASSERT_TRUE(FrameUntil([&] { return asset->IsDone() && wrongKind->IsDone() && level->IsDone(); }));
  ASSERT_TRUE(asset->GetAsset());
  EXPECT_EQ(asset->GetAsset()->name(), "hero");
  EXPECT_FALSE(wrongKind->GetAsset());
  EXPECT_EQ(level->GetProgress(), 1.0f);
  EXPECT_EQ(OvyraEngine::SceneManager::activeSceneName(), "Town");
  // The scene load's progress is credited against its 2 MiB share.
  EXPECT_GT(notify->BytesReceived(), 0);
  EXPECT_LE(notify->BytesReceived(), 2097152);
  EXPECT_EQ(Count("A"), 2);
  EXPECT_EQ(Count("D"), 1);
}

TEST_F(BundleLoader, ASceneBundleBringsItsSceneAsTheLevelsTemplate) {
  OvyraEngine::BundleWriter w;
  w.Add(OvyraEngine::BundleAssetKind::Template, "Harbour_s",
        std::string(R"({"children": [{"name": "Main Camera", "tag": "MainCamera", "children": [{"name": "Effect"}]},
                                     {"name": "Map"}]})"));
  Start({{"scene/harbour", w.Build(), Place::Package}, {"plain", Bundle({}), Place::Package}});
  namespace SM = OvyraEngine::SceneManagement;
  auto roots = [] {
    std::vector<std::string> names;
    for (const auto& r : SM::SceneManager::GetActiveScene().GetRootGameObjects()) names.push_back(r->name());
    return names;
  };
  auto level = RLM::LoadLevelAsync("scene/harbour", "Harbour_s", false, nullptr);
  ASSERT_TRUE(FrameUntil([&] { return level->IsDone(); }));
  // The template's children are the scene's top-level objects; the template's own root is not.
  std::vector<std::string> names = roots();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Main Camera", "Map"}));
  Ref<OvyraEngine::GameObject> cam = OvyraEngine::GameObject::Find("Main Camera");
  ASSERT_TRUE(cam);
  EXPECT_TRUE(cam->transform()->Find("Effect"));
  // Loading it again builds it afresh; a bundle without such a template loads an empty level.
  level = RLM::LoadLevelAsync("scene/harbour", "Harbour_s", false, nullptr);
  ASSERT_TRUE(FrameUntil([&] { return level->IsDone(); }));
  EXPECT_EQ(roots().size(), 2u);
  level = RLM::LoadLevelAsync("plain", "Elsewhere_s", false, nullptr);
  ASSERT_TRUE(FrameUntil([&] { return level->IsDone(); }));
  EXPECT_TRUE(roots().empty());
  SM::SceneManager::UnregisterScene("Harbour_s");
}

TEST_F(BundleLoader, PreloadsOnlyFetchIntoTheCache) {
  Start({{"far", Bundle({}), Place::Server, {"near"}}, {"near", Bundle({}), Place::Server}});
  Ref<DownloadNotify> notify(new DownloadNotify());
  EXPECT_TRUE(RLM::PreloadResource("far", notify));
  EXPECT_EQ(RLM::PreloadSetCount(), 2);
  EXPECT_FALSE(RLM::PreloadResource("far", notify));  // already queued
  ASSERT_TRUE(FrameUntil([&] { return RLM::PreloadSetCount() == 0; }));
  // No request was made; both files are in the cache and its index.
  EXPECT_TRUE(RLM::LoadedResources().empty());
  EXPECT_TRUE(RLM::GetDiskInfo()->HasFile(Md5("far"), crcs["far"]));
  EXPECT_TRUE(RLM::GetDiskInfo()->HasFile(Md5("near"), crcs["near"]));
  EXPECT_EQ(notify->TotalBytes(), int64_t(specs[0].bytes.size() + specs[1].bytes.size()));
  // A later load finds them there.
  auto op = LoadAndWait("far");
  EXPECT_TRUE(op->loadedAssetBundle());
  EXPECT_EQ(server.Requests(Md5("far")), 1);
}

TEST_F(BundleLoader, UnloadBelowZeroIsClampedAndLogged) {
  StartABC();
  RLM::LoadResource("A", ResourceType::AssetBundle);
  RLM::LoadResource("A", ResourceType::AssetBundle);
  RLM::UnloadResource("B", false, 1);  // someone released B on their own
  ASSERT_EQ(Count("A"), 2);
  ASSERT_EQ(Count("B"), 1);
  RLM::UnloadResource("A", false, 5);
  EXPECT_EQ(Count("A"), 0);
  EXPECT_EQ(Count("B"), 0);
  EXPECT_EQ(Count("C"), 0);
  EXPECT_EQ(ErrorsContaining("[AssetBundleManager] Unload " + Md5("A") + ": dependency " + Md5("B") +
                             " released below zero"),
            1);
  // Nothing is left counting below zero, and the next load starts from one.
  RLM::LoadResource("B", ResourceType::AssetBundle);
  EXPECT_EQ(Count("B"), 1);
}

TEST_F(BundleLoader, EveryFailedWaitEndsAndLeavesTheList) {
  Start({{"A", Bundle({"hero"}), Place::Cache, {"Bad"}},
         {"Bad", Bundle({}), Place::Cache, {}, 0, false, false, true},
         {"Solo", Bundle({}), Place::Cache}});
  struct Case {
    const char* what;
    std::string name;
    std::string error;
  } cases[] = {
      {"name not in the version list", "Unlisted", "file not exist"},
      {"dependency that is no bundle", "A", "is not a valid asset bundle."},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto op = RLM::LoadBundleAsync(c.name);
    ASSERT_TRUE(op);
    ASSERT_TRUE(FrameUntil([&] { return op->IsDone() && !InList(op.Get()); }));
    EXPECT_FALSE(op->loadedAssetBundle());
    EXPECT_NE(op->error().find(c.error), std::string::npos) << op->error();
    RLM::ReleaseLoadBundleAsyncOperation(op);
  }
  EXPECT_GE(ErrorsContaining("Load " + Md5("Unlisted") + " (Unlisted) file not exist"), 1);
  // The same holds for asset, file and level waits.
  auto asset = RLM::LoadAssetAsync("A", "hero", nullptr);
  auto file = RLM::LoadFileAsync("nope.png", ResourceType::Texture);
  auto level = RLM::LoadLevelAsync("A", "Town", false, nullptr);
  ASSERT_TRUE(FrameUntil([&] {
    return asset->IsDone() && file->IsDone() && level->IsDone() && !InList(asset.Get()) && !InList(file.Get()) &&
           !InList(level.Get());
  }));
  EXPECT_FALSE(asset->GetAsset());
  EXPECT_FALSE(file->GetObject());
  EXPECT_EQ(level->GetProgress(), 0.0f);
  // Without a version list nothing starts at all.
  RLM::ResetState();
  EXPECT_FALSE(RLM::LoadBundleAsync("A"));
  EXPECT_EQ(ErrorsContaining("[AssetBundleManager] Please initialize m_VersionInfo first"), 1);
}

TEST_F(BundleLoader, AFailedRequestLoadsAgainWhenRequestedAgain) {
  Start({{"Bad", Bundle({}), Place::Cache, {}, 0, false, false, true}});
  int callbacks = 0;
  RLM::ErrorCallBack = [&](const std::string& n) { callbacks += n == Md5("Bad"); };
  auto op = LoadAndWait("Bad");
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(Count("Bad"), 1);
  ASSERT_TRUE(RLM::LoadedResources()[Md5("Bad")]->m_ErrorString);
  // Mend the cached file; the next request clears the error and loads it.
  WriteFile(Cache() / Md5("Bad"), Bundle({}));
  auto again = LoadAndWait("Bad");
  EXPECT_EQ(Count("Bad"), 2);
  EXPECT_TRUE(again->loadedAssetBundle());
}

TEST_F(BundleLoader, ProgressIsCreditedInWholeBytes) {
  // Bundle open from the cache: 0 -> 0.5 -> 1 of 3 bytes credits 1, then 1.
  LoadABFromDiskOperationPool::pool.Clear();
  auto bytes = Bundle({});
  WriteFile(root / "x.ab", bytes);
  AssetBundle::SetAsyncReadChunk((bytes.size() + 1) / 2);
  Ref<DownloadNotify> notify(new DownloadNotify());
  auto op = LoadABFromDiskOperationPool::Get();
  op->OnInit("x", AssetBundle::LoadFromFileAsync((root / "x.ab").string()), notify, 3);
  EXPECT_TRUE(op->Update());
  EXPECT_EQ(notify->BytesReceived(), 0);
  OvyraEngine::Engine::Frame(0.016f);
  EXPECT_TRUE(op->Update());
  EXPECT_EQ(notify->BytesReceived(), 1);
  OvyraEngine::Engine::Frame(0.016f);
  EXPECT_FALSE(op->Update());
  EXPECT_EQ(notify->BytesReceived(), 2);
  EXPECT_TRUE(op->loadedAssetBundle());
  AssetBundle::SetAsyncReadChunk(AssetBundle::kDefaultAsyncReadChunk);
  op->OnRelease();
  LoadABFromDiskOperationPool::Put(op);
  // A pooled operation comes back unbound.
  auto reused = LoadABFromDiskOperationPool::Get();
  EXPECT_EQ(reused.Get(), op.Get());
  EXPECT_TRUE(reused->IsReleased);
  EXPECT_FALSE(reused->IsDone());
  EXPECT_TRUE(reused->error.empty());
  EXPECT_FALSE(reused->LoadedResource);
  EXPECT_THROW(reused->OnInit("y", nullptr, notify, 1), OvyraEngine::ArgumentNullException);
  // The package copy refuses a missing request the same way.
  Ref<LoadResFromReadOnlyDiskOperation> copy(new LoadResFromReadOnlyDiskOperation());
  EXPECT_THROW(copy->OnInit("y", ResourceType::Bytes, nullptr, notify, 1), OvyraEngine::ArgumentNullException);
}

TEST_F(BundleLoader, PackagedTextureIsCopiedThenLoadedWithFullCredit) {
  const auto png = Png(16, 8);
  Start({{"icons/a.png", png, Place::Package}});
  Ref<DownloadNotify> notify(new DownloadNotify());
  auto md5 = RLM::LoadResource("icons/a.png", ResourceType::Texture, notify);
  ASSERT_TRUE(md5);
  std::string err;
  int64_t last = 0;
  bool monotone = true;
  ASSERT_TRUE(FrameUntil([&] {
    monotone = monotone && notify->BytesReceived() >= last;
    last = notify->BytesReceived();
    return RLM::GetLoadedResource(*md5, err) || !err.empty();
  }));
  EXPECT_TRUE(err.empty()) << err;
  EXPECT_TRUE(monotone);
  // Counted twice: the copy out of the package and the read of the copy.
  EXPECT_EQ(notify->TotalBytes(), int64_t(2 * png.size()));
  EXPECT_EQ(notify->BytesReceived(), notify->TotalBytes());
  auto* res = dynamic_cast<LoadedCustomResource*>(RLM::GetLoadedResource(*md5, err).Get());
  ASSERT_TRUE(res);
  auto tex = OvyraEngine::DynamicRefCast<OvyraEngine::Texture2D>(res->m_Resource);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 16);
  EXPECT_TRUE(fs::exists(Cache() / *md5));
  EXPECT_TRUE(RLM::IsOnLocalDisk(*md5, crcs["icons/a.png"]));
  // The last release destroys the texture.
  RLM::UnloadResource("icons/a.png", false, 1);
  EXPECT_FALSE(tex->IsAlive());
}

TEST_F(BundleLoader, FileTypesBecomeTheirEngineObjects) {
  const std::string jpeg = test_support::JpegBytes(6, 4);
  Start({{"t.txt", {'h', 'i'}, Place::Cache}, {"b.png", Png(2, 2), Place::Cache},
         {"c.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.end()), Place::Cache}, {"bad.png", {'n', 'o'}, Place::Cache}});
  auto text = RLM::LoadFileAsync("t.txt", ResourceType::Text);
  auto tex = RLM::LoadFileAsync("b.png", ResourceType::Texture);
  auto photo = RLM::LoadFileAsync("c.jpg", ResourceType::Texture);
  auto bad = RLM::LoadFileAsync("bad.png", ResourceType::Texture);
  auto asBundle = RLM::LoadFileAsync("t.txt", ResourceType::AssetBundle);
  ASSERT_TRUE(FrameUntil([&] { return text->IsDone() && tex->IsDone() && photo->IsDone() && bad->IsDone(); }));
  EXPECT_EQ(OvyraEngine::DynamicRefCast<OvyraEngine::TextAsset>(text->GetObject())->text(), "hi");
  EXPECT_TRUE(OvyraEngine::DynamicRefCast<OvyraEngine::Texture2D>(tex->GetObject()));
  // A JPEG picture (the fade's plot picture) is a texture too.
  Ref<OvyraEngine::Texture2D> pic = OvyraEngine::DynamicRefCast<OvyraEngine::Texture2D>(photo->GetObject());
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->width(), 6);
  EXPECT_EQ(pic->height(), 4);
  EXPECT_FALSE(bad->GetObject());
  EXPECT_GE(ErrorsContaining("not a valid Texture"), 1);
  (void)asBundle;
  // A loose file read as a bundle type is refused by the disk operation.
  auto req = OvyraEngine::WebRequest::Get("file://" + (Cache() / Md5("t.txt")).string());
  req->Send();
  auto op = LoadResFromDiskOperationPool::Get();
  op->OnInit("n", ResourceType::AssetBundle, req, nullptr, 2);
  ASSERT_TRUE(FrameUntil([&] { return !op->Update(); }));
  EXPECT_EQ(op->error, "n : AssetBundle is not a valid asset type.");
  EXPECT_FALSE(op->LoadedResource);
}

TEST_F(BundleLoader, SynchronousLoadsCountLikeAsynchronousOnes) {
  StartABC();
  auto a = RLM::LoadBundleSync("A");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->m_AssetBundle->LoadAsset("hero"));
  EXPECT_EQ(Count("A"), 1);
  EXPECT_EQ(Count("B"), 1);
  auto again = RLM::LoadBundleSync("A");
  EXPECT_EQ(again, a);
  EXPECT_EQ(Count("A"), 2);
  EXPECT_EQ(Count("C"), 2);
  auto d = RLM::LoadBundleSync("D");  // opened in place from the package
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->m_AssetBundle->LoadAsset("d"));
  EXPECT_FALSE(RLM::LoadBundleSync("Unlisted"));
  // While an asynchronous load is under way the synchronous one gives nothing.
  RLM::UnloadResource("D", true, 1);
  auto op = RLM::LoadBundleAsync("D");
  EXPECT_FALSE(RLM::LoadBundleSync("D"));
  ASSERT_TRUE(FrameUntil([&] { return op->IsDone(); }));
  EXPECT_TRUE(RLM::LoadBundleSync("D"));
  EXPECT_EQ(Count("D"), 2);
}

TEST_F(BundleLoader, FirstLoadPassFetchesWhatIsMissingThenGivesItsReferencesBack) {
  Start({{"cfg.bytes", {1, 2, 3}, Place::Server, {}, 0, true},
         {"shipped.bytes", {4, 5}, Place::Package, {}, 0, true},
         {"base", Bundle({"b"}), Place::Server, {}, 0, false, false},
         {"ui", Bundle({}), Place::Server, {"base"}, 0, false, true}});
  Ref<DownloadNotify> notify(new DownloadNotify());
  auto op = RLM::LoadAllDeps(notify);
  // The package copy is current and the cache has no other CRC: not fetched.
  EXPECT_EQ(Count("shipped.bytes"), 0);
  EXPECT_EQ(Count("cfg.bytes"), 1);
  EXPECT_EQ(Count("ui"), 1);
  EXPECT_EQ(Count("base"), 1);
  ASSERT_TRUE(FrameUntil([&] { return op->IsDone(); }));
  EXPECT_FALSE(op->HasError());
  // Each listed name gave its reference back; the dependency keeps what its own request took.
  EXPECT_EQ(Count("cfg.bytes"), 0);
  EXPECT_EQ(Count("ui"), 0);
  EXPECT_EQ(Count("base"), 0);
  // Bytes files land in the cache and its index with the listed CRC; nothing stays in memory.
  EXPECT_TRUE(fs::exists(Cache() / Md5("cfg.bytes")));
  EXPECT_TRUE(RLM::GetDiskInfo()->HasFile(Md5("cfg.bytes"), crcs["cfg.bytes"]));
  EXPECT_EQ(server.Requests(Md5("shipped.bytes")), 0);
  EXPECT_EQ(notify->BytesReceived(), notify->TotalBytes());
  // Fetched files are now found in the cache.
  auto again = LoadAndWait("ui");
  EXPECT_TRUE(again->loadedAssetBundle());
  EXPECT_EQ(server.Requests(Md5("ui")), 1);
}

TEST_F(BundleLoader, EmptyFirstLoadPassFinishesAtOnce) {
  Start({{"solo", Bundle({}), Place::Cache, {}, 0, false, true}});
  auto op = RLM::LoadAllDeps(nullptr);
  EXPECT_FALSE(op->Update());
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(RLM::LoadedResources().empty());
}

TEST_F(BundleLoader, WatchedFilesCountWhatIsStillToFetch) {
  Start({{"w1", Bundle({}), Place::Nowhere, {"w3"}, 100},
         {"w2", Bundle({}), Place::Cache, {}, 100},
         {"w3", Bundle({}), Place::Nowhere, {}, 100}});
  // w2 is "cached" only when its CRC matches; the fixture indexes it with its real CRC.
  RLM::SetWatchFileList({Md5("w1"), Md5("w2"), Md5("w1"), Md5("unknown")});
  EXPECT_EQ(RLM::GetWatchFileTotalSize(), 200);
  EXPECT_EQ(RLM::GetWatchFileDowloadedSize(), 0);
  ASSERT_TRUE(RLM::CreateAllWatchFiles());
  EXPECT_EQ(fs::file_size(Cache() / Md5("w1")), 100u);
  EXPECT_EQ(fs::file_size(Cache() / Md5("w3")), 100u);
  // Preloads of files already present queue nothing and count them as present once.
  EXPECT_FALSE(RLM::PreloadResource("w2", nullptr));
  EXPECT_FALSE(RLM::PreloadResource("w2", nullptr));
  EXPECT_EQ(RLM::PreloadSetCount(), 0);
  EXPECT_FALSE(RLM::PreloadResource("unknown", nullptr));
  EXPECT_EQ(ErrorsContaining("Preload " + Md5("unknown") + " (unknown) file not exist"), 1);
}
