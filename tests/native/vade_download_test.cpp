// ci: threaded
// The native downloader against an in-process HTTP server: exactly one end callback per
// download, whatever way it ends, and never one after the call has returned; size caps,
// cancelling, https with a test authority and redirects that keep their scheme.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "interop/Vade.h"
#include "tools/pkgbuild/PackageWriter.h"
#include "tools/resserver/TestCA.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using OvyraExtend::Vade;

namespace {

// The callbacks reach this through the user pointer given to Vade_DL_Create, so it must outlive
// the handle. The counters are atomic since a download may run on a worker thread. The tests read
// error without the lock, which works only because no callback follows the return of the download
// call.
struct Recorder {
  std::atomic<int> completes{0};
  std::atomic<int> errors{0};
  std::atomic<uint32_t> lastReceived{0};
  std::atomic<uint32_t> lastTotal{0};
  std::atomic<int> progressCalls{0};
  std::mutex lock;
  std::string error;
  // Adds both kinds of ending, so 1 means a single end callback whichever way the download went.
  int Ends() const { return completes + errors; }
};

void OnComplete(void* u) { static_cast<Recorder*>(u)->completes++; }
void OnProgress(void* u, uint32_t received, uint32_t total) {
  auto* r = static_cast<Recorder*>(u);
  r->progressCalls++;
  r->lastReceived = received;
  r->lastTotal = total;
}
void OnError(void* u, const char* msg) {
  auto* r = static_cast<Recorder*>(u);
  std::lock_guard g(r->lock);
  // The text is stored before errors rises, and a null message becomes an empty string because
  // std::string cannot be assigned from null.
  r->error = msg ? msg : "";
  r->errors++;
}

// Byte i holds the low eight bits of i * 31 + 7: 7, 38, 69 and, at index 9, 286 - 256 = 30. As 31
// is odd, the pattern repeats only after 256 bytes, so a piece shifted by less than that shows up
// when contents are compared.
const std::string kBody = [] {
  std::string s(300000, 0);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 31 + 7);
  return s;
}();

class DownloadTest : public ::testing::Test {
 protected:
  // One set of callbacks serves the whole suite; the user pointer of each handle decides which
  // Recorder they fill.
  static void SetUpTestSuite() { Vade::Vade_DL_SetCallbacks({OnComplete, OnProgress, OnError}); }

  void SetUp() override {
    dir = tmp.path();
    svr.http().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kBody, "application/octet-stream");
    });
    svr.http().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    // Sends part of the body, then goes silent until the test lets it go.
    svr.http().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      // The provider is called again with the offset reached so far. The first call sends ten
      // bytes; the second, at offset 10, reports the stall and blocks, and its false then breaks
      // off the response.
      res.set_chunked_content_provider("application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
        if (offset == 0) {
          sink.write("0123456789", 10);
          return true;
        }
        SignalStall();
        WaitForRelease();
        return false;
      });
    });
    // Accepts the request and never answers until let go.
    svr.http().Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
      SignalStall();
      WaitForRelease();
      res.set_content("late", "text/plain");
    });
    // Far more than any cap below, with and without a stated length.
    svr.http().Get("/flood", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(2 << 20, 'f'), "application/octet-stream");
    });
    svr.http().Get("/flood_chunked", [](const httplib::Request&, httplib::Response& res) {
      // Without a stated length the cap can only be enforced by counting what arrives. The body
      // ends after 128 blocks of 16384 bytes, which is 2 MiB.
      res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= (2u << 20)) {
          sink.done();
          return true;
        }
        std::string block(16384, 'f');
        // A failed write returns false, which stops the provider once the client has hung up.
        return sink.write(block.data(), block.size());
      });
    });
    ASSERT_TRUE(svr.Start());
    port = svr.Port();
  }

  void TearDown() override {
    {
      // Handlers still parked in WaitForRelease must be let go before the server is stopped, or
      // they would hold their threads for up to 20 seconds.
      std::lock_guard g(releaseLock);
      released = true;
    }
    releaseCv.notify_all();
    svr.Stop();
  }

  void SignalStall() {
    {
      std::lock_guard g(releaseLock);
      // A count rather than a flag, so a test with several cases can tell a new stall from an
      // earlier one. The condition variable also serves WaitForRelease, hence notify_all; each
      // waiter's predicate sorts out which wake-up is its own.
      stalls++;
    }
    releaseCv.notify_all();
  }
  // Bounded: true once the server sits in a stall.
  bool WaitForStall(int already) {
    std::unique_lock g(releaseLock);
    return releaseCv.wait_for(g, std::chrono::seconds(10), [&] { return stalls > already; });
  }

  void WaitForRelease() {
    std::unique_lock g(releaseLock);
    // The result is ignored: after 20 seconds the handler goes on even if nobody released it, so a
    // failing test cannot block the server for good.
    releaseCv.wait_for(g, std::chrono::seconds(20), [this] { return released; });
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  // One download on a fresh handle; returns the recorder after the call returned.
  void Download(Recorder& rec, const std::string& url, const std::string& save, int timeout) {
    void* h = Vade::Vade_DL_Create(&rec, timeout);
    // A failed assertion leaves only this helper, not the calling test; the recorder then still
    // shows no ending, and the caller's own expectations fail.
    ASSERT_NE(h, nullptr);
    Vade::Vade_DL_Download(h, url, save);
    Vade::Vade_DL_Free(h);
  }

  OvyraTest::TempDir tmp{"dltest"};
  fs::path dir;
  OvyraTest::LocalHttpServer svr;
  int port = 0;
  std::mutex releaseLock;
  std::condition_variable releaseCv;
  bool released = false;
  int stalls = 0;
};

TEST_F(DownloadTest, SuccessWritesTheFileReportsProgressAndCompletesOnce) {
  Recorder rec;
  std::string save = (dir / "ok.bin").string();
  Download(rec, Url("/ok"), save, 60);
  EXPECT_EQ(rec.completes, 1);
  EXPECT_EQ(rec.errors, 0);
  EXPECT_GT(rec.progressCalls, 0);
  // The last progress report must cover the whole body, not just the last block read.
  EXPECT_EQ(rec.lastReceived, kBody.size());
  EXPECT_EQ(rec.lastTotal, kBody.size());
  std::string got;
  ASSERT_TRUE(OvyraTools::PackageWriter::ReadFile(save, got));
  EXPECT_EQ(got, kBody);
  EXPECT_FALSE(fs::exists(save + ".download"));
}

TEST_F(DownloadTest, EveryFailureEndsWithExactlyOneError) {
  // A port that was just free: nothing listens there.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(a);
  // The port is left at 0, so the kernel picks a free one and getsockname reads it back. The
  // socket is closed without ever listening, so a connection there is refused.
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  int refusedPort = ntohs(a.sin_port);
  close(s);

  struct Case {
    std::string name, url;
    int timeout;
    // Text the error must contain. An empty entry is found in any message, so those cases check
    // only that one error came.
    const char* errorHas;
  } cases[] = {
      {"404", Url("/missing"), 5, "404"},
      {"stalled body", Url("/stall"), 1, "no data for 1 s"},
      {"silent server", Url("/silent"), 1, "no data for 1 s"},
      {"refused", "http://127.0.0.1:" + std::to_string(refusedPort) + "/x", 5, ""},
      {"bad url", "nothing://at all", 5, ""},
  };
  // Silence is measured on the steppable clock: once the server sits in its stall, the clock
  // moves on, and only the downloader's own watchdog can end the transfer.
  OvyraEngine::ManualClock clock;
  OvyraEngine::ScopedClock useClock(clock);
  for (const auto& c : cases) {
    Recorder rec;
    std::string save = (dir / "f.bin").string();
    std::atomic<bool> ended{false};
    int before;
    {
      std::lock_guard g(releaseLock);
      // Stalls add up over the cases. The 404 case never stalls, so the SignalStall further down
      // raises the count from 0 to 1; the next case then starts with before at 1 and waits for 2.
      before = stalls;
    }
    std::thread stepper([&] {
      if (!WaitForStall(before)) return;
      // Moves the clock one second per 20 ms of real time, for at most 500 steps. It repeats until
      // the download returns, so no single step has to be the one the watchdog notices.
      for (int i = 0; i < 500 && !ended; ++i) {
        clock.AdvanceSeconds(1.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    Download(rec, c.url, save, c.timeout);
    // Set before the stepper is woken below, so a stepper that saw no stall finds the flag up and
    // leaves without moving the clock.
    ended = true;
    bool sawStall;
    {
      std::lock_guard g(releaseLock);
      sawStall = stalls > before;
    }
    if (!sawStall) SignalStall();  // lets a stepper that never saw a stall go
    // The stepper refers to ended and before, which belong to this pass of the loop, so it must
    // finish before they go.
    stepper.join();
    EXPECT_EQ(rec.errors, 1) << c.name;
    EXPECT_EQ(rec.completes, 0) << c.name;
    EXPECT_NE(rec.error.find(c.errorHas), std::string::npos) << c.name << ": " << rec.error;
    EXPECT_FALSE(fs::exists(save)) << c.name;
    EXPECT_FALSE(fs::exists(save + ".download")) << c.name;
  }
}

TEST_F(DownloadTest, AnAnswerOverTheCapFailsAndLeavesNoFile) {
  // The cap is inclusive: 300000 bytes pass under a cap of 300000. A cap of 0 means no limit, as
  // the last case completes with the same body.
  struct Case {
    const char* path;
    int64_t cap;
    bool ok;
  } cases[] = {
      {"/flood", 1000, false},
      {"/flood_chunked", 1000, false},
      {"/ok", static_cast<int64_t>(kBody.size()), true},
      {"/ok", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " cap " + std::to_string(c.cap));
    Recorder rec;
    std::string save = (dir / "capped.bin").string();
    void* h = Vade::Vade_DL_Create(&rec, 5);
    ASSERT_NE(h, nullptr);
    Vade::Vade_DL_SetMaxBytes(h, c.cap);
    Vade::Vade_DL_Download(h, Url(c.path), save);
    Vade::Vade_DL_Free(h);
    EXPECT_EQ(rec.Ends(), 1);
    EXPECT_EQ(rec.completes, c.ok ? 1 : 0);
    if (!c.ok) {
      EXPECT_NE(rec.error.find("larger than 1000 bytes"), std::string::npos) << rec.error;
      EXPECT_FALSE(fs::exists(save));
      // The server offers 2 MiB, so staying under 1 MiB shows the transfer was broken off, not
      // read to its end and then rejected.
      EXPECT_LT(rec.lastReceived.load(), 1u << 20);
    }
    EXPECT_FALSE(fs::exists(save + ".download"));
    // Clears the way for the next case's file checks; removing a file that is not there is no
    // error.
    fs::remove(save);
  }
}

TEST_F(DownloadTest, CancelEndsAStalledDownloadAtOnce) {
  Recorder rec;
  // The 60 second timeout lies far beyond the one second allowed below, so only the cancel can end
  // this transfer in time.
  void* h = Vade::Vade_DL_Create(&rec, 60);
  ASSERT_NE(h, nullptr);
  std::string save = (dir / "stalled.bin").string();
  std::thread worker([&] { Vade::Vade_DL_Download(h, Url("/stall"), save); });
  // The fixture is new for each test, so the count starts at 0. Waiting for the first stall makes
  // sure the cancel meets a transfer under way, not one yet to begin.
  ASSERT_TRUE(WaitForStall(0));
  const auto t0 = std::chrono::steady_clock::now();
  Vade::Vade_DL_Cancel(h);
  worker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
  EXPECT_EQ(rec.errors, 1);
  EXPECT_EQ(rec.completes, 0);
  EXPECT_NE(rec.error.find("cancelled"), std::string::npos) << rec.error;
  EXPECT_FALSE(fs::exists(save + ".download"));
  // A cancelled handle takes no further job.
  Vade::Vade_DL_Download(h, Url("/ok"), save);
  // The refused job still gets its own end callback, which takes errors from 1 to 2.
  EXPECT_EQ(rec.errors, 2);
  EXPECT_FALSE(fs::exists(save));
  Vade::Vade_DL_Free(h);
}

TEST_F(DownloadTest, HttpsTrustsTheExtraAuthorityAndRedirectsKeepTheScheme) {
  OvyraTools::TestCA ca;
  httplib::SSLServer tls(ca.ServerCert(), ca.ServerKey());
  tls.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content(kBody, "application/octet-stream"); });
  // Points at the plain server, which would serve this body. The failure of the redirect case
  // therefore comes from the change of scheme, not from a missing page.
  const std::string plainOk = Url("/ok");
  tls.Get("/down", [plainOk](const httplib::Request&, httplib::Response& res) { res.set_redirect(plainOk); });
  tls.Get("/same", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
  // Each connection serves one request, so no idle kept-alive connection occupies a server thread
  // when the server stops.
  tls.set_keep_alive_max_count(1);
  int tlsPort = tls.bind_to_any_port("127.0.0.1");
  ASSERT_GT(tlsPort, 0);
  std::thread th([&] { tls.listen_after_bind(); });
  // Allows at least five seconds for the listener to come up, so that the first case does not race
  // its start.
  for (int i = 0; i < 5000 && !tls.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string origin = "https://127.0.0.1:" + std::to_string(tlsPort);
  const std::string caFile = (dir / "ca.pem").string();
  ca.WriteCaPem(caFile);

  struct Case {
    const char* name;
    std::string ca, url;
    bool ok;
  } cases[] = {
      {"unknown authority", "", origin + "/ok", false},
      {"extra authority", caFile, origin + "/ok", true},
      {"redirect to http", caFile, origin + "/down", false},
      {"redirect within https", caFile, origin + "/same", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The call takes no handle, so the setting is not bound to one download. Each case sets its
    // own before creating a handle, and it is reset after the loop for the tests that follow.
    Vade::Vade_DL_SetExtraCAFile(c.ca);
    Recorder rec;
    std::string save = (dir / "tls.bin").string();
    Download(rec, c.url, save, 5);
    EXPECT_EQ(rec.Ends(), 1);
    EXPECT_EQ(rec.completes, c.ok ? 1 : 0) << rec.error;
    std::string got;
    if (c.ok) {
      ASSERT_TRUE(OvyraTools::PackageWriter::ReadFile(save, got));
      EXPECT_EQ(got, kBody);
    } else {
      EXPECT_FALSE(fs::exists(save));
    }
    fs::remove(save);
  }
  Vade::Vade_DL_SetExtraCAFile("");
  tls.stop();
  // The thread uses tls by reference, so it must have ended before tls is destroyed; stop makes
  // its listen call return.
  th.join();
}

TEST_F(DownloadTest, UnwritableSavePathIsAnErrorNotACrash) {
  Recorder rec;
  Download(rec, Url("/ok"), (dir / "no" / "such" / "dir" / "f").string(), 5);
  EXPECT_EQ(rec.errors, 1);
  EXPECT_EQ(rec.completes, 0);
  Recorder rec2;
  Download(rec2, Url("/ok"), "", 5);
  // Only the number of endings is fixed here, not which kind it is.
  EXPECT_EQ(rec2.Ends(), 1);
  // Called without the class name, so this is not the static member used elsewhere; a null handle
  // yields 0.
  EXPECT_EQ(Vade_DL_Download(nullptr, "http://x", "y"), 0);
}

// Each worker has its own handle, recorder and file, and runs three downloads on the one handle.
// Unlike a cancelled handle, one that has completed takes further jobs, and the later ones replace
// the file already there.
TEST_F(DownloadTest, HandlesDownloadAtTheSameTimeOnTheirOwnThreads) {
  constexpr int kWorkers = 4;
  Recorder recs[kWorkers];
  std::vector<std::thread> threads;
  for (int i = 0; i < kWorkers; ++i)
    threads.emplace_back([&, i] {
      void* h = Vade::Vade_DL_Create(&recs[i], 60);
      for (int k = 0; k < 3; ++k) Vade::Vade_DL_Download(h, Url("/ok"), (dir / ("w" + std::to_string(i))).string());
      Vade::Vade_DL_Free(h);
    });
  // The workers write into recs, so all are joined before the counts are read.
  for (auto& t : threads) t.join();
  for (auto& r : recs) {
    EXPECT_EQ(r.completes, 3);
    EXPECT_EQ(r.errors, 0);
  }
}

}  // namespace
