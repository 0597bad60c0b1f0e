// The value and line modules on their wire formats, through the registry.
#include <cmath>

#include "tests/actors/actor_fixture.h"

using namespace actor_fixture;

namespace {

// Every writer returns the body itself, so a message reads as one chain in wire order. The comma
// drops the write's own result.
struct Body {
  ByteBuffer b;
  Body& u8(uint8_t v) { return b.WriteByte(v), *this; }
  Body& u16(uint16_t v) { return b.WriteUShort(v), *this; }
  Body& i16(int16_t v) { return b.WriteShort(v), *this; }
  Body& u32(uint32_t v) { return b.WriteUInt(v), *this; }
  Body& i32(int32_t v) { return b.WriteInt(v), *this; }
  // The read position goes back to the start here, so parsing begins at the command byte.
  ByteBuffer& buf() {
    b.SetReadPosition(0);
    return b;
  }
};

class Modules : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    // The bodies below name this actor by id 9, right after the command byte.
    a = Make(9);
  }
  void Value(Body& body) { ValueModule::OnValueCmd(body.buf()); }
  void Line(Body& body) { LineModule::OnLineCmd(body.buf()); }
  Monster* a = nullptr;
};

TEST_F(Modules, ValueSyncReplacesTheWholeSetAndReusesALargerTable) {
  Body first;
  // Command 1 carries the actor id, the table size 10, the entry count 2, then index and value
  // pairs. Values travel in thousandths: 2000 reads back as 2.0 and -250 as -0.25.
  first.u8(1).u32(9).u16(10).u16(2).u16(3).i32(2000).u16(7).i32(-250);
  Value(first);
  ValueModule& v = *a->valueModule;
  EXPECT_EQ(v.GetValue(3), 2.0f);
  EXPECT_EQ(v.GetValue(7), -0.25f);
  for (int i : {0, 9, 10, -1}) EXPECT_TRUE(std::isnan(v.GetValue(i))) << i;
  Body second;
  second.u8(1).u32(9).u16(4).u16(1).u16(1).i32(1000);
  Value(second);
  // The second sync asks for 4 slots, yet the table of 10 stays and its old entries are blanked,
  // so index 7 is NaN again.
  EXPECT_EQ(v.values->size(), 10u);
  EXPECT_EQ(v.GetValue(1), 1.0f);
  EXPECT_TRUE(std::isnan(v.GetValue(7)));
  Body clear;
  // An entry count of zero drops the table itself, whatever size is sent with it.
  clear.u8(1).u32(9).u16(4).u16(0);
  Value(clear);
  EXPECT_FALSE(v.values);
  EXPECT_TRUE(std::isnan(v.GetValue(1)));
}

TEST_F(Modules, SkillValuesAreOneBasedAndOddInputIsContained) {
  Body body;
  // Command 3 sends one skill, id 12, with two values. Position 1 gives 500 / 1000 = 0.5, position
  // 0 answers 0, and a position past the end or an unknown skill gives NaN.
  body.u8(3).u32(9).u8(1).u16(12).u8(2).i32(500).i32(2000);
  Value(body);
  ValueModule& v = *a->valueModule;
  EXPECT_EQ(v.GetSkillValue(12, 0), 0.0f);
  EXPECT_EQ(v.GetSkillValue(12, 1), 0.5f);
  EXPECT_EQ(v.GetSkillValue(12, 2), 2.0f);
  EXPECT_TRUE(std::isnan(v.GetSkillValue(12, 3)));
  EXPECT_TRUE(std::isnan(v.GetSkillValue(13, 1)));

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  Body two, unknown, outside, shortBody, stranger;
  two.u8(2).u32(9).u16(12).u8(1).i32(7);
  unknown.u8(9).u32(9);
  outside.u8(1).u32(9).u16(2).u16(1).u16(500).i32(1000);  // index beyond the table
  shortBody.u8(1).u32(9).u16(4).u16(60000).u16(1).i32(3000);  // the count promises more
  stranger.u8(1).u32(12345).u16(4).u16(1).u16(1).i32(1000);
  // None of these three may touch actor 9: its skill value stays 0.5 and no value table appears.
  for (Body* b : {&two, &unknown, &stranger}) Value(*b);
  EXPECT_EQ(v.GetSkillValue(12, 1), 0.5f);
  EXPECT_FALSE(v.values);
  // The table of 2 is made, but index 500 is not stored and does not make it grow.
  Value(outside);
  EXPECT_EQ(v.values->size(), 2u);
  EXPECT_TRUE(std::isnan(v.GetValue(0)));
  Value(shortBody);
  EXPECT_FLOAT_EQ(v.GetValue(1), 3.0f);
}

TEST_F(Modules, LinesAddRemoveAndSync) {
  Body add;
  add.u8(1).u32(9).u32(100).u16(3).u32(77);
  Line(add);
  ASSERT_EQ(a->lineModule->GetLines().size(), 1u);
  EXPECT_EQ(a->lineModule->GetLines()[0].destId, 77u);
  Body unknown;
  unknown.u8(2).u32(9).u32(555);
  Line(unknown);
  EXPECT_EQ(a->lineModule->GetLines().size(), 1u);
  Body sync;
  sync.u8(3).u32(9).i16(2).u32(1).u16(1).u32(2).u32(2).u16(2).u32(3);
  Line(sync);
  EXPECT_EQ(a->lineModule->GetLines().size(), 2u);
  Body remove;
  remove.u8(2).u32(9).u32(1);
  Line(remove);
  ASSERT_EQ(a->lineModule->GetLines().size(), 1u);
  EXPECT_EQ(a->lineModule->GetLines()[0].lineId, 2u);

  struct Case {
    int16_t count;
    int entries;
    size_t lines;
  };
  // Zero and negative counts empty the list; a count beyond the body stops at the body.
  const Case cases[] = {{0, 0, 0}, {-5, 1, 0}, {30000, 2, 2}};
  for (const Case& c : cases) {
    Body b;
    b.u8(3).u32(9).i16(c.count);
    for (int i = 0; i < c.entries; ++i) b.u32(10 + i).u16(1).u32(5);
    Line(b);
    EXPECT_EQ(a->lineModule->GetLines().size(), c.lines) << c.count;
  }
}

}  // namespace
