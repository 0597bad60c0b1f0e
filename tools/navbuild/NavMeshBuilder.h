/*
 * Triangles come in through ParseObj or AddQuad as a SimpleMesh, and BuildPav hands them to
 * BuildNavTile, which runs the Recast stages and packs the result for Detour. BuildPav then wraps
 * that tile in a one-tile file. Neither of the two build functions mirrors the mesh, so a caller
 * holding world coordinates must run MirrorX once beforehand. The functions that can fail return
 * false with a message in error and leave their other outputs unwritten.
 */
#pragma once
// Builds a ".pav" navigation mesh (one Detour tile) from a triangle mesh with Recast.
// Header-only so that tests build meshes exactly as the tool does.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "native/core/PavFormat.h"

namespace OvyraTools {

struct SimpleMesh {
  std::vector<float> verts;  // x, y, z per vertex (y up)
  std::vector<int> tris;     // three vertex indexes per triangle
};

// A flat rectangle at height 0 in world coordinates, wound so that it faces up once mirrored.
inline void AddQuad(SimpleMesh& m, float x0, float z0, float x1, float z1) {
  // Taken before the insert, so the new indexes start after the vertices already present and
  // several quads can share one mesh.
  int b = static_cast<int>(m.verts.size() / 3);
  m.verts.insert(m.verts.end(), {x0, 0, z0, x0, 0, z1, x1, 0, z0, x1, 0, z1});
  // With x0 < x1 and z0 < z1 both triangles have a normal towards +y. Swapping the ends of just
  // one axis turns them face down, and the slope test then leaves them unwalkable.
  m.tris.insert(m.tris.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
}

// Cell sizes, agent dimensions and edgeMaxLen are in world units. The region sizes, edgeMaxError
// and detailSampleDist count cells, and detailSampleMaxError counts cell heights.
struct NavBuildSettings {
  float cellSize = 0.3f;
  float cellHeight = 0.2f;
  float agentHeight = 2.0f;
  float agentRadius = 0.5f;
  float agentMaxClimb = 0.9f;
  float agentMaxSlope = 45.0f;
  int regionMinSize = 8;
  int regionMergeSize = 20;
  float edgeMaxLen = 12.0f;
  float edgeMaxError = 1.3f;
  // Detour refuses a tile with more than 6 vertices per polygon, so this is already the upper
  // limit.
  int vertsPerPoly = 6;
  float detailSampleDist = 6.0f;
  float detailSampleMaxError = 1.0f;
};

// "v x y z" and "f a b c ..." lines of a Wavefront OBJ text (1-based, negative = relative;
// polygons are fanned into triangles; "a/b/c" index forms keep the vertex index).
inline bool ParseObj(const std::string& text, SimpleMesh& out, std::string& error) {
  SimpleMesh m;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    std::string tag;
    ls >> tag;
    if (tag == "v") {
      float x, y, z;
      if (!(ls >> x >> y >> z)) {
        error = "bad vertex on line " + std::to_string(lineNo);
        return false;
      }
      m.verts.insert(m.verts.end(), {x, y, z});
    } else if (tag == "f") {
      std::vector<int> idx;
      std::string tok;
      // Counted at each face, so a face can only refer to vertices on earlier lines, and negative
      // indexes count back from this point.
      const int nv = static_cast<int>(m.verts.size() / 3);
      while (ls >> tok) {
        int i = 0;
        try {
          i = std::stoi(tok.substr(0, tok.find('/')));
        } catch (...) {
          error = "bad face on line " + std::to_string(lineNo);
          return false;
        }
        // With 8 vertices read, 1 becomes 0 and -1 becomes 7. An index of 0 becomes -1 and fails
        // the range check below.
        i = i < 0 ? nv + i : i - 1;
        if (i < 0 || i >= nv) {
          error = "face index out of range on line " + std::to_string(lineNo);
          return false;
        }
        idx.push_back(i);
      }
      if (idx.size() < 3) {
        error = "face with fewer than three corners on line " + std::to_string(lineNo);
        return false;
      }
      // Corners 0 1 2 3 give triangles (0,1,2) and (0,2,3). The fan keeps the winding, but covers
      // the right area only for convex polygons.
      for (size_t k = 1; k + 1 < idx.size(); ++k) m.tris.insert(m.tris.end(), {idx[0], idx[k], idx[k + 1]});
    }
  }
  if (m.tris.empty()) {
    error = "no triangles";
    return false;
  }
  out = std::move(m);
  return true;
}

// World to mesh frame: x negated. Reversing the winding keeps up-facing triangles up-facing.
inline void MirrorX(SimpleMesh& m) {
  for (size_t i = 0; i < m.verts.size(); i += 3) m.verts[i] = -m.verts[i];
  for (size_t i = 0; i < m.tris.size(); i += 3) std::swap(m.tris[i + 1], m.tris[i + 2]);
}

inline bool BuildNavTile(const SimpleMesh& mesh, const NavBuildSettings& s, std::string& tile, float bmin[3],
                         float bmax[3], int& polyCount, std::string& error) {
  const int nverts = static_cast<int>(mesh.verts.size() / 3);
  const int ntris = static_cast<int>(mesh.tris.size() / 3);
  if (nverts == 0 || ntris == 0) {
    error = "empty mesh";
    return false;
  }
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Recast wants whole cells. Height and radius round up and climb rounds down, so the agent is
  // never treated as smaller or more able than asked: with the defaults, a climb of 0.9 / 0.2 =
  // 4.5 becomes 4 cells and a radius of 0.5 / 0.3 = 1.67 becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLen / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  // Region sizes are side lengths and Recast takes areas, so 8 becomes 64 cells and 20 becomes
  // 400.
  cfg.minRegionArea = s.regionMinSize * s.regionMinSize;
  cfg.mergeRegionArea = s.regionMergeSize * s.regionMergeSize;
  cfg.maxVertsPerPoly = s.vertsPerPoly;
  // A distance of 0 turns off the extra height samples inside polygons; the default gives 0.3 * 6
  // = 1.8 world units.
  cfg.detailSampleDist = s.detailSampleDist < 0.9f ? 0 : cfg.cs * s.detailSampleDist;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  rcCalcBounds(mesh.verts.data(), nverts, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  // One deleter with an overload for each Recast type, so every early return below frees whatever
  // was built so far.
  struct Free {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
  };
  std::unique_ptr<rcHeightfield, Free> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "cannot make the height field";
    return false;
  }
  // Zero is Recast's unwalkable area, and the marking call only sets triangles within the slope
  // limit, so steep ones stay unwalkable.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, mesh.verts.data(), nverts, mesh.tris.data(), ntris,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, mesh.verts.data(), nverts, mesh.tris.data(), areas.data(), ntris, *hf,
                            cfg.walkableClimb)) {
    error = "cannot rasterise the triangles";
    return false;
  }
  // This filter can make low obstacles walkable again, so it runs before the two that take away
  // ledges and spans with too little headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  std::unique_ptr<rcCompactHeightfield, Free> chf(rcAllocCompactHeightfield());
  // The order matters: erosion must shrink the area by the agent radius before distances are
  // measured, and the regions are grown from the distance field.
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "cannot build the regions";
    return false;
  }
  std::unique_ptr<rcContourSet, Free> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    error = "cannot build the contours";
    return false;
  }
  std::unique_ptr<rcPolyMesh, Free> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    error = "cannot build the polygons";
    return false;
  }
  std::unique_ptr<rcPolyMeshDetail, Free> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    error = "cannot build the detail mesh";
    return false;
  }
  if (pmesh->npolys == 0) {
    error = "no walkable area";
    return false;
  }
  for (int i = 0; i < pmesh->npolys; ++i)
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = 1;  // the default query filter wants a flag

  // Zeroing leaves the tile at grid position (0, 0) with no off-mesh links. The pointers set below
  // are borrowed from pmesh and dmesh, which must outlive the create call.
  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  // These three are in world units, unlike the cell counts given to Recast.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) {
    error = "cannot make the Detour tile";
    return false;
  }
  // Detour allocated the buffer, so it is copied out and released with dtFree.
  tile.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
  dtFree(data);
  rcVcopy(bmin, pmesh->bmin);
  rcVcopy(bmax, pmesh->bmax);
  polyCount = pmesh->npolys;
  return true;
}

// The whole ".pav" file of a mesh already in the mesh frame.
inline bool BuildPav(const SimpleMesh& mesh, const NavBuildSettings& s, std::string& pav, std::string& error) {
  OvyraNative::Pav::File f;
  std::string tile;
  float bmin[3], bmax[3];
  int polys = 0;
  if (!BuildNavTile(mesh, s, tile, bmin, bmax, polys, error)) return false;
  // The grid origin is the tile's own minimum corner and the tile size its full x and z extent, so
  // tile (0, 0) covers the whole mesh.
  rcVcopy(f.params.orig, bmin);
  f.params.tileWidth = bmax[0] - bmin[0];
  f.params.tileHeight = bmax[2] - bmin[2];
  f.params.maxTiles = 1;
  f.params.maxPolys = polys;
  f.tiles.push_back(std::move(tile));
  pav = OvyraNative::Pav::Write(f);
  return true;
}

}  // namespace OvyraTools
