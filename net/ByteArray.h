#pragma once
// A counted byte array: what buffers adopt, pools hand out and packets carry.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "engine/core/Object.h"

namespace OvyraExtend::Game::Network {

class ByteArray final : public OvyraEngine::Object {
 public:
  // Zero-filled; a negative length gives an empty array.
  static OvyraEngine::Ref<ByteArray> New(int32_t length) { return OvyraEngine::Ref<ByteArray>(new ByteArray(length)); }
  static OvyraEngine::Ref<ByteArray> From(std::span<const uint8_t> bytes) {
    auto a = New(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty()) std::memcpy(a->Data(), bytes.data(), bytes.size());
    return a;
  }

  int32_t Length() const { return length_; }
  uint8_t* Data() { return data_.get(); }
  const uint8_t* Data() const { return data_.get(); }
  std::span<uint8_t> Span() { return {data_.get(), static_cast<size_t>(length_)}; }
  std::span<const uint8_t> Span() const { return {data_.get(), static_cast<size_t>(length_)}; }
  uint8_t& operator[](int32_t i) { return data_[i]; }
  uint8_t operator[](int32_t i) const { return data_[i]; }

 private:
  explicit ByteArray(int32_t length)
      : data_(length > 0 ? new uint8_t[length]() : nullptr), length_(length > 0 ? length : 0) {}

  std::unique_ptr<uint8_t[]> data_;
  int32_t length_;

  // Set while the array sits in a pool (or its hand-back list), so that a second
  // give-back of the same array is seen and refused.
  std::atomic<bool> pooled_{false};
  friend class ByteArrayPool;
};

using ByteArrayRef = OvyraEngine::Ref<ByteArray>;

}  // namespace OvyraExtend::Game::Network
