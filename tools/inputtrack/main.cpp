// inputtrack: checks an input track (docs/formats/inputtrack.md) and prints its steps, one
// line each, as the client will play them.
//   inputtrack FILE
// Exits 1 with the error's line for a track the client would refuse.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/InputTrack.h"

using OvyraEngine::InputStep;
using OvyraEngine::InputTrack;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: inputtrack FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "inputtrack: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  InputTrack track;
  std::string error;
  if (!InputTrack::Parse(text, track, error)) {
    std::fprintf(stderr, "inputtrack: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  for (const auto& section : track.sections()) {
    if (section.when.empty() && section.steps.empty()) continue;
    std::printf("%s\n", section.when.empty() ? "from the start" : ("when \"" + section.when + "\"").c_str());
    for (const InputStep& s : section.steps) {
      switch (s.kind) {
        case InputStep::Kind::KeyDown:
        case InputStep::Kind::KeyUp:
          std::printf("  frame %d: key %s %s\n", s.frame, InputTrack::KeyName(s.key).c_str(),
                      s.kind == InputStep::Kind::KeyDown ? "down" : "up");
          break;
        case InputStep::Kind::MousePosition:
          std::printf("  frame %d: pointer at (%g, %g)\n", s.frame, static_cast<double>(s.position.x),
                      static_cast<double>(s.position.y));
          break;
        case InputStep::Kind::TapDown:
          std::printf("  frame %d: tap at (%g, %g)\n", s.frame, static_cast<double>(s.position.x),
                      static_cast<double>(s.position.y));
          break;
        case InputStep::Kind::TapUp:
        case InputStep::Kind::TapLift:
          break;  // the tap's own later frames
      }
    }
  }
  return 0;
}
