#pragma once
// A map by id that walks in insertion order: the registry's order of announcement decides
// which actor a search by table id finds first and in which order actors are updated.
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace OvyraExtend {

template <class K, class V>
class OrderedIdMap {
  static_assert(std::is_integral_v<K>, "ids are integers");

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
  size_t count(const K& k) const { return Lookup(k) == kNone ? 0 : 1; }

  iterator find(const K& k) {
    const uint32_t at = Lookup(k);
    return at == kNone ? items_.end() : items_.begin() + static_cast<std::ptrdiff_t>(at);
  }
  const_iterator find(const K& k) const {
    const uint32_t at = Lookup(k);
    return at == kNone ? items_.end() : items_.begin() + static_cast<std::ptrdiff_t>(at);
  }
  // A new key goes to the end; an existing key keeps its place.
  V& operator[](const K& k) {
    uint32_t at = Lookup(k);
    if (at == kNone) {
      at = static_cast<uint32_t>(items_.size());
      items_.emplace_back(k, V());
      Place(k, at);
    }
    return items_[at].second;
  }
  iterator erase(iterator pos) {
    size_t at = static_cast<size_t>(pos - items_.begin());
    Unplace(pos->first);
    items_.erase(pos);
    for (size_t i = at; i < items_.size(); ++i) slots_[SlotOf(items_[i].first)].at = static_cast<uint32_t>(i);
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
    slots_.clear();
  }

 private:
  // The index: open addressing over a power-of-two table at most half full, probed in
  // line; a lookup is a multiply and, mostly, one slot.
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Slot {
    K key;
    uint32_t at = kNone;  // the item's place; kNone: empty
  };
  size_t Home(const K& k) const {
    return static_cast<size_t>((static_cast<uint64_t>(k) * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
  }
  // The slot holding k, or the empty one where it would go.
  size_t SlotOf(const K& k) const {
    size_t i = Home(k);
    while (slots_[i].at != kNone && slots_[i].key != k) i = (i + 1) & (slots_.size() - 1);
    return i;
  }
  uint32_t Lookup(const K& k) const { return slots_.empty() ? kNone : slots_[SlotOf(k)].at; }
  void Place(const K& k, uint32_t at) {
    if (2 * (items_.size() + 1) > slots_.size()) Grow();
    Slot& s = slots_[SlotOf(k)];
    s.key = k;
    s.at = at;
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    for (const Slot& s : old)
      if (s.at != kNone) slots_[SlotOf(s.key)] = s;
  }
  // Takes k out and moves up the entries of its run that would no longer be found.
  void Unplace(const K& k) {
    if (slots_.empty()) return;
    const size_t mask = slots_.size() - 1;
    size_t hole = SlotOf(k);
    if (slots_[hole].at == kNone) return;
    slots_[hole].at = kNone;
    for (size_t i = (hole + 1) & mask; slots_[i].at != kNone; i = (i + 1) & mask) {
      const size_t home = Home(slots_[i].key);
      // Stays unless its home lies cyclically at or before the hole.
      if (((i - home) & mask) >= ((i - hole) & mask)) {
        slots_[hole] = slots_[i];
        slots_[i].at = kNone;
        hole = i;
      }
    }
  }

  std::vector<value_type> items_;
  std::vector<Slot> slots_;
};

}  // namespace OvyraExtend
