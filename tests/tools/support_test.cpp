// ci: threaded
// The shared support of the tests, benchmarks and tools: what each helper promises its users.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

namespace {

namespace fs = std::filesystem;
using OvyraEngine::Debug;
using OvyraEngine::LogType;

TEST(LogCapture, KeepsEveryLineInOrderAndAnswersByType) {
  OvyraTest::LogCapture log;
  Debug::Log("one");
  Debug::LogError("two");
  Debug::LogWarning("three");
  // The thread is joined before the checks, so its line is certain to be recorded and to come
  // fourth. The capture therefore takes lines from other threads too, not just from the one that
  // made it.
  std::thread([] { Debug::LogError("from a thread"); }).join();
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"one", "two", "three", "from a thread"}));
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"two", "from a thread"}));
  // The types act as a set: Warning is named first, yet "one" still comes before "three", because
  // the answer keeps the order of logging.
  EXPECT_EQ(log.Texts({LogType::Warning, LogType::Log}), (std::vector<std::string>{"one", "three"}));
  EXPECT_EQ(log.Count(LogType::Error), 2);
  EXPECT_TRUE(log.Has("three"));
  EXPECT_FALSE(log.Has("thre"));
  // Has compares whole lines, so "thre" fails above, while CountContaining looks for a substring:
  // "one", "two" and "from a thread" hold an "o" and "three" does not, which gives 3.
  EXPECT_EQ(log.CountContaining("o"), 3);
  log.Clear();
  EXPECT_TRUE(log.Lines().empty());
}

TEST(LogCapture, StopsRecordingWhenItGoes) {
  std::vector<std::string> outer;
  {
    OvyraTest::LogCapture first;
    {
      OvyraTest::LogCapture inner;
      // Two captures are alive here and both record the line; the inner one does not take it away
      // from the outer.
      Debug::Log("both");
      EXPECT_EQ(inner.Texts(), std::vector<std::string>{"both"});
    }
    Debug::Log("first only");
    // Copied out because the capture ends at the next brace, and the check after it must not touch
    // a dead object.
    outer = first.Texts();
  }
  EXPECT_EQ(outer, (std::vector<std::string>{"both", "first only"}));
}

TEST(Wait, WaitUntilSeesAnotherThreadAndGivesUpAtItsBound) {
  std::atomic<bool> flag{false};
  std::thread t([&] { flag = true; });
  EXPECT_TRUE(OvyraTest::WaitUntil([&] { return flag.load(); }));
  t.join();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(OvyraTest::WaitUntil([] { return false; }, std::chrono::milliseconds(20)));
  // Only the lower bound is checked. The scheduler may wake the thread late, so an upper limit
  // could fail on a busy machine.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

TEST(Wait, FrameUntilStepsFramesAndTheManualClock) {
  OvyraEngine::Engine::Reset();
  OvyraEngine::ManualClock clock;
  const int64_t before = clock.MonotonicNs();
  int after = 0;
  // The frame count is compared as a difference from this value, so the test does not depend on
  // where the counter stands after the reset.
  const int start = OvyraEngine::Time::frameCount();
  EXPECT_TRUE(OvyraTest::FrameUntil([&] { return OvyraEngine::Time::frameCount() - start >= 3; },
                                    {.dt = 0.5f, .clock = &clock, .afterFrame = [&] { ++after; }}));
  EXPECT_EQ(OvyraEngine::Time::frameCount() - start, 3);
  EXPECT_EQ(after, 3);
  // Three frames of 0.5 s move the manual clock by 1.5 s, which is 1500000000 ns. The clock moves
  // by dt and not by the time the test really took.
  EXPECT_EQ(clock.MonotonicNs() - before, 1500000000);
  EXPECT_FALSE(OvyraTest::FrameUntil([] { return false; }, {.bound = std::chrono::milliseconds(20)}));
  OvyraEngine::Engine::Reset();
}

TEST(TempDir, EachIsFreshAndGoesWithEverythingInIt) {
  fs::path kept;
  {
    OvyraTest::TempDir a("support"), b("support");
    EXPECT_NE(a.path(), b.path());
    EXPECT_TRUE(fs::is_directory(a.path()));
    EXPECT_TRUE(fs::is_empty(a.path()));
    // Neither x nor x/y exists yet: Write makes the missing directories and returns the full path
    // of the file.
    const fs::path file = a.Write("x/y/z.txt", "bytes");
    EXPECT_EQ(file, a / "x" / "y" / "z.txt");
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "bytes");
    a.Clear();
    // is_empty throws on a path that does not exist, so this also shows that Clear keeps the
    // directory itself; the next Write relies on that.
    EXPECT_TRUE(fs::is_empty(a.path()));
    a.Write("again", "1");
    kept = a.path();
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(SourceTree, FindsTheSamples) { EXPECT_TRUE(fs::is_directory(OvyraTest::SamplesDir() / "configs")); }

TEST(LoopbackListener, AcceptsAConnectionAndEndsAWaitWithNone) {
  OvyraTest::LoopbackListener l;
  ASSERT_GT(l.Port(), 0);
  // No client has connected yet, so the wait runs out and the result is -1 instead of a
  // descriptor.
  EXPECT_EQ(l.Accept(std::chrono::milliseconds(10)), -1);
  int c = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(l.Port()));
  // One thread can do both ends: on a listening socket the kernel completes the connection by
  // itself, so connect returns before Accept is called.
  ASSERT_EQ(::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  int peer = l.Accept();
  EXPECT_GE(peer, 0);
  ::close(peer);
  ::close(c);
}

TEST(LocalHttpServer, ServesItsRoutesOnLoopbackUntilStopped) {
  OvyraTest::LocalHttpServer s;
  s.http().Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("x!", "text/plain"); });
  ASSERT_TRUE(s.Start());
  EXPECT_FALSE(s.IsTls());
  EXPECT_EQ(s.Origin(), "http://127.0.0.1:" + std::to_string(s.Port()));
  auto req = OvyraEngine::WebRequest::Get(s.Origin() + "/x");
  ASSERT_TRUE(req->Wait(10000));
  EXPECT_EQ(req->text(), "x!");
  s.Stop();
  s.Stop();  // a second stop does nothing
  // The origin still names the old port after the stop, where nothing listens now. Wait returns
  // true all the same, since a failed request is a finished one; the failure shows in
  // isNetworkError.
  auto refused = OvyraEngine::WebRequest::Get(s.Origin() + "/x");
  ASSERT_TRUE(refused->Wait(10000));
  EXPECT_TRUE(refused->isNetworkError());
}

}  // namespace
