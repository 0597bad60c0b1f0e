// The reader handles: each holds a whole checked file.
#include "native/walkgrid/WalkGridNative.h"

#include <algorithm>
#include <new>
#include <string>

#include "engine/core/Log.h"
#include "native/core/PackageReader.h"
#include "native/walkgrid/WalkGridFile.h"

namespace {

using OvyraNative::WalkGrid::Grid;

void* Open(std::string_view bytes, const std::string& name, CMateSceneFileHeader* header) {
  auto* g = new (std::nothrow) Grid();
  std::string error;
  if (!g || !OvyraNative::WalkGrid::Read(bytes, *g, error)) {
    delete g;
    OvyraEngine::Debug::LogError("MSL_Create: " + name + ": " + (g ? error : std::string("out of memory")));
    return nullptr;
  }
  if (header) *header = g->header;
  return g;
}

template <class T>
int32_t CopyOut(void* handle, T* dst, std::vector<T> Grid::*field) {
  if (!handle) return 0;
  const auto& v = static_cast<Grid*>(handle)->*field;
  if (!dst && !v.empty()) return 0;
  std::copy(v.begin(), v.end(), dst);
  return 1;
}

}  // namespace

extern "C" {

void* MSL_Create(const char* fileName, CMateSceneFileHeader* header) {
  if (!fileName) return nullptr;
  std::string bytes;
  if (!OvyraNative::ReadPackageFile(fileName, true, bytes)) {
    OvyraEngine::Debug::Log(std::string("MSL_Create: no walk grid ") + fileName);
    return nullptr;
  }
  return Open(bytes, fileName, header);
}

void* MSL_CreateFromMemory(const uint8_t* data, size_t size, CMateSceneFileHeader* header) {
  if (!data && size) return nullptr;
  return Open(std::string_view(reinterpret_cast<const char*>(data), size), "(memory)", header);
}

int32_t MSL_readBlocksData(void* handle, uint8_t* blocks) { return CopyOut(handle, blocks, &Grid::blocks); }
int32_t MSL_readHeightData(void* handle, float* heights) { return CopyOut(handle, heights, &Grid::heights); }
int32_t MSL_readNavTrianglesData(void* handle, MSLNavTriangle* triangles) {
  return CopyOut(handle, triangles, &Grid::triangles);
}
int32_t MSL_readNavRectsData(void* handle, MSLNavRect* rects, uint16_t* indexs) {
  return CopyOut(handle, rects, &Grid::rects) && CopyOut(handle, indexs, &Grid::indexs) ? 1 : 0;
}

void MSL_Free(void* handle) { delete static_cast<Grid*>(handle); }

}
