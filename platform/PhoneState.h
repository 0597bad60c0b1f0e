#pragma once
// Device probes: the time a TCP connect to a server takes, and the battery level.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Type.h"

namespace OvyraExtend {

// One connect to an address on a worker thread; it ends by itself within kTimeoutMs, also
// when nobody holds it any more.
class PingConnect {
 public:
  static constexpr int kTimeoutMs = 3000;
  // "host" (port defaultPort) or "host:port".
  explicit PingConnect(std::string address);
  ~PingConnect();
  const std::string& address() const { return address_; }
  bool isDone() const { return state_->done.load(std::memory_order_acquire); }
  // Milliseconds of the connect once done; -1 when it failed.
  int32_t time() const { return state_->ms.load(std::memory_order_acquire); }
  static inline int defaultPort = 80;
  // The connect itself: milliseconds, or -1 when it failed; ends early once cancel is set.
  using Connector = int32_t (*)(const std::string& address, const std::atomic<bool>& cancel);
  static int32_t TcpConnect(const std::string& address, const std::atomic<bool>& cancel);
  static inline Connector connector = &TcpConnect;

 private:
  struct State {
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    std::atomic<int32_t> ms{-1};
  };
  std::string address_;
  std::shared_ptr<State> state_;
};

class PhoneState final : public OvyraEngine::Object {
  OVYRA_TYPE(PhoneState)
 public:
  static PhoneState* instance();
  // The time of the probe the previous call started, when it went to this same address and
  // has finished; 0 otherwise. Either way a new probe to serverIp starts.
  int32_t GetPingVal(const std::string& serverIp);
  // Drops the probe in flight and starts one to serverIp.
  void PingConnect(const std::string& serverIp);
  const OvyraExtend::PingConnect* ping() const { return ping_.get(); }

  static int32_t GetBatteryLevel();
  // A capacity text as a percentage: a decimal integer with blanks around it, else -1.
  static int32_t ParseBatteryLevel(std::string_view text);
  static inline std::string batteryFile = "/sys/class/power_supply/battery/capacity";
  static void Reset();

 private:
  std::unique_ptr<OvyraExtend::PingConnect> ping_;
};

}  // namespace OvyraExtend
