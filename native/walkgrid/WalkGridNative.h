#ifndef OVYRA_WALKGRID_NATIVE_H
#define OVYRA_WALKGRID_NATIVE_H
/* C entry points of the walk-grid reader (".block" files, docs/formats/walkgrid.md).
   MSL_Create reads and checks the whole file; the read functions copy out of the checked
   data, so a handle that exists never yields a range or index outside its arrays. */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CMateSceneFileHeader {
  uint32_t magic;
  uint32_t mateWidth;
  uint32_t mateHeight;
  uint32_t heightCount;
  uint32_t triangleCount;
  uint32_t rectCount;
  uint32_t indexCount;
} CMateSceneFileHeader;

typedef struct MSLNavTriangle {
  float v[9]; /* v0, v1, v2 as x, y, z */
} MSLNavTriangle;

typedef struct MSLNavRect {
  int32_t StartOffset;
  int32_t EndOffset;
} MSLNavRect;

/* fileName is a data path looked up by its MD5 name in the package. Zero when the file is
   absent or refused (the reason is logged); header is filled on success only. */
void* MSL_Create(const char* fileName, CMateSceneFileHeader* header);
/* The same over bytes in memory (tools, tests, fuzzing); the bytes are copied. */
void* MSL_CreateFromMemory(const uint8_t* data, size_t size, CMateSceneFileHeader* header);
/* Each copies exactly the counts of the header; 1 = success, 0 for a zero handle. */
int32_t MSL_readBlocksData(void* handle, uint8_t* blocks);
int32_t MSL_readHeightData(void* handle, float* heights);
int32_t MSL_readNavTrianglesData(void* handle, MSLNavTriangle* triangles);
int32_t MSL_readNavRectsData(void* handle, MSLNavRect* rects, uint16_t* indexs);
void MSL_Free(void* handle);

#ifdef __cplusplus
}
#endif

#endif
