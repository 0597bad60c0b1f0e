// Runtime functions of the scripts: protocol fingerprints and ids, the ping probe, the
// battery file, the log filter, clocks and small utilities, and tweens through the script
// functions.
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cmath>
#include <mutex>

#include "engine/Engine.h"
#include "engine/core/Clock.h"
#include "engine/core/LogFilter.h"
#include "framework/SystemDefine.h"
#include "interop/Vade.h"
#include "net/rpc/LuaRpc.h"
#include "platform/PhoneState.h"
#include "tests/script_api/api_fixture.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

namespace {

using namespace OvyraExtend;
using namespace OvyraEngine;
using Game::LuaRpc::LuaRpc;

// Calls the scripts' runtime functions in C++ on the Lua state of the base fixture, and goes into
// Lua only to see what a call left there. The remote-call layer is optional: a test gets it from
// WithRpc, and without it the fingerprint call throws. Probes, battery path and log level are
// reached through statics, so a test sets what it needs before the call under test.
class Runtime : public api_fixture::ApiState {
 protected:
  void TearDown() override {
    // The registered pointer is cleared before the layer it points to is freed, and the layer goes
    // before the base fixture, whose L it was built on.
    LuaRpc::SetCltLogicLuaRpc(nullptr);
    rpc.reset();
    ApiState::TearDown();
  }
  // Registers a raw pointer; ownership stays with rpc, so the fixture has to outlive each use of
  // the layer.
  void WithRpc() {
    rpc = std::make_unique<LuaRpc>(L);
    LuaRpc::SetCltLogicLuaRpc(rpc.get());
  }
  std::unique_ptr<LuaRpc> rpc;
};

// The expected value comes straight from zlib, with start value 0 and without the string's
// terminator.
uint32_t Crc(const std::string& s) { return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), s.size())); }

TEST_F(Runtime, FingerprintsAreTheCrcOfTheJoinedTextsAndUnpackIdsArePositions) {
  EXPECT_THROW(Export2Lua::GetPackKey(), Exception);  // no remote-call layer yet
  WithRpc();
  Export2Lua::SetPackName("Send");
  Export2Lua::SetUnPackName("Recv");
  EXPECT_EQ(Export2Lua::GetUnpackKey(), 0u);
  Export2Lua::AddUnPackProtocol(77, "ab", "I");
  // Name and signature are joined with no separator, and the id 77 takes no part.
  EXPECT_EQ(Export2Lua::GetUnpackKey(), Crc("abI"));
  Export2Lua::AddUnPackProtocol(5, "Second", "");
  Export2Lua::AddUnPackProtocol(900, "third", "SIu");
  // Texts join in the order of adding, not by id: 77, 5, 900 here.
  EXPECT_EQ(Export2Lua::GetUnpackKey(), Crc("abISecondthirdSIu"));
  // Position 0 is the placeholder; the third protocol answers id 3 whatever id it was given.
  ASSERT_EQ(rpc->UnPackProtocols().size(), 4u);
  EXPECT_EQ(rpc->UnPackProtocols()[3].Name(), "third");
  Export2Lua::AddPackProtocol(1, "Login", "SS");
  Export2Lua::AddPackProtocol(2, "Move", "ff");
  // Sent and received protocols have separate texts; the three added above leave no trace in this
  // one.
  EXPECT_EQ(Export2Lua::GetPackKey(), Crc("LoginSSMoveff"));
  EXPECT_EQ(Eval("return type(Send.Login)"), "function");
}

// Answers set by the test instead of a network: each address has its time, and "slow" waits
// until released.
std::atomic<bool> gRelease{false};
// Runs away from the caller's thread, since "slow" blocks here while GetPingVal returns. Checking
// cancel as well lets a dropped probe end without the release. -1 is a failed connect.
int32_t FakeConnect(const std::string& address, const std::atomic<bool>& cancel) {
  if (address == "slow") {
    while (!gRelease.load() && !cancel.load()) std::this_thread::yield();
    return 99;
  }
  return address == "a" ? 25 : address == "b" ? 40 : -1;
}

// One call does two things: it answers the finished probe of that address and starts the next one.
// That is why a wait follows even a call that has just answered 25.
TEST_F(Runtime, PingAnswersThePreviousProbeOfTheSameAddress) {
  PingConnect::connector = &FakeConnect;
  gRelease = false;
  PhoneState* p = PhoneState::instance();
  // Reads p->ping() afresh on each poll, because a call replaces the probe.
  auto finished = [p] { return OvyraTest::WaitUntil([p] { return p->ping() && p->ping()->isDone(); }); };
  EXPECT_EQ(Export2Lua::GetPingVal("a"), 0);  // first call
  ASSERT_TRUE(finished());
  EXPECT_EQ(Export2Lua::GetPingVal("a"), 25);
  ASSERT_TRUE(finished());
  EXPECT_EQ(Export2Lua::GetPingVal("b"), 0);  // another address: not a's time
  ASSERT_TRUE(finished());
  EXPECT_EQ(Export2Lua::GetPingVal("b"), 40);
  EXPECT_EQ(Export2Lua::GetPingVal("slow"), 0);
  EXPECT_EQ(Export2Lua::GetPingVal("slow"), 0);  // not finished: 0, and that probe is dropped
  gRelease = true;
  ASSERT_TRUE(finished());
  EXPECT_EQ(Export2Lua::GetPingVal("slow"), 99);
  ASSERT_TRUE(finished());
  EXPECT_EQ(Export2Lua::GetPingVal("x"), 0);
  ASSERT_TRUE(finished());
  EXPECT_EQ(Export2Lua::GetPingVal("x"), 0);  // a failed probe answers 0
}

TEST_F(Runtime, TheRealProbeConnectsOverTcp) {
  OvyraTest::LoopbackListener listener;
  std::atomic<bool> cancel{false};
  // A time of 0 counts as success, since a loopback connect can be that quick; only -1 means
  // failure.
  EXPECT_GE(PingConnect::TcpConnect("127.0.0.1:" + std::to_string(listener.Port()), cancel), 0);
  EXPECT_EQ(PingConnect::TcpConnect("127.0.0.1:1", cancel), -1);
  EXPECT_EQ(PingConnect::TcpConnect("", cancel), -1);
}

// Blanks and line ends around the number are accepted. Inner blanks, letters and a number beyond
// int32 give -1, the same answer as a file that can't be read.
TEST_F(Runtime, BatteryTextsAndFile) {
  struct Case {
    const char* text;
    int32_t level;
  } cases[] = {{"87", 87}, {"87\n", 87}, {"  85 \r\n", 85}, {"", -1}, {"x", -1}, {"8 7", -1}, {"99999999999", -1}};
  for (const Case& c : cases) EXPECT_EQ(PhoneState::ParseBatteryLevel(c.text), c.level) << c.text;
  OvyraTest::TempDir dir("battery");
  PhoneState::batteryFile = dir.Write("capacity", "64\n").string();
  EXPECT_EQ(PhoneState::GetBatteryLevel(), 64);
  PhoneState::batteryFile = (dir / "missing").string();
  EXPECT_EQ(PhoneState::GetBatteryLevel(), -1);
}

TEST_F(Runtime, TheLogFilterKeepsTypesUpToItsOwnAndExceptions) {
  Export2Lua::SetLogType(LogType::Warning);
  // Setting the type writes a line of its own, so the later texts start at index 1.
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Export2lua.SetLogTypeWarning"}));
  Debug::Log("plain");
  Debug::LogWarning("warn");
  Debug::LogError("err");
  Debug::LogException(std::runtime_error("boom"));
  Export2Lua::SetLogType(LogType::Error);
  Debug::LogWarning("warn2");
  Debug::LogAssertion("assert2");
  Export2Lua::SetLogType(LogType::Log);
  const std::vector<std::string> texts = log.Texts();
  // A lower bound, because the lines of the later SetLogType calls are left open. The four certain
  // ones are the first such line, warn, err and the exception.
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[1], "warn");
  EXPECT_EQ(texts[2], "err");
  for (const auto& t : texts) {
    EXPECT_NE(t, "plain");
    EXPECT_NE(t, "warn2");
    EXPECT_NE(t, "assert2");
  }
  EXPECT_EQ(LogFilter::Get(), LogType::Log);
}

TEST_F(Runtime, ClocksAndSmallUtilities) {
  ManualClock clock(1767225600123);
  ScopedClock scoped(clock);
  // Only the milliseconds within the second are answered: 123, then 123 + 900 = 1023, which gives
  // 23.
  EXPECT_EQ(Export2Lua::GetDateTime(), 123);
  clock.AdvanceNs(900'000'000);
  EXPECT_EQ(Export2Lua::GetDateTime(), 23);
  Engine::Frame(0.25f);
  Engine::Frame(0.5f);
  EXPECT_FLOAT_EQ(Export2Lua::GetTime(), 0.75f);
  EXPECT_NEAR(static_cast<double>(Export2Lua::GetRealTime()), static_cast<double>(Vade::GetRealTime()), 1000);
  EXPECT_EQ(Export2Lua::GetVersion(), 10006);
  EXPECT_EQ(Export2Lua::AndOperation(0xF0F0, 0xFF00), 0xF000u);
  EXPECT_EQ(Export2Lua::OrOperation(0xF0F0, 0x0F00), 0xFFF0u);
  EXPECT_TRUE(Export2Lua::IsNull(nullptr));
  Ref<GameObject> go = GameObject::Create("x");
  EXPECT_FALSE(Export2Lua::IsNull(go.Get()));
  // The Ref still holds the object, so Get() stays a non-null pointer and IsNull has to look at
  // the destroyed state.
  EngineObject::DestroyImmediate(go.Get());
  EXPECT_TRUE(Export2Lua::IsNull(go.Get()));  // a destroyed object reads as null
  EXPECT_FALSE(Export2Lua::IsUsingCrc());
  EXPECT_EQ(Export2Lua::GetFpsCount(), 0.0f);  // no frame counter installed
  bool complete = false;
  Export2Lua::luaLoadComplete = [&] { complete = true; };
  Export2Lua::LuaLoadComplete();
  EXPECT_TRUE(complete);
  // The static function captures the local flag by reference, so it must not outlive this test.
  Export2Lua::luaLoadComplete = nullptr;
}

// InQuad at half the time gives 10 * 0.5 * 0.5 = 2.5. A plain kill leaves the value there, one
// with completion jumps to 10, and a further frame must change neither.
TEST_F(Runtime, KillFerlowWithAndWithoutCompletionAndTheEase) {
  struct Case {
    bool doComplete;
    float value;
  } cases[] = {{false, 2.5f}, {true, 10}};
  for (const Case& c : cases) {
    float x = 0;
    Ref<FloatTween> t = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10, 1);
    Export2Lua::SetTweenEase(t.Get(), Ease::InQuad);
    EXPECT_EQ(t->ease(), Ease::InQuad);
    Engine::Frame(0.5f);
    EXPECT_FLOAT_EQ(x, 2.5f);
    Export2Lua::KillFerlow(t.Get(), c.doComplete);
    EXPECT_FLOAT_EQ(x, c.value);
    EXPECT_TRUE(t->IsKilled());
    EXPECT_FALSE(t->recyclable());
    Engine::Frame(0.5f);
    EXPECT_FLOAT_EQ(x, c.value);
  }
  EXPECT_THROW(Export2Lua::KillFerlow(nullptr, true), Exception);
}

}  // namespace
