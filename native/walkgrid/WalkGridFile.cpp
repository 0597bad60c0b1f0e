/*
 * Turns a walk grid into one run of bytes and validates such bytes before they are read. Write and
 * Check depend on the same section order, so a layout change has to be made in both. Check goes
 * from the header and counts to the total length and only then to the contents, each step relying
 * on the bounds proved before it.
 */
#include "native/walkgrid/WalkGridFile.h"

#include <bit>
#include <cstring>

namespace OvyraNative::WalkGrid {

namespace {

// The structs are copied to and from the file as raw bytes, so padding or an added field would
// change the format.
static_assert(sizeof(CMateSceneFileHeader) == 28);
static_assert(sizeof(MSLNavTriangle) == 36);
static_assert(sizeof(MSLNavRect) == 8);
static_assert(std::endian::native == std::endian::little, "the file is little-endian and read in place");

template <class T>
void Put(std::string& out, const T* data, size_t count) {
  if (count == 0) return;
  out.append(reinterpret_cast<const char*>(data), sizeof(T) * count);
}

}  // namespace

// g is a copy, so the caller's header keeps its values. The width and height are written as given,
// not derived from the arrays.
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

bool Check(std::string_view bytes, Sections& out, std::string& error) {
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
  // Widened before multiplying, since a 32-bit product could wrap to a small, acceptable number.
  const uint64_t cells = uint64_t{h.mateWidth} * h.mateHeight;
  if (h.mateWidth == 0 || h.mateHeight == 0 || cells > kMaxCells) {
    error = "grid size " + std::to_string(h.mateWidth) + " x " + std::to_string(h.mateHeight) + " out of range";
    return false;
  }
  if (h.heightCount != cells || h.rectCount != cells) {
    error = "height or range count differs from the cell count";
    return false;
  }
  // With 2 x 3 cells, 1 triangle and 3 triangle numbers the sections start at 28, 34, 58, 94 and
  // 142, and the file is 148 bytes long.
  Sections s;
  s.header = h;
  s.blocks = kHeaderSize;
  s.heights = s.blocks + cells;
  s.triangles = s.heights + cells * sizeof(float);
  s.rects = s.triangles + uint64_t{h.triangleCount} * sizeof(MSLNavTriangle);
  s.indexs = s.rects + cells * sizeof(MSLNavRect);
  const uint64_t expected = s.indexs + uint64_t{h.indexCount} * 2;
  // An exact match refuses cut and over-long files alike, and keeps the loops below inside the
  // bytes.
  if (expected != bytes.size()) {
    error = "length " + std::to_string(bytes.size()) + " differs from the " + std::to_string(expected) +
            " bytes its counts give";
    return false;
  }
  const char* rects = bytes.data() + s.rects;
  for (uint64_t k = 0; k < cells; ++k) {
    MSLNavRect r;
    // The sections are packed without padding, so a range can lie unaligned and is copied rather
    // than read through a cast pointer.
    std::memcpy(&r, rects + k * sizeof r, sizeof r);
    if (r.EndOffset < 0 || r.StartOffset >= r.EndOffset) continue;  // a cell without triangles
    // EndOffset is exclusive and may equal indexCount. It is not negative here, so the cast keeps
    // its value.
    if (r.StartOffset < 0 || static_cast<uint32_t>(r.EndOffset) > h.indexCount) {
      error = "cell " + std::to_string(k) + " lists triangle numbers outside the list";
      return false;
    }
  }
  const char* idx = bytes.data() + s.indexs;
  for (uint32_t i = 0; i < h.indexCount; ++i) {
    uint16_t n;
    std::memcpy(&n, idx + size_t{i} * 2, 2);
    if (n >= h.triangleCount) {
      error = "triangle number " + std::to_string(n) + " beyond the " + std::to_string(h.triangleCount) + " triangles";
      return false;
    }
  }
  // Assigned only on success; a refused file leaves out untouched.
  out = s;
  return true;
}

}  // namespace OvyraNative::WalkGrid
