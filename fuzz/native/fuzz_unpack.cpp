// gzip unpacking of a downloaded package file, from a file to a file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "native/core/OvyraExtendNative.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The process id in the name keeps fuzzers running side by side from overwriting each other's
  // files.
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("ovyra-fuzz-unpack-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  const std::string src = (dir / "in.gz").string(), dst = (dir / "out.bin").string();
  {
    // The inner block closes the stream, so the bytes are flushed before the unpacker opens the
    // file.
    std::ofstream out(src, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Vade_Unpack(src.c_str(), dst.c_str());
  std::error_code ec;
  // With an error code, a missing output does not throw, and no result is left over for the next
  // input.
  fs::remove(dst, ec);
  return 0;
}
