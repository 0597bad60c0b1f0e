#include "framework/Message.h"

namespace OvyraExtend {

OVYRA_TYPE_IMPL(Message, OvyraEngine::Object, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(ControllerCommand, OvyraEngine::Object, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

std::string Message::ToString() const {
  return "Notification Name: " + m_name + "\nBody:" + (m_body ? m_body->ToString() : "null") +
         "\nType:" + (m_type ? *m_type : "null");
}

}  // namespace OvyraExtend
