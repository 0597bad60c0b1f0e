#pragma once
// The user's settings: each kept in the preference store under its key and handed to the
// part of the client it concerns when written. On an installation's first run it also
// derives the device's quality level from memory, processor speed and the device rules.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/GlobalDataProvider.h"
#include "framework/Manager.h"

namespace OvyraExtend {

class SettingManager : public Manager {
  OVYRA_TYPE(SettingManager)
 public:
  static inline const std::string SETTING_QUALITY_LEVEL = "SETTING_QUALITY_LEVEL_NEW";
  static inline const std::string CHECK_QUALITY_LEVEL = "CHECK_QUALITY_LEVEL";
  static inline const std::string QualityRule = "QualityRule";
  static inline const std::string SETTING_PLAYER_NUM = "SETTING_PLAYER_NUM";
  static inline const std::string SETTING_MUSIC_ON = "SETTING_MUSIC_ON";
  static inline const std::string SETTING_MUSIC_AMOUNT = "SETTING_MUSIC_AMOUNT";
  static inline const std::string SETTING_EFFECT_ON = "SETTING_EFFECT_ON";
  static inline const std::string SETTING_EFFECT_AMOUNT = "SETTING_EFFECT_AMOUNT";
  static inline const std::string SETTING_STICK_DYNAMIC = "SETTING_STICK_DYNAMIC";
  static inline const std::string SETTING_TARGET_SELECT = "SETTING_TARGET_SELECT";
  static inline const std::string SETTING_PICK_COLOR = "SETTING_PICK_COLOR";
  static inline const std::string SETTING_PRIVATE_TOGGLE_OTHER = "SETTING_PRIVATE_TOGGLE_OTHER";
  static inline const std::string SETTING_PRIVATE_DEFAULT_VALUE = "0000111";
  static inline const std::string RESOURCE_DOWNLOAD_NETWORK = "RESOURCE_DOWN_LOAD_NETWORK";
  static inline const std::string MINGREN_MOPUP_TOGGLE = "MINGREN_MOP_UP_TOGGLE";

  // ---- stored settings; every write stores at once, then applies
  int32_t player_num() const { return m_player_num; }
  void set_player_num(int32_t v);
  bool music_on() const { return m_music_on; }
  void set_music_on(bool v);
  int32_t music_amount() const { return m_music_amount; }
  void set_music_amount(int32_t v);
  bool effect_on() const { return m_effect_on; }
  void set_effect_on(bool v);
  int32_t effect_amount() const { return m_effect_amount; }
  void set_effect_amount(int32_t v);
  bool stick_dynamic() const { return m_stick_dynamic; }
  void set_stick_dynamic(bool v);
  int32_t target_select() const { return m_target_select; }
  void set_target_select(int32_t v);
  const std::string& pick_color() const { return m_pick_color; }
  void set_pick_color(const std::string& v);
  const std::string& private_toggle_other() const { return m_private_toggle_other; }
  // Stores what was written; a character the text lacks reads as the default's.
  void set_private_toggle_other(const std::string& v);
  int32_t resource_download_network() const;
  void set_resource_download_network(int32_t v);
  int32_t mingren_mopup_toggle() const;
  void set_mingren_mopup_toggle(int32_t v);
  int32_t quality_level() const { return StoredQualityLevel(); }
  // The stored level, readable before any settings manager exists (start-up preloads).
  static int32_t StoredQualityLevel();
  void set_quality_level(int32_t v);
  int32_t check_device_level() const;
  bool HasQualityLevel() const;
  bool HasPlayerNum() const;

  std::string GetCustomStringValue(const std::string& key, const std::string& defaultValue) const;
  void SetCustomStringValue(const std::string& key, const std::string& value);
  std::string GetStringValue(const std::string& key) const;

  // Drops each stored setting outside its range with one logged error: the default goes
  // back into the store, or the key goes where its absence has its own rule (the quality
  // level is detected again, the player count taken from the quality record).
  static void CheckStoredValues();

  // The device detection; answers the level it stored.
  int32_t BuildQualityLevel(const std::vector<QualityData>& qualitys);
  // Null when the device cannot tell.
  static std::optional<std::string> getCpuName();
  static std::optional<std::string> getCpuBuildName();
  void InitPlayerNum();
  void SetOtherConfig();

  void OnClickShare() {}
  void OnClickDevice() {}
  void OnClickService() {}
  void OnClickBillboard() {}
  void OnClickLogout() {}
  void OnClickChangeRole();

  // The device facts the detection reads, gathered apart so that tests can state them.
  struct DeviceFacts {
    std::string model;
    int32_t processorMHz = 0;
    int32_t engineMemoryMB = 0;
    int64_t nativeMemoryKB = 0;
    std::optional<std::string> cpuName, cpuBuildName;
  };
  static DeviceFacts ReadDeviceFacts();
  struct QualityChoice {
    int32_t level = 3;
    std::string rule;
  };
  // Steps 1 to 8 short of storing: the level and the rule string, with the logs.
  static QualityChoice ChooseQualityLevel(const DeviceFacts& facts, const std::vector<QualityData>& qualitys,
                                          const GlobalDataProvider* table);
  // The level's enumeration name, or the number for a value outside it.
  static std::string LevelName(int32_t level);

  // The board name comes from running this program with this one argument, without a
  // shell; the Android bridge answers the captured output for the class and member below.
  static inline const std::vector<std::string> CpuNameCommand{"/system/bin/getprop", "ro.board.platform"};
  static constexpr const char* kProcessClass = "java.lang.ProcessBuilder";
  static constexpr const char* kProcessRun = "start";

 protected:
  void Awake() override;

 private:
  void ApplyPrivateToggles();

  int32_t m_player_num = 0;
  bool m_music_on = true;
  int32_t m_music_amount = 40;
  bool m_effect_on = true;
  int32_t m_effect_amount = 90;
  bool m_stick_dynamic = false;
  int32_t m_target_select = 1;
  std::string m_pick_color = "111111";
  std::string m_private_toggle_other = SETTING_PRIVATE_DEFAULT_VALUE;
  int32_t m_resource_download_network = 0;
  int32_t m_mingren_mopup_toggle = -1;
};

}  // namespace OvyraExtend
