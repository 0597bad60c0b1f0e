#include "net/PacketEncryptor.h"

#include <cstring>

#include "engine/core/Clock.h"
#include "net/GateProtocol.h"

namespace OvyraExtend::Game::Network {
namespace GP = GateProtocol;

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
}  // namespace

PacketEncryptor::PacketEncryptor()
    : random(static_cast<uint32_t>(OvyraEngine::Clock::Get().MonotonicNs() ^
                                   (OvyraEngine::Clock::Get().UnixMs() << 20)) | 1u) {}

PacketEncryptor::PacketEncryptor(uint32_t seed) : random(seed ? seed : 1u) {}

uint32_t PacketEncryptor::GetPacketIndex() {
  uint32_t step = static_cast<uint32_t>(random()) & GP::StepMax;
  if (step == 0) step = 1;
  packetIndex += step;  // wraps modulo 2^32
  return packetIndex;
}

uint16_t PacketEncryptor::CalcPacketDataVerify(const uint8_t* buffer, int32_t size, uint16_t key) {
  // The running check  A ^= x; B ^= A  folds into parity sums: A ends as seedA ^ (xor of
  // all bytes), B as seedB ^ (seedA when the count is odd) ^ (xor of the bytes whose
  // distance from the end is even). So the bytes are xored a word at a time.
  uint64_t w = 0;
  int32_t i = 0;
  if (size > 0 && buffer) {
    for (; i + 8 <= size; i += 8) w ^= Load64(buffer + i);
    uint8_t tail[8] = {};
    std::memcpy(tail, buffer + i, static_cast<size_t>(size - i));
    w ^= Load64(tail);
  } else {
    size = 0;
  }
  uint8_t even = 0, odd = 0;
  for (int b = 0; b < 8; b += 2) {
    even ^= static_cast<uint8_t>(w >> (8 * b));
    odd ^= static_cast<uint8_t>(w >> (8 * (b + 1)));
  }
  uint8_t a = static_cast<uint8_t>(GP::CheckSeedA ^ even ^ odd);
  uint8_t b = static_cast<uint8_t>(GP::CheckSeedB ^ ((size & 1) ? GP::CheckSeedA : 0) ^ (((size - 1) & 1) ? odd : even));
  return static_cast<uint16_t>(((b << 8) | a) ^ key ^ GP::CheckMask);
}

void PacketEncryptor::EncryptClientPacket(uint8_t* buffer, int32_t size, uint32_t key) {
  if (!buffer || size <= 0) return;
  int32_t off = 0;
  if (size >= 5) {
    uint32_t c = static_cast<uint32_t>(size) ^ key ^ GP::PayloadSeed;
    for (; size - off > 4; off += 4) {
      c ^= key ^ Load32(buffer + off);
      Store32(buffer + off, c);
    }
  }
  uint8_t t = static_cast<uint8_t>(key) ^ GP::OutgoingTail;
  for (; off < size; ++off) buffer[off] ^= t;
}

uint32_t PacketEncryptor::MixIndexBytes(uint32_t v) {
  uint32_t b0 = v & 0xFF;
  return v ^ (b0 << 8) ^ (b0 << 16) ^ (b0 << 24);
}

uint32_t PacketEncryptor::EncrpytPacketIndex(uint32_t packIndex, uint16_t key, int32_t size) {
  uint32_t v = packIndex ^ (static_cast<uint32_t>(key) + 65536u * static_cast<uint32_t>(size)) ^ GP::IndexMask;
  return MixIndexBytes(v);
}

uint32_t PacketEncryptor::DecrpytGateKey(uint8_t randomKey, uint16_t len) {
  uint32_t v = MixIndexBytes(randomKey);
  return v ^ (static_cast<uint32_t>(len) + 65536u * len) ^ GP::IndexMask;
}

void PacketEncryptor::DecryptGatePacket(uint8_t* buffer, int32_t size, uint32_t key) {
  if (!buffer || size <= 0) return;
  uint8_t b = static_cast<uint8_t>(key) ^ GP::IncomingByte;
  uint64_t w = 0x0101010101010101ull * b;
  int32_t i = 0;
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
