/*
 * Checks what an actor shows and where it stands: head title, bars and talk bubble, height on the
 * walk grid, facing, click selection, collider, battle mode and bones. The tests drive an actor
 * through its own methods and read the outcome from its title, its bubble, its fields or the calls
 * counted in a Lua state. Frame steps time by a tenth of a second, which moves talk and delayed
 * destruction on. Where a test puts a local table or script state behind a global pointer or hook,
 * that swap has to end before the local object does.
 */
#include <cmath>

#include <lua.hpp>

#include "actor_fixture.h"
#include "framework/DataManager.h"
#include "scene/SceneDataProvider.h"
#include "framework/Util.h"
#include "net/LogicManager.h"
#include "script_bridge/KorvalithState.h"
#include "scene/MateScene.h"
#include "tests/scene/WalkGridFixture.h"
#include "tests/support/Scoped.h"

namespace {

using namespace actor_fixture;

class HeadPlace : public ActorFixture {};

TEST_F(HeadPlace, NamesLinesAndPlainText) {
  Monster* m = Make(5);
  HeadTitleController* t = m->headTitleComp.Get();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->nameColor, "0xFEF0CB");
  m->SetName("Wu", "Clan", "Hero");
  EXPECT_TRUE(t->unionVisible);
  EXPECT_TRUE(t->celebrityVisible);
  // The celebrity line sits at 0 while the union line is shown and at -25 once that line is gone.
  EXPECT_EQ(t->celebrityOffPos.y, 0);
  m->SetName("Wu");
  EXPECT_EQ(m->title, "");
  EXPECT_FALSE(t->unionVisible);
  EXPECT_FALSE(t->celebrityVisible);
  EXPECT_EQ(t->celebrityOffPos.y, -25);
  t->sMilitaryName = "[General]";
  // The '<' is escaped so that the name cannot act as markup, the stray byte 0xFF is not valid
  // UTF-8 and becomes the replacement character U+FFFD, and the military name follows at the end.
  m->SetName("<color=red>x\xff");
  EXPECT_EQ(t->nameText, "&lt;color=red>x\xEF\xBF\xBD[General]");
}

TEST_F(HeadPlace, HitPointAndShieldBars) {
  Monster* m = Make(5);
  HeadTitleController* t = m->headTitleComp.Get();
  m->InitHpInfo(0, 100);
  EXPECT_EQ(t->hpBarSprite, "hpBar2");
  EXPECT_EQ(t->hpBarValue, 0);
  // 1 of 100 would be 0.01, but the bar shows 0.035 so that a sliver stays; 0 points give a true
  // 0.
  m->UpdateHpInfo(1, 100);
  EXPECT_FLOAT_EQ(t->hpBarValue, 0.035f);
  m->UpdateHpInfo(50, 0);
  EXPECT_EQ(t->maxHp, 100);
  EXPECT_FLOAT_EQ(t->hpBarValue, 0.5f);
  t->showType |= HeadTitleController::kShowHuDun;
  m->UpdateHuDunInfo(5, 10);
  EXPECT_TRUE(t->huDunBarVisible);
  m->UpdateHuDunInfo(0, 0);
  m->UpdateHuDunInfo(10, 0);
  EXPECT_FALSE(t->huDunBarVisible);
  // Reset lets go of the title, so t is not read after this.
  m->Reset();
  EXPECT_EQ(m->HeaderHeight(), 2u);
  EXPECT_EQ(m->GetHeadTransform(), nullptr);
  m->UpdateHpInfo(1, 2);  // no title: nothing happens
}

TEST_F(HeadPlace, TitleOffsetByKind) {
  OvyraTest::ScopedValue globals(DataManager::globalDataProvider, std::make_unique<GlobalDataProvider>());
  // The player adds this height, 2 + 0.3 = 2.3, while the monster stays at 2.
  DataManager::globalDataProvider->dicGlobalInfo["fPlayNameAddHeight"].DoubleValue = 0.3;
  Player* p = Make<Player>(6, ActorType::ePlayer);
  Monster* m = Make(7);
  p->RefreshHeadTitleOffsetPos(2);
  m->RefreshHeadTitleOffsetPos(2);
  EXPECT_NEAR(p->headTitleComp->offsetPos.y, 2.3f, 1e-5);
  EXPECT_EQ(m->headTitleComp->offsetPos, Vector3(0, 2, 0));
}

TEST_F(HeadPlace, TalkBubbleFollowsTitleAndRepeats) {
  Monster* m = Make(5);
  EXPECT_EQ(m->GetTalkController(false), nullptr);
  // One second shown, one second of pause and a count of 0, which means endless. The later call
  // asks for two showings of half a second, done within 12 frames.
  m->Say("hi", 1, 1, 0, 0);
  TalkController* talk = m->GetTalkController(false);
  ASSERT_NE(talk, nullptr);
  EXPECT_TRUE(talk->attachedToTitle);
  EXPECT_EQ(talk->anchoredPosition.x, 53);
  m->ShowHeadInfo(false);
  EXPECT_FALSE(talk->attachedToTitle);
  for (int i = 0; i < 100; ++i) Frame();  // 10 s: still repeating
  // Displays began again at 2.1, 4.2, 6.3 and 8.4 s (the first frame after each pause).
  EXPECT_EQ(talk->sayCount, TalkController::kEndlessCount - 4);
  m->Say("two", 0.5f, 0, 2, 0);
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(talk->sayCount, 0);
  EXPECT_FALSE(talk->Saying());
  EXPECT_FALSE(talk->visible);
}

TEST_F(HeadPlace, PlacementOnTheWalkGrid) {
  // Ground under one cell only; no fallback heights.
  OvyraTools::Block::Plan plan(64, 64, NAN);
  plan.AddQuad(12, 40, 13, 41, 1.5f, 1.5f);
  auto grid = OvyraTest::LoadGrid(plan);
  ASSERT_TRUE(grid);
  LogicManager::MateScene = grid;
  Monster* m = Make(5);
  m->SetPosition(12.5f, 40);
  EXPECT_EQ(m->GetPositon(), Vector3(12.5f, 1.5f, 40));
  // A height other than 0 is taken as given; 0 asks the grid.
  m->SetPosition(Vector3(12.5f, 3.2f, 40));
  EXPECT_FLOAT_EQ(m->GetPositon().y, 3.2f);
  m->SetPosition(Vector3(12.5f, 0, 40));
  EXPECT_FLOAT_EQ(m->GetPositon().y, 1.5f);
  // No height anywhere around: the current height stays.
  m->SetPosition(Vector3(50, 0, 50));
  EXPECT_FLOAT_EQ(m->GetPositon().y, 1.5f);
  EXPECT_EQ(m->GetPlanePositon(), Vector2(50, 50));
}

TEST_F(HeadPlace, WalkGridHeightsAndLines) {
  OvyraTools::Block::Plan plan(8, 8, NAN);
  plan.AddQuad(2, 2, 3, 3, 4, 4);
  plan.AddQuad(5, 5, 6, 6, 1, 1);
  plan.AddQuad(5, 6, 6, 7, 3, 3);
  plan.Block(4, 0);
  auto grid = OvyraTest::LoadGrid(plan);
  ASSERT_TRUE(grid);
  MateScene& g = *grid;
  // The second point has no ground of its own and takes the mean of the neighbours that have, (1 +
  // 3) / 2 = 2. The third has none around it and gets the default 9.
  struct Case {
    float x, z, def, want;
  } cases[] = {{2.5f, 2.5f, 9, 4}, {4.5f, 5.5f, 9, 2}, {0.5f, 7.5f, 9, 9}};
  for (auto& c : cases) EXPECT_FLOAT_EQ(g.GetPositionHeight(c.x, c.z, c.def), c.want) << c.x << "," << c.z;
  EXPECT_TRUE(std::isnan(g.GetPositionHeight(0.5f, 7.5f, NAN)));  // stored value is NaN too
  EXPECT_TRUE(g.IsBlock(static_cast<uint32_t>(-1), 0, false));
  EXPECT_FALSE(g.IsBlock(0, 0, false));
  Vector3 last;
  // Both lines return true, so only last tells them apart. The first stops at cell 3, just before
  // the blocked cell 4; the second reaches its exact end.
  EXPECT_TRUE(g.BresenhamLine(Vector3(0.5f, 0, 0.5f), Vector3(7.5f, 0, 0.5f), last, false));
  EXPECT_EQ(last, Vector3(3, 0, 0));
  EXPECT_TRUE(g.BresenhamLine(Vector3(0.5f, 0, 1.5f), Vector3(7.5f, 0, 1.5f), last, false));
  EXPECT_EQ(last, Vector3(7.5f, 0, 1.5f));
}

TEST_F(HeadPlace, FacingAndMoveInfo) {
  Monster* m = Make(5);
  m->SetDirection(Vector3(1, 0, 0), true);
  m->SetDirection(Vector3(0, 5, 1), true);
  EXPECT_NEAR(m->GetForward().z, 1, 1e-5);
  m->_rotating = true;
  // A zero direction gives no new facing but still ends a turn in progress.
  m->SetDirection(Vector3(0, 0, 0), true);
  EXPECT_NEAR(m->GetForward().z, 1, 1e-5);
  EXPECT_FALSE(m->IsRotating());
  // Without the immediate flag only the target is stored and the turn started; the facing itself
  // has not changed yet.
  m->SetDirection(Vector3(1, 0, 0), false);
  EXPECT_NEAR(m->GetForward().z, 1, 1e-5);
  EXPECT_TRUE(m->IsRotating());
  EXPECT_EQ(m->_targetDir, Vector3(1, 0, 0));

  ActorMoveInfo info;
  info.startX = 1, info.startY = 2, info.endX = 5, info.endY = 6;
  // A static move puts the actor at the end point, a moving one at the start with the end as
  // target. The Y of the move is the world's z.
  info.moveType = ActorMoveInfo::MoveType::eStatic;
  m->SetMoveInfo(info);
  EXPECT_EQ(m->GetPlanePositon(), Vector2(5, 6));
  EXPECT_FALSE(m->IsRemoteRunning);
  info.moveType = ActorMoveInfo::MoveType::eMoving;
  m->SetMoveInfo(info);
  EXPECT_EQ(m->GetPlanePositon(), Vector2(1, 2));
  EXPECT_TRUE(m->IsRemoteRunning);
  EXPECT_EQ(m->_targetPoint.x, 5);
  EXPECT_EQ(m->_targetPoint.z, 6);
}

TEST_F(HeadPlace, ClickWhileLockedOnAnotherOnlyNotifies) {
  ActorMgr::localPlayerId = 1;
  auto* local = Make<LocalPlayer>(1, ActorType::ePlayer);
  Monster* a = Make(2);
  Monster* b = Make(3);
  Hunting(local, {a, b});
  local->SetLockTargetId(a->globalId());  // the lock selects its actor first
  b->onMouseDown();
  EXPECT_EQ(ActorMgr::SelectedTarget, a->globalId());
  EXPECT_EQ(local->skillTargetId, a->globalId());
  a->onMouseDown();
  EXPECT_EQ(ActorMgr::SelectedTarget, a->globalId());
  EXPECT_EQ(local->skillTargetId, a->globalId());
  EXPECT_TRUE(local->lockTarget);
  a->battleModule->IsDie = true;
  EXPECT_EQ(local->GetLockTargetId(), 0u);  // a dead lock does not hold
}

TEST_F(HeadPlace, ColliderSpansTheScaledBody) {
  struct Tall : Monster {
    float GetBodyHeight() override { return 2; }
    float GetBodyScale() override { return 0.5f; }
  };
  Ref<Tall> t = MakeRef<Tall>();
  t->Init(ActorType::eMonster, 9, 1, 0);
  EXPECT_EQ(t->CreateBoxColldier(), nullptr);  // no skinned renderer yet
  Ref<GameObject> body = GameObject::Create("body");
  body->AddComponent<SkinnedMeshRenderer>();
  body->transform()->SetParent(t->TF, false);
  BoxCollider* c = t->CreateBoxColldier();
  ASSERT_NE(c, nullptr);
  // The size is in local units: a body height of 2 at scale 0.5 needs 4, and the centre sits at
  // half of that.
  EXPECT_EQ(c->size, Vector3(1, 4, 1));
  EXPECT_EQ(c->center, Vector3(0, 2, 0));
  t->OnDestroy();
  t->DestroyGameObject();
}

TEST_F(HeadPlace, BattleModeAreaAndAttackRule) {
  // Area 2 fights by camp, area 3 leaves the choice to the user.
  SceneDataProvider scenes;
  for (auto [area, mode] : {std::pair{2, 3}, {3, 0}}) {
    SceneAreaData a;
    a.nId = area;
    auto prop = std::make_shared<SceneAreaProperty>();
    prop->nAreaId = area;
    prop->nPropType = static_cast<int32_t>(SceneAreaPropertyType::eBattleMode);
    prop->value.n = mode;
    a.properties[static_cast<size_t>(SceneAreaPropertyType::eBattleMode)] = prop;
    scenes.areaDatas.Set(static_cast<uint32_t>(area), a);
  }
  SceneDataProvider* saved = std::exchange(DataManager::sceneDataProvider, &scenes);
  Monster* m = Make(5);
  m->SetUserBattleMode(BattleMode::ePeace, false);
  m->SetSceneAreaId(2);
  EXPECT_EQ(m->GetRealBattleMode(), BattleMode::eCamp);
  m->SetSceneAreaId(3);
  EXPECT_EQ(m->GetRealBattleMode(), BattleMode::ePeace);
  // The provider is a local object, so the old pointer goes back before the test ends. The checks
  // above are EXPECTs, which do not leave the function early.
  DataManager::sceneDataProvider = saved;

  Monster* dead = Make(6);
  dead->battleModule->IsDie = true;
  auto* pet = Make<Pet>(7, ActorType::ePet);
  // The second argument decides whether a dead target is refused; the pet is refused either way.
  EXPECT_TRUE(m->CanAttack(dead, false));
  EXPECT_FALSE(m->CanAttack(dead, true));
  EXPECT_FALSE(m->CanAttack(pet, false));
  EXPECT_FALSE(m->CanAttack(pet, true));
}

TEST_F(HeadPlace, ModeAndAreaChangesReachTheScriptOnceEach) {
  Ref<Korvalith::KorvalithState> host = MakeRef<Korvalith::KorvalithState>();
  OvyraTest::ScopedHook hostHook(Util::scriptState, [&host] { return host.Get(); });
  lua_State* L = host->L();
  ASSERT_EQ(luaL_dostring(L, "calls = 0 CBattleModule = {} function CBattleModule.RefreshBattleModeFromCS() "
                             "calls = calls + 1 end"),
            0);
  auto calls = [L] {
    lua_getglobal(L, "calls");
    int n = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return n;
  };
  Monster* m = Make(5);
  // The counts are running totals: setting the value already held adds nothing, a new one adds
  // one.
  struct Step {
    const char* what;
    std::function<void()> run;
    int calls;
  };
  const Step steps[] = {
      {"same area", [m] { m->SetSceneAreaId(m->GetSceneAreaId()); }, 0},
      {"new area", [m] { m->SetSceneAreaId(7); }, 1},
      {"that area again", [m] { m->SetSceneAreaId(7); }, 1},
      {"same mode", [m] { m->SetUserBattleMode(m->GetUserBattleMode(), true); }, 1},
      {"new mode", [m] { m->SetUserBattleMode(BattleMode::ePeace, true); }, 2},
  };
  for (const Step& s : steps) {
    s.run();
    EXPECT_EQ(calls(), s.calls) << s.what;
  }
}

TEST_F(HeadPlace, BonesDepthFirstAndDelayedDestroys) {
  Monster* m = Make(5);
  EXPECT_EQ(m->GetBone("x"), m->TF);  // no model
  Ref<GameObject> root = GameObject::Create("root");
  Ref<GameObject> a = GameObject::Create("a"), deep = GameObject::Create("hand"), b = GameObject::Create("hand");
  a->transform()->SetParent(root->transform(), false);
  deep->transform()->SetParent(a->transform(), false);
  b->transform()->SetParent(root->transform(), false);
  m->model = root;
  // The search goes down into a before it looks at a's sibling, so the deeper "hand" wins. An
  // empty name and the model root's own name fall back to the actor's transform.
  EXPECT_EQ(m->GetBone("hand"), deep->transform());
  EXPECT_EQ(m->GetBone(""), m->TF);
  EXPECT_EQ(m->GetBone("root"), m->TF);
  m->model = nullptr;

  Ref<GameObject> o1 = GameObject::Create("o1"), o2 = GameObject::Create("o2");
  m->AddDelayDestroy(o1.Get(), 2);
  // Two seconds make 20 frames, so the object is checked after 19 and again after 22, clear of
  // rounding at the edge.
  for (int i = 0; i < 19; ++i) Frame();
  EXPECT_TRUE(Alive(o1));
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_FALSE(Alive(o1));
  m->AddDelayDestroy(o2.Get(), 2);
  // Reset does not wait for the two seconds: the pending object is gone after the next frame.
  m->Reset();
  Frame();
  EXPECT_FALSE(Alive(o2));
}

}  // namespace
