// The skill time-list runner driven through recording hooks over hand-built rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "skills/SkillTimeList.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace OvyraExtend::Game::Skill;
using OvyraEngine::Engine;
using OvyraEngine::Ref;
using OvyraEngine::Time;

struct Actor {
  uint32_t id = 0;
  uint32_t globalId() const { return id; }
};

using Runner = SkillTimeListRunner<Actor>;

// Rows owned by the test, each with a name for the call record.
class Rows {
 public:
  BaseSkillTimePoint* Add(const std::string& name, BlockType type, float time, uint16_t posture = 1) {
    rows_.push_back(std::make_unique<BaseSkillTimePoint>());
    BaseSkillTimePoint* r = rows_.back().get();
    r->blockType = type;
    r->Time = time;
    r->PostureId = posture;
    names_[r] = name;
    return r;
  }
  std::string Name(const BaseSkillTimePoint* r) const {
    auto it = names_.find(r);
    return it == names_.end() ? "?" : it->second;
  }

 private:
  std::vector<std::unique_ptr<BaseSkillTimePoint>> rows_;
  std::map<const BaseSkillTimePoint*, std::string> names_;
};

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OvyraEngine::Debug::SetEcho(false);
    Engine::Reset();
    SkillContextPool::Clear();
    SkillShareContextPool::Clear();
    for (Actor* a : {&caster, &seven, &eight}) actors[a->id] = a;
    runner.Setup(&caster);
    runner.GetActorCallBack = [this](uint32_t id) -> Actor* {
      auto it = actors.find(id);
      return it == actors.end() ? nullptr : it->second;
    };
    runner.CheckTargetCallBack = [this](SkillContext*, Actor* t) { return !rejected.count(t->id); };
    runner.TakeSkillTimePointEffectCallBack = [this](SkillContext* c, Actor* t) {
      Note("effect " + rows.Name(c->EIP) + " on " + std::to_string(t->id));
      return 0;
    };
    runner.TakeSkillTimePointConditionCallBack = [this](SkillContext* c, Actor*) {
      Note("if " + rows.Name(c->EIP));
      return condition;
    };
    runner.GetEffectCountCallBack = [this](SkillContext* c) {
      Note("count " + rows.Name(c->GroupCheck));
      return uint8_t{3};
    };
    runner.GetSkillTargetCallBack = [this](SkillContext* c, const auto&, const auto&, std::vector<Actor*>& out,
                                           uint8_t) {
      Note("targets " + rows.Name(c->GroupCheck));
      for (Actor* a : targets) out.push_back(a);
    };
    runner.TakeSkillTimePointGroupCallBack = [this](SkillContext*, BaseSkillTimePoint* row, Actor* t) {
      Note("check " + rows.Name(row) + " " + std::to_string(t->id));
      return t->id != refusedByCheck;
    };
    runner.GetSkillTimePointAddTimeCallBack = [this](SkillContext* c, Actor*) {
      Note("trace " + rows.Name(c->EIP));
      return addedTime;
    };
  }
  void TearDown() override {
    SkillContextPool::Clear();
    SkillShareContextPool::Clear();
  }

  void Note(const std::string& what) {
    char at[32];
    std::snprintf(at, sizeof at, "%.2f ", static_cast<double>(Elapsed()));
    calls.push_back(at + what);
  }
  float Elapsed() const { return Time::time() - start; }

  // A cast started now; the start lies a little before the clock so that due times computed
  // in float are reached by frames stepped in float.
  Ref<SkillShareContext> Cast(BaseSkillTimePoint* first, float speedUp = 1) {
    start = Time::time();
    Ref<SkillShareContext> share(new PostureSkillShareContext());
    share->StartTime = start - 0.0005f;
    share->SpeedUp = speedUp;
    Ref<SkillContext> c = SkillContextPool::Get();
    c->EIP = first;
    c->SetShareContext(share.Get());
    runner.Start(c);
    return share;
  }
  // Steps the clock to `at` seconds after the cast started and runs one pass.
  void RunAt(float at) {
    const float dt = start + at - Time::time();
    if (dt > 0) Engine::Frame(dt);
    runner.Run(0, std::nullopt, std::nullopt);
  }
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

  Actor caster{1}, seven{7}, eight{8};
  std::map<uint32_t, Actor*> actors;
  std::vector<Actor*> targets{&seven, &eight};
  std::set<uint32_t> rejected;
  uint32_t refusedByCheck = 0;
  bool condition = true;
  float addedTime = 0;
  float start = 0;
  Rows rows;
  Runner runner;
  std::vector<std::string> calls;
};

// The worked example: an effect row, a repeated group with a check row, and a camera row.
TEST_F(RunnerTest, WorkedExampleCallForCall) {
  auto* a = rows.Add("A", BlockType::NONE, 0.2f);
  auto* g = rows.Add("G", BlockType::GROUP, 0.5f);
  auto* check = rows.Add("C", BlockType::GROUP_CHECK, 0.5f);
  auto* e = rows.Add("E", BlockType::NONE, 0.6f);
  auto* close = rows.Add("X", BlockType::GROUP_END, 0);
  auto* k = rows.Add("K", BlockType::NONE, 1.0f);
  g->Repeat = 1;
  g->Interval = 0.3f;
  a->Next = g;
  g->Next = k;
  g->Block = check;
  check->Next = e;
  e->Next = close;
  refusedByCheck = 8;

  auto share = Cast(a);
  const std::vector<std::pair<float, std::vector<std::string>>> steps{
      {0.1f, {}},
      {0.2f, {"0.20 effect A on 1"}},
      {0.4f, {}},
      {0.5f, {"0.50 count G", "0.50 targets G", "0.50 check C 7", "0.50 check C 8"}},
      {0.55f, {}},
      {0.6f, {"0.60 effect E on 7"}},
      {0.7f, {}},
      {0.8f, {"0.80 count G", "0.80 targets G", "0.80 check C 7", "0.80 check C 8"}},
      {0.9f, {"0.90 effect E on 7"}},
      {1.0f, {"1.00 effect K on 1"}},
      {1.5f, {}},
  };
  for (const auto& [at, expected] : steps) {
    RunAt(at);
    EXPECT_EQ(Take(), expected) << "at S+" << at;
  }
  EXPECT_EQ(runner.PendingCount(), 0u);
  EXPECT_EQ(share->refCount, 0);
  EXPECT_EQ(SkillShareContextPool::Count(), 1);
}

// The group starts Repeat + 1 times, Interval × speed-up apart.
TEST_F(RunnerTest, GroupRepeatsAreSpacedByIntervalTimesSpeedUp) {
  struct Case {
    uint8_t repeat;
    float interval, speedUp;
    std::vector<float> starts;
  };
  const std::vector<Case> cases{{0, 0.5f, 1, {0}}, {2, 0.5f, 2, {0, 1, 2}}, {1, 0.25f, 1, {0, 0.25f}}};
  for (const auto& c : cases) {
    Engine::Reset();
    Runner r;
    r.Setup(&caster);
    std::vector<float> offsets;
    r.GetSkillTargetCallBack = [&](SkillContext* ctx, const auto&, const auto&, std::vector<Actor*>&, uint8_t) {
      offsets.push_back(ctx->TimeOffset);
    };
    Rows local;
    auto* g = local.Add("G", BlockType::GROUP, 0);
    auto* body = local.Add("B", BlockType::GROUP_CHECK, 0);
    g->Block = body;
    g->Repeat = c.repeat;
    g->Interval = c.interval;
    Ref<SkillShareContext> share(new SkillShareContext());
    share->SpeedUp = c.speedUp;
    auto ctx = SkillContextPool::Get();
    ctx->EIP = g;
    ctx->SetShareContext(share.Get());
    r.Start(ctx);
    for (int f = 0; f < 40; ++f) {
      r.Run(0, std::nullopt, std::nullopt);
      Engine::Frame(0.125f);
    }
    EXPECT_EQ(offsets, c.starts) << "repeat " << int(c.repeat);
    EXPECT_EQ(share->refCount, 0);
  }
}

// A chain whose later rows are earlier in time runs them all in one pass, and two due
// contexts run in the order they were scheduled.
TEST_F(RunnerTest, DueRowsRunInOnePassAndDueContextsInListOrder) {
  auto* a = rows.Add("A", BlockType::NONE, 0.3f);
  auto* b = rows.Add("B", BlockType::NONE, 0.2f);
  auto* c = rows.Add("C", BlockType::NONE, 0.1f);
  a->Next = b;
  b->Next = c;
  auto* x = rows.Add("X", BlockType::NONE, 0.1f);
  Cast(a);
  Cast(x);
  RunAt(0.3f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"0.30 effect A on 1", "0.30 effect B on 1", "0.30 effect C on 1",
                                              "0.30 effect X on 1"}));
  EXPECT_EQ(runner.PendingCount(), 0u);
}

// BreakPosture ends the main contexts of that posture only; a trace block goes on.
TEST_F(RunnerTest, BreakPostureSparesTraceContextsAndOtherPostures) {
  auto* st = rows.Add("ST", BlockType::START_NEWTIME, 0.1f, 5);
  auto* t1 = rows.Add("T1", BlockType::NONE, 0.2f, 5);
  auto* ee = rows.Add("EE", BlockType::END_NEWTIME, 0.2f, 5);
  auto* later = rows.Add("L", BlockType::NONE, 0.5f, 5);
  auto* other = rows.Add("O", BlockType::NONE, 0.5f, 6);
  st->Block = t1;
  t1->Next = ee;
  st->Next = later;
  addedTime = 0.1f;
  auto share = Cast(st);
  Cast(other);
  RunAt(0.1f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"0.10 trace ST"}));
  runner.BreakPosture(5);
  // The trace row's own time and the added time shift its block: 0.1 + 0.1 + 0.2.
  RunAt(0.39f);
  EXPECT_EQ(Take(), std::vector<std::string>{});
  RunAt(0.4f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"0.40 effect T1 on 1"}));
  RunAt(0.5f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"0.50 effect O on 1"}));
  EXPECT_EQ(runner.PendingCount(), 0u);
  EXPECT_EQ(share->refCount, 0);
}

// A group whose body holds only check rows starts nothing, whatever the checks answer.
TEST_F(RunnerTest, GroupOfOnlyCheckRowsStartsNothing) {
  auto* g = rows.Add("G", BlockType::GROUP, 0.1f);
  auto* c1 = rows.Add("C1", BlockType::GROUP_CHECK, 0.1f);
  auto* c2 = rows.Add("C2", BlockType::GROUP_CHECK, 0.1f);
  g->Block = c1;
  c1->Next = c2;
  auto share = Cast(g);
  RunAt(0.1f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"0.10 count G", "0.10 targets G", "0.10 check C1 7", "0.10 check C2 7",
                                              "0.10 check C1 8", "0.10 check C2 8"}));
  EXPECT_EQ(runner.PendingCount(), 0u);
  EXPECT_EQ(share->refCount, 0);
}

// The IF context goes on after the block at its own time; the branch, timed on the same
// base, ends at its ELSE or END row.
TEST_F(RunnerTest, IfForksItsBranchAndGoesOnAtItsOwnTime) {
  for (bool answer : {true, false}) {
    Engine::Reset();
    Take();
    condition = answer;
    Rows local;
    auto* iff = local.Add("IF", BlockType::IF, 0.1f);
    auto* yes = local.Add("Y", BlockType::NONE, 0.3f);
    auto* es = local.Add("ES", BlockType::ELSE, 0.3f);
    auto* no = local.Add("N", BlockType::NONE, 0.2f);
    auto* ed = local.Add("ED", BlockType::END, 0.2f);
    auto* after = local.Add("A", BlockType::NONE, 0.25f);
    iff->TrueBlock = yes;
    yes->Next = es;
    iff->FalseBlock = no;
    no->Next = ed;
    iff->Next = after;
    std::swap(rows, local);
    auto share = Cast(iff);
    RunAt(0.1f);
    RunAt(0.2f);
    RunAt(0.25f);
    RunAt(0.3f);
    const std::vector<std::string> expected =
        answer ? std::vector<std::string>{"0.10 if IF", "0.25 effect A on 1", "0.30 effect Y on 1"}
               : std::vector<std::string>{"0.10 if IF", "0.20 effect N on 1", "0.25 effect A on 1"};
    EXPECT_EQ(Take(), expected) << answer;
    EXPECT_EQ(runner.PendingCount(), 0u);
    EXPECT_EQ(share->refCount, 0);
    std::swap(rows, local);
  }
}

// A target context ends when its target is gone or fails the target check; the rest go on.
TEST_F(RunnerTest, TargetContextsEndWhenTheTargetGoesOrFailsTheCheck) {
  auto* g = rows.Add("G", BlockType::GROUP, 0.1f);
  auto* e = rows.Add("E", BlockType::NONE, 0.2f);
  auto* f = rows.Add("F", BlockType::NONE, 0.3f);
  g->Block = e;
  e->Next = f;
  auto share = Cast(g);
  RunAt(0.1f);
  actors.erase(8);
  RunAt(0.2f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"0.20 count G", "0.20 targets G", "0.20 effect E on 7"}));
  rejected.insert(7);
  RunAt(0.3f);
  EXPECT_EQ(Take(), std::vector<std::string>{});
  EXPECT_EQ(runner.PendingCount(), 0u);
  EXPECT_EQ(share->refCount, 0);
}

// Forks whose link is none are refused: no context without a row. A group or trace block
// without rows is logged; the empty branch of an IF (one without ELSE) is ordinary data.
TEST_F(RunnerTest, ForksWithoutARowAreRefused) {
  OvyraTest::LogCapture log;
  condition = false;
  auto* iff = rows.Add("IF", BlockType::IF, 0.1f);
  auto* g = rows.Add("G", BlockType::GROUP, 0.1f);
  auto* st = rows.Add("ST", BlockType::START_NEWTIME, 0.1f);
  auto* k = rows.Add("K", BlockType::NONE, 0.1f);
  iff->TrueBlock = k;  // the false branch has no row
  iff->Next = g;
  g->Repeat = 3;
  g->Next = st;
  st->Next = k;
  auto share = Cast(iff);
  RunAt(0.1f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"0.10 if IF", "0.10 trace ST", "0.10 effect K on 1"}));
  EXPECT_EQ(log.CountContaining("has no row to run"), 2);
  EXPECT_EQ(log.CountContaining("IF branch"), 0);
  EXPECT_EQ(runner.PendingCount(), 0u);
  EXPECT_EQ(share->refCount, 0);
  EXPECT_EQ(SkillShareContextPool::Count(), 1);

  // A start with no row is refused too, and its shared context still comes back.
  Ref<SkillShareContext> other(new SkillShareContext());
  auto c = SkillContextPool::Get();
  c->SetShareContext(other.Get());
  runner.Start(c);
  EXPECT_EQ(log.CountContaining("a context without a row is not started"), 1);
  EXPECT_EQ(runner.PendingCount(), 0u);
  EXPECT_EQ(other->refCount, 0);
  EXPECT_EQ(SkillShareContextPool::Count(), 2);
}

// Every shared context goes back to its pool exactly once: at the end of a cast, at a
// break, and when the runner goes with contexts still scheduled.
TEST_F(RunnerTest, SharedContextsReturnToTheirPoolExactlyOnce) {
  auto* g = rows.Add("G", BlockType::GROUP, 0.1f, 3);
  auto* e = rows.Add("E", BlockType::NONE, 0.2f, 3);
  g->Block = e;
  g->Repeat = 2;
  g->Interval = 0.1f;
  auto ended = Cast(g);
  RunAt(0.5f);
  auto broken = Cast(g);
  RunAt(0.1f);
  runner.BreakPosture(3);  // the second cast's group contexts, due later, end here
  RunAt(1.0f);
  auto left = Cast(g);
  {
    Runner gone;
    gone.Setup(&caster);
    auto c = SkillContextPool::Get();
    c->EIP = g;
    c->SetShareContext(left.Get());
    gone.Start(c);
  }
  EXPECT_EQ(ended->refCount, 0);
  EXPECT_EQ(broken->refCount, 0);
  EXPECT_EQ(SkillShareContextPool::Count(), 2);
  runner.BreakPosture(3);
  EXPECT_EQ(left->refCount, 0);
  EXPECT_EQ(SkillShareContextPool::Count(), 3);
  std::set<SkillShareContext*> back;
  for (int i = 0; i < 3; ++i) back.insert(SkillShareContextPool::Get().Get());
  EXPECT_EQ(back, (std::set<SkillShareContext*>{ended.Get(), broken.Get(), left.Get()}));
  EXPECT_FALSE(SkillShareContextPool::Get());  // empty: none, not a new one
}

// Release with a count of 0 is refused and the count stays 0; the context pool makes new
// contexts when empty and resets those put back.
TEST(SkillPools, ReleaseAtZeroIsRefusedAndPutResets) {
  OvyraTest::LogCapture log;
  Ref<SkillShareContext> s(new SkillShareContext());
  s->AddRef();
  EXPECT_TRUE(s->Release());
  EXPECT_FALSE(s->Release());
  EXPECT_EQ(s->refCount, 0);
  EXPECT_EQ(log.Count(OvyraEngine::LogType::Assert), 1);

  SkillContextPool::Clear();
  SkillShareContextPool::Clear();
  auto c = SkillContextPool::Get();
  ASSERT_TRUE(c);
  BaseSkillTimePoint row;
  c->EIP = &row;
  c->GroupCheck = &row;
  c->TargetCheck = &row;
  c->TargetGlobalId = 9;
  c->ReturnValue = 4;
  c->TimeOffset = 1;
  c->ExecuteTime = 2;
  c->SetShareContext(s.Get());
  EXPECT_EQ(s->refCount, 1);
  SkillContext* raw = c.Get();
  SkillContextPool::Put(std::move(c));
  EXPECT_EQ(s->refCount, 0);
  EXPECT_EQ(SkillShareContextPool::Count(), 1);
  auto again = SkillContextPool::Get();
  EXPECT_EQ(again.Get(), raw);
  EXPECT_FALSE(again->EIP || again->GroupCheck || again->TargetCheck || again->ShareContext());
  EXPECT_EQ(again->TargetGlobalId, 0u);
  EXPECT_EQ(again->ReturnValue, 0);
  EXPECT_EQ(again->TimeOffset, 0);
  EXPECT_EQ(again->ExecuteTime, 0);

  again->SetShareContext(nullptr);
  EXPECT_EQ(log.CountContaining("cannot be set to none"), 1);
  SkillContextPool::Clear();
  SkillShareContextPool::Clear();
}

// A hook that breaks the posture being run (a hit on the caster itself) ends that posture's
// contexts, the running one included, without the walk losing its place.
TEST_F(RunnerTest, AHookBreakingThePostureDuringAPassEndsItsContexts) {
  auto* a = rows.Add("A", BlockType::NONE, 0.1f, 1);
  auto* b = rows.Add("B", BlockType::NONE, 0.1f, 1);
  auto* x = rows.Add("X", BlockType::NONE, 0.5f, 1);
  auto* y = rows.Add("Y", BlockType::NONE, 0.1f, 2);
  a->Next = b;
  auto share = Cast(a);
  Cast(x);
  Cast(y);
  auto record = runner.TakeSkillTimePointEffectCallBack;
  runner.TakeSkillTimePointEffectCallBack = [&](SkillContext* c, Actor* t) {
    record(c, t);
    if (c->EIP == a) runner.BreakPosture(1);
    return 0;
  };
  RunAt(0.1f);
  RunAt(0.5f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"0.10 effect A on 1", "0.10 effect Y on 1"}));
  EXPECT_EQ(runner.PendingCount(), 0u);
  EXPECT_EQ(share->refCount, 0);
  EXPECT_EQ(SkillShareContextPool::Count(), 3);
}

// A moved runner runs its contexts in its new place; a runner moved over gives its own back.
TEST_F(RunnerTest, AMovedRunnerKeepsItsContexts) {
  auto* a = rows.Add("A", BlockType::NONE, 0.1f);
  auto kept = Cast(a);
  RunAt(0);
  Runner moved(std::move(runner));
  Runner other;
  Ref<SkillShareContext> dropped(new SkillShareContext());
  auto c = SkillContextPool::Get();
  c->EIP = a;
  c->SetShareContext(dropped.Get());
  other.Start(c);
  other = std::move(moved);
  EXPECT_EQ(dropped->refCount, 0);
  RunAt(0.1f);  // the fixture's runner was moved from: it has nothing left to run
  EXPECT_EQ(Take(), std::vector<std::string>{});
  other.Run(0, std::nullopt, std::nullopt);
  EXPECT_EQ(Take(), (std::vector<std::string>{"0.10 effect A on 1"}));
  EXPECT_EQ(other.PendingCount(), 0u);
  EXPECT_EQ(kept->refCount, 0);
  EXPECT_EQ(SkillShareContextPool::Count(), 2);
}

}  // namespace
