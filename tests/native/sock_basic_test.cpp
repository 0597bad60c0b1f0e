/*
 * Drives the SOCK_ functions over real loopback connections, with the test holding the peer's end
 * as a plain descriptor accepted from the listener. A handle is created, connected, used and
 * freed; after a close the same handle can connect again. A receive gives a byte count, 0 once the
 * peer has closed, or a separate "again" or error result, and the tests depend on telling these
 * apart. No outside network is needed.
 */
#include "native/sock/Sock.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "tests/support/LoopbackListener.h"

namespace {
using Listener = OvyraTest::LoopbackListener;

// Bounded wait for a non-blocking receive to give something other than "again".
int32_t ReceiveWithin(void* s, uint8_t* buf, int32_t len, int ms) {
  // The handle must already be non-blocking, or a single receive could wait past the deadline. The
  // receive comes before the time check, so there is at least one try, and when time runs out the
  // caller gets the "again" result.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  int32_t r;
  while ((r = SOCK_Receive(s, buf, 0, len, 0)) == SOCK_RESULT_AGAIN && std::chrono::steady_clock::now() < deadline) {
  }
  return r;
}
}  // namespace

TEST(Sock, ConnectSendReceiveAndPeerClose) {
  Listener l;
  void* s = SOCK_Create();
  EXPECT_EQ(SOCK_GetConnected(s), 0);
  ASSERT_EQ(SOCK_Connect(s, "127.0.0.1", l.Port()), 0);
  EXPECT_EQ(SOCK_GetConnected(s), 1);
  SOCK_SetNonBlocking(s, 1);
  int peer = l.Accept();
  ASSERT_GE(peer, 0);

  uint8_t buf[64] = {};
  // The peer has sent nothing, so a blocking receive would hang the test here.
  EXPECT_EQ(SOCK_Receive(s, buf, 0, 64, 0), SOCK_RESULT_AGAIN);  // nothing there yet

  const uint8_t out[] = {0, 0, 1, 2, 3};
  // Offset 2 and length 3 select the bytes 1, 2, 3; the two zeros in front must not be sent.
  EXPECT_EQ(SOCK_Send(s, out, 2, 3, 0), 3);
  uint8_t in[8] = {};
  ASSERT_EQ(::recv(peer, in, sizeof in, 0), 3);
  EXPECT_EQ(in[0], 1);
  EXPECT_EQ(in[2], 3);

  ASSERT_EQ(::send(peer, "hey", 3, 0), 3);
  EXPECT_EQ(ReceiveWithin(s, buf, 64, 5000), 3);
  EXPECT_EQ(buf[0], 'h');

  ::close(peer);
  EXPECT_EQ(ReceiveWithin(s, buf, 64, 5000), 0);
  SOCK_Free(s);
}

TEST(Sock, ReconnectOnTheSameHandleAfterClose) {
  Listener l;
  void* s = SOCK_Create();
  SOCK_SetNonBlocking(s, 1);  // a non-blocking handle still completes its connect
  // The second round uses the handle that the first one closed, and the byte sent is the round
  // number, so old data would not match.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(SOCK_Connect(s, "127.0.0.1", l.Port()), 0) << i;
    int peer = l.Accept();
    ASSERT_GE(peer, 0);
    const uint8_t b = static_cast<uint8_t>(i);
    EXPECT_EQ(SOCK_Send(s, &b, 0, 1, 0), 1);
    uint8_t got = 0xFF;
    EXPECT_EQ(::recv(peer, &got, 1, 0), 1);
    EXPECT_EQ(got, i);
    SOCK_Close(s);
    EXPECT_EQ(SOCK_GetConnected(s), 0);
    ::close(peer);
  }
  SOCK_Free(s);
}

TEST(Sock, FailuresAreResultsNotCrashes) {
  void* s = SOCK_Create();
  int closedPort;
  {
    // The listener goes out of scope at the end of the block, which leaves a port number with
    // nobody listening on it.
    Listener l;
    closedPort = l.Port();
  }
  EXPECT_EQ(SOCK_Connect(s, "127.0.0.1", closedPort), -1);
  EXPECT_EQ(SOCK_GetConnected(s), 0);
  EXPECT_EQ(SOCK_Connect(s, "", 80), -1);
  EXPECT_EQ(SOCK_Connect(s, "127.0.0.1", 0), -1);
  EXPECT_EQ(SOCK_Connect(s, nullptr, 80), -1);
  uint8_t buf[4];
  EXPECT_EQ(SOCK_Receive(s, buf, 0, 4, 0), SOCK_RESULT_ERROR);  // not connected
  EXPECT_EQ(SOCK_Send(s, buf, 0, 4, 0), SOCK_RESULT_ERROR);
  Listener l;
  ASSERT_EQ(SOCK_Connect(s, "127.0.0.1", l.Port()), 0);
  EXPECT_EQ(SOCK_Receive(s, buf, -1, 4, 0), SOCK_RESULT_ERROR);
  EXPECT_EQ(SOCK_Send(s, nullptr, 0, 4, 0), SOCK_RESULT_ERROR);
  SOCK_Free(s);
  SOCK_Free(nullptr);
}

TEST(Sock, ConnectGivesUpAtItsTimeOut) {
  // A listener that never accepts: once its queue is full, further connects hang
  // in the handshake, and only the time-out ends them.
  Listener l(0);
  std::vector<void*> filling;
  void* s = SOCK_Create();
  SOCK_SetConnectTimeout(s, 200);
  bool timedOut = false;
  // How many connects fit in the queue depends on the system, so up to 16 are tried until one
  // hangs.
  for (int i = 0; i < 16 && !timedOut; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    int32_t r = SOCK_Connect(s, "127.0.0.1", l.Port());
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    if (r != 0) {
      // At least 150 ms with a limit of 200 shows that the connect waited and was not simply
      // refused.
      EXPECT_GE(ms, 150);
      EXPECT_LT(ms, 3000);
      timedOut = true;
    } else {
      // Connected handles stay open until the end so that they go on filling the queue; the next
      // try needs a new handle with its own time-out.
      filling.push_back(s);
      s = SOCK_Create();
      SOCK_SetConnectTimeout(s, 200);
    }
  }
  EXPECT_TRUE(timedOut);
  for (void* f : filling) SOCK_Free(f);
  SOCK_Free(s);
}
