/*
 * Tests how calls to Java classes and objects behave when no device answers them. A call is looked
 * up by class and method name: a registered answer runs, a method marked as lacking throws, and
 * any other gives a default value of the type asked for. The registrations live in AndroidBridge
 * and are shared by the process, so every test ends with a Reset.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/android/AndroidJava.h"
#include "engine/core/ProcessState.h"

using namespace OvyraEngine;

namespace {

class AndroidBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
  }
  void TearDown() override { AndroidBridge::Reset(); }
};

TEST_F(AndroidBridgeTest, UnansweredCallsGiveTheDefaultOfTheAskedType) {
  AndroidJavaClass cls("com.example.Tool");
  EXPECT_EQ(cls.CallStatic<int32_t>("count"), 0);
  EXPECT_EQ(cls.CallStatic<int64_t>("big"), 0);
  EXPECT_FALSE(cls.CallStatic<bool>("flag"));
  EXPECT_EQ(cls.CallStatic<std::string>("text"), "");
  EXPECT_FALSE(cls.CallStatic<Ref<AndroidJavaObject>>("object"));
  cls.CallStatic("nothing", 1, "two", 3.0f);
  EXPECT_FALSE(AndroidBridge::onDevice());
}

TEST_F(AndroidBridgeTest, AnswersSeeTheirTargetAndArgumentsAndResetForgetsThem) {
  // A text literal stays a text (it must not turn into a flag on the way).
  AndroidBridge::AnswerValue("com.example.Tool", "name", "tool-1");
  EXPECT_EQ(AndroidJavaClass("com.example.Tool").CallStatic<std::string>("name"), "tool-1");

  std::string seen;
  // Reading a variant as a type it does not hold throws, so these reads also check how each
  // argument was packed. The fourth one, 1 << 40, is 1099511627776 and would show any cut to 32
  // bits.
  AndroidBridge::Answer("com.example.Widget", "resize", [&](AndroidJavaObject& self, const AndroidArgs& args) {
    seen = self.className() + " " + std::to_string(args.size()) + " " + std::to_string(std::get<int32_t>(args[0])) +
           " " + std::get<std::string>(args[1]) + " " + (std::get<bool>(args[2]) ? "yes" : "no") + " " +
           std::to_string(std::get<int64_t>(args[3]));
    return AndroidValue(int32_t{7});
  });
  auto widget = MakeRef<AndroidJavaObject>("com.example.Widget");
  EXPECT_EQ(widget->Call<int32_t>("resize", 640, "wide", true, int64_t{1} << 40), 7);
  EXPECT_EQ(seen, "com.example.Widget 4 640 wide yes 1099511627776");

  // The argument types are the same as before, so the handler runs through and still answers the
  // integer 7. Only the requested result type differs.
  EXPECT_THROW(widget->Call<std::string>("resize", 1, "", false, int64_t{0}), AndroidJavaException)
      << "an answer of another type is a failed call";

  AndroidBridge::Reset();
  // The same object and method gave 7 before the reset. With the handler gone the call falls back
  // to the default.
  EXPECT_EQ(widget->Call<int32_t>("resize", 1, "", false, int64_t{0}), 0);
  EXPECT_EQ(AndroidJavaClass("com.example.Tool").CallStatic<std::string>("name"), "");
}

TEST_F(AndroidBridgeTest, FailuresAndDisposedObjects) {
  // A method nobody registered would quietly return 0. Marking it as lacking is what turns the
  // call into an error.
  AndroidBridge::Lacks("com.example.Tool", "gone");
  try {
    AndroidJavaClass("com.example.Tool").CallStatic<int32_t>("gone");
    FAIL();
  } catch (const AndroidJavaException& e) {
    EXPECT_EQ(std::string(e.what()), "java.lang.NoSuchMethodError: no method \"gone\" in class com.example.Tool");
  }
  auto obj = MakeRef<AndroidJavaObject>("com.example.Widget");
  obj->Dispose();
  // On a live object this unanswered call would pass without effect, so the exception comes from
  // the disposal alone.
  EXPECT_THROW(obj->Call("anything"), AndroidJavaException);
}

TEST_F(AndroidBridgeTest, ThePlayerClassKnowsOneCurrentActivity) {
  AndroidJavaClass player(AndroidBridge::PlayerClass);
  auto a = player.GetStatic<Ref<AndroidJavaObject>>("currentActivity");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->className(), AndroidBridge::ActivityClass);
  AndroidBridge::Reset();
  // The activity is not among the things Reset forgets: the very same object comes back, so a
  // reference taken earlier stays current.
  EXPECT_EQ(player.GetStatic<Ref<AndroidJavaObject>>("currentActivity"), a);
}

}  // namespace
