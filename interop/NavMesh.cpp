/*
 * Forwards navigation queries to the native library's global functions, with World forms that
 * negate x on the way in and again on the way out.
 */
#include "interop/NavMesh.h"

#include <algorithm>

#include "native/core/OvyraExtendNative.h"

namespace OvyraExtend {

bool NavMesh::LoadNav(const std::string& name) { return ::LoadNav(name.c_str()) != 0; }

void NavMesh::ReleaseNav() { ::ReleaseNav(); }

bool NavMesh::Raycast(float startX, float startY, float startZ, float endX, float endY, float endZ, float& resultX,
                      float& resultY, float& resultZ) {
  return ::Raycast(startX, startY, startZ, endX, endY, endZ, &resultX, &resultY, &resultZ) != 0;
}

int32_t NavMesh::QueryPathSimple(float startX, float startY, float startZ, float endX, float endY, float endZ,
                                 float*& result) {
  return ::QueryPathSimple(startX, startY, startZ, endX, endY, endZ, &result);
}

bool NavMesh::RaycastWorld(const NavPoint& start, const NavPoint& end, NavPoint& hit) {
  float x = 0, y = 0, z = 0;
  bool blocked = Raycast(-start.x, start.y, start.z, -end.x, end.y, end.z, x, y, z);
  // Assigned whatever the outcome, so hit means something only when the result is true.
  hit = {-x, y, z};
  return blocked;
}

std::vector<NavPoint> NavMesh::QueryPathWorld(const NavPoint& start, const NavPoint& end) {
  float* corners = nullptr;
  int32_t n = QueryPathSimple(-start.x, start.y, start.z, -end.x, end.y, end.z, corners);
  std::vector<NavPoint> out;
  if (n <= 0 || !corners) return out;
  // The corners are packed as x, y, z triples, so corner 1 sits at indexes 3 to 5. A longer path
  // loses its tail, not its start; a raw x of -5 comes out as 5.
  n = std::min(n, MaxCorners);
  out.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) out.push_back({-corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]});
  return out;
}

}  // namespace OvyraExtend
