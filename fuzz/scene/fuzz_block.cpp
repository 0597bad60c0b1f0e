// Walk-grid files of any bytes: refused, or loaded and safe to query, every path ending.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "scene/MateScene.h"

using namespace OvyraExtend;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OvyraEngine::Debug::SetEcho(false);
  MateScene g;
  if (!g.LoadMateInfoData(data, size)) return 0;
  const float w = static_cast<float>(g.mateWidth), h = static_cast<float>(g.mateHeight);
  // The last two probes lie off the grid: with w = h = 10 they are (11, 0) and (-1, 10).
  const float probes[][2] = {{0.5f, 0.5f}, {w - 0.5f, h - 0.5f}, {w * 0.5f, h * 0.3f}, {w + 1, 0}, {-1, h}};
  for (const auto& p : probes) {
    g.GetPositionHeight(p[0], p[1], 0);
    g.GetPositionHeight(p[0], p[1], NAN);
    OvyraEngine::Vector3 last;
    // The line ends at the probe mirrored through the grid's centre, so with w = 10 an x of 0.5
    // runs to 9.5.
    g.BresenhamLine({p[0], 0, p[1]}, {w - p[0], 0, h - p[1]}, last, false);
  }
  std::vector<OvyraEngine::Vector2> path;
  // Paths are only searched up to a mapSize of 65536, which limits the time one input takes.
  if (g.mapSize <= 1u << 16) {
    g.CreatePath({0.5f, 0.5f}, {w - 0.5f, h - 0.5f}, FindPathType::Normal, 0, path);
    g.CreatePath({w - 0.5f, 0.2f}, {0.7f, h - 0.5f}, FindPathType::ForceAstar, 1, path);
  }
  return 0;
}
