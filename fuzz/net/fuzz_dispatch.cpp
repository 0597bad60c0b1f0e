// Raw server messages after framing: the gate stream is framed by the connection and every
// raw body goes through the dispatcher, whose handlers read it as the game's handlers do.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/Log.h"
#include "net/ByteBuffer.h"
#include "net/GameConnection.h"
#include "net/MessageDispatcher.h"

using namespace OvyraExtend::Game::Network;

namespace {
volatile uint64_t g_sink;

// Reads fields in an order chosen by the id, past the end of the body too.
void ReadAll(ByteBuffer& b) {
  uint64_t sum = 0;
  while (b.UnReadCount() > 0) {
    switch (b.ReadByte() % 6) {
      case 0: sum += b.ReadUShort(); break;
      case 1: sum += b.ReadUInt(); break;
      case 2: sum += b.ReadULong(); break;
      case 3: sum += b.ReadString().size(); break;
      case 4: {
        const double d = b.ReadDouble();
        sum += d == d ? 1 : 0;
        break;
      }
      default: sum += b.ReadByte(); break;
    }
  }
  g_sink = sum;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static GameConnection* conn = [] {
    OvyraEngine::Debug::SetEcho(false);
    auto* c = new GameConnection();
    auto& d = MessageDispatcher::CltLogicDispatcher();
    for (uint32_t id = 0; id < 256; id += 3) d.RegisterHandler(id, MessageHandle(&ReadAll));
    c->SetEventCallBack([](NetPacketRef) {});
    auto take = [c](NetPacketRef p) {
      if (p->buffer) {
        ByteBuffer b;
        b.WriteBytes(p->buffer->Data(), p->len, 0, p->len);
        MessageDispatcher::CltLogicDispatcher().Dispatch(b);
      }
      c->FreePacket(std::move(p));
    };
    c->SetRawPacketCallBack(take);
    c->SetLuaPacketCallBack(take);
    return c;
  }();
  conn->FeedReceived(std::span<const uint8_t>(data, size));
  return 0;
}
