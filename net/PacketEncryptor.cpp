#include "net/PacketEncryptor.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define OVYRA_X86_DISPATCH 1
#endif

#include "engine/core/Clock.h"
#include "net/GateProtocol.h"

namespace OvyraExtend::Game::Network {
namespace GP = GateProtocol;
#if OVYRA_X86_DISPATCH
const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

namespace {
inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;  // little-endian host: the wire order
}
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline void Store64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the word paths assume a little-endian host");

#if OVYRA_X86_DISPATCH
inline bool HasAvx2() { return kHasAvx2; }

inline uint32_t FoldLanes(__m128i x) {
  x = _mm_xor_si128(x, _mm_shuffle_epi32(x, 0x4E));
  x = _mm_xor_si128(x, _mm_shuffle_epi32(x, 0xB1));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(x));
}

__attribute__((target("avx2"))) inline __m256i LoadBlock(const uint8_t* p, int32_t word) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4 * word));
}
__attribute__((target("avx2"))) inline void StoreBlock(uint8_t* p, int32_t word, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 4 * word), v);
}

// The running xor of a block's eight words from its first, xor startAndKeys (the running
// value before the block, and the key in the lanes whose count from the run's start is odd).
__attribute__((target("avx2"))) inline __m256i PrefixBlock(__m256i v, __m256i startAndKeys) {
  __m256i prefix = _mm256_xor_si256(v, _mm256_bslli_epi128(v, 4));
  prefix = _mm256_xor_si256(prefix, _mm256_bslli_epi128(prefix, 8));
  // The low half's total carried into the high half.
  const __m256i lowTotal = _mm256_permute2x128_si256(_mm256_shuffle_epi32(prefix, 0xFF), prefix, 0x08);
  return _mm256_xor_si256(_mm256_xor_si256(prefix, lowTotal), startAndKeys);
}

// Lane tables of the last, partial block, read from an offset of the words it adds.
alignas(64) constexpr int32_t kLaneFromAbove[16] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7};
alignas(64) constexpr int32_t kNewLanes[16] = {0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1};
alignas(64) constexpr int32_t kEveryOther[9] = {-1, 0, -1, 0, -1, 0, -1, 0, -1};

// The sums of eight plain words ending at each word of a block, from the pair sums ending
// at each of its words and at each word of the block below.
__attribute__((target("avx2"))) inline __m256i SumOfEight(__m256i pairs, __m256i pairsBelow) {
  const __m256i pairsFourLower = _mm256_permute2x128_si256(pairsBelow, pairs, 0x21);
  const __m256i twoPairs = _mm256_xor_si256(pairs, pairsFourLower);
  const __m256i twoPairsFourLower = _mm256_xor_si256(pairsFourLower, pairsBelow);
  return _mm256_xor_si256(twoPairs, _mm256_alignr_epi8(twoPairs, twoPairsFourLower, 8));
}

// All the words (at least eight), eight per step. The key: word j of a run takes it j+1
// times, so it stays in the even words of every eight-word block; the first block carries
// it. From the second block on, each scrambled word is the one eight below xor the eight
// plain words ending at it (the key's share is the same at both), so the chain from block
// to block is one xor. That sum of eight is built from the pair sums (one load a word
// lower): the pairs four words lower take one lane swap with the block below, and the
// pairs two words lower an in-lane shift of the sums over four pairs, whose lower half the
// block below gives by one xor. Swaps across the lanes cost the most, so a block takes
// one. Four blocks a step, their loads ahead of their stores: the pair loads read the last
// plain word of the block below, so a block goes back into the caller's bytes after the
// loads of the block above it. The words past the last whole block are the last eight
// words again, their new lanes a prefix from the last scrambled word, the others that
// word's block moved down. Returns the last running value.
template <bool kCopy>
__attribute__((target("avx2"))) inline uint32_t ChainAvx2(uint8_t* buffer, int32_t words, uint32_t key, uint32_t start,
                                                   uint8_t* copyTo) {
  const __m256i keys = _mm256_set1_epi32(static_cast<int>(key));
  const __m256i firstPlain = LoadBlock(buffer, 0);
  __m256i out = PrefixBlock(firstPlain, _mm256_xor_si256(_mm256_set1_epi32(static_cast<int>(start)),
                                                         _mm256_blend_epi32(_mm256_setzero_si256(), keys, 0x55)));
  if constexpr (kCopy) StoreBlock(copyTo, 0, out);
  // The pair sums of the first block; lanes 0 and 1 are never read.
  __m256i pairsBelow =
      _mm256_xor_si256(firstPlain, _mm256_permutevar8x32_epi32(firstPlain, _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6)));
  __m256i pending = out;
  int32_t j = 8;
  for (; j + 32 <= words; j += 32) {
    const __m256i pairsA = _mm256_xor_si256(LoadBlock(buffer, j), LoadBlock(buffer, j - 1));
    const __m256i pairsB = _mm256_xor_si256(LoadBlock(buffer, j + 8), LoadBlock(buffer, j + 7));
    const __m256i pairsC = _mm256_xor_si256(LoadBlock(buffer, j + 16), LoadBlock(buffer, j + 15));
    const __m256i pairsD = _mm256_xor_si256(LoadBlock(buffer, j + 24), LoadBlock(buffer, j + 23));
    __m256i eightA = SumOfEight(pairsA, pairsBelow);
    __m256i eightB = SumOfEight(pairsB, pairsA);
    __m256i eightC = SumOfEight(pairsC, pairsB);
    __m256i eightD = SumOfEight(pairsD, pairsC);
    // Kept whole, so that the chain is one xor a block (left to itself the compiler chains two).
    __asm__("" : "+x"(eightA), "+x"(eightB), "+x"(eightC), "+x"(eightD));
    StoreBlock(buffer, j - 8, pending);
    const __m256i outA = _mm256_xor_si256(out, eightA);
    StoreBlock(buffer, j, outA);
    if constexpr (kCopy) StoreBlock(copyTo, j, outA);
    const __m256i outB = _mm256_xor_si256(outA, eightB);
    StoreBlock(buffer, j + 8, outB);
    if constexpr (kCopy) StoreBlock(copyTo, j + 8, outB);
    const __m256i outC = _mm256_xor_si256(outB, eightC);
    StoreBlock(buffer, j + 16, outC);
    if constexpr (kCopy) StoreBlock(copyTo, j + 16, outC);
    out = _mm256_xor_si256(outC, eightD);
    if constexpr (kCopy) StoreBlock(copyTo, j + 24, out);
    pending = out;
    pairsBelow = pairsD;
  }
  for (; j + 8 <= words; j += 8) {
    const __m256i pairs = _mm256_xor_si256(LoadBlock(buffer, j), LoadBlock(buffer, j - 1));
    __m256i eight = SumOfEight(pairs, pairsBelow);
    __asm__("" : "+x"(eight));
    StoreBlock(buffer, j - 8, pending);
    out = _mm256_xor_si256(out, eight);
    if constexpr (kCopy) StoreBlock(copyTo, j, out);
    pending = out;
    pairsBelow = pairs;
  }
  const int32_t added = words - j;
  if (added > 0) {
    // Read before the pending block goes back: its plain words are among the last eight.
    const __m256i fresh = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kNewLanes + added));
    const __m256i lastRun = _mm256_permutevar8x32_epi32(out, _mm256_set1_epi32(7));
    const __m256i keyLanes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kEveryOther + (added & 1)));
    const __m256i grown = PrefixBlock(_mm256_and_si256(LoadBlock(buffer, words - 8), fresh),
                                      _mm256_xor_si256(lastRun, _mm256_and_si256(keys, keyLanes)));
    const __m256i moved =
        _mm256_permutevar8x32_epi32(out, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kLaneFromAbove + added)));
    out = _mm256_blendv_epi8(moved, grown, fresh);
    StoreBlock(buffer, j - 8, pending);
    StoreBlock(buffer, words - 8, out);
    if constexpr (kCopy) StoreBlock(copyTo, words - 8, out);
  } else {
    StoreBlock(buffer, j - 8, pending);
  }
  return static_cast<uint32_t>(_mm_extract_epi32(_mm256_extracti128_si256(out, 1), 3));
}

// The whole payload of 16 words or more on the wide path; returns the check of the plain
// bytes. One function from the head words to the check, so that nothing goes through
// memory between the parts.
template <bool kCopy>
__attribute__((target("avx2"))) uint16_t EncryptWide(uint8_t* buffer, int32_t size, uint32_t key, uint8_t* copyTo,
                                                     uint16_t checkKey) {
  const uint32_t first = static_cast<uint32_t>(size) ^ key ^ GP::PayloadSeed;
  uint32_t c = first;
  const int32_t words = (size - 1) >> 2;  // size is above 64
  int32_t j = 0;
  // The first words one by one up to a 32-byte boundary of the caller's bytes, so that the
  // blocks' stores are aligned (the frame places its copy the same way).
  const uintptr_t at = reinterpret_cast<uintptr_t>(buffer);
  const int32_t head = (at & 3) == 0 ? static_cast<int32_t>((0 - (at >> 2)) & 7) : 0;
  for (; j < head; ++j) {
    c ^= key ^ Load32(buffer + 4 * j);
    Store32(buffer + 4 * j, c);
    if constexpr (kCopy) Store32(copyTo + 4 * j, c);
  }
  // The one to four tail bytes are the top of the last four, read before the words go back
  // and written with the last word's top bytes as one word after them.
  const int32_t tail = size - 4 * words;
  const uint32_t lastFour = Load32(buffer + size - 4);
  c = ChainAvx2<kCopy>(buffer + 4 * j, words - j, key, c, kCopy ? copyTo + 4 * j : nullptr);
  const uint32_t tailPlain = lastFour >> (32 - 8 * tail);
  // Each word took the key and itself into the running value: the xor of the plain words
  // is the first and the last running value and the key when the count is odd.
  const uint32_t plainXor = first ^ c ^ ((words & 1) ? key : 0) ^ tailPlain;
  const uint64_t both =
      c | (static_cast<uint64_t>(tailPlain ^ (0x01010101u * (static_cast<uint8_t>(key) ^ GP::OutgoingTail))) << 32);
  const uint32_t top = static_cast<uint32_t>(both >> (8 * tail));
  Store32(buffer + size - 4, top);
  if constexpr (kCopy) Store32(copyTo + size - 4, top);
  return PacketEncryptor::FinishDataVerify(plainXor, size, checkKey);
}

__attribute__((target("avx2"))) uint32_t XorAvx2(const uint8_t* buffer, int32_t size, int32_t* done) {
  __m256i a = _mm256_setzero_si256(), b = _mm256_setzero_si256();
  int32_t i = 0;
  for (; i + 64 <= size; i += 64) {
    a = _mm256_xor_si256(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(buffer + i)));
    b = _mm256_xor_si256(b, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(buffer + i + 32)));
  }
  a = _mm256_xor_si256(a, b);
  *done = i;
  return FoldLanes(_mm_xor_si128(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1)));
}
#endif
}  // namespace

PacketEncryptor::PacketEncryptor()
    : random(static_cast<uint32_t>(OvyraEngine::Clock::Get().MonotonicNs() ^
                                   (OvyraEngine::Clock::Get().UnixMs() << 20)) | 1u) {}

PacketEncryptor::PacketEncryptor(uint32_t seed) : random(seed ? seed : 1u) {}

uint16_t PacketEncryptor::CalcPacketDataVerify(const uint8_t* buffer, int32_t size, uint16_t key) {
  if (size <= 0 || !buffer) return FinishDataVerify(0, 0, key);
  int32_t i = 0;
  uint32_t w = 0;
#if OVYRA_X86_DISPATCH
  if (HasAvx2() && size >= 64) w = XorAvx2(buffer, size, &i);
#endif
  uint64_t w0 = 0, w1 = 0;
  for (; i + 16 <= size; i += 16) {
    w0 ^= Load64(buffer + i);
    w1 ^= Load64(buffer + i + 8);
  }
  for (; i + 8 <= size; i += 8) w0 ^= Load64(buffer + i);
  w0 ^= w1;
  w ^= static_cast<uint32_t>(w0) ^ static_cast<uint32_t>(w0 >> 32);
  for (; i < size; ++i) w ^= static_cast<uint32_t>(buffer[i]) << (8 * (i & 3));
  return FinishDataVerify(w, size, key);
}

void PacketEncryptor::EncryptClientPacket(uint8_t* buffer, int32_t size, uint32_t key) {
  EncryptClientPacket(buffer, size, key, nullptr, 0);
}

void PacketEncryptor::EncryptClientPacket(uint8_t* buffer, int32_t size, uint32_t key, uint8_t* copyTo) {
  EncryptClientPacket(buffer, size, key, copyTo, 0);
}

uint16_t PacketEncryptor::EncryptClientPacket(uint8_t* buffer, int32_t size, uint32_t key, uint8_t* copyTo,
                                              uint16_t checkKey) {
#if OVYRA_X86_DISPATCH
  if (size >= 65 && buffer && HasAvx2())  // 16 words or more
    return copyTo ? EncryptWide<true>(buffer, size, key, copyTo, checkKey)
                  : EncryptWide<false>(buffer, size, key, nullptr, checkKey);
#endif
  if (!buffer || size <= 0) return FinishDataVerify(0, 0, checkKey);
  int32_t off = 0;
  uint32_t plainXor = 0;  // of the plain words, for the check, taken as they pass
  if (size >= 5) {
    // Each word becomes the running xor of (key ^ word) over the words so far, started
    // from size ^ key ^ seed: a prefix xor, done four words at a time where we can.
    uint32_t c = static_cast<uint32_t>(size) ^ key ^ GP::PayloadSeed;
    const int32_t words = (size - 1) / 4;
    int32_t j = 0;
    auto scalarUpTo = [&](int32_t stop) {
      for (; j < stop; ++j) {
        const uint32_t w = Load32(buffer + 4 * j);
        plainXor ^= w;
        c ^= key ^ w;
        Store32(buffer + 4 * j, c);
        if (copyTo) Store32(copyTo + 4 * j, c);
      }
    };
#if defined(__SSE2__)
    const __m128i kv = _mm_set1_epi32(static_cast<int>(key));
    __m128i carry = _mm_set1_epi32(static_cast<int>(c));
    __m128i sum = _mm_setzero_si128();
    for (; j + 4 <= words; j += 4) {
      __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer + 4 * j)), kv);
      sum = _mm_xor_si128(sum, v);  // the key cancels over the four lanes
      v = _mm_xor_si128(v, _mm_slli_si128(v, 4));
      v = _mm_xor_si128(v, _mm_slli_si128(v, 8));
      __m128i out = _mm_xor_si128(v, carry);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer + 4 * j), out);
      if (copyTo) _mm_storeu_si128(reinterpret_cast<__m128i*>(copyTo + 4 * j), out);
      carry = _mm_xor_si128(carry, _mm_shuffle_epi32(v, 0xFF));
    }
    c = static_cast<uint32_t>(_mm_cvtsi128_si32(carry));
    sum = _mm_xor_si128(sum, _mm_shuffle_epi32(sum, 0x4E));
    sum = _mm_xor_si128(sum, _mm_shuffle_epi32(sum, 0xB1));
    plainXor ^= static_cast<uint32_t>(_mm_cvtsi128_si32(sum));
#endif
    scalarUpTo(words);
    off = 4 * words;
  }
  const uint8_t t = static_cast<uint8_t>(key) ^ GP::OutgoingTail;
  for (; off < size; ++off) {
    plainXor ^= static_cast<uint32_t>(buffer[off]) << (8 * (off & 3));
    buffer[off] ^= t;
    if (copyTo) copyTo[off] = buffer[off];
  }
  return FinishDataVerify(plainXor, size, checkKey);
}

uint32_t PacketEncryptor::DecrpytGateKey(uint8_t randomKey, uint16_t len) {
  uint32_t v = MixIndexBytes(randomKey);
  return v ^ (static_cast<uint32_t>(len) + 65536u * len) ^ GP::IndexMask;
}

void PacketEncryptor::DecryptGatePacket(uint8_t* buffer, int32_t size, uint32_t key) {
  if (!buffer || size <= 0) return;
  uint8_t b = static_cast<uint8_t>(key) ^ GP::IncomingByte;
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i bv = _mm_set1_epi8(static_cast<char>(b));
  for (; i + 16 <= size; i += 16) {
    __m128i* p = reinterpret_cast<__m128i*>(buffer + i);
    _mm_storeu_si128(p, _mm_xor_si128(_mm_loadu_si128(p), bv));
  }
#endif
  uint64_t w = 0x0101010101010101ull * b;
  for (; i + 8 <= size; i += 8) Store64(buffer + i, Load64(buffer + i) ^ w);
  for (; i < size; ++i) buffer[i] ^= b;
}

void PacketEncryptor::GetBytes(uint8_t* buffer, uint32_t v, int32_t startIndex) {
  for (int i = 0; i < 4; ++i) buffer[startIndex + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t PacketEncryptor::ToUInt32(const uint8_t* buffer, int32_t startIndex) {
  const uint8_t* p = buffer + startIndex;
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace OvyraExtend::Game::Network
