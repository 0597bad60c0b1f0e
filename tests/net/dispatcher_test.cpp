/*
 * Exercises a message dispatcher by registering small recording handlers under numeric ids and
 * feeding it byte buffers. The first byte of a buffer selects the id, and the handlers registered
 * for that id then run in order, reading from what is left. Handlers come as bound methods, a
 * plain function, or lambdas paired with a key address. The later tests change the handler list
 * from inside a running handler, so their results depend on how the loop steps through that list.
 */
#include "net/MessageDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace OvyraExtend::Game::Network;

namespace {
ByteBuffer Msg(std::vector<uint8_t> bytes) { return ByteBuffer(ByteArray::From(bytes), true); }

struct Recorder {
  std::vector<std::string> calls;
  void A(ByteBuffer& b) { calls.push_back("A" + std::to_string(b.ReadByte())); }
  void B(ByteBuffer& b) { calls.push_back("B" + std::to_string(b.ReadByte())); }
};

// Must point at a live vector before FreeHandler runs, since a plain function has no captures to
// carry one.
std::vector<std::string>* gCalls = nullptr;
void FreeHandler(ByteBuffer&) { gCalls->push_back("free"); }
}  // namespace

TEST(MessageDispatcher, HandlersOfAnIdRunInOrderOnOneSharedBuffer) {
  MessageDispatcher d;
  Recorder r;
  d.RegisterHandler(7, MessageHandle::Bind<&Recorder::A>(&r));
  d.RegisterHandler(7, MessageHandle::Bind<&Recorder::B>(&r));
  d.RegisterHandler(7, MessageHandle::Bind<&Recorder::A>(&r));  // twice: called twice
  // The 7 is used up as the id, so the three calls read 10, 20 and 30 in turn.
  auto m = Msg({7, 10, 20, 30});
  d.Dispatch(m);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"A10", "B20", "A30"}));

  auto other = Msg({8, 1});
  d.Dispatch(other);  // no handlers: consumed without effect
  EXPECT_EQ(r.calls.size(), 3u);
  auto empty = Msg({});
  d.Dispatch(empty);  // id 0 of an empty buffer
}

TEST(MessageDispatcher, UnregisterRemovesTheFirstEqualEntryAndEmptyIds) {
  MessageDispatcher d;
  Recorder r, s;
  std::vector<std::string> calls;
  gCalls = &calls;
  d.RegisterHandler(3, MessageHandle::Bind<&Recorder::A>(&r));
  d.RegisterHandler(3, &FreeHandler);
  d.UnregisterHandler(3, MessageHandle::Bind<&Recorder::A>(&s));  // another object: not equal
  d.UnregisterHandler(3, MessageHandle::Bind<&Recorder::B>(&r));  // another method: not equal
  d.UnregisterHandler(99, &FreeHandler);
  EXPECT_EQ(d.HandlerCount(3), 2u);
  d.UnregisterHandler(3, MessageHandle::Bind<&Recorder::A>(&r));
  d.UnregisterHandler(3, &FreeHandler);
  EXPECT_FALSE(d.HasId(3));
  auto m = Msg({3, 1});
  d.Dispatch(m);
  EXPECT_TRUE(r.calls.empty());
  EXPECT_TRUE(calls.empty());
}

TEST(MessageDispatcher, ChangesDuringADispatchFollowTheCurrentCount) {
  MessageDispatcher d;
  std::vector<std::string> calls;
  int keyA = 0, keyB = 0, keyC = 0, keyLate = 0;
  MessageHandle late(&keyLate, [&](ByteBuffer&) { calls.push_back("late"); });
  MessageHandle self(&keyA, [&](ByteBuffer&) {
    calls.push_back("self");
    // The empty callable still matches the registered entry, because the key address decides
    // equality here.
    d.UnregisterHandler(5, MessageHandle(&keyA, nullptr));
  });
  d.RegisterHandler(5, MessageHandle(&keyB, [&](ByteBuffer&) {
    calls.push_back("adder");
    d.RegisterHandler(5, late);
  }));
  d.RegisterHandler(5, self);
  d.RegisterHandler(5, MessageHandle(&keyC, [&](ByteBuffer&) { calls.push_back("skipped"); }));
  // The list starts as adder, self, skipped, and adder appends late. When self at index 1 removes
  // itself, skipped drops to index 1 and late to index 2, which is the next index visited.
  auto m = Msg({5});
  d.Dispatch(m);
  // The handler after the one that removed itself moves down and is passed over;
  // the one added during the dispatch is reached.
  EXPECT_EQ(calls, (std::vector<std::string>{"adder", "self", "late"}));
}

TEST(MessageDispatcher, AHandlerRemovedDuringADispatchLivesUntilTheDispatchEnds) {
  MessageDispatcher d;
  int key = 0;
  auto token = std::make_shared<int>(7);
  std::weak_ptr<int> watch = token;
  bool aliveAfterRemoval = false;
  d.RegisterHandler(6, MessageHandle(&key, [&, token](ByteBuffer&) {
    d.UnregisterHandler(6, MessageHandle(&key, nullptr));
    aliveAfterRemoval = !watch.expired() && *token == 7;  // its own captures are still there
  }));
  // The handler's captured copy is now the one strong reference, so watch expires exactly when the
  // stored callable is destroyed.
  token.reset();
  auto m = Msg({6});
  d.Dispatch(m);
  EXPECT_TRUE(aliveAfterRemoval);
  EXPECT_TRUE(watch.expired());  // freed once the dispatch is over
  EXPECT_EQ(d.HandlerCount(6), 0u);
}

TEST(MessageDispatcher, IdsAboveAByteAreAcceptedButNeverCalled) {
  MessageDispatcher d;
  int hits = 0, key = 0;
  d.RegisterHandler(300, MessageHandle(&key, [&](ByteBuffer&) { ++hits; }));
  d.RegisterHandler(300 & 0xFF, MessageHandle(&key, [&](ByteBuffer&) { hits += 100; }));
  // 300 & 0xFF is 44. A total of 101 would mean that the handler under 300 ran too.
  auto m = Msg({300 & 0xFF});
  d.Dispatch(m);
  EXPECT_EQ(hits, 100);
  EXPECT_TRUE(d.HasId(300));
  EXPECT_EQ(&MessageDispatcher::CltLogicDispatcher(), &MessageDispatcher::CltLogicDispatcher());
}
