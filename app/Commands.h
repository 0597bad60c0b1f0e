#pragma once
// The facade's commands: start-up, manager (un)initialisation and the three dispatch commands.
#include <cstdint>

#include "framework/Message.h"
#include "net/ByteBuffer.h"

namespace OvyraExtend {

// Registers the other commands and creates the eighteen managers in their fixed order.
class StartUpCommand final : public ControllerCommand {
  OVYRA_TYPE(StartUpCommand)
 public:
  void Execute(IMessage* message) override;
};

class InitCommond final : public ControllerCommand {
  OVYRA_TYPE(InitCommond)
 public:
  void Execute(IMessage* message) override;
};

class UninitCommand final : public ControllerCommand {
  OVYRA_TYPE(UninitCommand)
 public:
  void Execute(IMessage* message) override;
};

// The body of "DispatchMessage": a network event code and its byte buffer.
class SocketEvent final : public OvyraEngine::Object {
 public:
  SocketEvent(int32_t code, OvyraEngine::Ref<Game::Network::ByteBuffer> buf) : eventCode(code), buffer(std::move(buf)) {}
  int32_t eventCode;
  OvyraEngine::Ref<Game::Network::ByteBuffer> buffer;
};

// Body: a SocketEvent for the script's "Network"."OnSocket" (code, buffer).
class SocketCommand final : public ControllerCommand {
  OVYRA_TYPE(SocketCommand)
 public:
  void Execute(IMessage* message) override;
};

// Body: a byte buffer for the client-logic protocol layer, connection 0.
class SocketLuaCommand final : public ControllerCommand {
  OVYRA_TYPE(SocketLuaCommand)
 public:
  void Execute(IMessage* message) override;
};

// Body: a byte buffer for the client-logic raw-message dispatcher.
class SocketRawCommand final : public ControllerCommand {
  OVYRA_TYPE(SocketRawCommand)
 public:
  void Execute(IMessage* message) override;
};

}  // namespace OvyraExtend
