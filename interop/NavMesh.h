#pragma once
// The loaded navigation mesh of the world scene (one at a time, held by the native library).
// The raw calls take and give points in the mesh frame, whose x is the world's x negated;
// the World helpers do the mirroring and the corner limit for callers.
#include <cstdint>
#include <string>
#include <vector>

namespace OvyraExtend {

struct NavPoint {
  float x = 0, y = 0, z = 0;
};

class NavMesh {
 public:
  // Most corners a caller copies out of one path.
  static constexpr int32_t MaxCorners = 2048;

  static bool LoadNav(const std::string& name);
  static void ReleaseNav();
  static bool Raycast(float startX, float startY, float startZ, float endX, float endY, float endZ, float& resultX,
                      float& resultY, float& resultZ);
  static int32_t QueryPathSimple(float startX, float startY, float startZ, float endX, float endY, float endZ,
                                 float*& result);

  // World-frame forms. Raycast: true when blocked, hit = the blocking point.
  static bool RaycastWorld(const NavPoint& start, const NavPoint& end, NavPoint& hit);
  // The path's corners in world coordinates (at most MaxCorners); empty when there is no path.
  static std::vector<NavPoint> QueryPathWorld(const NavPoint& start, const NavPoint& end);
};

}  // namespace OvyraExtend
