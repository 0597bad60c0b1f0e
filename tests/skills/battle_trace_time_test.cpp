// The battle module's added-time hook for a trace block: the trace row's effect runs and its
// answer stays in the context, while the block keeps the row's own time (0 is added).
#include "tests/skills/battle_fixture.h"

namespace {

using namespace battle_fixture;
using Game::Skill::BlockType;
using Game::Skill::SkillContext;

class TraceTime : public BattleFixture {};

TEST_F(TraceTime, TheTraceRowsEffectAnswerIsKeptAndNoTimeIsAdded) {
  auto* me = AddLocal(1);
  SkillPosture* p = AddPosture(10, 100, 0, {{1, Level(2)}}, true);
  // A trace start at 0.3 s whose row is a self move (its effect answers 1), and a member
  // 0.1 s into the trace block.
  auto start = std::make_unique<SkillTimePoint>();
  start->blockType = BlockType::START_NEWTIME;
  start->Time = 0.3f;
  start->actionType = static_cast<uint32_t>(SkillActionType::MoveSelf);
  start->value1.n.SetF(2);
  start->value2.n.SetF(4);
  auto member = std::make_unique<SkillTimePoint>();
  member->Time = 0.1f;
  start->Block = member.get();
  SkillTimePoint* startRow = start.get();
  p->TimePoints.push_back(std::move(start));
  p->TimePoints.push_back(std::move(member));

  // The hook itself, on a context at the trace row.
  Ref<SkillContext> c = Game::Skill::SkillContextPool::Get();
  c->EIP = startRow;
  c->ReturnValue = 0;
  EXPECT_EQ(me->battleModule->skillRunner.GetSkillTimePointAddTimeCallBack(c.Get(), nullptr), 0.0f);
  EXPECT_EQ(c->ReturnValue, 1);
  me->battleModule->StopAttack();

  // In a cast: the member fires 0.1 s after the trace row, not 1 s later.
  std::vector<float> fired;
  const float cast = Now();
  me->battleModule->skillRunner.TakeSkillTimePointEffectCallBack = [&](SkillContext*, CustomActor*) {
    fired.push_back(Now() - cast);
    return 0;
  };
  me->battleModule->StartRemoteAttack(Vector3(0, 0, 1), 10, 0, 1, 0);
  Wait(1.2f);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_NEAR(fired[0], 0.4f, 0.11f);
}

}  // namespace
