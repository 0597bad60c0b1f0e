// The configuration hub's start-up over the sample tables and over generated tables ten
// times larger, beside a plain parse of the same table texts (the baseline: what loading
// costs without the hub's providers, records and frames).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

#include "framework/DataManager.h"
#include "app/ViewLoader.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "interop/CSVDocument.h"
#include "interop/Vade.h"
#include "tools/pkgbuild/PackageWriter.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"
#include "engine/core/ProcessState.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

std::map<std::string, std::string> SampleTables() {
  std::map<std::string, std::string> out;
  auto dir = OvyraTest::SamplesDir();
  // The walk starts in configs, but the keys are made relative to its parent, so they keep the
  // "configs/" prefix and use forward slashes. The map sorts them, so the order does not depend on
  // the file system.
  for (auto& e : std::filesystem::recursive_directory_iterator(dir / "configs")) {
    if (!e.is_regular_file()) continue;
    std::string bytes;
    OvyraTools::PackageWriter::ReadFile(e.path(), bytes);
    out[std::filesystem::relative(e.path(), dir).generic_string()] = bytes;
  }
  return out;
}

// Every data row ten times over; a table with a header only gets ten rows of its first column.
std::map<std::string, std::string> TenTimes(const std::map<std::string, std::string>& tables) {
  std::map<std::string, std::string> out;
  for (const auto& [path, text] : tables) {
    // The length is tested first because size() - 4 would wrap round for a shorter path. Anything
    // that is not a .csv passes through unchanged.
    if (path.size() < 4 || path.substr(path.size() - 4) != ".csv") {
      out[path] = text;
      continue;
    }
    auto nl = text.find('\n');
    std::string header = text.substr(0, nl + 1), body = nl == std::string::npos ? "" : text.substr(nl + 1);
    // A body of line breaks alone counts as empty.
    if (body.find_first_not_of("\r\n") == std::string::npos) {
      body.clear();
      // The whole header is searched, not just the first column. Digits also read as text, so a
      // text column in front can still take them. The rows are 1 to 10 in that case and k0 to k9
      // otherwise, with one cell each.
      bool number = header.find(":Integer") != std::string::npos || header.find(":UInteger") != std::string::npos;
      for (int i = 0; i < 10; ++i) body += (number ? std::to_string(i + 1) : "k" + std::to_string(i)) + "\n";
    } else {
      // The copy is needed because body grows in the loop; nine additions to the original make
      // ten. Keys repeat with the rows, so a provider meets each of them ten times.
      std::string once = body;
      for (int i = 1; i < 10; ++i) body += once;
    }
    out[path] = header + body;
  }
  return out;
}

struct Package {
  OvyraTest::TempDir root{"benchcfg"};
  explicit Package(const std::map<std::string, std::string>& tables) {
    OvyraTools::PackageWriter w;
    for (const auto& [p, t] : tables) w.AddFile(p, t);
    w.Write(root.path());
  }
};

// Times the hub's whole start, frames included. The package, the engine and the host object are
// set up once, outside the loop, and the package stays in scope until the last pass has read it.
void RunInit(benchmark::State& state, const std::map<std::string, std::string>& tables) {
  Debug::SetEcho(false);
  Package pkg(tables);
  Vade::SetAPKPath(pkg.root.string());
  Engine::Reset();
  auto host = GameObject::Create("host")->AddComponent<ScriptBehaviour>();
  size_t rows = 0;
  for (auto _ : state) {
    // Drops what the last pass loaded, so each Init starts from nothing.
    DataManager::Reset();
    ViewLoader loader;
    auto co = host->StartCoroutine(DataManager::Init(&loader));
    // Init is a coroutine and moves on only with the engine's frames. The loop stops as soon as it
    // is done, and after 100 frames at the latest.
    for (int i = 0; i < 100 && !co->IsDone(); ++i) Engine::Frame(0.016f);
    // Marks the result as failed, so that a start cut short by an error is not taken for a fast
    // one.
    if (!DataManager::initError().empty()) state.SkipWithError(DataManager::initError().c_str());
    rows = DataManager::globalDataProvider->dicGlobalInfo.size();
  }
  state.counters["globalKeys"] = static_cast<double>(rows);
  OvyraEngine::ProcessState::ResetAll();
}

// Works on texts already in memory and sums the rows so that the parses have a result the
// optimiser must keep.
void RunPlainParse(benchmark::State& state, const std::map<std::string, std::string>& tables) {
  for (auto _ : state) {
    int64_t rows = 0;
    for (const auto& [path, text] : tables) {
      if (path.substr(path.size() - 4) != ".csv") continue;
      CSVDocument doc;
      doc.LoadFromString(text, true);
      rows += doc.RowCount();
    }
    benchmark::DoNotOptimize(rows);
  }
}

void BM_DataManagerInit_Samples(benchmark::State& s) { RunInit(s, SampleTables()); }
void BM_DataManagerInit_TenTimes(benchmark::State& s) { RunInit(s, TenTimes(SampleTables())); }
void BM_Baseline_PlainParse_Samples(benchmark::State& s) { RunPlainParse(s, SampleTables()); }
void BM_Baseline_PlainParse_TenTimes(benchmark::State& s) { RunPlainParse(s, TenTimes(SampleTables())); }

BENCHMARK(BM_DataManagerInit_Samples)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_PlainParse_Samples)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DataManagerInit_TenTimes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_PlainParse_TenTimes)->Unit(benchmark::kMicrosecond);

}  // namespace
