// A ready resource loader for the loaders' case tables: one bundle "cases/ab" in the cache
// folder, listed in the package's version list, as the client finds its bundles.
#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/core/ProcessState.h"
#include "resources/DiskInfo.h"
#include "resources/ResourceLoaderManager.h"
#include "resources/VersionInfoWriter.h"
#include "tests/bindings/CaseFixtures.h"
#include "tests/support/AndroidFacts.h"
#include "tests/support/PngBytes.h"
#include "tests/support/Wait.h"

namespace cases_bundle_fixtures {

using namespace OvyraExtend::Game::ResourceLoader;
using RLM = ResourceLoaderManager;

// The facts the fixture replaced, put back at the next state's reset.
std::optional<OvyraEngine::ApplicationFacts> savedFacts;
[[maybe_unused]] const bool kBundleFactsReset =
    OvyraEngine::ProcessState::OnReset("bundle case tables' application facts", OvyraEngine::ProcessState::Layer::Engine, [] {
      if (savedFacts) OvyraEngine::Application::SetFacts(*savedFacts);
      savedFacts.reset();
    });

// Two templates, two textures, an atlas with two sprites and one animation clip.
std::vector<uint8_t> CaseBundle() {
  using OvyraEngine::BundleAssetKind;
  auto png = [](uint32_t w, uint32_t h) {
    const std::string p = test_support::PngBytes(w, h);
    return std::vector<uint8_t>(p.begin(), p.end());
  };
  OvyraEngine::BundleWriter w;
  w.Add(BundleAssetKind::Template, "a", std::string(R"({"layer": 1})"));
  w.Add(BundleAssetKind::Template, "b", std::string(R"({"layer": 2})"));
  w.Add(BundleAssetKind::Texture, "tex", png(8, 8));
  w.Add(BundleAssetKind::Texture, "tex2", png(16, 16));
  const int sheet = w.Add(BundleAssetKind::Texture, "sheet", png(64, 64));
  w.Add(BundleAssetKind::Sprite, "s1", std::string(R"({"rect": [0, 0, 8, 8]})"), sheet);
  w.Add(BundleAssetKind::Sprite, "s2", std::string(R"({"rect": [8, 0, 8, 8]})"), sheet);
  w.Add(BundleAssetKind::AnimationClip, "run", std::string(R"({"length": 1, "wrapMode": 2})"));
  return w.Build();
}

std::string_view Text(const std::vector<uint8_t>& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

}  // namespace cases_bundle_fixtures

// The loader over "cases/ab" (templates "a" and "b"; textures "tex", "tex2" and the atlas
// "sheet" with the sprites "s1" and "s2"; the clip "run"), ready before the first case.
OVYRA_CASE_FIXTURE("caseBundles") {
  using namespace cases_bundle_fixtures;
  const auto root = s.tmp / "bundles";
  if (!savedFacts) savedFacts = OvyraEngine::Application::Facts();
  OvyraEngine::Application::SetFacts(OvyraTest::AndroidFactsUnder(root));

  const std::vector<uint8_t> bundle = CaseBundle();
  VersionEntry e;
  e.Name = RLM::Md5String("cases/ab");
  e.CRCValue = uint32_t(crc32(0, bundle.data(), uInt(bundle.size())));
  e.Size = uint32_t(bundle.size());
  s.tmp.Write("bundles/files/Android/" + e.Name, Text(bundle));
  {
    // The cache index, written by the client's own index writer.
    DiskInfo index;
    if (!index.Setup((root / "files" / "Android" / "DiskInfo").string()) || !index.AddFile(e.Name, e.CRCValue) ||
        !index.WaitIdle(5000))
      throw std::runtime_error("the case bundles' cache index was not written");
    index.Destory();
  }
  s.tmp.Write("bundles/app.apk/assets/Pkg/DiskInfo", "");
  s.tmp.Write("bundles/app.apk/assets/Pkg/VersionInfo", Text(WriteVersionInfo({e}, 0, 0)));
  RLM::bUseCacheVersion = true;
  auto op = RLM::Initialize();
  if (!OvyraTest::FrameUntil([&] { return op->IsDone(); }, {.bound = std::chrono::seconds(20)}) || !RLM::IsVersionLoaded())
    throw std::runtime_error("the loader did not take the case bundles' version list");
  RLM::JoinFileExistFiller();
}
