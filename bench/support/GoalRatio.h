#pragma once
// A benchmark beside its baseline in the same run: the console output as usual, then one
// line per pair with the subject's CPU time over the baseline's and the goal it is held to.
// A file ends with OVYRA_BENCHMARK_MAIN_WITH_GOALS(...) instead of BENCHMARK_MAIN().
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench_goals {

struct Goal {
  std::string subject;   // a run name as printed, e.g. "BM_Search/3"
  std::string baseline;  // the run it is measured against
  double atMost;         // subject / baseline
  double underMicros = 0;  // an absolute limit on the subject's time per iteration; 0: none
};

class GoalReporter : public benchmark::ConsoleReporter {
 public:
  explicit GoalReporter(std::vector<Goal> goals)
      : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular), goals_(std::move(goals)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations == 0) continue;
      const double perIteration = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") median_[r.run_name.str()] = perIteration;
        continue;
      }
      auto [it, made] = best_.try_emplace(r.benchmark_name(), perIteration);
      if (!made) it->second = std::min(it->second, perIteration);  // the best of repetitions
    }
  }

  void Finalize() override {
    for (const Goal& g : goals_) {
      const double subject = Seconds(g.subject), baseline = Seconds(g.baseline);
      if (subject <= 0 || baseline <= 0) continue;  // filtered out
      const double ratio = subject / baseline, us = subject * 1e6;
      const bool met = ratio <= g.atMost && (g.underMicros <= 0 || us < g.underMicros);
      std::printf("ratio %-40s / %-32s %6.2fx  goal <= %.2fx", g.subject.c_str(), g.baseline.c_str(), ratio,
                  g.atMost);
      if (g.underMicros > 0) std::printf(", %.1f us < %.0f us", us, g.underMicros);
      std::printf("  %s\n", met ? "met" : "MISSED");
    }
    std::fflush(stdout);
    ConsoleReporter::Finalize();
  }

 private:
  // The median of repetitions where they were aggregated, else the best run.
  double Seconds(const std::string& name) const {
    if (auto m = median_.find(name); m != median_.end()) return m->second;
    auto b = best_.find(name);
    return b == best_.end() ? 0 : b->second;
  }
  std::vector<Goal> goals_;
  std::map<std::string, double> best_, median_;
};

inline int RunWithGoals(int argc, char** argv, std::vector<Goal> goals) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GoalReporter reporter(std::move(goals));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_goals

#define OVYRA_BENCHMARK_MAIN_WITH_GOALS(...) \
  int main(int argc, char** argv) { return bench_goals::RunWithGoals(argc, argv, {__VA_ARGS__}); }
