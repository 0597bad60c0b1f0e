#pragma once
// The ".pav" navigation mesh file: a small header, then Detour tiles as Detour lays them out.
#include <DetourNavMesh.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace OvyraNative::Pav {

inline constexpr char kMagic[4] = {'O', 'P', 'A', 'V'};
inline constexpr uint32_t kVersion = 1;
inline constexpr int kMaxTiles = 4096;

// Coordinates far enough from the origin that squared distances stay finite.
inline constexpr float kMaxCoordinate = 1.0e7f;
inline bool IsUsableCoordinate(float v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; }
// Smaller tiles make one query box span millions of tiles (a query that never ends) and
// push tile coordinates of far points past the int range.
inline constexpr float kMinTileSize = 0.1f;

struct File {
  dtNavMeshParams params{};
  std::vector<std::string> tiles;  // Detour tile data, one string per tile
};

std::string Write(const File& f);
// Parses and checks a file; error names the first problem found.
bool Read(std::string_view bytes, File& out, std::string& error);
// Checks that a tile's counts, indexes and size agree, so Detour never reads past it.
bool ValidateTile(const unsigned char* data, size_t size, std::string& error);

}  // namespace OvyraNative::Pav
