// The incoming gate stream: random bytes cut at random points, fed to the frame dispatcher.
// First input byte: number of cuts; next bytes: cut positions; the rest is the stream.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Log.h"
#include "net/GameConnection.h"

using namespace OvyraExtend::Game::Network;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (OvyraEngine::Debug::SetEcho(false), true);
  (void)quiet;
  if (size < 1) return 0;
  size_t cuts = data[0] % 8;
  if (size < 1 + 2 * cuts) return 0;
  std::vector<size_t> at;
  for (size_t i = 0; i < cuts; ++i) at.push_back(static_cast<size_t>(data[1 + 2 * i] | (data[2 + 2 * i] << 8)));
  std::span<const uint8_t> stream(data + 1 + 2 * cuts, size - 1 - 2 * cuts);

  static GameConnection* conn = [] {
    auto* c = new GameConnection();
    auto take = [c](NetPacketRef p) {
      // Every body must be readable to its stated length.
      if (p->buffer) {
        static volatile uint8_t sink;
        uint8_t sum = 0;
        for (int32_t i = 0; i < p->len; ++i) sum ^= p->buffer->Data()[i];
        sink = sum;
      }
      c->FreePacket(std::move(p));
    };
    c->SetEventCallBack([](NetPacketRef) {});
    c->SetRawPacketCallBack(take);
    c->SetLuaPacketCallBack(take);
    return c;
  }();
  size_t from = 0;
  for (size_t cut : at) {
    if (stream.empty()) break;
    cut %= stream.size() + 1;
    if (cut <= from) continue;
    if (!conn->FeedReceived(stream.subspan(from, cut - from))) return 0;
    from = cut;
  }
  conn->FeedReceived(stream.subspan(from));
  // A bad frame empties the reader through the close; otherwise leftovers stay for the
  // next input, as they would for the next receive.
  return 0;
}
