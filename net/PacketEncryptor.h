#pragma once
// The gate frames' own scrambling: packet counter, data check, payload and index
// scrambles, incoming body descramble. Not thread-safe: one instance per direction.
#include <cstdint>

namespace OvyraExtend::Game::Network {

class PacketEncryptor {
 public:
  PacketEncryptor();
  // Fixed seed, for reproducible sequences.
  explicit PacketEncryptor(uint32_t seed);

  uint32_t GetPacketIndex();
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
  static uint16_t FinishDataVerify(uint32_t wordXor, int32_t size, uint16_t key);
  static uint32_t EncrpytPacketIndex(uint32_t packIndex, uint16_t key, int32_t size);
  static uint32_t DecrpytGateKey(uint8_t randomKey, uint16_t len);
  static void DecryptGatePacket(uint8_t* buffer, int32_t size, uint32_t key);

  // The byte mixing of the index scramble; its own inverse.
  static uint32_t MixIndexBytes(uint32_t v);
  static void GetBytes(uint8_t* buffer, uint32_t v, int32_t startIndex);
  static uint32_t ToUInt32(const uint8_t* buffer, int32_t startIndex);

  uint32_t PacketIndexValue() const { return packetIndex; }

 private:
  uint32_t packetIndex = 0;
  uint32_t random;  // xorshift state, never 0
};

}  // namespace OvyraExtend::Game::Network
