#include "net/MessageDispatcher.h"

namespace OvyraExtend::Game::Network {

MessageDispatcher& MessageDispatcher::CltLogicDispatcher() {
  static MessageDispatcher d;
  return d;
}

void MessageDispatcher::RegisterHandler(uint32_t protoId, MessageHandle handler) {
  m_lstHandlers[protoId].push_back(std::make_shared<const MessageHandle>(std::move(handler)));
}

void MessageDispatcher::UnregisterHandler(uint32_t protoId, const MessageHandle& handler) {
  auto it = m_lstHandlers.find(protoId);
  if (it == m_lstHandlers.end()) return;
  auto& list = it->second;
  for (auto h = list.begin(); h != list.end(); ++h) {
    if (**h == handler) {
      list.erase(h);
      break;
    }
  }
  if (list.empty()) m_lstHandlers.erase(it);
}

void MessageDispatcher::Dispatch(ByteBuffer& buffer) {
  uint32_t id = buffer.ReadByte();
  // Handlers may register or remove handlers of this id while it runs: the list is
  // looked up again and its count read again at every step.
  for (size_t index = 0;; ++index) {
    auto it = m_lstHandlers.find(id);
    if (it == m_lstHandlers.end() || index >= it->second.size()) return;
    std::shared_ptr<const MessageHandle> h = it->second[index];
    (*h)(buffer);
  }
}

size_t MessageDispatcher::HandlerCount(uint32_t protoId) const {
  auto it = m_lstHandlers.find(protoId);
  return it == m_lstHandlers.end() ? 0 : it->second.size();
}

}  // namespace OvyraExtend::Game::Network
