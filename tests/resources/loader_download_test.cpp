// ci: threaded
// The download scheduler and its workers against the local resource server: retries,
// CRC checks, progress across retries, pausing and preloads.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "resources/Download.h"
#include "tests/resources/LoaderTestSupport.h"
#include "tools/resserver/ResServer.h"
#include "tests/support/TempDir.h"

using namespace OvyraExtend::Game::ResourceLoader;
using OvyraEngine::Engine;
using OvyraEngine::Ref;
using Mode = OvyraTools::ResServer::Mode;
namespace fs = std::filesystem;

namespace {

// A fixed 32-digit name for file i, not a digest of its content, so a test can work out the name
// before any body exists.
std::string Md5(int i) { return fmt::format("{:032x}", 0xd0e0 + i); }

// Byte k is k * 31 + i * 7, cut to 8 bits, so Body(1, 3) is 7, 38, 69. Files with neighbouring
// numbers differ from their first byte, which shows up content saved under the wrong name.
std::string Body(int i, size_t n) {
  std::string s(n, '\0');
  for (size_t k = 0; k < n; ++k) s[k] = static_cast<char>((k * 31 + i * 7) & 0xFF);
  return s;
}

// A missing file reads as empty, so comparing it with a non-empty Body fails without a separate
// existence check.
std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// The callback copies these values out of the request, so the tests need not hold on to the
// request itself.
struct Done {
  std::string name;
  bool isError;
  int tryTimes;
};

class LoaderDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tmp / "dl";
    // The server must be running before Make asks for its origin. A failed ASSERT here skips the
    // test body.
    ASSERT_TRUE(server.Start());
    Engine::Frame(0.016f);
  }
  // The scheduler and the pause flag are static and outlast the fixture. Dispose has to come while
  // the members still exist, because the callback writes into done through this; a pause left on
  // would stall the next test.
  void TearDown() override {
    Download::Dispose();
    Download::SetWatiForPlayerSure(false);
  }

  // Sets up the shared scheduler with a callback that appends to done. That vector has no lock and
  // the tests read it between frames, so reports must arrive on the thread that steps the frames.
  Download* Make(int workers = 10, int tries = 10) {
    Download* d = Download::instance();
    d->Init(server.Origin() + "/res_Android/", workers, tries, [this](Download::ReqInfo& r) {
      done.push_back({r.saveName, r.isError, r.tryTimes});
    }, 2, dir.string());
    return d;
  }
  // Publishes file i on the server and returns the CRC of its real body. Callers that want no CRC
  // check drop the result and queue the file with 0.
  uint32_t Add(int i, size_t n) {
    auto b = Body(i, n);
    server.AddFile(Md5(i), b);
    return OvyraTools::ResServer::Crc32(b);
  }
  // Passes on a stop condition and, where given, a second function that samples values while the
  // frames run.
  template <class... A>
  bool FrameUntil(A&&... a) {
    return LoaderTest::FrameUntil(std::forward<A>(a)...);
  }
  int ErrorsContaining(const std::string& part) { return log.Containing(part); }
  // Queues file i (size bytes, served with `mode` for its first `times` requests) on a fresh
  // scheduler and steps frames until it is reported; maxSeen gets the highest progress seen.
  Ref<DownloadNotify> RunOne(int i, uint32_t size, Mode mode, int times, int64_t& maxSeen) {
    // Progress and results of an earlier case must not leak into this one, so the old scheduler
    // goes first and done is emptied after it.
    Download::Dispose();
    done.clear();
    Download* d = Make();
    const uint32_t crc = Add(i, size);
    // The mode has to be set before the file is queued, or the first request could still get a
    // good answer. A times value of -1 applies the mode to every request.
    server.SetMode(Md5(i), mode, times);
    auto notify = Ref<DownloadNotify>(new DownloadNotify());
    notify->SetTotalBytes(size);
    maxSeen = 0;
    EXPECT_TRUE(d->addToLoadQueue(Md5(i), Md5(i), crc, notify, size, false));
    EXPECT_TRUE(FrameUntil([&] { return !done.empty(); }, [&] { maxSeen = std::max(maxSeen, notify->BytesReceived()); }));
    return notify;
  }

  OvyraTools::ResServer server;
  OvyraTest::TempDir tmp{"dl"};
  fs::path dir;
  std::vector<Done> done;
  LoaderTest::ErrorLog log;
};

}  // namespace

TEST_F(LoaderDownload, ManyFilesArriveOnceEachWithExactProgress) {
  Download* d = Make();
  auto notify = Ref<DownloadNotify>(new DownloadNotify());
  const int n = 40;
  int64_t total = 0;
  for (int i = 0; i < n; ++i) {
    // Sizes run from 1000 to 39883 bytes, all different, so bytes missed or counted twice for one
    // file would shift the total of 817660.
    const size_t size = 1000 + 997 * i;
    const uint32_t crc = Add(i, size);
    ASSERT_TRUE(d->addToLoadQueue(Md5(i), Md5(i), crc, notify, static_cast<uint32_t>(size), false));
    total += static_cast<int64_t>(size);
  }
  notify->SetTotalBytes(total);
  int64_t maxSeen = 0;
  ASSERT_TRUE(FrameUntil([&] { return done.size() == n; }, [&] { maxSeen = std::max(maxSeen, notify->BytesReceived()); }));
  // The peak matters as well as the end value: progress that overshoots and is corrected later
  // would pass the next check alone.
  EXPECT_LE(maxSeen, total);
  EXPECT_EQ(notify->BytesReceived(), total);
  std::map<std::string, int> seen;
  // Forty reports could also be one file twice and another one missing, so the names are counted
  // too.
  for (auto& r : done) {
    EXPECT_FALSE(r.isError) << r.name;
    ++seen[r.name];
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) EXPECT_EQ(ReadFile(dir / Md5(i)), Body(i, 1000 + 997 * i)) << i;
  EXPECT_EQ(ErrorsContaining(""), 0);
}

TEST_F(LoaderDownload, WorkerThreadsStartWithTheirFirstJob) {
  Download* d = Make();
  Add(0, 100);
  d->addToLoadQueue(Md5(0), Md5(0), 0, nullptr, 100, false);
  ASSERT_TRUE(FrameUntil([&] { return done.size() == 1; }));
  int withThread = 0;
  // Make asks for ten workers, yet a single job may start no more than one thread.
  for (auto& w : d->workers()) withThread += w->HasThread();
  EXPECT_EQ(withThread, 1);
}

TEST_F(LoaderDownload, AFileThatAlwaysFailsIsTriedElevenTimesAndReportedOnce) {
  struct Case {
    const char* what;
    Mode mode;
    const char* logged;
  } cases[] = {
      {"404", Mode::NotFound, "error"},
      {"truncated", Mode::Truncated, "error"},
      {"wrong bytes", Mode::Corrupt, "CRC mismatch"},
  };
  // Each case takes its own file, so the server's request count for that name starts at zero.
  int fileNo = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int i = fileNo++;
    // The log lives for the whole test, hence the difference taken below.
    const int before = ErrorsContaining(Md5(i));
    int64_t maxSeen = 0;
    auto notify = RunOne(i, 5000, c.mode, -1, maxSeen);
    // A few more frames after the first report give a wrongly repeated one the chance to appear.
    for (int k = 0; k < 5; ++k) Engine::Frame(0.016f);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].isError);
    // tryTimes counts the retries, not the first attempt: 10 retries make 11 requests and 11
    // logged errors.
    EXPECT_EQ(done[0].tryTimes, 10);
    EXPECT_EQ(server.Requests(Md5(i)), 11);
    EXPECT_EQ(ErrorsContaining(Md5(i)) - before, 11);
    // This can only be a lower bound, because lines of earlier cases still match: 404 and
    // truncated both log "error".
    EXPECT_GE(ErrorsContaining(c.logged), 11);
    EXPECT_LE(maxSeen, 5000);
    EXPECT_EQ(notify->BytesReceived(), 0);  // nothing of a failed file stays credited
    EXPECT_FALSE(fs::exists(dir / Md5(i)));  // a damaged file never stays under its name
  }
}

TEST_F(LoaderDownload, RetriesTakeBackFailedBytesAndEndExactlyAtTheTotal) {
  struct Case {
    const char* what;
    Mode mode;
    int failures;
  } cases[] = {
      {"truncated twice", Mode::Truncated, 2},
      {"corrupted three times", Mode::Corrupt, 3},
      {"404 once", Mode::NotFound, 1},
  };
  // Numbers start at 10, apart from those in the test above.
  int fileNo = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int i = fileNo++;
    int64_t maxSeen = 0;
    auto notify = RunOne(i, 200000, c.mode, c.failures, maxSeen);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0].isError);
    // With two truncated answers, tryTimes is 2 and the third request succeeds, so the server has
    // seen three.
    EXPECT_EQ(done[0].tryTimes, c.failures);
    EXPECT_EQ(server.Requests(Md5(i)), c.failures + 1);
    // A failed attempt may already have credited part of its bytes. They have to be taken back
    // before the next attempt counts, or the sum over the attempts would pass 200000.
    EXPECT_LE(maxSeen, 200000);
    EXPECT_EQ(notify->BytesReceived(), 200000);
    EXPECT_EQ(ReadFile(dir / Md5(i)), Body(i, 200000));
  }
}

TEST_F(LoaderDownload, ALongerAnswerThanListedFailsWithoutOvershootingProgress) {
  // Zero retries leave a single attempt, so exactly one error line is expected.
  Download* d = Make(10, 0);
  // The server holds 8000 bytes while the request lists 3000.
  Add(0, 8000);
  auto notify = Ref<DownloadNotify>(new DownloadNotify());
  notify->SetTotalBytes(3000);
  // No CRC to check: the listed size alone cuts the answer off.
  ASSERT_TRUE(d->addToLoadQueue(Md5(0), Md5(0), 0, notify, 3000, false));
  int64_t maxSeen = 0;
  ASSERT_TRUE(FrameUntil([&] { return !done.empty(); }, [&] { maxSeen = std::max(maxSeen, notify->BytesReceived()); }));
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(done[0].isError);
  EXPECT_EQ(ErrorsContaining("larger than 3000 bytes"), 1);
  EXPECT_LE(maxSeen, 3000);
  EXPECT_EQ(notify->BytesReceived(), 0);
  EXPECT_FALSE(fs::exists(dir / Md5(0)));
}

TEST_F(LoaderDownload, DisposingDuringAStalledDownloadEndsAtOnce) {
  // A server that sends a little and then says nothing until the test is over.
  httplib::Server stall;
  std::mutex m;
  std::condition_variable cv;
  bool stalled = false, release = false;
  stall.Get(R"(/.*)", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [&](size_t offset, httplib::DataSink& sink) {
      // The first call sends ten bytes; the next one comes with offset 10 and blocks below. The
      // client has then begun a transfer that neither ends nor fails by itself.
      if (offset == 0) return sink.write("0123456789", 10);
      std::unique_lock g(m);
      stalled = true;
      cv.notify_all();
      // The 20 second limit ends the handler even if release is never set.
      cv.wait_for(g, std::chrono::seconds(20), [&] { return release; });
      return false;
    });
  });
  // Binding before the thread starts makes the port known here and lets a connection arrive before
  // the listen loop runs.
  const int port = stall.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread th([&] { stall.listen_after_bind(); });
  Download* d = Download::instance();
  d->Init("http://127.0.0.1:" + std::to_string(port) + "/res/", 2, 0, [this](Download::ReqInfo& r) {
    done.push_back({r.saveName, r.isError, r.tryTimes});
  }, 2, dir.string());
  ASSERT_TRUE(d->addToLoadQueue(Md5(0), Md5(0), 0, nullptr, 1000, false));
  {
    std::unique_lock g(m);
    bool reached = false;
    for (int i = 0; i < 500 && !reached; ++i) {
      // The handler needs this mutex to set stalled, so it is let go while a frame runs. Up to 500
      // rounds of 10 ms wait for the stall.
      g.unlock();
      Engine::Frame(0.016f);
      g.lock();
      reached = cv.wait_for(g, std::chrono::milliseconds(10), [&] { return stalled; });
    }
    ASSERT_TRUE(reached);
  }
  const auto t0 = std::chrono::steady_clock::now();
  Download::Dispose();  // what quitting does to the scheduler's object
  // The handler would hold the connection for up to 20 seconds, so finishing within one shows that
  // Dispose breaks off the transfer instead of waiting for it.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
  EXPECT_FALSE(fs::exists(dir / Md5(0)));
  // The partial file, kept under its own suffix during the transfer, has to go too.
  EXPECT_FALSE(fs::exists(dir / (Md5(0) + ".download")));
  {
    std::lock_guard g(m);
    // The blocked handler must be woken before the join, which would otherwise last until its 20
    // seconds are over.
    release = true;
  }
  cv.notify_all();
  stall.stop();
  th.join();
}

TEST_F(LoaderDownload, NothingStartsOrIsReportedWhilePaused) {
  Download* d = Make();
  Add(0, 100);
  Add(1, 100);
  d->addToLoadQueue(Md5(0), Md5(0), 0, nullptr, 100, false);
  Engine::Frame(0.016f);  // Start hook
  // The pause may begin only after the server has seen this request; set earlier, it would hold
  // back file 0 as well.
  ASSERT_TRUE(FrameUntil([&] { return server.Requests(Md5(0)) == 1; }));
  Download::SetWatiForPlayerSure(true);
  d->addToLoadQueue(Md5(1), Md5(1), 0, nullptr, 100, false);
  // The running transfer goes on and lands in the done queue; nothing is handed over.
  ASSERT_TRUE(FrameUntil([&] { return fs::exists(dir / Md5(0)); }));
  // Most workers are idle in these frames, so file 1 is held back by the pause and not by a lack
  // of workers.
  for (int k = 0; k < 20; ++k) Engine::Frame(0.016f);
  EXPECT_TRUE(done.empty());
  EXPECT_EQ(server.Requests(Md5(1)), 0);
  Download::SetWatiForPlayerSure(false);
  // Lifting the pause hands over the finished file 0 and lets file 1 start.
  ASSERT_TRUE(FrameUntil([&] { return done.size() == 2; }));
}

TEST_F(LoaderDownload, NormalRequestTakesOverAQueuedPreload) {
  Download* d = Make();
  Add(0, 100);
  Add(1, 100);
  auto n1 = Ref<DownloadNotify>(new DownloadNotify());
  // A waiting normal request keeps the frame busy, so the preload does not start yet.
  ASSERT_TRUE(d->addToLoadQueue(Md5(1), Md5(1), 0, nullptr, 100, false));
  ASSERT_TRUE(d->addToLoadQueue(Md5(0), Md5(0), 0, nullptr, 100, true));
  EXPECT_FALSE(d->addToLoadQueue(Md5(0), Md5(0), 0, nullptr, 100, true));  // same preload again
  EXPECT_EQ(ErrorsContaining("preload same file " + Md5(0)), 1);
  // False here means that no second entry was made: the waiting preload itself becomes a normal
  // request.
  EXPECT_FALSE(d->addToLoadQueue(Md5(0), Md5(0), 0, n1, 100, false));
  ASSERT_TRUE(FrameUntil([&] { return done.size() == 2; }));
  EXPECT_EQ(server.Requests(Md5(0)), 1);  // started once, as a normal request
  EXPECT_EQ(d->currentPreloadingCount(), 0);
  EXPECT_EQ(n1->BytesReceived(), 0);  // the new notify was not attached to the waiting request
}

TEST_F(LoaderDownload, NormalRequestJoiningARunningPreloadIsCreditedItsBytes) {
  Download* d = Make();
  Add(0, 64 * 1024);
  server.SetMode(Md5(0), Mode::Slow);
  // The file goes out in eight chunks with a pause setting of 30, which leaves time for a normal
  // request to join halfway.
  server.SetSlowChunk(8 * 1024, 30);
  ASSERT_TRUE(d->addToLoadQueue(Md5(0), Md5(0), 0, nullptr, 64 * 1024, true));
  // The preload starts in an idle frame and counts as a running preload.
  ASSERT_TRUE(FrameUntil([&] { return d->currentPreloadingCount() == 1; }));
  auto n = Ref<DownloadNotify>(new DownloadNotify());
  n->SetTotalBytes(64 * 1024);
  // The file is already on its way, so nothing is queued, but unlike with a waiting preload the
  // notify is attached.
  EXPECT_FALSE(d->addToLoadQueue(Md5(0), Md5(0), 0, n, 64 * 1024, false));
  ASSERT_TRUE(FrameUntil([&] { return done.size() == 1; }));
  EXPECT_FALSE(done[0].isError);
  // The full size is credited, including what had arrived before the notify joined.
  EXPECT_EQ(n->BytesReceived(), 64 * 1024);
  EXPECT_EQ(d->currentPreloadingCount(), 0);  // a started preload lowers the count when it ends
}

TEST_F(LoaderDownload, PreloadsWaitForAnIdleFrameAndTheirLimit) {
  Download* d = Make();
  for (int i = 0; i < 6; ++i) Add(i, 32 * 1024);
  server.SetMode("", Mode::Slow);
  server.SetSlowChunk(4 * 1024, 20);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(d->addToLoadQueue(Md5(i), Md5(i), 0, nullptr, 32 * 1024, true));
  int maxRunning = 0;
  ASSERT_TRUE(FrameUntil([&] { return done.size() == 5; }, [&] { maxRunning = std::max(maxRunning, d->currentPreloadingCount()); }));
  // Five preloads are waiting and ten workers are configured, so it is the preload limit that
  // holds the number at two.
  EXPECT_EQ(maxRunning, 2);
}

TEST_F(LoaderDownload, LocalDrivePathsAreCopiedOthersDownloaded) {
  struct Case {
    // A local path needs a letter, a colon and a forward slash; a backslash, a bare "C:" or a
    // leading slash does not qualify.
    const char* url;
    bool local;
  } cases[] = {{"C:/res/a", true}, {"C:\\res\\a", false}, {"http://127.0.0.1/a", false}, {"C:", false},
               {"/abs/path", false}};
  for (auto& c : cases) EXPECT_EQ(VadeDownload::IsLocalDrivePath(c.url), c.local) << c.url;
}

TEST_F(LoaderDownload, DisposingWorkersEndsTheirThreads) {
  Download* d = Make(3, 0);
  Add(0, 10);
  d->addToLoadQueue(Md5(0), Md5(0), 0, nullptr, 10, false);
  ASSERT_TRUE(FrameUntil([&] { return done.size() == 1; }));
  Download::Dispose();  // joins an idle worker within its 16 ms poll
  // The scheduler is fetched again because d must not be used after Dispose.
  EXPECT_EQ(Download::instance()->workers().size(), 0u);
}
