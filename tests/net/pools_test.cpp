#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "net/ByteArrayPool.h"
#include "net/GameConnection.h"
#include "net/NetPacket.h"
#include "net/NetPacketQueue.h"
#include "framework/ObjectPool.h"
#include "tests/support/LogCapture.h"

using namespace OvyraExtend::Game::Network;
using OvyraEngine::Debug;
using OvyraEngine::LogType;

namespace {
// Counts assertion messages logged while alive.
struct AssertCounter {
  OvyraTest::LogCapture capture;
  std::vector<std::string> Messages() const { return capture.Texts({LogType::Assert, LogType::Error}); }
};
}  // namespace

TEST(ByteArrayPool, SizesAndBestFit) {
  OvyraEngine::ManualClock clock;
  OvyraEngine::ScopedClock use(clock);
  ByteArrayPool pool;
  auto a = pool.Get(100);
  EXPECT_EQ(a->Length(), 128);
  EXPECT_EQ(pool.SlotCount(), 1);
  EXPECT_EQ(pool.EmptySlotCount(), 1);
  ByteArray* raw = a.Get();
  pool.Put(a);
  pool.SubmitFree();
  auto again = pool.Get(97);  // excess 31: taken at once
  EXPECT_EQ(again.Get(), raw);
  pool.Put(again);
  pool.SubmitFree();
  EXPECT_EQ(pool.Get(60).Get(), raw);  // the only, so the best, fit

  EXPECT_EQ(pool.Get(0)->Length(), 0);
  EXPECT_EQ(pool.Get(33)->Length(), 64);
  EXPECT_EQ(pool.Get(500)->Length(), 512);
  int slots = pool.SlotCount();
  auto big = pool.Get(600);
  EXPECT_EQ(big->Length(), 600);
  EXPECT_EQ(pool.SlotCount(), slots);  // no slot for uncached sizes
}

TEST(ByteArrayPool, PrefersTheSmallestExcessInEitherSlotOrder) {
  OvyraEngine::ManualClock clock;
  OvyraEngine::ScopedClock use(clock);
  for (bool smallFirst : {true, false}) {
    ByteArrayPool pool;
    auto x = pool.Get(smallFirst ? 64 : 128);
    auto y = pool.Get(smallFirst ? 128 : 64);
    ByteArray* small = smallFirst ? x.Get() : y.Get();
    pool.Put(x);
    pool.Put(y);
    pool.SubmitFree();
    EXPECT_EQ(pool.Get(40).Get(), small) << smallFirst;
  }
}

TEST(ByteArrayPool, GivenBackArraysWaitForSubmitFreeAndBigOnesAreDropped) {
  OvyraEngine::ManualClock clock;
  OvyraEngine::ScopedClock use(clock);
  ByteArrayPool pool;
  auto a = pool.Get(64);
  ByteArray* raw = a.Get();
  pool.Put(a);
  EXPECT_NE(pool.Get(64).Get(), raw);  // not before SubmitFree
  pool.SubmitFree();
  EXPECT_EQ(pool.Get(64).Get(), raw);

  auto b = pool.Get(500);  // 512: never cached, but its slot takes another array later
  pool.Put(b);
  pool.SubmitFree();
  EXPECT_EQ(pool.CachedBytes(), 0);
  auto c = pool.Get(10);
  pool.Put(c);
  pool.SubmitFree();
  EXPECT_EQ(pool.CachedBytes(), 32);
}

TEST(ByteArrayPool, AnArrayGivenBackTwiceIsStoredOnce) {
  OvyraEngine::ManualClock clock;
  OvyraEngine::ScopedClock use(clock);
  AssertCounter log;
  ByteArrayPool pool;
  auto a = pool.Get(64);
  auto b = pool.Get(64);
  pool.Put(a);
  pool.Put(a);
  pool.SubmitFree();
  EXPECT_EQ(log.Messages().size(), 1u);
  EXPECT_EQ(pool.CachedBytes(), 64);
  // Had it been stored twice, two Gets would hand out the same array.
  auto x = pool.Get(64);
  auto y = pool.Get(64);
  EXPECT_NE(x.Get(), y.Get());
  pool.Put(b);

  // An array the pool never handed out finds no empty slot.
  ByteArrayPool other;
  other.Put(ByteArray::New(64));
  other.SubmitFree();
  const std::vector<std::string> messages = log.Messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "ByteArrayPool Internal Error 211"), messages.end());
}

TEST(ByteArrayPool, MemoryCheckKeepsAtMostOneMebibyteEveryTenSeconds) {
  OvyraEngine::ManualClock clock;
  OvyraEngine::ScopedClock use(clock);
  ByteArrayPool p2;
  p2.SubmitFree();  // the first call runs the check at once
  std::vector<ByteArrayRef> arrays;
  for (int i = 0; i < 3 * 2048; ++i) arrays.push_back(p2.Get(256));  // 6144 x 256 = 1.5 MiB
  ByteArray* highest = arrays.back().Get();
  for (auto& a : arrays) p2.Put(a);
  arrays.clear();
  p2.SubmitFree();  // filed, but the check is not due yet
  EXPECT_EQ(p2.CachedBytes(), 1536 * 1024);
  clock.AdvanceSeconds(10);
  p2.SubmitFree();
  EXPECT_EQ(p2.CachedBytes(), 1024 * 1024);
  // The lowest slots go first: the newest arrays stay.
  EXPECT_EQ(p2.Get(256).Get(), highest);
}

TEST(NetPacketPool, GivesBackOnceAndReusesPackets) {
  AssertCounter log;
  // Hands out the oldest first: start from an empty pool, whatever ran before in this process.
  while (NetPacketPool::Count() > 0) NetPacketPool::Get();
  auto p = NetPacketPool::Get();
  size_t before = NetPacketPool::Count();
  NetPacketPool::Put(p);
  NetPacketPool::Put(p);
  EXPECT_EQ(NetPacketPool::Count(), before + 1);
  EXPECT_EQ(log.Messages().size(), 1u);
  EXPECT_EQ(NetPacketPool::Get().Get(), p.Get());
}

TEST(NetPacketPool, FreePacketReturnsBodyAndPacket) {
  GameConnection conn;  // never connected: only its pools are used
  auto p = NetPacketPool::Get();
  p->buffer = ByteArray::New(64);
  size_t before = NetPacketPool::Count();
  conn.FreePacket(p);
  EXPECT_FALSE(p->buffer);
  EXPECT_EQ(NetPacketPool::Count(), before + 1);
  conn.FreePacket(nullptr);
}

TEST(TSObjectPool, FirstInFirstOutAndAllocationSwitch) {
  using OvyraExtend::Game::ObjectPool::TSObjectPool;
  TSObjectPool<NetPacket> off(false);
  EXPECT_FALSE(off.Get());
  TSObjectPool<NetPacket> on(true);
  EXPECT_TRUE(on.Get());
  EXPECT_EQ(on.Count(), 0);
  NetPacketRef a(new NetPacket()), b(new NetPacket());
  on.Put(a);
  on.Put(b);
  EXPECT_EQ(on.Count(), 2);
  EXPECT_EQ(on.Get(), a);
  on.Clear();
  EXPECT_EQ(on.Count(), 0);
}

TEST(NetPacketQueue, SwapHandsOverInOrderAndKeepsWhatTheCallerStillHeld) {
  NetPacketQueue q;
  auto mk = [](uint32_t id) {
    NetPacketRef p(new NetPacket());
    p->connId = id;
    return p;
  };
  q.Add(mk(1));
  q.Add(mk(2));
  NetPacketQueue::List own;
  q.Swap(own);
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own.front()->connId, 1u);
  EXPECT_EQ(q.Count(), 0u);
  // A caller that swaps before draining loses nothing: its packets stay ahead of the new.
  own.pop_front();
  q.Add(mk(3));
  q.Swap(own);
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0]->connId, 2u);
  EXPECT_EQ(own[1]->connId, 3u);
  EXPECT_EQ(q.Count(), 0u);

  GameConnection conn;
  auto withBody = mk(4);
  withBody->buffer = ByteArray::New(16);
  q.Add(withBody);
  size_t pooled = NetPacketPool::Count();
  q.FreeAll(conn);
  EXPECT_EQ(q.Count(), 0u);
  EXPECT_EQ(NetPacketPool::Count(), pooled + 1);
  EXPECT_FALSE(withBody->buffer);
}
