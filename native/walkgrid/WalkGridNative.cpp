// The reader handles: each holds a whole checked file and copies its sections out.
#include "native/walkgrid/WalkGridNative.h"

#include <cstring>
#include <new>
#include <string>

#include "engine/core/Log.h"
#include "native/core/PackageReader.h"
#include "native/walkgrid/WalkGridFile.h"

namespace {

using OvyraNative::WalkGrid::Sections;

// Owns the file's bytes. The section starts in at are offsets into them, not pointers, so they
// don't depend on where the string keeps its storage.
struct Handle {
  std::string bytes;
  Sections at;
};

// Takes over the bytes and gives back a handle only if Check accepts them. The caller then owns
// the handle and releases it with MSL_Free.
void* Open(std::string bytes, const std::string& name, CMateSceneFileHeader* header) {
  auto* h = new (std::nothrow) Handle{std::move(bytes), {}};
  std::string error;
  if (!h || !OvyraNative::WalkGrid::Check(h->bytes, h->at, error)) {
    delete h;
    OvyraEngine::Debug::LogError("MSL_Create: " + name + ": " + (h ? error : std::string("out of memory")));
    return nullptr;
  }
  if (header) *header = h->at.header;
  return h;
}

// Shared by the read functions: section picks which start in Sections to copy from, and count *
// size gives the bytes. For 6 heights that is 24 bytes. The size of dst is not known here, so the
// caller must provide room for the header's counts.
int32_t CopyOut(void* handle, void* dst, size_t Sections::*section, uint64_t count, size_t size) {
  if (!handle) return 0;
  auto* h = static_cast<Handle*>(handle);
  // Tested before dst, so a grid without triangles reads successfully even into a null array.
  if (count == 0) return 1;
  if (!dst) return 0;
  std::memcpy(dst, h->bytes.data() + h->at.*section, count * size);
  return 1;
}

// Check has matched this product with heightCount and rectCount, so it serves for the blocks,
// heights and ranges alike.
uint64_t Cells(void* handle) {
  return handle ? uint64_t{static_cast<Handle*>(handle)->at.header.mateWidth} *
                      static_cast<Handle*>(handle)->at.header.mateHeight
                : 0;
}

}  // namespace

extern "C" {

void* MSL_Create(const char* fileName, CMateSceneFileHeader* header) {
  if (!fileName) return nullptr;
  std::string bytes;
  if (!OvyraNative::ReadPackageFile(fileName, true, bytes)) {
    // An absent file is logged as a plain message, while one that Open refuses is logged as an
    // error.
    OvyraEngine::Debug::Log(std::string("MSL_Create: no walk grid ") + fileName);
    return nullptr;
  }
  return Open(std::move(bytes), fileName, header);
}

void* MSL_CreateFromMemory(const uint8_t* data, size_t size, CMateSceneFileHeader* header) {
  if (!data && size) return nullptr;
  return Open(std::string(reinterpret_cast<const char*>(data), size), "(memory)", header);
}

int32_t MSL_readBlocksData(void* handle, uint8_t* blocks) {
  return CopyOut(handle, blocks, &Sections::blocks, Cells(handle), 1);
}
int32_t MSL_readHeightData(void* handle, float* heights) {
  return CopyOut(handle, heights, &Sections::heights, Cells(handle), sizeof(float));
}
int32_t MSL_readNavTrianglesData(void* handle, MSLNavTriangle* triangles) {
  // The handle is tested before its header is read; for a null one CopyOut then answers 0.
  const uint32_t n = handle ? static_cast<Handle*>(handle)->at.header.triangleCount : 0;
  return CopyOut(handle, triangles, &Sections::triangles, n, sizeof(MSLNavTriangle));
}
int32_t MSL_readNavRectsData(void* handle, MSLNavRect* rects, uint16_t* indexs) {
  const uint32_t n = handle ? static_cast<Handle*>(handle)->at.header.indexCount : 0;
  // The ranges go first, and if they fail the numbers are not copied. If only the second copy
  // fails, rects has already been filled although the answer is 0.
  return CopyOut(handle, rects, &Sections::rects, Cells(handle), sizeof(MSLNavRect)) &&
                 CopyOut(handle, indexs, &Sections::indexs, n, sizeof(uint16_t))
             ? 1
             : 0;
}

void MSL_Free(void* handle) { delete static_cast<Handle*>(handle); }

}
