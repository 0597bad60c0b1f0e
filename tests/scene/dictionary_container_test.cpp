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

// Records handed out stay where they are while the table fills, near indices and far ones.
TEST(DictionaryContainer, RecordsStayPutAndFarIndicesAreKept) {
  DictionaryContainer<std::string> c;
  c.Set(1, "one");
  const std::string* first = c.Get(1);
  c.Set(5000000, "far");  // far past the others
  for (uint32_t i = 2; i < 20000; ++i) c.Set(i, std::to_string(i));
  EXPECT_EQ(c.Get(1), first);
  EXPECT_EQ(*first, "one");
  EXPECT_EQ(*c.Get(5000000), "far");
  EXPECT_EQ(*c.Get(19999), "19999");
  EXPECT_EQ(c.Get(20000), nullptr);
  EXPECT_EQ(c.Get(4999999), nullptr);
  // A far index the near ones have since grown past is still one record: replacing it
  // changes the record already handed out.
  DictionaryContainer<std::string> d;
  d.Set(3000, "early");
  const std::string* early = d.Get(3000);
  for (uint32_t i = 0; i < 4000; ++i)
    if (i != 3000) d.Set(i, "x");
  d.Set(3000, "late");
  EXPECT_EQ(d.Get(3000), early);
  EXPECT_EQ(*early, "late");
  EXPECT_EQ(d.Count(), 4000u);
}
