#pragma once
// Hands the raw battle commands a test gate sent to the client's battle module, as the logic
// manager's message 16 would.
#include <vector>

#include "skills/BattleModule.h"
#include "net/ByteBuffer.h"
#include "tests/net/NetTestSupport.h"

namespace NetTest {

// Waits (bounded) until want packets have arrived, hands on each battle command among those
// past the first `delivered`, and moves `delivered` on; the handed commands' numbers.
inline std::vector<uint8_t> DeliverBattleCommands(const Collector& got, size_t want, size_t& delivered) {
  std::vector<uint8_t> commands;
  for (int turn = 0; turn < 200 && delivered < want; ++turn) {
    got.WaitFor(NetworkEvent::Packet, want - 1, 25);
    std::vector<NetPacketRef> packets;
    for (auto& p : got.All())
      if (p->ev == NetworkEvent::Packet) packets.push_back(p);
    for (; delivered < packets.size(); ++delivered) {
      std::vector<uint8_t> body = Body(packets[delivered]);
      if (body.size() < 2 || body[0] != 16) continue;
      commands.push_back(body[1]);
      ByteBuffer b;
      b.WriteBytes(body.data(), static_cast<int32_t>(body.size()), 1, static_cast<int32_t>(body.size() - 1));
      OvyraExtend::BattleModule::OnBattleCmd(b);
    }
  }
  return commands;
}

}  // namespace NetTest
