/*
 * Keeps a list of handlers for each message id and runs a packet's list in registration order. Ids
 * below 256 index an array and larger ones go to a map; registering, removing and looking up all
 * make the same split. Dispatch and UnregisterHandler share a depth count and a holding list, so a
 * handler may remove itself while it runs.
 */
#include "net/MessageDispatcher.h"

namespace OvyraExtend::Game::Network {

MessageDispatcher& MessageDispatcher::CltLogicDispatcher() {
  static MessageDispatcher d;
  return d;
}

const MessageDispatcher::List* MessageDispatcher::ListOf(uint32_t protoId) const {
  if (protoId < m_byteHandlers.size()) return &m_byteHandlers[protoId];
  auto it = m_lstHandlers.find(protoId);
  return it == m_lstHandlers.end() ? nullptr : &it->second;
}

void MessageDispatcher::RegisterHandler(uint32_t protoId, MessageHandle handler) {
  auto h = std::make_shared<const MessageHandle>(std::move(handler));
  if (protoId < m_byteHandlers.size())
    m_byteHandlers[protoId].push_back(std::move(h));
  else
    m_lstHandlers[protoId].push_back(std::move(h));
}

void MessageDispatcher::UnregisterHandler(uint32_t protoId, const MessageHandle& handler) {
  auto removeFirst = [&](List& list) {
    for (auto h = list.begin(); h != list.end(); ++h) {
      if (**h == handler) {
        // The handler may be the one now running, so its pointer moves to the holding list before
        // the slot is erased.
        if (m_dispatchDepth > 0) m_removedWhileDispatching.push_back(std::move(*h));
        list.erase(h);
        return;
      }
    }
  };
  if (protoId < m_byteHandlers.size()) return removeFirst(m_byteHandlers[protoId]);
  auto it = m_lstHandlers.find(protoId);
  if (it == m_lstHandlers.end()) return;
  removeFirst(it->second);
  if (it->second.empty()) m_lstHandlers.erase(it);
}

void MessageDispatcher::Dispatch(ByteBuffer& buffer) {
  // Handlers may register or remove handlers of this id while it runs: the list's count is
  // read again at every step, and a removed handler stays alive until the dispatch ends.
  const List& list = m_byteHandlers[buffer.ReadByte()];
  struct Depth {
    MessageDispatcher& d;
    explicit Depth(MessageDispatcher& dispatcher) : d(dispatcher) { ++d.m_dispatchDepth; }
    ~Depth() {
      if (--d.m_dispatchDepth != 0 || d.m_removedWhileDispatching.empty()) return;
      // Reached only when the outermost dispatch ends: a nested one brings the depth from 2 back
      // to 1 and returns above.
      List dead;
      dead.swap(d.m_removedWhileDispatching);
    }
  } depth(*this);
  for (size_t index = 0; index < list.size(); ++index) {
    // A registration may reallocate the vector, but this pointer is to the handler itself, which
    // does not move.
    const MessageHandle* h = list[index].get();
    (*h)(buffer);
  }
}

}  // namespace OvyraExtend::Game::Network
