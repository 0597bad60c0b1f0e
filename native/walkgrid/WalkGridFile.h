#pragma once
// The ".block" walk-grid file (docs/formats/walkgrid.md): a 28-byte header, then the cell
// blocks, the cell heights, the ground triangles, the cell ranges and the triangle numbers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "native/walkgrid/WalkGridNative.h"

namespace OvyraNative::WalkGrid {

inline constexpr uint32_t kMagic = 0x4D415053;
inline constexpr size_t kHeaderSize = 28;
// A grid of more cells than this is refused before anything is allocated.
inline constexpr uint64_t kMaxCells = 1ull << 28;

struct Grid {
  CMateSceneFileHeader header{};
  std::vector<uint8_t> blocks;
  std::vector<float> heights;
  std::vector<MSLNavTriangle> triangles;
  std::vector<MSLNavRect> rects;
  std::vector<uint16_t> indexs;
};

// Fills the header's counts from the arrays and writes the file.
std::string Write(Grid g);
// Parses and checks a whole file; error names the first problem found.
bool Read(std::string_view bytes, Grid& out, std::string& error);

}  // namespace OvyraNative::WalkGrid
