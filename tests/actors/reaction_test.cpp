// Floating tips of hits, misses and heals; death and revival; the flash and the dissolve.
#include "engine/Time.h"
#include "tests/actors/actor_fixture.h"
#include "tests/ui/float_tips.h"

using namespace actor_fixture;

namespace {

using AT = CustomActor::ActionType;

// Holds values copied out of a live tip, so a check never keeps a pointer into the panel. Tips()
// fills it by position, so the field order must match that initializer.
struct TipRecord {
  FloatTipType type;
  Vector3 pos, dir;
  int64_t num;
  NumTextType style;
  bool sign;
  float scale;
};

// Registered under the local player's id in the strike test, where being struck gives red numbers,
// and eBeiBaoji on a critical hit.
class LocalShowMonster : public Monster {
 public:
  bool UseLocalPlayerShow() override { return true; }
};

// Die is the longest clip at 2 seconds, which the death test has to outlast to show that the pose
// is held.
const char* kDieBody = R"({"components": [{"type": "Animation", "fields": {"clips": [
    {"name": "Idle", "length": 1}, {"name": "Hurt", "length": 0.5}, {"name": "Die", "length": 2}]}}],
  "children": [{"name": "followPos"}]})";
const char* kDieMount = R"({"components": [{"type": "Animation", "fields": {"clips": [{"name": "RideIdle", "length": 1}]}}],
  "children": [{"name": "ride"}]})";

// The list of tips lives outside the fixture, so it is emptied on both sides of each test and no
// count carries over.
class Reactions : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    float_tips::Clear();
  }
  void TearDown() override {
    float_tips::Clear();
    ActorFixture::TearDown();
  }
  // The local Ref ends on return; the raw pointer stays good because the registry holds its own
  // reference until the actor is removed.
  template <class T>
  T* Add(uint32_t id, ActorType type = ActorType::eMonster) {
    Ref<T> m = MakeRef<T>();
    m->Init(type, id, 1, 0);
    ActorMgr::AddActor(m.Get());
    return m.Get();
  }
  // Both pending loads, model 5 and model 0, are finished before the frame runs, so the caller
  // gets an actor whose animation can be queried at once.
  Monster* Body(uint32_t id) {
    Monster* a = Make(id);
    a->setModelId(5, false);
    Finish(MonsterAb(5), kDieBody);
    Finish(MonsterAb(0), kPlain);
    Frame();
    return a;
  }
  // The tips the float panel shows.
  static std::vector<TipRecord> Tips() {
    std::vector<TipRecord> tips;
    for (const PanelFloatTip* t : float_tips::Live())
      tips.push_back({t->mType, t->mStartPos, t->mDir, t->mNumber, t->mNumTextType, t->mShowSign, t->mScale});
    return tips;
  }
};

TEST_F(Reactions, HitTipsByTargetSponsorAndCriticality) {
  ActorMgr::localPlayerId = 10;
  CustomActor* local = Add<LocalShowMonster>(10);
  CustomActor* monster = Make(20);
  // Only the type passed to Init sets this one apart from an ordinary monster. It turns a normal
  // hit into eWuJiang in purple, while a critical hit looks the same as any other attacker's.
  CustomActor* general = Add<Monster>(30, ActorType::eWujiang);
  CustomActor* attacker = Make(40);
  local->SetPosition(Vector3(0, 0, 0));
  monster->SetPosition(Vector3(5, 0, 0));
  attacker->SetPosition(Vector3(5, 0, 5));
  general->SetPosition(Vector3(0, 0, 5));
  struct Case {
    CustomActor* target;
    CustomActor* sponsor;
    bool crit;
    FloatTipType type;
    NumTextType style;
  } cases[] = {
      {local, attacker, true, FloatTipType::eBeiBaoji, NumTextType::eRed},
      {local, attacker, false, FloatTipType::eNum, NumTextType::eRed},
      {monster, attacker, true, FloatTipType::eBaoji, NumTextType::eDeepYellow},
      {monster, attacker, false, FloatTipType::eNum, NumTextType::eYellow},
      {monster, general, false, FloatTipType::eWuJiang, NumTextType::ePurple},
      {monster, general, true, FloatTipType::eBaoji, NumTextType::eDeepYellow},
  };
  for (const Case& c : cases) {
    float_tips::Clear();
    c.target->Struck(c.sponsor, 123, c.crit, false, DamageSource::eStruck);
    ASSERT_EQ(Tips().size(), 1u);
    EXPECT_EQ(Tips()[0].type, c.type) << c.target->globalId() << "," << c.sponsor->globalId() << "," << c.crit;
    EXPECT_EQ(Tips()[0].style, c.style);
    EXPECT_EQ(Tips()[0].num, 123);
    // Tips fly from the sponsor towards the target: the monster at (5,0,0) struck from (5,0,5)
    // gives (0,0,-1), and struck by the general at (0,0,5) about (0.71,0,-0.71).
    Vector3 want = (c.target->GetPositon() - c.sponsor->GetPositon()).normalized();
    EXPECT_NEAR(Vector3::Distance(Tips()[0].dir, want), 0, 1e-5);
  }
  // Without a sponsor the tip flies against the facing.
  float_tips::Clear();
  monster->SetDirection(Vector3(0, 0, 1), true);
  monster->Struck(nullptr, 5, false, false, DamageSource::eDebuff);
  ASSERT_EQ(Tips().size(), 1u);
  EXPECT_NEAR(Vector3::Distance(Tips()[0].dir, Vector3(0, 0, -1)), 0, 1e-5);
}

TEST_F(Reactions, HitStunPlaysHurtExceptWhileRiding) {
  Monster* a = Body(1);
  a->Struck(nullptr, 1, false, true, DamageSource::eStruck);
  EXPECT_EQ(a->currentAction, AT::Hurt);
  // Ends the first Hurt; otherwise it could still be the current action at the final check and
  // hide what the second hit does.
  a->Recover();
  a->SetMountId(7);
  Finish(RideAb(7), kDieMount);
  Frame();
  // Without a loaded mount animation the second hit would not be testing the riding case at all.
  ASSERT_TRUE(a->m_MountAnimation);
  float_tips::Clear();
  a->Struck(nullptr, 1, false, true, DamageSource::eStruck);
  // Riding suppresses only the hurt action; the damage number still appears.
  EXPECT_EQ(Tips().size(), 1u);
  EXPECT_NE(a->currentAction, AT::Hurt);
}

TEST_F(Reactions, OtherTips) {
  ActorMgr::localPlayerId = 10;
  CustomActor* local = Make(10);
  CustomActor* other = Make(11);
  CustomActor* sponsor = Make(12);
  sponsor->SetPosition(Vector3(3, 0, 0));
  // Id 999 belongs to no actor, and a miss, block or absorb naming it shows no tip, whereas the
  // shield tip appears even with a null sponsor. In rows with count 0 the remaining columns are
  // fillers that are never compared.
  struct Case {
    std::function<void()> call;
    size_t count;
    FloatTipType type;
    int64_t num;
    NumTextType style;
    bool sign;
  } cases[] = {
      {[&] { local->OnMiss(12); }, 1, FloatTipType::eShanbi, 0, NumTextType::eRed, false},
      {[&] { other->OnMiss(12); }, 1, FloatTipType::eShanbi, 1, NumTextType::eRed, false},
      {[&] { other->OnMiss(999); }, 0, {}, 0, {}, false},
      {[&] { other->OnInvincible(12); }, 1, FloatTipType::eInvincible, 0, NumTextType::eRed, false},
      {[&] { other->OnInvincible(999); }, 0, {}, 0, {}, false},
      {[&] { other->OnXiShow(12, 77); }, 1, FloatTipType::eXiShou, 77, NumTextType::eBlue, false},
      {[&] { other->OnXiShow(999, 77); }, 0, {}, 0, {}, false},
      {[&] { other->OnHuDunDiKang(nullptr, 9); }, 1, FloatTipType::eCostHuDun, 9, NumTextType::eYellow, false},
      {[&] { other->OnRecover(40); }, 1, FloatTipType::eRecover, 40, NumTextType::eGreen, true},
      {[&] {
         other->SetVisible(false);
         other->OnRecover(40);
         other->SetVisible(true);
       },
       0, {}, 0, {}, false},
  };
  int i = 0;
  for (const Case& c : cases) {
    float_tips::Clear();
    c.call();
    // Has to be an ASSERT, since the checks below index the first tip.
    ASSERT_EQ(Tips().size(), c.count) << i;
    if (c.count) {
      EXPECT_EQ(Tips()[0].type, c.type) << i;
      EXPECT_EQ(Tips()[0].num, c.num) << i;
      EXPECT_EQ(Tips()[0].style, c.style) << i;
      EXPECT_EQ(Tips()[0].sign, c.sign) << i;
      EXPECT_EQ(Tips()[0].scale, 1.0f) << i;
    }
    ++i;
  }
}

TEST_F(Reactions, DeathPoseAndRevival) {
  Monster* a = Body(1);
  a->battleModule->IsDie = true;
  a->Die(0, true);
  EXPECT_EQ(a->currentAction, AT::Die);
  AnimationState* die = a->m_ActorAnimation->State("Die");
  // With true as the second argument the body is put straight into the final pose; with false,
  // below, the clip starts from time 0.
  EXPECT_FLOAT_EQ(die->normalizedTime(), 1.0f);
  a->Die(0, false);
  EXPECT_FLOAT_EQ(die->time, 0.0f);
  EXPECT_EQ(die->wrapMode, WrapMode::ClampForever);
  // Thirty frames of 0.1 seconds make 3 seconds, past the end of the 2 second clip, so only the
  // clamped wrap mode keeps the body lying there.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(a->currentAction, AT::Die);
  a->battleModule->IsDie = false;
  a->dissolve = 0.5f;
  a->OnReviviscent();
  EXPECT_EQ(a->currentAction, AT::Idle);
}

TEST_F(Reactions, FlashFadesAndRestarts) {
  Monster* a = Make(1);
  Ref<Material> m = MakeRef<Material>();
  // The material is added by hand, so no model has to load, and the test reads the shader values
  // through its own reference.
  a->charLightMaterials.push_back(m);
  a->setMaterialHighLight(1);
  Frame();
  EXPECT_NEAR(m->GetFloat("_HighLight"), 0.5f, 1e-5);
  // Restarting at 0.5 goes back to full strength at once, before any frame has run.
  a->setMaterialHighLight(1);
  EXPECT_FLOAT_EQ(m->GetFloat("_HighLight"), 1.0f);
  // Two frames at half a unit each bring it from 1 to 0; the third shows that it stays there and
  // does not go negative.
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(a->highLight, 0);
  EXPECT_EQ(m->GetFloat("_HighLight"), 0);
}

// At 0.1 seconds a frame, 1.5 seconds ends on frame 15, while zero and negative durations are over
// by the first. The cases share one actor and material, so each start also follows a finished
// dissolve.
TEST_F(Reactions, DissolveFinishesOnceAtItsTime) {
  Monster* a = Make(1);
  Ref<Material> m = MakeRef<Material>();
  a->charLightMaterials.push_back(m);
  struct Case {
    float duration;
    int finishFrame;
  } cases[] = {{1.5f, 15}, {0.0f, 1}, {-2.0f, 1}};
  for (const Case& c : cases) {
    int finished = 0, at = 0;
    a->startMaterialDissolve(c.duration, [&] { ++finished; });
    EXPECT_TRUE(m->IsKeywordEnabled("DISSOLVE_ON"));
    // Running ten frames past the longest case would expose a second call of the callback; at
    // keeps only the first frame on which it was seen.
    for (int f = 1; f <= 25; ++f) {
      Frame();
      if (finished && !at) at = f;
    }
    EXPECT_EQ(finished, 1) << c.duration;
    EXPECT_EQ(at, c.finishFrame) << c.duration;
    // The actor's own value returns to -1, its idle state, while the material keeps the fully
    // dissolved 1.
    EXPECT_EQ(a->dissolve, -1);
    EXPECT_EQ(m->GetFloat("_Dissolve"), 1.0f);
  }
}

}  // namespace
