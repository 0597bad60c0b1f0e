// A player shown as a monster's shape: loads through the model cache or the proxy, what is
// set aside and put back, superseded and late loads, and the look rebuilt on return.
#include "tests/actors/player_fixture.h"

#include "actors/ChangePlayer.h"

using namespace actor_fixture;

namespace {

class Change : public PlayerFixture {
 protected:
  // 501 and 502 differ in height but share model 77, so a test can see which row was read without
  // a second load. Scale is in thousandths: 1500 shows as 1.5.
  void SetUp() override {
    PlayerFixture::SetUp();
    // Two shapes share model 77; 503 has a model of its own and no scale.
    for (auto [id, modelId, height, scale] :
         {std::tuple{501, 77, 4.0f, 1500}, {502, 77, 4.5f, 1500}, {503, 78, 3.0f, 0}}) {
      MonsterInfo m;
      m.Id = static_cast<uint16_t>(id);
      m.ModelId = static_cast<uint16_t>(modelId);
      m.Height = height;
      m.Scale = scale;
      plainMonsters.AddMonsterInfo(m);
    }
  }
  // Monster id 0 asks for the return to the own look; a weapon or wings id other than 0 sends the
  // change through changePlayer instead of straight through the cache.
  void Shape(Player* p, uint16_t mon, uint16_t weapon = 0, uint16_t wings = 0) {
    p->SetChangeModelId(mon, weapon, wings, 0, 0, false);
  }
  // Gives what p->model holds now, which is the shape while one is shown, so tests take the own
  // model's pointer before the first change.
  GameObject* Own(Player* p) { return p->model.Get(); }
  void Arrive(int modelId) {
    Finish(MonsterAb(modelId), kBody);
    mgr->UpdateReadyModel();
  }
};

TEST_F(Change, AShapeFromTheCacheIsShownAndTheOwnLookComesBack) {
  Player* p = Shown(10);
  GameObject* own = Own(p);
  ASSERT_TRUE(own);
  Animation* ownAnim = p->ActorAnimation();

  Shape(p, 501);
  Shape(p, 501);  // the same id again: nothing
  Shape(p, 502);  // the same model: the id is stored, nothing more is loaded
  EXPECT_EQ(p->nChangeMonId, 502);
  EXPECT_EQ(loadsStarted[MonsterAb(77)], 1);
  EXPECT_TRUE(p->IsChangeRoleStateIng());
  EXPECT_FALSE(p->bChangeModel);
  EXPECT_EQ(Own(p), own);  // nothing swapped while loading
  EXPECT_FALSE(p->CanEquipMount(false, false));

  Arrive(77);
  ASSERT_TRUE(p->bChangeModel);
  EXPECT_FALSE(p->bChangeModelIng);
  EXPECT_NE(Own(p), own);
  // The own model is set aside in roleModel and switched off, not destroyed, so the return can put
  // the same object back without a load.
  EXPECT_EQ(p->roleModel.Get(), own);
  EXPECT_FALSE(own->activeSelf());
  // 4.5 is the height of 502, the last id asked for, although the load began for 501.
  EXPECT_FLOAT_EQ(p->GetOriBodyHeight(), 4.5f);
  EXPECT_FLOAT_EQ(p->GetModelScale(), 1.5f);
  EXPECT_FLOAT_EQ(p->model->transform()->localScale().x, 1.5f);
  EXPECT_EQ(Refs(MonsterAb(77)), 1);

  Shape(p, 0);
  EXPECT_FALSE(p->IsChangeRoleStateIng());
  EXPECT_EQ(Own(p), own);
  EXPECT_TRUE(own->activeSelf());
  EXPECT_EQ(p->ActorAnimation(), ownAnim);
  EXPECT_FALSE(p->roleModel);
  EXPECT_EQ(p->modelChangeId, 0);
  EXPECT_EQ(Refs(MonsterAb(77)), 0);
  EXPECT_FLOAT_EQ(p->GetModelScale(), 1.0f);
  EXPECT_EQ(loadsStarted["b/body1"], 1);  // nothing changed meanwhile: no rebuild
}

TEST_F(Change, ScaleAndHeightComeFromTheShapesRow) {
  Player* p = Shown(10);
  Shape(p, 503);
  Arrive(78);
  ASSERT_TRUE(p->bChangeModel);
  EXPECT_FLOAT_EQ(p->GetOriBodyHeight(), 3.0f);
  EXPECT_FLOAT_EQ(p->GetModelScale(), 1.0f);  // a row scale of 0 means 1
}

TEST_F(Change, ALookChangeWhileChangedIsBuiltOnceOnReturn) {
  Player* p = Shown(10);
  Shape(p, 501);
  Arrive(77);
  ASSERT_TRUE(p->bChangeModel);
  GameObject* shape = Own(p);
  // The new weapon is only noted: no load starts, the shape stays and bUpDateModelOnReset is set,
  // so the return knows to rebuild.
  p->SetWeaponId(2, true);
  EXPECT_EQ(loadsStarted["b/w2"], 0);
  EXPECT_EQ(Own(p), shape);
  EXPECT_TRUE(p->bUpDateModelOnReset);

  Shape(p, 0);
  EXPECT_EQ(loadsStarted["b/w2"], 1);
  FinishLooks();
  EXPECT_FALSE(p->bUpDateModelOnReset);
  EXPECT_EQ(p->GetWeaponId(), 2);
  EXPECT_EQ(Refs("b/w2"), 1);
  EXPECT_EQ(Refs(MonsterAb(77)), 0);
}

// Returning while model 77 is still loading does not stop the load: when it arrives, nothing is
// swapped and no reference to it stays behind.
TEST_F(Change, AReturnBeforeTheShapeArrivedRefusesTheLateShape) {
  Player* p = Shown(10);
  GameObject* own = Own(p);
  Shape(p, 501);
  Shape(p, 0);
  EXPECT_EQ(Own(p), own);
  Arrive(77);
  EXPECT_FALSE(p->bChangeModel);
  EXPECT_EQ(Own(p), own);
  EXPECT_TRUE(own->activeSelf());
  EXPECT_EQ(Refs(MonsterAb(77)), 0);
}

TEST_F(Change, AShapeStraightAfterAnotherKeepsTheOwnModel) {
  Player* p = Shown(10);
  GameObject* own = Own(p);
  Shape(p, 501);
  Arrive(77);
  Shape(p, 503);
  Arrive(78);
  ASSERT_TRUE(p->bChangeModel);
  // The model replaced by the second shape is the first shape, so roleModel must keep what the
  // first change put there; storing p->model again would lose the own look.
  EXPECT_EQ(p->roleModel.Get(), own);
  EXPECT_EQ(Refs(MonsterAb(77)), 0);  // the first shape went back
  EXPECT_EQ(Refs(MonsterAb(78)), 1);
  Shape(p, 0);
  EXPECT_EQ(Own(p), own);
  EXPECT_TRUE(own->activeSelf());
  EXPECT_EQ(Refs(MonsterAb(78)), 0);
}

TEST_F(Change, AShapeWithAWeaponOrWingsGoesThroughTheProxy) {
  uint32_t id = 10;
  for (auto [weapon, wings] : {std::pair{5, 0}, {0, 1}}) {
    SCOPED_TRACE(weapon);
    // Clearing the counts lets the second round expect 0 loads: model 77 stays cached from the
    // first round though its references fell to 0.
    loadsStarted.clear();
    Player* p = Shown(id++);
    GameObject* own = Own(p);
    Shape(p, 501, static_cast<uint16_t>(weapon), static_cast<uint16_t>(wings));
    ASSERT_TRUE(p->changePlayer);
    EXPECT_EQ(p->changePlayer->actorType, ActorType::eChangePlayer);
    EXPECT_EQ(p->changePlayer->GetWeaponId(), weapon);
    EXPECT_EQ(p->changePlayer->GetWingsId(), wings);
    EXPECT_EQ(loadsStarted[MonsterAb(77)], weapon ? 1 : 0);  // then the cache has it
    Arrive(77);
    ASSERT_TRUE(p->bChangeModel);
    EXPECT_EQ(p->roleModel.Get(), own);
    // The finished shape hangs under the player's own TF and is no longer the model the proxy
    // holds.
    EXPECT_EQ(p->model->transform()->parent(), p->TF);
    EXPECT_NE(p->changePlayer->model, p->model);

    Shape(p, 0);
    EXPECT_FALSE(p->changePlayer);
    EXPECT_EQ(Own(p), own);
    EXPECT_EQ(Refs(MonsterAb(77)), 0);
  }
}

TEST_F(Change, AMonsterIdWithoutARowOnlyStoresTheId) {
  Player* p = Shown(10);
  GameObject* own = Own(p);
  Shape(p, 999);
  EXPECT_EQ(p->nChangeMonId, 999);
  EXPECT_FALSE(p->IsChangeRoleStateIng());
  // -1 marks an id without a row, unlike the 0 left by a return; with no load started there is
  // nothing to wait for.
  EXPECT_EQ(p->modelChangeId, -1);
  EXPECT_EQ(Own(p), own);
  EXPECT_TRUE(pending.empty());
}

TEST_F(Change, TakingAShapeDismountsAndTeardownGivesTheShapeBack) {
  Player* p = Shown(10);
  p->equipMountId = 5;
  p->UpdateMountState(1, false);
  FinishLooks();
  p->setToIdleAction();
  ASSERT_TRUE(p->mountShowed);
  Shape(p, 501);
  Arrive(77);
  EXPECT_EQ(p->mountId, -1);
  EXPECT_FALSE(p->mountModel);
  // The actor goes while still changed, so teardown itself has to release the shape's reference.
  ActorMgr::RemoveActor(10, true);
  EXPECT_EQ(Refs(MonsterAb(77)), 0);
}

}  // namespace
