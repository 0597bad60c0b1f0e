// The build settings file: any bytes must load without a crash.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/SystemDefine.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = [] {
    OvyraEngine::Debug::SetEcho(false);
    // The process id keeps parallel runs from overwriting each other's file.
    return (std::filesystem::temp_directory_path() / ("ovyra-fuzz-settings-" + std::to_string(getpid()) + ".json"))
        .string();
  }();
  {
    // The block's end closes and so flushes the stream before LoadSettings opens the path; trunc
    // drops whatever a longer earlier input left behind.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  OvyraExtend::SystemDefine::LoadSettings(file);
  return 0;
}
