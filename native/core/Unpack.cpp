// Unpacking: a gzip-framed file (zlib's gzip form: deflate data with CRC-32 and size)
// becomes the plain file at the destination. The output appears only when complete.
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "native/core/OvyraExtendNative.h"

extern "C" int32_t Vade_Unpack(const char* srcPath, const char* dstPath) {
  enum { kOk = 0, kArgs = 1, kOpenSource = 2, kNotPacked = 3, kCorrupt = 4, kWrite = 5 };
  if (!srcPath || !dstPath || !*srcPath || !*dstPath) return kArgs;
  gzFile in = gzopen(srcPath, "rb");
  if (!in) return kOpenSource;
  gzbuffer(in, 1 << 16);
  std::string tmp = std::string(dstPath) + ".unpack";
  FILE* out = std::fopen(tmp.c_str(), "wb");
  if (!out) {
    gzclose_r(in);
    return kWrite;
  }
  std::vector<char> buf(1 << 16);
  int rc = kOk;
  bool first = true;
  while (true) {
    int n = gzread(in, buf.data(), static_cast<unsigned>(buf.size()));
    // zlib passes plain files through unchanged; those are not packed files.
    if (first && gzdirect(in)) {
      rc = kNotPacked;
      break;
    }
    first = false;
    if (n < 0) {
      rc = kCorrupt;
      break;
    }
    if (n == 0) break;
    if (std::fwrite(buf.data(), 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) {
      rc = kWrite;
      break;
    }
  }
  // gzclose_r reports a CRC or length mismatch of the trailer.
  int closeRc = gzclose_r(in);
  if (rc == kOk && closeRc != Z_OK) rc = kCorrupt;
  if (std::fclose(out) != 0 && rc == kOk) rc = kWrite;
  std::error_code ec;
  if (rc == kOk) {
    std::filesystem::rename(tmp, dstPath, ec);
    if (ec) rc = kWrite;
  }
  if (rc != kOk) std::filesystem::remove(tmp, ec);
  return rc;
}
