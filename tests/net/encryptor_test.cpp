#include "net/PacketEncryptor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "net/GameConnection.h"
#include "net/GateProtocol.h"
#include "tools/gatesim/GateSim.h"

using namespace OvyraExtend::Game::Network;
namespace GP = GateProtocol;
using GateSimulator::GateCodec;

namespace {
std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 r(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(r());
  return v;
}
// The check as the byte-at-a-time loop defines it.
uint16_t ReferenceCheck(const std::vector<uint8_t>& p, uint16_t key) {
  uint8_t a = GP::CheckSeedA, b = GP::CheckSeedB;
  for (uint8_t x : p) {
    a ^= x;
    b ^= a;
  }
  return static_cast<uint16_t>(((b << 8) | a) ^ key ^ GP::CheckMask);
}
// The payload scramble as the word-at-a-time loop defines it.
std::vector<uint8_t> ReferenceScramble(std::vector<uint8_t> p, uint32_t key) {
  const int32_t size = static_cast<int32_t>(p.size());
  int32_t off = 0;
  if (size >= 5) {
    uint32_t c = static_cast<uint32_t>(size) ^ key ^ GP::PayloadSeed;
    for (int32_t j = 0; j < (size - 1) / 4; ++j, off += 4) {
      uint32_t w;
      std::memcpy(&w, p.data() + off, 4);
      c ^= key ^ w;
      std::memcpy(p.data() + off, &c, 4);
    }
  }
  for (; off < size; ++off) p[off] ^= static_cast<uint8_t>(key) ^ GP::OutgoingTail;
  return p;
}
}  // namespace

TEST(PacketEncryptor, ClientPayloadRoundTripsThroughTheGateForEverySizeThatMatters) {
  for (int size : {0, 1, 4, 5, 8, 9, 13, 100, 2048, 65535}) {
    auto plain = RandomBytes(static_cast<size_t>(size), static_cast<uint32_t>(size) + 1);
    auto data = plain;
    uint32_t index = 0xA1B2C3D4u + static_cast<uint32_t>(size);
    PacketEncryptor::EncryptClientPacket(data.data(), size, index);
    if (size > 0) {
      EXPECT_NE(data, plain) << size;
    }
    GateCodec::DecryptClientPayload(data.data(), size, index);
    EXPECT_EQ(data, plain) << size;
  }
}

TEST(PacketEncryptor, ChainedWordsAndTailBytesByLength) {
  // Which bytes a change of key reaches tells words from tail: the tail takes the low key
  // byte only, chained words the whole key.
  struct Case { int size; int words; } cases[] = {{4, 0}, {5, 1}, {8, 1}, {9, 2}, {12, 2}, {13, 3}};
  for (auto c : cases) {
    std::vector<uint8_t> a(c.size, 0), b(c.size, 0);
    PacketEncryptor::EncryptClientPacket(a.data(), c.size, 0x00000001u);
    PacketEncryptor::EncryptClientPacket(b.data(), c.size, 0x01000001u);  // same low byte
    for (int i = 0; i < c.size; ++i) {
      bool inWord = i < 4 * c.words;
      if (inWord && (i / 4) % 2 == 0 && i % 4 == 3) {
        EXPECT_EQ(a[i], b[i]) << c.size << " byte " << i;  // key cancels in odd-placed words
      } else if (inWord && i % 4 == 3) {
        EXPECT_NE(a[i], b[i]) << c.size << " byte " << i;
      } else if (!inWord) {
        EXPECT_EQ(a[i], b[i]) << c.size << " tail byte " << i;
      }
    }
  }
}

TEST(PacketEncryptor, SamePayloadUnderTwoIndexesSharesOnlyTheFirstWord) {
  auto plain = RandomBytes(11, 5);
  auto a = plain, b = plain;
  PacketEncryptor::EncryptClientPacket(a.data(), 11, 1000);
  PacketEncryptor::EncryptClientPacket(b.data(), 11, 1003);
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + 4, b.begin()));
  EXPECT_FALSE(std::equal(a.begin() + 4, a.begin() + 8, b.begin() + 4));
  EXPECT_FALSE(std::equal(a.begin() + 8, a.end(), b.begin() + 8));
}

TEST(PacketEncryptor, CheckMatchesTheByteLoopAndDependsOnOrder) {
  std::mt19937 r(7);
  for (int i = 0; i < 300; ++i) {
    size_t n = i < 40 ? static_cast<size_t>(i) : r() % 3000;
    auto p = RandomBytes(n, static_cast<uint32_t>(i));
    uint16_t key = static_cast<uint16_t>(r());
    ASSERT_EQ(PacketEncryptor::CalcPacketDataVerify(p.data(), static_cast<int32_t>(n), key), ReferenceCheck(p, key)) << n;
  }
  std::vector<uint8_t> x{1, 2, 3, 4}, y{1, 3, 2, 4};
  uint16_t cx = PacketEncryptor::CalcPacketDataVerify(x.data(), 4, 0);
  uint16_t cy = PacketEncryptor::CalcPacketDataVerify(y.data(), 4, 0);
  EXPECT_EQ(cx & 0xFF, cy & 0xFF);
  EXPECT_NE(cx >> 8, cy >> 8);
  EXPECT_EQ(PacketEncryptor::CalcPacketDataVerify(nullptr, 0, 0x1234), ReferenceCheck({}, 0x1234));
}

TEST(PacketEncryptor, IndexScrambleAndGateKey) {
  for (uint32_t v : {0u, 1u, 0x80u, 0xDEADBEEFu, 0xFFFFFFFFu})
    EXPECT_EQ(PacketEncryptor::MixIndexBytes(PacketEncryptor::MixIndexBytes(v)), v);
  for (int size : {0, 1, 65535}) {
    uint32_t s = PacketEncryptor::EncrpytPacketIndex(123456u, 0xBEEF, size);
    EXPECT_EQ(GateCodec::UnscrambleIndex(s, 0xBEEF, size), 123456u);
  }
  uint32_t k = PacketEncryptor::DecrpytGateKey(0x42, 0x0102);
  EXPECT_EQ(k, 0x42424242u ^ 0x01020102u ^ GP::IndexMask);
}

TEST(PacketEncryptor, IncomingDescrambleIsItsOwnInverse) {
  for (int size : {0, 1, 7, 8, 9, 65535}) {
    auto plain = RandomBytes(static_cast<size_t>(size), 3);
    auto d = plain;
    uint32_t key = PacketEncryptor::DecrpytGateKey(0x9C, static_cast<uint16_t>(size));
    PacketEncryptor::DecryptGatePacket(d.data(), size, key);
    for (int i = 0; i < size; ++i)
      ASSERT_EQ(d[i], plain[i] ^ (static_cast<uint8_t>(key) ^ GP::IncomingByte)) << i;
    PacketEncryptor::DecryptGatePacket(d.data(), size, key);
    EXPECT_EQ(d, plain);
  }
}

TEST(PacketEncryptor, PacketIndexRisesByOneToTheStepMaximum) {
  PacketEncryptor e(12345);
  uint32_t last = e.GetPacketIndex();
  bool sawOne = false, sawMax = false;
  for (int i = 0; i < 2000; ++i) {
    uint32_t v = e.GetPacketIndex();
    uint32_t step = v - last;
    ASSERT_GE(step, 1u);
    ASSERT_LE(step, GP::StepMax);
    sawOne |= step == 1;
    sawMax |= step == GP::StepMax;
    last = v;
  }
  EXPECT_TRUE(sawOne);
  EXPECT_TRUE(sawMax);
}

// Whole frames against the loops that define them, over random payloads at every length
// up to a few words past each vector width and at random lengths to the maximum, with the
// caller's payload and the frame at every alignment; then back through the gate.
TEST(PacketEncryptor, FramesMatchTheDefiningLoopsByteForByte) {
  std::mt19937 r(2024);
  std::vector<int32_t> sizes;
  for (int32_t n = 0; n <= 300; ++n) sizes.push_back(n);
  for (int32_t n : {2047, 2048, 2049, 16383, 16384, 16385, GP::MaxPayload}) sizes.push_back(n);
  for (int i = 0; i < 60; ++i) sizes.push_back(static_cast<int32_t>(r() % (GP::MaxPayload + 1)));
  for (int32_t n : sizes) {
    SCOPED_TRACE(n);
    const auto plain = RandomBytes(static_cast<size_t>(n), r());
    const uint16_t key = static_cast<uint16_t>(r());
    const uint32_t seed = r();
    const size_t shift = r() % 32;
    std::vector<uint8_t> store(static_cast<size_t>(n) + 64);
    uint8_t* payload = store.data() + shift;
    if (n > 0) std::memcpy(payload, plain.data(), static_cast<size_t>(n));

    PacketEncryptor refIndexes(seed), enc(seed);
    const uint32_t index = refIndexes.GetPacketIndex();
    const uint16_t check = ReferenceCheck(plain, key);
    const auto scrambled = ReferenceScramble(plain, index);
    std::vector<uint8_t> expected(9);
    expected[0] = static_cast<uint8_t>(Clt2GateProtocol::eLuaPacket);
    PacketEncryptor::GetBytes(expected.data(), PacketEncryptor::EncrpytPacketIndex(index, key, n), 1);
    expected[5] = static_cast<uint8_t>(check);
    expected[6] = static_cast<uint8_t>(check >> 8);
    expected[7] = static_cast<uint8_t>(n);
    expected[8] = static_cast<uint8_t>(n >> 8);
    expected.insert(expected.end(), scrambled.begin(), scrambled.end());

    ByteBuffer frame;
    GameConnection::BuildFrame(enc, key, payload, n, Clt2GateProtocol::eLuaPacket, frame);
    ASSERT_EQ(std::vector<uint8_t>(frame.Data(), frame.Data() + frame.WritePosition()), expected);
    ASSERT_TRUE(std::equal(scrambled.begin(), scrambled.end(), payload));  // the caller's bytes too

    // The gate, with the frame at some other alignment.
    std::vector<uint8_t> gate(expected.size() + 32);
    const size_t at = r() % 32;
    std::memcpy(gate.data() + at, expected.data(), expected.size());
    GateSimulator::ClientFrame header;
    uint8_t* got = nullptr;
    int32_t gotSize = -1;
    ASSERT_EQ(GateCodec::DecodeInPlace(std::span<uint8_t>(gate.data() + at, expected.size()), key, header, &got,
                                       &gotSize),
              9 + n);
    EXPECT_EQ(header.index, index);
    EXPECT_EQ(header.check, check);
    EXPECT_TRUE(header.checkOk);
    ASSERT_EQ(gotSize, n);
    ASSERT_TRUE(std::equal(plain.begin(), plain.end(), got));

    // A flipped bit in the last byte (always a tail byte, so only its plain byte changes)
    // fails the check.
    if (n > 0) {
      std::memcpy(gate.data() + at, expected.data(), expected.size());
      gate[at + 8 + static_cast<size_t>(n)] ^= static_cast<uint8_t>(1u << (r() % 8));
      GateCodec::DecodeInPlace(std::span<uint8_t>(gate.data() + at, expected.size()), key, header, &got, &gotSize);
      EXPECT_FALSE(header.checkOk);
    }
  }
}

// Each entry point of both directions against the defining loops, with the payload, the
// copy and the gate's bytes each at its own alignment, and the bytes around them untouched:
// the wide paths place their first and last blocks over words the blocks inside also reach,
// and write the tail bytes as one word with the last word's top bytes.
TEST(PacketEncryptor, WidePathsMatchTheDefiningLoopsAtAnyAlignment) {
  constexpr uint8_t kGuard = 0xC5;
  constexpr size_t kRoom = 40;  // 32 bytes of play for the start, the rest after the end
  std::mt19937 r(4099);
  std::vector<int32_t> sizes;
  for (int32_t n = 0; n <= 400; ++n) sizes.push_back(n);
  for (int32_t n : {2047, 2048, 2049, 16383, 16384, 16385, GP::MaxPayload}) sizes.push_back(n);
  auto placed = [&](std::vector<uint8_t>& store, const std::vector<uint8_t>& bytes) {
    store.assign(bytes.size() + kRoom, kGuard);
    uint8_t* at = store.data() + r() % 32;
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    return at;
  };
  // The bytes before and after [at, at + n) still hold the guard.
  auto untouchedAround = [&](const std::vector<uint8_t>& store, const uint8_t* at, int32_t n) {
    const size_t lead = static_cast<size_t>(at - store.data());
    for (size_t i = 0; i < store.size(); ++i)
      if ((i < lead || i >= lead + static_cast<size_t>(n)) && store[i] != kGuard) return false;
    return true;
  };
  for (int32_t n : sizes) {
    SCOPED_TRACE(n);
    const auto plain = RandomBytes(static_cast<size_t>(n), r());
    const uint32_t index = r();
    const uint16_t key = static_cast<uint16_t>(r());
    const auto scrambled = ReferenceScramble(plain, index);
    const uint16_t check = ReferenceCheck(plain, key);
    std::vector<uint8_t> a, b, gate;

    uint8_t* alone = placed(a, plain);
    PacketEncryptor::EncryptClientPacket(alone, n, index);
    ASSERT_TRUE(std::equal(scrambled.begin(), scrambled.end(), alone));
    ASSERT_TRUE(untouchedAround(a, alone, n));

    uint8_t* payload = placed(a, plain);
    uint8_t* copy = placed(b, std::vector<uint8_t>(static_cast<size_t>(n), kGuard));
    ASSERT_EQ(PacketEncryptor::EncryptClientPacket(payload, n, index, copy, key), check);
    ASSERT_TRUE(std::equal(scrambled.begin(), scrambled.end(), payload));
    ASSERT_TRUE(std::equal(scrambled.begin(), scrambled.end(), copy));
    ASSERT_TRUE(untouchedAround(a, payload, n));
    ASSERT_TRUE(untouchedAround(b, copy, n));

    uint8_t* incoming = placed(gate, scrambled);
    ASSERT_EQ(GateCodec::DecryptClientPayload(incoming, n, index, key), check);
    ASSERT_TRUE(std::equal(plain.begin(), plain.end(), incoming));
    ASSERT_TRUE(untouchedAround(gate, incoming, n));
  }
}
