#pragma once
// Typed callables: a counted object holding an invocation list, as a multicast delegate.
// Each callable type is declared once by name and signature:
//
//   OVYRA_DELEGATE(IntAction, void(int32_t))                          // in a header
//   OVYRA_DELEGATE_IMPL(IntAction, "Game")                            // in one source
//   OVYRA_DELEGATE_IMPL_AS(IntAction, "Action<Int32>", "Ovyra")       // a script name of its own
//
// Combine and Remove make new objects and leave their arguments alone. Entries keep the
// identity of what they were made from (a script function's adapter, an owner), so a
// callable made again from the same source removes the earlier one.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/core/SpinLock.h"
#include "engine/core/Type.h"

namespace OvyraEngine {

// A weak handle on a callable: valid while the callable lives, cleared as it dies.
struct DelegateCell {
  SpinLock lock;
  Object* target = nullptr;
  // A callable whose last release races with us is never handed out: its count is raised
  // only while it is above 0.
  Ref<Object> Lock() {
    std::lock_guard<SpinLock> g(lock);
    if (!target || !target->TryAddRef()) return nullptr;
    return Ref<Object>::Adopt(target);
  }
  void Clear() {
    std::lock_guard<SpinLock> g(lock);
    target = nullptr;
  }
};

class DelegateBase : public Object {
 public:
  DelegateBase() : cell_(std::make_shared<DelegateCell>()) { cell_->target = this; }
  ~DelegateBase() override { cell_->Clear(); }
  std::shared_ptr<DelegateCell> WeakCellOf() const { return cell_; }

 private:
  std::shared_ptr<DelegateCell> cell_;
};

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> : public DelegateBase {
 public:
  using Signature = R(A...);
  using Fn = std::function<R(A...)>;
  struct Entry {
    Fn fn;
    const void* identity;
    // What the entry keeps alive for as long as it is listed (a script function's adapter).
    Ref<Object> keep;
  };

  const std::vector<Entry>& InvocationList() const { return entries_; }
  size_t Count() const { return entries_.size(); }

  // Calls every entry in order; the result is the last entry's. The list of a callable
  // never changes (Combine and Remove make new ones), so no snapshot is needed; the
  // callable is kept alive while it runs.
  R Invoke(A... args) const {
    Ref<const Object> self(this);
    if constexpr (std::is_void_v<R>) {
      for (const auto& e : entries_) e.fn(args...);
    } else {
      if (entries_.empty()) return R{};
      for (size_t i = 0; i + 1 < entries_.size(); ++i) entries_[i].fn(args...);
      return entries_.back().fn(args...);
    }
  }
  R operator()(A... args) const { return Invoke(args...); }

 protected:
  std::vector<Entry> entries_;

  template <class D>
  friend Ref<D> MakeDelegate(typename D::Fn fn, const void* identity, Ref<Object> keep);
  template <class D>
  friend Ref<D> CombineDelegates(const Ref<D>& a, const Ref<D>& b);
  template <class D>
  friend Ref<D> RemoveDelegate(const Ref<D>& a, const Ref<D>& b);
};

// One entry; identity null makes the callable its own identity.
template <class D>
Ref<D> MakeDelegate(typename D::Fn fn, const void* identity = nullptr, Ref<Object> keep = nullptr) {
  auto d = MakeRef<D>();
  d->entries_.push_back({std::move(fn), identity ? identity : d.Get(), std::move(keep)});
  return d;
}

// a's entries, then b's; null when both are empty.
template <class D>
Ref<D> CombineDelegates(const Ref<D>& a, const Ref<D>& b) {
  if (!a) return b;
  if (!b) return a;
  auto d = MakeRef<D>();
  d->entries_ = a->entries_;
  d->entries_.insert(d->entries_.end(), b->entries_.begin(), b->entries_.end());
  return d;
}

// a without the last run of entries that matches b's by identity; a itself when there is
// none, null when nothing is left.
template <class D>
Ref<D> RemoveDelegate(const Ref<D>& a, const Ref<D>& b) {
  if (!a || !b || b->entries_.empty()) return a;
  const auto& x = a->entries_;
  const auto& y = b->entries_;
  if (y.size() > x.size()) return a;
  for (size_t start = x.size() - y.size() + 1; start-- > 0;) {
    bool match = true;
    for (size_t k = 0; k < y.size() && match; ++k) match = x[start + k].identity == y[k].identity;
    if (!match) continue;
    if (x.size() == y.size()) return nullptr;
    auto d = MakeRef<D>();
    d->entries_.assign(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(start));
    d->entries_.insert(d->entries_.end(), x.begin() + static_cast<std::ptrdiff_t>(start + y.size()), x.end());
    return d;
  }
  return a;
}

}  // namespace OvyraEngine

// A named callable type, registered under the multicast delegate root.
#define OVYRA_DELEGATE(Name, Signature)                          \
  class Name final : public ::OvyraEngine::Delegate<Signature> { \
    OVYRA_TYPE(Name)                                             \
  };
#define OVYRA_DELEGATE_IMPL_AS(Class, Name, Namespace)                                                   \
  const ::OvyraEngine::Type* Class::StaticType() {                                                       \
    static const ::OvyraEngine::Type* t = ::OvyraEngine::Type::Register(                                 \
        {Name, Namespace, ::OvyraEngine::kGameModule, ::OvyraEngine::MulticastDelegateRoot(),            \
         ::OvyraEngine::kTypeDelegate, nullptr});                                                        \
    return t;                                                                                            \
  }
#define OVYRA_DELEGATE_IMPL(Name, Namespace) OVYRA_DELEGATE_IMPL_AS(Name, #Name, Namespace)
