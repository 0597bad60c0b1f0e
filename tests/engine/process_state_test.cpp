// One call puts every process-wide state back: the order of the resets, replacing a
// registration, a failing reset, and the engine's own state.
#include "engine/core/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace OvyraEngine;
using Layer = ProcessState::Layer;

// Order in which the resets ran: an entry made through Register appends its own name, so the tests
// that read this list clear it first.
std::vector<std::string> gRan;

// The registry is process-wide: the test's own entries are left as no-ops afterwards.
void Register(const std::string& name, Layer layer) {
  // The name is captured by value because the callback outlives this call and runs later, inside
  // ResetAll.
  ProcessState::OnReset(name, layer, [name] { gRan.push_back(name); });
}
void Silence(const std::vector<std::string>& names) {
  // Registering a name again replaces its callback, so later ResetAll calls no longer write to
  // gRan for these names.
  for (auto& n : names) ProcessState::OnReset(n, Layer::Core, [] {});
}

TEST(ProcessState, UpperLayersResetFirstAndLatestFirstWithinALayer) {
  gRan.clear();
  Register("t.engine", Layer::Engine);
  Register("t.app", Layer::App);
  Register("t.framework.a", Layer::Framework);
  Register("t.framework.b", Layer::Framework);
  Register("t.world", Layer::World);
  ProcessState::ResetAll();
  // The registration order is mixed on purpose. Plain reverse order would give world, framework.b,
  // framework.a, app, engine; putting t.app first shows that the layer decides before the age of
  // the entry does.
  EXPECT_EQ(gRan, (std::vector<std::string>{"t.app", "t.world", "t.framework.b", "t.framework.a", "t.engine"}));
  std::vector<std::string> names = ProcessState::Names();
  auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_EQ(names.front(), "scene objects");
  EXPECT_LT(at("t.engine"), at("engine world"));
  Silence({"t.engine", "t.app", "t.framework.a", "t.framework.b", "t.world"});
}

TEST(ProcessState, ANameRegisteredAgainReplacesTheFirst) {
  gRan.clear();
  Register("t.twice", Layer::Services);
  ProcessState::OnReset("t.twice", Layer::Services, [] { gRan.push_back("second"); });
  ProcessState::ResetAll();
  EXPECT_EQ(gRan, std::vector<std::string>{"second"});
  std::vector<std::string> names = ProcessState::Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "t.twice"), 1);
  Silence({"t.twice"});
}

TEST(ProcessState, AFailingResetIsLoggedAndTheOthersStillRun) {
  gRan.clear();
  Register("t.after", Layer::Bridge);
  // The exception's own text, "broken", must come out at the end of the logged line, after the
  // entry's name.
  ProcessState::OnReset("t.throws", Layer::World, [] { throw std::runtime_error("broken"); });
  OvyraTest::LogCapture log;
  ProcessState::ResetAll();
  EXPECT_EQ(gRan, std::vector<std::string>{"t.after"});
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"ProcessState: reset \"t.throws\" failed: broken"});
  Silence({"t.after", "t.throws"});
}

// Statics beside their registration, as a class keeps them.
int gCount = 3;
std::vector<std::string> gNames = {"first"};
Ref<GameObject> gHeld;
// Statics in one source file are initialized in order of declaration, so this line has to stay
// below the three variables: it records 3, {"first"} and an empty Ref as the values to put back.
const bool kKept = ProcessState::KeepDefaults("t.kept", Layer::World, gCount, gNames, gHeld);

TEST(ProcessState, KeptDefaultsAreTheFirstValuesPutBack) {
  ASSERT_TRUE(kKept);
  gCount = 9;
  gNames.push_back("second");
  gHeld = GameObject::Create("held");
  ProcessState::ResetAll();
  EXPECT_EQ(gCount, 3);
  EXPECT_EQ(gNames, std::vector<std::string>{"first"});
  EXPECT_FALSE(gHeld);
}

TEST(ProcessState, TheEnginesStateIsAmongTheResets) {
  Engine::Reset();
  Ref<GameObject> go = GameObject::Create("left over");
  // Moves the frame count off zero, so that the zero expected at the end really comes from the
  // reset.
  Engine::Frame(0.5f);
  ASSERT_EQ(Engine::ObjectCount(), 1u);
  ProcessState::ResetAll();
  EXPECT_EQ(Engine::ObjectCount(), 0u);
  // go still holds its reference, so the object can be asked although the engine has already ended
  // it.
  EXPECT_FALSE(Alive(go));
  EXPECT_EQ(Time::frameCount(), 0);
}

}  // namespace
