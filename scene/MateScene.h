#pragma once
// The walk grid of the current map: one cell per scene unit with a blocked flag, an
// alone-area flag and a ground height.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/Math.h"

namespace OvyraExtend {

class MateScene {
 public:
  struct Cell {
    bool block = false;
    bool alone = false;
    float height = std::numeric_limits<float>::quiet_NaN();  // NaN: no height data
  };

  MateScene() = default;
  MateScene(int32_t width, int32_t height) { Resize(width, height); }
  void Resize(int32_t width, int32_t height);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  bool IndexOK(int32_t x, int32_t z) const { return x >= 0 && z >= 0 && x < width_ && z < height_; }
  // Outside the grid counts as blocked.
  bool IsBlock(int32_t x, int32_t z) const { return !IndexOK(x, z) || cells_[Index(x, z)].block; }
  bool IsAlone(int32_t x, int32_t z) const { return IndexOK(x, z) && cells_[Index(x, z)].alone; }
  Cell* At(int32_t x, int32_t z) { return IndexOK(x, z) ? &cells_[Index(x, z)] : nullptr; }
  const Cell* At(int32_t x, int32_t z) const { return IndexOK(x, z) ? &cells_[Index(x, z)] : nullptr; }

  // The cell's height, else the mean of the heights of its 8 neighbours, else the
  // default (or the cell's stored value when the default is NaN).
  float GetPositionHeight(float x, float z, float defaultHeight) const;
  // Steps the cells from start's toward end's; at the first blocked cell (alone-area cells
  // too when asked) lastPoint becomes the last free cell (integer x, z, height 0), else
  // the end. Answers whether it left the start cell.
  bool BresenhamLine(OvyraEngine::Vector3 start, OvyraEngine::Vector3 end, OvyraEngine::Vector3& lastPoint,
                     bool aloneBlocks) const;

 private:
  size_t Index(int32_t x, int32_t z) const { return static_cast<size_t>(z) * width_ + x; }
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<Cell> cells_;
};

struct TerrainUtil {
  // (x, ground height, z) of the current map, the default height where it has none.
  static OvyraEngine::Vector3 GetTerrainPosition(OvyraEngine::Vector3 p, float defaultHeight);
};

}  // namespace OvyraExtend
