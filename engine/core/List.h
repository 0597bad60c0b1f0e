#pragma once
// A typed list over ListBase: the platform list scripts reach through the game's short
// names ("ListInt", "ListString", ...). Members taking a callable accept any callable of
// the right shape (a typed Delegate's Invoke, a lambda). An index outside the list throws
// ArgumentOutOfRangeException, which a binding turns into its false-plus-text result.
#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Boxed.h"
#include "engine/core/Collections.h"

namespace OvyraEngine {

// The registered type of an element: a list of Ref<Sprite> holds Sprites.
template <class T>
const Type* ElementTypeOf() {
  if constexpr (IsRef<T>::value)
    return TypeOf<typename IsRef<T>::Pointee>();
  else
    return TypeOf<T>();
}

// How a list finds an element (Contains, IndexOf, Remove): by ==, unless the element's own
// namespace declares a closer ItemEquals (script references compare as the script does).
template <class T>
bool ItemEquals(const T& a, const T& b) {
  return a == b;
}

template <class T>
class List final : public ListBase {
 public:
  List() = default;
  explicit List(std::vector<T> v) : items(std::move(v)), capacity_(Count()) {}
  const Type* GetType() const override { return StaticType(); }
  static const Type* StaticType() {
    static const Type* t = Type::RegisterGeneric(
        {"List<" + ElementTypeOf<T>()->Name() + ">", "Ovyra.Collections.Generic", kCoreModule, Object::StaticType(),
         kTypeGeneric, nullptr},
        {ElementTypeOf<T>()});
    return t;
  }
  const Type* ItemType() const override { return ElementTypeOf<T>(); }

  int Count() const override { return static_cast<int>(items.size()); }
  // The room the list has before it grows: set, or grown from 4 by doubling as items come,
  // and never below Count (native code may fill `items` directly).
  int Capacity() const { return std::max(capacity_, Count()); }
  void SetCapacity(int value) {
    if (value < Count()) ThrowRange("capacity was less than the current size.\nParameter name: value");
    capacity_ = value;
  }
  void Add(T v) {
    Grow();
    items.push_back(std::move(v));
  }
  void Insert(int i, T v) {
    if (i < 0 || i > Count()) ThrowRange("Index must be within the bounds of the List.");
    Grow();
    items.insert(items.begin() + i, std::move(v));
  }
  bool Remove(const T& v) {
    int i = IndexOf(v);
    if (i < 0) return false;
    auto it = items.begin() + i;
    items.erase(it);
    return true;
  }
  void RemoveAt(int i) {
    Check(i);
    items.erase(items.begin() + i);
  }
  void Clear() { items.clear(); }
  bool Contains(const T& v) const { return IndexOf(v) >= 0; }
  int IndexOf(const T& v) const {
    auto it = std::find_if(items.begin(), items.end(), [&v](const T& item) { return ItemEquals(item, v); });
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
  }
  const T& Get(int i) const {
    Check(i);
    return items[static_cast<size_t>(i)];
  }
  void Set(int i, T v) {
    Check(i);
    items[static_cast<size_t>(i)] = std::move(v);
  }
  // Values and texts in a typed array, objects in an object array of the element type.
  auto ToArray() const {
    if constexpr (IsRef<T>::value) {
      std::vector<Ref<Object>> objects(items.begin(), items.end());
      return MakeRef<ObjectArray>(ElementTypeOf<T>(), std::move(objects));
    } else {
      return MakeRef<TypedArray<T>>(items);
    }
  }
  Ref<Object> GetItem(int i) const override { return Box(Get(i)); }
  void SetItem(int i, const Ref<Object>& v) override { Set(i, Unbox<T>(v)); }

  // Sorts a copy, stably, and keeps it only when every comparison succeeded: a failing one
  // leaves the list as it was, and is rethrown. The library's sorts may read outside the
  // range when the comparison is no strict weak ordering (a script's may answer anything),
  // so the merge here takes each next element from a side that still has one.
  template <class Compare>
  void Sort(Compare&& compare) {
    std::vector<T> copy = items;
    std::exception_ptr failure;
    MergeSort(copy, [&](const T& a, const T& b) {
      if (failure) return false;
      try {
        return compare(a, b) < 0;
      } catch (...) {
        failure = std::current_exception();
        return false;
      }
    });
    if (failure) std::rethrow_exception(failure);
    items = std::move(copy);
  }
  template <class Action>
  void ForEach(Action&& action) const {
    std::vector<T> snapshot = items;
    for (const T& v : snapshot) action(v);
  }
  template <class Match>
  bool Exists(Match&& match) const {
    return FindIndex(match) >= 0;
  }
  template <class Match>
  T Find(Match&& match) const {
    int i = FindIndex(match);
    return i >= 0 ? items[static_cast<size_t>(i)] : T{};
  }
  template <class Match>
  Ref<List<T>> FindAll(Match&& match) const {
    auto out = MakeRef<List<T>>();
    for (const T& v : items)
      if (match(v)) out->items.push_back(v);
    return out;
  }
  template <class Match>
  int FindIndex(Match&& match) const {
    for (size_t i = 0; i < items.size(); ++i)
      if (match(items[i])) return static_cast<int>(i);
    return -1;
  }
  template <class Match>
  T FindLast(Match&& match) const {
    int i = FindLastIndex(match);
    return i >= 0 ? items[static_cast<size_t>(i)] : T{};
  }
  template <class Match>
  int FindLastIndex(Match&& match) const {
    for (size_t i = items.size(); i-- > 0;)
      if (match(items[i])) return static_cast<int>(i);
    return -1;
  }
  // Decides for every element first, so a failing test removes nothing.
  template <class Match>
  int RemoveAll(Match&& match) {
    std::vector<bool> drop(items.size());
    for (size_t i = 0; i < items.size(); ++i) drop[i] = match(items[i]);
    std::vector<T> kept;
    for (size_t i = 0; i < items.size(); ++i)
      if (!drop[i]) kept.push_back(std::move(items[i]));
    int removed = Count() - static_cast<int>(kept.size());
    items = std::move(kept);
    return removed;
  }
  template <class Match>
  bool TrueForAll(Match&& match) const {
    for (const T& v : items)
      if (!match(v)) return false;
    return true;
  }

  std::vector<T> items;

 private:
  [[noreturn]] static void ThrowRange(const char* text) { throw ArgumentOutOfRangeException(text); }
  void Grow() {
    if (Count() < capacity_) return;
    capacity_ = capacity_ == 0 ? 4 : (capacity_ > (1 << 29) ? Count() + 1 : capacity_ * 2);
  }
  int capacity_ = 0;
  // Bottom-up and stable: the right element goes first only when it is less.
  template <class Less>
  static void MergeSort(std::vector<T>& v, Less&& less) {
    const size_t n = v.size();
    std::vector<T> out(n);
    for (size_t width = 1; width < n; width *= 2) {
      for (size_t lo = 0; lo < n; lo += 2 * width) {
        size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
        size_t i = lo, j = mid, k = lo;
        while (i < mid && j < hi) out[k++] = less(v[j], v[i]) ? std::move(v[j++]) : std::move(v[i++]);
        while (i < mid) out[k++] = std::move(v[i++]);
        while (j < hi) out[k++] = std::move(v[j++]);
      }
      v.swap(out);
    }
  }
  void Check(int i) const {
    if (i < 0 || i >= Count())
      ThrowRange("Index was out of range. Must be non-negative and less than the size of the collection.");
  }
};

}  // namespace OvyraEngine
