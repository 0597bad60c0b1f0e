#pragma once
// Records of one table kept by their numeric id.
#include <cstdint>
#include <unordered_map>

namespace OvyraExtend {

template <class T>
class DictionaryContainer {
 public:
  // A later record under the same index replaces the earlier one.
  void Set(uint32_t index, T record) { items_[index] = std::move(record); }
  const T* Get(uint32_t index) const {
    auto it = items_.find(index);
    return it == items_.end() ? nullptr : &it->second;
  }
  size_t Count() const { return items_.size(); }
  void Clear() { items_.clear(); }

 private:
  std::unordered_map<uint32_t, T> items_;
};

}  // namespace OvyraExtend
