// The mini-game's stick: one finger's start, movement since the last poll, and stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/HumanJoyControl.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"

namespace {

using namespace OvyraEngine;
using namespace OvyraExtend;

class HumanJoy : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    go = GameObject::Create("joy");
    joy = go->AddComponent<HumanJoyControl>();
    joy->OnJoyStickStart = [this] { events.push_back("start"); };
    joy->OnJoyStickStop = [this] { events.push_back("stop"); };
    joy->OnJoyStickMove = [this](int32_t f, Vector2 d) {
      char b[64];
      snprintf(b, sizeof b, "move %d %.3f %.3f", f, d.x, d.y);
      events.push_back(b);
    };
  }
  void TearDown() override { Engine::Reset(); }
  void Poll(std::vector<Touch> touches) {
    // Touches go in before the frame, so that UpdateControl reads them as the current ones; one
    // Poll is one step of measured movement.
    Input::InjectTouches(std::move(touches));
    Engine::Frame(0.1f);
    joy->UpdateControl();
  }
  static Touch T(int finger, float x, float y, TouchPhase p) { return Touch{finger, Vector2(x, y), Vector2(), 0, 1, p}; }
  Ref<GameObject> go;
  Ref<HumanJoyControl> joy;
  std::vector<std::string> events;
};

// fingerId keeps its default here, which follows finger 0. Finger 1 goes down first and moves, yet
// leaves no event.
TEST_F(HumanJoy, ReportsItsOwnFingerOnly) {
  Poll({T(1, 0, 0, TouchPhase::Began)});
  Poll({T(1, 50, 0, TouchPhase::Moved)});
  EXPECT_TRUE(events.empty());
  Poll({T(0, 10, 10, TouchPhase::Began), T(1, 60, 0, TouchPhase::Moved)});
  Poll({T(0, 10.1f, 10, TouchPhase::Moved)});  // under 0.2: not reported, still the base
  Poll({T(0, 10.4f, 10, TouchPhase::Moved)});  // 0.3 since the last poll
  Poll({T(0, 30.3f, 0.3f, TouchPhase::Moved)});
  Poll({T(0, 30.3f, 0.3f, TouchPhase::Ended)});
  Poll({});
  // A move is the way since the last poll divided by 20: 0.3 / 20 = 0.015, then 19.9 / 20 = 0.995
  // and -9.7 / 20 = -0.485. The lift at an unchanged place adds only the stop, and the empty poll
  // after it adds nothing.
  EXPECT_EQ(events, (std::vector<std::string>{"start", "move 0 0.015 0.000", "move 0 0.995 -0.485", "stop"}));
}

TEST_F(HumanJoy, AFingerThatVanishesStillStops) {
  joy->fingerId = 2;
  Poll({T(2, 0, 0, TouchPhase::Began)});
  Poll({});
  // The finger is already given up, so a second empty poll must not stop it again.
  Poll({});
  Poll({T(2, 5, 0, TouchPhase::Moved)});  // seen first mid-drag: a start, no jump
  EXPECT_EQ(events, (std::vector<std::string>{"start", "stop", "start"}));
  EXPECT_TRUE(joy->IsHeld());
}

}  // namespace
