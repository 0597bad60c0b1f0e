// Frames through the whole road: scramble + frame on the client, unframe + descramble on
// the gate, beside memcpy of the same frame bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/support/GoalRatio.h"
#include "engine/core/Log.h"
#include "net/GameConnection.h"
#include "tools/gatesim/GateSim.h"

using namespace OvyraExtend::Game::Network;
using GateSimulator::GateCodec;

namespace {
constexpr uint16_t kKey = 0x5EED;

void BM_FrameRoundTrip(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  std::vector<uint8_t> payload(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) payload[i] = static_cast<uint8_t>(i * 31);
  PacketEncryptor enc(99);
  ByteBuffer frames[2];
  frames[0].requireSpace(n + 64);
  frames[1].requireSpace(n + 64);
  GateSimulator::ClientFrame header;
  uint8_t* plain = payload.data();
  int which = 0;
  for (auto _ : state) {
    // The plain payload the gate got last time is the next message (two frames take turns).
    ByteBuffer& frame = frames[which];
    which ^= 1;
    GameConnection::BuildFrame(enc, kKey, plain, n, Clt2GateProtocol::eRawPacket, frame);
    int32_t size;
    int used = GateCodec::DecodeInPlace(std::span<uint8_t>(frame.Data(), static_cast<size_t>(frame.WritePosition())), kKey,
                                        header, &plain, &size);
    benchmark::DoNotOptimize(used);
    benchmark::DoNotOptimize(header.checkOk);
  }
  if (!header.checkOk) state.SkipWithError("check mismatch");
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * n);
}

void BM_MemcpyFrameBytes(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0)) + GateProtocol::ClientHeaderSize;
  std::vector<uint8_t> a(n, 1), b(n);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), n);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
    std::swap(a, b);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The client's receive side on its own: frames in, descrambled pooled packets out.
void BM_IncomingDispatch(benchmark::State& state) {
  OvyraEngine::Debug::SetEcho(false);
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> body(n, 0x42);
  std::vector<uint8_t> stream;
  for (int i = 0; i < 16; ++i) {
    auto f = GateCodec::PacketFrame(true, body, static_cast<uint8_t>(i));
    stream.insert(stream.end(), f.begin(), f.end());
  }
  GameConnection conn;
  conn.SetRawPacketCallBack([&conn](NetPacketRef p) { conn.FreePacket(std::move(p)); });
  for (auto _ : state) benchmark::DoNotOptimize(conn.FeedReceived(stream));
  state.SetItemsProcessed(state.iterations() * 16);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 16 * n));
}
}  // namespace

BENCHMARK(BM_FrameRoundTrip)->Arg(100)->Arg(2048)->Arg(16384);
BENCHMARK(BM_MemcpyFrameBytes)->Arg(100)->Arg(2048)->Arg(16384);
BENCHMARK(BM_IncomingDispatch)->Arg(100)->Arg(2048);

// Scramble, frame, unframe and descramble at a quarter of memcpy's speed or better.
OVYRA_BENCHMARK_MAIN_WITH_GOALS({"BM_FrameRoundTrip/2048", "BM_MemcpyFrameBytes/2048", 4},
                                {"BM_FrameRoundTrip/16384", "BM_MemcpyFrameBytes/16384", 4})
