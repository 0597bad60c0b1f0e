/*
 * Checks the engine's base services one at a time: run-time types, reference counts, text
 * formatting, logging and the clock. Two small classes, one derived from the other, give the type
 * test something to look up. The log tests change settings that other tests share, so they remove
 * their handlers and set echo, echo level and filter again before they end. The clock test
 * replaces the current clock for one scope only.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/LogFilter.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Type.h"

using namespace OvyraEngine;

namespace {
class Thing : public Object {
  OVYRA_TYPE(Thing)
};
class SubThing : public Thing {
  OVYRA_TYPE(SubThing)
};
}  // namespace
// Stands outside the unnamed namespace, whose names remain visible here. The "Tests" argument
// shows up as the prefix in FullName, as in Tests.SubThing.
OVYRA_TYPE_IMPL(Thing, Object, "Tests", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(SubThing, Thing, "Tests", kGameModule, kTypeNone)

TEST(TypeRegistry, NamesAndLookup) {
  // Held as a Ref to the base, so the name found below must come from the object itself and not
  // from the pointer's type.
  Ref<Object> s = MakeRef<SubThing>();
  const Type* t = s->GetType();
  EXPECT_EQ(t->Name(), "SubThing");
  EXPECT_EQ(t->FullName(), "Tests.SubThing");
  EXPECT_EQ(t->AssemblyQualifiedName(), "Tests.SubThing, OvyraGame");
  // Compares addresses, not names: both spellings, with and without the module, must lead to the
  // one record of the type.
  EXPECT_EQ(Type::Find("Tests.SubThing"), t);
  EXPECT_EQ(Type::Find("Tests.SubThing, OvyraGame"), t);
  EXPECT_EQ(Type::Find("Tests.Missing"), nullptr);
  EXPECT_TRUE(t->IsSubclassOf(Thing::StaticType()));
  // A type is not its own subclass. IsAssignableFrom reads the other way round: the base is asked
  // and the derived type is the argument.
  EXPECT_FALSE(t->IsSubclassOf(t));
  EXPECT_TRUE(Thing::StaticType()->IsAssignableFrom(t));
  EXPECT_FALSE(t->IsAssignableFrom(Thing::StaticType()));
  EXPECT_TRUE(TypeOf<int32_t>()->IsPrimitive());
  EXPECT_EQ(TypeOf<int32_t>()->FullName(), "Ovyra.Int32");
  const Type* arr = Type::ArrayOf(TypeOf<float>());
  EXPECT_TRUE(arr->IsArray());
  EXPECT_EQ(arr->ElementType(), TypeOf<float>());
  // Asking again gives the same record, so array types too can be compared by pointer.
  EXPECT_EQ(Type::ArrayOf(TypeOf<float>()), arr);
}

TEST(RefCount, DeletesOnLastRelease) {
  // Static because a local class may not use an automatic variable of the function around it.
  static int alive = 0;
  struct Counted : Object {
    Counted() { ++alive; }
    ~Counted() override { --alive; }
  };
  {
    Ref<Counted> a = MakeRef<Counted>();
    Ref<Counted> b = a;
    EXPECT_EQ(a->RefCount(), 2);
    // Gives up one of two references, so the object must outlive it; b's end at the closing brace
    // is the last release.
    a.Reset();
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

TEST(TextFormat, PlaceholderTranslation) {
  struct Case {
    const char* text;
    std::string expected;
    std::string actual;
  };
  // The texts are formatted while this array is built, so an exception from one of them ends the
  // test before any compare. A positive width pads on the left and a negative one on the right:
  // "ab" in 4 gives two spaces and ab, "c" in -3 gives c and two spaces.
  Case cases[] = {
      {"{0}_{1:x}", "abc_ff", Format("{0}_{1:x}", "abc", 255)},
      {"{0:00000}", "00042", Format("{0:00000}", 42)},
      {"{0:X2}", "0A", Format("{0:X2}", 10)},
      {"{0:F2}", "3.14", Format("{0:F2}", 3.14159)},
      {"{1}{0}", "ba", Format("{1}{0}", "a", "b")},
      {"{{x}} {0}", "{x} 1", Format("{{x}} {0}", 1)},
      {"{0,4}|{1,-3}|", "  ab|c  |", Format("{0,4}|{1,-3}|", "ab", "c")},
      {"{0}", "True", Format("{0}", true)},
      {"-=--- cost time {0}, {1}", "-=--- cost time 12, step", Format("-=--- cost time {0}, {1}", 12, "step")},
  };
  for (auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.text;
  // Three ways to fail: an index that is not a number, a brace never closed, and index 3 with a
  // single argument.
  EXPECT_THROW(Format("{a}", 1), FormatException);
  EXPECT_THROW(Format("{0", 1), FormatException);
  EXPECT_THROW(Format("{3}", 1), FormatException);
}

TEST(Log, HandlersSeeMessagesAndMayRemoveThemselves) {
  Debug::SetEcho(false);
  std::vector<std::pair<std::string, LogType>> seen;
  uint64_t id = Debug::AddLogHandler([&](const std::string& c, const std::string&, LogType t) { seen.emplace_back(c, t); });
  Debug::LogError("boom");
  Debug::LogWarning("careful");
  Debug::RemoveLogHandler(id);
  Debug::Log("unseen");
  // Two entries, not three: the message logged after the removal did not arrive.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, "boom");
  EXPECT_EQ(seen[0].second, LogType::Error);
  EXPECT_EQ(seen[1].second, LogType::Warning);
  Debug::SetEcho(true);
}

// Hot paths skip building a text nobody gets; what they skip must be what the log drops.
TEST(Log, HeardFollowsTheFilterTheEchoAndTheHandlers) {
  Debug::SetEcho(false);
  // With echo off and no handler nobody listens. A leftover handler would spoil the checks below,
  // so the test stops here.
  ASSERT_FALSE(LogFilter::Heard(LogType::Log)) << "a handler left installed";
  std::vector<std::string> seen;
  uint64_t id = Debug::AddLogHandler([&](const std::string& c, const std::string&, LogType) { seen.push_back(c); });
  struct Case {
    LogType filter;
    bool log, warning, error, exception;
  } cases[] = {{LogType::Log, true, true, true, true}, {LogType::Warning, false, true, true, true},
               {LogType::Error, false, false, true, true}};
  // Echo is off and one handler is installed, so the filter alone decides. A filter of Warning
  // drops Log and lets the other three through.
  for (const Case& c : cases) {
    LogFilter::Set(c.filter);
    EXPECT_EQ(LogFilter::Heard(LogType::Log), c.log);
    EXPECT_EQ(LogFilter::Heard(LogType::Warning), c.warning);
    EXPECT_EQ(LogFilter::Heard(LogType::Error), c.error);
    EXPECT_EQ(LogFilter::Heard(LogType::Exception), c.exception);
  }
  // The loop ends with the filter at Error, which would drop the "seen" message.
  LogFilter::Set(LogType::Log);
  Debug::Log("seen");
  Debug::RemoveLogHandler(id);
  // The filter now admits everything, yet even an error is unheard once the last handler is gone.
  EXPECT_FALSE(LogFilter::Heard(LogType::Error));
  Debug::Log("unseen");
  EXPECT_EQ(seen, (std::vector<std::string>{"seen"}));
  // Printing hears what its level lets through.
  Debug::SetEcho(true);
  Debug::SetEchoLevel(LogType::Warning);
  EXPECT_TRUE(LogFilter::Heard(LogType::Warning));
  EXPECT_FALSE(LogFilter::Heard(LogType::Log));
  Debug::SetEchoLevel(LogType::Log);
  EXPECT_TRUE(LogFilter::Heard(LogType::Log));
}

TEST(Clock, ManualClockIsInjectable) {
  ManualClock mc;
  {
    ScopedClock scope(mc);
    int64_t t0 = Clock::Get().MonotonicMs();
    mc.AdvanceMs(30000);
    // Compares a difference, so the manual clock's starting value does not matter.
    EXPECT_EQ(Clock::Get().MonotonicMs() - t0, 30000);
  }
  // After the scope ends the manual clock must no longer be the current one; mc itself is still
  // alive, so the addresses can be compared.
  EXPECT_NE(&Clock::Get(), &mc);
}
