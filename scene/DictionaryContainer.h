#pragma once
// Records of one table kept by their numeric index. Callers walk indices 0 to Count() - 1
// and skip the empty ones.
#include <cstdint>
#include <unordered_map>

namespace OvyraExtend {

template <class T>
class DictionaryContainer {
 public:
  std::unordered_map<uint32_t, T> dicDatas;
  int32_t maxIndex = -1;

  // A later record under the same index replaces the earlier one. The index counts as a
  // signed 32-bit number for maxIndex, so 2^31 and above never raise it.
  void Set(uint32_t index, T record) {
    dicDatas[index] = std::move(record);
    const auto signedIndex = static_cast<int32_t>(index);
    if (signedIndex > maxIndex) maxIndex = signedIndex;
  }
  const T* Get(uint32_t index) const {
    auto it = dicDatas.find(index);
    return it == dicDatas.end() ? nullptr : &it->second;
  }
  T* Get(uint32_t index) {
    auto it = dicDatas.find(index);
    return it == dicDatas.end() ? nullptr : &it->second;
  }
  // One past the highest index ever stored, not the number of records.
  uint32_t Count() const { return static_cast<uint32_t>(maxIndex + 1); }
  // Keeps maxIndex, and so Count.
  void Clear() { dicDatas.clear(); }
};

}  // namespace OvyraExtend
