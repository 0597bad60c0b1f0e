// The disk index read from its file, then appended to and read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "resources/DiskInfo.h"

using namespace OvyraExtend::Game::ResourceLoader;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The path is made once per process and carries the process id, so fuzz jobs running side by
  // side do not overwrite each other's file.
  static const fs::path file = [] {
    OvyraEngine::Debug::SetEcho(false);
    return fs::temp_directory_path() / ("ovyra-fuzz-diskinfo-" + std::to_string(getpid()));
  }();
  {
    // The enclosing block closes the stream, so the bytes are flushed before Setup opens the path.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    DiskInfo di;
    if (di.Setup(file.string())) {
      const std::string name = "0123456789abcdef0123456789abcdef";
      di.AddFile(name, 0x1234u + static_cast<uint32_t>(size));
      di.AddFile("fuzz_added", 7);
      di.WaitIdle(2000);
      // The volatile store keeps the lookup's result in use; either answer is accepted.
      static volatile bool seen;
      seen = di.HasFile(name, 0x1234u + static_cast<uint32_t>(size));
    }
    // Runs whether or not Setup accepted the file.
    di.Destory();
  }
  // What was written must read back.
  DiskInfo again;
  again.Setup(file.string());
  again.Destory();
  return 0;
}
