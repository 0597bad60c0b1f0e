/*
 * Turns injected events into a snapshot of input that stays fixed for a frame. Injectors write to
 * a pending side under a lock; InputBeginFrame takes all of it at once and rebuilds the frame
 * side, which the getters read without locking on the main thread. It must therefore run before
 * anything in the frame asks for input. Keys and mouse buttons share one range of codes and so the
 * same held, down and up sets.
 */
#include "engine/Input.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/detail/TimeState.h"

namespace OvyraEngine {
namespace {

struct Event {
  enum Kind { kDown, kUp } kind;
  int code;  // key code; mouse buttons are Mouse0 + button
};

struct InputState {
  std::mutex lock;  // guards the pending side only
  std::vector<Event> pending;
  // An empty optional means nothing was injected and the old touches stay; an empty list inside it
  // means that every finger was lifted.
  std::optional<std::vector<Touch>> pendingTouches;
  std::optional<Vector3> pendingMouse;
  std::optional<float> pendingScroll;
  // Frame side, main thread only.
  std::set<int> held, down, up;
  std::vector<Touch> touches;
  Vector3 mouse;
  Vector3 mouseDelta;  // pointer movement since the previous frame
  float scroll = 0;
  bool multiTouch = true;
};
InputState& In() {
  // Never deleted, so the state stays usable for threads and static destructors that run late at
  // exit.
  static InputState* s = new InputState();
  return *s;
}
// The pointer axes read a tenth of the movement in pixels, the usual drag sensitivity.
constexpr float kMouseAxisScale = 0.1f;
// Button 1 gives 323 + 1 = 324, the code of Mouse1.
int MouseCode(int button) { return static_cast<int>(KeyCode::Mouse0) + button; }
void Push(Event e) {
  auto& s = In();
  std::lock_guard<std::mutex> g(s.lock);
  s.pending.push_back(e);
}

}  // namespace

namespace detail {
void InputBeginFrame() {
  auto& s = In();
  std::vector<Event> events;
  std::optional<std::vector<Touch>> touches;
  std::optional<Vector3> mouse;
  {
    // The lock covers only the hand-over; events are replayed from the local copy, so injecting
    // threads wait only briefly.
    std::lock_guard<std::mutex> g(s.lock);
    events.swap(s.pending);
    touches.swap(s.pendingTouches);
    mouse.swap(s.pendingMouse);
    if (s.pendingScroll) {
      s.scroll = *s.pendingScroll;
      s.pendingScroll.reset();
    }
  }
  // Down and up describe a single frame, while held carries over.
  s.down.clear();
  s.up.clear();
  for (const Event& e : events) {
    if (e.kind == Event::kDown) {
      // A repeated down for a key already held inserts nothing and so does not count as a new
      // press.
      if (s.held.insert(e.code).second) s.down.insert(e.code);
    } else if (s.held.erase(e.code) || s.down.count(e.code)) {
      // A press and release between two frames leaves the key in both down and up but not in held,
      // so a quick tap is still seen. An up for a key neither held nor pressed this frame is
      // ignored.
      s.up.insert(e.code);
    }
  }
  if (touches) s.touches = std::move(*touches);
  // Measured between frames, so several injected positions count as one move. From x = 100 to 130
  // the delta is 30 and "Mouse X" reads 3; with no new position the delta is 0.
  Vector3 before = s.mouse;
  if (mouse) s.mouse = *mouse;
  s.mouseDelta = s.mouse - before;
}
// Clears both sides, so events still waiting cannot show up in the first frame after a reset. The
// multi-touch setting is kept.
void InputReset() {
  auto& s = In();
  std::lock_guard<std::mutex> g(s.lock);
  s.pending.clear();
  s.pendingTouches.reset();
  s.pendingMouse.reset();
  s.pendingScroll.reset();
  s.scroll = 0;
  s.held.clear();
  s.down.clear();
  s.up.clear();
  s.touches.clear();
  s.mouse = {};
  s.mouseDelta = {};
}
}  // namespace detail

bool Input::GetKey(KeyCode k) { return In().held.count(static_cast<int>(k)) > 0; }
bool Input::GetKeyDown(KeyCode k) { return In().down.count(static_cast<int>(k)) > 0; }
bool Input::GetKeyUp(KeyCode k) { return In().up.count(static_cast<int>(k)) > 0; }
bool Input::anyKey() { return !In().held.empty(); }
bool Input::anyKeyDown() { return !In().down.empty(); }
bool Input::GetMouseButton(int b) { return In().held.count(MouseCode(b)) > 0; }
bool Input::GetMouseButtonDown(int b) { return In().down.count(MouseCode(b)) > 0; }
bool Input::GetMouseButtonUp(int b) { return In().up.count(MouseCode(b)) > 0; }
Vector3 Input::mousePosition() { return In().mouse; }
int Input::touchCount() { return static_cast<int>(In().touches.size()); }
Touch Input::GetTouch(int index) {
  auto& t = In().touches;
  if (index < 0 || index >= static_cast<int>(t.size())) {
    Debug::LogError(Format("Input.GetTouch: index {0} out of bounds ({1} touches)", index, t.size()));
    return {};
  }
  return t[static_cast<size_t>(index)];
}
std::vector<Touch> Input::touches() { return In().touches; }
float Input::GetAxis(std::string_view axisName) {
  // The two keys of one side count once and opposite sides cancel: A with the left arrow gives -1,
  // A with D gives 0.
  auto pair = [](KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
    float v = 0;
    if (GetKey(pos1) || GetKey(pos2)) v += 1;
    if (GetKey(neg1) || GetKey(neg2)) v -= 1;
    return v;
  };
  if (axisName == "Horizontal") return pair(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
  if (axisName == "Vertical") return pair(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
  if (axisName == "Mouse ScrollWheel") return In().scroll;
  if (axisName == "Mouse X") return In().mouseDelta.x * kMouseAxisScale;
  if (axisName == "Mouse Y") return In().mouseDelta.y * kMouseAxisScale;
  return 0;
}
bool Input::multiTouchEnabled() { return In().multiTouch; }
void Input::SetMultiTouchEnabled(bool on) { In().multiTouch = on; }

void Input::InjectKeyDown(KeyCode k) { Push({Event::kDown, static_cast<int>(k)}); }
void Input::InjectKeyUp(KeyCode k) { Push({Event::kUp, static_cast<int>(k)}); }
void Input::InjectMouseButtonDown(int b) { Push({Event::kDown, MouseCode(b)}); }
void Input::InjectMouseButtonUp(int b) { Push({Event::kUp, MouseCode(b)}); }
// The last position before the frame wins, whereas key and button events queue up and are replayed
// in order.
void Input::InjectMousePosition(Vector3 p) {
  auto& s = In();
  std::lock_guard<std::mutex> g(s.lock);
  s.pendingMouse = p;
}
void Input::InjectScrollWheel(float v) {
  auto& s = In();
  std::lock_guard<std::mutex> g(s.lock);
  s.pendingScroll = v;
}
void Input::InjectTouches(std::vector<Touch> t) {
  auto& s = In();
  std::lock_guard<std::mutex> g(s.lock);
  s.pendingTouches = std::move(t);
}

}  // namespace OvyraEngine
