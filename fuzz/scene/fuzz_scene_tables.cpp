// The nine scene tables with rows from the input: the first byte picks the table, the rest
// follows the sample table's header as its rows. The load ends in records or a clear
// exception; every lookup over what was loaded stays inside its records.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/DataManager.h"
#include "engine/core/Log.h"
#include "scene/SceneDataProvider.h"

using namespace OvyraExtend;
namespace fs = std::filesystem;

namespace {

const char* const kTables[] = {"configs/scene/scene.csv",           "configs/scene/sceneMap.csv",
                               "configs/scene/sceneArea.csv",       "configs/scene/sceneAreaProps.csv",
                               "configs/scene/objectMaterialDesc.csv", "configs/scene/sceneAreaAlone.csv",
                               "configs/weather/time_define.csv",   "configs/weather/weather_define.csv",
                               "configs/weather/scene_weather.csv"};
fs::path g_root;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Setup() {
  OvyraEngine::Debug::SetEcho(false);
  g_root = fs::temp_directory_path() / ("ovyra-fuzz-scene-tables-" + std::to_string(getpid()));
  fs::remove_all(g_root);
  std::error_code ec;
  for (const char* t : kTables) {
    fs::create_directories((g_root / "data" / t).parent_path(), ec);
    fs::copy_file(fs::current_path() / "samples" / t, g_root / "data" / t, fs::copy_options::overwrite_existing, ec);
  }
  DataManager::localCSV = true;
  DataManager::csvPath = g_root.string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size == 0) return 0;
  const fs::path table = g_root / "data" / kTables[data[0] % std::size(kTables)];
  const std::string original = ReadAll(table);
  const std::string header = original.substr(0, original.find('\n') + 1);
  std::ofstream(table, std::ios::binary | std::ios::trunc)
      << header << std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  SceneDataProvider p;
  try {
    p.Load();
    for (int32_t scene : {1001, 1002, 7, 0}) {
      std::vector<OvyraEngine::Vector3> a, b;
      std::vector<float> l;
      p.GetSceneAreaAloneList(scene, a, b);
      for (int32_t area = 0; area < 4; ++area) p.GetSceneAreaAloneBlocks(scene, area, a, b, l);
      p.GetSceneMapInfo(scene);
      p.GetSceneAreaTypeData(scene, 1);
      for (int32_t i = -1; i < 3; ++i) {
        p.GetSceneAreaDataProperty(scene, i, 3);
        p.GetSceneAreaCenter(scene, i);
      }
    }
    for (int32_t i = -1; i < 20; ++i) {
      p.GetSceneAreaDataProperty(101, i);
      p.GetSceneTimeName(i);
    }
  } catch (const std::exception&) {
    // A table that cannot be read stops the load with its message: a clear failure.
  }
  std::ofstream(table, std::ios::binary | std::ios::trunc) << original;
  return 0;
}
