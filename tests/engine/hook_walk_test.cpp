// The update walks while hooks change what runs: components let run again before and
// after the one whose hook does it, in the same call, during either walk, and at the end
// of the list; components with only one of the two hooks; a reset from inside a hook.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace hook_walk_test {

using namespace OvyraEngine;

std::vector<std::string>* gTrace = nullptr;

void Note(const std::string& s) {
  if (gTrace) gTrace->push_back(s);
}

class Both : public ScriptBehaviour {
 public:
  std::string tag;
  std::function<void()> inUpdate, inLate;  // run once, at the next call

 protected:
  void Update() override {
    Note(tag + ":U");
    if (inUpdate) std::exchange(inUpdate, nullptr)();
  }
  void LateUpdate() override {
    Note(tag + ":L");
    if (inLate) std::exchange(inLate, nullptr)();
  }
};

class OnlyUpdate : public ScriptBehaviour {
 public:
  std::string tag;

 protected:
  void Update() override { Note(tag + ":U"); }
};

class OnlyLate : public ScriptBehaviour {
 public:
  std::string tag;

 protected:
  void LateUpdate() override { Note(tag + ":L"); }
};

class HookWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    ProcessState::ResetAll();
    gTrace = &trace;
  }
  void TearDown() override {
    ProcessState::ResetAll();
    gTrace = nullptr;
  }
  // n components "0".."n-1" on objects of their own, all started.
  std::vector<Ref<Both>> Make(int n) {
    std::vector<Ref<Both>> out;
    for (int k = 0; k < n; ++k) {
      out.push_back(GameObject::Create("o" + std::to_string(k))->AddComponent<Both>());
      out.back()->tag = std::to_string(k);
    }
    Engine::Frame(0.1f);
    trace.clear();
    return out;
  }
  std::vector<std::string> trace;
};

// Each row switches some components off before the frame, then lets them run again from
// inside one hook of another; every row's frame is checked call by call.
TEST_F(HookWalk, ComponentsLetRunAgainByAHookRunAtTheirTurnOnce) {
  struct Case {
    const char* what;
    int actor;
    bool inLate;                 // the actor acts in its LateUpdate, else in its Update
    std::vector<int> off, back;  // switched off before the frame; let run again by the actor
    std::vector<std::string> frame;
  };
  const std::vector<Case> cases = {
      {"one before and two after, from an Update", 3, false, {1, 5, 8}, {1, 5, 8},
       {"0:U", "2:U", "3:U", "4:U", "5:U", "6:U", "7:U", "8:U", "9:U",  //
        "0:L", "1:L", "2:L", "3:L", "4:L", "5:L", "6:L", "7:L", "8:L", "9:L"}},
      {"the one right after it", 3, false, {4}, {4},
       {"0:U", "1:U", "2:U", "3:U", "4:U", "5:U", "6:U", "7:U", "8:U", "9:U",  //
        "0:L", "1:L", "2:L", "3:L", "4:L", "5:L", "6:L", "7:L", "8:L", "9:L"}},
      {"from the last Update, all before it", 9, false, {0, 4}, {0, 4},
       {"1:U", "2:U", "3:U", "5:U", "6:U", "7:U", "8:U", "9:U",  //
        "0:L", "1:L", "2:L", "3:L", "4:L", "5:L", "6:L", "7:L", "8:L", "9:L"}},
      {"from a LateUpdate, one before and one after", 6, true, {2, 7}, {2, 7},
       {"0:U", "1:U", "3:U", "4:U", "5:U", "6:U", "8:U", "9:U",  //
        "0:L", "1:L", "3:L", "4:L", "5:L", "6:L", "7:L", "8:L", "9:L"}},
      {"from the first Update, switching one off and another on", 0, false, {6}, {6},
       {"0:U", "1:U", "2:U", "3:U", "4:U", "5:U", "6:U", "7:U", "9:U",  //
        "0:L", "1:L", "2:L", "3:L", "4:L", "5:L", "6:L", "7:L", "9:L"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Reset();
    auto parts = Make(10);
    for (int k : c.off) parts[k]->SetEnabled(false);
    Engine::Frame(0.1f);  // the switched-off ones leave the lists
    trace.clear();
    auto act = [&] {
      for (int k : c.back) parts[k]->SetEnabled(true);
      if (c.actor == 0) parts[8]->SetEnabled(false);
    };
    (c.inLate ? parts[c.actor]->inLate : parts[c.actor]->inUpdate) = act;
    Engine::Frame(0.1f);
    EXPECT_EQ(trace, c.frame);
    trace.clear();
    Engine::Frame(0.1f);  // the next frame runs whoever runs now, once each
    EXPECT_EQ(trace.size(), 2u * (c.actor == 0 ? 9 : 10));
  }
}

TEST_F(HookWalk, EachHookRunsOnlyForComponentsThatHaveIt) {
  auto a = GameObject::Create("a")->AddComponent<OnlyLate>();
  a->tag = "a";
  auto b = GameObject::Create("b")->AddComponent<Both>();
  b->tag = "b";
  auto c = GameObject::Create("c")->AddComponent<OnlyUpdate>();
  c->tag = "c";
  auto d = GameObject::Create("d")->AddComponent<OnlyLate>();
  d->tag = "d";
  Engine::Frame(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"b:U", "c:U", "a:L", "b:L", "d:L"}));
  // Switched off and on again, they keep their hooks and their places.
  a->SetEnabled(false);
  c->SetEnabled(false);
  Engine::Frame(0.1f);
  a->SetEnabled(true);
  c->SetEnabled(true);
  trace.clear();
  Engine::Frame(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"b:U", "c:U", "a:L", "b:L", "d:L"}));
}

TEST_F(HookWalk, AResetFromInsideAHookEndsTheWalk) {
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "LateUpdate" : "Update");
    auto parts = Make(6);
    (late ? parts[2]->inLate : parts[2]->inUpdate) = [] { Engine::Reset(); };
    parts.clear();  // the world alone holds them
    Engine::Frame(0.1f);
    const std::vector<std::string> upTo2 = {"0:U", "1:U", "2:U"};
    EXPECT_EQ(trace, late ? (std::vector<std::string>{"0:U", "1:U", "2:U", "3:U", "4:U", "5:U", "0:L", "1:L", "2:L"})
                          : upTo2);
    EXPECT_EQ(Engine::ObjectCount(), 0u);
    trace.clear();
    Engine::Frame(0.1f);
    EXPECT_TRUE(trace.empty());
  }
}

}  // namespace hook_walk_test
