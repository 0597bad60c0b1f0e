#pragma once
// Key, mouse and touch state for the current frame. Events are injected (by tests or the
// platform layer, from any thread) and take effect at the start of the next frame.
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace OvyraEngine {

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  RightShift = 303,
  LeftShift = 304,
  RightControl = 305,
  LeftControl = 306,
  RightAlt = 307,
  LeftAlt = 308,
  Mouse0 = 323, Mouse1, Mouse2,
};

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  static bool anyKey();
  static bool anyKeyDown();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();
  static int touchCount();
  // A default touch (and an error logged) when the index is out of range.
  static Touch GetTouch(int index);
  static std::vector<Touch> touches();
  // The virtual axes "Horizontal" (A and D, the left and right arrows) and "Vertical" (S and
  // W, the down and up arrows) as -1, 0 or 1; "Mouse X" and "Mouse Y", the pointer's
  // movement since the previous frame (a tenth of it in pixels); 0 for any other name.
  static float GetAxis(std::string_view axisName);
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool on);

  // Injection; effective from the next frame on.
  static void InjectKeyDown(KeyCode k);
  static void InjectKeyUp(KeyCode k);
  static void InjectMouseButtonDown(int button);
  static void InjectMouseButtonUp(int button);
  static void InjectMousePosition(Vector3 p);
  // The "Mouse ScrollWheel" axis; it keeps the value until the next injection.
  static void InjectScrollWheel(float v);
  // Replaces the touches seen from the next frame on (an empty list lifts every finger).
  static void InjectTouches(std::vector<Touch> t);
};

}  // namespace OvyraEngine
