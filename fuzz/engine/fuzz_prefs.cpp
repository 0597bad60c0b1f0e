// The preference file as found on disk: any bytes must open without a crash and without
// taking a damaged file's values, and the settings read from it end up inside their ranges.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/PlayerPrefs.h"
#include "engine/core/Log.h"
#include "fx/SettingManager.h"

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
  using OvyraEngine::PlayerPrefs;
  using OvyraExtend::SettingManager;
  PlayerPrefs::Open(file);
  (void)PlayerPrefs::GetInt("a");
  (void)PlayerPrefs::GetString("s");

  // The settings the file holds, read as the settings manager reads them: after its check
  // every stored value is inside its range.
  SettingManager::CheckStoredValues();
  auto within = [](const std::string& key, int lo, int hi) {
    if (!PlayerPrefs::HasKey(key)) return;
    const int v = PlayerPrefs::GetInt(key, lo);
    if (v < lo || v > hi) __builtin_trap();
  };
  within(SettingManager::SETTING_QUALITY_LEVEL, 0, 3);
  within(SettingManager::CHECK_QUALITY_LEVEL, 0, 3);
  within(SettingManager::SETTING_PLAYER_NUM, 0, INT32_MAX);
  within(SettingManager::SETTING_MUSIC_AMOUNT, 0, 100);
  within(SettingManager::SETTING_EFFECT_AMOUNT, 0, 100);
  within(SettingManager::SETTING_TARGET_SELECT, 0, 2);
  if (PlayerPrefs::HasKey(SettingManager::SETTING_PICK_COLOR)) {
    const std::string pick = PlayerPrefs::GetString(SettingManager::SETTING_PICK_COLOR, "");
    if (pick.empty() || pick.find_first_not_of("01") != std::string::npos) __builtin_trap();
  }
  const int level = SettingManager::StoredQualityLevel();
  if (level < 0 || level > 3) __builtin_trap();
  return 0;
}
