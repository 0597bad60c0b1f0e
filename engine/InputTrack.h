#pragma once
// A recorded stretch of player input for the headless client: keys, mouse buttons, the
// pointer position and taps, each at a frame counted from a log line the track waits for. The
// client plays a track given on its command line (docs/formats/inputtrack.md).
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"

namespace OvyraEngine {

struct InputStep {
  // A tap is a finger on the screen for one frame, reported as a desktop player reports a
  // touch: the finger and the primary button at the same point (TapDown, then TapUp the
  // frame after and TapLift, the finger gone, the frame after that).
  enum class Kind : int { KeyDown, KeyUp, MousePosition, TapDown, TapUp, TapLift };
  int frame = 0;  // after the section's anchor line
  Kind kind = Kind::KeyDown;
  KeyCode key = KeyCode::None;  // mouse buttons are Mouse0..Mouse2
  Vector3 position;
};

struct InputSection {
  std::string when;              // the text a log line must contain; empty: the track's start
  std::vector<InputStep> steps;  // by frame, in file order among equal frames
};

class InputTrack {
 public:
  // False with "line N: why" for a text that is not a track; `out` is then left empty.
  static bool Parse(std::string_view text, InputTrack& out, std::string& error);
  // The key of a name as the track writes it ("W", "Alpha1", "UpArrow", "Mouse0"); None
  // for a name no key has.
  static KeyCode KeyByName(std::string_view name);
  // The track's name of a key; empty for a key it has no name for.
  static std::string KeyName(KeyCode key);

  const std::vector<InputSection>& sections() const { return sections_; }

  // Playing: a section's anchor is looked for only once the section before it has played
  // all its steps. Log lines may come from any thread; frames come from the main thread.
  void OnLogLine(std::string_view line);
  // Injects the steps due at this frame (effective from the next one).
  void OnFrame();
  bool Done() const;

 private:
  std::vector<InputSection> sections_;
  mutable std::mutex mu_;
  size_t section_ = 0;     // the section playing or waiting
  bool anchored_ = false;  // its anchor was seen
  int frame_ = 0;          // frames since the anchor
  size_t step_ = 0;        // next step of the section
};

}  // namespace OvyraEngine
