// ci: threaded
// The connection and its network thread against the in-process gate simulator.
#include "net/GameConnection.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "net/NetPacketQueue.h"
#include "tests/net/NetTestSupport.h"
#include "tools/gatesim/GateSim.h"
#include "tests/support/LogCapture.h"

using namespace NetTest;
using GateSimulator::Bytes;
using GateSimulator::GateCodec;
using GateSimulator::GateSim;

namespace {
// A port on which nothing listens.
int ClosedPort() {
  // Binding with port 0 lets the kernel pick a free port, and getsockname reads back which one.
  // The socket is closed without ever listening, so a connect to that port is refused.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Writing from the start leaves the write position at the payload's length, which is what Written
// uses as the end of the data.
ByteBuffer Message(const Bytes& b) {
  ByteBuffer m;
  m.WriteBytes(b.data(), static_cast<int32_t>(b.size()), 0, static_cast<int32_t>(b.size()));
  return m;
}
// Takes a copy, so a test can compare a buffer's content before and after SendMessage, which
// scrambles the caller's bytes in place.
std::vector<uint8_t> Written(const ByteBuffer& b) { return std::vector<uint8_t>(b.Data(), b.Data() + b.WritePosition()); }

class Logged {
 public:
  bool Has(const std::string& s) const { return log_.Has(s); }

 private:
  OvyraTest::LogCapture log_{false};
};

// Runs a real connection against a gate on the loopback address, with time under the test's
// control. Events arrive from the network thread, so tests wait on the collector or the gate
// before they check results.
class Connection : public ::testing::Test {
 protected:
  void SetUp() override {
    OvyraEngine::Debug::SetEcho(false);
    ASSERT_TRUE(gate.Start());
    got.Attach(conn);
  }
  void TearDown() override {
    // The network thread has to be finished before the gate stops and the members go away, because
    // its callbacks write into the collector.
    conn.Stop();
    conn.Wait();
    gate.Stop();
    OvyraEngine::Debug::SetEcho(true);
  }
  // Connects and waits for the connection and its key.
  void Open() {
    conn.Connect("127.0.0.1", gate.Port());
    // The second argument is the zero-based occurrence of the event. Passing the number already
    // seen makes a second Open wait for a new Connected event instead of accepting the first one
    // again.
    ASSERT_TRUE(got.WaitFor(NetworkEvent::Connected, connects_));
    ++connects_;
    ASSERT_TRUE(got.WaitFor(NetworkEvent::InitKey, keys_));
    ++keys_;
  }

  // Declared ahead of useClock, which refers to it, and of the connection, so it outlives both.
  // Timeouts move on when a test advances this clock, not with real time.
  OvyraEngine::ManualClock clock;
  OvyraEngine::ScopedClock useClock{clock};
  Logged log;
  GateSim gate;
  Collector got;
  GameConnection conn;
  // Counts of events consumed by Open. A test that connects by hand does not raise them and must
  // pass its own occurrence number.
  size_t connects_ = 0, keys_ = 0;
};
}  // namespace

TEST_F(Connection, ConnectsTakesTheKeyAndSendsFramesTheGateReads) {
  gate.SetPacketKey(0xB00C);
  Open();
  EXPECT_EQ(got.WaitFor(NetworkEvent::Connected)->connId, 1u);
  EXPECT_EQ(conn.PacketKey(), 0xB00C);
  EXPECT_EQ(conn.Status(), ConnectionStatus::eConnected);

  Bytes raw{9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ByteBuffer m = Message(raw);
  conn.SendMessage(m, Clt2GateProtocol::eRawPacket);
  EXPECT_NE(Written(m), raw);  // scrambled in place
  ByteBuffer s = Message(Bytes{1});
  conn.SendMessage(s, Clt2GateProtocol::eLuaPacket);
  ASSERT_TRUE(gate.WaitFrames(2));
  auto frames = gate.Frames();
  EXPECT_EQ(frames[0].type, 1);
  EXPECT_EQ(frames[0].payload, raw);
  EXPECT_TRUE(frames[0].checkOk);
  EXPECT_EQ(frames[1].type, 2);
  EXPECT_EQ(frames[1].payload, Bytes{1});
  EXPECT_GT(frames[1].index, frames[0].index);
  // With 11 payload bytes in the first message and 1 in the second, this is 20 + 10 = 30 bytes.
  EXPECT_EQ(gate.BytesReceived(), (9 + raw.size()) + (9 + 1));  // 9 header bytes per message

  gate.SendRaw(Bytes{40, 41});
  gate.SendScript(Bytes{50});
  // Occurrence 1 is the second packet. Once it has arrived the first has too, so the list taken
  // below holds both.
  auto p = got.WaitFor(NetworkEvent::Packet, 1);
  ASSERT_TRUE(p);
  auto all = got.All();
  std::vector<NetPacketRef> packets;
  for (auto& x : all)
    if (x->ev == NetworkEvent::Packet) packets.push_back(x);
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_TRUE(packets[0]->raw);
  EXPECT_EQ(Body(packets[0]), (Bytes{40, 41}));
  EXPECT_EQ(packets[0]->connId, 1u);
  EXPECT_FALSE(packets[1]->raw);
  EXPECT_EQ(Body(packets[1]), Bytes{50});
  // Packets are given back after their bodies have been read, since a returned packet may be
  // reused for later traffic.
  for (auto& x : packets) conn.FreePacket(x);
}

TEST_F(Connection, MessagesThatCannotGoAreDroppedAndLeftPlain) {
  Bytes bytes{3, 1, 4, 1, 5, 9, 2, 6};
  ByteBuffer m = Message(bytes);
  conn.SendMessage(m, Clt2GateProtocol::eRawPacket);  // not connected
  EXPECT_EQ(Written(m), bytes);
  EXPECT_EQ(conn.QueuedBytes(), 0);

  Open();
  // 70000 does not fit in 16 bits, where the largest length is 65535.
  Bytes huge(70000, 0xAB);
  ByteBuffer h = Message(huge);
  conn.SendMessage(h, Clt2GateProtocol::eRawPacket);  // above the 16-bit length field
  EXPECT_EQ(Written(h), huge);
  ByteBuffer ping = Message(bytes);
  conn.SendMessage(ping, Clt2GateProtocol::ePing);  // not a message frame type
  EXPECT_EQ(Written(ping), bytes);
  EXPECT_EQ(conn.QueuedBytes(), 0);
  // Arguments out of range are refused with false and queue nothing. Zero for both of the last
  // two, as in BytesQueuedBeforeAnAttemptAreDropped, queues the whole array.
  EXPECT_FALSE(conn.SendData(bytes.data(), 8, 0, -1));
  EXPECT_FALSE(conn.SendData(bytes.data(), 8, 9, 0));
  EXPECT_EQ(conn.QueuedBytes(), 0);

  // The stream is still in step: the next message arrives whole.
  ByteBuffer ok = Message(bytes);
  conn.SendMessage(ok, Clt2GateProtocol::eRawPacket);
  ASSERT_TRUE(gate.WaitFrames(1));
  EXPECT_EQ(gate.Frames()[0].payload, bytes);
  EXPECT_TRUE(gate.Frames()[0].checkOk);
}

TEST_F(Connection, PingsAfterThirtySecondsAndClosesTenSecondsWithoutAnAnswer) {
  gate.SetAnswerPings(false);
  Open();
  // 29 seconds is just short of the ping interval, and one more second reaches it. The same
  // pattern follows for the answer: 9 seconds keep the connection and the tenth closes it.
  clock.AdvanceSeconds(29);
  ASSERT_TRUE(WaitTurns(conn, 3));
  EXPECT_FALSE(conn.IsPinging());
  EXPECT_EQ(gate.PingCount(), 0u);
  clock.AdvanceSeconds(1);
  ASSERT_TRUE(gate.WaitPings(1));
  EXPECT_TRUE(conn.IsPinging());
  clock.AdvanceSeconds(9);
  ASSERT_TRUE(WaitTurns(conn, 3));
  EXPECT_EQ(conn.Status(), ConnectionStatus::eConnected);
  clock.AdvanceSeconds(1);
  // A ping timeout is reported as the loss of an established connection, hence Disconnect and no
  // ConnectFailure.
  ASSERT_TRUE(got.WaitFor(NetworkEvent::Disconnect));
  EXPECT_EQ(got.Count(NetworkEvent::ConnectFailure), 0u);
  EXPECT_EQ(conn.Status(), ConnectionStatus::eDisconnected);
}

TEST_F(Connection, AnsweredPingsKeepTheConnection) {
  Open();
  for (int i = 1; i <= 3; ++i) {
    clock.AdvanceSeconds(30);
    ASSERT_TRUE(gate.WaitPings(static_cast<size_t>(i)));
    // The pong must have been handled before the clock moves again. Otherwise the next 30 seconds
    // would count against a ping that is still open.
    ASSERT_TRUE(WaitUntil([&] { return !conn.IsPinging(); }));
  }
  // 15 seconds is beyond the 10 second answer limit but below the 30 second interval, so a ping
  // wrongly left open would show up as a closed connection.
  clock.AdvanceSeconds(15);
  ASSERT_TRUE(WaitTurns(conn, 3));
  EXPECT_EQ(conn.Status(), ConnectionStatus::eConnected);
}

TEST_F(Connection, APongWithAnIncompleteBodyStillClearsPinging) {
  gate.SetAnswerPings(false);
  Open();
  clock.AdvanceSeconds(30);
  ASSERT_TRUE(gate.WaitPings(1));
  ASSERT_TRUE(conn.IsPinging());
  Bytes pong = GateCodec::PongFrame(1);
  // Three bytes are the handler byte and the beginning of the body, so the frame is recognised but
  // not complete.
  gate.Send(Bytes(pong.begin(), pong.begin() + 3));
  ASSERT_TRUE(WaitUntil([&] { return !conn.IsPinging(); }));
  // This would be enough to close the connection if the ping still counted as unanswered.
  clock.AdvanceSeconds(10);
  ASSERT_TRUE(WaitTurns(conn, 3));
  EXPECT_EQ(conn.Status(), ConnectionStatus::eConnected);
  // The rest of the pong completes that frame; the next frame reads cleanly.
  Bytes rest(pong.begin() + 3, pong.end());
  Bytes tail = GateCodec::PacketFrame(true, Bytes{7});
  rest.insert(rest.end(), tail.begin(), tail.end());
  gate.Send(rest);
  auto p = got.WaitFor(NetworkEvent::Packet);
  ASSERT_TRUE(p);
  EXPECT_EQ(Body(p), Bytes{7});
}

TEST_F(Connection, EveryAttemptTakesTheNextConnId) {
  int closed = ClosedPort();
  // The failed attempt uses up id 1, which is why the Open below gets id 2.
  conn.Connect("127.0.0.1", closed);
  auto failed = got.WaitFor(NetworkEvent::ConnectFailure);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->connId, 1u);
  EXPECT_TRUE(log.Has("connect 127.0.0.1:" + std::to_string(closed) + " failure"));

  Open();
  EXPECT_EQ(got.WaitFor(NetworkEvent::Connected, 0)->connId, 2u);
  EXPECT_EQ(got.Count(NetworkEvent::Disconnect), 0u);  // a failed attempt is no disconnection

  gate.DropClient();
  auto lost = got.WaitFor(NetworkEvent::Disconnect);
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->connId, 2u);
  EXPECT_EQ(got.Count(NetworkEvent::ConnectFailure), 1u);

  Open();
  // This is the second Connected event but the third attempt. Ids count attempts, so it carries 3.
  EXPECT_EQ(got.WaitFor(NetworkEvent::Connected, 1)->connId, 3u);
  EXPECT_EQ(conn.GetConnId(), 3u);
}

TEST_F(Connection, ConnectWhileConnectedOnlyLogs) {
  Open();
  // Address and port differ from the current ones, and neither the status nor the gate's accept
  // count may change.
  conn.Connect("127.0.0.2", 1);
  EXPECT_TRUE(log.Has("Connect Status Error eConnected"));
  ASSERT_TRUE(WaitTurns(conn, 3));
  EXPECT_EQ(conn.Status(), ConnectionStatus::eConnected);
  EXPECT_EQ(gate.Accepted(), 1);

  conn.Disconnect();
  ASSERT_TRUE(got.WaitFor(NetworkEvent::Disconnect));
  EXPECT_TRUE(log.Has("Disconnect initiaite"));
  conn.Disconnect();  // while disconnected: nothing more
  ASSERT_TRUE(WaitTurns(conn, 3));
  EXPECT_EQ(got.Count(NetworkEvent::Disconnect), 1u);
  EXPECT_EQ(got.Count(NetworkEvent::ConnectFailure), 0u);
}

TEST_F(Connection, AnUnknownHandlerByteClosesAfterTheFramesBeforeIt) {
  Open();
  Bytes stream = GateCodec::PacketFrame(true, Bytes{1, 1});
  stream.push_back(5);
  // This frame is valid by itself. Its absence from the results shows that reading ended at the 5
  // and did not pick up again behind it.
  Bytes after = GateCodec::PacketFrame(true, Bytes{2, 2});
  stream.insert(stream.end(), after.begin(), after.end());
  gate.Send(stream);
  ASSERT_TRUE(got.WaitFor(NetworkEvent::Disconnect));
  ASSERT_EQ(got.Count(NetworkEvent::Packet), 1u);
  EXPECT_EQ(Body(got.WaitFor(NetworkEvent::Packet)), (Bytes{1, 1}));
  EXPECT_TRUE(log.Has("_dispatchPackets prototype >= _arrGate2CltHandlers.Length 5 5"));
}

TEST_F(Connection, ABadInitKeyClosesTheConnectionAndALaterConnectWorks) {
  // The test sends its own key frame, so the gate must not send one first. Open cannot be used
  // here because it also waits for the key.
  gate.SetAutoInitKey(false);
  conn.Connect("127.0.0.1", gate.Port());
  ASSERT_TRUE(got.WaitFor(NetworkEvent::Connected));
  // Position 130 lies outside the frame's body while 4 lies inside, and one bad position is enough
  // to reject the frame.
  gate.Send(GateCodec::InitKeyFrame(0x1111, 130, 4));
  ASSERT_TRUE(got.WaitFor(NetworkEvent::Disconnect));
  EXPECT_EQ(got.Count(NetworkEvent::InitKey), 0u);
  EXPECT_EQ(conn.PacketKey(), 0);

  conn.Connect("127.0.0.1", gate.Port());
  auto again = got.WaitFor(NetworkEvent::Connected, 1);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->connId, 2u);
  // A client can see its connection established before the gate has accepted it. Waiting makes
  // sure that the key goes to the second client.
  ASSERT_TRUE(gate.WaitAccepted(2));
  gate.SendInitKey(0x2222);
  ASSERT_TRUE(got.WaitFor(NetworkEvent::InitKey));
  EXPECT_EQ(conn.PacketKey(), 0x2222);
}

TEST_F(Connection, FramesSplitByTheGateArriveOnceEach) {
  Open();
  Bytes stream;
  // Bodies grow from 0 to 250 bytes and alternate between raw and script, so the empty body is
  // covered as well.
  for (int i = 0; i < 6; ++i) {
    Bytes f = GateCodec::PacketFrame(i % 2 == 0, Bytes(static_cast<size_t>(i * 50), static_cast<uint8_t>(i)));
    stream.insert(stream.end(), f.begin(), f.end());
  }
  Bytes status = GateCodec::ServerStatusFrame();
  stream.insert(stream.end(), status.begin(), status.end());
  // A status frame is held back until another byte follows it, so the pong is what lets
  // ServerNotReady through.
  Bytes pong = GateCodec::PongFrame();
  stream.insert(stream.end(), pong.begin(), pong.end());
  gate.SendSplit(stream, {1, 2, 3, 4, 60, 61, 200, 455, stream.size() - 1}, 3);
  // The status frame comes after all six packets, so once its event is in, the packet count is
  // final.
  ASSERT_TRUE(got.WaitFor(NetworkEvent::ServerNotReady));
  ASSERT_EQ(got.Count(NetworkEvent::Packet), 6u);
  int i = 0;
  for (auto& p : got.All()) {
    if (p->ev != NetworkEvent::Packet) continue;
    EXPECT_EQ(p->raw, i % 2 == 0);
    EXPECT_EQ(Body(p), Bytes(static_cast<size_t>(i * 50), static_cast<uint8_t>(i)));
    ++i;
  }
}

TEST_F(Connection, ABacklogAboveTheQueueSizeGoesOutWhole) {
  gate.SetStall(true);
  Open();
  std::vector<Bytes> sent;
  // Each message is 5009 bytes with its header, 200360 in all, and is filled with its own number
  // so that a lost, swapped or mixed message shows in the comparison.
  for (int i = 0; i < 40; ++i) {
    Bytes b(5000, static_cast<uint8_t>(i));
    b[0] = static_cast<uint8_t>(i);
    sent.push_back(b);
    ByteBuffer m = Message(b);
    conn.SendMessage(m, Clt2GateProtocol::eRawPacket);
  }
  gate.SetStall(false);
  ASSERT_TRUE(gate.WaitFrames(sent.size(), 10000));
  auto frames = gate.Frames();
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(frames[i].payload, sent[i]) << i;
    EXPECT_TRUE(frames[i].checkOk);
  }
}

TEST_F(Connection, PacketsGoThroughTheQueueAndBackToThePools) {
  Open();
  NetPacketQueue queue;
  queue.Attach(conn);
  for (int i = 0; i < 5; ++i) gate.SendRaw(Bytes{static_cast<uint8_t>(i), 1, 2});
  NetPacketQueue::List own;
  size_t packets = 0;
  // The five packets may arrive over several polls, so the count carries on between them. The
  // first byte of each packet is its number, which also checks the order.
  ASSERT_TRUE(WaitUntil([&] {
    queue.Swap(own);
    while (!own.empty()) {
      auto p = own.front();
      own.pop_front();
      if (p->ev == NetworkEvent::Packet) {
        EXPECT_TRUE(p->raw);
        EXPECT_EQ(p->buffer->Data()[0], packets);
        ++packets;
        conn.FreePacket(p);
      }
    }
    return packets == 5;
  }));
  // Taken when all five packets have been returned and nothing is on its way, so the next packet
  // alone moves the count.
  size_t pooled = NetPacketPool::Count();
  gate.SendRaw(Bytes{9});
  ASSERT_TRUE(WaitUntil([&] { return queue.Count() == 1; }));
  EXPECT_EQ(NetPacketPool::Count(), pooled - 1);  // taken from the pool, not made new
  queue.FreeAll(conn);
  EXPECT_EQ(NetPacketPool::Count(), pooled);
  // The queue is a local while the connection runs on until TearDown, so the callbacks must be
  // released before the queue is destroyed.
  NetPacketQueue::Detach(conn);
}

TEST_F(Connection, StopEndsTheThreadAndALaterConnectStartsIt) {
  Open();
  conn.Stop();
  conn.Wait();
  ASSERT_TRUE(got.WaitFor(NetworkEvent::Disconnect));
  EXPECT_EQ(conn.Status(), ConnectionStatus::eDisconnected);
  // Open works again without any reset, and the id goes on from 1 to 2 because restarting the
  // thread does not restart the numbering.
  Open();
  EXPECT_EQ(conn.GetConnId(), 2u);
}

TEST_F(Connection, AScriptedGateSplitsItsGreetingAndHangsUpOnRequest) {
  std::string error;
  // Applied before Open because it sets the key and the greeting that the gate sends to a new
  // client.
  ASSERT_TRUE(gate.ApplyScript("key 513\nsend raw 0102\nsplit 1 64 130\non raw ff drop\n", &error)) << error;
  Open();
  EXPECT_EQ(conn.PacketKey(), 513);
  auto p = got.WaitFor(NetworkEvent::Packet);
  ASSERT_TRUE(p);
  EXPECT_EQ(Body(p), (Bytes{1, 2}));
  ByteBuffer bye = Message(Bytes{0xff});
  conn.SendMessage(bye, Clt2GateProtocol::eRawPacket);
  ASSERT_TRUE(got.WaitFor(NetworkEvent::Disconnect));
}

TEST_F(Connection, BytesQueuedBeforeAnAttemptAreDropped) {
  // A complete hand-made frame: type 2, four index bytes, two check bytes, the length 1 with its
  // low byte first, and the payload 7.
  Bytes stale{2, 0, 0, 0, 0, 0, 0, 1, 0, 7};
  ASSERT_TRUE(conn.SendData(stale.data(), static_cast<int32_t>(stale.size()), 0, 0));
  EXPECT_EQ(conn.QueuedBytes(), static_cast<int32_t>(stale.size()));
  Open();
  EXPECT_EQ(conn.QueuedBytes(), 0);
  ByteBuffer m = Message(Bytes{5, 5});
  conn.SendMessage(m, Clt2GateProtocol::eRawPacket);
  ASSERT_TRUE(gate.WaitFrames(1));
  EXPECT_EQ(gate.Frames()[0].payload, (Bytes{5, 5}));
  // 9 header bytes and 2 payload bytes. The ten stale bytes would have made it 21.
  EXPECT_EQ(gate.BytesReceived(), 11u);
}

TEST_F(Connection, SendsBeforeANewConnectionsKeyWaitForItAndUseIt) {
  // The first connection leaves 0x1111 behind as the old key, so that using it by mistake on the
  // second connection can be noticed.
  gate.SetPacketKey(0x1111);
  Open();
  conn.Disconnect();
  ASSERT_TRUE(got.WaitFor(NetworkEvent::Disconnect));
  // The settings below are meant for the next client, so the gate has to be done with the first
  // one.
  ASSERT_TRUE(gate.WaitClientGone());
  gate.SetAutoInitKey(false);
  gate.SetPacketKey(0x2222);
  conn.Connect("127.0.0.1", gate.Port());
  ASSERT_TRUE(got.WaitFor(NetworkEvent::Connected, 1));
  const Bytes first{7, 1, 2, 3}, second{8, 4, 5};
  ByteBuffer a = Message(first), b = Message(second);
  conn.SendMessage(a, Clt2GateProtocol::eLuaPacket);
  conn.SendMessage(b, Clt2GateProtocol::eRawPacket);
  EXPECT_EQ(conn.HeldSends(), 2u);
  EXPECT_EQ(conn.QueuedBytes(), 0);  // nothing framed under the old key
  // The key releases both held messages in the order they were sent. The key enters the check
  // value, so checkOk would be false for a frame built with 0x1111.
  gate.SendInitKey(0x2222);
  ASSERT_TRUE(got.WaitFor(NetworkEvent::InitKey, 1));
  ASSERT_TRUE(gate.WaitFrames(2));
  auto frames = gate.Frames();
  EXPECT_EQ(frames[0].type, 2);
  EXPECT_EQ(frames[0].payload, first);
  EXPECT_TRUE(frames[0].checkOk);
  EXPECT_EQ(frames[1].type, 1);
  EXPECT_EQ(frames[1].payload, second);
  EXPECT_TRUE(frames[1].checkOk);
  EXPECT_EQ(conn.HeldSends(), 0u);
}

TEST_F(Connection, AGateThatStopsReadingIsClosedWhenTheQueueIsFull) {
  gate.SetStall(true);
  Open();
  // With the loop's 2000 rounds this offers up to about 120 MB, far more than the kernel takes in,
  // and the loop ends early once the connection closes.
  const Bytes block(60000, 0x5A);
  // The kernel's loopback buffers take several megabytes first, and how much depends on how
  // fast the network thread hands them over: send until the bound is passed and the
  // connection goes.
  for (int i = 0; i < 2000 && conn.Status() == ConnectionStatus::eConnected; ++i) {
    ByteBuffer m = Message(block);
    conn.SendMessage(m, Clt2GateProtocol::eRawPacket);
    // Holds after each send, including the one that finds no room left.
    EXPECT_LE(conn.QueuedBytes(), GameConnection::MaxQueuedBytes);
  }
  ASSERT_TRUE(got.WaitFor(NetworkEvent::Disconnect));
  EXPECT_LE(conn.QueuedBytes(), GameConnection::MaxQueuedBytes);
  gate.SetStall(false);
}
