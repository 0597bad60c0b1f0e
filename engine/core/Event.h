#pragma once
// A multicast event: listeners are added, removed by identity, and invoked over a
// snapshot of the list, so a listener that adds or removes listeners while the event runs
// changes the next invocation, not this one.
//
//   Event<int> changed;
//   auto id = changed.Add([](int v) { ... });
//   changed.Add(this, [this](int v) { ... });   // removable by this owner's identity
//   changed(3);
//   changed.Remove(id); changed.Remove(this);
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace OvyraEngine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = uint64_t;

  // A listener of its own identity: Remove(id) takes exactly this entry.
  Id Add(Handler h) { return Add(nullptr, std::move(h)); }
  // A listener known by an identity (its owner, or the callable object it stands for).
  Id Add(const void* identity, Handler h) {
    if (!h) return 0;
    Id id = ++lastId_;
    entries_.push_back(std::make_shared<Entry>(Entry{id, identity, std::move(h)}));
    return id;
  }
  bool Remove(Id id) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if ((*it)->id == id) {
        entries_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }
  // The last entry added under that identity, as a multicast delegate removes.
  bool Remove(const void* identity) {
    if (!identity) return false;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if ((*it)->identity == identity) {
        entries_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }
  bool Contains(const void* identity) const {
    for (const auto& e : entries_)
      if (identity && e->identity == identity) return true;
    return false;
  }
  void Clear() { entries_.clear(); }
  size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

  void Invoke(Args... args) const {
    if (entries_.empty()) return;
    std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (const auto& e : snapshot) e->handler(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    Id id;
    const void* identity;
    Handler handler;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  Id lastId_ = 0;
};

}  // namespace OvyraEngine
