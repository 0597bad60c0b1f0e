/*
 * Drives a real socket over the loopback interface, with the test holding both ends on one thread.
 * The first test follows a connection through non-blocking reads, partial sends, the peer's close
 * and a reconnect. The second checks that bad ranges are refused and that a destroyed socket stays
 * unusable.
 */
#include "interop/NSocket.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "tests/support/LoopbackListener.h"

using OvyraExtend::NSocket;

namespace {
using Listener = OvyraTest::LoopbackListener;
}  // namespace

TEST(NSocket, TheGateConnectionsUseOfIt) {
  Listener l;
  NSocket s;
  s.Connect("127.0.0.1", l.Port());
  s.SetIsNonBlocking(true);
  ASSERT_TRUE(s.IsConnected());
  int peer = l.Accept();
  ASSERT_GE(peer, 0);
  std::vector<uint8_t> buf(64);
  // Nothing has been sent yet. "Again" must stay distinct from 0, which further down means that
  // the peer has closed.
  EXPECT_EQ(s.Recv(buf, 0, 64, 0), NSocket::SOCKET_ERROR_AGAIN);

  // A big send may be taken in part; the rest goes on the next passes.
  std::vector<uint8_t> big(16 << 20, 0x5A);  // more than the kernel buffers hold
  int32_t sent = 0, passes = 0;
  std::vector<uint8_t> sink(1 << 16);
  size_t drained = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Sending and draining take turns because the same thread serves both ends: if nobody read, the
  // kernel buffers would fill and the send could not go on.
  while ((sent < static_cast<int32_t>(big.size()) || drained < big.size()) && std::chrono::steady_clock::now() < deadline) {
    if (sent < static_cast<int32_t>(big.size())) {
      int32_t r = s.Send(big, sent, static_cast<int32_t>(big.size()) - sent, 0);
      ASSERT_TRUE(r > 0 || r == NSocket::SOCKET_ERROR_AGAIN) << r;
      if (r > 0) sent += r;
      ++passes;
    }
    // MSG_DONTWAIT keeps the peer's read from blocking the thread that also has to send.
    ssize_t n = ::recv(peer, sink.data(), sink.size(), MSG_DONTWAIT);
    if (n > 0) drained += static_cast<size_t>(n);
  }
  EXPECT_EQ(sent, static_cast<int32_t>(big.size()));
  EXPECT_EQ(drained, big.size());
  EXPECT_GT(passes, 1);

  ::close(peer);
  int32_t r;
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The peer's close may take a moment to arrive, so "again" is retried until 0 or the deadline.
  while ((r = s.Recv(buf, 0, 64, 0)) == NSocket::SOCKET_ERROR_AGAIN && std::chrono::steady_clock::now() < deadline) {
  }
  EXPECT_EQ(r, 0);

  // Close, then Connect on the same object opens a new connection.
  s.Close();
  EXPECT_FALSE(s.IsConnected());
  s.Connect("127.0.0.1", l.Port());
  EXPECT_TRUE(s.IsConnected());
  int peer2 = l.Accept();
  ASSERT_GE(peer2, 0);
  const uint8_t one[] = {42};
  EXPECT_EQ(s.Send(one, 0, 1, 0), 1);
  ::close(peer2);
}

TEST(NSocket, RangesOutsideTheBufferAreErrors) {
  Listener l;
  NSocket s;
  s.Connect("127.0.0.1", l.Port());
  std::vector<uint8_t> buf(8);
  // Offset 4 plus 5 bytes reaches 9 in a buffer of 8.
  EXPECT_EQ(s.Recv(buf, 4, 5, 0), NSocket::SOCKET_ERROR);
  EXPECT_EQ(s.Send(buf, -1, 2, 0), NSocket::SOCKET_ERROR);
  EXPECT_EQ(s.Send(buf, 0, -2, 0), NSocket::SOCKET_ERROR);
  s.Destroy();
  EXPECT_FALSE(s.IsConnected());
  // Unlike Close, Destroy is final: the object cannot connect again.
  EXPECT_EQ(s.Connect("127.0.0.1", l.Port()), NSocket::SOCKET_ERROR);
  s.Destroy();  // twice is harmless
}
