// The record container: Count is one past the highest index ever stored.
#include <gtest/gtest.h>

#include <string>

#include "scene/DictionaryContainer.h"

using OvyraExtend::DictionaryContainer;

TEST(DictionaryContainer, CountFollowsTheHighestSignedIndex) {
  DictionaryContainer<std::string> c;
  EXPECT_EQ(c.Count(), 0u);
  EXPECT_EQ(c.maxIndex, -1);
  c.Set(3, "three");
  c.Set(7, "seven");
  EXPECT_EQ(c.Count(), 8u);
  EXPECT_EQ(c.Get(5), nullptr);
  ASSERT_NE(c.Get(7), nullptr);
  EXPECT_EQ(*c.Get(7), "seven");
  c.Set(7, "again");
  EXPECT_EQ(*c.Get(7), "again");
  // Above 2^31 the index reads as negative and leaves maxIndex.
  c.Set(0x80000000u, "high");
  EXPECT_EQ(c.maxIndex, 7);
  EXPECT_EQ(*c.Get(0x80000000u), "high");
  c.Clear();
  EXPECT_EQ(c.Get(3), nullptr);
  EXPECT_EQ(c.Count(), 8u);
}
