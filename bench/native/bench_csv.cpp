// Table parsing throughput on a generated 20 MB table, beside plain scans of the same bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "native/core/CsvDocument.h"
#include "interop/CSVDocument.h"

namespace {

// A table shaped like the game's: ids, names (some quoted), floats, flags, small numbers.
const std::string& Table() {
  static const std::string text = [] {
    std::string t = "nId:Integer32,sName:String,fCd:Float,bLoop:Boolean,nLevel:UInteger16,nExp:Integer64,sDesc:String\n";
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int row = 0; t.size() < 20u * 1024 * 1024; ++row) {
      t += std::to_string(100000 + row);
      t += ",skill_";
      t += std::to_string(next() % 100000);
      t += ',';
      t += std::to_string(next() % 1000);
      t += '.';
      t += std::to_string(next() % 100);
      t += next() % 2 ? ",1," : ",0,";
      t += std::to_string(next() % 65536);
      t += ',';
      t += std::to_string(static_cast<int64_t>(next()) * 1000);
      t += (row % 8 == 0) ? ",\"Strikes twice, then \"\"rests\"\"\"\n" : ",Strikes the target and its neighbours\n";
    }
    return t;
  }();
  return text;
}

size_t ScanCount(const std::string& t) {
  size_t fields = 0, rows = 0;
  for (char c : t) {
    if (c == ',') ++fields;
    else if (c == '\n') ++rows;
  }
  benchmark::DoNotOptimize(fields);
  benchmark::DoNotOptimize(rows);
  return fields + rows;
}

// Baseline 1: one pass that counts separators and line ends.
void BM_ScanCount(benchmark::State& state) {
  const std::string& t = Table();
  for (auto _ : state) ScanCount(t);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_ScanCount)->Unit(benchmark::kMillisecond);

// Baseline 2: split into field boundaries as a minimal reader would, converting nothing.
void BM_ScanSplit(benchmark::State& state) {
  const std::string& t = Table();
  std::vector<uint32_t> ends;
  ends.reserve(t.size() / 4);
  for (auto _ : state) {
    ends.clear();
    for (uint32_t i = 0; i < t.size(); ++i)
      if (t[i] == ',' || t[i] == '\n') ends.push_back(i);
    benchmark::DoNotOptimize(ends.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_ScanSplit)->Unit(benchmark::kMillisecond);

// The native parser: typed columns, quoting, numbers converted.
void BM_ParseNative(benchmark::State& state) {
  const std::string& t = Table();
  for (auto _ : state) {
    OvyraNative::Csv::Document doc;
    if (OvyraNative::Csv::Parse(t, doc) != 1) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc.rowCount);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_ParseNative)->Unit(benchmark::kMillisecond);

// What the configuration hub does: parse, copy every column out, free the native document.
void BM_LoadDocumentCopied(benchmark::State& state) {
  const std::string& t = Table();
  for (auto _ : state) {
    auto doc = OvyraEngine::MakeRef<OvyraExtend::CSVDocument>();
    if (!doc->LoadFromString(t, true)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(doc->RowCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_LoadDocumentCopied)->Unit(benchmark::kMillisecond);

// Parse and count-scan alternately in every iteration, so that both see the same machine
// load; "parse_share_of_scan" is the parser's speed as a share of the scan's (goal: 0.4).
void BM_ParseShareOfScan(benchmark::State& state) {
  const std::string& t = Table();
  double scan = 0, parse = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    ScanCount(t);
    auto t1 = std::chrono::steady_clock::now();
    OvyraNative::Csv::Document doc;
    OvyraNative::Csv::Parse(t, doc);
    benchmark::DoNotOptimize(doc.rowCount);
    auto t2 = std::chrono::steady_clock::now();
    scan += std::chrono::duration<double>(t1 - t0).count();
    parse += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["parse_share_of_scan"] = parse > 0 ? scan / parse : 0;
}
BENCHMARK(BM_ParseShareOfScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
