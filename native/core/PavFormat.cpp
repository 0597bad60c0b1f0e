/*
 * Turns navigation mesh data into a flat byte string and back, and decides whether bytes may be
 * handed on to Detour. Read parses the header through a bounds-checked cursor, checks its limits,
 * then copies out one length-prefixed tile at a time and keeps it once ValidateTile accepts it.
 * ValidateTile works in stages that lean on each other: first the counts, then the size they
 * imply, then the contents at offsets computed from them. Write checks nothing, and its field
 * order must match the one Read expects.
 */
#include "native/core/PavFormat.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace OvyraNative::Pav {
namespace {

// Low byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Stores the float's bit pattern, so a value comes back from F32 bit for bit.
void PutF32(std::string& s, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(s, v);
}

// Cursor over bytes it does not own. It relies on at never passing b.size(), since the unsigned
// subtraction in U32 would otherwise wrap; a failed read leaves at where it was.
struct Reader {
  std::string_view b;
  size_t at = 0;
  bool U32(uint32_t& v) {
    if (b.size() - at < 4) return false;
    v = 0;
    // The step through unsigned char matters where char is signed: a byte 0xFF would widen to
    // 0xFFFFFFFF and overwrite the higher bytes.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    at += 4;
    return true;
  }
  bool F32(float& f) {
    uint32_t v;
    if (!U32(v)) return false;
    std::memcpy(&f, &v, 4);
    return true;
  }
};

// Rounds up to a multiple of four, as Detour pads each tile section: 5 becomes 8, 8 stays 8.
constexpr uint64_t Align4(uint64_t x) { return (x + 3) & ~uint64_t(3); }

}  // namespace

// The header takes 40 bytes, so the first tile's length sits at 40 and its data at 44. Tiles
// follow each other without padding.
std::string Write(const File& f) {
  // kMagic has no terminating null, so its length must be given.
  std::string s(kMagic, 4);
  PutU32(s, kVersion);
  for (float v : f.params.orig) PutF32(s, v);
  PutF32(s, f.params.tileWidth);
  PutF32(s, f.params.tileHeight);
  PutU32(s, static_cast<uint32_t>(f.params.maxTiles));
  PutU32(s, static_cast<uint32_t>(f.params.maxPolys));
  PutU32(s, static_cast<uint32_t>(f.tiles.size()));
  for (const auto& t : f.tiles) {
    PutU32(s, static_cast<uint32_t>(t.size()));
    s += t;
  }
  return s;
}

// Builds into a local File and moves it to out at the end, so a failed read leaves out untouched.
bool Read(std::string_view bytes, File& out, std::string& error) {
  Reader r{bytes};
  // The size test comes first so that the comparison, and the jump to offset 4 below, stay inside
  // the bytes.
  if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
    error = "not a navigation mesh file";
    return false;
  }
  r.at = 4;
  uint32_t version = 0, maxTiles = 0, maxPolys = 0, count = 0;
  File f;
  bool ok = r.U32(version) && r.F32(f.params.orig[0]) && r.F32(f.params.orig[1]) && r.F32(f.params.orig[2]) &&
            r.F32(f.params.tileWidth) && r.F32(f.params.tileHeight) && r.U32(maxTiles) && r.U32(maxPolys) &&
            r.U32(count);
  if (!ok) {
    error = "truncated header";
    return false;
  }
  if (version != kVersion) {
    error = "unsupported version " + std::to_string(version);
    return false;
  }
  // A NaN fails both comparisons in IsUsableCoordinate, and the negated >= tests would refuse it
  // too.
  if (!IsUsableCoordinate(f.params.orig[0]) || !IsUsableCoordinate(f.params.orig[1]) ||
      !IsUsableCoordinate(f.params.orig[2]) || !IsUsableCoordinate(f.params.tileWidth) ||
      !IsUsableCoordinate(f.params.tileHeight) || !(f.params.tileWidth >= kMinTileSize) || !(f.params.tileHeight >= kMinTileSize)) {
    error = "bad origin or tile size";
    return false;
  }
  // Compared while still unsigned: 0xFFFFFFFF cast to int first would be -1 and slip under an
  // upper limit. Since count may not exceed maxTiles, the loop below runs at most 4096 times.
  if (maxTiles == 0 || maxTiles > static_cast<uint32_t>(kMaxTiles) || count > maxTiles || maxPolys == 0 ||
      maxPolys > (1u << 20)) {
    error = "bad tile limits";
    return false;
  }
  f.params.maxTiles = static_cast<int>(maxTiles);
  f.params.maxPolys = static_cast<int>(maxPolys);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t size = 0;
    // Subtracting from the total avoids a sum that could wrap. With 100 bytes and the cursor at
    // 44, a size of 56 is accepted and 57 refused.
    if (!r.U32(size) || bytes.size() - r.at < size) {
      error = "truncated tile " + std::to_string(i);
      return false;
    }
    std::string tile(bytes.substr(r.at, size));
    r.at += size;
    if (!ValidateTile(reinterpret_cast<const unsigned char*>(tile.data()), tile.size(), error)) {
      error = "tile " + std::to_string(i) + ": " + error;
      return false;
    }
    f.tiles.push_back(std::move(tile));
  }
  out = std::move(f);
  return true;
}

// Structs are copied out with memcpy because data need not be aligned for them. Unlike the file
// header, they are read in the machine's own byte order and layout.
bool ValidateTile(const unsigned char* data, size_t size, std::string& error) {
  if (size < sizeof(dtMeshHeader)) {
    error = "tile smaller than its header";
    return false;
  }
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof(h));
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
    error = "not Detour tile data";
    return false;
  }
  // Negative counts must go first, as they would turn huge in the 64-bit sizes below. Polygons
  // split at offMeshBase: with polyCount 10 and offMeshBase 8, polygons 0 to 7 are ground,
  // offMeshConCount must be 2, and at least 8 detail meshes are needed.
  if (h.vertCount < 0 || h.polyCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 || h.detailVertCount < 0 ||
      h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0 || h.offMeshBase < 0 ||
      h.offMeshBase > h.polyCount || h.detailMeshCount < h.offMeshBase ||
      h.polyCount - h.offMeshBase != h.offMeshConCount) {
    error = "bad counts";
    return false;
  }
  // Detour threads the free links through the link array when the tile is added: with room
  // for none it writes before the array and follows whatever lies after it.
  if (h.maxLinkCount < 1) {
    error = "tile without room for links";
    return false;
  }
  // Section sizes in the order Detour stores them; a section's offset is the sum of those before
  // it. Counts fit in 31 bits, so neither the 64-bit products nor their sum can overflow.
  const uint64_t header = Align4(sizeof(dtMeshHeader));
  const uint64_t verts = Align4(sizeof(float) * 3 * uint64_t(h.vertCount));
  const uint64_t polys = Align4(sizeof(dtPoly) * uint64_t(h.polyCount));
  const uint64_t links = Align4(sizeof(dtLink) * uint64_t(h.maxLinkCount));
  const uint64_t dmeshes = Align4(sizeof(dtPolyDetail) * uint64_t(h.detailMeshCount));
  const uint64_t dverts = Align4(sizeof(float) * 3 * uint64_t(h.detailVertCount));
  const uint64_t dtris = Align4(4 * uint64_t(h.detailTriCount));
  const uint64_t bv = Align4(sizeof(dtBVNode) * uint64_t(h.bvNodeCount));
  const uint64_t off = Align4(sizeof(dtOffMeshConnection) * uint64_t(h.offMeshConCount));
  // From here on every section lies inside data, which the reads below depend on. Extra bytes at
  // the end are accepted.
  if (header + verts + polys + links + dmeshes + dverts + dtris + bv + off > size) {
    error = "tile data shorter than its counts";
    return false;
  }
  // Detour's nearest-point searches assume moderate real numbers: a NaN, or a distance that
  // overflows, leaves them without a result, and they read through it.
  auto finite = [](const unsigned char* at, uint64_t count) {
    for (uint64_t k = 0; k < count; ++k) {
      float f;
      std::memcpy(&f, at + 4 * k, 4);
      if (!IsUsableCoordinate(f)) return false;
    }
    return true;
  };
  // bvQuantFactor is a scale and not a position, so it only has to be finite and is kept out of
  // the coordinate limit.
  float hf[] = {h.walkableHeight, h.walkableRadius, h.walkableClimb, h.bmin[0], h.bmin[1], h.bmin[2],
                h.bmax[0],        h.bmax[1],        h.bmax[2]};
  if (!finite(reinterpret_cast<const unsigned char*>(hf), std::size(hf)) || !std::isfinite(h.bvQuantFactor) ||
      !finite(data + header, 3 * uint64_t(h.vertCount)) ||
      !finite(data + header + verts + polys + links + dmeshes, 3 * uint64_t(h.detailVertCount))) {
    error = "coordinates that are not numbers";
    return false;
  }
  const unsigned char* p = data + header + verts;
  for (int i = 0; i < h.polyCount; ++i) {
    dtPoly poly;
    std::memcpy(&poly, p + sizeof(dtPoly) * size_t(i), sizeof(poly));
    // Ground polygons first, then off-mesh links: the layout Detour's queries assume.
    const bool ground = i < h.offMeshBase;
    // Bounds vertCount before it is used to index verts and neis. An off-mesh polygon is just its
    // two end points.
    if (poly.getType() != (ground ? DT_POLYTYPE_GROUND : DT_POLYTYPE_OFFMESH_CONNECTION) ||
        poly.vertCount > DT_VERTS_PER_POLYGON || (ground ? poly.vertCount < 3 : poly.vertCount != 2)) {
      error = "bad polygon";
      return false;
    }
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= h.vertCount) {
        error = "polygon vertex out of range";
        return false;
      }
      unsigned short nei = poly.neis[j];
      // A neighbour is stored as its index plus one, with 0 for none, and DT_EXT_LINK marks an
      // edge on the tile border instead. With 10 polygons, 10 names polygon 9 and 11 is refused.
      if (nei && !(nei & DT_EXT_LINK) && nei - 1 >= h.polyCount) {
        error = "polygon neighbour out of range";
        return false;
      }
      // A raycast walks neighbour links until the segment leaves the mesh: a polygon that
      // is its own neighbour, or one not sharing that edge back, keeps it walking for ever.
      if (ground && nei && !(nei & DT_EXT_LINK)) {
        const int k = nei - 1;
        dtPoly other;
        std::memcpy(&other, p + sizeof(dtPoly) * size_t(k), sizeof(other));
        bool back = false;
        // The neighbour may come later in the array and not have been checked yet, so its
        // vertCount is tested before its arrays are indexed.
        if (k != i && k < h.offMeshBase && other.vertCount <= DT_VERTS_PER_POLYGON) {
          // Neighbours list a shared edge in opposite directions: if polygon 2 has the edge 4 to
          // 7, its neighbour must have 7 to 4 with a neis entry of 3.
          const unsigned short a = poly.verts[j], b = poly.verts[(j + 1) % poly.vertCount];
          for (int m = 0; m < other.vertCount && !back; ++m)
            back = other.neis[m] == i + 1 && other.verts[m] == b && other.verts[(m + 1) % other.vertCount] == a;
        }
        if (!back) {
          error = "polygon neighbour that does not share its edge";
          return false;
        }
      }
    }
    if (i < h.detailMeshCount && poly.getType() == DT_POLYTYPE_GROUND) {
      dtPolyDetail pd;
      std::memcpy(&pd, data + header + verts + polys + links + sizeof(dtPolyDetail) * size_t(i), sizeof(pd));
      // Widened to 64 bits because a base near the top of the 32-bit range plus a count would wrap
      // to a small number and pass.
      if (pd.triCount == 0 || uint64_t(pd.vertBase) + pd.vertCount > uint64_t(h.detailVertCount) ||
          uint64_t(pd.triBase) + pd.triCount > uint64_t(h.detailTriCount)) {
        error = "detail mesh out of range";
        return false;
      }
      // Each triangle has three different corners, and some triangle lies on the polygon's
      // edge: Detour's closest-point search over the edges relies on both.
      const unsigned char* tris = data + header + verts + polys + links + dmeshes + dverts;
      bool boundary = false;
      for (unsigned k = 0; k < pd.triCount; ++k) {
        const unsigned char* t = tris + (pd.triBase + k) * 4;
        // Corner numbers cover the polygon's own vertices first, then its detail vertices: 5 and 2
        // of them allow 0 to 6. The fourth byte holds the edge flags.
        for (int e = 0; e < 3; ++e)
          if (t[e] >= poly.vertCount + pd.vertCount) {
            error = "detail triangle out of range";
            return false;
          }
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) {
          error = "degenerate detail triangle";
          return false;
        }
        for (int e = 0; e < 3; ++e) boundary |= (dtGetDetailTriEdgeFlags(t[3], e) & DT_DETAIL_EDGE_BOUNDARY) != 0;
      }
      if (!boundary) {
        error = "detail mesh without an outer edge";
        return false;
      }
    } else if (poly.getType() == DT_POLYTYPE_GROUND) {
      error = "polygon without detail mesh";
      return false;
    }
  }
  const unsigned char* bvp = data + header + verts + polys + links + dmeshes + dverts + dtris;
  for (int i = 0; i < h.bvNodeCount; ++i) {
    dtBVNode n;
    std::memcpy(&n, bvp + sizeof(dtBVNode) * size_t(i), sizeof(n));
    // A node with i at zero or above names a polygon; a negative one says how many nodes to skip.
    // Node 3 with i = -5 leads to 8, which is the end of an 8-node tree and accepted, but refused
    // with 7 nodes.
    if ((n.i >= 0 && n.i >= h.polyCount) || (n.i < 0 && int64_t(i) - n.i > h.bvNodeCount)) {
      error = "bounding volume tree out of range";
      return false;
    }
  }
  const unsigned char* offp = bvp + bv;
  for (int i = 0; i < h.offMeshConCount; ++i) {
    dtOffMeshConnection c;
    std::memcpy(&c, offp + sizeof(dtOffMeshConnection) * size_t(i), sizeof(c));
    // Each connection owns the off-mesh polygon at its place after the ground ones; one
    // pointing at a ground polygon would link that polygon to itself.
    if (c.poly != h.offMeshBase + i) {
      error = "off-mesh connection out of range";
      return false;
    }
    // Detour searches the ground around both ends when the tile is added.
    float cf[] = {c.pos[0], c.pos[1], c.pos[2], c.pos[3], c.pos[4], c.pos[5], c.rad};
    // The radius falls under the coordinate limit as well; zero is accepted, a negative one is
    // not.
    if (!finite(reinterpret_cast<const unsigned char*>(cf), std::size(cf)) || !(c.rad >= 0)) {
      error = "off-mesh connection that is not a number";
      return false;
    }
  }
  return true;
}

}  // namespace OvyraNative::Pav
