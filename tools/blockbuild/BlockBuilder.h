#pragma once
// Builds ".block" walk grids and ".area_alone" area maps (docs/formats/walkgrid.md,
// docs/formats/areaalone.md). Header-only so that tests and benchmarks build their grids
// exactly as the tool does.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "native/walkgrid/WalkGridFile.h"
#include "tools/navbuild/NavMeshBuilder.h"

namespace OvyraTools::Block {

using Grid = OvyraNative::WalkGrid::Grid;

struct Tri {
  float v[9];  // v0, v1, v2 as x, y, z (world units, y up)
};

// A grid under construction: per cell blocked and fallback height, and the ground triangles.
struct Plan {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> blocks;
  std::vector<float> heights;
  std::vector<Tri> tris;

  Plan() = default;
  Plan(uint32_t w, uint32_t h, float fallback = 0) : width(w), height(h), blocks(size_t{w} * h, 0), heights(size_t{w} * h, fallback) {}
  size_t Cell(uint32_t x, uint32_t z) const { return size_t{x} + size_t{z} * width; }
  void Block(uint32_t x, uint32_t z, bool on = true) { blocks[Cell(x, z)] = on ? 1 : 0; }
  void AddTri(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2) {
    tris.push_back(Tri{{x0, y0, z0, x1, y1, z1, x2, y2, z2}});
  }
  // A rectangle whose height runs linearly from y0 at x0 to y1 at x1 (flat when equal).
  void AddQuad(float x0, float z0, float x1, float z1, float y0, float y1) {
    AddTri(x0, y0, z0, x1, y1, z0, x1, y1, z1);
    AddTri(x0, y0, z0, x1, y1, z1, x0, y0, z1);
  }
};

namespace detail {

// Whether a triangle's x/z projection overlaps the square [x, x+1) x [z, z+1) (separating axes).
inline bool Overlaps(const Tri& t, float x, float z) {
  const float px[3] = {t.v[0], t.v[3], t.v[6]}, pz[3] = {t.v[2], t.v[5], t.v[8]};
  const float cx[4] = {x, x + 1, x + 1, x}, cz[4] = {z, z, z + 1, z + 1};
  if (std::max({px[0], px[1], px[2]}) <= x || std::min({px[0], px[1], px[2]}) >= x + 1) return false;
  if (std::max({pz[0], pz[1], pz[2]}) <= z || std::min({pz[0], pz[1], pz[2]}) >= z + 1) return false;
  for (int e = 0; e < 3; ++e) {
    const float ax = pz[(e + 1) % 3] - pz[e], az = -(px[(e + 1) % 3] - px[e]);
    float tmin = INFINITY, tmax = -INFINITY, smin = INFINITY, smax = -INFINITY;
    for (int i = 0; i < 3; ++i) {
      float d = px[i] * ax + pz[i] * az;
      tmin = std::min(tmin, d);
      tmax = std::max(tmax, d);
    }
    for (int i = 0; i < 4; ++i) {
      float d = cx[i] * ax + cz[i] * az;
      smin = std::min(smin, d);
      smax = std::max(smax, d);
    }
    if (tmax <= smin || smax <= tmin) return false;
  }
  return true;
}

// The triangle's height at (x, z) when its projection covers the point.
inline bool HeightAt(const Tri& t, float x, float z, float& y) {
  const float x0 = t.v[0], z0 = t.v[2], x1 = t.v[3], z1 = t.v[5], x2 = t.v[6], z2 = t.v[8];
  const float d = (z1 - z2) * (x0 - x2) + (x2 - x1) * (z0 - z2);
  if (std::fabs(d) < 1e-12f) return false;
  const float a = ((z1 - z2) * (x - x2) + (x2 - x1) * (z - z2)) / d;
  const float b = ((z2 - z0) * (x - x2) + (x0 - x2) * (z - z2)) / d;
  const float c = 1 - a - b;
  const float eps = -1e-5f;
  if (a < eps || b < eps || c < eps) return false;
  y = a * t.v[1] + b * t.v[4] + c * t.v[7];
  return true;
}

}  // namespace detail

// Lists the triangles overlapping each cell and writes the grid.
inline Grid Finish(const Plan& p) {
  Grid g;
  g.header.mateWidth = p.width;
  g.header.mateHeight = p.height;
  g.blocks = p.blocks;
  g.heights = p.heights;
  for (const Tri& t : p.tris) {
    MSLNavTriangle n;
    std::memcpy(n.v, t.v, sizeof n.v);
    g.triangles.push_back(n);
  }
  g.rects.assign(size_t{p.width} * p.height, MSLNavRect{0, -1});
  // Large triangles touch many cells: walk each one's bounding box only.
  std::vector<std::vector<uint16_t>> lists(g.rects.size());
  for (size_t i = 0; i < p.tris.size(); ++i) {
    const Tri& t = p.tris[i];
    auto lo = [&](float a, float b, float c, uint32_t n) {
      return static_cast<uint32_t>(std::clamp<float>(std::floor(std::min({a, b, c})), 0, static_cast<float>(n)));
    };
    auto hi = [&](float a, float b, float c, uint32_t n) {
      return static_cast<uint32_t>(std::clamp<float>(std::floor(std::max({a, b, c})) + 1, 0, static_cast<float>(n)));
    };
    for (uint32_t z = lo(t.v[2], t.v[5], t.v[8], p.height); z < hi(t.v[2], t.v[5], t.v[8], p.height); ++z)
      for (uint32_t x = lo(t.v[0], t.v[3], t.v[6], p.width); x < hi(t.v[0], t.v[3], t.v[6], p.width); ++x)
        if (detail::Overlaps(t, static_cast<float>(x), static_cast<float>(z)))
          lists[p.Cell(x, z)].push_back(static_cast<uint16_t>(i));
  }
  for (size_t k = 0; k < lists.size(); ++k) {
    if (lists[k].empty()) continue;
    g.rects[k] = MSLNavRect{static_cast<int32_t>(g.indexs.size()),
                            static_cast<int32_t>(g.indexs.size() + lists[k].size())};
    g.indexs.insert(g.indexs.end(), lists[k].begin(), lists[k].end());
  }
  return g;
}

inline std::string Write(const Plan& p) { return OvyraNative::WalkGrid::Write(Finish(p)); }

// The text grid: "size W H", then H rows of W cells from z = 0 up ('.' free, '#' blocked,
// a digit: free with that fallback height), and optional "quad x0 z0 x1 z1 y0 y1" and
// "tri x y z x y z x y z" ground lines. Lines starting with ';' are comments.
inline bool ParseText(const std::string& text, Plan& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  uint32_t row = 0;
  bool sized = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    std::istringstream ls(line);
    std::string word;
    ls >> word;
    if (word == "size") {
      uint32_t w = 0, h = 0;
      if (!(ls >> w >> h) || w == 0 || h == 0 || uint64_t{w} * h > OvyraNative::WalkGrid::kMaxCells) {
        error = "bad size line";
        return false;
      }
      out = Plan(w, h);
      sized = true;
    } else if (word == "quad" || word == "tri") {
      float v[9];
      const int n = word == "quad" ? 6 : 9;
      for (int i = 0; i < n; ++i)
        if (!(ls >> v[i])) {
          error = "bad " + word + " line: " + line;
          return false;
        }
      if (n == 6)
        out.AddQuad(v[0], v[1], v[2], v[3], v[4], v[5]);
      else
        out.AddTri(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    } else {
      if (!sized || row >= out.height || line.size() != out.width) {
        error = "row " + std::to_string(row) + " does not fit the size";
        return false;
      }
      for (uint32_t x = 0; x < out.width; ++x) {
        const char c = line[x];
        if (c == '#')
          out.Block(x, row);
        else if (c >= '0' && c <= '9')
          out.heights[out.Cell(x, row)] = static_cast<float>(c - '0');
        else if (c != '.') {
          error = std::string("unknown cell '") + c + "'";
          return false;
        }
      }
      ++row;
    }
  }
  if (!sized || row != out.height) {
    error = "expected " + std::to_string(out.height) + " rows";
    return false;
  }
  return true;
}

// A floor mesh: a cell is free where a triangle covers its centre (its fallback height
// taken there), blocked elsewhere; the cells list the triangles overlapping them.
inline Plan FromMesh(const OvyraTools::SimpleMesh& m) {
  float maxX = 0, maxZ = 0;
  for (size_t i = 0; i + 2 < m.verts.size(); i += 3) {
    maxX = std::max(maxX, m.verts[i]);
    maxZ = std::max(maxZ, m.verts[i + 2]);
  }
  Plan p(std::max(1u, static_cast<uint32_t>(std::ceil(maxX))), std::max(1u, static_cast<uint32_t>(std::ceil(maxZ))));
  for (size_t t = 0; t + 2 < m.tris.size(); t += 3) {
    const float* a = &m.verts[3 * m.tris[t]];
    const float* b = &m.verts[3 * m.tris[t + 1]];
    const float* c = &m.verts[3 * m.tris[t + 2]];
    p.AddTri(a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]);
  }
  for (uint32_t z = 0; z < p.height; ++z)
    for (uint32_t x = 0; x < p.width; ++x) {
      bool covered = false;
      for (const Tri& t : p.tris) {
        float y;
        if (detail::HeightAt(t, static_cast<float>(x) + 0.5f, static_cast<float>(z) + 0.5f, y)) {
          p.heights[p.Cell(x, z)] = y;
          covered = true;
          break;
        }
      }
      p.Block(x, z, !covered);
    }
  return p;
}

// A random maze of one-cell corridors on a flat floor of two triangles (odd cells are
// rooms, walls knocked through by a depth-first walk).
inline Plan Maze(uint32_t w, uint32_t h, uint32_t seed) {
  Plan p(w, h);
  std::fill(p.blocks.begin(), p.blocks.end(), 1);
  std::mt19937 rng(seed);
  std::vector<std::pair<uint32_t, uint32_t>> stack{{1, 1}};
  if (w > 2 && h > 2) p.Block(1, 1, false);
  while (!stack.empty()) {
    auto [x, z] = stack.back();
    int dirs[4] = {0, 1, 2, 3};
    std::shuffle(dirs, dirs + 4, rng);
    bool moved = false;
    for (int d : dirs) {
      const int dx = d == 0 ? 2 : d == 1 ? -2 : 0, dz = d == 2 ? 2 : d == 3 ? -2 : 0;
      const int64_t nx = int64_t{x} + dx, nz = int64_t{z} + dz;
      if (nx < 1 || nz < 1 || nx >= int64_t{w} - 1 || nz >= int64_t{h} - 1) continue;
      if (!p.blocks[p.Cell(static_cast<uint32_t>(nx), static_cast<uint32_t>(nz))]) continue;
      p.Block(static_cast<uint32_t>(x + dx / 2), static_cast<uint32_t>(z + dz / 2), false);
      p.Block(static_cast<uint32_t>(nx), static_cast<uint32_t>(nz), false);
      stack.push_back({static_cast<uint32_t>(nx), static_cast<uint32_t>(nz)});
      moved = true;
      break;
    }
    if (!moved) stack.pop_back();
  }
  p.AddQuad(0, 0, static_cast<float>(w), static_cast<float>(h), 0, 0);
  return p;
}

// The area map: one word per cell (bit i = area i + 1); the header takes the place of
// the words of cells 0, 1 and 2, as readers expect.
inline std::string AreaAlone(uint32_t w, uint32_t h, std::vector<uint32_t> words) {
  words.resize(std::max<size_t>(size_t{w} * h, 3), 0);
  words[0] = 0x5E24564A;
  words[1] = w;
  words[2] = h;
  return std::string(reinterpret_cast<const char*>(words.data()), words.size() * 4);
}

// "size W H", then H rows of W tokens from z = 0 up: '.' no area, or area ids joined by ','.
inline bool ParseAreaText(const std::string& text, uint32_t& w, uint32_t& h, std::vector<uint32_t>& words,
                          std::string& error) {
  std::istringstream in(text);
  std::string word;
  if (!(in >> word) || word != "size" || !(in >> w >> h) || w == 0 || h == 0 ||
      uint64_t{w} * h > OvyraNative::WalkGrid::kMaxCells) {
    error = "expected \"size W H\" first";
    return false;
  }
  words.assign(size_t{w} * h, 0);
  for (size_t k = 0; k < words.size(); ++k) {
    if (!(in >> word)) {
      error = "expected " + std::to_string(words.size()) + " cells";
      return false;
    }
    if (word == ".") continue;
    std::istringstream ids(word);
    std::string id;
    while (std::getline(ids, id, ',')) {
      char* end = nullptr;
      const unsigned long v = std::strtoul(id.c_str(), &end, 10);
      if (id.empty() || *end || v < 1 || v > 32) {
        error = "bad area id \"" + id + "\"";
        return false;
      }
      words[k] |= 1u << (v - 1);
    }
  }
  return true;
}

// The free cells as unit squares at their fallback heights, for tools/navbuild.
inline std::string FreeCellsObj(const Plan& p) {
  std::ostringstream o;
  size_t n = 0;
  for (uint32_t z = 0; z < p.height; ++z)
    for (uint32_t x = 0; x < p.width; ++x) {
      if (p.blocks[p.Cell(x, z)] == 1) continue;
      const float y = std::isnan(p.heights[p.Cell(x, z)]) ? 0 : p.heights[p.Cell(x, z)];
      o << "v " << x << ' ' << y << ' ' << z << "\nv " << x << ' ' << y << ' ' << z + 1 << "\nv " << x + 1 << ' ' << y
        << ' ' << z << "\nv " << x + 1 << ' ' << y << ' ' << z + 1 << '\n';
      o << "f " << n + 1 << ' ' << n + 2 << ' ' << n + 3 << "\nf " << n + 3 << ' ' << n + 2 << ' ' << n + 4 << '\n';
      n += 4;
    }
  return o.str();
}

}  // namespace OvyraTools::Block
