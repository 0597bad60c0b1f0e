/*
 * Wraps one TCP client socket in an opaque handle for C callers. SOCK_Connect resolves the name,
 * tries its addresses in turn and stores the first descriptor that connects; SOCK_Receive and
 * SOCK_Send use it until SOCK_Close, SOCK_Free or another connect closes it. The blocking mode and
 * the time-out belong to the handle, so they can be set before connecting and carry over to the
 * next connection.
 */
#include "native/sock/Sock.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// connected can turn false while fd is still open, after the peer closes or a transfer fails; the
// descriptor then waits for CloseFd.
struct Sock {
  int fd = -1;
  bool nonBlocking = false;
  bool connected = false;
  int timeoutMs = SOCK_DEFAULT_CONNECT_TIMEOUT_MS;
};

bool SetFdNonBlocking(int fd, bool on) {
  int fl = fcntl(fd, F_GETFL, 0);
  if (fl < 0) return false;
  fl = on ? (fl | O_NONBLOCK) : (fl & ~O_NONBLOCK);
  return fcntl(fd, F_SETFL, fl) == 0;
}

// Resetting fd makes a second call harmless: the system may already have given the old number to
// another descriptor.
void CloseFd(Sock* s) {
  if (s->fd >= 0) ::close(s->fd);
  s->fd = -1;
  s->connected = false;
}

// One address, non-blocking connect bounded by the time left.
int TryConnect(const addrinfo* ai, int timeoutMs) {
  int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
  if (fd < 0) return -1;
  if (!SetFdNonBlocking(fd, true)) {
    ::close(fd);
    return -1;
  }
  int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
  // EINPROGRESS is the normal answer of a non-blocking connect; an immediate success skips the
  // wait.
  if (rc != 0 && errno != EINPROGRESS) {
    ::close(fd);
    return -1;
  }
  if (rc != 0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      // Worked out anew each round, so a signal does not restart the wait: with 5000 ms allowed
      // and 2000 gone, poll gets 3000.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) {
        ::close(fd);
        return -1;
      }
      pollfd p{fd, POLLOUT, 0};
      int pr = ::poll(&p, 1, static_cast<int>(left));
      if (pr < 0 && errno == EINTR) continue;
      if (pr <= 0) {
        ::close(fd);
        return -1;
      }
      break;
    }
    // A socket also becomes writable when its connect fails, so SO_ERROR has to tell the two
    // apart.
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
      ::close(fd);
      return -1;
    }
  }
  return fd;
}

// The buffer's real size is unknown here; the caller must make sure offset plus len fits in it.
bool RangeOk(const void* buf, int32_t offset, int32_t len) { return buf && offset >= 0 && len >= 0; }

}  // namespace

extern "C" {

void* SOCK_Create(void) { return new Sock(); }

void SOCK_Free(void* thiz) {
  auto* s = static_cast<Sock*>(thiz);
  if (!s) return;
  CloseFd(s);
  delete s;
}

void SOCK_SetNonBlocking(void* thiz, int32_t isNonBlocking) {
  auto* s = static_cast<Sock*>(thiz);
  if (!s) return;
  s->nonBlocking = isNonBlocking != 0;
  if (s->fd >= 0) SetFdNonBlocking(s->fd, s->nonBlocking);
}

void SOCK_SetConnectTimeout(void* thiz, int32_t milliseconds) {
  auto* s = static_cast<Sock*>(thiz);
  if (!s) return;
  s->timeoutMs = milliseconds > 0 ? milliseconds : SOCK_DEFAULT_CONNECT_TIMEOUT_MS;
}

int32_t SOCK_GetConnected(void* thiz) {
  auto* s = static_cast<Sock*>(thiz);
  return s && s->connected ? 1 : 0;
}

int32_t SOCK_Connect(void* thiz, const char* host, int32_t port) {
  auto* s = static_cast<Sock*>(thiz);
  if (!s) return -1;
  // Done before the arguments are checked, so a call with a bad host or port still ends the old
  // connection.
  CloseFd(s);
  if (!host || !*host || port <= 0 || port > 65535) return -1;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  char portText[8];
  std::snprintf(portText, sizeof portText, "%d", static_cast<int>(port));
  addrinfo* list = nullptr;
  if (::getaddrinfo(host, portText, &hints, &list) != 0 || !list) return -1;
  // The time-out covers the whole attempt, over every address the name gives.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(s->timeoutMs);
  int fd = -1;
  for (addrinfo* ai = list; ai && fd < 0; ai = ai->ai_next) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    fd = TryConnect(ai, static_cast<int>(left));
  }
  ::freeaddrinfo(list);
  if (fd < 0) return -1;
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // TryConnect hands back a non-blocking descriptor, so the mode chosen for the handle is applied
  // here.
  SetFdNonBlocking(fd, s->nonBlocking);
  s->fd = fd;
  s->connected = true;
  return 0;
}

void SOCK_Close(void* thiz) {
  auto* s = static_cast<Sock*>(thiz);
  if (s) CloseFd(s);
}

int32_t SOCK_Receive(void* thiz, uint8_t* buf, int32_t offset, int32_t len, int32_t flags) {
  auto* s = static_cast<Sock*>(thiz);
  if (!s || s->fd < 0 || !RangeOk(buf, offset, len)) return SOCK_RESULT_ERROR;
  for (;;) {
    ssize_t n = ::recv(s->fd, buf + offset, static_cast<size_t>(len), flags);
    if (n > 0) return static_cast<int32_t>(n);
    if (n == 0) {
      // Zero bytes mean the peer has finished sending, unless zero bytes were asked for.
      if (len > 0) s->connected = false;
      return 0;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return SOCK_RESULT_AGAIN;
    s->connected = false;
    return SOCK_RESULT_ERROR;
  }
}

int32_t SOCK_Send(void* thiz, const uint8_t* buf, int32_t offset, int32_t len, int32_t flags) {
  auto* s = static_cast<Sock*>(thiz);
  if (!s || s->fd < 0 || !RangeOk(buf, offset, len)) return SOCK_RESULT_ERROR;
  for (;;) {
    // MSG_NOSIGNAL: a peer that went away must give an error result, not a SIGPIPE.
    ssize_t n = ::send(s->fd, buf + offset, static_cast<size_t>(len), flags | MSG_NOSIGNAL);
    // May be less than len: if 600 of 1000 bytes were taken, the caller has to send the other 400
    // from offset + 600.
    if (n >= 0) return static_cast<int32_t>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return SOCK_RESULT_AGAIN;
    s->connected = false;
    return SOCK_RESULT_ERROR;
  }
}

}  // extern "C"
