// ci: threaded
// On-demand cell reads (documents kept without copying) from several threads at once.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "interop/CSVDocument.h"

namespace {

using OvyraEngine::MakeRef;
using OvyraExtend::CSVDocument;

// Several threads share one document and its two column handles here, so a lookup that kept
// per-read state in either of them could hand one thread another's cell.
TEST(CsvOnDemand, ConcurrentReadsSeeTheirOwnCells) {
  std::string text = "n:int,s:string\n";
  for (int i = 0; i < 2000; ++i) text += std::to_string(i) + ",s" + std::to_string(i) + "\n";
  auto doc = MakeRef<CSVDocument>();
  ASSERT_TRUE(doc->LoadFromString(text, false));
  auto n = doc->GetColumn("n");
  auto s = doc->GetColumn("s");
  std::vector<std::thread> threads;
  // Each thread writes its own element, so the counters need no lock, and they are read after the
  // joins.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Thread t takes rows t, t + 4, t + 8 and so on: thread 1 reads 1, 5, 9 up to 1997.
      for (int k = 0; k < 20; ++k)
        for (int row = t; row < 2000; row += 4) {
          if (n->GetInteger32(row) != row) ++wrong[t];
          if (s->GetString(row) != "s" + std::to_string(row)) ++wrong[t];
        }
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
