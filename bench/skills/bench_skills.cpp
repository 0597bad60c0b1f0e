// The skill time-list runner's pass over pending casts and the time-point table's parse and
// link, each beside its plain baseline: a scan of the same due times, and the CSV parse of
// the same table text.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "interop/CSVDocument.h"
#include "skills/SkillProviders.h"
#include "skills/SkillTimeList.h"
#include "tests/support/SourceTree.h"

using namespace OvyraEngine;
using namespace OvyraExtend;
using namespace OvyraExtend::Game::Skill;

namespace {

struct Actor {
  uint32_t globalId() const { return 1; }
};

constexpr int kPending = 1000;

// Due times spread over the next minute, none due now.
std::vector<float> DueTimes() {
  std::vector<float> t;
  for (int i = 0; i < kPending; ++i) t.push_back(10.0f + static_cast<float>((i * 7919) % 60000) * 0.001f);
  return t;
}

void BM_RunnerRunOver1000PendingContexts(benchmark::State& state) {
  Debug::SetEcho(false);
  Engine::Reset();
  const std::vector<float> due = DueTimes();
  std::vector<std::unique_ptr<BaseSkillTimePoint>> rows;
  Actor caster;
  SkillTimeListRunner<Actor> runner;
  runner.Setup(&caster);
  runner.TakeSkillTimePointEffectCallBack = [](SkillContext*, Actor*) { return 0; };
  Ref<SkillShareContext> share(new SkillShareContext());
  for (float t : due) {
    rows.push_back(std::make_unique<BaseSkillTimePoint>());
    rows.back()->Time = t;
    auto c = SkillContextPool::Get();
    c->EIP = rows.back().get();
    c->SetShareContext(share.Get());
    runner.Start(c);
  }
  for (auto _ : state) runner.Run(0, std::nullopt, std::nullopt);
  state.counters["contexts"] = static_cast<double>(runner.PendingCount());
}
BENCHMARK(BM_RunnerRunOver1000PendingContexts);

// The baseline: the same due times in a flat array, compared with the clock.
void BM_PlainScanOf1000DueTimes(benchmark::State& state) {
  Engine::Reset();
  const std::vector<float> due = DueTimes();
  for (auto _ : state) {
    const float now = Time::time();
    int dueCount = 0;
    for (float t : due) dueCount += !(now < t);
    benchmark::DoNotOptimize(dueCount);
  }
}
BENCHMARK(BM_PlainScanOf1000DueTimes);

constexpr int kRows = 50000;
constexpr int kRowsPerPosture = 50;

// 50,000 rows made of the sample rows over and over, 50 to a posture.
const std::string& TimePointText() {
  static const std::string text = [] {
    std::ifstream in(OvyraTest::SamplesDir() / "configs" / "skill" / "timepoint.csv");
    std::string header, line;
    std::getline(in, header);
    std::vector<std::string> sample;
    while (std::getline(in, line))
      if (!line.empty()) sample.push_back(line.substr(line.find(',')));  // without PostureId
    std::string out = header + "\n";
    for (int r = 0; r < kRows; ++r)
      out += std::to_string(r / kRowsPerPosture + 1) + sample[static_cast<size_t>(r) % sample.size()] + "\n";
    return out;
  }();
  return text;
}

std::unique_ptr<SkillDataProvider> Postures() {
  auto p = std::make_unique<SkillDataProvider>();
  for (uint16_t id = 1; id <= kRows / kRowsPerPosture; ++id) {
    auto sp = std::make_shared<SkillPosture>();
    sp->PostureId = id;
    p->postureDatas.Set(id, sp);
  }
  return p;
}

void BM_TimePointParseAndLink50000Rows(benchmark::State& state) {
  Debug::SetEcho(false);
  const std::string& text = TimePointText();
  size_t points = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto p = Postures();
    state.ResumeTiming();
    auto doc = MakeRef<CSVDocument>();
    if (!doc->LoadFromString(text, true)) state.SkipWithError("the table does not parse");
    p->ReadTimePoints(doc);
    state.PauseTiming();
    points = 0;
    for (uint32_t id = 0; id < p->postureDatas.Count(); ++id)
      if (const SkillPosture* sp = p->GetSkillPosture(id)) points += sp->TimePoints.size();
    p.reset();
    state.ResumeTiming();
  }
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_TimePointParseAndLink50000Rows)->Unit(benchmark::kMillisecond);

// The baseline: the CSV parse of the same text into typed columns.
void BM_PlainCsvParseOf50000Rows(benchmark::State& state) {
  const std::string& text = TimePointText();
  for (auto _ : state) {
    auto doc = MakeRef<CSVDocument>();
    benchmark::DoNotOptimize(doc->LoadFromString(text, true));
  }
}
BENCHMARK(BM_PlainCsvParseOf50000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
