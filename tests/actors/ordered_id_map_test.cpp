// The id map: walks in insertion order, finds every key after any mix of inserts and
// erases, including keys that share their home slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "actors/OrderedIdMap.h"

using OvyraExtend::OrderedIdMap;

namespace {

// Against a plain model: a vector of keys in order and a map of values.
TEST(OrderedIdMap, MatchesAPlainModelThroughInsertsAndErases) {
  std::mt19937 rng(3);
  OrderedIdMap<uint32_t, int> m;
  std::vector<uint32_t> order;
  std::map<uint32_t, int> values;
  for (int step = 0; step < 20000; ++step) {
    // Few distinct keys, many of them multiples of a power of two, so runs collide.
    const uint32_t k = (rng() % 300) * ((step & 1) ? 1024u : 1u);
    if (rng() % 3 == 0) {
      const size_t gone = m.erase(k);
      auto at = std::find(order.begin(), order.end(), k);
      ASSERT_EQ(gone, at == order.end() ? 0u : 1u);
      if (at != order.end()) order.erase(at), values.erase(k);
    } else {
      m[k] = step;
      if (!values.count(k)) order.push_back(k);
      values[k] = step;
    }
    if (step % 97 == 0) {
      ASSERT_EQ(m.size(), order.size());
      size_t i = 0;
      for (const auto& [key, v] : m) {
        ASSERT_EQ(key, order[i++]);
        ASSERT_EQ(v, values[key]);
      }
      for (uint32_t probe : {k, k + 1, 0u, 1024u * 299u}) {
        auto it = m.find(probe);
        ASSERT_EQ(it == m.end(), !values.count(probe)) << probe;
        if (it != m.end()) {
          EXPECT_EQ(it->second, values[probe]);
        }
        EXPECT_EQ(m.count(probe), values.count(probe));
      }
    }
  }
  m.clear();
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(m.find(0), m.end());
  m[7] = 1;
  EXPECT_EQ(m.begin()->first, 7u);
}

}  // namespace
