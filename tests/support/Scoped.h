#pragma once
// A static set for the rest of a test's scope: the value it had is put back when the scope
// ends, whether the test passes or fails. The process-state reset before each test puts the
// defaults back; these cover a test that changes a value or a hook for a part of its body.
//
//   OvyraTest::ScopedValue limit(NetworkManager::MaxPacketCount, 3);
//   OvyraTest::ScopedHook sent(CustomActor::sendRawPacket, [&](auto&&...) { ++sends; });
#include <functional>
#include <type_traits>
#include <utility>

namespace OvyraTest {

template <class T>
class ScopedValue {
 public:
  ScopedValue(T& where, std::type_identity_t<T> value)
      : where_(where), saved_(std::exchange(where, std::move(value))) {}
  ~ScopedValue() { where_ = std::move(saved_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;
  // The value that is put back.
  const T& saved() const { return saved_; }

 private:
  T& where_;
  T saved_;
};

// The same for a hook slot (a std::function or a struct of them): any callable fits.
template <class T>
class ScopedHook : public ScopedValue<T> {
 public:
  using ScopedValue<T>::ScopedValue;
};
template <class T, class V>
ScopedValue(T&, V) -> ScopedValue<T>;
template <class T, class V>
ScopedHook(T&, V) -> ScopedHook<T>;

}  // namespace OvyraTest
