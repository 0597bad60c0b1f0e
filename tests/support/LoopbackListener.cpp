/*
 * Opens a listening socket on a port the system picks and hands out its connections one at a time;
 * a failed set-up shows as port 0.
 */
#include "tests/support/LoopbackListener.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace OvyraTest {

LoopbackListener::LoopbackListener(int backlog) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in the address is still zero, which asks the system for a free one; getsockname then
  // reads which it gave.
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, backlog) != 0) return;
  socklen_t len = sizeof a;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) port_ = ntohs(a.sin_port);
}

LoopbackListener::~LoopbackListener() {
  if (fd_ >= 0) ::close(fd_);
}

int LoopbackListener::Accept(std::chrono::milliseconds bound) {
  pollfd p{fd_, POLLIN, 0};
  // Both a time-out (0) and a poll error (-1) end here, so accept is called only after poll
  // reports the socket.
  if (::poll(&p, 1, static_cast<int>(bound.count())) != 1) return -1;
  return ::accept(fd_, nullptr, nullptr);
}

}  // namespace OvyraTest
