// The typed platform list: sorting with comparisons that are no ordering or that fail,
// the callable members, and indices outside the list.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/core/Exception.h"
#include "engine/core/List.h"

namespace {

using OvyraEngine::List;
using OvyraEngine::MakeRef;

TEST(ListTest, SortStaysInsideTheListAndKeepsItWhenAComparisonFails) {
  std::vector<int32_t> start;
  for (int i = 0; i < 300; ++i) start.push_back((i * 7919) % 301);
  auto list = MakeRef<List<int32_t>>(start);
  std::mt19937 rng(3);
  // Random answers: no ordering at all. Every element is still there afterwards.
  list->Sort([&](int32_t, int32_t) { return static_cast<int32_t>(rng() % 3) - 1; });
  std::vector<int32_t> sorted = list->items, expected = start;
  std::sort(sorted.begin(), sorted.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);

  // "Less" except at every third call: an insertion step that trusts the first answer walks
  // off the front of the range. The sort must stay inside it and lose nothing.
  auto odd = MakeRef<List<int32_t>>(start);
  long answers = 0;
  odd->Sort([&](int32_t, int32_t) { return answers++ % 3 != 0 ? -1 : 1; });
  sorted = odd->items;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, expected);

  // A comparison that fails part-way leaves the list exactly as it was.
  auto kept = MakeRef<List<int32_t>>(start);
  int calls = 0;
  EXPECT_THROW(kept->Sort([&](int32_t a, int32_t b) {
    if (++calls == 50) throw OvyraEngine::InvalidCastException("Specified cast is not valid.");
    return a - b;
  }),
               OvyraEngine::InvalidCastException);
  EXPECT_EQ(kept->items, start);
  kept->Sort([](int32_t a, int32_t b) { return a - b; });
  EXPECT_TRUE(std::is_sorted(kept->items.begin(), kept->items.end()));
}

TEST(ListTest, CallableMembersAndIndices) {
  auto list = MakeRef<List<std::string>>(std::vector<std::string>{"a", "bb", "ccc", "bb"});
  auto longer = [](const std::string& s) { return s.size() > 1; };
  EXPECT_EQ(list->Find(longer), "bb");
  EXPECT_EQ(list->FindLastIndex(longer), 3);
  EXPECT_EQ(list->FindAll(longer)->Count(), 3);
  EXPECT_TRUE(list->Exists([](const std::string& s) { return s == "ccc"; }));
  EXPECT_FALSE(list->TrueForAll(longer));
  EXPECT_EQ(list->RemoveAll([](const std::string& s) { return s == "bb"; }), 2);
  EXPECT_EQ(list->items, (std::vector<std::string>{"a", "ccc"}));
  EXPECT_THROW(list->Get(2), OvyraEngine::ArgumentOutOfRangeException);
  EXPECT_THROW(list->RemoveAt(-1), OvyraEngine::ArgumentOutOfRangeException);
  EXPECT_THROW(list->Insert(3, "x"), OvyraEngine::ArgumentOutOfRangeException);
  list->Insert(2, "end");
  EXPECT_EQ(list->IndexOf("end"), 2);
  EXPECT_EQ(list->ToArray()->items.size(), 3u);
  EXPECT_EQ(list->GetType()->Name(), "List<String>");
}

}  // namespace
