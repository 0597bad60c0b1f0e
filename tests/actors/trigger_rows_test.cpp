// Scene-trigger models (late arrival, validity, placement) and the jump rows of the trigger
// table, with the rows that cannot be represented.
#include "tests/actors/actor_fixture.h"

#include "engine/core/Exception.h"

using namespace actor_fixture;

namespace {

// The x of 10.9 is deliberately fractional: the placement test expects the model at x 10, so the
// fraction is cut off and not rounded to 11.
TriggerInfo Row(int32_t id, uint16_t res, bool inactive) {
  TriggerInfo t;
  t.nId = id;
  t.nShowRes = res;
  t.bDisableOnInit = inactive;
  t.fDirDeg = 90;
  t.SetRect(10.9f, 20, 4, 4);
  return t;
}

using TriggerModels = ActorFixture;
// The prefab path for model number 7, which is padded to five digits in the file name.
const char* kOther7 = "Props/Prefabs/Character/Other/00007.prefab";

// Init requests the model and Destroy comes before the load is finished. The late arrival must
// neither appear on the trigger nor keep a reference, or the cache entry could never fall back to
// 0.
TEST_F(TriggerModels, ATriggerGoneBeforeItsModelNeverShowsItAndTheCountReturns) {
  ActorMgr::TriggerObject t(Row(1, 7, false));
  t.Init();
  t.Destroy();
  Finish(kOther7, kPlain);
  mgr->UpdateReadyModel();
  EXPECT_FALSE(t.Model());
  EXPECT_EQ(mgr->GetModelCache(kOther7)->RefCount, 0);
}

TEST_F(TriggerModels, ModelSitsOnTheCentreTurnedAndFollowsValidity) {
  ActorMgr::TriggerObject t(Row(1, 7, true));
  t.Init();
  Finish(kOther7, kPlain);
  mgr->UpdateReadyModel();
  ASSERT_TRUE(t.Model());
  // A trigger that starts disabled still gets its model, placed and turned but inactive; SetValid
  // later only has to switch it on.
  EXPECT_FALSE(t.Model()->activeSelf());
  EXPECT_EQ(t.Model()->transform()->position(), Vector3(10, 0, 20));
  EXPECT_EQ(t.Model()->transform()->rotation(), Quaternion::Euler(0, 90, 0));
  t.SetValid(true);
  EXPECT_TRUE(t.Model()->activeSelf());
  EXPECT_TRUE(t.IsValid());
  Ref<GameObject> model(t.Model());
  t.Destroy();
  EXPECT_EQ(mgr->GetModelCache(kOther7)->RefCount, 0);
  // Destroy hands the model back to the cache's free list for reuse, so the count drops to 0 while
  // one free object remains.
  EXPECT_EQ(mgr->GetModelCache(kOther7)->Frees->Count(), 1);

  // A row without a model asks for none.
  ActorMgr::TriggerObject none(Row(3, 0, false));
  none.Init();
  EXPECT_TRUE(pending.empty());
}

// A row has 15 pieces: type, three points, three clips, two areas. In the first case the second
// point is all zero, so posSize stops at 1 although (7,8,9) follows, and the last point is x and z
// of (1,2,3). Clips are cut toward zero, 2.7 to 2 and -2.9 to -2, and a 0 becomes 1. destPos keeps
// all three points whatever posSize says, and pieces past the fifteenth are ignored.
TEST(TriggerRows, JumpPiecesBecomePointsClipsAndAreas) {
  struct Case {
    const char* data;
    uint8_t posSize;
    Vector2 last;
    std::array<int32_t, 3> up;
    int32_t from, dest;
  } cases[] = {
      {"4;1;2;3;0;0;0;7;8;9;0;2.7;3;5;6", 1, Vector2(1, 3), {1, 2, 3}, 5, 6},
      {"4;1;2;3;4;5;6;7;8;9;1;1;1;0;1", 3, Vector2(7, 9), {1, 1, 1}, 0, 1},
      {"4;0;0;0;4;5;6;7;8;9;-2.9;1;1;2;1;extra", 0, Vector2(0, 0), {-2, 1, 1}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    TriggerInfo t;
    t.SetData(c.data);
    std::string why;
    ASSERT_TRUE(t.SetJumpData(why)) << why;
    EXPECT_EQ(t.posSize, c.posSize);
    EXPECT_EQ(t.lastDestPos, c.last);
    EXPECT_EQ(t.destPos.size(), 3u);
    EXPECT_EQ((std::array<int32_t, 3>{t.tJumpUpIndex[0], t.tJumpUpIndex[1], t.tJumpUpIndex[2]}), c.up);
    EXPECT_EQ(t.fromArea, c.from);
    EXPECT_EQ(t.destArea, c.dest);
  }
  // In turn: one piece short, a letter in a point, a clip that is not a number, and the type
  // alone. Each must fail and give a reason.
  for (const char* bad : {"4;1;2;3;0;0;0;7;8;9;0;2.7;3;5", "4;1;2;3;0;0;x;7;8;9;0;2.7;3;5;6", "4;1;2;3;0;0;0;7;8;9;0;nan;3;5;6",
                          "4"}) {
    TriggerInfo t;
    t.SetData(bad);
    std::string why;
    EXPECT_FALSE(t.SetJumpData(why)) << bad;
    EXPECT_FALSE(why.empty());
  }
}

// Row 2 stops after its first point and is dropped with one error. Row 3 has type 2, so its short
// data is no fault and it stays, directly behind row 1.
TEST(TriggerRows, TheTableLeavesOutAJumpRowItCannotReadAndKeepsTheRest) {
  Ref<CSVDocument> doc = MakeRef<CSVDocument>();
  ASSERT_TRUE(doc->LoadFromString("nId:i32,nSceneId:i32,fPosX:f32,fPosZ:f32,fWidth:f32,fHeight:f32,sData\n"
                                  "1,1001,0,0,2,2,4;1;2;3;0;0;0;7;8;9;0;2.7;3;5;6\n"
                                  "2,1001,5,5,2,2,4;1;2;3\n"
                                  "3,1001,9,9,2,2,2;17\n",
                                  true));
  std::vector<std::string> errors;
  int id = Debug::AddLogHandler([&](const std::string& m, const std::string&, LogType t) {
    if (t == LogType::Error) errors.push_back(m);
  });
  NPCDataProvider p;
  p.loadSceneTrigger(doc);
  // The handler captures the local errors vector by reference, so it must be removed before the
  // test ends.
  Debug::RemoveLogHandler(id);
  const auto* rows = p.GetSceneTriggers(1001);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].posSize, 1);
  EXPECT_EQ((*rows)[1].nId, 3);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("sceneTrigger row 2"), std::string::npos);
}

}  // namespace
