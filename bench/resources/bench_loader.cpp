// Loader throughput: parsing a large version list beside a plain loop over the same bytes,
// and 200 downloads on 10 workers beside one curl transfer of the same number of bytes.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "resources/Download.h"
#include "resources/VersionInfo.h"
#include "resources/VersionInfoWriter.h"
#include "tools/resserver/ResServer.h"
#include "tests/support/TempDir.h"

using namespace OvyraExtend::Game::ResourceLoader;
namespace fs = std::filesystem;

namespace {

// Names are 32 hex digits counting up from 0x10000, so no two entries share one.
std::vector<uint8_t> BigList(int n) {
  std::vector<VersionEntry> e(n);
  for (int i = 0; i < n; ++i) {
    e[i].Name = fmt::format("{:032x}", 0x10000 + i);
    // The unsigned product wraps modulo 2^32, so the values scatter instead of counting up: i = 2
    // gives 1013904226.
    e[i].CRCValue = static_cast<uint32_t>(i * 2654435761u);
    e[i].Size = 1000u + i;
    // Entry 4 depends on 3 and 1, entry 8 on 7 and 5. Index 0 is left out because i - 1 and i - 3
    // would wrap to huge indexes.
    if (i % 4 == 0 && i > 3) e[i].DepIndexes = {static_cast<uint32_t>(i - 1), static_cast<uint32_t>(i - 3)};
  }
  return WriteVersionInfo(e, n, n / 10);
}

void BM_VersionInfoSetup20000(benchmark::State& st) {
  const auto data = BigList(20000);
  for (auto _ : st) {
    // A fresh object each pass makes Setup start from empty tables; its construction and
    // destruction are timed too.
    VersionInfo vi;
    bool ok = vi.Setup(data, true);
    benchmark::DoNotOptimize(ok);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * data.size()));
}
BENCHMARK(BM_VersionInfoSetup20000)->Unit(benchmark::kMillisecond);

// Baseline: one pass over the same bytes reading each field, no tables built.
void BM_VersionInfoPlainLoop20000(benchmark::State& st) {
  const auto data = BigList(20000);
  for (auto _ : st) {
    uint64_t sum = 0;
    uint32_t n;
    std::memcpy(&n, data.data() + 4, 4);
    for (uint32_t i = 0; i < n; ++i) {
      // Records start at byte 16 and take 41 bytes: 32 of name, 4 of CRC, 4 of size and one more.
      // Record 1 thus starts at 57, unaligned, which is why the fields are read with memcpy.
      const uint8_t* e = data.data() + 16 + size_t{i} * 41;
      uint32_t crc, size;
      std::memcpy(&crc, e + 32, 4);
      std::memcpy(&size, e + 36, 4);
      sum += crc + size + e[40] + e[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * data.size()));
}
BENCHMARK(BM_VersionInfoPlainLoop20000)->Unit(benchmark::kMillisecond);

constexpr int kFiles = 200;
constexpr size_t kFileSize = 16 * 1024;

OvyraTools::ResServer& Server() {
  // Built on first use, shared by both download benchmarks and never deleted, so it serves until
  // the process ends.
  static OvyraTools::ResServer* s = [] {
    auto* srv = new OvyraTools::ResServer();
    srv->SetKeepAlive(true);
    for (int i = 0; i < kFiles; ++i) srv->AddFile(fmt::format("{:032x}", i), std::string(kFileSize, static_cast<char>(i)));
    // 200 files of 16 KiB make 3,276,800 bytes, the same total as the small files together.
    srv->AddFile("all", std::string(kFileSize * kFiles, 'x'));
    srv->Start();
    return srv;
  }();
  return *s;
}

void BM_Download200Files10Workers(benchmark::State& st) {
  OvyraEngine::Debug::SetEcho(false);
  auto& srv = Server();
  OvyraTest::TempDir dir("bench_dl");
  OvyraEngine::Engine::Frame(0.016f);
  // The callback holds a reference to this local, so Dispose has to run before the function
  // returns.
  int done = 0;
  Download* d = Download::instance();
  d->Init(srv.Origin() + "/res_Android/", 10, 10, [&](Download::ReqInfo&) { ++done; }, 2, dir.string());
  OvyraEngine::Engine::Frame(0.016f);
  for (auto _ : st) {
    done = 0;
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = fmt::format("{:032x}", i);
      d->addToLoadQueue(name, name, 0, nullptr, kFileSize, false);
    }
    // Stepping frames lets completions reach the callback. There is no time limit, so the loop
    // relies on one callback per queued file.
    while (done < kFiles) {
      OvyraEngine::Engine::Frame(0.001f);
      std::this_thread::yield();
    }
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kFiles * kFileSize));
  Download::Dispose();
}
// Transfers run off this thread, so the rate is taken from wall time and not from this thread's
// CPU time.
BENCHMARK(BM_Download200Files10Workers)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same number of bytes in one plain curl transfer into one file.
void BM_OneCurlTransferSameBytes(benchmark::State& st) {
  auto& srv = Server();
  // One handle serves all passes, which lets curl reuse its connection.
  CURL* c = curl_easy_init();
  const std::string url = srv.Origin() + "/res_Android/all";
  OvyraTest::TempDir dir("bench_one");
  const auto path = dir / "all";
  for (auto _ : st) {
    FILE* f = std::fopen(path.c_str(), "wb");
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEDATA, f);
    CURLcode rc = curl_easy_perform(c);
    // Closing inside the loop counts the flush of buffered bytes in the timing.
    std::fclose(f);
    benchmark::DoNotOptimize(rc);
  }
  curl_easy_cleanup(c);
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kFiles * kFileSize));
}
BENCHMARK(BM_OneCurlTransferSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
