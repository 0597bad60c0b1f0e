/*
 * Times a TCP connect on a detached thread and reads the battery percentage from a system text
 * file. The thread and its PingConnect share one reference-counted state block, so the probe's
 * owner may go at any moment; its destructor only raises the cancel flag. GetPingVal hands back
 * the result of the earlier probe and starts the next, so a caller polls it to get times.
 */
#include "platform/PhoneState.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/ProcessState.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(PhoneState, Object, "", kGameModule, kTypeNone)

// A non-blocking connect polled in short slices, so a dropped probe ends soon.
int32_t PingConnect::TcpConnect(const std::string& address, const std::atomic<bool>& cancel) {
  std::string host = address;
  std::string port = std::to_string(PingConnect::defaultPort);
  if (const size_t colon = address.rfind(':'); colon != std::string::npos && address.find(':') == colon) {
    host = address.substr(0, colon);
    port = address.substr(colon + 1);
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (host.empty() || getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) return -1;
  const int64_t start = Clock::Get().MonotonicNs();
  int32_t result = -1;
  const int fd = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd >= 0) {
    int rc = connect(fd, found->ai_addr, found->ai_addrlen);
    if (rc != 0 && errno == EINPROGRESS) {
      for (int waited = 0; waited < PingConnect::kTimeoutMs && !cancel.load(); waited += 50) {
        pollfd p{fd, POLLOUT, 0};
        rc = poll(&p, 1, 50);
        if (rc > 0) {
          // POLLOUT also fires for a refused connect; SO_ERROR tells the two apart.
          int err = 0;
          socklen_t len = sizeof err;
          getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
          rc = err == 0 ? 0 : -1;
          break;
        }
        // A slice that timed out leaves rc at 0, which below would read as connected.
        rc = -1;
      }
    }
    if (rc == 0) result = static_cast<int32_t>((Clock::Get().MonotonicNs() - start) / 1000000);
    close(fd);
  }
  freeaddrinfo(found);
  return result;
}

PingConnect::PingConnect(std::string address) : address_(std::move(address)), state_(std::make_shared<State>()) {
  // The lambda holds copies, not this. ms is stored before done, and both with release order, so a
  // reader that sees done true also sees the time.
  std::thread([s = state_, a = address_, c = connector] {
    s->ms.store(c(a, s->cancel), std::memory_order_release);
    s->done.store(true, std::memory_order_release);
  }).detach();
}

PingConnect::~PingConnect() { state_->cancel = true; }

PhoneState* PhoneState::instance() {
  static Ref<PhoneState> one = MakeRef<PhoneState>();
  return one.Get();
}

int32_t PhoneState::GetPingVal(const std::string& serverIp) {
  int32_t ms = 0;
  // A failed probe's -1 becomes 0, the same answer as for one still running.
  if (ping_ && ping_->address() == serverIp && ping_->isDone()) ms = std::max(ping_->time(), 0);
  PingConnect(serverIp);
  return ms;
}

void PhoneState::PingConnect(const std::string& serverIp) {
  ping_.reset();
  ping_ = std::make_unique<OvyraExtend::PingConnect>(serverIp);
}

int32_t PhoneState::ParseBatteryLevel(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // from_chars takes no leading plus sign, so "+87" is cut to "87" first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used up: "87%" stops at the percent sign and gives -1.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return -1;
  return v;
}

int32_t PhoneState::GetBatteryLevel() {
  std::ifstream in(batteryFile, std::ios::binary);
  if (!in) return -1;
  std::string text;
  char buf[64];
  while (text.size() < 4096 && in.read(buf, sizeof buf).gcount() > 0) text.append(buf, static_cast<size_t>(in.gcount()));
  return ParseBatteryLevel(text);
}

void PhoneState::Reset() { instance()->ping_.reset(); }

static const bool kPhoneReset = ProcessState::OnReset("phone state", ProcessState::Layer::World, &PhoneState::Reset);
static const bool kPhoneStateDefaultsKept =
    ProcessState::KeepDefaults("phone probes", ProcessState::Layer::World, PingConnect::defaultPort,
                               PingConnect::connector, PhoneState::batteryFile);

}  // namespace OvyraExtend
