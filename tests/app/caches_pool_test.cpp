// ci: threaded
// The game manager's caches: pooled template instances, sprites and textures, pictures
// for the loading view and from addresses, and the memory sampler thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include "framework/AppConst.h"
#include "app/GameCaches.h"
#include "engine/core/ProcessState.h"
#include "script_bridge/LuaVar.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/Wait.h"
#include "tests/support/TempDir.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace OvyraExtend;
using namespace OvyraEngine;

// A real JPEG of the given size, made with the decoder's own library.
std::vector<uint8_t> Jpeg(int w, int h) {
  // libjpeg reports errors through c.err, so the handler must be in place before the compressor is
  // created.
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null buffer and size 0 the library allocates the output with malloc and enlarges it as
  // needed, so the caller must release it with free. Both variables hold their final values only
  // after jpeg_finish_compress.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  // The component count and colour space are set before jpeg_set_defaults, which reads the colour
  // space to choose its settings.
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  // One grey row serves as every scanline: three bytes a pixel, so a width of 12 gives 36 bytes.
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3, 128);
  // The library advances next_scanline with each row written, and finishing with fewer rows than
  // image_height would be an error.
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> bytes(out, out + size);
  std::free(out);
  jpeg_destroy_compress(&c);
  return bytes;
}

// Builds just the PNG signature and the header chunk that carries the size; there is no pixel
// data. That is enough for tests that check only width and height.
std::vector<uint8_t> Png(uint32_t w, uint32_t h) {
  std::vector<uint8_t> b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG stores numbers with the high byte first, so a width of 8 is written as 0, 0, 0, 8.
  for (uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
  // 24 bytes are filled so far; the 9 zeros complete the header chunk's other fields and its
  // checksum.
  b.resize(33, 0);
  return b;
}

// Gives each test a GameCaches owned by a script host, with one "Hero" prefab already registered.
// The caches are filled directly through their maps, so no bundle has to be loaded.
class Caches : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    // Reset comes first, so that the objects created below belong to the fresh state.
    OvyraEngine::ProcessState::ResetAll();
    host = GameObject::Create("GameManager")->AddComponent<ScriptBehaviour>();
    caches = std::make_unique<GameCaches>(host.Get());
    tpl = GameObject::Create("Hero");
    // The map goes from bundle to asset name to a list of objects.
    caches->resPrefab["ui/hero"]["Hero"] = {Ref<EngineObject>(tpl.Get())};
  }
  void TearDown() override {
    // The caches go before the static hooks are put back: destroying them joins the sampler
    // thread, which may still be calling memReader.
    caches.reset();
    GameCaches::memReader = nullptr;
    GameCaches::memSampleIntervalMs = 5000;
    OvyraEngine::ProcessState::ResetAll();
  }
  // Steps frames until the routine ends, for at most 10 seconds. A null routine counts as done.
  bool Run(const Ref<Coroutine>& co) {
    return OvyraTest::FrameUntil([&] { return !co || co->IsDone(); }, {.bound = std::chrono::seconds(10)});
  }

  Ref<ScriptBehaviour> host;
  // Held by pointer so that a test can destroy the caches at a moment of its choosing.
  std::unique_ptr<GameCaches> caches;
  Ref<GameObject> tpl;
  OvyraTest::LogCapture log;

 private:
};

TEST_F(Caches, ReturnedInstancesAreHandedBackBeforeNewOnes) {
  auto a = caches->GetPrefabObject("ui/hero", "Hero");
  ASSERT_TRUE(a);
  // Callers get a copy; the template itself must never be handed out.
  EXPECT_NE(a.Get(), tpl.Get());
  // A limit of 0 means the pool has no limit.
  caches->PutPrefabObject("ui/hero", "Hero", a.Get(), 0);
  // A returned instance is parked far off at this position while it waits in the pool.
  EXPECT_EQ(a->transform()->position(), Vector3(-10000, -10000, 0));
  EXPECT_EQ(caches->GetPrefabObject("ui/hero", "Hero").Get(), a.Get());
  auto b = caches->GetPrefabObject("ui/hero", "Hero");  // pool empty: a new instance
  EXPECT_TRUE(b && b.Get() != a.Get());
  // An unknown asset and an unknown bundle both answer null.
  EXPECT_FALSE(caches->GetPrefabObject("ui/hero", "Villain"));
  EXPECT_FALSE(caches->GetPrefabObject("ui/none", "Hero"));
  // A pooled object destroyed meanwhile is skipped.
  caches->PutPrefabObject("ui/hero", "Hero", b.Get(), 0);
  // The pool still lists b at this point, so the next request has to pass over the dead entry and
  // make a new instance.
  EngineObject::DestroyImmediate(b.Get());
  auto c = caches->GetPrefabObject("ui/hero", "Hero");
  EXPECT_TRUE(Alive(c));
  EXPECT_NE(c.Get(), b.Get());
}

// Three objects are returned in each case. With limit 2 the first two are pooled and the third is
// destroyed; with limit 0 all three stay.
TEST_F(Caches, PoolLimitDestroysTheSurplus) {
  struct Case {
    int32_t limit;
    size_t pooled;
  };
  for (auto c : {Case{2, 2}, Case{0, 3}}) {
    // Each case has its own bundle, "b2" and "b0", so the pools do not add up.
    std::string bundle = "b" + std::to_string(c.limit);
    std::vector<Ref<GameObject>> objs;
    for (int i = 0; i < 3; ++i) {
      objs.push_back(GameObject::Create("o"));
      caches->PutPrefabObject(bundle, "o", objs.back().Get(), c.limit);
    }
    EXPECT_EQ(caches->dictResPool[bundle]["o"].size(), c.pooled);
    // A frame runs before the check, so a destruction put off until the end of the frame has taken
    // place.
    Engine::Frame(0.016f);
    EXPECT_EQ(objs[2]->IsAlive(), c.limit == 0);
  }
}

TEST_F(Caches, SpritesAndTexturesByBundle) {
  auto tex = MakeRef<Texture2D>("t", 2, 2, std::vector<uint8_t>{});
  caches->resTexture["tex/a"] = tex;
  auto spr = MakeRef<Sprite>("s", tex, Rect(0, 0, 1, 1), Vector2(0.5f, 0.5f));
  caches->resSprite["atlas/a"]["s"] = spr;
  EXPECT_EQ(caches->GetSprite("atlas/a", "s").Get(), spr.Get());
  EXPECT_FALSE(caches->GetSprite("atlas/a", "x"));
  EXPECT_FALSE(caches->GetSprite("atlas/b", "s"));
  EXPECT_EQ(caches->GetTexture("tex/a").Get(), tex.Get());
  // The map entry is left in place; the lookup itself must answer null for a destroyed texture.
  EngineObject::DestroyImmediate(tex.Get());
  EXPECT_FALSE(caches->GetTexture("tex/a"));
  EXPECT_FALSE(caches->GetTexture("tex/b"));
}

TEST_F(Caches, PicturesLoadFromStreamingAssetsAndAddresses) {
  OvyraTest::TempDir dir("caches");
  auto png = Png(8, 4);
  { std::ofstream(dir / "loadingbg.jpg", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size()); }
  auto facts = Application::Facts();
  // The untouched copy is put back at the end, because the facts are shared by the whole process.
  auto old = facts;
  facts.streamingAssetsPath = dir.string();
  Application::SetFacts(facts);
  // The streaming path has to be reset whenever the facts change, here and after restoring them,
  // or an earlier path could still be used.
  AppConst::ResetRealStreamingPath();

  std::vector<Ref<Texture2D>> got;
  // Only successful loads should call this, so the size of the list tells how many of the four
  // requests gave a picture.
  auto cb = [&](const Ref<Texture2D>& t) { got.push_back(t); };
  ASSERT_TRUE(Run(host->StartCoroutine(caches->LoadViewLoaderBg("loadingbg.jpg", cb))));
  ASSERT_TRUE(Run(host->StartCoroutine(caches->LoadViewLoaderBg("loadingbg7.jpg", cb))));
  EXPECT_TRUE(log.Errors().empty());  // a missing background stays quiet
  ASSERT_TRUE(Run(host->StartCoroutine(caches->LoadPicFromURL("file://" + (dir / "loadingbg.jpg").string(), cb))));
  // Nothing is expected to listen on port 1 of the local machine, so the request fails without
  // needing a network.
  ASSERT_TRUE(Run(host->StartCoroutine(caches->LoadPicFromURL("http://127.0.0.1:1/pic.png", cb))));
  // The two loads of the existing file delivered a picture; the missing background and the refused
  // address did not.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0]->width(), 8);
  EXPECT_EQ(got[1]->height(), 4);
  ASSERT_EQ(log.Errors().size(), 1u);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(log.Errors()[0].rfind("LoadPicFromURL FAIL ", 0), 0u);

  Application::SetFacts(old);
  AppConst::ResetRealStreamingPath();
}

// The loading view's "loadingbg.jpg" is a JPEG; a PNG under that name still shows, and a
// picture that does not decode is logged and shown nowhere.
TEST_F(Caches, TheLoadingPictureDecodesAsJpegOrPng) {
  // The process id in the name keeps test processes running side by side out of each other's
  // folder.
  auto dir = std::filesystem::temp_directory_path() / ("caches_jpeg_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  std::vector<uint8_t> jpeg = Jpeg(12, 5);
  // Half of a real JPEG still begins correctly but has lost its end.
  std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
  write("loadingbg.jpg", jpeg);
  write("loadingbg1.jpg", Png(8, 4));
  write("loadingbg2.jpg", cut);
  // Begins like a JPEG but contains no image.
  write("loadingbg3.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0x12});
  // Neither of the two accepted formats.
  write("loadingbg4.jpg", {'G', 'I', 'F', '8', '9', 'a'});
  auto facts = Application::Facts();
  auto old = facts;
  facts.streamingAssetsPath = dir.string();
  Application::SetFacts(facts);
  AppConst::ResetRealStreamingPath();

  struct Case {
    const char* file;
    int width, height;  // 0: no picture, an error logged
  } cases[] = {
      {"loadingbg.jpg", 12, 5}, {"loadingbg1.jpg", 8, 4}, {"loadingbg2.jpg", 0, 0},
      {"loadingbg3.jpg", 0, 0}, {"loadingbg4.jpg", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Cleared for each case, so the error counts below belong to this file alone.
    log.Clear();
    std::vector<Ref<Texture2D>> got;
    ASSERT_TRUE(Run(host->StartCoroutine(
        caches->LoadViewLoaderBg(c.file, [&](const Ref<Texture2D>& t) { got.push_back(t); }))));
    // Unlike a missing background, which stays quiet, a file that exists but does not decode logs
    // exactly one error naming it, and the callback is not called.
    if (c.width == 0) {
      EXPECT_TRUE(got.empty());
      ASSERT_EQ(log.Errors().size(), 1u);
      EXPECT_EQ(log.Errors()[0].rfind(std::string("Texture ") + c.file + ": ", 0), 0u) << log.Errors()[0];
    } else {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0]->width(), c.width);
      EXPECT_EQ(got[0]->height(), c.height);
      EXPECT_TRUE(log.Errors().empty());
    }
  }
  Application::SetFacts(old);
  AppConst::ResetRealStreamingPath();
  std::filesystem::remove_all(dir);
}

TEST_F(Caches, MemorySamplerStartsOnceAndStopsPromptly) {
  std::atomic<int> reads{0};
  // fetch_add answers the value before the addition, so the first sample is 1000 and a second
  // would be 1001.
  GameCaches::memReader = [&] { return 1000 + reads.fetch_add(1); };
  GameCaches::memSampleIntervalMs = 60000;  // only the stop can end the wait
  // The first call starts the sampler. Its answer is 0 or already the first sample, depending on
  // how fast the thread is, so only the sign is checked.
  EXPECT_GE(caches->GetMemSize(), 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (caches->GetMemSize() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  // These repeated calls must not have started further threads, which would have raised the read
  // count or the value.
  EXPECT_EQ(caches->GetMemSize(), 1000);
  EXPECT_EQ(reads.load(), 1);  // one thread, one sample so far
  auto t0 = std::chrono::steady_clock::now();
  caches->StopMemSampler();
  // Far below the 60-second interval, so the stop must have interrupted the wait instead of
  // sitting it out.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  EXPECT_FALSE(caches->MemSamplerRunning());
  caches->StopMemSampler();  // again: nothing
}

TEST_F(Caches, OwnerGoingAwayStopsTheSampler) {
  // Static because the reader captures nothing and a local struct's destructor can name only
  // static variables of the function. They are set again below, since statics keep their values
  // when the test is repeated.
  static std::atomic<int> reads;
  static std::atomic<bool> samplerEnded;
  reads = 0;
  samplerEnded = false;
  // Destroyed when the sampling thread ends, before its join returns.
  struct EndMark {
    ~EndMark() { samplerEnded = true; }
  };
  GameCaches::memReader = [] {
    // Constructed on the first read in the sampling thread and destroyed as that thread exits,
    // which sets samplerEnded.
    thread_local EndMark mark;
    ++reads;
    return int64_t{5};
  };
  GameCaches::memSampleIntervalMs = 0;  // samples back to back while it runs
  caches->GetMemSize();
  EXPECT_TRUE(caches->MemSamplerRunning());
  ASSERT_TRUE(OvyraTest::WaitUntil([] { return reads.load() >= 3; }));  // it keeps sampling
  caches.reset();  // joins; a leaked thread would fail under the sanitizers
  EXPECT_TRUE(samplerEnded.load());  // the thread has ended, not merely been left behind
}

}  // namespace
