#pragma once
// Records of one table kept by their numeric index. Callers walk indices 0 to Count() - 1
// and skip the empty ones.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>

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
    dense_.clear();
    denseStored_ = 0;
    sparse_.clear();
  }

 private:
  // Tables number their rows mostly from 1 upward: those indices live in slots by index,
  // which a deque grows without moving records handed out; far-off ones go to a map so a
  // stray large index costs one entry, not a run of empty slots.
  static constexpr size_t kDenseSlack = 1024;

  const T* Find(uint32_t index) const {
    if (index < dense_.size() && dense_[index]) return &*dense_[index];
    if (sparse_.empty()) return nullptr;
    auto it = sparse_.find(index);
    return it == sparse_.end() ? nullptr : &it->second;
  }
  T& Slot(uint32_t index) {
    if (index >= dense_.size() || !dense_[index]) {
      if (!sparse_.empty()) {
        auto it = sparse_.find(index);
        if (it != sparse_.end()) return it->second;
      }
      if (index >= dense_.size() && index > 2 * denseStored_ + kDenseSlack) return sparse_[index];
      if (index >= dense_.size()) dense_.resize(static_cast<size_t>(index) + 1);
      dense_[index].emplace();
      ++denseStored_;
    }
    return *dense_[index];
  }

  std::deque<std::optional<T>> dense_;
  size_t denseStored_ = 0;
  std::unordered_map<uint32_t, T> sparse_;
};

}  // namespace OvyraExtend
