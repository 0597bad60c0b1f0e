// ci: threaded
// The native downloader against an in-process HTTP server: exactly one end callback per
// download, whatever way it ends, and never one after the call has returned.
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

#include "resources/interop/Vade.h"
#include "tools/pkgbuild/PackageWriter.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using OvyraExtend::Vade;

namespace {

struct Recorder {
  std::atomic<int> completes{0};
  std::atomic<int> errors{0};
  std::atomic<uint32_t> lastReceived{0};
  std::atomic<uint32_t> lastTotal{0};
  std::atomic<int> progressCalls{0};
  std::mutex lock;
  std::string error;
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
  r->error = msg ? msg : "";
  r->errors++;
}

const std::string kBody = [] {
  std::string s(300000, 0);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 31 + 7);
  return s;
}();

class DownloadTest : public ::testing::Test {
 protected:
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
      res.set_chunked_content_provider("application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
        if (offset == 0) {
          sink.write("0123456789", 10);
          return true;
        }
        WaitForRelease();
        return false;
      });
    });
    // Accepts the request and never answers until let go.
    svr.http().Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
      WaitForRelease();
      res.set_content("late", "text/plain");
    });
    ASSERT_TRUE(svr.Start());
    port = svr.Port();
  }

  void TearDown() override {
    {
      std::lock_guard g(releaseLock);
      released = true;
    }
    releaseCv.notify_all();
    svr.Stop();
  }

  void WaitForRelease() {
    std::unique_lock g(releaseLock);
    releaseCv.wait_for(g, std::chrono::seconds(20), [this] { return released; });
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  // One download on a fresh handle; returns the recorder after the call returned.
  void Download(Recorder& rec, const std::string& url, const std::string& save, int timeout) {
    void* h = Vade::Vade_DL_Create(&rec, timeout);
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
};

TEST_F(DownloadTest, SuccessWritesTheFileReportsProgressAndCompletesOnce) {
  Recorder rec;
  std::string save = (dir / "ok.bin").string();
  Download(rec, Url("/ok"), save, 60);
  EXPECT_EQ(rec.completes, 1);
  EXPECT_EQ(rec.errors, 0);
  EXPECT_GT(rec.progressCalls, 0);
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
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  int refusedPort = ntohs(a.sin_port);
  close(s);

  struct Case {
    std::string name, url;
    int timeout;
    const char* errorHas;
  } cases[] = {
      {"404", Url("/missing"), 5, "404"},
      {"stalled body", Url("/stall"), 1, "no data for 1 s"},
      {"silent server", Url("/silent"), 1, "no data for 1 s"},
      {"refused", "http://127.0.0.1:" + std::to_string(refusedPort) + "/x", 5, ""},
      {"bad url", "nothing://at all", 5, ""},
  };
  for (const auto& c : cases) {
    Recorder rec;
    std::string save = (dir / "f.bin").string();
    auto t0 = std::chrono::steady_clock::now();
    Download(rec, c.url, save, c.timeout);
    EXPECT_EQ(rec.errors, 1) << c.name;
    EXPECT_EQ(rec.completes, 0) << c.name;
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(15)) << c.name;
    EXPECT_NE(rec.error.find(c.errorHas), std::string::npos) << c.name << ": " << rec.error;
    EXPECT_FALSE(fs::exists(save)) << c.name;
    EXPECT_FALSE(fs::exists(save + ".download")) << c.name;
  }
}

TEST_F(DownloadTest, UnwritableSavePathIsAnErrorNotACrash) {
  Recorder rec;
  Download(rec, Url("/ok"), (dir / "no" / "such" / "dir" / "f").string(), 5);
  EXPECT_EQ(rec.errors, 1);
  EXPECT_EQ(rec.completes, 0);
  Recorder rec2;
  Download(rec2, Url("/ok"), "", 5);
  EXPECT_EQ(rec2.Ends(), 1);
  EXPECT_EQ(Vade_DL_Download(nullptr, "http://x", "y"), 0);
}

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
  for (auto& t : threads) t.join();
  for (auto& r : recs) {
    EXPECT_EQ(r.completes, 3);
    EXPECT_EQ(r.errors, 0);
  }
}

}  // namespace
