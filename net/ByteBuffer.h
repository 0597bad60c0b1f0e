#pragma once
// Growable little-endian byte buffer with one read and one write position.
// Reads past the end never fail: missing bytes read as zero. One thread at a time.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/Type.h"
#include "net/ByteArray.h"

namespace OvyraExtend::Game::Network {

class ByteBuffer : public OvyraEngine::Object {
  OVYRA_TYPE(ByteBuffer)
 public:
  // Reinterprets bits between the integer and float forms (IEEE 754, no conversion).
  union V2B {
    uint8_t u8;
    uint16_t u16;
    uint32_t u32;
    uint64_t u64;
    float f32;
    double f64;
  };

  ByteBuffer() = default;
  // exlusive: data becomes the storage without copying; otherwise it is copied.
  ByteBuffer(ByteArrayRef data, bool exlusive);

  // data becomes the storage; length 0 means all of it.
  void Monopolize(ByteArrayRef data, int32_t length);
  // Both positions 0, storage kept; data (when given) is appended.
  void Reset();
  void Reset(const ByteArray* data);
  void Shrink();

  const ByteArrayRef& Bytes() const { return arrBytes; }
  uint8_t* Data() { return arrBytes ? arrBytes->Data() : nullptr; }
  const uint8_t* Data() const { return arrBytes ? arrBytes->Data() : nullptr; }
  int32_t Capacity() const { return arrBytes ? arrBytes->Length() : 0; }
  int32_t UnReadCount() const { return WritePosition_ - ReadPosition_; }

  int32_t ReadPosition() const { return ReadPosition_; }
  // Kept inside 0 .. WritePosition (an assertion is logged when clamped).
  void SetReadPosition(int32_t v) {
    if (v >= 0 && v <= WritePosition_)
      ReadPosition_ = v;
    else
      SetReadPositionOutside(v);
  }
  int32_t WritePosition() const { return WritePosition_; }
  // Kept inside 0 .. capacity (an assertion is logged when clamped).
  void SetWritePosition(int32_t v);
  // Keeps byte index of the storage on a 64-byte boundary, now (moving the written bytes
  // when the storage sits otherwise) and through every growth.
  void AlignAt(int32_t index);
  // Reset, AlignAt(index), requireSpace(size) and SetWritePosition(size) in one step, for
  // a whole message that the caller writes: returns the storage.
  uint8_t* ResetForWrite(int32_t size, int32_t index) {
    if (arrBytes && index == alignedAt_ && static_cast<uint32_t>(size) <= static_cast<uint32_t>(arrBytes->Length()) &&
        arrBytes->AlignedAt(index)) {
      ReadPosition_ = 0;
      WritePosition_ = size;
      return arrBytes->Data();
    }
    return ResetForWriteSlow(size, index);
  }
  int32_t Granularity() const { return Granularity_; }
  void SetGranularity(int32_t v) { Granularity_ = v; }

  void WriteByte(uint8_t v);
  void WriteSByte(int8_t v) { WriteByte(static_cast<uint8_t>(v)); }
  void WriteUShort(uint16_t v);
  void WriteShort(int16_t v) { WriteUShort(static_cast<uint16_t>(v)); }
  void WriteUInt(uint32_t v);
  void WriteInt(int32_t v) { WriteUInt(static_cast<uint32_t>(v)); }
  void WriteULong(uint64_t v);
  void WriteDouble(double v);
  void WriteBytes(const ByteArray* array, int32_t offset, int32_t size);
  void WriteBytes(const uint8_t* array, int32_t arrayLength, int32_t offset, int32_t size) {
    InternalWirte(array, arrayLength, offset, size);
  }

  uint8_t ReadByte() { return ReadPosition_ < WritePosition_ ? Data()[ReadPosition_++] : 0; }
  int8_t ReadSByte() { return static_cast<int8_t>(ReadByte()); }
  uint16_t ReadUShort() { return ReadAtom<uint16_t>(); }
  int16_t ReadShort() { return static_cast<int16_t>(ReadUShort()); }
  uint32_t ReadUInt() { return ReadAtom<uint32_t>(); }
  int32_t ReadInt() { return static_cast<int32_t>(ReadUInt()); }
  uint64_t ReadULong() { return ReadAtom<uint64_t>(); }
  int64_t ReadLong() { return static_cast<int64_t>(ReadULong()); }
  float ReadFloat();
  double ReadDouble();
  std::string ReadString();
  ByteArrayRef ReadBytes(int32_t len);
  // Fills the first len bytes of array (no more than it holds).
  void ReadBytes(ByteArray* array, int32_t len);

  void InternalWirte(const uint8_t* array, int32_t arrayLength, int32_t offset, int32_t count);
  void InternalRead(uint8_t* target, int32_t need);
  void requireSpace(int32_t size);

 private:
  // The wire is little-endian: on a little-endian host the bytes are the value, one load.
  template <class T>
  static T Assemble(const uint8_t* p) {
    T v = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&v, p, sizeof(T));
    } else {
      for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(p[i]) << (8 * i));
    }
    return v;
  }
  // A whole value is assembled where it lies, inline on the per-packet path.
  template <class T>
  T ReadAtom() {
    if (WritePosition_ - ReadPosition_ >= static_cast<int32_t>(sizeof(T))) {
      const T v = Assemble<T>(Data() + ReadPosition_);
      ReadPosition_ += static_cast<int32_t>(sizeof(T));
      return v;
    }
    return ReadShortAtom<T>();
  }
  template <class T>
  T ReadShortAtom();
  void SetReadPositionOutside(int32_t v);
  uint8_t* ResetForWriteSlow(int32_t size, int32_t index);
  ByteArrayRef arrBytes;
  uint8_t _atomBytes[8] = {};
  int32_t ReadPosition_ = 0;
  int32_t WritePosition_ = 0;
  int32_t Granularity_ = 0;
  int32_t alignedAt_ = 0;
};

// Bytes of a UTF-8 text with every invalid sequence replaced by U+FFFD.
std::string DecodeUtf8(const uint8_t* data, size_t size);

}  // namespace OvyraExtend::Game::Network
