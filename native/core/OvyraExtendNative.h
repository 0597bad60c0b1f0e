#ifndef OVYRA_EXTEND_NATIVE_H
#define OVYRA_EXTEND_NATIVE_H
/* C entry points of the native helper library: package reader, digests, unpacking,
   device queries, downloads, CSV documents and the navigation mesh.
   Texts are zero-terminated UTF-8; booleans are 32-bit, non-zero true.
   Buffers returned here belong to the library and go back to their release function. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- package reader ---- */
void Vade_SetCachePath(const char* cacheDir);
/* The folder that holds "Pkg" (the application's streaming assets). 1 = success. */
int32_t Vade_SetAPKPath(const char* apkPath);
void Vade_SetCacheState(int32_t on);
/* isMD5FileName != 0: name is a data path ("configs/global.csv"), looked up by its MD5 name.
   Otherwise name is a stored file name ("VersionInfo" or an MD5 name). Null when absent. */
uint8_t* Vade_GetPkgFileData(const char* name, uint32_t* outSize, int32_t isMD5FileName);
void Vade_ReleasePkgFileData(uint8_t* data);

/* ---- digests ---- */
/* 32 lower-case hex digits of the MD5 of the whole UTF-8 text; free with Vade_ReleaseMD5String. */
char* Vade_MD5String(const char* text, int32_t length);
void Vade_ReleaseMD5String(char* text);
void Vade_InitCRC(uint32_t workerCount);

/* ---- unpacking: gzip-framed source to plain destination; 0 = success ---- */
int32_t Vade_Unpack(const char* srcPath, const char* dstPath);

/* ---- device queries ---- */
int32_t Vade_Match(const char* needle, const char* haystack);
int64_t Vade_GetSystemTotalMemeorySize(void); /* KiB */
int64_t Vade_GetCurrentMemUsage(void);        /* KiB */
int64_t Vade_GetRealTime(void);               /* monotonic milliseconds */

/* ---- downloads ---- */
typedef struct VadeDLCallbacks {
  void (*OnComplete)(void* userData);
  void (*OnProgress)(void* userData, uint32_t received, uint32_t total);
  void (*OnError)(void* userData, const char* message);
} VadeDLCallbacks;

void Vade_DL_SetCallbacks(const VadeDLCallbacks* callbacks);
void* Vade_DL_Create(void* userData, int32_t timeoutSeconds);
/* Blocks until the transfer ends; exactly one of OnComplete / OnError runs before it returns. */
int32_t Vade_DL_Download(void* handle, const char* url, const char* savePath);
void Vade_DL_Free(void* handle);
/* Largest body the handle's next downloads may write (0: no limit); a longer one is an error. */
void Vade_DL_SetMaxBytes(void* handle, int64_t maxBytes);
/* Any thread: ends the running download of the handle at once (as an error) and refuses
   later ones. For shutting down; the handle is still freed with Vade_DL_Free. */
void Vade_DL_Cancel(void* handle);
/* A PEM file of authorities trusted beside the system's ones for https (empty: none). */
void Vade_DL_SetExtraCAFile(const char* path);

/* ---- CSV documents ---- */
typedef union CSVData {
  int8_t i8;
  uint8_t u8;
  int16_t i16;
  uint16_t u16;
  int32_t i32;
  uint32_t u32;
  int64_t i64;
  uint64_t u64;
  float f32;
  const char* str;
} CSVData;

/* Result codes of the loads besides 1 (success). */
enum {
  CSV_OK = 1,
  CSV_ERR_ARGUMENT = -1,
  CSV_ERR_NOT_FOUND = -2,
  CSV_ERR_HEADER = -3,
  CSV_ERR_VALUE = -4,
  CSV_ERR_QUOTE = -5,
  CSV_ERR_EXTRA_CELL = -6,
  CSV_ERR_ENCODING = -7
};

void* CSVD_Create(void);
void CSVD_Destroy(void* doc);
int32_t CSVD_LoadFromPkgFile(void* doc, const char* path, int32_t isMd5Name);
int32_t CSVD_LoadFromString(void* doc, const char* text);
int32_t CSVD_GetColumnCount(void* doc);
int32_t CSVD_GetRowCount(void* doc);
void* CSVD_GetColumnByIndex(void* doc, int32_t index);

const char* CSVC_GetName(void* col);
int32_t CSVC_GetType(void* col);
int32_t CSVC_GetCommented(void* col);
int32_t CSVC_GetRowCount(void* col);
int32_t CSVC_GetValue(void* col, CSVData* out, int32_t row);
int32_t CSVC_GetValuesI8(void* col, int8_t* dst, int32_t start, int32_t count);
int32_t CSVC_GetValuesU8(void* col, uint8_t* dst, int32_t start, int32_t count);
int32_t CSVC_GetValuesI16(void* col, int16_t* dst, int32_t start, int32_t count);
int32_t CSVC_GetValuesU16(void* col, uint16_t* dst, int32_t start, int32_t count);
int32_t CSVC_GetValuesI32(void* col, int32_t* dst, int32_t start, int32_t count);
int32_t CSVC_GetValuesU32(void* col, uint32_t* dst, int32_t start, int32_t count);
int32_t CSVC_GetValuesI64(void* col, int64_t* dst, int32_t start, int32_t count);
int32_t CSVC_GetValuesU64(void* col, uint64_t* dst, int32_t start, int32_t count);
int32_t CSVC_GetValuesF32(void* col, float* dst, int32_t start, int32_t count);
int32_t CSVC_GetValuesPtr(void* col, const char** dst, int32_t start, int32_t count);

/* Key index over count integer values of ValueType 1..8; the values are copied. */
void* CSVI_Create(int32_t type, const void* values, int32_t count);
void CSVI_Destroy(void* index);
int32_t CSVI_FindIndex(void* index, int64_t key);

/* ---- navigation mesh (mesh frame: x is the world's x negated) ---- */
int32_t LoadNav(const char* name);
void ReleaseNav(void);
int32_t Raycast(float startX, float startY, float startZ, float endX, float endY, float endZ,
                float* resultX, float* resultY, float* resultZ);
int32_t QueryPathSimple(float startX, float startY, float startZ, float endX, float endY, float endZ,
                        float** result);

#ifdef __cplusplus
}
#endif

#endif
