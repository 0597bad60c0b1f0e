// The pet and mount looks tables: which row of an id counts, and the sample rows.
#include <memory>
#include <string>

#include "actors/CompanionTables.h"
#include "framework/DataManager.h"
#include "engine/core/Exception.h"
#include "tests/actors/world_tables.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace OvyraExtend;

// Loads each provider from the fixture's sample tables and looks its rows up by id. The pet test
// and the missing-table test change the table files first, because a provider reads its file when
// Load is called.
class CompanionTables : public actor_fixture::WorldTables {};

TEST_F(CompanionTables, MountRowsTheFirstRowOfAnIdCounts) {
  MountDataProvider p;
  p.Load();
  const MountFacadeInfo* crane = p.GetMountFacadeInfoById(2);
  ASSERT_NE(crane, nullptr);
  EXPECT_EQ(crane->sName, "Red Crane");
  EXPECT_EQ(crane->nModel, 8);
  EXPECT_FLOAT_EQ(crane->nHeight, 3.4f);
  EXPECT_TRUE(crane->bForceSoundFoot);
  EXPECT_TRUE(crane->bBornAction);
  const MountFacadeInfo* horse = p.GetMountFacadeInfoById(1);
  ASSERT_NE(horse, nullptr);
  EXPECT_FALSE(horse->bBornAction);
  // An id without a row gives null, not an exception, and zero and negative ids are treated the
  // same way.
  EXPECT_EQ(p.GetMountFacadeInfoById(0), nullptr);
  EXPECT_EQ(p.GetMountFacadeInfoById(-1), nullptr);
  EXPECT_EQ(p.GetMountFacadeInfoById(99), nullptr);
}

TEST_F(CompanionTables, PetRowsTheLaterRowOfAnIdReplacesAndTheLoadIsLogged) {
  // Both rows carry id 1, so the lookup below must give Fox with monster 21 and no trace of Cub.
  Replace("configs/advance/PetAdvance.csv", "nId:UInteger32,sName,nMonsterId:UInteger32\n1,Cub,20\n1,Fox,21\n");
  OvyraTest::LogCapture log;
  PetDataProvider p;
  p.Load();
  ASSERT_NE(p.GetPetInfo(1), nullptr);
  EXPECT_EQ(p.GetPetInfo(1)->sName, "Fox");
  EXPECT_EQ(p.GetPetInfo(1)->nMonsterId, 21u);
  EXPECT_EQ(p.GetPetInfo(2), nullptr);
  EXPECT_EQ(log.CountContaining("PetDataProvider loaded"), 1);
}

TEST_F(CompanionTables, AMissingTableFailsTheLoad) {
  // Deleted before Load, so the exception comes from the absent file and not from a bad row.
  std::filesystem::remove(dir / "data" / "configs" / "mount" / "mountFacade.csv");
  MountDataProvider p;
  EXPECT_THROW(p.Load(), OvyraEngine::Exception);
}

}  // namespace
