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
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/core/SpinLock.h"
#include "engine/core/Type.h"

namespace OvyraEngine {

// The storage of destroyed callables that a reader without a lock may still be looking at.
// Such readers run only on the thread that drains the queue, so a block is freed there,
// between two reads; once closed, blocks are freed at once.
class StorageQueue {
 public:
  ~StorageQueue() { Close(); }
  // False when closed: the caller frees the block.
  bool Defer(void* block) {
    std::lock_guard<std::mutex> g(lock_);
    if (closed_) return false;
    blocks_.push_back(block);
    return true;
  }
  void Drain() {
    std::vector<void*> blocks;
    {
      std::lock_guard<std::mutex> g(lock_);
      blocks.swap(blocks_);
    }
    for (void* b : blocks) ::operator delete(b);
  }
  void Close() {
    {
      std::lock_guard<std::mutex> g(lock_);
      closed_ = true;
    }
    Drain();
  }
  size_t Pending() const {
    std::lock_guard<std::mutex> g(lock_);
    return blocks_.size();
  }

 private:
  mutable std::mutex lock_;
  std::vector<void*> blocks_;
  bool closed_ = false;
};

// A weak handle on a callable: valid while the callable lives, cleared as it dies.
struct DelegateCell {
  SpinLock lock;
  std::atomic<Object*> target{nullptr};
  // A callable whose last release races with us is never handed out: its count is raised
  // only while it is above 0.
  Ref<Object> Lock() {
    std::lock_guard<SpinLock> g(lock);
    Object* t = target.load(std::memory_order_relaxed);
    if (!t || !t->TryAddRef()) return nullptr;
    return Ref<Object>::Adopt(t);
  }
  // Lock without the lock, for a callable whose storage goes to a StorageQueue, on the
  // thread that drains it: a callable dying elsewhere stays allocated until the drain, so
  // the count can be tried; one at 0 is never raised again.
  Ref<Object> LockOnDrainThread() const {
    Object* t = target.load(std::memory_order_acquire);
    if (!t || !t->TryAddRef()) return nullptr;
    return Ref<Object>::Adopt(t);
  }
  void Clear() {
    std::lock_guard<SpinLock> g(lock);
    target.store(nullptr, std::memory_order_release);
  }
};

class DelegateBase : public Object {
 public:
  DelegateBase() : cell_(std::make_shared<DelegateCell>()) { cell_->target.store(this, std::memory_order_relaxed); }
  ~DelegateBase() override { cell_->Clear(); }
  std::shared_ptr<DelegateCell> WeakCellOf() const { return cell_; }

  // Callables are made with new (MakeRef); a header before each keeps where its storage
  // goes when it is destroyed. Out of line: inlined, the compiler pairs the block's own
  // allocation with this delete and takes the offset for a mismatch.
  [[gnu::noinline]] static void* operator new(std::size_t n) {
    void* raw = ::operator new(n + kHeader);
    new (raw) Header{};
    return static_cast<char*>(raw) + kHeader;
  }
  [[gnu::noinline]] static void operator delete(void* p) noexcept {
    if (!p) return;
    void* raw = static_cast<char*>(p) - kHeader;
    auto* h = static_cast<Header*>(raw);
    std::shared_ptr<StorageQueue> queue = std::move(h->queue);
    h->~Header();
    if (!queue || !queue->Defer(raw)) ::operator delete(raw);
  }
  // Set once, by the maker, before the callable is handed to anyone.
  void DeferStorageTo(std::shared_ptr<StorageQueue> queue) {
    void* object = const_cast<void*>(dynamic_cast<const void*>(this));
    static_cast<Header*>(static_cast<void*>(static_cast<char*>(object) - kHeader))->queue = std::move(queue);
  }

 private:
  struct Header {
    std::shared_ptr<StorageQueue> queue;
  };
  static constexpr std::size_t kHeader = alignof(std::max_align_t) > sizeof(Header) ? alignof(std::max_align_t)
                                                                                     : sizeof(Header);
  static_assert(kHeader % alignof(std::max_align_t) == 0);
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
