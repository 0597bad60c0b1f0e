// The look tables: show keys and order, kinds kept apart, language variants, footprints and
// their failures, attach lists and the footprint effect preload.
#include <gtest/gtest.h>

#include "actors/ActorShowTables.h"
#include "framework/Util.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// A parse failure is reported with the whole text, but the document is returned all the same, so
// the caller's own checks still run.
Ref<CSVDocument> Doc(const std::string& text) {
  Ref<CSVDocument> d = MakeRef<CSVDocument>();
  EXPECT_TRUE(d->LoadFromString(text, true)) << text;
  return d;
}

// The cell type follows the colon in a column name; a column without one, such as Mesh, is read as
// text. A row for this head has eleven cells, so plain rows end in two empty ones.
const char* kShowHead = "ModelId:u16,ShowId:u16,PartId:u16,Type,Mesh,Mat,IsAnim:Boolean,AssetBundle,bSpeRes:Boolean,"
                        "sSpeAssetBundle,sSpeMesh\n";
const char* kFootHead =
    "Type:u8,Id:u32,Count:u8,StartTime1:f32,StartOffsetX1:f32,StartOffsetY1:f32,FootPrintEffect1:u32,"
    "StartTime2:f32,StartOffsetX2:f32,StartOffsetY2:f32,FootPrintEffect2:u32,"
    "StartTime3:f32,StartOffsetX3:f32,StartOffsetY3:f32,FootPrintEffect3:u32,"
    "StartTime4:f32,StartOffsetX4:f32,StartOffsetY4:f32,FootPrintEffect4:u32\n";

TEST(LookTables, ShowRowsAreKeyedByKindAndModelAndKeepFileOrder) {
  ActorShowDataProvider p;
  p.loadShowData(Doc(std::string(kShowHead) +
                     "3,1,1,Weapon,sword_a,,false,ab/w1,false,,\n"
                     "3,1,2,Body,body3,,false,ab/b3,false,,\n"
                     "3,1,3,Weapon,sword_b,,true,ab/w2,false,,\n")
                    .Get());
  // 196612 is 3 * 65536 + 4: the model id sits in the upper 16 bits and the kind, 4 for Weapon, in
  // the lower ones, so two kinds of one model get different keys.
  EXPECT_EQ(ActorShowDataProvider::ShowKey(3, CommonModelType::Weapon), 196612u);
  ASSERT_TRUE(p.m_data.count(196612));
  // The weapon rows are the first and third of the file with a body row between them, so this list
  // shows both the grouping by kind and the kept order.
  auto w = p.GetActorShowData(3, CommonModelType::Weapon, 1);
  ASSERT_TRUE(w);
  ASSERT_EQ(w->size(), 2u);
  EXPECT_EQ((*w)[0]->Mesh, "sword_a");
  EXPECT_EQ((*w)[1]->Mesh, "sword_b");
  auto b = p.GetActorShowData(3, CommonModelType::Body, 1);
  ASSERT_TRUE(b);
  ASSERT_EQ(b->size(), 1u);
  EXPECT_EQ((*b)[0]->Mesh, "body3");
  // An unknown show id under a known key and an unknown model both give a result that tests false,
  // not an empty list, so it has to be tested before it is dereferenced.
  EXPECT_FALSE(p.GetActorShowData(3, CommonModelType::Body, 2));
  EXPECT_FALSE(p.GetActorShowData(4, CommonModelType::Weapon, 1));
}

TEST(LookTables, UnknownPartKindFailsTheShowLoad) {
  ActorShowDataProvider p;
  // The Type cell is matched against the names of the part kinds. A name that matches none stops
  // the load instead of dropping the row, unlike an unknown footprint kind, which is skipped.
  EXPECT_THROW(p.loadShowData(Doc(std::string(kShowHead) + "3,1,1,Sword,m,,false,ab,false,,\n").Get()), Exception);
}

TEST(LookTables, WithoutAVariantASpeResRowKeepsItsPlainNames) {
  ActorShowDataProvider p;
  // The row is marked bSpeRes and carries a {0} pattern, but no variant is set in this test, so
  // neither the pattern nor the special mesh may replace the plain names.
  p.loadShowData(Doc(std::string(kShowHead) + "4,2,1,Body,plain,,false,ab/plain,true,ab/{0}/spe,spemesh\n").Get());
  auto rows = p.GetActorShowData(4, CommonModelType::Body, 2);
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[0]->AssetBundle, "ab/plain");
  EXPECT_EQ((*rows)[0]->Mesh, "plain");
}

TEST(LookTables, FootprintRowFillsOnlyItsCountOfStepsAndKindsPickTheirMap) {
  ActorShowDataProvider p;
  // The first row declares two steps yet fills steps three and four with 9 and 99, so a loader
  // that ignored Count would be caught below. All three rows share id 7 and differ in kind.
  p.loadFootPrintData(Doc(std::string(kFootHead) +
                          "1,7,2,0.5,0.1,0.2,11,0.75,-0.1,0.2,12,9,9,9,99,9,9,9,99\n"
                          "2,7,1,0.5,0,0,11,0,0,0,0,0,0,0,0,0,0,0,0\n"
                          "4,7,1,0.5,0,0,55,0,0,0,0,0,0,0,0,0,0,0,0\n")
                         .Get());
  const ActorFootPrint* f = p.GetFootPrintInfo(1, 7);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->FootCount, 2);
  // The stored start is 0.06 earlier than the cell: 0.5 becomes 0.44 and 0.75 becomes 0.69.
  EXPECT_FLOAT_EQ(f->StartTime[0], 0.5f - 0.06f);
  EXPECT_FLOAT_EQ(f->StartTime[1], 0.75f - 0.06f);
  EXPECT_FLOAT_EQ(f->StartOffsetX[1], -0.1f);
  EXPECT_EQ(f->EffectId[1], 12u);
  // Exactly 0 means the unused steps were neither read, which would give 8.94, nor shifted, which
  // would give -0.06.
  EXPECT_EQ(f->StartTime[2], 0.0f);
  EXPECT_EQ(f->StartTime[3], 0.0f);
  EXPECT_EQ(f->EffectId[2], 0u);
  EXPECT_TRUE(p.GetFootPrintInfo(2, 7));
  // Kind 3 merely has no row in this table. Kind 4 has one with id 7, but the load passed over it
  // without an error.
  EXPECT_FALSE(p.GetFootPrintInfo(3, 7));
  EXPECT_FALSE(p.GetFootPrintInfo(0, 7));
  EXPECT_FALSE(p.GetFootPrintInfo(4, 7));
  // Steps beyond a row's count and rows of other kinds name no effect.
  EXPECT_EQ(p.effectId, (std::set<uint32_t>{11, 12}));
}

TEST(LookTables, FootprintTablesItCannotRepresentFailTheLoad) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"count above four", std::string(kFootHead) + "1,7,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"},
      {"repeated id of one kind", std::string(kFootHead) + "1,7,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
                                                           "1,7,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"},
      {"no Count column", "Type:u8,Id:u32\n1,7\n"},
      {"a used step without its column", "Type:u8,Id:u32,Count:u8,StartTime1:f32\n1,7,1,0.5\n"},
      {"a column of a type that does not fit", "Type:u8,Id:u32,Count\n1,7,2\n"},
  };
  // A new provider for each case keeps rows from a failed load from showing up as duplicates in
  // the next one.
  for (const Case& c : cases) {
    ActorShowDataProvider p;
    // The message has to be inspected, so the exception is caught by hand: a load that returns is
    // a failure, and one that throws must name the table at fault.
    try {
      p.loadFootPrintData(Doc(c.text).Get());
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("foot_print.csv"), std::string::npos) << c.name << ": " << e.what();
    }
  }
  // The same id under two kinds is fine.
  ActorShowDataProvider p;
  // Both rows have a Count of 0, so this also shows that a footprint without steps is accepted.
  EXPECT_NO_THROW(p.loadFootPrintData(Doc(std::string(kFootHead) + "1,7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
                                                                    "3,7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n")
                                          .Get()));
}

TEST(LookTables, ModelRowsGetTheirAttachListsIdleBoneFirst) {
  ActorModelDataProvider p;
  p.loadModelData(Doc("Id:u16,Name,AssetBundleName,AssetName,WeaponIdle0,WeaponIdle1,Weapon0,Weapon1,Back,Wings,"
                      "BodyHeight:f32\n"
                      "1,a,,,,,hand_r,,,,2\n"
                      "2,b,,,back_w,back_w2,hand_r,hand_l,spine,wing,2.1\n")
                      .Get());
  const ActorModelData* one = p.GetActorModelInfo(1);
  ASSERT_TRUE(one);
  // Empty bone cells are left out rather than stored as empty names. Row 1 names only Weapon0, so
  // its first list has one entry and its second none.
  EXPECT_EQ(one->weapon_0_attach, std::vector<std::string>{"hand_r"});
  EXPECT_TRUE(one->weapon_1_attach.empty());
  const ActorModelData* two = p.GetActorModelInfo(2);
  ASSERT_TRUE(two);
  // WeaponIdle0 comes before Weapon0. With both present the hand bone is at index 1; in row 1,
  // without an idle bone, it is at index 0.
  EXPECT_EQ(two->weapon_0_attach, (std::vector<std::string>{"back_w", "hand_r"}));
  EXPECT_EQ(two->weapon_1_attach, (std::vector<std::string>{"back_w2", "hand_l"}));
  EXPECT_FLOAT_EQ(two->BodyHeight, 2.1f);
  EXPECT_FALSE(p.GetActorModelInfo(3));
}

TEST(LookTables, WeaponShowRowsByIdLaterRowWins) {
  ActorShowDataProvider p;
  p.loadWeaponShowData(Doc("nUniId:u32,AssetBundle\n5,10005\n5,10006\n6,10007\n").Get());
  ASSERT_TRUE(p.GetWeaponShowData(5));
  // The column has no type, so the digits stay text. A repeated id replaces the earlier row here,
  // whereas a footprint table with a repeated id of one kind fails to load.
  EXPECT_EQ(p.GetWeaponShowData(5)->AssetBundle, "10006");
  EXPECT_FALSE(p.GetWeaponShowData(7));
}

TEST(LookTables, BuildPreloadsAnEffectSharedByRowsOnce) {
  ActorShowDataProvider p;
  // Effect 11 is named three times, by both steps of the first row and by a row of another kind,
  // so one preload per mention would count 3 instead of 1.
  p.loadFootPrintData(Doc(std::string(kFootHead) + "1,1,2,0,0,0,11,0,0,0,11,0,0,0,0,0,0,0,0\n"
                                                   "2,1,1,0,0,0,11,0,0,0,0,0,0,0,0,0,0,0,0\n"
                                                   "3,1,1,0,0,0,12,0,0,0,0,0,0,0,0,0,0,0,0\n")
                          .Get());
  std::map<uint32_t, int> preloads;
  // The hook is static and captures a local map by reference, so it must be cleared before the
  // test ends. Setting it after the load means the counts come from Build alone.
  ActorShowDataProvider::preloadEffect = [&](uint32_t id) { ++preloads[id]; };
  p.Build();
  ActorShowDataProvider::preloadEffect = nullptr;
  EXPECT_EQ(preloads, (std::map<uint32_t, int>{{11, 1}, {12, 1}}));
}

}  // namespace

#include <fstream>
#include <sstream>

#include "actors/GateData.h"
#include "tests/support/SourceTree.h"

namespace {

// Binary mode hands the parser the file's line ends unchanged. A file that cannot be opened gives
// empty text, which is left to Doc and the caller's checks to notice.
Ref<CSVDocument> SampleTable(const char* rel) {
  std::ifstream f(OvyraTest::SamplesDir() / rel, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return Doc(s.str());
}

// The sample package's look and gate tables load, and carry the cases the demo shows.
TEST(LookTables, SampleTablesLoadWithTheirCases) {
  ActorModelDataProvider models;
  models.loadModelData(SampleTable("configs/player/actor_model.csv").Get());
  ActorShowDataProvider shows;
  shows.loadShowData(SampleTable("configs/player/actor_show.csv").Get());
  shows.loadFootPrintData(SampleTable("configs/player/foot_print.csv").Get());
  shows.loadWeaponShowData(SampleTable("configs/player/weapon_show.csv").Get());
  // The model check is an ASSERT because model 3 is dereferenced after the loop without another
  // test.
  for (uint16_t id = 1; id <= 4; ++id) {
    ASSERT_TRUE(models.GetActorModelInfo(id)) << id;
    EXPECT_TRUE(shows.GetActorShowData(id, CommonModelType::Body, 1)) << id;
    EXPECT_TRUE(shows.GetActorShowData(id, CommonModelType::Weapon, 1)) << id;
  }
  EXPECT_EQ(models.GetActorModelInfo(3)->weapon_0_attach.size(), 2u);  // one weapon, two attach points
  EXPECT_TRUE(shows.GetActorShowData(1, CommonModelType::Back, 1));
  EXPECT_TRUE(shows.GetActorShowData(1, CommonModelType::Wing, 1));
  EXPECT_TRUE(shows.GetActorShowData(3, CommonModelType::Body, 1)->front()->bSpeRes);
  EXPECT_TRUE(shows.GetFootPrintInfo(1, 1));
  EXPECT_TRUE(shows.GetFootPrintInfo(2, 1));
  // Four is the most steps a row may have, so the samples cover the upper limit of Count.
  EXPECT_EQ(shows.GetFootPrintInfo(3, 8)->FootCount, 4);
  EXPECT_FALSE(shows.GetFootPrintInfo(4, 1));  // kind 4 is skipped, its effect too
  EXPECT_EQ(shows.effectId, (std::set<uint32_t>{501, 502, 503}));
  ASSERT_TRUE(shows.GetWeaponShowData(1));

  GateDataProvider gates;
  // The gates go through the generic reader here: it is built once for the document, parses one
  // row at a time, and each result is added to the provider by hand.
  auto doc = SampleTable("configs/scene/sceneGate.csv");
  auto factory = CSVDocument::CSVDataReader<GateInfo>::Build(doc);
  for (int32_t r = 0; r < doc->RowCount(); ++r) gates.Add(factory.Parse(doc, r));
  // Gates can be looked up by a pair of scene ids or by their own id, and both ways are used
  // below.
  const GateInfo* first = gates.GetGateToTargetScene(1001, 1002);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->nScope, 0.0f);
  EXPECT_EQ(gates.GetGateInfo(2)->nScope, 3.0f);
  EXPECT_TRUE(gates.GetGateInfo(2)->bVisibleTask);
}

}  // namespace
