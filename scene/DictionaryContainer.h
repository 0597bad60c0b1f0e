#pragma once
// Records of one table kept by their numeric index. Callers walk indices 0 to Count() - 1
// and skip the empty ones.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace OvyraExtend {

template <class T>
class DictionaryContainer {
 public:
  int32_t maxIndex = -1;

  // A later record under the same index replaces the earlier one. The index counts as a
  // signed 32-bit number for maxIndex, so 2^31 and above never raise it.
  void Set(uint32_t index, T record) {
    Slot(index) = std::move(record);
    const auto signedIndex = static_cast<int32_t>(index);
    if (signedIndex > maxIndex) maxIndex = signedIndex;
  }
  const T* Get(uint32_t index) const { return Find(index); }
  T* Get(uint32_t index) { return const_cast<T*>(Find(index)); }
  // One past the highest index ever stored, not the number of records.
  uint32_t Count() const { return static_cast<uint32_t>(maxIndex + 1); }
  // Keeps maxIndex, and so Count.
  void Clear() {
    chunks_.clear();
    denseStored_ = 0;
    sparse_.clear();
  }

 private:
  // Tables number their rows mostly from 1 upward: those indices live in slots by index, in
  // fixed chunks so records handed out never move; far-off ones go to a map so a stray large
  // index costs one entry, not a run of empty slots.
  static constexpr uint32_t kChunkBits = 8;
  static constexpr uint32_t kChunk = 1u << kChunkBits;
  static constexpr size_t kDenseSlack = 1024;
  using Chunk = std::unique_ptr<std::optional<T>[]>;

  std::optional<T>* Dense(uint32_t index) const {
    const size_t c = index >> kChunkBits;
    return c < chunks_.size() ? &chunks_[c][index & (kChunk - 1)] : nullptr;
  }
  const T* Find(uint32_t index) const {
    if (auto* slot = Dense(index); slot && *slot) return &**slot;
    if (sparse_.empty()) return nullptr;
    auto it = sparse_.find(index);
    return it == sparse_.end() ? nullptr : &it->second;
  }
  T& Slot(uint32_t index) {
    std::optional<T>* slot = Dense(index);
    if (slot && *slot) return **slot;
    if (!sparse_.empty()) {
      auto it = sparse_.find(index);
      if (it != sparse_.end()) return it->second;
    }
    if (!slot) {
      if (index > 2 * denseStored_ + kDenseSlack) return sparse_[index];
      const size_t chunks = (static_cast<size_t>(index) >> kChunkBits) + 1;
      while (chunks_.size() < chunks) chunks_.push_back(std::make_unique<std::optional<T>[]>(kChunk));
      slot = Dense(index);
    }
    slot->emplace();
    ++denseStored_;
    return **slot;
  }

  std::vector<Chunk> chunks_;
  size_t denseStored_ = 0;
  std::unordered_map<uint32_t, T> sparse_;
};

}  // namespace OvyraExtend
