#pragma once
// One timed event of a plot script and its named parameters.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Type.h"
#include "plot/PlotEventType.h"

namespace OvyraExtend {

class TextLineReader;
class PlotDataProvider;

// A small map kept as one array in insertion order (the order the authoring form writes):
// events have a handful of parameters, and a script holds thousands of events. The array
// may live in room its owner provides (an event's own allocation); it moves to the heap
// only when it outgrows that room.
template <class V>
class PlotParamMap {
 public:
  using value_type = std::pair<std::string, V>;
  using const_iterator = const value_type*;
  PlotParamMap() = default;
  PlotParamMap(const PlotParamMap& o) { assign(o); }
  PlotParamMap& operator=(const PlotParamMap& o) {
    if (this != &o) {
      clear();
      assign(o);
    }
    return *this;
  }
  ~PlotParamMap() {
    clear();
    if (heap_) std::allocator<value_type>().deallocate(data_, cap_);
  }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void reserve(size_t n) {
    if (n > cap_) grow(n);
  }
  const_iterator find(std::string_view key) const {
    for (const_iterator it = begin(); it != end(); ++it)
      if (it->first.size() == key.size() && it->first == key) return it;
    return end();
  }
  size_t count(std::string_view key) const { return find(key) == end() ? 0 : 1; }
  // Adds unless the key exists; answers whether it added.
  bool emplace(std::string_view key, V value) {
    if (find(key) != end()) return false;
    add_absent(key) = std::move(value);
    return true;
  }
  void insert_or_assign(std::string_view key, V value) { fresh(key) = std::move(value); }
  // The value under key, reset to a new one (added last when missing), to be filled in place.
  V& fresh(std::string_view key) {
    for (value_type* it = data_; it != data_ + size_; ++it)
      if (it->first.size() == key.size() && it->first == key) {
        it->second = V{};
        return it->second;
      }
    return add_absent(key);
  }
  // For a key the caller knows is not there.
  V& add_absent(std::string_view key) {
    if (size_ == cap_) grow(cap_ ? cap_ * 2 : 4);
    value_type* item =
        ::new (static_cast<void*>(data_ + size_)) value_type(std::piecewise_construct, std::forward_as_tuple(key),
                                                             std::forward_as_tuple());
    ++size_;
    return item->second;
  }
  // Room for n items that outlives the map; only for a map that has no items and no array yet.
  void use_room(value_type* room, size_t n) {
    if (size_ != 0 || cap_ != 0) return;
    data_ = room;
    cap_ = n;
  }

 private:
  void clear() {
    std::destroy(data_, data_ + size_);
    size_ = 0;
  }
  void assign(const PlotParamMap& o) {
    reserve(o.size_);
    for (const value_type& item : o) {
      ::new (static_cast<void*>(data_ + size_)) value_type(item);
      ++size_;
    }
  }
  void grow(size_t n) {
    value_type* fresh = std::allocator<value_type>().allocate(n);
    for (size_t i = 0; i < size_; ++i) {
      ::new (static_cast<void*>(fresh + i)) value_type(std::move(data_[i]));
      std::destroy_at(data_ + i);
    }
    if (heap_) std::allocator<value_type>().deallocate(data_, cap_);
    data_ = fresh;
    cap_ = n;
    heap_ = true;
  }
  value_type* data_ = nullptr;
  size_t size_ = 0;
  size_t cap_ = 0;
  bool heap_ = false;
};

class PlotEvent : public OvyraEngine::Object {
  OVYRA_TYPE(PlotEvent)
 public:
  struct Param {
    // The run-time type of the value, or the declared type when the text did not convert.
    enum class Type { None, Int, Float, Bool, String };
    using Value = std::variant<std::monostate, int32_t, float, bool, std::string>;

    std::string desc;
    Value value;
    Type type = Type::None;

    bool HasValue() const { return !std::holds_alternative<std::monostate>(value); }
    // Converts text by `type`; a failed conversion (or a type other than the four) leaves
    // no value and raises nothing.
    void SetValue(const std::string& text);
    // The value as the authoring form writes it ("" without a value).
    std::string ValueText() const;
    // The name of the run-time type ("" without a value).
    std::string TypeName() const;
  };

  // The latest time a file may give an event, in seconds of plot time: one day, far beyond
  // any plot, so that a plot whose end lies further never loads instead of never ending.
  static constexpr float kMaxTime = 86400.0f;

  // GetType is the object's type descriptor; the event's own type reads as GetEventType.
  PlotEventType GetEventType() const { return m_type; }
  void SetType(PlotEventType t) { m_type = t; }
  float GetTime() const { return m_time; }
  void SetTime(float t) { m_time = t; }
  int32_t index() const { return m_index; }
  void set_index(int32_t i) { m_index = i; }
  const PlotParamMap<Param>& GetParams() const { return m_params; }

  void Fire() { m_fired = true; }
  bool IsFired() const { return m_fired; }
  void Complete() { m_complete = true; }
  bool IsComplete() const { return m_complete; }
  // Fired and not complete: what the load gate, End and wait lists look at.
  bool IsLive() const { return m_fired && !m_complete; }

  // Null when the key is missing.
  const Param* GetParam(const std::string& key) const;
  // T: int32_t, float, bool, std::string (null reads as ""), std::optional<std::string>.
  // A missing key gives the default; a value of another type, or none, throws
  // InvalidCastException (a number or bool) — the failure of the event that reads it.
  template <class T>
  T GetParam(const std::string& key) const;
  // "wait_event" split at blanks: every non-negative integer piece, in order.
  std::vector<int32_t> GetWaitEvents() const;
  // The value of a present parameter; KeyNotFoundException for a missing key.
  const Param::Value& GetObject(const std::string& key) const;
  // Adds the parameter unless the key exists already.
  void SetParam(const std::string& key, const std::string& desc, Param::Value value);

  // Places for the events of one script read, taken from shared blocks: a block goes back
  // to the system when the last event in it is released.
  class Pool;
  // One record of the script text (type, time, count, values by the type table's row).
  void ReadText(TextLineReader& reader, const PlotDataProvider& types);
  // The same into a new event numbered index, its parameters in the event's own allocation,
  // from pool when given.
  static OvyraEngine::Ref<PlotEvent> Read(TextLineReader& reader, const PlotDataProvider& types, int32_t index,
                                          Pool* pool = nullptr);
  // Every event carries a word before it naming the pool block it lives in, if any.
  static void* operator new(size_t size);
  static void operator delete(void* p) noexcept;
  // The authoring form of the record, each line followed by CR LF.
  void WriteText(std::string& out) const;

  PlotEventType m_type = PlotEventType::None;
  float m_time = 0;
  PlotParamMap<Param> m_params;
  int32_t m_index = 0;
  bool m_fired = false;
  bool m_complete = false;
};

class PlotEvent::Pool {
 public:
  Pool() = default;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  ~Pool();
  // Room for an event of size bytes, its header word included.
  void* Take(size_t size);
  struct Block;

 private:
  Block* block_ = nullptr;
};

template <>
int32_t PlotEvent::GetParam<int32_t>(const std::string& key) const;
template <>
float PlotEvent::GetParam<float>(const std::string& key) const;
template <>
bool PlotEvent::GetParam<bool>(const std::string& key) const;
template <>
std::string PlotEvent::GetParam<std::string>(const std::string& key) const;
template <>
std::optional<std::string> PlotEvent::GetParam<std::optional<std::string>>(const std::string& key) const;

}  // namespace OvyraExtend
