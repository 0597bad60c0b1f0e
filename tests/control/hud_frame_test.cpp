// The HUD's frame: its eight steps in order, seen through recording hooks, and the throttles
// of the cool-down poll (0.2 s) and the map position (0.5 s); the follow camera's late step
// running the actors' late pass and the float tips once per frame, after the camera moved.
#include <climits>

#include "actors/Monster.h"
#include "control/AttachCamera.h"
#include "skills/SkillModule.h"
#include "skills/SkillProviders.h"
#include "actors/LogicMessages.h"
#include "tests/support/WorldSwap.h"
#include "tests/actors/actor_fixture.h"
#include "tests/control/hud_fixture.h"
#include "tests/support/Scoped.h"
#include "ui/PanelFloatTip.h"

namespace {

using namespace hud_fixture;

// A control that only reports its update.
class StepControl final : public Control {
 public:
  std::function<void()> onUpdate;
  void UpdateControl() override {
    if (onUpdate) onUpdate();
  }
};

// A follow camera that only reports the pitch requests the zoom sends it.
class ZoomListener final : public IFollowCamera {
 public:
  std::function<void()> onRotate;
  void ResetInitParam() override {}
  void SetTargetRootOffY(float) override {}
  void Rotate(Vector3, float) override {
    if (onRotate) onRotate();
  }
  void SetTargetRot(Vector3, float) override {}
  void ForceFollow() override {}
};

// What the script's buff callback reports to.
std::function<void(const std::string&)> g_note;

int HudStep(lua_State* L) {
  if (g_note) g_note(luaL_checkstring(L, 1));
  return 0;
}

// The client's world whose rig root answers the test's follow camera.
struct ZoomWorld : LogicMessages::World {
  IFollowCamera* FollowCamera(GameObject*, bool) override { return follow; }
  IFollowCamera* follow = nullptr;
};

class HudFrame : public Hud {
 protected:
  void TearDown() override {
    g_note = nullptr;
    LogicManager::cameraRoot.Reset();
    LogicManager::cameraMiddle.Reset();
    Hud::TearDown();
  }
  ZoomWorld world;
  OvyraTest::WorldSwap swap{world};
};

// Each hook writes its step's name; the two steps without a call out of the HUD (jump and map
// position) show as marks on the hooks that follow them: "J" once the jump mask was written,
// "P" once the position text was.
TEST_F(HudFrame, TheEightStepsRunInTheirOrder) {
  Build();
  Step();
  const float now = Time::time();
  std::vector<std::string> trace;
  auto marks = [this] {
    std::string m;
    if (hud->_jumpMasks->fillAmount() != 0.77f) m += 'J';
    if (hud->_posText->text != "x") m += 'P';
    return m.empty() ? m : " " + m;
  };
  auto note = [&](const std::string& step) { trace.push_back(step + marks()); };

  // 1. the controls, in list order
  Ref<StepControl> first = MakeRef<StepControl>(), second = MakeRef<StepControl>();
  first->onUpdate = [&] { note("control 1"); };
  second->onUpdate = [&] { note("control 2"); };
  hud->_listControl = {Ref<Control>(first.Get()), Ref<Control>(second.Get())};
  // 2. the cool-down poll ends slot 2's display, whose time has run out
  me->skillModule()->castedSkills[2] = SkillModule::SkillInfo{101, 1, now - 1, true};
  hud->updateCDTime = -1;
  // 3. a buff arrived since the last pass
  auto& buffs = const_cast<std::vector<FightBuff>&>(me->battleModule->GetBuffList());
  FightBuff arrived;
  arrived.Id = 3;
  arrived.globalId = 1003;
  buffs.push_back(arrived);
  hud->actorBuff->nUpdateBuffTick = -1;
  lua_register(L, "hudStep", &HudStep);
  g_note = note;
  Run("function OnBufferUpdate() hudStep('buffs') end");
  // 4. a jump cooling
  me->JumpCD = now + 1;
  hud->_jumpMasks->SetFillAmount(0.77f);
  // 5. the transformation's wait ends
  hud->SetChangeShowOpenState(true);
  me->nChangeShowCD = 0;
  me->nChangeShowWaitCD = now - 0.01f;
  // 6. the map position is due
  hud->updateMapPosTime = -1;
  hud->_lastPosX = hud->_lastPosY = INT_MIN;
  hud->_posText->text = "x";
  // 7. the zoom's momentum runs
  Ref<GameObject> root = GameObject::Create("CameraRoot"), middle = GameObject::Create("CameraMiddle");
  middle->transform()->SetParent(root->transform(), false);
  middle->transform()->SetLocalPosition(Vector3(0, 0, -15.5f));
  LogicManager::cameraRoot = root;
  LogicManager::cameraMiddle = middle;
  ZoomListener zoom;
  zoom.onRotate = [&] { note("zoom"); };
  world.follow = &zoom;
  hud->_zoomStartTime = now - 0.1f;
  hud->_zoomDir = 1;
  // 8. a held stick with no finger left
  hud->joyStickDown = true;
  OvyraTest::ScopedHook touches(Util::plotPlaying, [&] {
    note("touches");
    return false;
  });
  HudServices::playEffect = [&](uint32_t id, Transform*, std::function<void(UIEffectInstance*)>) {
    note("effect " + std::to_string(id));
    return MakeRef<UIEffectInstance>();
  };

  hud->UpdateController(now);

  const std::vector<std::string> expected = {"control 1",     "control 2", "effect 685", "buffs",
                                             "effect 2068 J", "zoom JP",   "touches JP"};
  EXPECT_EQ(trace, expected);
  EXPECT_FALSE(hud->joyStickDown) << "the held stick is released";
  EXPECT_EQ(me->skillModule()->castedSkills[2].cdEndTime, 0);
}

// Frames of uneven length: the poll runs once 0.2 s have passed since the last one, the map
// position once 0.5 s have. Each frame starts with both texts overwritten, so a rewrite shows
// that the pass ran in that frame.
TEST_F(HudFrame, CoolDownPollAndMapPositionKeepTheirIntervals) {
  Build();
  me->skillModule()->castedSkills[1] = SkillModule::SkillInfo{101, 1, 5, true};
  Text* cd = hud->actorSkill->Button(0)->_skillTextCds.Get();
  ASSERT_TRUE(cd);
  struct Row {
    float dt;
    bool polled, mapped;
  } rows[] = {
      {0.125f, false, false},   // 0.125
      {0.125f, true, false},    // 0.25: the first poll
      {0.125f, false, false},   // 0.375
      {0.0625f, false, false},  // 0.4375: 0.19 s after the poll
      {0.0625f, true, true},    // 0.5: the first map pass
      {0.1875f, false, false},  // 0.6875
      {0.0625f, true, false},   // 0.75
      {0.25f, true, true},      // 1.0
      {0.125f, false, false},   // 1.125
  };
  for (const Row& r : rows) {
    cd->text = "x";
    hud->_posText->text = "x";
    hud->_lastPosX = hud->_lastPosY = INT_MIN;
    Step(r.dt);
    SCOPED_TRACE(Time::time());
    EXPECT_EQ(cd->text != "x", r.polled);
    EXPECT_EQ(hud->_posText->text != "x", r.mapped);
  }
}

// ----- the follow camera's late step -----

class LateMonster final : public Monster {
 public:
  std::function<void()> onLate;
  void OnLateUpdate(float time) override {
    Monster::OnLateUpdate(time);
    if (onLate) onLate();
  }
};

class CameraLate : public actor_fixture::ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    CameraRelatedMgr::Instance().Clear();
    Ref<GameObject> cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    rig = GameObject::Create("CameraRoot");
    cam->transform()->SetParent(rig->transform(), false);
    follow = rig->AddComponent<AttachCamera>();
    anchor = GameObject::Create("anchor");
    follow->SetTarget(anchor->transform());
    // The passive skill the banner tip names.
    PassiveSkill banner;
    banner.Id = 1;
    banner.Name = "Banner";
    skills.passiveSkillDatas.Set(1, banner);
    DataManager::skillDataProvider = &skills;
    Frame();
  }
  void TearDown() override {
    DataManager::skillDataProvider = nullptr;
    CameraRelatedMgr::Instance().Clear();
    follow.Reset();
    ActorFixture::TearDown();
  }
  Ref<GameObject> rig, anchor;
  Ref<AttachCamera> follow;
  SkillDataProvider skills;
};

TEST_F(CameraLate, ActorsAndFloatTipsRunOncePerFrameAfterTheCameraMoved) {
  Ref<LateMonster> m = MakeRef<LateMonster>();
  ASSERT_TRUE(m->Init(ActorType::eMonster, 7, 1, 0));
  ActorMgr::AddActor(m.Get());
  Ref<PanelFloatTip> tip =
      PanelFloatTip::Show(FloatTipType::eFireSkill, Vector3(), Vector3(1, 0, 0), 1, NumTextType::eRed);
  ASSERT_TRUE(tip);
  const float begin = tip->mFloatCtx.beginTime, life = tip->mFloatCtx.endTime - begin;
  int calls = 0;
  Vector3 rootSeen, tipSeen;
  m->onLate = [&] {
    ++calls;
    rootSeen = rig->transform()->position();
    tipSeen = tip->mCurrPos;
  };
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    anchor->transform()->SetPosition(Vector3(static_cast<float>(i), 0, 0));
    const Vector3 tipBefore = tip->mCurrPos;
    calls = 0;
    Frame();
    // The registry's own late hook runs in the same frame and leaves the pass to the camera.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(rootSeen == Vector3(static_cast<float>(i), 1, 0))
        << "the actors see the camera where it ends the frame";
    EXPECT_TRUE(tipSeen == tipBefore) << "the tips run after the actors";
    EXPECT_NEAR(tip->mCurrPos.x, (Time::time() - begin) / life, 1e-5f) << "the tips advance to the frame's time";
  }
}

}  // namespace
