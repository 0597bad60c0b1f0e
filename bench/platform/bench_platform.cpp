// The platform services' hot paths beside their baselines in the same run:
// - decoding a minute of AMR as the recorder's worker does it (the voice's frame walk, the
//   pooled buffer and the clip), beside a plain loop of the codec over the same frames:
//   at most 1.1 times;
// - the payment JSON beside a plain snprintf of the same fields: at most 3 times;
// - the hand-over from the worker's finished decode to the main thread's event, with the
//   main thread stepping 16 ms frames, reported beside one 64 ms worker turn and one frame.
#include <benchmark/benchmark.h>
#include <opencore-amrnb/interf_dec.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench/support/GoalRatio.h"
#include "engine/core/Log.h"
#include "framework/SdkRecords.h"
#include "native/voice/AMRCodec.h"
#include "net/voice/Speecher.h"

namespace {

using namespace OvyraExtend;
using namespace OvyraEngine;

const std::vector<uint8_t>& Minute() {
  static const std::vector<uint8_t> amr = [] {
    const int n = 60 * 8000;
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) s[size_t(i)] = 0.6f * std::sin(6.2831853f * 300.0f * float(i) / 8000.0f);
    std::vector<uint8_t> out(static_cast<size_t>(n));
    out.resize(size_t(EncodePCMF32(s.data(), n, out.data(), n)));
    return out;
  }();
  return amr;
}

Speecher& Recorder() {
  static Ref<Speecher> s = [] {
    Debug::SetEcho(false);
    return MakeRef<Speecher>();
  }();
  return *s;
}

void BM_WorkerDecodeMinute(benchmark::State& state) {
  const auto& amr = Minute();
  for (auto _ : state) {
    Ref<AudioClip> clip = Recorder().DecodeVoice(amr, int(amr.size()));
    benchmark::DoNotOptimize(clip.Get());
  }
}
BENCHMARK(BM_WorkerDecodeMinute)->Unit(benchmark::kMillisecond);

void BM_BaselineCodecLoopMinute(benchmark::State& state) {
  const auto& amr = Minute();
  std::vector<float> out(60 * 8000);
  short pcm[160];
  for (auto _ : state) {
    void* dec = Decoder_Interface_init();
    size_t at = 6, o = 0;
    while (at + 32 <= amr.size()) {
      Decoder_Interface_Decode(dec, amr.data() + at, pcm, 0);
      for (int i = 0; i < 160; ++i) out[o + size_t(i)] = pcm[i] / 32768.0f;
      o += 160;
      at += 32;
    }
    Decoder_Interface_exit(dec);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BaselineCodecLoopMinute)->Unit(benchmark::kMillisecond);

PayParams Payment() {
  PayParams p;
  p.buyNum = 1;
  p.coinNum = 600;
  p.price = 600;
  p.extData = "7|r9|kim";
  p.productId = "com.torvane.qopa.gold600";
  p.productName = "600 gold";
  p.productDesc = "a chest of gold";
  p.roleId = "r9";
  p.roleName = "kim";
  p.roleLevel = 42;
  p.serverId = "7";
  p.serverName = "server 7";
  p.vip = 3;
  p.orderNo = "o-20261230-0001";
  p.orderName = "gold";
  return p;
}

void BM_PaymentJson(benchmark::State& state) {
  const PayParams p = Payment();
  for (auto _ : state) {
    std::string json = SdkRecords::EncodePayJson(p);
    benchmark::DoNotOptimize(json.data());
  }
}
BENCHMARK(BM_PaymentJson);

void BM_BaselineSnprintfPayment(benchmark::State& state) {
  const PayParams p = Payment();
  char buf[1024];
  for (auto _ : state) {
    int n = std::snprintf(
        buf, sizeof buf,
        "{\"buyNum\":%d,\"coinNum\":%d,\"extData\":\"%s\",\"price\":%d,\"productId\":\"%s\",\"productName\":\"%s\","
        "\"productDesc\":\"%s\",\"roleId\":\"%s\",\"roleName\":\"%s\",\"roleLevel\":%d,\"serverId\":\"%s\","
        "\"serverName\":\"%s\",\"vip\":%d,\"orderNo\":\"%s\",\"orderName\":\"%s\",\"notifyUrl\":null}",
        p.buyNum, p.coinNum, p.extData->c_str(), p.price, p.productId->c_str(), p.productName->c_str(),
        p.productDesc->c_str(), p.roleId->c_str(), p.roleName->c_str(), p.roleLevel, p.serverId->c_str(),
        p.serverName->c_str(), p.vip, p.orderNo->c_str(), p.orderName->c_str());
    std::string json(buf, size_t(n));
    benchmark::DoNotOptimize(json.data());
  }
}
BENCHMARK(BM_BaselineSnprintfPayment);

// Wall time from queueing a short decode to its event on the "main thread", which steps a
// 16 ms frame at a time; the goal is one worker turn and one frame.
void BM_HandOverLatency(benchmark::State& state) {
  static const std::vector<uint8_t> shortVoice(Minute().begin(), Minute().begin() + 6 + 32 * 10);
  Speecher& s = Recorder();
  static bool heard = false;
  static bool subscribed = false;
  if (!subscribed) {
    s.AddDecodeComplete([](const std::shared_ptr<void>&, Ref<AudioClip>) { heard = true; });
    subscribed = true;
  }
  double worst = 0, total = 0;
  for (auto _ : state) {
    heard = false;
    const auto start = std::chrono::steady_clock::now();
    s.AsyncDecodeVoice(nullptr, std::make_shared<std::vector<uint8_t>>(shortVoice), int(shortVoice.size()));
    const auto bound = start + std::chrono::seconds(2);
    while (!heard && std::chrono::steady_clock::now() < bound) {
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      s.Update();
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ms / 1000);
    worst = std::max(worst, ms);
    total += ms;
  }
  const double goal = Speecher::kWorkerTurnMs + 16.0;
  state.counters["mean_ms"] = total / double(state.iterations());
  state.counters["worst_ms"] = worst;
  state.counters["turn_plus_frame_ms"] = goal;
  std::printf("ratio %-40s / %-32s %6.2fx  goal <= 1.00x  %s\n", "BM_HandOverLatency (worst)", "64 ms turn + 16 ms frame",
              worst / goal, worst <= goal ? "met" : "MISSED");
}
BENCHMARK(BM_HandOverLatency)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

OVYRA_BENCHMARK_MAIN_WITH_GOALS({"BM_WorkerDecodeMinute", "BM_BaselineCodecLoopMinute", 1.1},
                                {"BM_PaymentJson", "BM_BaselineSnprintfPayment", 3.0})
