// Float tips: their pools, start positions, float path and end.
#include "engine/Random.h"
#include "engine/Time.h"
#include "tests/actors/actor_fixture.h"
#include "ui/PanelFloatTip.h"

using namespace actor_fixture;

namespace {

class FloatTips : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    CameraRelatedMgr::Instance().Clear();
  }
  void TearDown() override {
    CameraRelatedMgr::Instance().Clear();
    ActorFixture::TearDown();
  }
};

TEST_F(FloatTips, StartPositionsAndPoolsFollowTheKind) {
  const Vector3 at(10, 0, 5), dir(1, 0, 0);
  struct Case {
    FloatTipType type;
    bool icon;
    // Draws the generator as the tip does and answers the expected start.
    std::function<Vector3()> expect;
  } cases[] = {
      {FloatTipType::eExp, true, [&] { return at; }},
      {FloatTipType::eFireSkill, true, [&] { return at; }},
      {FloatTipType::eRecover, false, [&] { return at + Vector3(0, Random::Range(2.0f, 2.5f), 0); }},
      {FloatTipType::eNum, false,
       [&] {
         Vector3 p = at + dir * Random::Range(0.5f, 1.0f);
         p.y += Random::Range(1.0f, 1.5f);
         return p;
       }},
      {FloatTipType::eBaoji, true,
       [&] {
         Vector3 p = at + dir * Random::Range(0.5f, 1.0f);
         p.y += Random::Range(1.0f, 1.5f);
         return p;
       }},
      {static_cast<FloatTipType>(40), false,
       [&] {
         Vector3 p = at + dir * Random::Range(0.5f, 1.0f);
         p.y += Random::Range(1.0f, 1.5f);
         return p;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_EQ(PanelFloatTip::IsIconType(c.type), c.icon);
    Random::InitState(42);
    const Vector3 expected = c.expect();
    Random::InitState(42);
    Ref<PanelFloatTip> tip = PanelFloatTip::Show(c.type, at, dir, -77, NumTextType::eBlue, true, 0.5f);
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->mStartPos == expected);
    EXPECT_TRUE(tip->mDir == dir);
    EXPECT_EQ(tip->mNumber, -77);
    EXPECT_EQ(tip->mNumTextType, NumTextType::eBlue);
    EXPECT_TRUE(tip->mShowSign);
    EXPECT_FLOAT_EQ(tip->mScale, 0.5f);
    // The short form shows no sign at scale 1.
    Ref<PanelFloatTip> plain = PanelFloatTip::Show(c.type, at, dir, 1, NumTextType::eRed);
    EXPECT_FALSE(plain->mShowSign);
    EXPECT_FLOAT_EQ(plain->mScale, 1);
    // Each tip goes back to the pool of its kind when it ends.
    PanelFloatTipPool& pool = c.icon ? PanelFloatTipPool::withIcon() : PanelFloatTipPool::noIcon();
    const int32_t idle = pool.pool.Count();
    tip->onDestroy();
    plain->onDestroy();
    EXPECT_EQ(pool.pool.Count(), idle + 2);
  }
}

TEST_F(FloatTips, TipsRiseAlongTheirDirectionAndEndOnTheirTime) {
  Frame();
  Ref<PanelFloatTip> tip = PanelFloatTip::Show(FloatTipType::eNum, Vector3(), Vector3(0, 0, 1), 5, NumTextType::eYellow);
  const float begin = tip->mFloatCtx.beginTime;
  EXPECT_FLOAT_EQ(begin, Time::time());
  // One second of float plus 0.102 to 0.298 s.
  EXPECT_GE(tip->mFloatCtx.endTime - begin, 1.1019f);
  EXPECT_LE(tip->mFloatCtx.endTime - begin, 1.2981f);
  tip->onUpdate(begin + 1.0f);
  EXPECT_NEAR((tip->mCurrPos - tip->mStartPos).z, 2.0f, 1e-4f);
  tip->onUpdate(begin + 0.5f);
  EXPECT_NEAR((tip->mCurrPos - tip->mStartPos).z, 2.0f * std::sin(0.25f * 3.14159265f), 1e-4f);
  // The registry ends it at its time; a second end does nothing.
  const int32_t idle = PanelFloatTipPool::noIcon().pool.Count();
  EXPECT_EQ(CameraRelatedMgr::Instance().LiveCount(), 1);
  CameraRelatedMgr::Instance().onUpdate(tip->mFloatCtx.endTime);
  EXPECT_EQ(CameraRelatedMgr::Instance().LiveCount(), 0);
  EXPECT_EQ(PanelFloatTipPool::noIcon().pool.Count(), idle + 1);
  tip->onDestroy();
  EXPECT_EQ(PanelFloatTipPool::noIcon().pool.Count(), idle + 1);
}

TEST_F(FloatTips, RegistryReusesTheLastFreedSlot) {
  auto& mgr = CameraRelatedMgr::Instance();
  Ref<PanelFloatTip> a = PanelFloatTip::Show(FloatTipType::eNum, Vector3(), Vector3(), 1, NumTextType::eRed);
  Ref<PanelFloatTip> b = PanelFloatTip::Show(FloatTipType::eNum, Vector3(), Vector3(), 2, NumTextType::eRed);
  Ref<PanelFloatTip> c = PanelFloatTip::Show(FloatTipType::eNum, Vector3(), Vector3(), 3, NumTextType::eRed);
  EXPECT_EQ(a->mIndex, 0);
  EXPECT_EQ(c->mIndex, 2);
  EXPECT_FALSE(mgr.RemoveFloatTipComp(1, a.Get()));  // the slot holds another tip
  EXPECT_FALSE(mgr.RemoveFloatTipComp(7, b.Get()));
  EXPECT_FALSE(mgr.RemoveFloatTipComp(1, nullptr));
  a->onDestroy();
  c->onDestroy();
  Ref<PanelFloatTip> d = PanelFloatTip::Show(FloatTipType::eNum, Vector3(), Vector3(), 4, NumTextType::eRed);
  EXPECT_EQ(d->mIndex, 2);
  Ref<PanelFloatTip> e = PanelFloatTip::Show(FloatTipType::eNum, Vector3(), Vector3(), 5, NumTextType::eRed);
  EXPECT_EQ(e->mIndex, 0);
  EXPECT_EQ(mgr.mFloatTipList.size(), 3u);
}

}  // namespace
