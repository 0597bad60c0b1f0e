#include "engine/Random.h"

#include <chrono>

namespace OvyraEngine {
namespace {

// xorshift128, seeded the way a linear congruential warm-up spreads a 32-bit seed.
struct State {
  uint32_t s[4];
  State() { Seed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())); }
  void Seed(uint32_t seed) {
    s[0] = seed;
    for (int i = 1; i < 4; ++i) s[i] = 1812433253u * (s[i - 1] ^ (s[i - 1] >> 30)) + static_cast<uint32_t>(i);
  }
  uint32_t Next() {
    uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return s[3];
  }
};
State& R() {
  static State r;
  return r;
}
float Unit() { return static_cast<float>(R().Next() & 0x7FFFFF) / static_cast<float>(0x7FFFFF); }

}  // namespace

void Random::InitState(int seed) { R().Seed(static_cast<uint32_t>(seed)); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The span of two ints fits in 32 bits, and so does the draw: a 32-bit remainder is the
  // same number, at a fraction of a 64-bit division's cost.
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(R().Next() % span));
}

float Random::Range(float min, float max) { return min + (max - min) * Unit(); }
float Random::value() { return Unit(); }

Vector2 Random::insideUnitCircle() {
  for (;;) {
    Vector2 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector3 Random::insideUnitSphere() {
  for (;;) {
    Vector3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    Vector3 v = insideUnitSphere();
    if (v.sqrMagnitude() > 1e-4f) return v.normalized();
  }
}

Quaternion Random::rotation() {
  Vector3 a = onUnitSphere();
  return Quaternion::AngleAxis(Range(0.0f, 360.0f), a);
}

}  // namespace OvyraEngine
