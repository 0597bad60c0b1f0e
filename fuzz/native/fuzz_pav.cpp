// Navigation mesh files of any bytes: refused, or loaded and safe to query.
#include <cstddef>
#include <cstdint>
#include <string>

#include <DetourAlloc.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>

#include "native/core/PavFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OvyraNative::Pav::File f;
  std::string error;
  if (!OvyraNative::Pav::Read(std::string_view(reinterpret_cast<const char*>(data), size), f, error)) return 0;
  dtNavMesh* mesh = dtAllocNavMesh();
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  if (dtStatusSucceed(mesh->init(&f.params))) {
    for (const auto& t : f.tiles) {
      // The mesh is to free the tile through Detour's allocator, so it gets a dtAlloc copy and not
      // the bytes held by f.tiles.
      auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(t.size()), DT_ALLOC_PERM));
      std::copy(t.begin(), t.end(), copy);
      // DT_TILE_FREE_DATA hands the copy to the mesh only when addTile succeeds; after a failure
      // it is still ours to free.
      if (dtStatusFailed(mesh->addTile(copy, static_cast<int>(t.size()), DT_TILE_FREE_DATA, 0, nullptr))) dtFree(copy);
    }
    if (dtStatusSucceed(query->init(mesh, 512))) {
      dtQueryFilter filter;
      const float ext[3] = {50, 50, 50};
      float a[3] = {f.params.orig[0] + 1, f.params.orig[1], f.params.orig[2] + 1};
      float b[3] = {a[0] + 5, a[1], a[2] + 5};
      dtPolyRef ra = 0, rb = 0;
      float na[3], nb[3];
      query->findNearestPoly(a, ext, &filter, &ra, na);
      query->findNearestPoly(b, ext, &filter, &rb, nb);
      // A zero reference means no polygon was found within 50 units on each axis, and then the
      // nearest point has no use.
      if (ra && rb) {
        dtPolyRef path[64];
        int n = 0;
        query->findPath(ra, rb, na, nb, &filter, path, &n, 64);
        float corners[64 * 3];
        int nc = 0;
        // An empty path has no first polygon to start from, so the corner search needs at least
        // one.
        if (n > 0) query->findStraightPath(na, nb, path, n, corners, nullptr, nullptr, &nc, 64);
        float t, normal[3];
        // Overwrites path and n, so it has to come after the straight path has used them.
        query->raycast(ra, na, b, &filter, &t, normal, path, &n, 64);
      }
    }
  }
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
  return 0;
}
