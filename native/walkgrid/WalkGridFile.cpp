#include "native/walkgrid/WalkGridFile.h"

#include <bit>
#include <cstring>

namespace OvyraNative::WalkGrid {

namespace {

static_assert(sizeof(CMateSceneFileHeader) == 28);
static_assert(sizeof(MSLNavTriangle) == 36);
static_assert(sizeof(MSLNavRect) == 8);
static_assert(std::endian::native == std::endian::little, "the file is little-endian and read in place");

template <class T>
void Put(std::string& out, const T* data, size_t count) {
  out.append(reinterpret_cast<const char*>(data), sizeof(T) * count);
}

class Cursor {
 public:
  explicit Cursor(std::string_view b) : b_(b) {}
  template <class T>
  void Take(std::vector<T>& v, uint64_t count) {
    v.resize(count);
    std::memcpy(v.data(), b_.data() + pos_, sizeof(T) * count);
    pos_ += sizeof(T) * count;
  }

 private:
  std::string_view b_;
  size_t pos_ = kHeaderSize;
};

}  // namespace

std::string Write(Grid g) {
  auto& h = g.header;
  h.magic = kMagic;
  h.heightCount = static_cast<uint32_t>(g.heights.size());
  h.triangleCount = static_cast<uint32_t>(g.triangles.size());
  h.rectCount = static_cast<uint32_t>(g.rects.size());
  h.indexCount = static_cast<uint32_t>(g.indexs.size());
  std::string out;
  Put(out, &h, 1);
  Put(out, g.blocks.data(), g.blocks.size());
  Put(out, g.heights.data(), g.heights.size());
  Put(out, g.triangles.data(), g.triangles.size());
  Put(out, g.rects.data(), g.rects.size());
  Put(out, g.indexs.data(), g.indexs.size());
  return out;
}

bool Read(std::string_view bytes, Grid& out, std::string& error) {
  if (bytes.size() < kHeaderSize) {
    error = "shorter than its header";
    return false;
  }
  CMateSceneFileHeader h;
  std::memcpy(&h, bytes.data(), kHeaderSize);
  if (h.magic != kMagic) {
    error = "not a walk-grid file (bad magic)";
    return false;
  }
  const uint64_t cells = uint64_t{h.mateWidth} * h.mateHeight;
  if (h.mateWidth == 0 || h.mateHeight == 0 || cells > kMaxCells) {
    error = "grid size " + std::to_string(h.mateWidth) + " x " + std::to_string(h.mateHeight) + " out of range";
    return false;
  }
  if (h.heightCount != cells || h.rectCount != cells) {
    error = "height or range count differs from the cell count";
    return false;
  }
  const uint64_t expected = kHeaderSize + cells * (1 + sizeof(float) + sizeof(MSLNavRect)) +
                            uint64_t{h.triangleCount} * sizeof(MSLNavTriangle) + uint64_t{h.indexCount} * 2;
  if (expected != bytes.size()) {
    error = "length " + std::to_string(bytes.size()) + " differs from the " + std::to_string(expected) +
            " bytes its counts give";
    return false;
  }
  Grid g;
  g.header = h;
  Cursor c(bytes);
  c.Take(g.blocks, cells);
  c.Take(g.heights, cells);
  c.Take(g.triangles, h.triangleCount);
  c.Take(g.rects, cells);
  c.Take(g.indexs, h.indexCount);
  for (size_t k = 0; k < g.rects.size(); ++k) {
    const MSLNavRect r = g.rects[k];
    if (r.EndOffset < 0 || r.StartOffset >= r.EndOffset) continue;  // a cell without triangles
    if (r.StartOffset < 0 || static_cast<uint32_t>(r.EndOffset) > h.indexCount) {
      error = "cell " + std::to_string(k) + " lists triangle numbers outside the list";
      return false;
    }
  }
  for (size_t i = 0; i < g.indexs.size(); ++i)
    if (g.indexs[i] >= h.triangleCount) {
      error = "triangle number " + std::to_string(g.indexs[i]) + " beyond the " + std::to_string(h.triangleCount) +
              " triangles";
      return false;
    }
  out = std::move(g);
  return true;
}

}  // namespace OvyraNative::WalkGrid
