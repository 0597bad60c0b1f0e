// Asset bundles: the file format round trip and its checks, typed loads, sub-assets,
// asynchronous opens and loads over frames, unloads, templates and loose-file facts.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/Assets.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "tests/support/TempDir.h"
#include "tests/support/LogCapture.h"

using namespace OvyraEngine;
namespace fs = std::filesystem;

namespace {

// Ends after the header chunk with no pixel data, which is enough for a reader that takes only the
// width and height.
std::vector<uint8_t> Png(uint32_t w, uint32_t h) {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // Sizes go in with the most significant byte first, as PNG stores them: 256 becomes 0, 0, 1, 0.
  for (uint32_t v : {w, h})
    for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
  for (uint8_t v : std::initializer_list<uint8_t>{8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(v);
  return b;
}

// Writes a 44-byte header followed by dataBytes of silence.
std::vector<uint8_t> Wav(int rate, int channels, int bits, uint32_t dataBytes) {
  std::vector<uint8_t> b;
  auto s = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i])); };
  // WAV numbers are stored least significant byte first, the reverse of the PNG sizes above.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
  // The RIFF size counts everything after its own first 8 bytes: 44 - 8 = 36 plus the data.
  s("RIFF"); u32(36 + dataBytes); s("WAVE");
  s("fmt "); u32(16); u16(1); u16(uint16_t(channels)); u32(uint32_t(rate));
  // Bytes per second, then bytes per sample frame: 8000 Hz, 2 channels and 16 bits give 32000 and
  // 4.
  u32(uint32_t(rate * channels * bits / 8)); u16(uint16_t(channels * bits / 8)); u16(uint16_t(bits));
  s("data"); u32(dataBytes);
  b.resize(b.size() + dataBytes);
  return b;
}

// Two pages: the identification header, then a last page whose granule is the sample count.
std::vector<uint8_t> Ogg(int rate, int channels, uint64_t samples) {
  std::vector<uint8_t> b;
  // The page has a single segment entry holding the body size, so a body must stay below 255
  // bytes. The two written here have 30 and 10.
  auto page = [&](uint64_t granule, std::vector<uint8_t> body) {
    for (uint8_t v : std::initializer_list<uint8_t>{'O', 'g', 'g', 'S', 0, 0}) b.push_back(v);
    for (int i = 0; i < 8; ++i) b.push_back(uint8_t(granule >> (8 * i)));
    b.resize(b.size() + 12);  // serial, sequence, checksum
    b.push_back(1);
    b.push_back(uint8_t(body.size()));
    for (uint8_t v : body) b.push_back(v);
  };
  std::vector<uint8_t> id = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, uint8_t(channels)};
  for (int i = 0; i < 4; ++i) id.push_back(uint8_t(rate >> (8 * i)));
  // Pads the header to the 30 bytes of a Vorbis identification header; the fields left out read as
  // zero.
  id.resize(30);
  page(0, id);
  page(samples, std::vector<uint8_t>(10, 0));
  return b;
}

// Covers the cases a template must handle: a known component, a component type without a factory
// (HeroLogic), an inactive child, and a grandchild.
const char* kHero = R"({
  "name": "Hero", "layer": 8, "tag": "Player", "position": [1, 2, 3], "scale": [2, 2, 2],
  "components": [{"type": "Animation", "fields": {"clip": "idle", "length": 2.5}},
                 {"type": "HeroLogic", "fields": {"speed": 4.5, "skills": [1, 2]}}],
  "children": [{"name": "Weapon", "layer": 9, "position": [0, 1, 0]},
               {"name": "Shadow", "active": false, "children": [{"name": "Blob"}]}]
})";

// Nine entries whose order and number the tests rely on: adding one changes the expected counts
// and the name list. The last two arguments of Add are the parent's index, -1 for none, and
// whether to compress the payload.
std::vector<uint8_t> SampleBundle() {
  BundleWriter w;
  w.Add(BundleAssetKind::Template, "Hero", std::string(kHero), -1, true);
  // Add returns the entry's index, which both sprites name as their parent, so the sheet has to go
  // in first.
  int sheet = w.Add(BundleAssetKind::Texture, "ui_sheet", Png(256, 128));
  w.Add(BundleAssetKind::Sprite, "btn_ok", std::string(R"({"rect":[0,0,64,32],"pivot":[0,1]})"), sheet);
  w.Add(BundleAssetKind::Sprite, "btn_cancel", std::string(R"({"rect":[64,0,64,32]})"), sheet);
  w.Add(BundleAssetKind::Text, "readme", std::string("hello bundle"));
  w.Add(BundleAssetKind::Bytes, "blob", std::vector<uint8_t>{0, 1, 2, 255}, -1, true);
  w.Add(BundleAssetKind::AudioClip, "hit", std::string(R"({"length":0.75,"frequency":22050,"channels":2})"));
  w.Add(BundleAssetKind::AnimationClip, "run", std::string(R"({"length":1.25,"wrapMode":2})"));
  w.Add(BundleAssetKind::Texture, "Hero", Png(4, 4));  // same name, other kind
  return w.Build();
}

class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    dir = tmp.path();
  }
  void TearDown() override {
    // The chunk size is a static setting, so it is put back here, where it is restored even if the
    // test that changed it failed.
    AssetBundle::SetAsyncReadChunk(AssetBundle::kDefaultAsyncReadChunk);
    OvyraEngine::ProcessState::ResetAll();
  }
  // Creates the folders in between, since a name may hold several levels. The stream is a
  // temporary that closes at the end of its statement, so the file is complete before the path is
  // returned.
  std::string Write(const std::string& name, const std::vector<uint8_t>& b) {
    auto p = dir / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return p.string();
  }
  // Searches all errors captured since the last Clear, so a text that can occur twice needs a
  // Clear in between.
  bool HasError(const std::string& part) const {
    for (auto& e : log.Errors())
      if (e.find(part) != std::string::npos) return true;
    return false;
  }
  OvyraTest::TempDir tmp{"bundle"};
  fs::path dir;
  OvyraTest::LogCapture log;
};

}  // namespace

TEST_F(BundleTest, TypedLoadsFindEachKind) {
  auto b = AssetBundle::LoadFromMemory(SampleBundle(), "sample");
  ASSERT_TRUE(b);
  auto tmpl = b->LoadAsset<Template>("Hero");
  ASSERT_TRUE(tmpl);
  // Two entries are called "Hero", and the requested type decides which one is found.
  auto heroTex = b->LoadAsset<Texture2D>("Hero");
  ASSERT_TRUE(heroTex);
  EXPECT_EQ(heroTex->width(), 4);
  auto sheet = b->LoadAsset<Texture2D>("ui_sheet");
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->width(), 256);
  EXPECT_EQ(sheet->height(), 128);
  EXPECT_FALSE(sheet->isReadable);
  auto ok = b->LoadAsset<Sprite>("btn_ok");
  ASSERT_TRUE(ok);
  // The sprite refers to the same texture object that a direct load returned, so the sheet exists
  // only once.
  EXPECT_EQ(ok->texture(), sheet.Get());
  EXPECT_EQ(ok->rect().width, 64);
  EXPECT_EQ(ok->pivot().y, 1);
  // This sprite's description has no pivot, so it gets the centre, 0.5.
  EXPECT_EQ(b->LoadAsset<Sprite>("btn_cancel")->pivot().x, 0.5f);
  EXPECT_EQ(b->LoadAsset<TextAsset>("readme")->text(), "hello bundle");
  // The length is given because the data starts with a zero byte, which would end a plain C string
  // at once.
  EXPECT_EQ(b->LoadAsset<TextAsset>("blob")->bytes(), std::string("\0\1\2\xff", 4));
  auto hit = b->LoadAsset<AudioClip>("hit");
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(hit->length(), 0.75f);
  EXPECT_EQ(hit->channels(), 2);
  auto run = b->LoadAsset<AnimationClip>("run");
  ASSERT_TRUE(run);
  EXPECT_FLOAT_EQ(run->length, 1.25f);
  EXPECT_EQ(run->wrapMode, WrapMode::Loop);
  // The same object on every load; nothing of the wrong kind or unknown name.
  EXPECT_EQ(b->LoadAsset<Template>("Hero"), tmpl);
  EXPECT_FALSE(b->LoadAsset<AudioClip>("readme"));
  EXPECT_FALSE(b->LoadAsset("nothing"));
  EXPECT_EQ(b->LoadAsset("readme")->name(), "readme");

  // The textures are the sheet and the second "Hero". The text assets below are "readme" and
  // "blob", as raw bytes also load as a TextAsset.
  EXPECT_EQ(b->LoadAllAssets(Texture2D::StaticType()).size(), 2u);
  EXPECT_EQ(b->LoadAllAssets(TextAsset::StaticType()).size(), 2u);
  EXPECT_EQ(b->LoadAllAssets().size(), 9u);
  auto withSubs = b->LoadAssetWithSubAssets("ui_sheet");
  // The main asset comes first, then its sub-assets in the order they were added.
  ASSERT_EQ(withSubs.size(), 3u);
  EXPECT_EQ(withSubs[0], Ref<EngineObject>(sheet));
  EXPECT_EQ(withSubs[1]->name(), "btn_ok");
  EXPECT_EQ(withSubs[2]->name(), "btn_cancel");
  EXPECT_TRUE(b->LoadAssetWithSubAssets("missing").empty());
  // Seven of the nine entries: the two sprites are left out as sub-assets, while the repeated name
  // "Hero" is kept.
  EXPECT_EQ(b->GetAllAssetNames(),
            (std::vector<std::string>{"Hero", "ui_sheet", "readme", "blob", "hit", "run", "Hero"}));
}

TEST_F(BundleTest, DamagedFilesAreRefusedWithAReason) {
  auto good = SampleBundle();
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
  // The offsets used below: 4 is the low byte of the version, 11 the high byte of the entry count,
  // so 0x7f there claims over two billion entries, and 12 is the kind of the first entry.
  auto patched = [&](size_t at, uint8_t v) {
    auto b = good;
    b[at] = v;
    return b;
  };
  BundleWriter badParent;
  // The bundle has one entry, so an index of 5 points at nothing.
  badParent.Add(BundleAssetKind::Sprite, "s", std::string("{}"), 5);
  BundleWriter longName;
  longName.Add(BundleAssetKind::Text, std::string(100, 'n'), std::string("x"));
  auto cutName = longName.Build();
  // The 12-byte header, the 8 fixed bytes of the entry and half of its 100-byte name: the file
  // ends inside the name.
  cutName.resize(12 + 8 + 50);
  BundleWriter chain;
  int t = chain.Add(BundleAssetKind::Texture, "t", Png(1, 1));
  int s = chain.Add(BundleAssetKind::Sprite, "s", std::string("{}"), t);
  // A sub-asset may not have sub-assets of its own, so nesting stops at one level.
  chain.Add(BundleAssetKind::Sprite, "s2", std::string("{}"), s);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "not an asset bundle"},
      {"magic", patched(0, 'X'), "not an asset bundle"},
      {"version", patched(4, 9), "unsupported bundle version 9"},
      {"huge count", patched(11, 0x7f), "bad entry count"},
      {"table cut", cutName, "entry table cut short"},
      {"data cut", cut(good.size() - 3), "lies outside the file"},
      {"kind", patched(12, 77), "unknown kind 77"},
      {"parent", badParent.Build(), "bad parent 5"},
      {"parent chain", chain.Build(), "a parent is itself a sub-asset"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    BundleIndex idx;
    std::string err;
    // Each case is checked twice: the parser hands back the reason, and the loader logs it and
    // returns no bundle.
    EXPECT_FALSE(BundleIndex::Parse(c.bytes, idx, err));
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    // Several cases share a reason, "empty" and "magic" for example, so an old message could
    // otherwise pass for a new one.
    log.Clear();
    EXPECT_FALSE(AssetBundle::LoadFromMemory(c.bytes));
    EXPECT_TRUE(HasError(c.reason));
  }
  // A damaged payload fails that asset only.
  BundleWriter w;
  w.Add(BundleAssetKind::Template, "broken", std::string("{not json"));
  w.Add(BundleAssetKind::Texture, "notpng", std::string("GIF89a......................"));
  w.Add(BundleAssetKind::Text, "fine", std::string("ok"));
  auto bytes = w.Build();
  // The bundle opens although two payloads are bad, because payloads are examined only when their
  // asset is loaded.
  auto b = AssetBundle::LoadFromMemory(bytes);
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->LoadAsset("broken"));
  EXPECT_TRUE(HasError("not valid JSON"));
  EXPECT_FALSE(b->LoadAsset("notpng"));
  EXPECT_TRUE(HasError("not a PNG image"));
  EXPECT_TRUE(b->LoadAsset("fine"));
  // Whole fields beyond any int are clamped, not cast blindly.
  BundleWriter wide;
  wide.Add(BundleAssetKind::AudioClip, "loud", std::string(R"({"length":0.4,"frequency":2e50,"channels":-1e300})"));
  auto wideBundle = AssetBundle::LoadFromMemory(wide.Build());
  ASSERT_TRUE(wideBundle);
  auto loud = wideBundle->LoadAsset<AudioClip>("loud");
  ASSERT_TRUE(loud);
  EXPECT_EQ(loud->frequency(), std::numeric_limits<int>::max());
  EXPECT_EQ(loud->channels(), std::numeric_limits<int>::min());
  // Hierarchies nested beyond reason are refused, not walked.
  std::string deep = "{}";
  for (int i = 0; i < 100; ++i) deep = R"({"children":[)" + deep + "]}";
  EXPECT_THROW(Template::Parse("deep", deep), ArgumentException);
  // A compressed payload whose bytes were spoilt.
  BundleWriter z;
  z.Add(BundleAssetKind::Text, "z", std::string(200, 'q'), -1, true);
  auto zb = z.Build();
  // Flipping bits always changes the byte, whatever it was. It lies in the payload at the end, so
  // the table stays valid and only the load fails.
  zb[zb.size() - 5] ^= 0x55;
  auto zbundle = AssetBundle::LoadFromMemory(zb);
  ASSERT_TRUE(zbundle);
  EXPECT_FALSE(zbundle->LoadAsset("z"));
  EXPECT_TRUE(HasError("is damaged"));
  // A raw size no deflate stream could reach is refused before anything is allocated.
  BundleWriter bomb;
  bomb.Add(BundleAssetKind::Text, "bomb", std::string(10, 'q'), -1, true);
  auto bb = bomb.Build();
  // Header, then kind, flags, parent, name length, "bomb", offset, stored size: the raw size.
  const size_t rawAt = 12 + 1 + 1 + 4 + 2 + 4 + 4 + 4;
  // 0x08 in the high byte adds 134217728, exactly 128 MiB, to the true size of 10.
  bb[rawAt + 3] = 0x08;  // claims over 128 MiB from a few bytes
  auto bombBundle = AssetBundle::LoadFromMemory(bb);
  ASSERT_TRUE(bombBundle);
  EXPECT_FALSE(bombBundle->LoadAsset("bomb"));
  EXPECT_TRUE(HasError("is too large"));
}

TEST_F(BundleTest, AsyncOpenReadsASlicePerFrameAndAssetsFollowNextFrame) {
  auto bytes = SampleBundle();
  const std::string path = Write("sample.ab", bytes);
  // Half the size rounded up, so two reads always suffice: 1001 bytes would go as 501 and 500,
  // while rounding down would leave a byte for a third frame.
  AssetBundle::SetAsyncReadChunk((bytes.size() + 1) / 2);
  auto req = AssetBundle::LoadFromFileAsync(path);
  // The request has read nothing yet; the work is done by the frames that follow.
  EXPECT_FALSE(req->isDone());
  EXPECT_EQ(req->progress(), 0.0f);
  Engine::Frame(0.016f);
  EXPECT_FALSE(req->isDone());
  EXPECT_NEAR(req->progress(), 0.5f, 0.01f);
  Engine::Frame(0.016f);
  ASSERT_TRUE(req->isDone());
  EXPECT_EQ(req->progress(), 1.0f);
  ASSERT_TRUE(req->assetBundle());
  // Holds the bundle by a reference of its own instead of relying on the request.
  Ref<AssetBundle> b(req->assetBundle());

  auto one = b->LoadAssetAsync("btn_ok", Sprite::StaticType());
  auto all = b->LoadAllAssetsAsync(Texture2D::StaticType());
  auto subs = b->LoadAssetWithSubAssetsAsync("ui_sheet");
  auto none = b->LoadAssetAsync("missing");
  EXPECT_FALSE(one->isDone());
  Engine::Frame(0.016f);
  // The request for a missing asset finishes in the same frame as the others, with a null asset,
  // so a caller waiting on it is not left hanging.
  ASSERT_TRUE(one->isDone() && all->isDone() && subs->isDone() && none->isDone());
  EXPECT_EQ(one->asset()->name(), "btn_ok");
  EXPECT_EQ(all->allAssets().size(), 2u);
  EXPECT_EQ(subs->allAssets().size(), 3u);
  EXPECT_EQ(none->asset(), nullptr);

  // A missing file and a file that is no bundle both end, with no bundle.
  auto missing = AssetBundle::LoadFromFileAsync((dir / "none.ab").string());
  auto junk = AssetBundle::LoadFromFileAsync(Write("junk.ab", std::vector<uint8_t>(40, 7)));
  // The loop stops as soon as both requests end, and the limit of four frames keeps a request that
  // never ends from hanging the test.
  for (int i = 0; i < 4 && !(missing->isDone() && junk->isDone()); ++i) Engine::Frame(0.016f);
  EXPECT_TRUE(missing->isDone());
  EXPECT_FALSE(missing->assetBundle());
  EXPECT_TRUE(junk->isDone());
  EXPECT_FALSE(junk->assetBundle());
  EXPECT_TRUE(HasError("Unable to open archive file"));
}

TEST_F(BundleTest, PackagePathsOpenUnderThePackageFolder) {
  auto bytes = SampleBundle();
  // The package is an ordinary folder here. Both paths below lead into it, so the slash after the
  // exclamation mark is optional.
  Write("app.apk/assets/Pkg/x.bkg", bytes);
  EXPECT_TRUE(AssetBundle::LoadFromFile((dir / "app.apk!assets/Pkg/x.bkg").string()));
  EXPECT_TRUE(AssetBundle::LoadFromFile((dir / "app.apk!/assets/Pkg/x.bkg").string()));
}

TEST_F(BundleTest, UnloadWithOrWithoutTheLoadedAssets) {
  for (bool all : {false, true}) {
    SCOPED_TRACE(all);
    // Compared with the count at the start, so bundles left open elsewhere do not disturb the
    // result.
    const size_t before = AssetBundle::OpenCount();
    auto b = AssetBundle::LoadFromMemory(SampleBundle());
    EXPECT_EQ(AssetBundle::OpenCount(), before + 1);
    auto tex = b->LoadAsset<Texture2D>("ui_sheet");
    auto tmpl = b->LoadAsset<Template>("Hero");
    auto hero = tmpl->Instantiate();
    b->Unload(all);
    EXPECT_EQ(AssetBundle::OpenCount(), before);
    EXPECT_TRUE(b->isUnloaded());
    // Loading ends with the unload in both modes; the flag decides only what happens to assets
    // already loaded.
    EXPECT_FALSE(b->LoadAsset("readme"));
    EXPECT_EQ(tex->IsAlive(), !all);
    EXPECT_EQ(tmpl->IsAlive(), !all);
    // The reference still points at the destroyed template, and instantiating it gives null
    // instead of an object.
    EXPECT_EQ(tmpl->Instantiate() != nullptr, !all);
    // Scene objects made earlier are the scene's, not the bundle's.
    EXPECT_TRUE(hero->IsAlive());
    b->Unload(true);  // a second unload is harmless
  }
}

TEST_F(BundleTest, TemplatesInstantiateTheirHierarchy) {
  auto b = AssetBundle::LoadFromMemory(SampleBundle());
  auto tmpl = b->LoadAsset<Template>("Hero");
  auto parent = GameObject::Create("Root");
  auto hero = tmpl->Instantiate(parent->transform());
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->name(), "Hero");
  EXPECT_EQ(hero->transform()->parent(), parent->transform());
  EXPECT_EQ(hero->layer(), 8);
  EXPECT_EQ(hero->tag(), "Player");
  EXPECT_EQ(hero->transform()->localPosition().z, 3);
  EXPECT_EQ(hero->transform()->localScale().x, 2);
  EXPECT_TRUE(hero->activeSelf());
  auto anim = hero->GetComponent<Animation>();
  ASSERT_TRUE(anim);
  ASSERT_TRUE(anim->clip());
  EXPECT_EQ(anim->clip()->name(), "idle");
  // No factory is registered for HeroLogic, so its type name and fields are kept as data instead
  // of being dropped.
  auto logic = hero->GetComponent<SerializedComponent>();
  ASSERT_TRUE(logic);
  EXPECT_EQ(logic->typeName, "HeroLogic");
  EXPECT_EQ(logic->fields["speed"].get<float>(), 4.5f);
  ASSERT_EQ(hero->transform()->childCount(), 2);
  auto weapon = hero->transform()->GetChild(0)->gameObject();
  EXPECT_EQ(weapon->name(), "Weapon");
  EXPECT_EQ(weapon->layer(), 9);
  auto shadow = hero->transform()->GetChild(1)->gameObject();
  EXPECT_FALSE(shadow->activeSelf());
  EXPECT_EQ(shadow->transform()->GetChild(0)->gameObject()->name(), "Blob");
  // Copies are independent; an engine copy of an instance keeps the unknown component.
  auto second = tmpl->Instantiate();
  EXPECT_NE(second.Get(), hero.Get());
  auto copy = EngineObject::Instantiate(hero.Get());
  EXPECT_EQ(copy->GetComponent<SerializedComponent>()->typeName, "HeroLogic");

  // Registered component kinds are built by their factory.
  int made = 0;
  // The factory receives the object being built and the component's "fields" value, and it
  // captures a local by reference, so it may run only within this test. One instance with n = 3
  // makes the total 3, which shows a single call.
  Template::RegisterComponent("Counter", [&](GameObject& go, const nlohmann::json& f) {
    made += f.value("n", 0);
    go.SetTag("counted");
  });
  auto t2 = Template::Parse("C", R"({"components":[{"type":"Counter","fields":{"n":3}}]})");
  EXPECT_EQ(t2->Instantiate()->tag(), "counted");
  EXPECT_EQ(made, 3);
}

TEST_F(BundleTest, TemplateDescriptionsAreChecked) {
  // A root that is no object, a layer that is no number, positions too short or of the wrong type,
  // a component without a type, a name that is no text, and children that are no list. All are
  // refused while parsing, before any object is made.
  const char* bad[] = {
      "[1,2]",
      R"({"layer":"x"})",
      R"({"position":[1,2]})",
      R"({"position":[1,"a",3]})",
      R"({"components":[{"fields":{}}]})",
      R"({"children":[{"name":5}]})",
      R"({"children":{"name":"x"}})",
  };
  for (const char* j : bad) {
    SCOPED_TRACE(j);
    EXPECT_THROW(Template::Parse("t", j), ArgumentException);
  }
  EXPECT_NO_THROW(Template::Parse("t", R"({"name":"ok","layer":3,"active":false,"rotation":[0,90.5,0]})"));
  // Inactive at the root stays inactive once built.
  EXPECT_FALSE(Template::Parse("t", R"({"active":false})")->Instantiate()->activeSelf());
}

TEST_F(BundleTest, LooseFileFacts) {
  auto tex = Texture2D::FromPng("icon", Png(32, 16));
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 32);
  EXPECT_EQ(tex->height(), 16);
  EXPECT_FALSE(Texture2D::FromPng("bad", std::vector<uint8_t>(30, 1)));
  // The header is well formed, but a width of 0 is refused.
  EXPECT_FALSE(Texture2D::FromPng("zero", Png(0, 4)));

  // 8000 * 4 * 3 / 2 = 48000 bytes at 32000 bytes per second last 1.5 seconds.
  auto wav = AudioClip::FromWav("w", Wav(8000, 2, 16, 8000 * 4 * 3 / 2));
  ASSERT_TRUE(wav);
  EXPECT_FLOAT_EQ(wav->length(), 1.5f);
  EXPECT_EQ(wav->frequency(), 8000);
  EXPECT_EQ(wav->format(), AudioFormat::Wav);
  auto cutWav = Wav(8000, 1, 8, 8000);
  // The header still claims 8000 bytes while 4000 remain. The length follows the bytes really
  // there: 4000 / 8000 = 0.5 seconds.
  cutWav.resize(cutWav.size() - 4000);
  ASSERT_TRUE(AudioClip::FromWav("cut", cutWav));
  EXPECT_FLOAT_EQ(AudioClip::FromWav("cut", cutWav)->length(), 0.5f);
  EXPECT_FALSE(AudioClip::FromWav("bad", std::vector<uint8_t>(12, 0)));

  // The last page's granule is 88200 samples, and at 44100 per second that is 2 seconds.
  auto ogg = AudioClip::FromOgg("o", Ogg(44100, 1, 44100 * 2));
  ASSERT_TRUE(ogg);
  EXPECT_FLOAT_EQ(ogg->length(), 2.0f);
  EXPECT_EQ(ogg->channels(), 1);
  EXPECT_FALSE(AudioClip::FromOgg("bad", std::vector<uint8_t>(40, 0)));
}
