/*
 * Loads the settings from PlayerPrefs into members at Awake, after a range check has repaired or
 * deleted bad entries. A typical setter updates the member, writes the store and passes the value
 * on to SoundManager, ActorMgr or the local player; where that receiver is absent, the value is
 * only stored. The quality level goes another way: ChooseQualityLevel derives it from device facts
 * and rules, BuildQualityLevel stores it, and StoredQualityLevel serves it from an atomic cache
 * tied to the store's generation. InitPlayerNum and SetOtherConfig draw further values from the
 * quality record of the level in force.
 */
#include "fx/SettingManager.h"

#include <atomic>
#include <climits>

#include "actors/ActorMgr.h"
#include "framework/DataManager.h"
#include "control/LocalPlayer.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/android/AndroidJava.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "fx/SoundManager.h"
#include "interop/Vade.h"
#include "scene/QualityManager.h"
#include "ui/lists/ListBox.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(SettingManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

namespace {

// Only a stored 1 reads as true; another number, such as 2, is false. The default is used just
// while the key is absent.
bool ReadBool(const std::string& key, bool def) { return PlayerPrefs::GetInt(key, def ? 1 : 0) == 1; }
void WriteBool(const std::string& key, bool v) { PlayerPrefs::SetInt(key, v ? 1 : 0); }

const GlobalDataProvider* Table() { return DataManager::globalDataProvider.get(); }

// Null while the global table is not there, so callers must test the result.
const QualityInfo* RecordOf(int32_t level) {
  const GlobalDataProvider* g = Table();
  return g ? g->GetQualityInfo(level) : nullptr;
}

// An answer of another type than text counts as no answer.
std::optional<std::string> TextOf(const AndroidValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  return std::nullopt;
}

}  // namespace

namespace {

constexpr int32_t kMinQualityLevel = static_cast<int32_t>(QualityLevels::None);
constexpr int32_t kMaxQualityLevel = static_cast<int32_t>(QualityLevels::High);
bool InQualityRange(int32_t v) { return v >= kMinQualityLevel && v <= kMaxQualityLevel; }

// The pick-up flags: one '0' or '1' per drop type.
constexpr size_t kMaxPickFlags = 32;
// "111111" passes; an empty text, "012" and a text of 33 flags do not.
bool IsPickFlags(const std::string& v) {
  return !v.empty() && v.size() <= kMaxPickFlags && v.find_first_not_of("01") == std::string::npos;
}

// With a fallback the key stays and holds the default. With none it is deleted, so HasKey answers
// false and the code for a missing setting takes over.
void DropStored(const std::string& key, const std::string& shown, const std::string& range,
                const std::optional<int32_t>& fallback) {
  Debug::LogError(Format("The stored setting {0} = {1} is outside {2}; {3}", key, shown, range,
                         fallback ? "the default " + std::to_string(*fallback) + " is stored" : std::string("it is dropped")));
  if (fallback)
    PlayerPrefs::SetInt(key, *fallback);
  else
    PlayerPrefs::DeleteKey(key);
}

// A missing key is no error and stays missing. Both bounds are inclusive: with 0..100 and a
// fallback of 40, a stored 100 stays, while 150 is logged and becomes 40.
void CheckInt(const std::string& key, int32_t lo, int32_t hi, const std::optional<int32_t>& fallback) {
  if (!PlayerPrefs::HasKey(key)) return;
  const int32_t v = PlayerPrefs::GetInt(key, 0);
  if (v >= lo && v <= hi) return;
  // INT32_MAX stands for no upper bound, so the message then reads "0 or more".
  const std::string range = hi == INT32_MAX ? std::to_string(lo) + " or more" : std::to_string(lo) + ".." + std::to_string(hi);
  DropStored(key, std::to_string(v), range, fallback);
}

}  // namespace

void SettingManager::CheckStoredValues() {
  CheckInt(SETTING_QUALITY_LEVEL, kMinQualityLevel, kMaxQualityLevel, std::nullopt);
  CheckInt(CHECK_QUALITY_LEVEL, kMinQualityLevel, kMaxQualityLevel, std::nullopt);
  CheckInt(SETTING_PLAYER_NUM, 0, INT32_MAX, std::nullopt);
  // The defaults given here repeat those Awake reads with, so a repaired entry and a missing one
  // yield the same value; change them together.
  CheckInt(SETTING_MUSIC_AMOUNT, 0, 100, 40);
  CheckInt(SETTING_EFFECT_AMOUNT, 0, 100, 90);
  CheckInt(SETTING_TARGET_SELECT, 0, 2, 1);
  if (PlayerPrefs::HasKey(SETTING_PICK_COLOR)) {
    const std::string v = PlayerPrefs::GetString(SETTING_PICK_COLOR, "");
    if (!IsPickFlags(v)) {
      Debug::LogError(Format("The stored setting {0} = \"{1}\" is not 1 to {2} flags of 0 and 1; the default {3} is stored",
                             SETTING_PICK_COLOR, v.substr(0, 40), static_cast<int32_t>(kMaxPickFlags), "111111"));
      PlayerPrefs::SetString(SETTING_PICK_COLOR, "111111");
    }
  }
}

void SettingManager::Awake() {
  // Has to come first: the reads below take the stored numbers as they are.
  CheckStoredValues();
  // Without a stored count the member keeps 0 until InitPlayerNum takes one from the quality
  // record.
  if (HasPlayerNum()) m_player_num = PlayerPrefs::GetInt(SETTING_PLAYER_NUM, 0);
  m_music_on = ReadBool(SETTING_MUSIC_ON, true);
  m_music_amount = PlayerPrefs::GetInt(SETTING_MUSIC_AMOUNT, 40);
  m_effect_on = ReadBool(SETTING_EFFECT_ON, true);
  m_effect_amount = PlayerPrefs::GetInt(SETTING_EFFECT_AMOUNT, 90);
  m_stick_dynamic = ReadBool(SETTING_STICK_DYNAMIC, false);
  m_target_select = PlayerPrefs::GetInt(SETTING_TARGET_SELECT, 1);
  m_pick_color = PlayerPrefs::GetString(SETTING_PICK_COLOR, "111111");
  // The stored flags are laid over the default text, which fixes the length: "010" over "0000111"
  // gives "0100111", and characters past the seventh are ignored. The setter then writes the
  // completed text back and applies it.
  const std::string stored = PlayerPrefs::GetString(SETTING_PRIVATE_TOGGLE_OTHER, SETTING_PRIVATE_DEFAULT_VALUE);
  std::string toggles = SETTING_PRIVATE_DEFAULT_VALUE;
  for (size_t i = 0; i < toggles.size() && i < stored.size(); ++i) toggles[i] = stored[i];
  set_private_toggle_other(toggles);
}

void SettingManager::set_player_num(int32_t v) {
  m_player_num = v;
  PlayerPrefs::SetInt(SETTING_PLAYER_NUM, v);
  ActorMgr::MaxViewPlayer = v;
}

void SettingManager::set_music_on(bool v) {
  m_music_on = v;
  WriteBool(SETTING_MUSIC_ON, v);
  // The setting says on while the sound manager takes mute, hence the negation.
  if (auto* s = get_SoundManager<SoundManager>()) s->SetMusicMute(!v);
}

void SettingManager::set_music_amount(int32_t v) {
  m_music_amount = v;
  PlayerPrefs::SetInt(SETTING_MUSIC_AMOUNT, v);
  // The amount is a percentage and the sound manager takes a fraction: 40 becomes 0.4.
  if (auto* s = get_SoundManager<SoundManager>()) s->SetMusicVolume(static_cast<float>(v) / 100.0f);
}

void SettingManager::set_effect_on(bool v) {
  m_effect_on = v;
  WriteBool(SETTING_EFFECT_ON, v);
  if (auto* s = get_SoundManager<SoundManager>()) s->SetEffectMute(!v);
}

void SettingManager::set_effect_amount(int32_t v) {
  m_effect_amount = v;
  PlayerPrefs::SetInt(SETTING_EFFECT_AMOUNT, v);
  if (auto* s = get_SoundManager<SoundManager>()) s->SetEffectVolume(static_cast<float>(v) / 100.0f);
}

void SettingManager::set_stick_dynamic(bool v) {
  m_stick_dynamic = v;
  WriteBool(SETTING_STICK_DYNAMIC, v);
}

void SettingManager::set_target_select(int32_t v) {
  m_target_select = v;
  PlayerPrefs::SetInt(SETTING_TARGET_SELECT, v);
  if (Alive(ActorMgr::localPlayer)) ActorMgr::localPlayer->SetTargetType(v);
}

void SettingManager::set_pick_color(const std::string& v) {
  m_pick_color = v;
  PlayerPrefs::SetString(SETTING_PICK_COLOR, v);
  if (Alive(ActorMgr::localPlayer)) ActorMgr::localPlayer->SetPickUpTypes(v);
}

void SettingManager::set_private_toggle_other(const std::string& v) {
  m_private_toggle_other = v;
  PlayerPrefs::SetString(SETTING_PRIVATE_TOGGLE_OTHER, v);
  ApplyPrivateToggles();
}

void SettingManager::ApplyPrivateToggles() { ActorMgr::ApplyPrivateToggle(m_private_toggle_other); }

// Answered from the store at each call, with 0 while nothing is stored.
int32_t SettingManager::resource_download_network() const { return PlayerPrefs::GetInt(RESOURCE_DOWNLOAD_NETWORK, 0); }
void SettingManager::set_resource_download_network(int32_t v) {
  m_resource_download_network = v;
  PlayerPrefs::SetInt(RESOURCE_DOWNLOAD_NETWORK, v);
}

// The -1 tells a choice that was never stored from a stored 0.
int32_t SettingManager::mingren_mopup_toggle() const { return PlayerPrefs::GetInt(MINGREN_MOPUP_TOGGLE, -1); }
void SettingManager::set_mingren_mopup_toggle(int32_t v) {
  m_mingren_mopup_toggle = v;
  PlayerPrefs::SetInt(MINGREN_MOPUP_TOGGLE, v);
}

int32_t SettingManager::StoredQualityLevel() {
  // Effects ask for every play; the store is asked again only after it changed. The
  // generation and the value share one word, so no reader pairs one with the other's.
  static std::atomic<uint64_t> kept{~uint64_t{0}};
  // Cut to 32 bits to fit the upper half of the kept word. It is read before the value: if the
  // store changes in between, the new value is kept under the old generation and the next call
  // reads again.
  const uint64_t gen = PlayerPrefs::Generation() & 0xffffffffu;
  const uint64_t k = kept.load(std::memory_order_acquire);
  // The upper half is the generation, the lower half the level: generation 5 with level 2 is kept
  // as 0x0000000500000002.
  if ((k >> 32) == gen) return static_cast<int32_t>(static_cast<uint32_t>(k));
  int32_t v = PlayerPrefs::GetInt(SETTING_QUALITY_LEVEL, 2);
  // Read before the manager's check may have run: a level outside the range reads as the default.
  if (!InQualityRange(v)) v = 2;
  kept.store(gen << 32 | static_cast<uint32_t>(v), std::memory_order_release);
  return v;
}
int32_t SettingManager::check_device_level() const { return PlayerPrefs::GetInt(CHECK_QUALITY_LEVEL, 2); }
bool SettingManager::HasQualityLevel() const { return PlayerPrefs::HasKey(SETTING_QUALITY_LEVEL); }
bool SettingManager::HasPlayerNum() const { return PlayerPrefs::HasKey(SETTING_PLAYER_NUM); }

// A player count already stored survives a change of level, since InitPlayerNum fills in only a
// missing one; the list options are looked up again each time.
void SettingManager::set_quality_level(int32_t v) {
  PlayerPrefs::SetInt(SETTING_QUALITY_LEVEL, v);
  InitPlayerNum();
  SetOtherConfig();
}

namespace {
// The level the quality manager holds, or 0 while there is no such manager.
int32_t CurrentLevel(SettingManager* self) {
  auto* q = self->get_QualityManager<QualityManager>();
  return q ? static_cast<int32_t>(q->level()) : 0;
}
}  // namespace

void SettingManager::InitPlayerNum() {
  if (HasPlayerNum()) return;
  const QualityInfo* info = RecordOf(CurrentLevel(this));
  if (!info) {
    Debug::LogError("InitPlayerNum qualityinfo is null");
    return;
  }
  // Goes through the setter, so the count is stored and ActorMgr gets it; later calls then stop at
  // the first test.
  set_player_num(info->nShowPlayers);
}

// The options are static members of ListBox, so they are not tied to one list. They keep their
// former values when the record is missing.
void SettingManager::SetOtherConfig() {
  const QualityInfo* info = RecordOf(CurrentLevel(this));
  if (!info) {
    Debug::LogError("SetOtherConfig qualityinfo is null");
    return;
  }
  ListBox::bShowListOnCreate = info->bShowList;
  ListBox::nListBoxStaticBreakTime = static_cast<float>(info->nStaticBreakTime);
}

// The prefix puts custom keys among the built-in ones: the key "MUSIC_AMOUNT" would address
// SETTING_MUSIC_AMOUNT itself.
std::string SettingManager::GetCustomStringValue(const std::string& key, const std::string& defaultValue) const {
  return PlayerPrefs::GetString("SETTING_" + key, defaultValue);
}

void SettingManager::SetCustomStringValue(const std::string& key, const std::string& value) {
  PlayerPrefs::SetString("SETTING_" + key, value);
}

// Adds no prefix: what SetCustomStringValue stored under "X" is read here as "SETTING_X".
std::string SettingManager::GetStringValue(const std::string& key) const { return PlayerPrefs::GetString(key, ""); }

void SettingManager::OnClickChangeRole() {
  if (!Alive(ActorMgr::localPlayer)) return;
  // Dispose comes before the pointer is cleared because the call still goes through it.
  ActorMgr::localPlayer->Dispose();
  ActorMgr::localPlayer = nullptr;
}

// ---- device detection

std::optional<std::string> SettingManager::getCpuName() {
  // A std::exception from the bridge ends here and counts as an unknown name, so the detection
  // goes on with the other facts.
  try {
    Ref<AndroidJavaObject> pb = MakeRef<AndroidJavaObject>(kProcessClass);
    return TextOf(pb->Call<AndroidValue>(kProcessRun, CpuNameCommand[0], CpuNameCommand[1]));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> SettingManager::getCpuBuildName() {
  try {
    Ref<AndroidJavaClass> build = MakeRef<AndroidJavaClass>("android.os.Build");
    return TextOf(build->GetStatic<AndroidValue>("HARDWARE"));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

SettingManager::DeviceFacts SettingManager::ReadDeviceFacts() {
  DeviceFacts f;
  f.model = SystemInfo::deviceModel();
  f.processorMHz = SystemInfo::processorFrequency();
  f.engineMemoryMB = SystemInfo::systemMemorySize();
  // This figure is in KB while the engine's is in MB; ChooseQualityLevel brings them to one unit.
  f.nativeMemoryKB = Vade::GetSystemTotalMemeorySizeKB();
  f.cpuName = getCpuName();
  f.cpuBuildName = getCpuBuildName();
  return f;
}

std::string SettingManager::LevelName(int32_t level) {
  switch (level) {
    case 0: return "None";
    case 1: return "Low";
    case 2: return "Medium";
    case 3: return "High";
    default: return std::to_string(level);
  }
}

// Starts from the highest level, lowers it by memory and processor speed, lets the first matching
// device rule replace the result, and applies the low-memory limit last.
SettingManager::QualityChoice SettingManager::ChooseQualityLevel(const DeviceFacts& facts,
                                                                const std::vector<QualityData>& qualitys,
                                                                const GlobalDataProvider* table) {
  int32_t level = 3;
  std::string matched = "unknown";
  // The larger figure counts, so a source that reports 0 does no harm: 0 MB and 3145728 KB give
  // 3072 MB.
  const int64_t memory = std::max<int64_t>(facts.engineMemoryMB, facts.nativeMemoryKB / 1024);
  // A missing threshold counts as 0, so memory alone decides.
  auto threshold = [table](const char* key) -> int64_t {
    const GlobalInfo* i = table ? table->GetGlobalInfo(key) : nullptr;
    if (!i) {
      Debug::LogWarning(Format("{0} is not in the global table; the processor speed is not compared", key));
      return 0;
    }
    return i->IntegerValue;
  };
  const int64_t mid = threshold("nMidProcessor");
  const int64_t high = threshold("nHighProcessor");
  // One shortfall is enough to lower the level. With thresholds of 1800 and 2300, a device with
  // 3500 MB and 2400 MHz gets level 2 because of its memory; with 4500 MB it keeps 3.
  if (memory < 2000 || facts.processorMHz < mid)
    level = 1;
  else if (memory < 4000 || facts.processorMHz < high)
    level = 2;
  const std::string cpu = facts.cpuName.value_or("");
  const std::string build = facts.cpuBuildName.value_or("");
  Debug::Log(Format("cpu name: {0}, cpu build name {1}, {2}", cpu, build, static_cast<int32_t>(qualitys.size())));
  // List order decides, as the loop ends at the first match. Within one rule the board name is
  // tried first, then the build name, then the model; an empty board or build name is skipped.
  for (const QualityData& q : qualitys) {
    const std::string* board = nullptr;
    if (!cpu.empty() && Vade::Match(q.Name, cpu))
      board = &cpu;
    else if (!build.empty() && Vade::Match(q.Name, build))
      board = &build;
    if (board) {
      level = q.Quality;
      matched = q.Name;
      Debug::Log(Format("cpumatch: {0} == > {1}, {2}", q.Name, *board, LevelName(level)));
      break;
    }
    if (Vade::Match(q.Name, facts.model)) {
      level = q.Quality;
      matched = q.Name;
      Debug::Log(Format("match: {0} == > {1}, {2}", q.Name, facts.model, LevelName(level)));
      break;
    }
  }
  // Placed after the rules so that it overrides them: a device with 1400 MB gets level 1 even
  // where a rule names 3.
  if (memory < 1500) level = 1;
  QualityChoice c;
  c.level = level;
  // Model "A" with 2400 MHz, 3500 MB, no matching rule and no board names gives
  // "A_2400_3_unknown_unknownCpuName_unknownCpuBuildName_Medium"; the division leaves whole GB.
  c.rule = Format("{0}_{1}_{2}_{3}_{4}_{5}_{6}", facts.model, facts.processorMHz, memory / 1024, matched,
                  cpu.empty() ? std::string("unknownCpuName") : cpu,
                  build.empty() ? std::string("unknownCpuBuildName") : build, LevelName(level));
  Debug::Log(Format("match_rule: {0}", c.rule));
  return c;
}

int32_t SettingManager::BuildQualityLevel(const std::vector<QualityData>& qualitys) {
  QualityChoice c = ChooseQualityLevel(ReadDeviceFacts(), qualitys, Table());
  // Both keys start out equal. A later set_quality_level writes only the first, so
  // check_device_level goes on telling what was detected.
  PlayerPrefs::SetInt(SETTING_QUALITY_LEVEL, c.level);
  PlayerPrefs::SetInt(CHECK_QUALITY_LEVEL, c.level);
  PlayerPrefs::SetString(QualityRule, c.rule);
  // Runs after the writes, so a Setup that asks for the stored level gets the new one.
  if (auto* q = get_QualityManager<QualityManager>()) q->Setup();
  return c.level;
}

}  // namespace OvyraExtend
