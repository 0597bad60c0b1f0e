#pragma once
// The one intrusively counted base of everything scripts can hold.
#include <atomic>
#include <cstddef>
#include <string>
#include <utility>

namespace OvyraEngine {

class Type;

class Object {
 public:
  Object() = default;
  Object(const Object&) : refs_(0) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  void AddRef() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
  // Counts one more unless the count has reached 0 (the object is being deleted); a weak
  // handle takes its object only this way.
  bool TryAddRef() const noexcept {
    int n = refs_.load(std::memory_order_relaxed);
    while (n > 0)
      if (refs_.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) return true;
    return false;
  }
  void Release() const noexcept {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  int RefCount() const noexcept { return refs_.load(std::memory_order_relaxed); }

  // Runtime type from our own registry; every script-visible class overrides it (OVYRA_TYPE).
  virtual const Type* GetType() const;
  static const Type* StaticType();
  virtual std::string ToString() const;
  // Engine objects answer false once destroyed; scripts then see null.
  virtual bool IsAlive() const { return true; }

 private:
  mutable std::atomic<int> refs_{0};
};

// Owning pointer over the intrusive count.
template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  // Counting goes through Object, so a class with its own AddRef/Release (a task
  // pool's Release stops the pool) never has those called by a reference.
  Ref(T* p) noexcept : p_(p) { if (p_) static_cast<const Object*>(p_)->AddRef(); }
  Ref(const Ref& o) noexcept : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) noexcept : Ref(o.Get()) {}
  ~Ref() { if (p_) static_cast<const Object*>(p_)->Release(); }
  Ref& operator=(Ref o) noexcept { std::swap(p_, o.p_); return *this; }

  T* Get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  void Reset() noexcept { Ref().Swap(*this); }
  void Swap(Ref& o) noexcept { std::swap(p_, o.p_); }
  // Takes over a count the caller already holds, as a weak handle's lock has raised it.
  static Ref Adopt(T* p) noexcept {
    Ref r;
    r.p_ = p;
    return r;
  }
  // Gives up the pointer with its count, which the caller then owns.
  T* Detach() noexcept { return std::exchange(p_, nullptr); }
  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.p_ == b.p_; }
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

template <class T, class... Args>
Ref<T> MakeRef(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

template <class T, class U>
Ref<T> DynamicRefCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace OvyraEngine
