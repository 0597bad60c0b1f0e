// The one loaded navigation mesh and its queries. Points are in the mesh frame.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourAlloc.h>

#include <cfloat>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "native/core/OvyraExtendNative.h"
#include "native/core/PackageReader.h"
#include "native/core/PavFormat.h"

namespace {

// Sizes the shared polygon buffer and is also the limit passed to raycast and findPath, so neither
// can write past the vector's end.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 2048;
constexpr int kQueryNodes = 4096;
// How far from the mesh a query point may lie and still count as on it.
const float kExtents[3] = {2.0f, 4.0f, 2.0f};

// The lock covers every field, since queries write into the shared buffers as well as reading the
// mesh. Neither vector is resized after construction: QueryPathSimple hands out a pointer into
// corners that must stay valid after the call returns.
struct NavState {
  std::mutex lock;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  std::vector<float> corners = std::vector<float>(kMaxCorners * 3);
  std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);

  void Release() {
    // The query holds a pointer to the mesh, so it goes first. Both Detour free functions accept
    // null, which lets this run before anything is loaded or twice in a row.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    query = nullptr;
    mesh = nullptr;
  }
};

bool Usable(const float* a, const float* b) {
  for (int i = 0; i < 3; ++i)
    if (!OvyraNative::Pav::IsUsableCoordinate(a[i]) || !OvyraNative::Pav::IsUsableCoordinate(b[i])) return false;
  return true;
}

NavState& Nav() {
  // Allocated once and never destroyed, so the state outlives static destructors that might still
  // reach it at exit.
  static NavState* s = new NavState();
  return *s;
}

// The out pointers may be set even when this returns false; the caller frees them on failure.
bool Build(const OvyraNative::Pav::File& f, dtNavMesh*& mesh, dtNavMeshQuery*& query, std::string& error) {
  mesh = dtAllocNavMesh();
  query = dtAllocNavMeshQuery();
  if (!mesh || !query || dtStatusFailed(mesh->init(&f.params))) {
    error = "cannot set up the mesh";
    return false;
  }
  for (const auto& t : f.tiles) {
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(t.size()), DT_ALLOC_PERM));
    if (!data) {
      error = "out of memory";
      return false;
    }
    std::memcpy(data, t.data(), t.size());
    // With DT_TILE_FREE_DATA the mesh owns the block once addTile succeeds and frees it with
    // itself. A rejected tile still belongs to this function, hence the dtFree below.
    if (dtStatusFailed(mesh->addTile(data, static_cast<int>(t.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      error = "tile rejected";
      return false;
    }
  }
  if (dtStatusFailed(query->init(mesh, kQueryNodes))) {
    error = "cannot set up the query";
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

int32_t LoadNav(const char* name) {
  auto& s = Nav();
  std::lock_guard g(s.lock);
  // Whatever the outcome, the previous scene's mesh must not answer for the new one.
  s.Release();
  if (!name) return 0;
  std::string bytes;
  if (!OvyraNative::ReadPackageFile(name, true, bytes)) {
    OvyraEngine::Debug::Log(std::string("LoadNav: no navigation mesh ") + name);
    return 0;
  }
  OvyraNative::Pav::File f;
  std::string error;
  // Built in locals, so the shared state receives either a complete mesh and query or stays empty
  // as Release left it.
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  if (!OvyraNative::Pav::Read(bytes, f, error) || !Build(f, mesh, query, error)) {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    OvyraEngine::Debug::LogError(std::string("LoadNav: ") + name + ": " + error);
    return 0;
  }
  s.mesh = mesh;
  s.query = query;
  return 1;
}

void ReleaseNav(void) {
  auto& s = Nav();
  std::lock_guard g(s.lock);
  s.Release();
}

int32_t Raycast(float startX, float startY, float startZ, float endX, float endY, float endZ, float* resultX,
                float* resultY, float* resultZ) {
  auto& s = Nav();
  std::lock_guard g(s.lock);
  // hit starts as the end point: with no mesh loaded, or nothing in the way, the caller gets its
  // own target back and 0.
  float start[3] = {startX, startY, startZ}, end[3] = {endX, endY, endZ}, hit[3] = {endX, endY, endZ};
  int32_t blocked = 0;
  if (s.query && !Usable(start, end)) {
    // Not a point on any mesh (NaN, or far out): nowhere to go.
    std::memcpy(hit, start, sizeof(hit));
    blocked = 1;
  } else if (s.query) {
    dtQueryFilter filter;
    dtPolyRef startRef = 0;
    float nearest[3];
    // The search can succeed without finding a polygon in the box, leaving the reference 0, so
    // both are tested.
    if (dtStatusFailed(s.query->findNearestPoly(start, kExtents, &filter, &startRef, nearest)) || !startRef) {
      // Off the mesh there is no way to go.
      std::memcpy(hit, start, sizeof(hit));
      blocked = 1;
    } else {
      float t = 0, normal[3];
      int n = 0;
      // t is the fraction of the way from nearest to end at which a wall is met; Detour leaves it
      // at FLT_MAX when the end is reached. With nearest x 2, end x 10 and t 0.25, the hit x is 4.
      if (dtStatusSucceed(s.query->raycast(startRef, nearest, end, &filter, &t, normal, s.polys.data(), &n,
                                           kMaxPathPolys)) &&
          t < 1.0f) {
        for (int i = 0; i < 3; ++i) hit[i] = nearest[i] + (end[i] - nearest[i]) * t;
        float h;
        // The interpolated height follows the straight line, not the ground, so it is replaced by
        // the surface height of the last polygon crossed. If that lookup fails, the interpolated
        // one stays.
        if (n > 0 && dtStatusSucceed(s.query->getPolyHeight(s.polys[n - 1], hit, &h))) hit[1] = h;
        blocked = 1;
      }
    }
  }
  if (resultX) *resultX = hit[0];
  if (resultY) *resultY = hit[1];
  if (resultZ) *resultZ = hit[2];
  return blocked;
}

int32_t QueryPathSimple(float startX, float startY, float startZ, float endX, float endY, float endZ,
                        float** result) {
  auto& s = Nav();
  std::lock_guard g(s.lock);
  // Set before any early return, so a result of 0 still comes with a valid pointer. The buffer
  // stays the library's, and the next query overwrites it.
  if (result) *result = s.corners.data();
  if (!s.query) return 0;
  float start[3] = {startX, startY, startZ}, end[3] = {endX, endY, endZ};
  if (!Usable(start, end)) return 0;
  dtQueryFilter filter;
  dtPolyRef startRef = 0, endRef = 0;
  float ns[3], ne[3];
  if (dtStatusFailed(s.query->findNearestPoly(start, kExtents, &filter, &startRef, ns)) || !startRef) return 0;
  if (dtStatusFailed(s.query->findNearestPoly(end, kExtents, &filter, &endRef, ne)) || !endRef) return 0;
  int npolys = 0;
  // A path longer than kMaxPathPolys is cut off before endRef and is refused by the same test as a
  // partial one.
  dtStatus st = s.query->findPath(startRef, endRef, ns, ne, &filter, s.polys.data(), &npolys, kMaxPathPolys);
  // A partial path ends somewhere else: callers want "no path" so they can fall back.
  if (dtStatusFailed(st) || npolys == 0 || s.polys[npolys - 1] != endRef) return 0;
  int ncorners = 0;
  if (dtStatusFailed(s.query->findStraightPath(ns, ne, s.polys.data(), npolys, s.corners.data(), nullptr, nullptr,
                                               &ncorners, kMaxCorners)))
    return 0;
  // Counts points, not floats: 3 corners occupy the first 9 floats, as x, y, z triples.
  return ncorners;
}

}  // extern "C"
