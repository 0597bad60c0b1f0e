// The user's settings: defaults, storage, side effects and the device detection.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "actors/CustomActor.h"
#include "control/LocalPlayer.h"
#include "engine/android/AndroidJava.h"
#include "scene/SceneComponents.h"
#include "tests/scene/render_fixture.h"
#include "ui/lists/ListBox.h"

namespace {

using namespace render_fixture;

// Runs the settings over the render fixture's managers and preference store. Stored values have to
// be in place before AddManagers, which is when they are read and corrected. Answers given to the
// Android bridge are cleared on both sides of a test, so one test's device does not show up in the
// next.
class Settings : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    ShaderManager::loadObjects = nullptr;
    AndroidBridge::Reset();
  }
  void TearDown() override {
    AndroidBridge::Reset();
    RenderFixture::TearDown();
  }
};

TEST_F(Settings, AFreshInstallationsValues) {
  AddManagers();
  EXPECT_TRUE(settings->music_on());
  EXPECT_EQ(settings->music_amount(), 40);
  EXPECT_TRUE(settings->effect_on());
  EXPECT_EQ(settings->effect_amount(), 90);
  EXPECT_FALSE(settings->stick_dynamic());
  EXPECT_EQ(settings->target_select(), 1);
  EXPECT_EQ(settings->pick_color(), "111111");
  EXPECT_EQ(settings->private_toggle_other(), "0000111");
  // Follows from the default 0000111, whose third character is 0; the two switches below read
  // characters that are 1.
  EXPECT_FALSE(ActorMgr::bHidePet);
  EXPECT_TRUE(ActorMgr::autoChangeShow);
  EXPECT_TRUE(ActorMgr::autoSpecialSkill);
  EXPECT_EQ(settings->quality_level(), 2);
  EXPECT_EQ(settings->check_device_level(), 2);
  EXPECT_EQ(settings->resource_download_network(), 0);
  EXPECT_EQ(settings->mingren_mopup_toggle(), -1);
  // The level 2 read above is a default and is not stored, so the detection can still tell a first
  // run.
  EXPECT_FALSE(settings->HasQualityLevel());

  // Until the quality manager has been initialised there is no level record to take a count from,
  // so it reads 0 and nothing is stored.
  EXPECT_EQ(settings->player_num(), 0);
  EXPECT_FALSE(settings->HasPlayerNum());
  quality->Setup();
  quality->Init();  // Medium shows 20 players
  // Init derives the count from the level's record, passes it to ActorMgr and stores it, so later
  // starts find a stored count.
  EXPECT_EQ(settings->player_num(), 20);
  EXPECT_EQ(ActorMgr::MaxViewPlayer, 20);
  EXPECT_EQ(PlayerPrefs::GetInt("SETTING_PLAYER_NUM"), 20);
  EXPECT_TRUE(ListBox::bShowListOnCreate);
  EXPECT_EQ(ListBox::nListBoxStaticBreakTime, 100.0f);
}

TEST_F(Settings, StoredPrivateTogglesAreCompletedOrCutToSevenCharacters) {
  struct Case {
    const char* stored;
    const char* read;
    bool hidePet;
  };
  // Missing characters are filled from the same places of the default 0000111: 01 takes its last
  // five, 00111, and becomes 0100111. Longer strings keep their first seven. The third character
  // decides hidePet, so 1010101 turns it on and 0100111 does not.
  for (const Case& c : {Case{"01", "0100111", false}, Case{"101010101", "1010101", true}, Case{"", "0000111", false},
                        Case{"0011000", "0011000", true}}) {
    SCOPED_TRACE(c.stored);
    // Each case needs its own start, because the stored string is completed when the managers are
    // added. The fixture is therefore taken down and set up again by hand.
    TearDown();
    SetUp();
    PlayerPrefs::SetString("SETTING_PRIVATE_TOGGLE_OTHER", c.stored);
    AddManagers();
    EXPECT_EQ(settings->private_toggle_other(), c.read);
    // The corrected string is also written back, not just returned.
    EXPECT_EQ(PlayerPrefs::GetString("SETTING_PRIVATE_TOGGLE_OTHER"), c.read);
    EXPECT_EQ(ActorMgr::bHidePet, c.hidePet);
  }
}

TEST_F(Settings, AShortToggleStringFromAScriptIsStoredAsWrittenAndReadWithTheDefaultsGaps) {
  AddManagers();
  settings->set_private_toggle_other("001");
  // The setter stores the three characters unchanged, unlike the completion at start; the gaps are
  // filled only when a switch is read.
  EXPECT_EQ(PlayerPrefs::GetString("SETTING_PRIVATE_TOGGLE_OTHER"), "001");
  EXPECT_TRUE(ActorMgr::bHidePet);
  EXPECT_TRUE(ActorMgr::autoChangeShow) << "character 5 is missing: the default's";
  EXPECT_TRUE(ActorMgr::autoSpecialSkill);
  // Only the sixth character is 1. It is the one autoChangeShow reads, so that stays on while
  // autoSpecialSkill goes off.
  settings->set_private_toggle_other("0000010");
  EXPECT_FALSE(ActorMgr::bHidePet);
  EXPECT_TRUE(ActorMgr::autoChangeShow);
  EXPECT_FALSE(ActorMgr::autoSpecialSkill);
}

TEST_F(Settings, SoundSwitchesAndAmountsReachTheSoundManagerInHundredths) {
  AddManagers();
  settings->set_music_amount(55);
  settings->set_effect_amount(250);  // no range limit: the engine's source clamps
  settings->set_music_on(false);
  settings->set_effect_on(true);
  // Sound 0 is the music and sound 1 the effects; amounts are divided by 100, so 55 becomes 0.55
  // and 250 becomes 2.5.
  EXPECT_FLOAT_EQ(sound->GetSoundVolume(0), 0.55f);
  EXPECT_FLOAT_EQ(sound->GetSoundVolume(1), 2.5f);
  // The mute flag is the reverse of the switch: music off means sound 0 is muted.
  EXPECT_TRUE(sound->IsSoundMute(0));
  EXPECT_FALSE(sound->IsSoundMute(1));
  EXPECT_EQ(PlayerPrefs::GetInt("SETTING_MUSIC_ON"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("SETTING_EFFECT_ON"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("SETTING_EFFECT_AMOUNT"), 250);
}

// A scene's ambient sound, registered with the sound manager, follows the effect amount and
// switch the user writes; the music amount leaves it alone.
TEST_F(Settings, ASceneSoundFollowsTheEffectSettings) {
  AddManagers();
  Ref<GameObject> ambient = GameObject::Create("ambient");
  ambient->AddComponent<AudioSource>();
  Ref<SceneSound> scene = ambient->AddComponent<SceneSound>();
  // A handle other than 0 shows that the sound registered as it was added, without a frame. The
  // managers had to exist by then.
  ASSERT_NE(scene->handle, 0u);
  settings->set_effect_amount(30);
  EXPECT_FLOAT_EQ(scene->source->volume, 0.3f);
  settings->set_music_amount(80);
  // Still 0.3 and not 0.8: the scene sound belongs to the effects.
  EXPECT_FLOAT_EQ(scene->source->volume, 0.3f);
  settings->set_effect_on(false);
  EXPECT_TRUE(scene->source->mute);
  settings->set_effect_on(true);
  EXPECT_FALSE(scene->source->mute);
}

TEST_F(Settings, BooleansReadTrueOnlyForAStoredOne) {
  PlayerPrefs::SetInt("SETTING_MUSIC_ON", 2);
  PlayerPrefs::SetInt("SETTING_STICK_DYNAMIC", 1);
  AddManagers();
  // A stored 2 reads as off although the default is on: the value is compared with 1, not tested
  // for being nonzero.
  EXPECT_FALSE(settings->music_on());
  EXPECT_TRUE(settings->stick_dynamic());
}

TEST_F(Settings, WritingTheLevelKeepsAStoredPlayerCountButSetsTheListBox) {
  // A count the user has already chosen; it must win over the one a level would bring.
  PlayerPrefs::SetInt("SETTING_PLAYER_NUM", 7);
  AddManagers();
  EXPECT_EQ(settings->player_num(), 7);
  quality->Setup();
  quality->set_level(QualityLevels::Low);
  EXPECT_EQ(settings->player_num(), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("SETTING_QUALITY_LEVEL_NEW"), 1);
  EXPECT_FALSE(ListBox::bShowListOnCreate);
  // Low doubles the break time that Medium sets, 200 against 100, and stops lists from showing on
  // creation. These follow the level even though the player count does not.
  EXPECT_EQ(ListBox::nListBoxStaticBreakTime, 200.0f);
  log.Clear();
  // No record exists for level 9. With a player count stored, the list box settings are the single
  // place that reports an error.
  quality->set_level(static_cast<QualityLevels>(9));
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"SetOtherConfig qualityinfo is null"}));
  // With the stored count gone, writing the level has to derive one, and that lookup then reports
  // the missing record too.
  PlayerPrefs::DeleteKey("SETTING_PLAYER_NUM");
  settings->set_quality_level(9);
  EXPECT_EQ(log.CountContaining("InitPlayerNum qualityinfo is null"), 1);
}

TEST_F(Settings, ChangingRoleDisposesTheLocalPlayerOnlyWhenThereIsOne) {
  AddManagers();
  // Without a local player this must simply do nothing.
  settings->OnClickChangeRole();
  EXPECT_FALSE(ActorMgr::localPlayer);
  // Set before the actor is created, because CreateActor makes the actor whose id matches the
  // local player.
  ActorMgr::localPlayerId = 5;
  ASSERT_TRUE(ActorMgr::CreateActor(ActorType::ePlayer, 0, 5, 1, 0, 0, 0));
  ASSERT_TRUE(ActorMgr::localPlayer);
  settings->set_target_select(3);
  settings->set_pick_color("101");
  // Both setters also reach the player who is already in the scene, so a change applies without a
  // new login.
  EXPECT_EQ(ActorMgr::localPlayer->targetType, 3);
  EXPECT_EQ(ActorMgr::localPlayer->pickUpTypes, "101");
  settings->OnClickChangeRole();
  EXPECT_FALSE(ActorMgr::localPlayer);
}

TEST_F(Settings, ValuesSurviveASaveAndAReopenOfTheStore) {
  AddManagers();
  settings->set_music_amount(12);
  settings->set_stick_dynamic(true);
  settings->set_pick_color("010101");
  settings->set_private_toggle_other("1111111");
  settings->set_resource_download_network(2);
  settings->SetCustomStringValue("chat", "on");
  ASSERT_TRUE(PlayerPrefs::Save());
  // Shut down first, so the values read below come from a new settings manager and not from what
  // the old one remembers.
  AppFacade::Shutdown();
  // Empties the store in memory; what is read after Open can then come only from the saved file.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Open((prefsDir / "prefs.dat").string());
  gm = GameObject::Create("GameManager");
  AddManagers();
  EXPECT_EQ(settings->music_amount(), 12);
  EXPECT_TRUE(settings->stick_dynamic());
  EXPECT_EQ(settings->pick_color(), "010101");
  EXPECT_EQ(settings->private_toggle_other(), "1111111");
  EXPECT_EQ(settings->resource_download_network(), 2);
  EXPECT_EQ(settings->GetCustomStringValue("chat", "off"), "on");
  // A key that was never written returns the caller's fallback.
  EXPECT_EQ(settings->GetCustomStringValue("other", "off"), "off");
  // Custom values are stored under the prefix SETTING_, so chat and SETTING_chat name the same
  // entry.
  EXPECT_EQ(settings->GetStringValue("SETTING_chat"), "on");
}

// A preference file with a valid checksum and a value outside its range in each setting: each
// is dropped with one error, what applies instead is written back, and the quality level and
// the player count are detected and derived again as on a first run.
TEST_F(Settings, StoredValuesOutsideTheirRangeAreDroppedAndCorrected) {
  struct IntCase {
    const char* key;
    int stored;
    // A setting with a fixed default gets it written back. The level, the device level and the
    // player count have none, so their keys are removed and worked out again later.
    std::optional<int> after;  // none: the key is dropped
  };
  const IntCase ints[] = {
      {"SETTING_QUALITY_LEVEL_NEW", INT32_MAX, std::nullopt},
      {"CHECK_QUALITY_LEVEL", -1, std::nullopt},
      {"SETTING_PLAYER_NUM", -5, std::nullopt},
      {"SETTING_MUSIC_AMOUNT", 101, 40},
      {"SETTING_EFFECT_AMOUNT", INT32_MIN, 90},
      {"SETTING_TARGET_SELECT", 3, 1},
  };
  for (const IntCase& c : ints) PlayerPrefs::SetInt(c.key, c.stored);
  PlayerPrefs::SetString("SETTING_PICK_COLOR", "11x1");
  // Saved and opened again so the bad values come in from a file, the way they would at a real
  // start.
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Open((prefsDir / "prefs.dat").string());
  // Confirms that the store accepted the file; otherwise the checks below would run on an empty
  // store.
  ASSERT_EQ(PlayerPrefs::GetInt("SETTING_QUALITY_LEVEL_NEW"), INT32_MAX) << "the forged file opened";

  AddManagers();
  // Six integers and the pick color, whose x is neither 0 nor 1.
  EXPECT_EQ(log.CountContaining("The stored setting "), 7);
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.key);
    // The key together with the equals sign ties each message to its own setting, so two errors
    // for one key and none for another would not pass.
    EXPECT_EQ(log.CountContaining(std::string("The stored setting ") + c.key + " = "), 1);
    EXPECT_EQ(PlayerPrefs::HasKey(c.key), c.after.has_value());
    if (c.after) {
      EXPECT_EQ(PlayerPrefs::GetInt(c.key), *c.after);
    }
  }
  EXPECT_EQ(settings->music_amount(), 40);
  EXPECT_EQ(settings->effect_amount(), 90);
  EXPECT_EQ(settings->target_select(), 1);
  EXPECT_EQ(settings->pick_color(), "111111");
  EXPECT_EQ(PlayerPrefs::GetString("SETTING_PICK_COLOR"), "111111");
  // As on a first run, the count stays 0 until the quality manager derives it.
  EXPECT_EQ(settings->player_num(), 0);
  EXPECT_EQ(settings->quality_level(), 2);
  EXPECT_FALSE(settings->HasQualityLevel()) << "the detection runs again";
  // The rule * matches any device, so the detected level is 3 whatever the test machine reports.
  EXPECT_EQ(settings->BuildQualityLevel({{"*", 3}}), 3);
  quality->Init();
  EXPECT_EQ(settings->quality_level(), 3);
  EXPECT_TRUE(settings->HasPlayerNum());
  // 40 belongs to level 3; the default level 2 would have given 20.
  EXPECT_EQ(settings->player_num(), 40) << "derived from the detected level's record";

  // In range, nothing is touched.
  log.Clear();
  AppFacade::Shutdown();
  // Values at or near the edges: an amount of 0, the target 2 next to the rejected 3, and a color
  // string of one character.
  PlayerPrefs::SetInt("SETTING_MUSIC_AMOUNT", 0);
  PlayerPrefs::SetInt("SETTING_TARGET_SELECT", 2);
  PlayerPrefs::SetString("SETTING_PICK_COLOR", "0");
  gm = GameObject::Create("GameManager");
  AddManagers();
  EXPECT_EQ(log.CountContaining("The stored setting "), 0);
  EXPECT_EQ(settings->music_amount(), 0);
  EXPECT_EQ(settings->target_select(), 2);
  EXPECT_EQ(settings->pick_color(), "0");
}

// ---- device detection

GlobalDataProvider Thresholds(bool present = true) {
  // With present false the table exists but has no thresholds, which is a different case from
  // having no table.
  GlobalDataProvider g;
  if (present) {
    g.dicGlobalInfo["nMidProcessor"].IntegerValue = 1500;
    g.dicGlobalInfo["nHighProcessor"].IntegerValue = 2200;
  }
  return g;
}

// The larger memory figure sets the base: 1600000 KB is about 1562 MB and beats 1400, so the rule
// may decide, while 1400000 KB is about 1367 MB and leaves both under 1500, which gives 1 even
// though a rule matches. Without a rule the limits are inclusive: 4000 MB at 2200 MHz reaches
// level 3, 3999 MB stays at 2, and 1499 MHz falls to 1 in spite of 8000 MB.
TEST_F(Settings, DetectionCases) {
  struct Case {
    const char* what;
    int engineMB;
    int64_t nativeKB;
    int mhz;
    std::vector<QualityData> rules;
    int level;
  };
  const std::vector<QualityData> adreno{{"Adreno*", 3}};
  const Case cases[] = {
      {"the larger figure decides the base, a rule the level", 1400, 1600000, 3000, adreno, 3},
      {"both under 1500 MB: low whatever the rule", 1400, 1400000, 3000, adreno, 1},
      {"no rule: under 4000 MB", 3999, 0, 3000, {}, 2},
      {"no rule: 4000 MB at the high processor speed", 4000, 0, 2200, {}, 3},
      {"no rule: below the middle processor speed", 8000, 0, 1499, {}, 1},
      {"no rule matches", 8000, 0, 3000, {{"Mali*", 1}}, 3},
  };
  const GlobalDataProvider g = Thresholds();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingManager::DeviceFacts f;
    f.model = "Phone X";
    f.processorMHz = c.mhz;
    f.engineMemoryMB = c.engineMB;
    f.nativeMemoryKB = c.nativeKB;
    f.cpuName = "Adreno 640";
    EXPECT_EQ(SettingManager::ChooseQualityLevel(f, c.rules, &g).level, c.level);
  }
}

TEST_F(Settings, TheFirstMatchingRuleWinsAndABoardMatchIsReportedAsOne) {
  const GlobalDataProvider g = Thresholds();
  SettingManager::DeviceFacts f;
  f.model = "kona board phone";
  f.processorMHz = 2800;
  f.engineMemoryMB = 6144;
  f.cpuName = "kona";
  f.cpuBuildName = "qcom";
  // Rules are tried in order. Mali* does not match, kona equals the board name and gives 2, and
  // the search ends there, so phone is never tried.
  const auto c = SettingManager::ChooseQualityLevel(f, {{"Mali*", 1}, {"kona", 2}, {"phone", 1}}, &g);
  EXPECT_EQ(c.level, 2);
  // The parts are model, MHz, memory in GB, the rule that matched, board name, hardware name and
  // level. 6144 MB becomes 6.
  EXPECT_EQ(c.rule, "kona board phone_2800_6_kona_kona_qcom_Medium");
  // The last figure is the number of rules, three here.
  EXPECT_TRUE(log.Has("cpu name: kona, cpu build name qcom, 3"));
  EXPECT_TRUE(log.Has("cpumatch: kona == > kona, Medium"));
  EXPECT_EQ(log.CountContaining("match: phone"), 0);
  EXPECT_TRUE(log.Has("match_rule: kona board phone_2800_6_kona_kona_qcom_Medium"));

  log.Clear();
  f.cpuName.reset();
  f.cpuBuildName = "";
  const auto m = SettingManager::ChooseQualityLevel(f, {{"*PHONE", 7}}, &g);
  // The model matches regardless of case. A missing board name and an empty hardware name are both
  // written as unknown, and level 7, which has no name, appears as its number.
  EXPECT_EQ(m.rule, "kona board phone_2800_6_*PHONE_unknownCpuName_unknownCpuBuildName_7");
  EXPECT_TRUE(log.Has("match: *PHONE == > kona board phone, 7"));
}

TEST_F(Settings, MissingProcessorThresholdsLeaveMemoryToDecide) {
  const GlobalDataProvider g = Thresholds(false);
  SettingManager::DeviceFacts f;
  f.engineMemoryMB = 4096;
  f.processorMHz = 10;
  // 10 MHz would mean level 1 if thresholds were present. Without them 4096 MB is enough for 3.
  EXPECT_EQ(SettingManager::ChooseQualityLevel(f, {}, &g).level, 3);
  // A null table is accepted and treated like one without the entries.
  EXPECT_EQ(SettingManager::ChooseQualityLevel(f, {}, nullptr).level, 3);
  // One message from each of the two calls.
  EXPECT_EQ(log.CountContaining("nMidProcessor is not in the global table"), 2);
}

TEST_F(Settings, DetectionStoresItsChoiceAndSetsUpTheQualityManager) {
  SystemFacts facts = SystemInfo::Facts();
  facts.deviceModel = "Bench Device";
  facts.processorFrequency = 3000;
  facts.systemMemorySize = 1 << 20;  // memory decides nothing but the rule string's figure
  SystemInfo::SetFacts(facts);
  std::vector<std::string> command;
  // Answers the process call with a board name and records the strings passed to it, so the
  // command itself can be checked below.
  AndroidBridge::Answer(SettingManager::kProcessClass, SettingManager::kProcessRun,
                        [&](AndroidJavaObject&, const AndroidArgs& args) -> AndroidValue {
                          for (auto& a : args)
                            if (auto* s = std::get_if<std::string>(&a)) command.push_back(*s);
                          return std::string("lahaina");
                        });
  AndroidBridge::AnswerValue("android.os.Build", "HARDWARE", std::string("qcom"));
  *DataManager::globalDataProvider = Thresholds();
  // Has to follow the assignment of the whole table above, which would otherwise wipe these
  // levels.
  DataManager::globalDataProvider->QualityInfos = Levels();
  AddManagers();
  // Makes sure that the setup seen at the end comes from BuildQualityLevel.
  ASSERT_FALSE(quality->hasSetup);
  const int level = settings->BuildQualityLevel({{"lahaina", 2}});
  EXPECT_EQ(level, 2);
  EXPECT_EQ(command, SettingManager::CpuNameCommand) << "one program, one fixed argument";
  EXPECT_EQ(PlayerPrefs::GetInt("SETTING_QUALITY_LEVEL_NEW"), 2);
  EXPECT_EQ(settings->check_device_level(), 2);
  // The rule text is kept as a custom value under QualityRule. Its memory figure is 2^20 MB
  // divided by 1024, which is 1024.
  EXPECT_EQ(settings->GetStringValue("QualityRule"), "Bench Device_3000_1024_lahaina_lahaina_qcom_Medium");
  EXPECT_TRUE(quality->hasSetup);
  EXPECT_TRUE(settings->HasQualityLevel());
}

TEST_F(Settings, OffADeviceTheBoardAndHardwareNamesAreNull) {
  // SetUp has cleared the bridge, so nothing answers the process call and the result is empty
  // instead of an error.
  EXPECT_FALSE(SettingManager::getCpuName());
  EXPECT_FALSE(SettingManager::getCpuBuildName());
  // A device whose Build class has no such field must give the same empty result as no device at
  // all.
  AndroidBridge::Lacks("android.os.Build", "HARDWARE");
  EXPECT_FALSE(SettingManager::getCpuBuildName());
}

}  // namespace
