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

// Where each section of a checked file starts.
struct Sections {
  CMateSceneFileHeader header{};
  size_t blocks = 0, heights = 0, triangles = 0, rects = 0, indexs = 0;
};

// Fills the header's counts from the arrays and writes the file.
std::string Write(Grid g);
// Checks a whole file without copying it; error names the first problem found.
bool Check(std::string_view bytes, Sections& out, std::string& error);

}  // namespace OvyraNative::WalkGrid
