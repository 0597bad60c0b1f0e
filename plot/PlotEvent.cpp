/*
 * Reads plot events from script text, gives typed access to their parameters and writes them out
 * as text. Read checks the header values against the type table first, then puts the event and its
 * parameter slots into one allocation, taken from a Pool when one is given. A pool block is shared
 * by count, so events may outlive their pool. Reading is strict about type, time and count but not
 * about parameter values: one that does not parse is left without a value, and the number and bool
 * getters throw when it is asked for.
 */
#include "plot/PlotEvent.h"

#include <atomic>
#include <new>

#include "engine/core/Boxed.h"
#include "engine/core/Exception.h"
#include "plot/PlotDataProvider.h"
#include "plot/PlotScript.h"
#include "plot/PlotText.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(PlotEvent, Object, "", kGameModule, kTypeNone)

void PlotEvent::Param::SetValue(const std::string& text) {
  // Cleared first, so a text that does not parse leaves no value instead of the old one: type Int
  // with "abc" ends empty.
  value = std::monostate{};
  switch (type) {
    case Type::Int:
      if (auto v = PlotText::ParseInt(text)) value = *v;
      break;
    case Type::Float:
      if (auto v = PlotText::ParseFloat(text)) value = *v;
      break;
    case Type::Bool:
      if (auto v = PlotText::ParseBool(text)) value = *v;
      break;
    case Type::String:
      value = text;
      break;
    case Type::None:
      break;
  }
}

std::string PlotEvent::Param::ValueText() const {
  struct V {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(int32_t v) const { return OvyraEngine::ValueText(v); }
    std::string operator()(float v) const { return OvyraEngine::ValueText(v); }
    std::string operator()(bool v) const { return OvyraEngine::ValueText(v); }
    std::string operator()(const std::string& v) const { return v; }
  };
  return std::visit(V{}, value);
}

// Follows the value held, not the declared type: an Int parameter whose text did not parse gives
// an empty name.
std::string PlotEvent::Param::TypeName() const {
  struct V {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(int32_t) const { return TypeOf<int32_t>()->FullName(); }
    std::string operator()(float) const { return TypeOf<float>()->FullName(); }
    std::string operator()(bool) const { return TypeOf<bool>()->FullName(); }
    std::string operator()(const std::string&) const { return TypeOf<std::string>()->FullName(); }
  };
  return std::visit(V{}, value);
}

const PlotEvent::Param* PlotEvent::GetParam(const std::string& key) const {
  auto it = m_params.find(key);
  return it == m_params.end() ? nullptr : &it->second;
}

namespace {
// An absent key gives 0 or false, a key without a value throws NullReferenceException, and a value
// of another type throws InvalidCastException. Nothing is converted: an int read as a float
// throws.
template <class T>
T ReadAs(const PlotEvent& e, const std::string& key, const char* want) {
  const PlotEvent::Param* p = e.GetParam(key);
  if (!p) return T{};
  if (const T* v = std::get_if<T>(&p->value)) return *v;
  if (!p->HasValue())
    throw NullReferenceException("plot event " + std::to_string(e.m_index) + " parameter \"" + key + "\" has no value");
  throw InvalidCastException("plot event " + std::to_string(e.m_index) + " parameter \"" + key + "\" is not " + want);
}
}  // namespace

template <>
int32_t PlotEvent::GetParam<int32_t>(const std::string& key) const {
  return ReadAs<int32_t>(*this, key, "an int");
}
template <>
float PlotEvent::GetParam<float>(const std::string& key) const {
  return ReadAs<float>(*this, key, "a float");
}
template <>
bool PlotEvent::GetParam<bool>(const std::string& key) const {
  return ReadAs<bool>(*this, key, "a bool");
}
template <>
std::optional<std::string> PlotEvent::GetParam<std::optional<std::string>>(const std::string& key) const {
  const Param* p = GetParam(key);
  // Unlike the number getters, a parameter without a value is treated as an absent one and does
  // not throw.
  if (!p || !p->HasValue()) return std::nullopt;
  if (const std::string* v = std::get_if<std::string>(&p->value)) return *v;
  throw InvalidCastException("plot event " + std::to_string(m_index) + " parameter \"" + key + "\" is not a string");
}
template <>
std::string PlotEvent::GetParam<std::string>(const std::string& key) const {
  return GetParam<std::optional<std::string>>(key).value_or(std::string());
}

// Pieces that are empty, negative or not numbers are skipped: "3 x  -1 7" gives 3 and 7. An absent
// parameter gives an empty list.
std::vector<int32_t> PlotEvent::GetWaitEvents() const {
  std::vector<int32_t> out;
  auto text = GetParam<std::optional<std::string>>("wait_event");
  if (!text) return out;
  std::string_view s = *text;
  size_t i = 0;
  while (i < s.size()) {
    size_t j = s.find(' ', i);
    if (j == std::string_view::npos) j = s.size();
    if (j > i)
      if (auto v = PlotText::ParseInt(s.substr(i, j - i)); v && *v >= 0) out.push_back(*v);
    i = j + 1;
  }
  return out;
}

// Here an absent key throws, since a reference must refer to something. The value returned may
// still be empty.
const PlotEvent::Param::Value& PlotEvent::GetObject(const std::string& key) const {
  const Param* p = GetParam(key);
  if (!p) throw KeyNotFoundException("The given key '" + key + "' was not present in the dictionary.");
  return p->value;
}

void PlotEvent::SetParam(const std::string& key, const std::string& desc, Param::Value value) {
  // The first value for a key wins; a later call with the same key changes nothing.
  if (m_params.count(key)) return;
  Param p;
  p.desc = desc;
  p.value = std::move(value);
  // The type is the variant's index, so the enumerators of Type must keep the order of the
  // alternatives in Value.
  p.type = static_cast<Param::Type>(p.value.index());
  m_params.emplace(key, std::move(p));
}

namespace {
PlotEvent::Param::Type LetterType(char letter) {
  using T = PlotEvent::Param::Type;
  switch (letter) {
    case 'I':
    case 'i':
      return T::Int;
    case 'F':
    case 'f':
      return T::Float;
    case 's':
      return T::String;
    case 'b':
      return T::Bool;
    default:
      return T::None;
  }
}
// ReadType, ReadTime and ReadCount each take the next value from the reader, so they must be
// called in this order.
PlotEventType ReadType(TextLineReader& reader) {
  const std::string_view typeText = PlotScript::ReadValue(reader);
  auto type = ParsePlotEventType(typeText);
  if (!type) throw FormatException("unknown plot event type \"" + std::string(typeText) + "\"");
  return *type;
}

float ReadTime(TextLineReader& reader) {
  const std::string_view timeText = PlotScript::ReadValue(reader);
  float time;
  if (!PlotText::ReadFloat(timeText, time))
    throw FormatException("plot event time \"" + std::string(timeText) + "\" is not a number");
  // The limit itself passes; only a greater time throws.
  if (time > PlotEvent::kMaxTime)
    throw FormatException("plot event time \"" + std::string(timeText) + "\" is beyond one day (86400 s)");
  return time;
}

// A count of zero or less is not refused here: both callers take anything below 1 as no
// parameters.
int32_t ReadCount(TextLineReader& reader) {
  const std::string_view countText = PlotScript::ReadValue(reader);
  int32_t count;
  if (!PlotText::ReadInt(countText, count))
    throw FormatException("plot event parameter count \"" + std::string(countText) + "\" is not a number");
  return count;
}

// The row that types count >= 1 values of an event of type.
const PlotEventDef& RowFor(const PlotDataProvider& types, PlotEventType type, int32_t count) {
  const PlotEventDef* def = types.GetPlotEventDef(static_cast<int32_t>(type));
  if (!def) throw FormatException("plot event type " + PlotEventTypeText(type) + " has no parameter row");
  // Fewer values than names are allowed: a row of three names takes 1 to 3. This check also keeps
  // ReadParams within sParam.
  if (static_cast<size_t>(count) > def->sParam.size())
    throw FormatException("plot event type " + PlotEventTypeText(type) + " takes " +
                          std::to_string(def->sParam.size()) + " parameters, not " + std::to_string(count));
  return *def;
}

// The caller must have checked count with RowFor. When the map starts empty and no name repeats,
// no key can be there already, so add_absent is used without a search.
void ReadParams(TextLineReader& reader, const PlotEventDef& def, int32_t count, PlotParamMap<PlotEvent::Param>& params) {
  using Param = PlotEvent::Param;
  // Reserved only once the count is checked: the file's count is outside input.
  const bool absent = params.empty() && def.bDistinctParams;
  params.reserve(static_cast<size_t>(count));
  for (int32_t j = 0; j < count; ++j) {
    // Read even when the letter gives no type, so that the next parameter still gets its own text.
    const std::string_view text = PlotScript::ReadValue(reader);
    Param& p = absent ? params.add_absent(def.sParam[j]) : params.fresh(def.sParam[j]);
    p.type = LetterType(def.Letter(static_cast<size_t>(j)));
    switch (p.type) {
      case Param::Type::Int:
        if (int32_t v; PlotText::ReadInt(text, v)) p.value = v;
        break;
      case Param::Type::Float:
        if (float v; PlotText::ReadFloat(text, v)) p.value = v;
        break;
      case Param::Type::Bool:
        if (auto v = PlotText::ParseBool(text)) p.value = *v;
        break;
      case Param::Type::String:
        p.value.emplace<std::string>(text);
        break;
      case Param::Type::None:
        break;
    }
  }
}
}  // namespace

// Fills an existing event step by step, so a throw leaves the fields read before it already
// changed. Read parses the header before it creates anything.
void PlotEvent::ReadText(TextLineReader& reader, const PlotDataProvider& types) {
  m_type = ReadType(reader);
  m_time = ReadTime(reader);
  const int32_t count = ReadCount(reader);
  if (count < 1) return;
  ReadParams(reader, RowFor(types, m_type, count), count, m_params);
}

// A pool block: its count of live events, one more while its pool still fills it.
struct PlotEvent::Pool::Block {
  // Starts at 1 for the pool's own share. With three events out it is 4, and the block is freed
  // when the last share goes, whichever holder that is.
  std::atomic<int32_t> live{1};
  // Offset of the next free byte.
  size_t used = 0;
  static constexpr size_t kSize = 64 * 1024;
  static constexpr size_t kStart = 64;  // the block's own fields, rounded to the events' alignment
  void Release() {
    // Acquire and release ordering makes the writes of other threads to their events visible
    // before the last holder frees the memory. The block was built in raw storage, hence the
    // explicit destructor call.
    if (live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      this->~Block();
      ::operator delete(this);
    }
  }
};

// The first event starts at kStart and would overwrite the block's fields if they grew past it.
static_assert(sizeof(PlotEvent::Pool::Block) <= PlotEvent::Pool::Block::kStart);

namespace {
// The word before every event; 16 bytes keep the event at the allocator's alignment.
struct alignas(16) EventHead {
  // Null for an event with its own allocation, which operator delete then frees directly.
  PlotEvent::Pool::Block* block;
};
static_assert(sizeof(EventHead) == 16);
}  // namespace

// Gives up the pool's share only; events still alive keep the block.
PlotEvent::Pool::~Pool() {
  if (block_) block_->Release();
}

// Neither block_ nor used is locked here, so one thread at a time may take from a pool, though
// events may be released on others.
void* PlotEvent::Pool::Take(size_t size) {
  // Rounds up to a multiple of 16, so the next head is aligned as well: 100 becomes 112.
  size = (size + 15) & ~size_t{15};
  // Above 16384 bytes an event gets its own allocation, which avoids giving up a large rest of the
  // current block.
  if (size > Block::kSize / 4) {
    auto* head = static_cast<EventHead*>(::operator new(size));
    head->block = nullptr;
    return head;
  }
  if (!block_ || block_->used + size > Block::kSize) {
    void* raw = ::operator new(Block::kSize);
    auto* fresh = ::new (raw) Block();
    fresh->used = Block::kStart;
    // The old block lives on until its last event goes, or is freed here if none is left. The new
    // one is allocated first, so a failed allocation leaves the pool as it was.
    if (block_) block_->Release();
    block_ = fresh;
  }
  auto* head = reinterpret_cast<EventHead*>(reinterpret_cast<char*>(block_) + block_->used);
  block_->used += size;
  // Relaxed order is enough, because the pool's own share keeps the count above zero meanwhile.
  block_->live.fetch_add(1, std::memory_order_relaxed);
  head->block = block_;
  return head;
}

// Puts the same head before an event made without a pool, because operator delete reads it in
// every case.
void* PlotEvent::operator new(size_t size) {
  auto* head = static_cast<EventHead*>(::operator new(sizeof(EventHead) + size));
  head->block = nullptr;
  return head + 1;
}

void PlotEvent::operator delete(void* p) noexcept {
  if (!p) return;
  EventHead* head = static_cast<EventHead*>(p) - 1;
  if (head->block) {
    head->block->Release();
  } else {
    ::operator delete(head);
  }
}

Ref<PlotEvent> PlotEvent::Read(TextLineReader& reader, const PlotDataProvider& types, int32_t index, Pool* pool) {
  const PlotEventType type = ReadType(reader);
  const float time = ReadTime(reader);
  const int32_t count = ReadCount(reader);
  const PlotEventDef* def = count < 1 ? nullptr : &RowFor(types, type, count);
  // One block for the event and its checked number of parameters.
  using Item = PlotParamMap<Param>::value_type;
  // The event's size rounded up to the alignment of a parameter slot: with size 100 and alignment
  // 8 the slots would start at 104.
  constexpr size_t head = (sizeof(PlotEvent) + alignof(Item) - 1) / alignof(Item) * alignof(Item);
  const size_t room = def ? static_cast<size_t>(count) : 0;
  const size_t size = head + room * sizeof(Item);
  void* block;
  if (pool) {
    block = static_cast<EventHead*>(pool->Take(sizeof(EventHead) + size)) + 1;
  } else {
    block = PlotEvent::operator new(size);
  }
  PlotEvent* e;
  try {
    e = ::new (block) PlotEvent();
  } catch (...) {
    // Placement new does not give the memory back when the constructor throws. Without this a pool
    // block would keep a share that nobody releases.
    PlotEvent::operator delete(block);
    throw;
  }
  // Taken before the parameters are read, so that the event is released if ReadParams throws.
  Ref<PlotEvent> event(e);
  // Must come before ReadParams, which reserves its slots: the map is given the room right behind
  // the event.
  e->m_params.use_room(reinterpret_cast<Item*>(static_cast<char*>(block) + head), room);
  e->m_type = type;
  e->m_time = time;
  e->m_index = index;
  if (def) ReadParams(reader, *def, count, e->m_params);
  return event;
}

// Adds to out without clearing it. A parameter without a value is still written, with nothing
// after "value:" and its second "type:".
void PlotEvent::WriteText(std::string& out) const {
  PlotScript::WriteLine(out, "event:");
  PlotScript::WriteLine(out, "type:" + PlotEventTypeText(m_type));
  PlotScript::WriteLine(out, "time:" + OvyraEngine::ValueText(m_time));
  PlotScript::WriteLine(out, "param count:" + std::to_string(m_params.size()));
  for (const auto& [key, p] : m_params) {
    PlotScript::WriteLine(out, "param:");
    PlotScript::WriteLine(out, "key:" + key);
    PlotScript::WriteLine(out, "desc:" + p.desc);
    PlotScript::WriteLine(out, "value:" + p.ValueText());
    PlotScript::WriteLine(out, "type:" + p.TypeName());
  }
}

}  // namespace OvyraExtend
