#pragma once
// The gate frames' own scrambling: packet counter, data check, payload and index
// scrambles, incoming body descramble. Not thread-safe: one instance per direction.
#include <cstdint>

#include "net/GateProtocol.h"

namespace OvyraExtend::Game::Network {

#if defined(__x86_64__)
// Whether the processor runs the wide (AVX2) word paths, read once at load so that a frame
// tests a plain flag. Code that runs before it is set (another file's start-up) reads false
// and takes the narrow path, which gives the same bytes.
extern const bool kHasAvx2;
#endif

class PacketEncryptor {
 public:
  PacketEncryptor();
  // Fixed seed, for reproducible sequences.
  explicit PacketEncryptor(uint32_t seed);

  inline uint32_t GetPacketIndex();
  static uint16_t CalcPacketDataVerify(const uint8_t* buffer, int32_t size, uint16_t key);
  static void EncryptClientPacket(uint8_t* buffer, int32_t size, uint32_t key);
  // The same, also writing the scrambled bytes to copyTo (when not null).
  static void EncryptClientPacket(uint8_t* buffer, int32_t size, uint32_t key, uint8_t* copyTo);
  // The same in one pass with the data check: returns CalcPacketDataVerify of the plain
  // bytes under checkKey.
  static uint16_t EncryptClientPacket(uint8_t* buffer, int32_t size, uint32_t key, uint8_t* copyTo,
                                      uint16_t checkKey);
  // The data check from the xor of the payload's little-endian 32-bit words (a last
  // partial word padded with zeros) and the payload size.
  static inline uint16_t FinishDataVerify(uint32_t wordXor, int32_t size, uint16_t key);
  static inline uint32_t EncrpytPacketIndex(uint32_t packIndex, uint16_t key, int32_t size);
  static uint32_t DecrpytGateKey(uint8_t randomKey, uint16_t len);
  static void DecryptGatePacket(uint8_t* buffer, int32_t size, uint32_t key);

  // The byte mixing of the index scramble; its own inverse.
  static inline uint32_t MixIndexBytes(uint32_t v);
  static void GetBytes(uint8_t* buffer, uint32_t v, int32_t startIndex);
  static uint32_t ToUInt32(const uint8_t* buffer, int32_t startIndex);

  uint32_t PacketIndexValue() const { return packetIndex; }

 private:
  uint32_t packetIndex = 0;
  uint32_t random;  // xorshift state, never 0
};

// Per frame, so kept where the callers can inline them.
inline uint32_t PacketEncryptor::GetPacketIndex() {
  random ^= random << 13;
  random ^= random >> 17;
  random ^= random << 5;
  uint32_t step = (random >> 1) & GateProtocol::StepMax;  // low bits of a non-negative number
  if (step == 0) step = 1;
  packetIndex += step;  // wraps modulo 2^32
  return packetIndex;
}

inline uint16_t PacketEncryptor::FinishDataVerify(uint32_t wordXor, int32_t size, uint16_t key) {
  // The running check  A ^= x; B ^= A  folds into parity sums: A ends as seedA ^ (xor of
  // all bytes), B as seedB ^ (seedA when the count is odd) ^ (xor of the bytes whose
  // distance from the end is even). A byte keeps its position's parity in its word lane.
  const uint32_t h = wordXor ^ (wordXor >> 16);
  const uint8_t even = static_cast<uint8_t>(h);
  const uint8_t odd = static_cast<uint8_t>(h >> 8);
  const uint8_t a = static_cast<uint8_t>(GateProtocol::CheckSeedA ^ even ^ odd);
  const uint8_t b = static_cast<uint8_t>(GateProtocol::CheckSeedB ^ ((size & 1) ? GateProtocol::CheckSeedA : 0) ^
                                         (((size - 1) & 1) ? odd : even));
  return static_cast<uint16_t>(((b << 8) | a) ^ key ^ GateProtocol::CheckMask);
}

inline uint32_t PacketEncryptor::MixIndexBytes(uint32_t v) {
  uint32_t b0 = v & 0xFF;
  return v ^ (b0 << 8) ^ (b0 << 16) ^ (b0 << 24);
}

inline uint32_t PacketEncryptor::EncrpytPacketIndex(uint32_t packIndex, uint16_t key, int32_t size) {
  uint32_t v =
      packIndex ^ (static_cast<uint32_t>(key) + 65536u * static_cast<uint32_t>(size)) ^ GateProtocol::IndexMask;
  return MixIndexBytes(v);
}

}  // namespace OvyraExtend::Game::Network
