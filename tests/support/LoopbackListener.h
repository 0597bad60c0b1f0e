#pragma once
// A TCP listener on 127.0.0.1 with an ephemeral port, for tests of socket clients.
//
//   OvyraTest::LoopbackListener l;  connect to l.Port();  int peer = l.Accept();  // -1 on time-out
#include <chrono>

namespace OvyraTest {

class LoopbackListener {
 public:
  explicit LoopbackListener(int backlog = 8);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int Port() const { return port_; }
  int Fd() const { return fd_; }
  // The next connection's descriptor (the caller closes it), or -1 when none comes in time.
  int Accept(std::chrono::milliseconds bound = std::chrono::milliseconds(5000));

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace OvyraTest
