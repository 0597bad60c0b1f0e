// Quality levels: the change handlers, render size, frame rate and character materials.
#include <gtest/gtest.h>

#include "actors/CustomActor.h"
#include "control/LocalPlayer.h"
#include "engine/Renderer.h"
#include "tests/scene/render_fixture.h"

namespace {

using namespace render_fixture;

// Base fixture for the quality tests. It registers the character shader names before any manager
// exists; a test then stores its preferences and screen facts, and calls Start itself.
class Quality : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    ShaderManager::loadObjects = nullptr;
    for (const std::string* n :
         {&ShaderManager::ShaderCharacter, &ShaderManager::ShaderCharacterLow, &ShaderManager::ShaderCharacterCombine,
          &ShaderManager::ShaderCharacterCombineLow, &ShaderManager::ShaderCharacterPBR,
          &ShaderManager::ShaderCharacterPBRCombine, &ShaderManager::ShaderCharacterBRDF,
          &ShaderManager::ShaderCharacterBRDFCombine})
      Shader::AddKnown(*n);
  }
  // Kept out of SetUp because the one frame run here is when a stored level or width is read, so
  // preferences have to be written before this call.
  void Start() {
    AddManagers();
    Frame();  // the quality manager's start hook
  }
  // The pointer and the name together form the handler's identity, so two calls with the same
  // counter give handlers that compare as equal. The counter is captured by address and must
  // outlive the registration.
  QualityManager::Handler Counting(int* n) {
    return QualityManager::MakeHandler(n, "count", [n] { ++*n; });
  }
};

TEST_F(Quality, TheFirstInitRunsTheHandlersAndTheSameLevelAgainRunsNothing) {
  PlayerPrefs::SetInt("SETTING_QUALITY_LEVEL_NEW", 3);
  Start();
  ASSERT_TRUE(quality->hasSetup) << "a stored level sets up at start";
  int runs = 0;
  // Added after the start frame has done the set-up, so this counter sees just the runs from Init
  // onwards.
  quality->AddChangeCallback(Counting(&runs));
  quality->Init();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(quality->level(), QualityLevels::High);
  EXPECT_EQ(quality->Oldlevel(), QualityLevels::None);
  EXPECT_EQ(EffectManager::nMaxUseTotolEffect, 40);
  EXPECT_EQ(QualitySettings::antiAliasing(), 4);
  EXPECT_EQ(Time::targetFrameRate(), 32);

  // With the key gone, a store made by the repeated High level would show up again in the HasKey
  // check.
  PlayerPrefs::DeleteKey("SETTING_QUALITY_LEVEL_NEW");
  quality->set_level(QualityLevels::High);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("SETTING_QUALITY_LEVEL_NEW")) << "nothing stored either";

  // A real change: the handlers run again, High moves into Oldlevel, and the new level is stored
  // as 1.
  quality->set_level(QualityLevels::Low);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(quality->Oldlevel(), QualityLevels::High);
  EXPECT_EQ(PlayerPrefs::GetInt("SETTING_QUALITY_LEVEL_NEW"), 1);
  EXPECT_EQ(Screen::width(), 960);
  EXPECT_EQ(QualitySettings::antiAliasing(), 0);
}

TEST_F(Quality, HandlersRunInOrderAndMayChangeTheListWhileItRuns) {
  Start();
  quality->Setup();
  quality->Setup();
  EXPECT_EQ(quality->ChangeCallbackCount(), 3u) << "set-up registers its three handlers once";
  std::vector<std::string> seen;
  // Runs after the manager's own: the level's size and samples are in force.
  QualityManager::Handler late = QualityManager::MakeHandler(&seen, "late", [&] {
    seen.push_back("late " + std::to_string(Screen::width()) + " " + std::to_string(QualitySettings::antiAliasing()));
  });
  QualityManager::Handler added = QualityManager::MakeHandler(&seen, "added", [&] { seen.push_back("added"); });
  // Declared before it is assigned so that the lambda can capture it by reference; by the time the
  // handler runs, it holds the finished handler that RemoveChangeCallback has to match.
  QualityManager::Handler self;
  self = QualityManager::MakeHandler(&seen, "once", [&] {
    seen.push_back("once");
    quality->RemoveChangeCallback(self);
    quality->AddChangeCallback(added);
  });
  quality->AddChangeCallback(late);
  quality->AddChangeCallback(self);
  // The manager's three handlers take indexes 0 to 2, late is 3 and self is 4. Self removes itself
  // and appends added, which lands on 4; the loop goes on to 5 and ends, so added does not run in
  // this round.
  quality->set_level(QualityLevels::Medium);
  // The list is read by index: removing itself moves the new handler onto the index just run.
  EXPECT_EQ(seen, (std::vector<std::string>{"late 1280 2", "once"}));
  seen.clear();
  // In the second round the list is settled: late is at 3 and added at 4, and both run. The
  // handler that removed itself stays gone.
  quality->set_level(QualityLevels::Low);
  EXPECT_EQ(seen, (std::vector<std::string>{"late 960 0", "added"}));
}

TEST_F(Quality, RemovingTakesTheFirstRegistrationOfTheSameObjectAndOperation) {
  Start();
  int a = 0, b = 0;
  quality->AddChangeCallback(Counting(&a));
  quality->AddChangeCallback(Counting(&b));
  quality->AddChangeCallback(Counting(&a));
  // The list goes from a, b, a to one entry for each counter, so the level change below raises
  // both by exactly one. A removal that took every match would leave a at 0.
  quality->RemoveChangeCallback(Counting(&a));  // made afresh: same identity
  quality->set_level(QualityLevels::Low);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  // Same object but another operation name, so nothing matches and both registrations stay.
  quality->RemoveChangeCallback(QualityManager::MakeHandler(&a, "other", [] {}));
  EXPECT_EQ(quality->ChangeCallbackCount(), 2u);
}

TEST_F(Quality, RenderWidths) {
  struct Case {
    int screenW, screenH, width;
    int wantW, wantH;
  };
  // For the first row, 1080 * 1280 / 2340 is 590.77, which rounds to 591. Truncating would give
  // 590.
  const Case cases[] = {
      {2340, 1080, 1280, 1280, 591},  // the height in double precision, rounded
      {1920, 1080, 0, 1920, 1080},    // 0: the screen width
      {1920, 1080, 2500, 1920, 1080}, // clamped to the screen
      {1366, 768, 1366, 1366, 768},   // the screen's own width keeps its exact height
      {1366, 768, 683, 683, 384},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // gtest calls SetUp and TearDown once per test, so each case renews the fixture by hand to
    // start without the previous case's width or managers. The framework's own TearDown closes the
    // last round.
    TearDown();
    SetUp();
    Screen::SetFacts(ScreenFacts{.width = c.screenW, .height = c.screenH});
    Start();
    quality->Setup();
    quality->SetResolutionWidth(static_cast<uint16_t>(c.width));
    EXPECT_EQ(Screen::width(), c.wantW);
    EXPECT_EQ(Screen::height(), c.wantH);
    // The stored value is the width put in force, not the one asked for: both 0 and 2500 are saved
    // as 1920 on a 1920 screen.
    EXPECT_EQ(PlayerPrefs::GetInt("SAVE_RESOLUTION"), c.wantW);
  }
}

TEST_F(Quality, AStoredWidthIsAppliedAtStartFromItsLow16Bits) {
  struct Case {
    int stored, wantW;
  };
  // 0x10500 is 66816; dropping everything above 16 bits leaves 0x0500, which is 1280. A stored 0
  // gives the full 1920 of the screen.
  for (const Case& c : {Case{0, 1920}, Case{0x10500, 1280}, Case{960, 960}}) {
    SCOPED_TRACE(c.stored);
    TearDown();
    SetUp();
    // A stored level makes the set-up happen during the start frame, so no explicit Setup call is
    // needed before the width is checked.
    PlayerPrefs::SetInt("SETTING_QUALITY_LEVEL_NEW", 2);
    PlayerPrefs::SetInt("SAVE_RESOLUTION", c.stored);
    Start();
    EXPECT_EQ(Screen::width(), c.wantW);
  }
}

TEST_F(Quality, AScreenReportingWidthZeroIsNotDividedBy) {
  Screen::SetFacts(ScreenFacts{.width = 0, .height = 1080});
  Start();
  quality->Setup();
  // The height is scaled by requested width over screen width, which would divide by zero here.
  // The request is clamped to the screen's 0, and that 0 is stored.
  quality->SetResolutionWidth(1280);
  // The default of -1 tells a stored 0 apart from a key that was never written.
  EXPECT_EQ(PlayerPrefs::GetInt("SAVE_RESOLUTION", -1), 0);
}

TEST_F(Quality, HighFrameModeSwitchesOnlyOnAChange) {
  Start();
  quality->Setup();
  quality->Init();  // Medium: 31, or 45 in high-frame mode
  EXPECT_EQ(Time::targetFrameRate(), 31);
  // 99 belongs to neither mode, so it survives only if setting the mode already in force writes
  // nothing.
  Time::SetTargetFrameRate(99);
  quality->SetHighFrameMode(false);
  EXPECT_EQ(Time::targetFrameRate(), 99) << "the mode in force changes nothing";
  quality->SetHighFrameMode(true);
  EXPECT_EQ(Time::targetFrameRate(), 45);
  EXPECT_TRUE(quality->highFps());
}

TEST_F(Quality, ALevelWithoutARecordChangesNothingAndIsReportedOnce) {
  Start();
  quality->Setup();
  quality->Init();
  const int w = Screen::width(), fps = Time::targetFrameRate(), aa = QualitySettings::antiAliasing();
  // Cleared so that the counts at the end cover only the messages caused by the levels below.
  log.Clear();
  // Level 2 is Medium, the level already in force, so going back to it reapplies the values
  // captured above. The two toggles restore the frame mode, which keeps each round independent of
  // the one before.
  for (int lv : {7, 2, 7, 0}) {
    quality->set_level(static_cast<QualityLevels>(lv));
    quality->SetHighFrameMode(!quality->highFps());
    quality->SetHighFrameMode(!quality->highFps());
  }
  quality->set_level(static_cast<QualityLevels>(7));
  // A single toggle leaves high-frame mode on while level 7 is current; without a record there is
  // no rate to pick, so the old one has to stay.
  quality->SetHighFrameMode(!quality->highFps());
  EXPECT_EQ(Screen::width(), w);
  EXPECT_EQ(Time::targetFrameRate(), fps);
  EXPECT_EQ(QualitySettings::antiAliasing(), aa);
  EXPECT_EQ(log.CountContaining("Quality level 7 has no record"), 1);
  EXPECT_EQ(log.CountContaining("Quality level 0 has no record"), 1);
}

// ---- character materials

struct Mat {
  std::string shader;
  // Texture property names. Model fills each with its own 1x1 texture of the same name, so
  // pointers can be compared after a shader switch.
  std::vector<std::string> textures;
};

// Builds a root with one child per entry, in order, so index i in the list is also index i for
// MatOf and ShaderOf. Every part gets its own material, which keeps a switch on one from showing
// on another.
Ref<GameObject> Model(const std::vector<Mat>& mats) {
  Ref<GameObject> root = GameObject::Create("model");
  for (size_t i = 0; i < mats.size(); ++i) {
    Ref<GameObject> part = GameObject::Create("part" + std::to_string(i));
    part->transform()->SetParent(root->transform(), false);
    Ref<Material> m = MakeRef<Material>(Shader::Named(mats[i].shader).Get());
    for (const std::string& t : mats[i].textures) m->SetTexture(t, MakeRef<Texture2D>(t, 1, 1, std::vector<uint8_t>{}).Get());
    part->AddComponent<SkinnedMeshRenderer>()->SetSharedMaterial(m.Get());
  }
  return root;
}

// Looks the material up afresh on each call, so it also returns the right one if the renderer has
// been given another. The index must be below the number of parts.
Material* MatOf(GameObject* model, size_t i) {
  return model->transform()->children()[i]->gameObject()->GetComponent<Renderer>()->sharedMaterial();
}

// A material without a shader yields an empty name, so the comparison fails with a readable
// message instead of crashing on a null pointer.
std::string ShaderOf(GameObject* model, size_t i) {
  Material* m = MatOf(model, i);
  return m->shader() ? m->shader()->name() : "";
}

TEST_F(Quality, DowngradingSwitchesByTheTableAndCarriesTexturesReadBeforeTheSwitch) {
  Start();
  quality->Setup();
  quality->Init();  // Medium: low actor materials
  Ref<GameObject> model = Model({{"Ombervale/Character", {}},
                                 {"Ombervale/CharacterCombine", {}},
                                 {"Zol/Charactors/Char-BRDF", {"sam_diffuse"}},
                                 {"Zol/Charactors/Char-BRDF-Combine", {"sam_diffuse", "sam_diffuse2"}},
                                 {"Ombervale/CharacterPBR", {}},
                                 {"Ombervale/CharacterPBRCombine", {}},
                                 {"Legacy Shaders/Diffuse", {}}});
  // Remembered before the switch because the textures move to other properties: sam_diffuse
  // becomes the main texture and sam_diffuse2 becomes _MainTex2.
  Texture2D* diffuse = MatOf(model.Get(), 2)->GetTexture("sam_diffuse");
  Texture2D* combined = MatOf(model.Get(), 3)->GetTexture("sam_diffuse");
  Texture2D* combined2 = MatOf(model.Get(), 3)->GetTexture("sam_diffuse2");
  quality->ApplyActorQuality(7, model.Get());
  // The second pass meets shaders that are already low; it must leave them as they are and not
  // record id 7 again.
  quality->ApplyActorQuality(7, model.Get());

  // Three plain shaders share one low shader and three combine shaders share another, so the low
  // name alone does not tell which high shader a part had. The last shader is outside the table
  // and keeps its name.
  const char* want[] = {"Ombervale/CharacterLow", "Ombervale/CharacterCombineLow", "Ombervale/CharacterLow",
                        "Ombervale/CharacterCombineLow", "Ombervale/CharacterLow", "Ombervale/CharacterCombineLow",
                        "Legacy Shaders/Diffuse"};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(ShaderOf(model.Get(), i), want[i]) << i;
  EXPECT_EQ(MatOf(model.Get(), 2)->mainTexture(), diffuse);
  EXPECT_EQ(MatOf(model.Get(), 3)->mainTexture(), combined);
  EXPECT_EQ(MatOf(model.Get(), 3)->GetTexture("_MainTex2"), combined2);
  // Covers the six parts that were switched; the seventh is checked separately below for having
  // received no lights.
  for (size_t i = 0; i < 6; ++i) {
    Material* m = MatOf(model.Get(), i);
    EXPECT_EQ(m->GetColor("_Light1Color"), quality->color1);
    EXPECT_EQ(m->GetFloat("_Intensity1"), 1.0f);
    EXPECT_EQ(m->GetVector("_Light1Direction"), Vector4(-1, 0.3f, 3.5f, 0));
    EXPECT_EQ(m->GetColor("_Light2Color"), quality->color2);
    EXPECT_EQ(m->GetFloat("_Intensity2"), 2.0f);
    EXPECT_EQ(m->GetVector("_Light2Direction"), Vector4(0.35f, 0.15f, -0.5f, 0));
  }
  EXPECT_FALSE(MatOf(model.Get(), 6)->HasProperty("_Light1Color"));
  EXPECT_EQ(quality->lowActors(), (std::vector<uint32_t>{7})) << "recorded once";
}

TEST_F(Quality, AnAlreadyLowModelGetsTheLightsButIsNotRecordedAndHighLevelsApplyNothing) {
  Start();
  quality->Setup();
  quality->Init();
  // Nothing is lowered on this model, so there is nothing to raise later and its id stays off the
  // list. Only the light values are written.
  Ref<GameObject> low = Model({{"Ombervale/CharacterLow", {}}});
  quality->ApplyActorQuality(8, low.Get());
  EXPECT_EQ(MatOf(low.Get(), 0)->GetFloat("_Intensity2"), 2.0f);
  EXPECT_TRUE(quality->lowActors().empty());

  quality->set_level(QualityLevels::High);
  Ref<GameObject> high = Model({{"Ombervale/Character", {}}});
  quality->ApplyActorQuality(9, high.Get());
  EXPECT_EQ(ShaderOf(high.Get(), 0), "Ombervale/Character");
}

// Adds live actors to the quality fixture, so that a level change reaches their models through
// ActorMgr rather than through a direct ApplyActorQuality call.
class ActorQuality : public Quality {
 protected:
  void SetUp() override {
    Quality::SetUp();
    // Monsters of table id 1 need a row; it names no model.
    MonsterInfo row;
    row.Id = 1;
    row.ModelId = 0;
    row.bNotShowLevel = true;
    monsters.AddMonsterInfo(row);
    // The provider is a global pointer, while the table belongs to the fixture and dies with the
    // test. The old pointer is kept so that TearDown can put it back.
    savedMonsters = DataManager::monsterDataProvider;
    DataManager::monsterDataProvider = &monsters;
  }
  void TearDown() override {
    // Actors go first, while the provider they were created with is still in place; then the
    // global is restored, and the base fixture is torn down last.
    ActorMgr::ResetAll();
    DataManager::monsterDataProvider = savedMonsters;
    Quality::TearDown();
  }
  MonsterDataProvider monsters;
  MonsterDataProvider* savedMonsters = nullptr;
  // Creates an actor with table id 1, the row added in SetUp, and hangs a hand-made model on it.
  // The model is assigned directly, so it keeps the given shaders until a quality call or a level
  // change touches it.
  CustomActor* Actor(uint32_t id, const std::vector<Mat>& mats, ActorType type = ActorType::eMonster) {
    CustomActor* a = ActorMgr::CreateActor(type, 0, id, 1, 0, 0, 0);
    // An ASSERT cannot be used here, since it returns without a value and this function must
    // return a pointer.
    EXPECT_NE(a, nullptr);
    a->model = Model(mats);
    return a;
  }
};

TEST_F(ActorQuality, LoweringThenRaisingRestoresThroughTheBRDFAndPBRTrials) {
  PlayerPrefs::SetInt("SETTING_QUALITY_LEVEL_NEW", 3);
  Start();
  quality->Init();
  CustomActor* plain = Actor(11, {{"Ombervale/Character", {}}, {"Ombervale/CharacterCombine", {}}});
  CustomActor* brdf = Actor(12, {{"Zol/Charactors/Char-BRDF", {"sam_diffuse"}}});
  // Once lowered, this part and the first part of plain have the same shader. The texture carried
  // here is what still tells them apart when the level goes up.
  CustomActor* pbr = Actor(13, {{"Ombervale/CharacterPBR", {"_SpecRefSmoothnessEmissive"}}});
  quality->set_level(QualityLevels::Medium);
  EXPECT_EQ(ShaderOf(plain->model.Get(), 0), "Ombervale/CharacterLow");
  EXPECT_EQ(ShaderOf(brdf->model.Get(), 0), "Ombervale/CharacterLow");
  EXPECT_EQ(quality->lowActors(), (std::vector<uint32_t>{11, 12, 13}));
  // Id 12 remains in the low list without an actor behind it, so raising has to skip it and still
  // reach 13.
  ActorMgr::RemoveActor(12);

  quality->set_level(QualityLevels::High);
  EXPECT_EQ(ShaderOf(plain->model.Get(), 0), "Ombervale/Character");
  EXPECT_EQ(ShaderOf(plain->model.Get(), 1), "Ombervale/CharacterCombine");
  EXPECT_EQ(ShaderOf(pbr->model.Get(), 0), "Ombervale/CharacterPBR");
  EXPECT_TRUE(quality->lowActors().empty()) << "gone actors are dropped, the rest raised";
}

TEST_F(ActorQuality, EqualActorMaterialsOnBothLevelsTouchNothing) {
  Start();
  quality->Setup();
  quality->set_level(QualityLevels::Low);
  // Created after the change to Low, so nothing has lowered it. Low and Medium ask for the same
  // actor materials, so the next change skips the actors and the high shader stays.
  CustomActor* a = Actor(21, {{"Ombervale/Character", {}}});
  quality->set_level(QualityLevels::Medium);
  EXPECT_EQ(ShaderOf(a->model.Get(), 0), "Ombervale/Character");
}

TEST_F(ActorQuality, TheLocalPlayerKeepsItsHighMaterials) {
  PlayerPrefs::SetInt("SETTING_QUALITY_LEVEL_NEW", 3);
  Start();
  quality->Init();
  // Set before the actor is created, so that the player with id 30 is taken as the local player;
  // the assertion below confirms it.
  ActorMgr::localPlayerId = 30;
  CustomActor* me = Actor(30, {{"Ombervale/Character", {}}}, ActorType::ePlayer);
  ASSERT_EQ(me, ActorMgr::localPlayer.Get());
  quality->set_level(QualityLevels::Medium);
  // The level change above is one way to the materials and this direct call is the other; both
  // have to leave the local player's shader alone.
  me->ApplyQuality(30, me->model.Get());
  EXPECT_EQ(ShaderOf(me->model.Get(), 0), "Ombervale/Character");
}

}  // namespace
