/*
 * Answers questions about the walk grid: whether a cell is blocked, how high the ground is, how
 * far a straight line gets and which path joins two points. Load replaces the grid once every
 * array has been read. CreatePath stores the request in the shared search state, tries the
 * straight line and then A*, which takes its cells from GetPoint and orders them in PathOpenList.
 * Area data is checked against the loaded grid and clears the mask, so the order is grid, area
 * data, mask flags. Searches share state and height queries share ray, so calls on one grid must
 * not overlap.
 */
#include "scene/MateScene.h"

#include <algorithm>
#include <cstring>

#include "engine/core/ProcessState.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "native/walkgrid/WalkGridNative.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

using OvyraEngine::Debug;
using OvyraEngine::Format;
using OvyraEngine::Vector2;
using OvyraEngine::Vector3;

OVYRA_TYPE_IMPL(MateScene, OvyraEngine::Object, "OvyraExtend.Game.Scene", OvyraEngine::kGameModule,
                OvyraEngine::kTypeNone)

namespace {

// Far outside any grid, so that a huge or non-finite coordinate becomes a blocked cell
// instead of an undefined conversion.
constexpr double kFarCell = 1e12;
// About -1.1e12, below any cell a coordinate within kFarCell can give, so it cannot be mistaken
// for a real result. Being negative, it also fails the grid bounds tests.
constexpr int64_t kNoCell = -(int64_t{1} << 40);

int64_t FloorCell(float v) {
  // The negated comparison sends NaN to kNoCell as well; v >= kFarCell would let it through to the
  // cast.
  if (!(std::fabs(v) < static_cast<float>(kFarCell))) return kNoCell;
  // Truncation and a correction below zero: std::floor is a library call on this target.
  int64_t t = static_cast<int64_t>(v);
  // For -0.5 the cast gives 0, which is above v, so the cell is -1; for -2 the cast is exact and
  // stays -2.
  return static_cast<float>(t) > v ? t - 1 : t;
}
// Rounds towards zero, unlike FloorCell: -0.5 becomes cell 0 here and -1 there. The line walks and
// the A* estimate use this one.
int64_t TruncCell(float v) {
  if (!(std::fabs(v) < kFarCell)) return kNoCell;
  return static_cast<int64_t>(v);
}
// Truncation to unsigned: below zero counts as 0.
uint32_t TruncUnsigned(float v) {
  if (!(v > 0)) return 0;
  // The literal rounds to 4294967296 as a float, so whatever passes this test fits the cast below.
  if (v >= 4294967295.0f) return UINT32_MAX;
  return static_cast<uint32_t>(v);
}
int Sign(int64_t v) { return (v > 0) - (v < 0); }

}  // namespace

// ------------------------------------------------------------------ records

void PathOpenList::Insert(PathPoint* p, const PathPointComparer& comparer) {
  // The binary search runs over logical (front-to-back) indexes; entry i lives at n-1-i.
  int64_t lower = 0, upper = static_cast<int64_t>(Count()) - 1;
  // Stays -1 unless an equal entry is found. The new entry then takes that entry's index and comes
  // out before it; otherwise lower ends as the insertion index.
  int64_t at = -1;
  while (lower <= upper) {
    int64_t mid = lower + (upper - lower) / 2;
    int c = comparer.Compare(At(static_cast<size_t>(mid)), p);
    if (c == 0) {
      at = mid;
      break;
    }
    if (c < 0)
      lower = mid + 1;
    else
      upper = mid - 1;
  }
  if (at < 0) at = lower;
  const size_t n = Count(), front = static_cast<size_t>(at);
  // The shorter side is the one that moves, so a spare slot is needed just at that end. Spread
  // changes head_ and tail_, hence it must run before pos is computed.
  if ((front <= n - front && tail_ == items_.size()) || (front > n - front && head_ == 0)) Spread();
  const size_t pos = tail_ - front;  // the new entry's slot, counted before the move
  // The front of the list is at tail_ - 1. With 5 entries and front = 1, one entry moves up and p
  // takes the slot it left; with front = 4, the single entry at the back moves down instead.
  if (front <= n - front) {
    std::copy_backward(items_.begin() + static_cast<std::ptrdiff_t>(pos), items_.begin() + static_cast<std::ptrdiff_t>(tail_),
                       items_.begin() + static_cast<std::ptrdiff_t>(tail_) + 1);
    ++tail_;
    items_[pos] = p;
  } else {
    std::copy(items_.begin() + static_cast<std::ptrdiff_t>(head_), items_.begin() + static_cast<std::ptrdiff_t>(pos),
              items_.begin() + static_cast<std::ptrdiff_t>(head_) - 1);
    --head_;
    items_[pos - 1] = p;
  }
}

// Doubling the room with the list's size keeps regrowth rare: 40 entries get 120 slots and sit at
// 40 to 79. An empty list gets 64 slots with both ends at 32.
void PathOpenList::Spread() {
  // Room for as many again at each end.
  const size_t n = Count(), room = std::max<size_t>(n, 32);
  std::vector<PathPoint*> wider(n + 2 * room);
  std::copy(items_.begin() + static_cast<std::ptrdiff_t>(head_), items_.begin() + static_cast<std::ptrdiff_t>(tail_),
            wider.begin() + static_cast<std::ptrdiff_t>(room));
  items_.swap(wider);
  head_ = room;
  tail_ = room + n;
}

// ------------------------------------------------------------------ loading

bool MateScene::LoadMateInfo(const std::string& fileName) {
  ::CMateSceneFileHeader header{};
  // The reader fills header while the arguments are evaluated, so Load's body already sees it
  // complete. Load takes over the handle and frees it.
  return Load(MSL_Create(fileName.c_str(), &header), &header);
}

bool MateScene::LoadMateInfoData(const uint8_t* data, size_t size) {
  ::CMateSceneFileHeader header{};
  return Load(MSL_CreateFromMemory(data, size, &header), &header);
}

bool MateScene::Load(void* handle, const void* headerRecord) {
  // Nothing has been touched yet, so a file that cannot be opened leaves the present grid in use.
  if (!handle) return false;
  // Frees the handle on every way out, including a failed read and an allocation that throws.
  struct Free {
    void* h;
    ~Free() { MSL_Free(h); }
  } release{handle};
  const auto& header = *static_cast<const ::CMateSceneFileHeader*>(headerRecord);
  const uint32_t cells = header.mateWidth * header.mateHeight;  // the reader bounds it
  // New arrays are filled completely before any replaces the grid's.
  std::vector<uint8_t> blocks(cells);
  std::vector<float> heights(cells);
  std::vector<NavTriangle> tris(header.triangleCount);
  std::vector<NavRect> ranges(cells);
  std::vector<uint16_t> idx(header.indexCount);
  // The casts let the reader write straight into our arrays, so NavTriangle and NavRect must keep
  // the same layout as MSLNavTriangle and MSLNavRect.
  if (!MSL_readBlocksData(handle, blocks.data()) || !MSL_readHeightData(handle, heights.data()) ||
      !MSL_readNavTrianglesData(handle, reinterpret_cast<MSLNavTriangle*>(tris.data())) ||
      !MSL_readNavRectsData(handle, reinterpret_cast<MSLNavRect*>(ranges.data()), idx.data())) {
    Debug::LogError("MateScene.LoadMateInfo: the walk grid could not be read");
    return false;
  }
  mateWidth = header.mateWidth;
  mateHeight = header.mateHeight;
  heightCount = header.heightCount;
  triangleCount = header.triangleCount;
  rectCount = header.rectCount;
  indexCount = header.indexCount;
  mapSize = cells;
  mateInfoOffset = 0;
  mateInfo = std::move(blocks);
  heightInfo = std::move(heights);
  triangles = std::move(tris);
  rects = std::move(ranges);
  Indexs = std::move(idx);
  // A new state drops the search points of the former grid, whose tiles were laid out for its
  // size. PathPoint pointers must not be kept across a load.
  state = std::make_unique<LogicFindState>();
  state->width = mateWidth;
  state->height = mateHeight;
  // Rounds up, so that a last, partly used tile has a slot too. The slots stay null until GetPoint
  // first needs them.
  state->tilesWide = (mateWidth + LogicFindState::kTileSide - 1) >> LogicFindState::kTileShift;
  state->Points.resize(size_t{state->tilesWide} *
                       ((mateHeight + LogicFindState::kTileSide - 1) >> LogicFindState::kTileShift));
  return true;
}

// ------------------------------------------------------------------ block test

uint32_t MateScene::AreaWord(uint32_t cell) const {
  // Cells 0..2 read the header words; the data's length was checked against the grid when
  // it was taken, a later grid of another size reads no area past its end.
  const auto& d = *areaAloneInfo;
  const uint64_t at = uint64_t{cell} * 4;
  if (at + 4 > d.size()) return 0;
  uint32_t w;
  // Copied byte by byte because the data is a plain byte array with no promise of alignment for a
  // uint32_t.
  std::memcpy(&w, d.data() + at, 4);
  return w;
}

// Outside the grid counts as blocked. With checkAreaAlone the grid's own block byte is ignored and
// the area mask alone decides.
bool MateScene::IsBlock(uint32_t x, uint32_t y, bool checkAreaAlone) const {
  if (x >= mateWidth || y >= mateHeight) return true;
  const uint64_t k = uint64_t{x} + uint64_t{y} * mateWidth + mateInfoOffset;
  if (k >= mateInfo.size()) return true;
  if (!checkAreaAlone && mateInfo[k] == 1) return true;
  if (!areaAloneInfo || areaAloneMaskFlag == 0) return false;
  // Open if the cell shares at least one bit with the mask: with mask 4, word 6 is open and word 1
  // is blocked. A word of 0, as AreaWord gives past the data's end, is blocked while a mask is
  // set.
  return (AreaWord(static_cast<uint32_t>(k - mateInfoOffset)) & areaAloneMaskFlag) == 0;
}

// ------------------------------------------------------------------ heights

Vector3 MateScene::GetNearPoint(Vector3 point, Vector3 start, Vector3 end, float& sqrDistance, float& t) {
  // Projects the point on the segment and clamps it to the ends; t is the share of the way from
  // start. From x = 0 to x = 10, a point at x = 4 gives t = 0.4. A segment of no length takes the
  // first branch, as 0 >= 0, and gives t = 1.
  Vector3 d = end - start;
  Vector3 answer;
  if (Vector3::Dot(d, point - end) >= 0) {
    answer = end;
    t = 1;
  } else if (Vector3::Dot(d, point - start) <= 0) {
    answer = start;
    t = 0;
  } else if (float dd = Vector3::Dot(d, d); dd > 0) {
    t = Vector3::Dot(d, point - start) / dd;
    answer = start + d * t;
  } else {
    answer = start;
    t = 0;
  }
  Vector3 off = point - answer;
  sqrDistance = Vector3::Dot(off, off);
  return answer;
}

bool MateScene::_GetPositionHeight(float x, float z, float& height) {
  // Below zero (the cell floor(x) < 0), past the grid or not a number: no cell. Within the
  // grid floor and truncation agree, so one conversion each. Each coordinate on its own: an
  // x past the last column is not a cell of the next row.
  constexpr float kAnyGrid = 4294967296.0f;  // above every uint32_t size
  if (!(x >= 0 && z >= 0 && x < kAnyGrid && z < kAnyGrid)) return false;
  const uint64_t cx = static_cast<uint64_t>(static_cast<int64_t>(x));
  const uint64_t cz = static_cast<uint64_t>(static_cast<int64_t>(z));
  if (cx >= mateWidth || cz >= mateHeight) return false;
  const uint64_t k = cx + cz * mateWidth;
  if (k >= rects.size()) return false;
  const NavRect r = rects[k];
  // A cell without triangles is the caller's case to fill in; height is left unwritten.
  if (r.Empty()) return false;
  ray.origin = Vector3(x, 1000, z);
  float kept = -1;
  bool hit = false;
  for (int32_t i = r.StartOffset; i < r.EndOffset; ++i) {
    float t;
    // The smallest t is the highest surface under the ray's origin, so the upper of two stacked
    // floors wins. The starting -1 means nothing has been kept yet.
    if (triangles[Indexs[i]].IntersectInline(ray, t) && (t < kept || kept < 0)) {
      kept = t;
      hit = true;
    }
  }
  if (hit) {
    // t counts as the distance down from 1000: a hit at 988 is height 12 before HightDiff is taken
    // off.
    height = 1000 - kept - HightDiff;
    return true;
  }
  height = EdgeHeight(r, x, z);
  return true;
}

// Between or beside the cell's triangles: along the nearest edge in the x/z plane.
float MateScene::EdgeHeight(const NavRect& r, float x, float z) const {
  // Height is flattened out of the distance test so that a steep edge is not judged farther away
  // than it looks from above. The range must not be empty, which _GetPositionHeight checks first.
  const Vector3 p(x, 0, z);
  float best = std::numeric_limits<float>::infinity();
  Vector3 a, b;
  float s = 0;
  bool any = false;
  for (int32_t i = r.StartOffset; i < r.EndOffset; ++i) {
    const NavTriangle& tri = triangles[Indexs[i]];
    const Vector3* edges[3][2] = {{&tri.v0, &tri.v1}, {&tri.v1, &tri.v2}, {&tri.v0, &tri.v2}};
    float triBest = 0, triS = 0;
    int triEdge = -1;
    for (int e = 0; e < 3; ++e) {
      Vector3 ea(edges[e][0]->x, 0, edges[e][0]->z), eb(edges[e][1]->x, 0, edges[e][1]->z);
      float d, t;
      GetNearPoint(p, ea, eb, d, t);
      // Testing triEdge first guarantees a valid edge index below, even if a distance is NaN.
      if (triEdge < 0 || d < triBest) {
        triBest = d;
        triS = t;
        triEdge = e;
      }
    }
    if (!any || triBest < best) {
      any = true;
      best = triBest;
      s = triS;
      a = *edges[triEdge][0];
      b = *edges[triEdge][1];
    }
  }
  // Interpolates with the edge's real heights: from 2 to 4 at s = 0.25 gives 2.5, less HightDiff.
  return a.y + (b.y - a.y) * s - HightDiff;
}

float MateScene::GetDefaultHeight(int32_t x, int32_t y) const {
  // NaN stands for no height, since any ordinary number could be a real one. The stored height is
  // returned without taking HightDiff off.
  if (!IndexOK(x, y)) return std::numeric_limits<float>::quiet_NaN();
  const size_t k = static_cast<size_t>(x) + static_cast<size_t>(y) * mateWidth;
  return k < heightInfo.size() ? heightInfo[k] : std::numeric_limits<float>::quiet_NaN();
}

// Tries the exact position, then the plain average of the neighbouring cells that have a height,
// then defaultHeight. Passing NaN as the default asks for the height stored for the cell.
float MateScene::GetPositionHeight(float x, float z, float defaultHeight) {
  float h;
  if (_GetPositionHeight(x, z, h)) return h;
  const int64_t cx = FloorCell(x), cz = FloorCell(z);
  float sum = 0;
  int n = 0;
  if (cx != kNoCell && cz != kNoCell)
    for (const auto& o : tOffset) {
      const int64_t nx = cx + o[0], nz = cz + o[1];
      if (nx < 0 || nz < 0 || nx >= mateWidth || nz >= mateHeight) continue;
      // Each neighbour is sampled at its integer corner, not its centre.
      if (_GetPositionHeight(static_cast<float>(nx), static_cast<float>(nz), h)) {
        sum += h;
        ++n;
      }
    }
  if (n > 0) return sum / static_cast<float>(n);
  if (std::isnan(defaultHeight)) {
    // kNoCell is negative, so this also keeps huge and NaN coordinates away from the narrowing
    // casts below.
    if (cx < 0 || cz < 0 || cx >= mateWidth || cz >= mateHeight) return defaultHeight;
    return GetDefaultHeight(static_cast<int32_t>(cx), static_cast<int32_t>(cz));
  }
  return defaultHeight;
}

// ------------------------------------------------------------------ straight lines

namespace {

// The cells after the start towards the end, as the probe steps them; visit answers
// false to stop the walk. Major and minor are the cell differences along the two axes.
template <bool ZMajor, class Visit>
void WalkCellsAlong(int64_t x, int64_t z, int stepX, int stepZ, int64_t major, int64_t minor, Visit& visit) {
  // Whole-number Bresenham. From (0,0) with major 4 along x and minor 2, the visits are (1,0),
  // (2,1), (3,1) and (4,2): the start is left out and the end cell comes last.
  int64_t err = 2 * minor - major;
  for (int64_t i = 0; i < major; ++i) {
    // With minor <= major the error is above 0 at most once a step.
    if (err > 0) {
      if constexpr (ZMajor)
        x += stepX;
      else
        z += stepZ;
      err -= 2 * major;
    }
    if constexpr (ZMajor)
      z += stepZ;
    else
      x += stepX;
    err += 2 * minor;
    // Called after both axes have moved, so a diagonal step visits the cell it lands on and not
    // the two beside it.
    if (!visit(x, z)) return;
  }
}

// Picks the longer axis as major, with x taking ties, which keeps minor <= major as the stepping
// needs.
template <class Visit>
void WalkCells(int64_t sx, int64_t sz, int64_t ex, int64_t ez, Visit&& visit) {
  const int64_t dx = ex - sx, dz = ez - sz;
  const int64_t adx = dx < 0 ? -dx : dx, adz = dz < 0 ? -dz : dz;
  if (adz > adx)
    WalkCellsAlong<true>(sx, sz, Sign(dx), Sign(dz), adz, adx, visit);
  else
    WalkCellsAlong<false>(sx, sz, Sign(dx), Sign(dz), adx, adz, visit);
}

// The block test of a walk, with the common case (no area mask) decided once.
class CellTest {
 public:
  // Holds a reference to the grid, a raw pointer to its blocks and a decision made here, so it
  // must not outlive one walk or search, and neither grid nor mask may change meanwhile.
  CellTest(const MateScene& g, bool checkAreaAlone)
      : g_(g),
        check_(checkAreaAlone),
        plain_(!checkAreaAlone && g.mateInfoOffset == 0 && (g.areaAloneMaskFlag == 0 || !g.areaAloneInfo)),
        w_(g.mateWidth),
        h_(g.mateHeight),
        blocks_(g.mateInfo.data()) {}
  bool Blocked(int64_t x, int64_t z) const {
    // This also ends a walk aimed far outside the grid: it stops at the first cell past the border
    // instead of running all the way.
    if (x < 0 || z < 0 || x >= w_ || z >= h_) return true;
    if (plain_) return blocks_[x + z * w_] == 1;
    return g_.IsBlock(static_cast<uint32_t>(x), static_cast<uint32_t>(z), check_);
  }

 private:
  const MateScene& g_;
  bool check_, plain_;
  int64_t w_, h_;
  const uint8_t* blocks_;
};

}  // namespace

// True means progress, not arrival: callers have to look at last. Going from (2.5, 3.5) to (8.5,
// 3.5) with cell (6,3) blocked gives last = (5, 0, 3) and true; with (3,3) blocked it gives the
// start cell and false. The start cell itself is not tested.
bool MateScene::BresenhamLine(Vector3 start, Vector3 end, Vector3& last, bool checkAreaAlone) const {
  const int64_t sx = TruncCell(start.x), sz = TruncCell(start.z);
  const int64_t ex = TruncCell(end.x), ez = TruncCell(end.z);
  if (sx == ex && sz == ez) {
    last = end;
    return true;
  }
  int64_t px = sx, pz = sz;
  bool blocked = false;
  const CellTest test(*this, checkAreaAlone);
  WalkCells(sx, sz, ex, ez, [&](int64_t x, int64_t z) {
    if (test.Blocked(x, z)) {
      blocked = true;
      return false;
    }
    px = x;
    pz = z;
    return true;
  });
  if (!blocked) {
    last = end;
    return true;
  }
  last = Vector3(static_cast<float>(px), 0, static_cast<float>(pz));
  return px != sx || pz != sz;
}

// ------------------------------------------------------------------ paths

bool MateScene::isNearGrid(float x, float y) const {
  // Cells pass their integer coordinates, the start its exact position.
  const Vector2 end = state->EndGridPos;
  // With NearGrid 0 the coordinates must equal the end's whole cell numbers, so a start at 3.5
  // does not match even within the end's cell.
  if (state->NearGrid == 0) return static_cast<float>(TruncUnsigned(end.x)) == x && static_cast<float>(TruncUnsigned(end.y)) == y;
  const uint64_t n = state->NearGrid;
  const uint64_t a = TruncUnsigned(std::fabs(x - end.x));
  const uint64_t b = TruncUnsigned(std::fabs(y - end.y));
  // NearGrid bounds the squared distance in cells: with 2, an offset of (1,1) is near and (2,0) is
  // not.
  return a <= n && b <= n && a * a + b * b <= n;
}

bool MateScene::bresenhamLine(std::vector<Vector2>& path) {
  const Vector2 start = state->StartGridPos, end = state->EndGridPos;
  path.push_back(start);
  const int64_t sx = TruncCell(start.x), sz = TruncCell(start.y);
  bool failed = false;
  int64_t lx = sx, lz = sz;
  const CellTest test(*this, false);
  WalkCells(sx, sz, TruncCell(end.x), TruncCell(end.y), [&](int64_t x, int64_t z) {
    if (test.Blocked(x, z)) {
      failed = true;
      return false;
    }
    lx = x;
    lz = z;
    if (isNearGrid(static_cast<float>(x), static_cast<float>(z))) {
      // Compares whole cell numbers with the exact end, so an end at 8.2 counts as changed when
      // cell 8 is reached, and the path then finishes at that cell's centre, 8.5.
      state->EndPointChanged = static_cast<float>(x) != end.x || static_cast<float>(z) != end.y;
      return false;
    }
    return true;
  });
  if (failed) {
    // A* fills the same vector and dumpEnd reverses all of it, so the start pushed above must not
    // remain.
    path.clear();
    return false;
  }
  path.push_back(state->EndPointChanged
                     ? Vector2(static_cast<float>(lx) + 0.5f, static_cast<float>(lz) + 0.5f)
                     : end);
  return true;
}

// Makes tiles on first use and resets a point the first time a search touches it, so a new search
// costs one Version step instead of a sweep over the grid. The coordinates must lie inside the
// grid. Were the side 32, x = 70 would be column 6 of tile column 2.
PathPoint* MateScene::GetPoint(uint32_t x, uint32_t y) {
  constexpr uint32_t shift = LogicFindState::kTileShift, side = LogicFindState::kTileSide;
  auto& tile = state->Points[size_t{x >> shift} + size_t{y >> shift} * state->tilesWide];
  if (!tile) {
    tile = std::make_unique<PathPoint[]>(size_t{side} * side);
    const uint32_t x0 = x & ~(side - 1), y0 = y & ~(side - 1);
    for (uint32_t j = 0; j < side; ++j)
      for (uint32_t i = 0; i < side; ++i) {
        PathPoint& p = tile[i + j * side];
        // Written here and nowhere later, so Reset has to leave Grid alone.
        p.Grid = Vector2(static_cast<float>(x0 + i), static_cast<float>(y0 + j));
        p.Version = state->Version - 1;  // one behind: the search has not visited it
      }
  }
  PathPoint* p = &tile[(x & (side - 1)) + (y & (side - 1)) * side];
  if (p->Version != state->Version) {
    p->Reset();
    p->Version = state->Version;
  }
  return p;
}

// Follows Farther, which holds the predecessor, back to the start and keeps just the turns. Cells
// (1,1), (2,1), (3,1), (4,2) give the start, (3.5, 1.5) and the end. The path must come in empty.
uint32_t MateScene::dumpEnd(PathPoint* f, PathPoint* start, std::vector<Vector2>& path) {
  const Vector2 end = state->EndGridPos;
  const Vector2 centre(0.5f, 0.5f);
  // Compares cells, so a search that reaches the end's own cell keeps the exact end position.
  if (static_cast<uint32_t>(f->Grid.x) != TruncUnsigned(end.x) || static_cast<uint32_t>(f->Grid.y) != TruncUnsigned(end.y)) {
    state->EndPointChanged = true;
    path.push_back(f->Grid + centre);
  } else {
    path.push_back(end);
  }
  bool haveDir = false;
  float dirX = 0, dirY = 0;
  for (PathPoint* c = f; c->Farther; c = c->Farther) {
    PathPoint* pred = c->Farther;
    const float dx = c->Grid.x - pred->Grid.x, dy = c->Grid.y - pred->Grid.y;
    if (haveDir && (dx != dirX || dy != dirY)) path.push_back(c->Grid + centre);
    dirX = dx;
    dirY = dy;
    haveDir = true;
    if (pred == start) path.push_back(state->StartGridPos);
  }
  std::reverse(path.begin(), path.end());
  return state->EndPointChanged ? 2 : 0;
}

uint32_t MateScene::AStar(std::vector<Vector2>& path) {
  const Vector2 startPos = state->StartGridPos, end = state->EndGridPos;
  PathPoint* start = GetPoint(TruncUnsigned(startPos.x), TruncUnsigned(startPos.y));
  PathPoint* goal = GetPoint(TruncUnsigned(end.x), TruncUnsigned(end.y));
  // One PathPoint exists per cell, so equal pointers mean start and end share a cell.
  if (start == goal) return 5;
  start->IsOpen = true;
  start->Weight = 0;
  start->OpenValue = 0;
  auto& open = state->OpenList;
  open.Clear();
  open.Insert(start, comparer);
  const int64_t w = state->width, h = state->height;
  const CellTest test(*this, false);
  while (!open.Empty()) {
    PathPoint* p = open.PopFront();
    // A point whose cost dropped while open is in the list twice; the later copy is skipped here.
    if (p->IsClose) continue;
    p->IsClose = true;
    p->IsOpen = false;
    const int64_t px = static_cast<int64_t>(p->Grid.x), py = static_cast<int64_t>(p->Grid.y);
    for (const auto& o : tOffset) {
      const int64_t gx = px + o[0], gy = py + o[1];
      if (gx < 0 || gy < 0 || gx >= w || gy >= h) continue;
      const auto ux = static_cast<uint32_t>(gx), uy = static_cast<uint32_t>(gy);
      if (test.Blocked(gx, gy)) continue;
      PathPoint* n = GetPoint(ux, uy);
      if (n->IsClose) continue;
      // 10 for a straight step and 14 for a diagonal one, about 10 times the square root of 2,
      // keeps costs in whole numbers.
      const uint32_t cost = p->Weight + ((o[0] == 0 || o[1] == 0) ? 10u : 14u);
      // Counts straight steps to the end: 3 cells off on both axes gives 60, while three diagonals
      // cost 42. The search therefore leans towards the end, and its path need not be the
      // cheapest.
      const int64_t estimate =
          (std::llabs(TruncCell(end.x - static_cast<float>(gx))) + std::llabs(TruncCell(end.y - static_cast<float>(gy)))) * 10;
      if (!n->IsOpen) {
        n->Weight = cost;
        n->IsOpen = true;
        n->Farther = p;
        n->OpenValue = cost + estimate;
        open.Insert(n, comparer);
        // Stops when a near cell is first opened, without waiting for its turn in the list.
        if (isNearGrid(n->Grid.x, n->Grid.y)) return dumpEnd(n, start, path);
      } else if (cost < n->Weight) {
        n->Farther = p;
        n->Weight = cost;
        n->OpenValue = cost + estimate;
        open.Insert(n, comparer);
      }
    }
  }
  return 1;
}

// Returns 0 for a path to the given end, 2 for one that finishes elsewhere, 1 for none, 4 if the
// start is already near, and 5 if A* finds both points in one cell. The early refusals leave path
// as it was.
uint32_t MateScene::CreatePath(Vector2 start, Vector2 end, FindPathType type, uint32_t nearGrid,
                               std::vector<Vector2>& path) {
  if (!state) return 1;
  // Written so that NaN fails too.
  if (!checkPosition(start) || !checkPosition(end)) return 1;
  state->FindType = type;
  state->StartGridPos = start;
  state->EndGridPos = end;
  state->NearGrid = nearGrid;
  state->EndPointChanged = false;
  // Makes every point of earlier searches stale, so GetPoint resets each on first touch.
  ++state->Version;
  // A blocked end is refused even when NearGrid would accept a cell beside it.
  if (IsBlock(TruncUnsigned(end.x), TruncUnsigned(end.y), false)) return 1;
  path.clear();
  if (isNearGrid(start.x, start.y)) return 4;
  if (type != FindPathType::ForceAstar) {
    if (bresenhamLine(path)) return state->EndPointChanged ? 2 : 0;
    if (type == FindPathType::ForceBresenham) return 1;
  }
  return AStar(path);
}

// ------------------------------------------------------------------ alone areas

void MateScene::SetAreaAloneData(std::optional<std::vector<uint8_t>> data) {
  if (std::this_thread::get_id() != owner_) {
    // Block tests run on the main thread; data swapped under them would race.
    Debug::LogAssertion("MateScene.SetAreaAloneData called off the main thread; ignored");
    return;
  }
  // The old mask goes even if the new data is refused below, so flags have to be set again after
  // this call.
  areaAloneMaskFlag = 0;
  if (data) {
    uint32_t words[3] = {0, 0, 0};
    // Copies no more than the data holds; the zeros above fill in for a short header.
    if (!data->empty()) std::memcpy(words, data->data(), std::min<size_t>(data->size(), sizeof words));
    if (data->size() < 12 || words[0] != areaAloneMagic) {
      Debug::LogError("res is old, build");
      data.reset();
    } else if (words[1] != mateWidth || words[2] != mateHeight ||
               data->size() < uint64_t{mateWidth} * mateHeight * 4) {
      Debug::LogError(Format("MateScene.SetAreaAloneData: area data of {0} x {1} in {2} bytes does not fit the {3} x {4} walk grid",
                             words[1], words[2], data->size(), mateWidth, mateHeight));
      // With the data dropped, IsBlock falls back to the grid's own blocks.
      data.reset();
    }
  }
  areaAloneInfo = std::move(data);
}

// The flag is a bit number counted from 1, and calls add up: 1 and then 3 give mask 5. 33 wraps
// round to the first bit, and 0 clears the whole mask.
void MateScene::SetAreaAloneMaskFlag(uint32_t flag) {
  if (flag == 0)
    areaAloneMaskFlag = 0;
  else
    areaAloneMaskFlag |= 1u << ((flag - 1) % 32);
}

// ------------------------------------------------------------------ terrain

Vector3 TerrainUtil::GetTerrainPosition(Vector3 p, float defaultHeight) {
  const auto& grid = LogicManager::MateScene;
  return Vector3(p.x, grid ? grid->GetPositionHeight(p.x, p.z, defaultHeight) : defaultHeight, p.z);
}

Vector3 TerrainUtil::GetTerrainPosition(float x, float y, float defaultHeight) {
  const auto& grid = LogicManager::MateScene;
  float h = defaultHeight;
  // Puts the default back, whatever the failed call left in h. The y of this overload is the
  // scene's z.
  if (grid && !grid->GetTerrainHeight(x, y, h)) h = defaultHeight;
  return Vector3(x, h, y);
}

// The constant is never read; its initialiser registers HightDiff, the offset taken off computed
// ground heights, with the process state.
static const bool kMateSceneDefaultsKept =
    OvyraEngine::ProcessState::KeepDefaults("walk grid", OvyraEngine::ProcessState::Layer::World, MateScene::HightDiff);
}  // namespace OvyraExtend
