// The gate's reading of client frames: the input read as a frame stream, then as a payload
// that goes through a client frame and back, placed at the offset its first byte gives.
// First two bytes: the packet key; the third: the offset; the rest is the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "net/GameConnection.h"
#include "tools/gatesim/GateSim.h"

using namespace OvyraExtend::Game::Network;
using GateSimulator::ClientFrame;
using GateSimulator::GateCodec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint16_t key = static_cast<uint16_t>(data[0] | (data[1] << 8));
  const size_t shift = data[2] % 32;
  std::span<const uint8_t> rest(data + 3, size - 3);

  // As a stream: frames one after the other until one is short or refused.
  for (std::span<const uint8_t> in = rest; !in.empty();) {
    ClientFrame frame;
    const int used = GateCodec::ParseClientFrame(in, key, frame);
    if (used <= 0) break;
    if (frame.payload.size() + 9 != static_cast<size_t>(used) && frame.type != 0) __builtin_trap();
    in = in.subspan(static_cast<size_t>(used));
  }

  // As a payload: the gate reads back the bytes and the check the client framed.
  const size_t n = std::min<size_t>(rest.size(), GateProtocol::MaxPayload);
  std::vector<uint8_t> store(n + 32);
  uint8_t* payload = store.data() + shift;
  if (n) std::memcpy(payload, rest.data(), n);
  PacketEncryptor enc(key | 1u);
  ByteBuffer frame;
  GameConnection::BuildFrame(enc, key, payload, static_cast<int32_t>(n), Clt2GateProtocol::eRawPacket, frame);
  std::vector<uint8_t> gate(static_cast<size_t>(frame.WritePosition()) + 32);
  std::memcpy(gate.data() + shift, frame.Data(), static_cast<size_t>(frame.WritePosition()));
  ClientFrame back;
  uint8_t* plain = nullptr;
  int32_t plainSize = 0;
  const int used = GateCodec::DecodeInPlace(
      std::span<uint8_t>(gate.data() + shift, static_cast<size_t>(frame.WritePosition())), key, back, &plain,
      &plainSize);
  if (used != frame.WritePosition() || !back.checkOk || plainSize != static_cast<int32_t>(n)) __builtin_trap();
  if (n && std::memcmp(plain, rest.data(), n) != 0) __builtin_trap();
  return 0;
}
