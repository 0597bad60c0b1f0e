// The local player's footfalls: the run cycle's timing from its footprint rows (run, fight
// run, mount), one footfall a frame on the ground material underfoot, and what each quality
// level shows of it.
#include <cmath>
#include <limits>
#include <sstream>

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "control/LocalPlayer.h"
#include "engine/Collider.h"
#include "engine/Time.h"
#include "engine/bundle/Template.h"
#include "scene/MateScene.h"
#include "scene/QualityManager.h"
#include "scene/SceneMaterialDesc.h"
#include "tests/actors/player_fixture.h"
#include "tests/support/LogCapture.h"

using namespace actor_fixture;

namespace {

using ActionType = CustomActor::ActionType;
constexpr uint32_t kLocal = 10;
constexpr uint32_t kGrass = 2, kBare = 3;
constexpr float kDt = 0.05f;

// A mount whose run lasts 0.6 s and that also has a fly clip.
const char* kRunningMount = R"({"components": [{"type": "Animation", "fields": {"clips": [
    {"name": "RideRun", "length": 0.6, "wrapMode": 2}, {"name": "RideIdle", "length": 1, "wrapMode": 2},
    {"name": "RideFly", "length": 1.2, "wrapMode": 2}]}}],
  "children": [{"name": "ride"}, {"name": "ride2"}]})";

struct Footfall {
  std::string what;
  uint32_t effect;
  std::string sound;
  float at;  // seconds after the run started
};

ActorFootPrint Print(std::initializer_list<float> starts, std::initializer_list<uint32_t> effects) {
  ActorFootPrint p;
  p.SetFootCount(static_cast<uint8_t>(starts.size()));
  std::copy(starts.begin(), starts.end(), p.StartTime.begin());
  std::copy(effects.begin(), effects.end(), p.EffectId.begin());
  return p;
}

class Footfalls : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    gm = GameObject::Create("GameManager");
    quality = AppFacade::Instance()->AddManager<QualityManager>(ManagerName::Quality);
    quality->set_level(QualityLevels::High);
    MaterialDesc grass;
    grass.MaterialID = kGrass;
    grass.footEffectId = 3001;
    grass.smokeEffectId = 3002;
    grass.SoundStr = "step_grass";
    scenes.objectMaterialDescs.Set(kGrass, grass);
    shows.m_runFootPrint[3] = Print({0.25f, 0.75f}, {501, 502});
    shows.m_fightRunFootPrint[3] = Print({0.5f}, {503});
    shows.m_rideRunFootPrint[50] = Print({0.5f}, {504});
    ground = GameObject::Create("ground");
    ground->SetLayer(8);
    auto box = ground->AddComponent<BoxCollider>();
    box->size = Vector3(100, 1, 100);
    box->center = Vector3(0, -0.5f, 0);
    groundMaterial = ground->AddComponent<ObjectMaterialDesc>();
    groundMaterial->MaterialID = kGrass;

    ActorMgr::localPlayerId = kLocal;
    Ref<LocalPlayer> lp = MakeRef<LocalPlayer>();
    lp->gameObject = GameObject::Create("CustomActor");
    lp->TF = lp->gameObject->transform();
    ASSERT_TRUE(lp->Init(ActorType::ePlayer, kLocal, 3, 0));
    ActorMgr::localPlayer = lp;
    lp->SetBodyAndWeapon(1, 1, 0, 0, 0, true);
    FinishLooks();
    me = lp.Get();
  }
  void TearDown() override {
    AppFacade::Instance()->RemoveManager(ManagerName::Quality);
    PlayerFixture::TearDown();
  }
  void Run(int32_t param) {
    ASSERT_TRUE(me->SetAction(ActionType::Run, param, 0, 0, true, false));
    me->IsRemoteRunning = true;
    runStart = Time::time();
    shown.clear();
  }
  // Frames of kDt with the player's own per-frame step, the run kept going as the server's
  // walk keeps it.
  void RunFor(float seconds) {
    const float end = Time::time() + seconds;
    while (Time::time() < end - 1e-4f) Step(kDt);
  }
  // One frame; the footfalls it logged ("footfall: smoke 3002 at (x, z)", "footfall: sound
  // step_grass at (x, z)") join shown.
  void Step(float dt) {
    Engine::Frame(dt);
    const std::vector<std::string> lines = log.Texts();
    for (; seen < lines.size(); ++seen) {
      std::istringstream in(lines[seen]);
      std::string head, what, name;
      if (!(in >> head >> what >> name) || head != "footfall:") continue;
      const bool sound = what == "sound";
      shown.push_back({what, sound ? 0u : static_cast<uint32_t>(std::stoul(name)), sound ? name : std::string(),
                       Time::time() - runStart});
    }
  }
  std::vector<float> Times(const std::string& what) const {
    std::vector<float> t;
    for (const Footfall& f : shown)
      if (f.what == what) t.push_back(f.at);
    return t;
  }
  // The mount shown, with a running clip, and the player riding it.
  void Mount(bool forceSound) {
    mounts.dicMountFacade[5].bForceSoundFoot = forceSound;
    me->equipMountId = 5;
    me->SetMountId(50);
    FinishLooks();
    rideAnim = Template::Parse("mount", kRunningMount)->Instantiate();
    me->m_MountAnimation = rideAnim->GetComponent<Animation>();
  }

  Ref<QualityManager> quality;
  Ref<GameObject> gm, ground, rideAnim;
  Ref<ObjectMaterialDesc> groundMaterial;
  LocalPlayer* me = nullptr;
  OvyraTest::LogCapture log;
  size_t seen = 0;
  std::vector<Footfall> shown;
  float runStart = 0;
};

void ExpectTimes(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], kDt + 1e-3f) << i;
}

TEST_F(Footfalls, EachFootFallsAtItsShareOfTheCycleThenOnceACycle) {
  struct Case {
    int32_t param;
    ActorFootPrint print;
    std::vector<float> sounds;
  } cases[] = {
      // 0.8 s cycle: feet at 0.2 and 0.6, then every 0.8 s each.
      {0, Print({0.25f, 0.75f}, {501, 502}), {0.2f, 0.6f, 1.0f, 1.4f, 1.8f}},
      // A zero start never falls; the other foot keeps its time.
      {0, Print({0, 0.75f}, {501, 502}), {0.6f, 1.4f}},
      // Fight run: its own row over the fight run clip.
      {1, Print({0.5f}, {503}), {0.4f, 1.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    (c.param == 1 ? shows.m_fightRunFootPrint : shows.m_runFootPrint)[3] = c.print;
    me->runFootPrintInfo = shows.GetFootPrintInfo(1, 3);
    me->fightRunFootPrintInfo = shows.GetFootPrintInfo(2, 3);
    me->IsRemoteRunning = false;
    me->SetAction(ActionType::Idle, 0, 0, 0, true, false);
    Run(c.param);
    EXPECT_FLOAT_EQ(me->m_fStepSoundPlayInterval, 0.8f);
    EXPECT_EQ(me->m_FootStepTime[3], std::numeric_limits<float>::max());
    RunFor(1.9f);
    ExpectTimes(Times("sound"), c.sounds);
  }
  // Stopping clears the feet and sets the idle cycle.
  me->IsRemoteRunning = false;
  me->SetAction(ActionType::Idle, 0, 0, 0, true, false);
  EXPECT_EQ(me->currentPrint, nullptr);
  EXPECT_EQ(me->m_FootStepTime[0], 0);
  EXPECT_FLOAT_EQ(me->m_fStepSoundPlayInterval, 2);
}

TEST_F(Footfalls, QualityDecidesTheEffectsTheSoundPlaysAtEveryLevel) {
  struct Case {
    QualityLevels level;
    int32_t materialFoot;
    uint32_t printFoot;
    std::vector<std::pair<std::string, uint32_t>> shown;
  } cases[] = {
      {QualityLevels::Low, 3001, 501, {{"sound", 0}}},
      {QualityLevels::Medium, 3001, 501, {{"smoke", 3002}, {"sound", 0}}},
      {QualityLevels::High, 3001, 501, {{"smoke", 3002}, {"foot", 501}, {"sound", 0}}},
      {QualityLevels::High, 0, 501, {{"smoke", 3002}, {"sound", 0}}},  // the ground has no foot effect
      {QualityLevels::High, 3001, 0, {{"smoke", 3002}, {"sound", 0}}},  // the foot has none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.level));
    quality->set_level(c.level);
    MaterialDesc grass = *scenes.GetObjectMaterialDesc(kGrass);
    grass.footEffectId = c.materialFoot;
    scenes.objectMaterialDescs.Set(kGrass, grass);
    shows.m_runFootPrint[3] = Print({0.25f}, {c.printFoot});
    me->runFootPrintInfo = shows.GetFootPrintInfo(1, 3);
    me->IsRemoteRunning = false;
    me->SetAction(ActionType::Idle, 0, 0, 0, true, false);
    Run(0);
    RunFor(0.3f);
    std::vector<std::pair<std::string, uint32_t>> got;
    for (const Footfall& f : shown) got.emplace_back(f.what, f.effect);
    EXPECT_EQ(got, c.shown);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().sound, "step_grass");
  }
}

TEST_F(Footfalls, GroundWithoutAMaterialRowPlaysNothingButTheFootMovesOn) {
  for (bool noGround : {false, true}) {
    SCOPED_TRACE(noGround);
    // No ground at all, or ground whose material has no row.
    groundMaterial->MaterialID = noGround ? kGrass : kBare;
    ground->SetActive(!noGround);
    me->IsRemoteRunning = false;
    me->SetAction(ActionType::Idle, 0, 0, 0, true, false);
    Run(0);
    RunFor(0.25f);
    EXPECT_TRUE(shown.empty());
    EXPECT_NEAR(me->m_FootStepTime[0], runStart + 1.0f, 1e-4);
  }
}

TEST_F(Footfalls, RidingUsesTheMountsRowAndClipOnlyOnARideRunOrAForcedFacade) {
  struct Case {
    bool force;
    const char* action;  // the run's clip name while riding
    bool ridingAlong;
    float interval;
    bool prints;
    std::vector<float> sounds;
  } cases[] = {
      {false, "RideRun", false, 0.6f, true, {0.3f, 0.9f}},
      {false, "RideFly", false, 2, false, {}},
      {true, "RideFly", false, 1.2f, true, {0.6f}},
      {false, "RideRun", true, 2, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action + std::string(c.force ? " forced" : "") + (c.ridingAlong ? " along" : ""));
    Mount(c.force);
    me->ride_master_globalId = c.ridingAlong ? 99 : 0;
    me->IsRemoteRunning = false;
    me->SetAction(ActionType::Idle, 0, 0, 0, true, false);
    ASSERT_TRUE(me->SetAction(ActionType::Run, 2, 0, 0, true, false));
    me->IsRemoteRunning = true;
    if (std::string(c.action) != "RideRun") {
      // A mount whose run plays under another name.
      me->currentActionName = c.action;
      me->prepareStepSounds();
    }
    runStart = Time::time();
    shown.clear();
    EXPECT_FLOAT_EQ(me->m_fStepSoundPlayInterval, c.interval);
    EXPECT_EQ(me->currentPrint != nullptr, c.prints);
    RunFor(1.0f);
    ExpectTimes(Times("sound"), c.sounds);
    me->ride_master_globalId = 0;
  }
}

TEST_F(Footfalls, TwoFeetDueInOneLongFrameFallOneAFrame) {
  Run(0);
  Step(0.7f);
  ASSERT_EQ(Times("sound").size(), 1u);
  EXPECT_NEAR(me->m_FootStepTime[0], runStart + 1.0f, 1e-4);
  EXPECT_NEAR(me->m_FootStepTime[1], runStart + 0.6f, 1e-4);
  Step(kDt);
  EXPECT_EQ(Times("sound").size(), 2u);
  EXPECT_NEAR(me->m_FootStepTime[1], runStart + 1.4f, 1e-4);
}

TEST_F(Footfalls, ACycleWithoutLengthFallsOnceInsteadOfEveryFrame) {
  Engine::Frame(kDt);  // a slot at engine time 0 would read as no footfall
  Mount(true);
  ASSERT_TRUE(me->SetAction(ActionType::Run, 2, 0, 0, true, false));
  me->IsRemoteRunning = true;
  me->currentActionName = "RideSwim";  // the mount has no such clip: a cycle of 0
  me->prepareStepSounds();
  ASSERT_TRUE(me->currentPrint);
  EXPECT_EQ(me->m_fStepSoundPlayInterval, 0);
  runStart = Time::time();
  shown.clear();
  RunFor(1.0f);
  EXPECT_EQ(Times("sound").size(), 1u);
}

}  // namespace
