#include "scene/MateScene.h"

#include <cstdlib>

#include "net/LogicManager.h"

namespace OvyraExtend {

using OvyraEngine::Vector3;

namespace {
int32_t CellOf(float v) {
  if (!std::isfinite(v)) return -1;
  double f = std::floor(static_cast<double>(v));
  if (f < INT32_MIN || f > INT32_MAX) return -1;
  return static_cast<int32_t>(f);
}
}  // namespace

void MateScene::Resize(int32_t width, int32_t height) {
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  cells_.assign(static_cast<size_t>(width_) * height_, Cell{});
}

float MateScene::GetPositionHeight(float x, float z, float defaultHeight) const {
  int32_t cx = CellOf(x), cz = CellOf(z);
  const Cell* c = At(cx, cz);
  if (c && !std::isnan(c->height)) return c->height;
  float sum = 0;
  int n = 0;
  for (int dz = -1; dz <= 1; ++dz)
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dz == 0) continue;
      const Cell* nb = At(cx + dx, cz + dz);
      if (nb && !std::isnan(nb->height)) {
        sum += nb->height;
        ++n;
      }
    }
  if (n > 0) return sum / static_cast<float>(n);
  if (std::isnan(defaultHeight)) return c ? c->height : defaultHeight;
  return defaultHeight;
}

bool MateScene::BresenhamLine(Vector3 start, Vector3 end, Vector3& lastPoint, bool aloneBlocks) const {
  int32_t x0 = CellOf(start.x), z0 = CellOf(start.z);
  int32_t x1 = CellOf(end.x), z1 = CellOf(end.z);
  lastPoint = end;
  if (x0 < 0 || z0 < 0 || x1 < 0 || z1 < 0) {
    lastPoint = start;
    return false;
  }
  int32_t dx = std::abs(x1 - x0), dz = std::abs(z1 - z0);
  int32_t sx = x0 < x1 ? 1 : -1, sz = z0 < z1 ? 1 : -1;
  int32_t err = dx - dz;
  int32_t x = x0, z = z0, lastX = x0, lastZ = z0;
  while (x != x1 || z != z1) {
    int32_t e2 = 2 * err;
    if (e2 > -dz) {
      err -= dz;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      z += sz;
    }
    if (IsBlock(x, z) || (aloneBlocks && IsAlone(x, z))) {
      lastPoint = Vector3(static_cast<float>(lastX), 0, static_cast<float>(lastZ));
      return lastX != x0 || lastZ != z0;
    }
    lastX = x;
    lastZ = z;
  }
  return x1 != x0 || z1 != z0;
}

Vector3 TerrainUtil::GetTerrainPosition(Vector3 p, float defaultHeight) {
  const auto& grid = LogicManager::MateScene;
  float h = grid ? grid->GetPositionHeight(p.x, p.z, defaultHeight) : defaultHeight;
  return Vector3(p.x, h, p.z);
}

}  // namespace OvyraExtend
