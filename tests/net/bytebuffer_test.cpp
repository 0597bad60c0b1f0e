/*
 * Pins down how a byte buffer stores, grows, reads and shares its bytes, including its answers to
 * short input and positions out of range. Two cursors carry the state: writes append at the write
 * position, and reads advance the read position but never pass the write position. The tests build
 * a buffer from literal bytes or by writing, then compare positions, capacity and content. The
 * last ones deal with where the storage lies in memory, and run a merged reset beside the separate
 * steps it must match.
 */
#include "net/ByteBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Log.h"

using namespace OvyraExtend::Game::Network;

namespace {
ByteArrayRef Arr(std::vector<uint8_t> v) { return ByteArray::From(v); }
// Copies from the start of the storage up to the write position. The read position plays no part,
// so bytes already read are included.
std::vector<uint8_t> Written(const ByteBuffer& b) {
  return std::vector<uint8_t>(b.Data(), b.Data() + b.WritePosition());
}
// Silences the log echo during a test. TearDown switches it on whatever its state was before.
struct Quiet : ::testing::Test {
  void SetUp() override { OvyraEngine::Debug::SetEcho(false); }
  void TearDown() override { OvyraEngine::Debug::SetEcho(true); }
};
using ByteBufferTest = Quiet;
}  // namespace

// Capacity here is (bytes / step + 1) * step, with a step of 32 when the granularity is zero or
// negative. So 31 bytes give 32, 32 bytes give 64, and 16 bytes in steps of 16 give 32.
TEST_F(ByteBufferTest, GrowsInWholeStepsWithOneStepMoreOnExactMultiples) {
  struct Case { int granularity; int bytes; int capacity; } cases[] = {
      {0, 1, 32}, {0, 32, 64}, {0, 31, 32}, {-5, 33, 64}, {131072, 10, 131072}, {16, 16, 32},
  };
  for (auto c : cases) {
    ByteBuffer b;
    b.SetGranularity(c.granularity);
    std::vector<uint8_t> data(c.bytes, 7);
    // The single byte goes through WriteByte, so both ways of writing are held to the same growth
    // rule.
    if (c.bytes == 1) b.WriteByte(7); else b.WriteBytes(data.data(), c.bytes, 0, c.bytes);
    EXPECT_EQ(b.Capacity(), c.capacity) << c.granularity << "/" << c.bytes;
    EXPECT_EQ(b.WritePosition(), c.bytes);
  }
}

TEST_F(ByteBufferTest, FixedWidthValuesAreLittleEndianAndRoundTrip) {
  ByteBuffer b;
  b.WriteShort(-2);
  b.WriteUInt(0x12345678u);
  b.WriteDouble(1.0);
  b.WriteSByte(-128);
  b.WriteULong(0x0102030405060708ull);
  // Low byte first: -2 is 0xFFFE and gives FE FF, the double 1.0 is 0x3FF0000000000000 and ends in
  // F0 3F, and -128 is the single byte 80.
  EXPECT_EQ(Written(b), (std::vector<uint8_t>{0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x80,
                                              8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(b.ReadShort(), -2);
  EXPECT_EQ(b.ReadUInt(), 0x12345678u);
  EXPECT_EQ(b.ReadDouble(), 1.0);
  EXPECT_EQ(b.ReadSByte(), -128);
  // Written as unsigned and read as signed: the eight bytes are the same, and the value fits both
  // types.
  EXPECT_EQ(b.ReadLong(), 0x0102030405060708ll);
  EXPECT_EQ(b.UnReadCount(), 0);

  ByteBuffer f(Arr({0x00, 0x00, 0x80, 0x3F}), true);
  EXPECT_EQ(f.ReadFloat(), 1.0f);
}

TEST_F(ByteBufferTest, ShortReadsFillWithZeroAndStopAtTheWritePosition) {
  ByteBuffer b(Arr({0x34, 0x12}), true);
  // Only two of the four bytes exist; the missing high ones count as zero, giving 0x00001234. The
  // position stops at 2 instead of moving on by 4, and later reads leave it there.
  EXPECT_EQ(b.ReadUInt(), 0x1234u);
  EXPECT_EQ(b.ReadPosition(), b.WritePosition());
  EXPECT_EQ(b.ReadByte(), 0);
  EXPECT_EQ(b.ReadULong(), 0u);
  EXPECT_EQ(b.ReadPosition(), 2);

  ByteBuffer empty;
  EXPECT_EQ(empty.ReadByte(), 0);
  EXPECT_EQ(empty.ReadUInt(), 0u);
  EXPECT_EQ(empty.ReadString(), "");
}

TEST_F(ByteBufferTest, ReadStringDecodesUtf8AndPadsMissingBytesWithNul) {
  // The first two bytes are the length in bytes, low byte first. It says 5 but three follow, so
  // two NULs fill the string up to the stated length.
  ByteBuffer b(Arr({5, 0, 'a', 'b', 'c'}), true);
  EXPECT_EQ(b.ReadString(), std::string("abc\0\0", 5));

  // The length counts bytes, not characters: three for the first character and one for the x.
  ByteBuffer u(Arr({4, 0, 0xE4, 0xBD, 0xA0, 'x'}), true);
  EXPECT_EQ(u.ReadString(), "\xE4\xBD\xA0x");

  // Broken sequences come back as U+FFFD, like any UTF-8 decoder gives them.
  ByteBuffer bad(Arr({4, 0, 'a', 0xFF, 0xE4, 0xBD}), true);
  // FF yields one replacement character, and the cut-off pair E4 BD yields a single one for both
  // bytes.
  EXPECT_EQ(bad.ReadString(), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(ByteBufferTest, WriteBytesRanges) {
  auto five = Arr({1, 2, 3, 4, 5});
  ByteBuffer whole;
  // With offset 0, a length of 0 stands for the whole array, not for nothing.
  whole.WriteBytes(five.Get(), 0, 0);
  EXPECT_EQ(Written(whole), (std::vector<uint8_t>{1, 2, 3, 4, 5}));

  ByteBuffer clipped;
  // Ten bytes are asked for from offset 2, but only three remain, so the length is cut to 3.
  clipped.WriteBytes(five.Get(), 2, 10);
  EXPECT_EQ(Written(clipped), (std::vector<uint8_t>{3, 4, 5}));

  ByteBuffer outside;  // an offset past the array appends nothing and reads nothing outside it
  outside.WriteBytes(five.Get(), 9, 2);
  // A negative offset is not pulled up to 0; the call appends nothing.
  outside.WriteBytes(five.Get(), -1, 2);
  EXPECT_EQ(outside.WritePosition(), 0);
}

TEST_F(ByteBufferTest, AdoptingSharesTheArrayCopyingDoesNot) {
  auto a = Arr({1, 2, 3});
  ByteBuffer mono;
  // A length of 0 adopts the whole array, while the 2 used further down exposes just its first two
  // bytes.
  mono.Monopolize(a, 0);
  EXPECT_EQ(mono.WritePosition(), 3);
  ByteBuffer excl(a, true);
  // The flag decides ownership of the bytes: true shares the array, false copies it. The change
  // made to the array afterwards is what tells them apart.
  ByteBuffer copy(a, false);
  (*a)[0] = 9;
  EXPECT_EQ(mono.ReadByte(), 9);
  EXPECT_EQ(excl.ReadByte(), 9);
  EXPECT_EQ(copy.ReadByte(), 1);

  ByteBuffer part;
  part.Monopolize(a, 2);
  EXPECT_EQ(part.UnReadCount(), 2);

  // A length beyond the array would let reads leave it: clamped.
  ByteBuffer over;
  over.Monopolize(a, 50);
  EXPECT_EQ(over.WritePosition(), 3);

  ByteBuffer none(nullptr, true);
  EXPECT_EQ(none.WritePosition(), 0);
}

TEST_F(ByteBufferTest, ResetKeepsTheStorage) {
  ByteBuffer b;
  b.SetGranularity(256);
  b.WriteByte(1);
  ASSERT_EQ(b.Capacity(), 256);
  auto keep = b.Bytes();
  // The new bytes are copied into the 256 bytes already there; the array passed in is not adopted.
  b.Reset(Arr({4, 5}).Get());
  EXPECT_EQ(b.Capacity(), 256);
  EXPECT_EQ(b.Bytes(), keep);
  EXPECT_EQ(Written(b), (std::vector<uint8_t>{4, 5}));
  EXPECT_EQ(b.ReadPosition(), 0);
}

TEST_F(ByteBufferTest, ShrinkDropsTheReadBytes) {
  std::vector<uint8_t> ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  ByteBuffer b;
  b.WriteBytes(ten.data(), 10, 0, 10);
  b.ReadBytes(3);
  // Three of ten bytes are read, so the other seven move to the front and the read position
  // returns to 0.
  b.Shrink();
  EXPECT_EQ(b.ReadPosition(), 0);
  EXPECT_EQ(Written(b), (std::vector<uint8_t>{3, 4, 5, 6, 7, 8, 9}));
  int cap = b.Capacity();

  b.ReadBytes(7);
  // With everything read, both positions go back to 0 and the storage stays for the next write.
  b.Shrink();
  EXPECT_EQ(b.ReadPosition(), 0);
  EXPECT_EQ(b.WritePosition(), 0);
  EXPECT_EQ(b.Capacity(), cap);

  b.WriteByte(1);
  b.Shrink();  // nothing read: nothing changes
  EXPECT_EQ(b.WritePosition(), 1);
}

TEST_F(ByteBufferTest, PositionsSetOutsideTheBytesAreClamped) {
  ByteBuffer b(Arr({1, 2, 3, 4}), true);
  b.SetReadPosition(10);
  EXPECT_EQ(b.ReadPosition(), 4);
  EXPECT_EQ(b.UnReadCount(), 0);
  EXPECT_EQ(b.ReadByte(), 0);
  b.SetReadPosition(-3);
  EXPECT_EQ(b.ReadPosition(), 0);

  b.SetWritePosition(100);  // would let reads run past the storage
  // The limit is the capacity, which for an adopted array is its length, here 4.
  EXPECT_EQ(b.WritePosition(), 4);
  b.SetReadPosition(3);
  // The write position falls below the read position and pulls it along from 3 to 1, so the unread
  // count cannot turn negative.
  b.SetWritePosition(1);
  EXPECT_EQ(b.ReadPosition(), 1);
  EXPECT_EQ(b.UnReadCount(), 0);
}

TEST_F(ByteBufferTest, ReadBytesIntoAnArrayStaysInsideIt) {
  ByteBuffer b(Arr({1, 2, 3, 4, 5}), true);
  auto target = ByteArray::New(3);
  // The target's length limits the read: ten are asked for, three fit, and the position moves by
  // three only.
  b.ReadBytes(target.Get(), 10);
  EXPECT_EQ((std::vector<uint8_t>(target->Data(), target->Data() + 3)), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(b.ReadPosition(), 3);
  // This form returns an array of the requested length: the two bytes left, then zeros.
  auto rest = b.ReadBytes(4);
  EXPECT_EQ((std::vector<uint8_t>(rest->Data(), rest->Data() + 4)), (std::vector<uint8_t>{4, 5, 0, 0}));
  // A negative count gives an empty array, not null.
  EXPECT_EQ(b.ReadBytes(-1)->Length(), 0);
}

// A frame buffer keeps its payload's first byte on a boundary: when asked, when it grows,
// and when it held an array placed otherwise, with the written bytes unchanged throughout.
TEST_F(ByteBufferTest, AlignAtPlacesTheStorageAndKeepsTheWrittenBytes) {
  auto aligned = [](const ByteBuffer& b, int32_t at) {
    // The mask works as a remainder test because the alignment is a power of two.
    return (reinterpret_cast<uintptr_t>(b.Data() + at) & (ByteArray::Alignment - 1)) == 0;
  };
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ByteArray::New(5)->Data()) % ByteArray::Alignment, 0u);
  // Indexes beyond the seven written bytes are valid too: they name the address where a later
  // payload byte will lie.
  for (int32_t at : {0, 1, 9, 63, 64, 100}) {
    SCOPED_TRACE(at);
    ByteBuffer b(Arr({1, 2, 3, 4, 5, 6, 7}), true);
    b.AlignAt(at);
    EXPECT_TRUE(aligned(b, at));
    EXPECT_EQ(Written(b), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
    std::vector<uint8_t> more(300, 9);
    b.WriteBytes(more.data(), 300, 0, 300);
    EXPECT_TRUE(aligned(b, at));
    // 7 + 300 = 307. The checks on index 6 and 306 cover the last old byte and the last new one.
    EXPECT_EQ(b.WritePosition(), 307);
    EXPECT_EQ(b.Data()[6], 7);
    EXPECT_EQ(b.Data()[306], 9);
  }
  ByteBuffer empty;
  empty.AlignAt(9);
  empty.WriteByte(1);
  EXPECT_TRUE(aligned(empty, 9));
}

// Taking a buffer for a whole message ends where reset, placement, room and length one by
// one end: the same capacity, positions and placement, from every starting state, and
// again on a buffer that already fits (which keeps its storage).
TEST_F(ByteBufferTest, ResetForWriteEndsLikeTheStepsItMerges) {
  struct Case {
    const char* name;
    // Run on two separate buffers, so both ways of resetting begin from the same state.
    std::function<void(ByteBuffer&)> setUp;
    int32_t size, index;
  } cases[] = {
      {"fresh", [](ByteBuffer&) {}, 100, 9},
      {"adopted, placed otherwise", [](ByteBuffer& b) { b = ByteBuffer(ByteArray::New(300), true); }, 120, 9},
      {"placed, room to spare", [](ByteBuffer& b) { b.AlignAt(9); b.requireSpace(500); b.WriteByte(3); }, 200, 9},
      {"placed, too small", [](ByteBuffer& b) { b.AlignAt(9); b.requireSpace(40); }, 41, 9},
      {"placed for another index", [](ByteBuffer& b) { b.AlignAt(4); b.requireSpace(400); }, 60, 9},
      {"placed, then handed an array", [](ByteBuffer& b) { b.AlignAt(9); b.Monopolize(ByteArray::New(300), 0); }, 90, 9},
      {"read part way", [](ByteBuffer& b) { b.WriteUInt(7); b.WriteUInt(8); b.ReadUInt(); }, 9, 9},
      {"coarse steps", [](ByteBuffer& b) { b.SetGranularity(1000); }, 1001, 9},
      {"exactly full", [](ByteBuffer& b) { b.AlignAt(9); b.requireSpace(64); }, 64, 9},
      {"nothing", [](ByteBuffer&) {}, 0, 9},
      {"at byte 0", [](ByteBuffer& b) { b.requireSpace(10); }, 10, 0},
  };
  // The two buffers have different storage, so addresses are not compared; instead the merged one
  // must have the byte at index on a boundary. An empty buffer has no storage to check.
  auto sameState = [](const ByteBuffer& got, const ByteBuffer& want, int32_t index) {
    EXPECT_EQ(got.Capacity(), want.Capacity());
    EXPECT_EQ(got.WritePosition(), want.WritePosition());
    EXPECT_EQ(got.ReadPosition(), want.ReadPosition());
    if (got.Capacity() > 0) {
      EXPECT_EQ((reinterpret_cast<uintptr_t>(got.Data() + index) & (ByteArray::Alignment - 1)), 0u);
    }
  };
  // The order matters: the placement is set before room is made, and the write position comes last
  // because it is clamped to the capacity.
  auto steps = [](ByteBuffer& b, int32_t size, int32_t index) {
    b.Reset();
    b.AlignAt(index);
    b.requireSpace(size);
    b.SetWritePosition(size);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteBuffer merged, stepwise;
    c.setUp(merged);
    c.setUp(stepwise);
    uint8_t* storage = merged.ResetForWrite(c.size, c.index);
    steps(stepwise, c.size, c.index);
    EXPECT_EQ(storage, merged.Data());
    sameState(merged, stepwise, c.index);

    // Again, smaller and part read: the storage stays.
    merged.ReadByte();
    stepwise.ReadByte();
    // Half the size, such as 100 to 50 or 9 to 4, always fits in what the first call provided, so
    // the same pointer must come back.
    const int32_t again = c.size / 2;
    EXPECT_EQ(merged.ResetForWrite(again, c.index), storage);
    steps(stepwise, again, c.index);
    sameState(merged, stepwise, c.index);

    // Growing past it afterwards keeps the placement.
    merged.WriteBytes(std::vector<uint8_t>(700, 5).data(), 700, 0, 700);
    stepwise.WriteBytes(std::vector<uint8_t>(700, 5).data(), 700, 0, 700);
    sameState(merged, stepwise, c.index);
  }
}
