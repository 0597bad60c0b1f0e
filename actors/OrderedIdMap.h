#pragma once
// A map by id that walks in insertion order: the registry's order of announcement decides
// which actor a search by table id finds first and in which order actors are updated.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace OvyraExtend {

template <class K, class V>
class OrderedIdMap {
 public:
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  size_t count(const K& k) const { return index_.count(k); }

  iterator find(const K& k) {
    auto it = index_.find(k);
    return it == index_.end() ? items_.end() : items_.begin() + static_cast<std::ptrdiff_t>(it->second);
  }
  const_iterator find(const K& k) const {
    auto it = index_.find(k);
    return it == index_.end() ? items_.end() : items_.begin() + static_cast<std::ptrdiff_t>(it->second);
  }
  // A new key goes to the end; an existing key keeps its place.
  V& operator[](const K& k) {
    auto [it, made] = index_.try_emplace(k, items_.size());
    if (made) items_.emplace_back(k, V());
    return items_[it->second].second;
  }
  iterator erase(iterator pos) {
    size_t at = static_cast<size_t>(pos - items_.begin());
    index_.erase(pos->first);
    items_.erase(pos);
    for (size_t i = at; i < items_.size(); ++i) index_[items_[i].first] = i;
    return items_.begin() + static_cast<std::ptrdiff_t>(at);
  }
  size_t erase(const K& k) {
    auto it = find(k);
    if (it == end()) return 0;
    erase(it);
    return 1;
  }
  void clear() {
    items_.clear();
    index_.clear();
  }

 private:
  std::vector<value_type> items_;
  std::unordered_map<K, size_t> index_;
};

}  // namespace OvyraExtend
