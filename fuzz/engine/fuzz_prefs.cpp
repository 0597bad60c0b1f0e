// The preference file as found on disk: any bytes must open without a crash and without
// taking a damaged file's values.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/PlayerPrefs.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    OvyraEngine::Debug::SetEcho(false);
    auto d = std::filesystem::temp_directory_path() / ("ovyra-fuzz-prefs-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d.string();
  }();
  const std::string file = dir + "/prefs.dat";
  std::filesystem::remove(file + ".bad");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  OvyraEngine::PlayerPrefs::Open(file);
  (void)OvyraEngine::PlayerPrefs::GetInt("a");
  (void)OvyraEngine::PlayerPrefs::GetString("s");
  return 0;
}
