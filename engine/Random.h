#pragma once
// The engine's random numbers: one seeded generator on the main thread.
#include <cstdint>

#include "engine/Math.h"

namespace OvyraEngine {

class Random {
 public:
  static void InitState(int seed);
  // Integers: min inclusive, max exclusive (min when max <= min).
  static int Range(int min, int max);
  // Floats: both ends inclusive.
  static float Range(float min, float max);
  static float value();  // [0, 1]
  static Vector2 insideUnitCircle();
  static Vector3 insideUnitSphere();
  static Vector3 onUnitSphere();
  static Quaternion rotation();
};

}  // namespace OvyraEngine
