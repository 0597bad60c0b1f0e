// The incoming stream: frames cut anywhere, several per receive, bad frames.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/net/NetTestSupport.h"
#include "tools/gatesim/GateSim.h"

using namespace NetTest;
using GateSimulator::Bytes;
using GateSimulator::GateCodec;

namespace {
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Values wrap at 256, so 600 bytes starting from 9 reach 0 at index 247.
Bytes Seq(size_t n, uint8_t start) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(start + i);
  return b;
}
// These tests feed bytes straight into the connection without a gate or a network thread. Events
// can therefore be checked as soon as FeedReceived returns, with no waiting.
struct GateFrames : ::testing::Test {
  void SetUp() override { OvyraEngine::Debug::SetEcho(false); }
  void TearDown() override { OvyraEngine::Debug::SetEcho(true); }
};
}  // namespace

TEST_F(GateFrames, EveryFrameIsHandledOnceWhereverTheStreamIsCut) {
  const uint16_t key = 0xC0DE;
  const Bytes hello{'h', 'e', 'l', 'l', 'o'};
  const Bytes big = Seq(600, 9);
  const Bytes stream = Cat({GateCodec::InitKeyFrame(key), GateCodec::PongFrame(77), GateCodec::ServerStatusFrame(),
                            GateCodec::PacketFrame(true, hello), GateCodec::PacketFrame(false, {}),
                            GateCodec::PacketFrame(true, big, 0xEE)});
  // One connection serves every pass, so any state left over from one cut would disturb the next.
  GameConnection conn;
  Collector got;
  got.Attach(conn);
  auto check = [&](const std::string& how) {
    // Six frames give five events: 104 for the key, 105 for the status and 106 for each packet.
    // The pong raises none.
    ASSERT_EQ(got.Codes(), (std::vector<int>{104, 105, 106, 106, 106})) << how;
    auto all = got.All();
    EXPECT_TRUE(all[2]->raw);
    EXPECT_EQ(Body(all[2]), hello) << how;
    EXPECT_FALSE(all[3]->raw);
    EXPECT_EQ(all[3]->len, 0) << how;
    EXPECT_EQ(Body(all[4]), big) << how;
    EXPECT_EQ(conn.PacketKey(), key);
    for (auto& p : all)
      if (p->ev == NetworkEvent::Packet) conn.FreePacket(p);
    // Each pass compares the full list of codes, so it has to start from an empty collector.
    got.Clear();
  };
  ASSERT_TRUE(conn.FeedReceived(stream));  // all frames in one receive
  check("whole");
  // Runs from 1 to one below the size, so both parts hold at least one byte.
  for (size_t cut = 1; cut < stream.size(); ++cut) {
    std::span<const uint8_t> s(stream);
    ASSERT_TRUE(conn.FeedReceived(s.first(cut)));
    ASSERT_TRUE(conn.FeedReceived(s.subspan(cut)));
    check("cut at " + std::to_string(cut));
  }
  for (uint8_t b : stream) ASSERT_TRUE(conn.FeedReceived(std::span<const uint8_t>(&b, 1)));
  check("byte by byte");
}

TEST_F(GateFrames, AServerStatusByteAloneWaitsForOneMoreByte) {
  GameConnection conn;
  Collector got;
  got.Attach(conn);
  Bytes status = GateCodec::ServerStatusFrame();
  ASSERT_TRUE(conn.FeedReceived(status));
  EXPECT_EQ(got.Size(), 0u);
  // A 0 begins a pong. It completes the wait for the status, while the pong itself stays
  // unfinished and raises nothing.
  Bytes pongStart{0};
  ASSERT_TRUE(conn.FeedReceived(pongStart));
  EXPECT_EQ(got.Codes(), (std::vector<int>{105}));
}

TEST_F(GateFrames, AnUnknownHandlerByteIsABadFrameAfterTheFramesBeforeIt) {
  GameConnection conn;
  Collector got;
  got.Attach(conn);
  Bytes stream = Cat({GateCodec::PacketFrame(true, Bytes{1, 2}), Bytes{5, 0, 0}, GateCodec::PacketFrame(true, Bytes{3})});
  EXPECT_FALSE(conn.FeedReceived(stream));
  ASSERT_EQ(got.Size(), 1u);
  EXPECT_EQ(Body(got.All()[0]), (Bytes{1, 2}));
}

TEST_F(GateFrames, APacketWithoutItsCallbackIsSkippedWhole) {
  GameConnection conn;
  Collector got;
  got.Attach(conn, /*raw=*/false);
  // The 40 byte packet must be passed over by its full length, or its body would be read as frames
  // and the script packet behind it would be lost.
  Bytes stream = Cat({GateCodec::PacketFrame(true, Seq(40, 1)), GateCodec::PacketFrame(false, Bytes{7, 8, 9})});
  ASSERT_TRUE(conn.FeedReceived(stream));
  ASSERT_EQ(got.Size(), 1u);
  EXPECT_EQ(Body(got.All()[0]), (Bytes{7, 8, 9}));
}

TEST_F(GateFrames, InitKeyPositionsOutsideTheBodyAreBadFrames) {
  // Positions count from the start of the body: 127 is the last one accepted and 128 the first one
  // refused.
  struct Case { unsigned p0, p1; bool ok; } cases[] = {
      {17, 90, true}, {127, 2, true}, {0, 1, true}, {128, 5, false}, {5, 200, false}, {255, 255, false},
  };
  for (auto c : cases) {
    GameConnection conn;
    Collector got;
    got.Attach(conn);
    Bytes frame = GateCodec::InitKeyFrame(0x4321, c.p0, c.p1);
    Bytes stream = Cat({frame, GateCodec::PacketFrame(true, Bytes{1})});
    EXPECT_EQ(conn.FeedReceived(stream), c.ok) << c.p0 << "," << c.p1;
    if (c.ok) {
      // The 1 skips the handler byte. The low byte sits at p0 and the high byte at p1, so 0x21 and
      // 0x43 give 0x4321.
      uint16_t expect = static_cast<uint16_t>(frame[1 + c.p0] + 256 * frame[1 + c.p1]);
      EXPECT_EQ(conn.PacketKey(), expect);
      EXPECT_EQ(got.Codes(), (std::vector<int>{104, 106}));
    } else {
      EXPECT_EQ(conn.PacketKey(), 0);
      EXPECT_EQ(got.Size(), 0u);  // nothing after the bad frame is read
    }
  }
}
