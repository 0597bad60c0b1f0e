/*
 * Reads a text script of timed input steps and plays it back through the injection calls of Input.
 * Parse sorts the steps into sections, where a section may wait for a certain log line. OnLogLine
 * starts the waiting section, and OnFrame, called once a frame, injects what has come due and
 * moves on when a section is used up. Both advance one shared cursor (section, step, frame and
 * whether the section has started), guarded by mu_.
 */
#include "engine/InputTrack.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace OvyraEngine {
namespace {

struct Named {
  const char* name;
  KeyCode key;
};
// Serves both directions, name to key and key to name. Letters, digits and function keys are
// computed instead, as their codes run in sequence.
constexpr Named kNamedKeys[] = {
    {"Backspace", KeyCode::Backspace},
    {"Tab", KeyCode::Tab},
    {"Return", KeyCode::Return},
    {"Escape", KeyCode::Escape},
    {"Space", KeyCode::Space},
    {"Delete", KeyCode::Delete},
    {"UpArrow", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"RightArrow", KeyCode::RightArrow},
    {"LeftArrow", KeyCode::LeftArrow},
    {"RightShift", KeyCode::RightShift},
    {"LeftShift", KeyCode::LeftShift},
    {"RightControl", KeyCode::RightControl},
    {"LeftControl", KeyCode::LeftControl},
    {"RightAlt", KeyCode::RightAlt},
    {"LeftAlt", KeyCode::LeftAlt},
    {"Mouse0", KeyCode::Mouse0},
    {"Mouse1", KeyCode::Mouse1},
    {"Mouse2", KeyCode::Mouse2},
};

// A trailing '\r' goes too, so scripts with Windows line ends read the same.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The next blank-separated word of s, taken off it.
std::string_view Word(std::string_view& s) {
  // On a used-up line the word comes back empty, which the number readers refuse and KeyByName
  // answers with None.
  s = Trim(s);
  size_t end = 0;
  while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
  std::string_view w = s.substr(0, end);
  s.remove_prefix(end);
  return w;
}

bool ToInt(std::string_view w, int& out) {
  if (w.empty()) return false;
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  // The whole word must be the number: from_chars stops at the first character that does not fit,
  // and without the second test "12x" would pass as 12.
  return ec == std::errc() && p == w.data() + w.size();
}

// Screen coordinates: finite and within a generous screen.
bool ToCoordinate(std::string_view w, float& out) {
  if (w.empty()) return false;
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  return ec == std::errc() && p == w.data() + w.size() && std::isfinite(out) && std::fabs(out) <= 100000.0f;
}

constexpr int kMaxFrame = 1000000;

}  // namespace

// Names are case-sensitive: "C" gives 97 + 2 = 99, while "c" matches nothing and gives None.
KeyCode InputTrack::KeyByName(std::string_view name) {
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
  }
  if (name.size() == 6 && name.substr(0, 5) == "Alpha" && name[5] >= '0' && name[5] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[5] - '0'));
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = 0;
    // "F10" gives 282 + 9 = 291, the code of F10. "F13" fails the range, finds no entry in the
    // table and ends as None.
    if (ToInt(name.substr(1), n) && n >= 1 && n <= 12)
      return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (n - 1));
  }
  for (const auto& k : kNamedKeys)
    if (name == k.name) return k.key;
  return KeyCode::None;
}

// The inverse of KeyByName; a key without a name gives an empty string.
std::string InputTrack::KeyName(KeyCode key) {
  const int k = static_cast<int>(key);
  if (k >= static_cast<int>(KeyCode::A) && k <= static_cast<int>(KeyCode::Z))
    return std::string(1, static_cast<char>('A' + (k - static_cast<int>(KeyCode::A))));
  if (k >= static_cast<int>(KeyCode::Alpha0) && k <= static_cast<int>(KeyCode::Alpha9))
    return "Alpha" + std::to_string(k - static_cast<int>(KeyCode::Alpha0));
  if (k >= static_cast<int>(KeyCode::F1) && k <= static_cast<int>(KeyCode::F12))
    return "F" + std::to_string(k - static_cast<int>(KeyCode::F1) + 1);
  for (const auto& n : kNamedKeys)
    if (n.key == key) return n.name;
  return {};
}

bool InputTrack::Parse(std::string_view text, InputTrack& out, std::string& error) {
  // Sections are built aside and reach out only when the whole text is good. The first has no
  // anchor text and takes the steps written before any "when" line.
  std::vector<InputSection> sections(1);
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why;
    out.sections_.clear();
    return false;
  };
  while (!text.empty()) {
    ++lineNo;
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a newline takes all that remains, which ends the loop.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    line = Trim(line);
    // Skipped lines have already been counted, so error messages keep the line numbers of the
    // text.
    if (line.empty() || line.front() == '#') continue;
    std::string_view rest = line;
    const std::string_view first = Word(rest);
    if (first == "when") {
      // The anchor is the whole rest of the line, inner blanks included.
      const std::string_view anchor = Trim(rest);
      if (anchor.empty()) return fail("\"when\" needs the text of a log line");
      sections.push_back(InputSection{std::string(anchor), {}});
      continue;
    }
    InputStep step;
    if (!ToInt(first, step.frame) || step.frame < 0 || step.frame > kMaxFrame)
      return fail("a step begins with its frame, 0 to " + std::to_string(kMaxFrame));
    const std::string_view verb = Word(rest);
    if (verb == "key") {
      const std::string_view name = Word(rest);
      const std::string_view how = Word(rest);
      step.key = KeyByName(name);
      if (step.key == KeyCode::None) return fail("no key is named \"" + std::string(name) + "\"");
      if (how == "down")
        step.kind = InputStep::Kind::KeyDown;
      else if (how == "up")
        step.kind = InputStep::Kind::KeyUp;
      else
        return fail("a key goes \"down\" or \"up\"");
    } else if (verb == "mouse") {
      float x = 0, y = 0;
      if (!ToCoordinate(Word(rest), x) || !ToCoordinate(Word(rest), y))
        return fail("\"mouse\" takes the pointer's x and y in pixels");
      step.kind = InputStep::Kind::MousePosition;
      step.position = Vector3(x, y, 0);
    } else if (verb == "tap") {
      float x = 0, y = 0;
      if (!ToCoordinate(Word(rest), x) || !ToCoordinate(Word(rest), y))
        return fail("\"tap\" takes the point's x and y in pixels");
      // The last of the tap's three steps falls two frames later and must stay within the limit
      // too.
      if (step.frame > kMaxFrame - 2) return fail("a tap lasts two frames: it begins by frame " +
                                                  std::to_string(kMaxFrame - 2));
      if (!Trim(rest).empty()) return fail("more than the step takes");
      step.kind = InputStep::Kind::TapDown;
      step.position = Vector3(x, y, 0);
      // One tap becomes three steps: "10 tap 5 5" presses at frame 10, releases at 11 and empties
      // the touch list at 12. The third is needed because injected touches stay until they are
      // replaced.
      InputStep up = step, lift = step;
      up.kind = InputStep::Kind::TapUp;
      up.frame = step.frame + 1;
      lift.kind = InputStep::Kind::TapLift;
      lift.frame = step.frame + 2;
      sections.back().steps.insert(sections.back().steps.end(), {step, up, lift});
      continue;
    } else {
      return fail("unknown step \"" + std::string(verb) + "\"");
    }
    if (!Trim(rest).empty()) return fail("more than the step takes");
    sections.back().steps.push_back(step);
  }
  // OnFrame stops at the first step that lies ahead, so steps must be in frame order, though the
  // text may give them in any order. The stable sort keeps steps of one frame as written.
  for (auto& s : sections)
    std::stable_sort(s.steps.begin(), s.steps.end(),
                     [](const InputStep& a, const InputStep& b) { return a.frame < b.frame; });
  std::lock_guard<std::mutex> g(out.mu_);
  out.sections_ = std::move(sections);
  out.section_ = 0;
  out.anchored_ = out.sections_[0].when.empty();
  out.frame_ = 0;
  out.step_ = 0;
  return true;
}

void InputTrack::OnLogLine(std::string_view line) {
  std::lock_guard<std::mutex> g(mu_);
  // Only the current section listens. A line logged before its section is reached does not count,
  // and a section already started is not restarted.
  if (section_ >= sections_.size() || anchored_) return;
  if (line.find(sections_[section_].when) != std::string_view::npos) {
    anchored_ = true;
    // Frames count from the anchor, so a step at frame 0 plays on the first OnFrame after the
    // matching line.
    frame_ = 0;
  }
}

void InputTrack::OnFrame() {
  // Due steps are copied out under mu_ and injected after its release, so Input's own lock is
  // never taken while mu_ is held.
  std::vector<InputStep> due;
  {
    std::lock_guard<std::mutex> g(mu_);
    while (section_ < sections_.size() && anchored_) {
      const auto& steps = sections_[section_].steps;
      while (step_ < steps.size() && steps[step_].frame <= frame_) due.push_back(steps[step_++]);
      if (step_ < steps.size()) {
        // With steps at 0 and 2, the first call injects one and sets frame_ to 1, the second
        // injects nothing and sets 2, and the third injects the other.
        ++frame_;
        break;
      }
      ++section_;
      step_ = 0;
      frame_ = 0;
      // Parse refuses an empty anchor, so a later section starts out waiting and the loop ends
      // here until OnLogLine finds its text.
      anchored_ = section_ < sections_.size() && sections_[section_].when.empty();
    }
  }
  for (const InputStep& s : due) {
    switch (s.kind) {
      case InputStep::Kind::KeyDown: Input::InjectKeyDown(s.key); break;
      case InputStep::Kind::KeyUp: Input::InjectKeyUp(s.key); break;
      case InputStep::Kind::MousePosition: Input::InjectMousePosition(s.position); break;
      case InputStep::Kind::TapDown:
      case InputStep::Kind::TapUp: {
        const bool down = s.kind == InputStep::Kind::TapDown;
        Touch t;
        t.fingerId = 0;
        t.position = Vector2(s.position.x, s.position.y);
        t.phase = down ? TouchPhase::Began : TouchPhase::Ended;
        // A tap moves both the touch and the left mouse button, so code that reads either one sees
        // it.
        Input::InjectTouches({t});
        Input::InjectMousePosition(s.position);
        if (down)
          Input::InjectMouseButtonDown(0);
        else
          Input::InjectMouseButtonUp(0);
        break;
      }
      // Comes a frame after the release, which gives the Ended phase one frame to be seen.
      case InputStep::Kind::TapLift: Input::InjectTouches({}); break;
    }
  }
}

// True as soon as the last steps are injected; they take effect at the next InputBeginFrame, so a
// caller may need to run further frames to see them.
bool InputTrack::Done() const {
  std::lock_guard<std::mutex> g(mu_);
  return section_ >= sections_.size();
}

}  // namespace OvyraEngine
