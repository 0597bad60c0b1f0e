#pragma once
// Routes raw packets to their handlers by the first byte. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "net/ByteBuffer.h"

namespace OvyraExtend::Game::Network {

// A handler with an identity, so that the one registered can be removed again.
class MessageHandle {
 public:
  using Fn = void (*)(ByteBuffer&);
  MessageHandle(Fn f) : target_(nullptr), id_(reinterpret_cast<const void*>(f)), call_([f](ByteBuffer& b) { f(b); }) {}
  // A callable whose identity is key (two handles with the same key are equal).
  MessageHandle(const void* key, std::function<void(ByteBuffer&)> f) : target_(key), id_(nullptr), call_(std::move(f)) {}
  // A member function of an object; equal to another binding of the same pair.
  template <auto Method, class T>
  static MessageHandle Bind(T* obj) {
    MessageHandle h(obj, nullptr);
    h.id_ = &Tag<Method, T>::tag;
    h.object_ = obj;
    // A bound method is called straight, without the general callable's indirection.
    h.thunk_ = [](void* o, ByteBuffer& b) { (static_cast<T*>(o)->*Method)(b); };
    return h;
  }

  void operator()(ByteBuffer& b) const {
    if (thunk_)
      thunk_(object_, b);
    else
      call_(b);
  }
  bool operator==(const MessageHandle& o) const { return target_ == o.target_ && id_ == o.id_; }

 private:
  // One distinct address per bound method.
  template <auto Method, class T>
  struct Tag {
    static inline const char tag = 0;
  };
  const void* target_;
  const void* id_;
  std::function<void(ByteBuffer&)> call_;
  void* object_ = nullptr;
  void (*thunk_)(void*, ByteBuffer&) = nullptr;
};

class MessageDispatcher {
 public:
  static MessageDispatcher& CltLogicDispatcher();

  void RegisterHandler(uint32_t protoId, MessageHandle handler);
  void UnregisterHandler(uint32_t protoId, const MessageHandle& handler);
  // Reads the id byte and calls every handler of it, in registration order, on the same buffer.
  void Dispatch(ByteBuffer& buffer);

  size_t HandlerCount(uint32_t protoId) const { return ListOf(protoId) ? ListOf(protoId)->size() : 0; }
  bool HasId(uint32_t protoId) const { return HandlerCount(protoId) != 0; }

 private:
  using List = std::vector<std::shared_ptr<const MessageHandle>>;
  const List* ListOf(uint32_t protoId) const;
  // A dispatched id is one byte: those lists sit in an array, found without hashing on the
  // per-packet path; larger ids can be registered but never arrive.
  std::array<List, 256> m_byteHandlers;
  std::unordered_map<uint32_t, List> m_lstHandlers;
  // Handlers taken out while a dispatch runs live on here until it ends, so the handler in
  // hand is never freed under it and the per-packet path copies no counted pointer.
  int m_dispatchDepth = 0;
  List m_removedWhileDispatching;
};

}  // namespace OvyraExtend::Game::Network
