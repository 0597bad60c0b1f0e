#pragma once
// A counted byte array: what buffers adopt, pools hand out and packets carry.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>

#include "engine/core/Object.h"

namespace OvyraExtend::Game::Network {

class ByteArray final : public OvyraEngine::Object {
 public:
  // Storage boundary: the scramblers' 32-byte loads and stores never split a cache line.
  static constexpr int32_t Alignment = 64;

  // Zero-filled; a negative length gives an empty array. Byte alignedAt sits on a 64-byte
  // boundary (byte 0 by default): a frame asks for its payload's first byte there.
  static OvyraEngine::Ref<ByteArray> New(int32_t length, int32_t alignedAt = 0) {
    return OvyraEngine::Ref<ByteArray>(new ByteArray(length, alignedAt));
  }
  static OvyraEngine::Ref<ByteArray> From(std::span<const uint8_t> bytes) {
    auto a = New(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty()) std::memcpy(a->Data(), bytes.data(), bytes.size());
    return a;
  }

  int32_t Length() const { return length_; }
  uint8_t* Data() { return data_; }
  const uint8_t* Data() const { return data_; }
  std::span<uint8_t> Span() { return {data_, static_cast<size_t>(length_)}; }
  std::span<const uint8_t> Span() const { return {data_, static_cast<size_t>(length_)}; }
  uint8_t& operator[](int32_t i) { return data_[i]; }
  uint8_t operator[](int32_t i) const { return data_[i]; }
  // Whether byte index lies on a 64-byte boundary.
  bool AlignedAt(int32_t index) const {
    return data_ && (reinterpret_cast<uintptr_t>(data_ + index) & (Alignment - 1)) == 0;
  }

  ByteArray(const ByteArray&) = delete;
  ByteArray& operator=(const ByteArray&) = delete;
  ~ByteArray() override {
    if (block_) ::operator delete[](block_, std::align_val_t(Alignment));
  }

 private:
  ByteArray(int32_t length, int32_t alignedAt) : length_(length > 0 ? length : 0) {
    if (length_ == 0) return;
    const size_t lead = static_cast<size_t>(-(alignedAt > 0 ? alignedAt : 0)) & (Alignment - 1);
    block_ = static_cast<uint8_t*>(::operator new[](lead + static_cast<size_t>(length_), std::align_val_t(Alignment)));
    data_ = block_ + lead;
    std::memset(data_, 0, static_cast<size_t>(length_));
  }

  uint8_t* block_ = nullptr;
  uint8_t* data_ = nullptr;
  int32_t length_;

  // Set while the array sits in a pool (or its hand-back list), so that a second
  // give-back of the same array is seen and refused.
  std::atomic<bool> pooled_{false};
  friend class ByteArrayPool;
};

using ByteArrayRef = OvyraEngine::Ref<ByteArray>;

}  // namespace OvyraExtend::Game::Network
