// MD5 texts and the CRC facility.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "native/core/OvyraExtendNative.h"
#include "native/core/PackageNames.h"

namespace {
std::atomic<uint32_t> g_crcWorkers{0};
}

extern "C" {

char* Vade_MD5String(const char* text, int32_t length) {
  if (!text) return nullptr;
  // The length is the caller's character count; hashing the whole UTF-8 text keeps
  // names outside ASCII from being cut short.
  (void)length;
  std::string hex = OvyraNative::MD5Hex(text);
  char* out = static_cast<char*>(std::malloc(hex.size() + 1));
  if (!out) return nullptr;
  std::memcpy(out, hex.c_str(), hex.size() + 1);
  return out;
}

void Vade_ReleaseMD5String(char* text) { std::free(text); }

// Downloads check nothing themselves (the loader compares CRCs of the version list and
// the disk index); the count is kept for the workers that ask for it.
void Vade_InitCRC(uint32_t workerCount) { g_crcWorkers = workerCount & 0xFF; }

}  // extern "C"
