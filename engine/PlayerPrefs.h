#pragma once
// The key/value preference store. Values live in memory and are written to one file by
// Save (and when the application quits). A save writes a temporary file, flushes it to
// disk and renames it over the old one, so a crash at any point leaves a complete file.
#include <cstdint>
#include <string>
#include <string_view>

namespace OvyraEngine {

class PlayerPrefs {
 public:
  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // False (with an error logged) when the file could not be written; memory keeps the values.
  static bool Save();

  // Where the store lives; reads that file now (default: "prefs.dat" under the persistent
  // data path, opened on first use).
  static void Open(const std::string& path);
  static const std::string& path();
  // Changes whenever a value may have changed (a set, a delete, a load), so that a reader
  // can keep a value it looked up until then.
  static uint64_t Generation();
};

}  // namespace OvyraEngine
