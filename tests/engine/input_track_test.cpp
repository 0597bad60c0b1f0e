// Input tracks: the text's refusals by line, and playing a track into the frames, each
// section waiting for its log line only once the one before it has played.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/InputTrack.h"

using namespace OvyraEngine;

namespace {

TEST(InputTrackTest, RefusesABadLineByItsNumberAndKeepsNothing) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"when\n", "line 1: \"when\" needs the text of a log line"},
      {"# c\n\n2 key Enter down\n", "line 3: no key is named \"Enter\""},
      {"x key A down\n", "line 1: a step begins with its frame, 0 to 1000000"},
      {"-1 key A down\n", "line 1: a step begins with its frame, 0 to 1000000"},
      {"1000001 key A down\n", "line 1: a step begins with its frame, 0 to 1000000"},
      {"1 key A sideways\n", "line 1: a key goes \"down\" or \"up\""},
      {"1 key A down now\n", "line 1: more than the step takes"},
      {"1 mouse 10\n", "line 1: \"mouse\" takes the pointer's x and y in pixels"},
      {"1 mouse 10 nan\n", "line 1: \"mouse\" takes the pointer's x and y in pixels"},
      {"1 mouse 10 1e9\n", "line 1: \"mouse\" takes the pointer's x and y in pixels"},
      {"1 jump\n", "line 1: unknown step \"jump\""},
      {"1 tap 10\n", "line 1: \"tap\" takes the point's x and y in pixels"},
      {"1 tap 10 20 30\n", "line 1: more than the step takes"},
      {"999999 tap 10 20\n", "line 1: a tap lasts two frames: it begins by frame 999998"},
  };
  for (const Case& c : cases) {
    InputTrack track;
    std::string error;
    ASSERT_TRUE(InputTrack::Parse("0 key A down\n", track, error));
    EXPECT_FALSE(InputTrack::Parse(c.text, track, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_TRUE(track.sections().empty()) << c.text;
  }
}

TEST(InputTrackTest, ReadsSectionsAndOrdersStepsByFrame) {
  InputTrack track;
  std::string error;
  ASSERT_TRUE(
      InputTrack::Parse("# the start\r\n3 key Alpha1 up\r\n1 mouse 12.5 -3\r\n  when  the world is   ready  \r\n"
                        "4 key Mouse1 down\n4 key F12 up\n0 key Space down\n",
                        track, error))
      << error;
  ASSERT_EQ(track.sections().size(), 2u);
  const auto& start = track.sections()[0];
  EXPECT_EQ(start.when, "");
  ASSERT_EQ(start.steps.size(), 2u);
  EXPECT_EQ(start.steps[0].kind, InputStep::Kind::MousePosition);
  EXPECT_EQ(start.steps[0].position, Vector3(12.5f, -3, 0));
  EXPECT_EQ(start.steps[1].key, KeyCode::Alpha1);
  const auto& ready = track.sections()[1];
  EXPECT_EQ(ready.when, "the world is   ready");
  ASSERT_EQ(ready.steps.size(), 3u);
  EXPECT_EQ(ready.steps[0].key, KeyCode::Space);
  // Equal frames keep their file order.
  EXPECT_EQ(ready.steps[1].key, KeyCode::Mouse1);
  EXPECT_EQ(ready.steps[2].key, KeyCode::F12);
  for (KeyCode k : {KeyCode::A, KeyCode::Z, KeyCode::Alpha0, KeyCode::F1, KeyCode::LeftArrow, KeyCode::Mouse2})
    EXPECT_EQ(InputTrack::KeyByName(InputTrack::KeyName(k)), k);
}

class InputTrackPlay : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
  // One frame: the track's turn, then the frame in which its input shows.
  void Step() {
    track.OnFrame();
    Engine::Frame(0.016f);
  }
  InputTrack track;
};

TEST_F(InputTrackPlay, ASectionWaitsForItsLineAfterTheOneBeforeHasPlayed) {
  std::string error;
  ASSERT_TRUE(InputTrack::Parse("0 key A down\n2 key A up\nwhen reached\n1 key W down\n", track, error)) << error;
  // Logged before the start section has played: too early to count.
  track.OnLogLine("the player reached the gate");
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_FALSE(track.Done());

  track.OnLogLine("unrelated");
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  track.OnLogLine("at last: reached the terrace");
  Step();  // frame 0 of the section
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  Step();  // frame 1
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(track.Done());
}

// A tap is what a desktop player reports for a finger: the touch and the primary button at
// one point, down for one frame, then up, then the finger gone; a key between stays its own.
TEST_F(InputTrackPlay, ATapIsATouchAndAClickAtOnePointThenGone) {
  std::string error;
  ASSERT_TRUE(InputTrack::Parse("0 tap 640 360\n1 key W down\n", track, error)) << error;
  ASSERT_EQ(track.sections()[0].steps.size(), 4u);
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(640, 360));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(640, 360, 0));
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(track.Done());
}

}  // namespace
