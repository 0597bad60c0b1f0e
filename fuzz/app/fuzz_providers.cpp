// The game-side CSV rows through the providers: the sample tables (samples/configs, from the
// working folder) with one of them replaced by the input, loaded and built by every provider
// the client composes, and the tables read on demand. The first input byte picks the table.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "actors/ActorProviders.h"
#include "app/Composition.h"
#include "framework/DataManager.h"
#include "framework/IBaseProvider.h"
#include "engine/core/Log.h"

using OvyraExtend::DataManager;
namespace fs = std::filesystem;

namespace {
fs::path g_root;
std::vector<fs::path> g_tables;  // relative to <root>/data

void Setup() {
  OvyraEngine::Debug::SetEcho(false);
  OvyraExtend::ComposeClient();
  g_root = fs::temp_directory_path() / ("ovyra-fuzz-providers-" + std::to_string(getpid()));
  fs::remove_all(g_root);
  fs::create_directories(g_root / "data" / "configs");
  std::error_code ec;
  const fs::path samples = fs::current_path() / "samples" / "configs";
  if (fs::is_directory(samples, ec)) fs::copy(samples, g_root / "data" / "configs", fs::copy_options::recursive, ec);
  for (auto& e : fs::recursive_directory_iterator(g_root / "data", ec))
    if (e.is_regular_file() && e.path().extension() == ".csv") g_tables.push_back(fs::relative(e.path(), g_root / "data"));
  std::sort(g_tables.begin(), g_tables.end());
  if (g_tables.empty()) g_tables.push_back(fs::path("configs") / "global.csv");
  DataManager::localCSV = true;
  DataManager::csvPath = g_root.string();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size == 0) return 0;
  const fs::path table = g_root / "data" / g_tables[data[0] % g_tables.size()];
  std::string original;
  {
    std::ifstream in(table, std::ios::binary);
    original.assign(std::istreambuf_iterator<char>(in), {});
  }
  {
    std::ofstream out(table, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  DataManager::Reset();
  // A table that cannot be read throws out of its provider: a clear failure, not a crash.
  auto list = DataManager::Providers();
  bool loaded = true;
  for (auto* p : list) {
    try {
      p->Load();
    } catch (const std::exception&) {
      loaded = false;
    }
  }
  if (loaded)
    for (auto* p : list) {
      try {
        p->Build();
      } catch (const std::exception&) {
      }
    }
  // The star table is read on demand, not at start-up.
  if (DataManager::wujiangDataProvider) {
    try {
      DataManager::wujiangDataProvider->loadSceneWujiangStarData();
    } catch (const std::exception&) {
    }
  }
  std::ofstream(table, std::ios::binary | std::ios::trunc) << original;
  return 0;
}
