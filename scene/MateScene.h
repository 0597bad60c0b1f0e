#pragma once
// The walk grid of the current world scene: per one-unit cell a block value, a fallback
// ground height and the ground triangles covering it; block tests (also under the alone-area
// mask), ground heights, the straight-line probe and grid paths.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Type.h"

namespace OvyraExtend {

struct CMateSceneFileHeader {
  uint32_t magic = 0;
  uint32_t mateWidth = 0;
  uint32_t mateHeight = 0;
  uint32_t heightCount = 0;
  uint32_t triangleCount = 0;
  uint32_t rectCount = 0;
  uint32_t indexCount = 0;
};
static_assert(sizeof(CMateSceneFileHeader) == 28);

struct MateRay {
  OvyraEngine::Vector3 origin;
  OvyraEngine::Vector3 direction;
};

struct NavTriangle {
  OvyraEngine::Vector3 v0, v1, v2;
  // Two-sided; the sign of the distance is not tested.
  bool IntersectTriangle(const MateRay& ray, float& t) const;
  // The same test, always inlined: the height query's loop over a cell's triangles keeps
  // its state in registers instead of around a call.
  [[gnu::always_inline]] inline bool IntersectInline(const MateRay& ray, float& t) const;
};

inline bool NavTriangle::IntersectTriangle(const MateRay& r, float& t) const { return IntersectInline(r, t); }

inline bool NavTriangle::IntersectInline(const MateRay& r, float& t) const {
  OvyraEngine::Vector3 e1 = v1 - v0, e2 = v2 - v0;
  OvyraEngine::Vector3 p = OvyraEngine::Vector3::Cross(r.direction, e2);
  float det = OvyraEngine::Vector3::Dot(e1, p);
  OvyraEngine::Vector3 T;
  if (det > 0) {
    T = r.origin - v0;
  } else {
    T = v0 - r.origin;
    det = -det;
  }
  if (det < 0.0001f) return false;
  float u = OvyraEngine::Vector3::Dot(T, p);
  if (u < 0 || u > det) return false;
  OvyraEngine::Vector3 q = OvyraEngine::Vector3::Cross(T, e1);
  float v = OvyraEngine::Vector3::Dot(r.direction, q);
  if (v < 0 || u + v > det) return false;
  t = OvyraEngine::Vector3::Dot(e2, q) / det;
  return true;
}

static_assert(sizeof(NavTriangle) == 36);

struct NavRect {
  int32_t StartOffset = 0;
  int32_t EndOffset = -1;  // negative, or not above StartOffset: no triangle
  bool Empty() const { return EndOffset < 0 || StartOffset >= EndOffset; }
};
static_assert(sizeof(NavRect) == 8);

enum class FindPathType : int32_t { Normal = 0, ForceAstar = 1, ForceBresenham = 2 };

struct PathPoint {
  OvyraEngine::Vector2 Grid;
  bool IsOpen = false;
  bool IsClose = false;
  PathPoint* Farther = nullptr;
  uint32_t Weight = 0;
  int64_t OpenValue = 0;
  uint32_t Version = 0;
  uint32_t BlockType = 0;
  void Reset() {
    IsOpen = false;
    IsClose = false;
    Farther = nullptr;
    Weight = 0;
  }
};

struct PathPointComparer {
  // A missing point sorts first; two missing points are equal.
  int Compare(const PathPoint* a, const PathPoint* b) const {
    if (!a) return b ? -1 : 0;
    if (!b) return 1;
    return a->OpenValue < b->OpenValue ? -1 : (a->OpenValue > b->OpenValue ? 1 : 0);
  }
};

// The A* open list, ascending by OpenValue, in the order of the sorted list with
// binary-search insertion. A point whose value drops while it waits keeps its earlier
// entry, which later searches read at the new value, so the order is the list's own and no
// key's. Kept back to front so that taking the front is a pop, with room at both ends so
// that an insertion moves the shorter side.
class PathOpenList {
 public:
  void Clear() { head_ = tail_ = items_.size() / 2; }
  bool Empty() const { return head_ == tail_; }
  size_t Count() const { return tail_ - head_; }
  PathPoint* At(size_t i) const { return items_[tail_ - 1 - i]; }
  PathPoint* PopFront() { return items_[--tail_]; }
  void Insert(PathPoint* p, const PathPointComparer& comparer);

 private:
  void Spread();
  std::vector<PathPoint*> items_;
  size_t head_ = 0, tail_ = 0;  // the entries are items_[head_, tail_)
};

struct LogicFindState {
  FindPathType FindType = FindPathType::Normal;
  uint32_t width = 0;
  uint32_t height = 0;
  OvyraEngine::Vector2 StartGridPos;
  OvyraEngine::Vector2 EndGridPos;
  bool EndPointChanged = false;
  uint32_t Version = 0;
  // Points are made on first touch, a 16 x 16 tile of cells at a time, so that the
  // neighbours a search visits lie together in memory.
  static constexpr uint32_t kTileShift = 4, kTileSide = 1u << kTileShift;
  uint32_t tilesWide = 0;
  std::vector<std::unique_ptr<PathPoint[]>> Points;
  PathOpenList OpenList;
  uint32_t NearGrid = 0;
};

class MateScene : public OvyraEngine::Object {
  OVYRA_TYPE(MateScene)
 public:
  static constexpr uint32_t mateMagic = 0x4D415053;
  static constexpr uint32_t areaAloneMagic = 0x5E24564A;
  static inline float HightDiff = 0;
  static inline PathPointComparer comparer;

  uint32_t mateWidth = 0;
  uint32_t mateHeight = 0;
  uint32_t mapSize = 0;
  std::vector<uint8_t> mateInfo;
  std::vector<float> heightInfo;
  std::vector<NavTriangle> triangles;
  std::vector<NavRect> rects;
  std::vector<uint16_t> Indexs;
  uint32_t heightCount = 0;
  uint32_t triangleCount = 0;
  uint32_t rectCount = 0;
  uint32_t indexCount = 0;
  uint32_t mateInfoOffset = 0;
  float MaxStepHeight = 0.5f;
  std::optional<std::vector<uint8_t>> areaAloneInfo;
  uint32_t areaAloneMaskFlag = 0;
  MateRay ray{{0, 0, 0}, {0, -1, 0}};
  static constexpr int tOffset[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  std::unique_ptr<LogicFindState> state;

  // A file the reader refuses (logged) leaves the grid as it was.
  bool LoadMateInfo(const std::string& fileName);
  // The same over a file's bytes (tools and tests build grids this way).
  bool LoadMateInfoData(const uint8_t* data, size_t size);

  // Outside either bound, and before the first load, a cell is blocked.
  bool IsBlock(uint32_t x, uint32_t y, bool checkAreaAlone) const;
  bool IndexOK(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && static_cast<uint32_t>(x) < mateWidth && static_cast<uint32_t>(y) < mateHeight;
  }
  bool IndexOK(OvyraEngine::Vector2 p) const { return checkPosition(p); }
  bool checkPosition(OvyraEngine::Vector2 p) const {
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(mateWidth) && p.y < static_cast<float>(mateHeight);
  }

  float GetPositionHeight(float x, float z, float defaultHeight);
  bool _GetPositionHeight(float x, float z, float& height);
  // NaN outside the grid and before the first load.
  float GetDefaultHeight(int32_t x, int32_t y) const;
  bool GetTerrainHeight(float x, float y, float& height) {
    height = GetPositionHeight(x, y, std::numeric_limits<float>::quiet_NaN());
    return true;
  }
  static OvyraEngine::Vector3 GetNearPoint(OvyraEngine::Vector3 point, OvyraEngine::Vector3 start,
                                           OvyraEngine::Vector3 end, float& sqrDistance, float& t);

  bool BresenhamLine(OvyraEngine::Vector3 start, OvyraEngine::Vector3 end, OvyraEngine::Vector3& last,
                     bool checkAreaAlone) const;
  // 0 and 2: a path (2: it ends at a cell centre); 1 none; 4 the start is near already;
  // 5 start and end share a cell at the grid-search stage.
  uint32_t CreatePath(OvyraEngine::Vector2 start, OvyraEngine::Vector2 end, FindPathType type, uint32_t nearGrid,
                      std::vector<OvyraEngine::Vector2>& path);

  // Alone-area mask data and flags. Data of another version or size is refused (logged)
  // and confinement is off. Main thread only.
  void SetAreaAloneData(std::optional<std::vector<uint8_t>> data);
  void SetAreaAloneMaskFlag(uint32_t flag);
  void SetAreaAloneMaskFlagRaw(uint32_t mask) { areaAloneMaskFlag = mask; }

 private:
  // The thread that made the grid (the main thread) is the only one that may change it.
  std::thread::id owner_ = std::this_thread::get_id();
  bool Load(void* handle, const void* header);
  [[gnu::noinline]] float EdgeHeight(const NavRect& r, float x, float z) const;
  uint32_t AreaWord(uint32_t cell) const;
  bool isNearGrid(float x, float y) const;
  bool bresenhamLine(std::vector<OvyraEngine::Vector2>& path);
  uint32_t AStar(std::vector<OvyraEngine::Vector2>& path);
  PathPoint* GetPoint(uint32_t x, uint32_t y);
  uint32_t dumpEnd(PathPoint* f, PathPoint* start, std::vector<OvyraEngine::Vector2>& path);
};

}  // namespace OvyraExtend

namespace OvyraExtend {

struct TerrainUtil {
  static constexpr OvyraEngine::Vector3 vFootAdd{0, 2, 0};
  static constexpr uint32_t NoneMaterial = 0xFFFFFFFF;
  // (p.x, the walk grid's ground height at (p.x, p.z) with this default, p.z); the default
  // without a walk grid.
  static OvyraEngine::Vector3 GetTerrainPosition(OvyraEngine::Vector3 p,
                                                 float defaultHeight = std::numeric_limits<float>::quiet_NaN());
  // (x, ground height, y): the walk grid's terrain height, which always answers; the default
  // only without a walk grid.
  static OvyraEngine::Vector3 GetTerrainPosition(float x, float y,
                                                 float defaultHeight = std::numeric_limits<float>::quiet_NaN());
  // The ground material under pos (layer 8 within 2 units above or below), or NoneMaterial.
  static uint32_t SampleGroundLayer(OvyraEngine::Vector3 pos);
};

}  // namespace OvyraExtend
