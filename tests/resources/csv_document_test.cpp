// Documents, columns, typed reads, key indexes and records filled by column name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "native/core/PackageNames.h"
#include "interop/CSVDocument.h"
#include "interop/Vade.h"
#include "tools/pkgbuild/PackageWriter.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"

namespace {

using OvyraEngine::Exception;
using OvyraEngine::MakeRef;
using OvyraEngine::Ref;
using OvyraExtend::CSVDocument;
using VT = CSVDocument::ValueType;

// Seven columns and three rows. A header cell is a name and a type, and a leading # marks the
// column as commented. The rows hold the awkward cells: an empty string, a quoted comma, a boolean
// of 2, a negative Integer8, and 10000000000, which does not fit in 32 bits.
const char* kTable =
    "nId:Integer32,sName:String,fSpeed:Float,bOpen:Boolean,#sNote:String,nSmall:Integer8,uBig:UInteger64\n"
    "101,Sword,1.5,1,first,-3,10000000000\n"
    "102,,2.25,2,,4,0\n"
    "103,\"Shield, big\",0,0,x,5,1\n";

// Both ways of loading: values copied out, or read from the native document on demand.
class CsvDocumentTest : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter is passed as the loader's second argument: true copies the values out, false
  // leaves them in the native document.
  void SetUp() override {
    doc = MakeRef<CSVDocument>();
    ASSERT_TRUE(doc->LoadFromString(kTable, GetParam()));
  }
  Ref<CSVDocument> doc;
};

// Rows and columns count from 0, so row 2 of nId is the third data line, 103. The same
// expectations must hold for both ways of loading.
TEST_P(CsvDocumentTest, ColumnsAndTypedReads) {
  EXPECT_EQ(doc->ColumnCount(), 7);
  EXPECT_EQ(doc->RowCount(), 3);
  auto id = doc->GetColumn("nId");
  ASSERT_TRUE(id);
  EXPECT_EQ(id->Type(), VT::Integer32);
  EXPECT_EQ(id->GetInteger32(2), 103);
  EXPECT_EQ(doc->GetColumn("sName")->GetString(2), "Shield, big");
  EXPECT_EQ(doc->GetColumn("sName")->GetString(1), "") << "empty string cell";
  EXPECT_FLOAT_EQ(doc->GetColumn("fSpeed")->GetFloat(1), 2.25f);
  EXPECT_EQ(doc->GetColumn("nSmall")->GetInteger8(0), -3);
  EXPECT_EQ(doc->GetColumn("uBig")->GetUInteger64(0), 10000000000ull);
  // The # is a mark and not part of the name: the column is found as "sNote" and reports itself as
  // commented.
  EXPECT_TRUE(doc->GetColumn("sNote")->Commented());
  EXPECT_FALSE(doc->GetColumn("sName")->Commented());
  EXPECT_EQ(doc->GetColumn(4)->Name(), "sNote");
  // The valid indexes are 0 to 6, so these are the nearest values outside on either side. Both
  // give a null column instead of raising.
  for (int bad : {-1, 7}) EXPECT_FALSE(doc->GetColumn(bad));
  EXPECT_FALSE(doc->GetColumn("nid")) << "names match case-sensitively";
  EXPECT_EQ(doc->GetColumnIndex("missing"), -1);
}

// Row 1 holds 2 in bOpen. As a boolean anything but 0 is true, yet the stored number is kept, so
// reading the same cell as Integer8 still gives 2.
TEST_P(CsvDocumentTest, BooleanTwoIsTrueAndReadsAsTwo) {
  auto open = doc->GetColumn("bOpen");
  EXPECT_TRUE(open->GetBoolean(1));
  EXPECT_EQ(open->GetInteger8(1), 2);
  EXPECT_FALSE(open->GetBoolean(2));
  // The boxed value is a real bool, so the 2 is reduced to true here.
  EXPECT_EQ(std::get<bool>(open->GetValue(1)), true);
}

// std::get throws when the variant holds another alternative, so each line checks the boxed type
// as well as the value. An Integer8 cell, for example, must arrive as int8_t and not widened to
// int32_t.
TEST_P(CsvDocumentTest, GetValueBoxesTheColumnsOwnType) {
  EXPECT_EQ(std::get<int32_t>(doc->GetColumn("nId")->GetValue(0)), 101);
  EXPECT_EQ(std::get<std::string>(doc->GetColumn("sName")->GetValue(0)), "Sword");
  EXPECT_EQ(std::get<float>(doc->GetColumn("fSpeed")->GetValue(0)), 1.5f);
  EXPECT_EQ(std::get<int8_t>(doc->GetColumn("nSmall")->GetValue(0)), -3);
  EXPECT_EQ(std::get<uint64_t>(doc->GetColumn("uBig")->GetValue(2)), 1u);
}

// Bool() runs every TEST_P above twice, and the lambda turns the parameter into a readable suffix
// for the test's name.
INSTANTIATE_TEST_SUITE_P(CopiedAndOnDemand, CsvDocumentTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Copied" : "OnDemand"; });

// Copied columns check the requested type and the row. On-demand columns read the cell's bytes as
// the type asked for and give 0 or an empty string for a row that does not exist; reading a number
// as text is the exception and raises in both.
TEST(CsvDocument, WrongTypeOnACopiedColumnRaisesAndOnDemandReadsTheBytes) {
  auto copied = MakeRef<CSVDocument>();
  ASSERT_TRUE(copied->LoadFromString(kTable, true));
  // A try block is used here because the text of the exception is checked, which EXPECT_THROW
  // cannot do. FAIL catches the case where nothing is thrown.
  try {
    copied->GetColumn("fSpeed")->GetInteger32(0);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Text(), "Exception: Invalid Requested Value Type");
  }
  EXPECT_THROW(copied->GetColumn("nId")->GetString(0), Exception);
  // There are rows 0 to 2, so 3 is the first index past the end.
  EXPECT_THROW(copied->GetColumn("nId")->GetInteger32(3), OvyraEngine::IndexOutOfRangeException);

  auto onDemand = MakeRef<CSVDocument>();
  ASSERT_TRUE(onDemand->LoadFromString(kTable, false));
  EXPECT_EQ(onDemand->GetColumn("nId")->GetInteger8(0), 101) << "low byte of the cell";
  EXPECT_EQ(onDemand->GetColumn("nId")->GetInteger32(9), 0) << "a missing cell reads as 0";
  EXPECT_EQ(onDemand->GetColumn("sName")->GetString(9), "");
  // A number cell read as text would be a wild address; it is refused like a copied one.
  EXPECT_THROW(onDemand->GetColumn("nId")->GetString(0), Exception);
  EXPECT_THROW(onDemand->GetColumn("uBig")->GetString(0), Exception);
}

// An indexer maps a key to its row. 102 stands in the second data line and gives row 1, while an
// unknown key gives -1.
TEST(CsvDocument, IndexersOnlyOnCopiedIntegerColumns) {
  auto doc = MakeRef<CSVDocument>();
  ASSERT_TRUE(doc->LoadFromString(kTable, true));
  auto ix = doc->GetColumn("nId")->CreateIndexer();
  ASSERT_TRUE(ix);
  EXPECT_EQ(ix->FindIndex(102), 1);
  EXPECT_EQ(ix->FindIndex(999), -1);
  // Keys are looked up as signed 64-bit numbers, even for an unsigned column, and must not be cut
  // to 32 bits.
  EXPECT_EQ(doc->GetColumn("uBig")->CreateIndexer()->FindIndex(10000000000ll), 0);
  // Float, string and boolean columns give a null indexer, although a boolean cell can be read as
  // an integer.
  for (const char* name : {"fSpeed", "sName", "bOpen"}) EXPECT_FALSE(doc->GetColumn(name)->CreateIndexer()) << name;
  // A destroyed indexer stays callable and finds nothing: 102 now gives -1. Destroying it again
  // has no effect.
  ix->Destroy();
  EXPECT_EQ(ix->FindIndex(102), -1);
  ix->Destroy();

  auto onDemand = MakeRef<CSVDocument>();
  ASSERT_TRUE(onDemand->LoadFromString(kTable, false));
  EXPECT_FALSE(onDemand->GetColumn("nId")->CreateIndexer());
}

TEST(CsvDocument, ZeroColumnsDuplicateNamesAndDestroyTwice) {
  auto empty = MakeRef<CSVDocument>();
  // Empty text loads successfully as a document with no columns, so callers cannot take success to
  // mean there is something to read.
  ASSERT_TRUE(empty->LoadFromString("", true));
  EXPECT_EQ(empty->ColumnCount(), 0);
  EXPECT_EQ(empty->RowCount(), 0);
  EXPECT_FALSE(empty->GetColumn(0));
  EXPECT_FALSE(empty->GetColumn("x"));

  auto dup = MakeRef<CSVDocument>();
  // Two columns share the name "a". Lookup by name gives the later one, and the first can still be
  // reached by its index. The header also shows the short type names int and string.
  ASSERT_TRUE(dup->LoadFromString("a:int,a:string\n1,later\n", false));
  EXPECT_EQ(dup->GetColumn("a")->Type(), VT::String);
  EXPECT_EQ(dup->GetColumn("a")->GetString(0), "later");
  EXPECT_EQ(dup->GetColumn(0)->GetInteger32(0), 1);

  // The column is taken before the document is destroyed, for the check at the end of the test.
  auto col = dup->GetColumn(0);
  dup->Destroy();
  // A second Destroy must be harmless, and the document then behaves like an empty one.
  dup->Destroy();
  EXPECT_EQ(dup->ColumnCount(), 0);
  EXPECT_FALSE(dup->GetColumn("a"));
  // A column kept past its document no longer reaches freed native memory.
  EXPECT_THROW(col->GetInteger32(0), Exception);
}

// What survives a failed load depends on the mode. Copied columns stay readable with their old
// values, while on-demand columns lose the native document they read from and raise.
TEST(CsvDocument, FailedLoadKeepsEarlierColumnsAndReturnsTheCode) {
  auto doc = MakeRef<CSVDocument>();
  ASSERT_TRUE(doc->LoadFromString("a:int\n7\n", true));
  // The cell "seven" does not parse as an int, so the load fails after a valid header.
  EXPECT_FALSE(doc->LoadFromString("a:int\nseven\n", true));
  EXPECT_EQ(doc->ColumnCount(), 1);
  EXPECT_EQ(doc->GetColumn("a")->GetInteger32(0), 7);

  auto kept = MakeRef<CSVDocument>();
  ASSERT_TRUE(kept->LoadFromString("a:int\n7\n", false));
  auto col = kept->GetColumn("a");
  // The quote is never closed, which makes the load fail.
  EXPECT_FALSE(kept->LoadFromString("a:int\n\"x\n", false));
  // The native document it read from is gone after the failure.
  EXPECT_THROW(col->GetInteger32(0), Exception);
  // The variant ending in WithError returns a code where LoadFromString returns only true or
  // false, so a caller can tell a missing file from other failures.
  EXPECT_EQ(doc->LoadFromPkgFileWithError("configs/none.csv", true, true), CSV_ERR_NOT_FOUND);
}

// ---- records ----

enum class Quality : int32_t { Common = 0, Rare = 1 };

// A record type whose fields are filled from columns of the same name. The C++ types differ from
// the column types on purpose, to exercise widening and the integer to enum conversion.
struct ItemRow {
  int32_t nId = 0;
  std::string sName = "unnamed";
  double fSpeed = 0;      // Float widens to double
  bool bOpen = false;
  int64_t nSmall = 0;     // Integer8 widens to Integer64
  Quality eQuality = Quality::Common;
  int32_t nMissing = 42;  // no such column: keeps its default
  // Pairs each column name with a pointer to the member it fills. The table is a function-local
  // static, built on the first call and shared afterwards, so returning a reference is valid.
  static const OvyraExtend::CSVFieldTable<ItemRow>& CSVFields() {
    static const OvyraExtend::CSVFieldTable<ItemRow> t{
        {"nId", &ItemRow::nId},       {"sName", &ItemRow::sName},       {"fSpeed", &ItemRow::fSpeed},
        {"bOpen", &ItemRow::bOpen},   {"nSmall", &ItemRow::nSmall},     {"eQuality", &ItemRow::eQuality},
        {"nMissing", &ItemRow::nMissing}};
    return t;
  }
};

// Build matches fields to columns once, and Parse then fills one record per row from that match.
TEST(CsvRecords, FieldsBindByNameAndKeepDefaultsWithoutAColumn) {
  auto doc = MakeRef<CSVDocument>();
  ASSERT_TRUE(doc->LoadFromString(
      "nId:Integer32,sName:String,fSpeed:Float,bOpen:Boolean,nSmall:Integer8,eQuality:Integer32,extra:String\n"
      "101,Sword,1.5,1,-3,0,x\n"
      "102,,2.25,2,4,0,\n"
      "103,Shield,0,0,5,1,y\n",
      true));
  auto f = CSVDocument::CSVDataReader<ItemRow>::Build(doc);
  // ItemRow names seven fields and nMissing has no column, which leaves 6. The column "extra" has
  // no field and is left out too.
  EXPECT_EQ(f.Cols.size(), 6u);
  std::vector<ItemRow> rows;
  for (int r = 0; r < doc->RowCount(); ++r) rows.push_back(f.Parse(doc, r));
  EXPECT_EQ(rows[0].nId, 101);
  EXPECT_EQ(rows[0].sName, "Sword");
  // An empty cell is still a value, so it replaces the default "unnamed". Only a missing column
  // leaves a default in place.
  EXPECT_EQ(rows[1].sName, "");
  EXPECT_DOUBLE_EQ(rows[1].fSpeed, 2.25);
  // The cell holds 2, which a bool field takes as true.
  EXPECT_TRUE(rows[1].bOpen);
  EXPECT_EQ(rows[0].nSmall, -3);
  EXPECT_EQ(rows[2].eQuality, Quality::Rare);
  for (const auto& r : rows) EXPECT_EQ(r.nMissing, 42);
}

// Its one field is narrower than the column it names, to bring about the conversion error.
struct NarrowRow {
  int16_t nId = 0;  // Integer32 does not fit
  static const OvyraExtend::CSVFieldTable<NarrowRow>& CSVFields() {
    static const OvyraExtend::CSVFieldTable<NarrowRow> t{{"nId", &NarrowRow::nId}};
    return t;
  }
};

// Build accepts the mismatch, and the error comes only when a row is parsed. The type decides and
// not the value: 101 would fit in an int16_t but is refused all the same.
TEST(CsvRecords, AFieldThatCannotTakeTheColumnFailsWithAnArgumentError) {
  auto doc = MakeRef<CSVDocument>();
  ASSERT_TRUE(doc->LoadFromString(kTable, true));
  auto f = CSVDocument::CSVDataReader<NarrowRow>::Build(doc);
  try {
    f.Parse(doc, 0);
    FAIL() << "no error";
  } catch (const OvyraEngine::ArgumentException& e) {
    EXPECT_EQ(std::string(e.what()), "Object of type 'Ovyra.Int32' cannot be converted to type 'Ovyra.Int16'.");
  }
}

// A whole table read at once must give what reading it row by row gives, on both kinds of
// document and past the reader's blocks: a field without a column keeps its default in every
// record, never a value left over from an earlier one.
TEST(CsvRecords, ReadingAllRowsMatchesReadingEachRow) {
  std::string text = "nId:Integer32,fSpeed:Float,bOpen:Boolean,nSmall:Integer8,eQuality:Integer32\n";
  const int kRows = 700;
  // Every column follows from the row number, with different periods so that neighbouring rows
  // differ. Row 11 is "11,2.5,2,-39,1": 11 % 9 = 2, 11 % 3 = 2, 11 - 50 = -39 and 11 % 2 = 1.
  for (int i = 0; i < kRows; ++i)
    text += std::to_string(i) + "," + std::to_string(i % 9) + ".5," + std::to_string(i % 3) + "," +
            std::to_string(i % 100 - 50) + "," + std::to_string(i % 2) + "\n";
  for (bool copied : {true, false}) {
    SCOPED_TRACE(copied ? "copied" : "on demand");
    auto doc = MakeRef<CSVDocument>();
    ASSERT_TRUE(doc->LoadFromString(text, copied));
    // Two separate readers are built, so the whole-table read cannot lean on anything the
    // row-by-row reader has kept.
    auto byRow = CSVDocument::CSVDataReader<ItemRow>::Build(doc);
    auto whole = CSVDocument::CSVDataReader<ItemRow>::Build(doc);
    std::vector<ItemRow> rows;
    // ParseRows hands each finished record to the callback by value, in row order, so it can be
    // moved into the list.
    whole.ParseRows(doc.Get(), doc->RowCount(), [&](ItemRow r) { rows.push_back(std::move(r)); });
    ASSERT_EQ(rows.size(), static_cast<size_t>(kRows));
    for (int i = 0; i < kRows; ++i) {
      const ItemRow one = byRow.Parse(doc, i);
      const ItemRow& r = rows[static_cast<size_t>(i)];
      // Fatal, so that one shifted row does not bring hundreds of follow-on failures.
      ASSERT_EQ(r.nId, one.nId) << i;
      // Compares with the source number as well, since both readers could agree on the same wrong
      // row.
      EXPECT_EQ(r.nId, i);
      EXPECT_DOUBLE_EQ(r.fSpeed, one.fSpeed) << i;
      EXPECT_EQ(r.bOpen, one.bOpen) << i;
      EXPECT_EQ(r.nSmall, one.nSmall) << i;
      EXPECT_EQ(r.eQuality, one.eQuality) << i;
      // The text has no sName or nMissing column, so both must hold their defaults in all 700
      // records, including those after the first block.
      EXPECT_EQ(r.sName, "unnamed") << i;
      EXPECT_EQ(r.nMissing, 42) << i;
    }
  }
}

// The conversion error must come before the first record is handed over, so a caller's list is not
// left partly filled.
TEST(CsvRecords, ReadingAllRowsOfAFieldThatCannotTakeTheColumnAddsNothing) {
  auto doc = MakeRef<CSVDocument>();
  ASSERT_TRUE(doc->LoadFromString(kTable, true));
  auto f = CSVDocument::CSVDataReader<NarrowRow>::Build(doc);
  int added = 0;
  EXPECT_THROW(f.ParseRows(doc.Get(), doc->RowCount(), [&](NarrowRow) { ++added; }), OvyraEngine::ArgumentException);
  EXPECT_EQ(added, 0);
}

// Writes a small package, points the loader at its folder, and then opens the same table by its
// path and by its hashed name.
TEST(CsvPackage, LoadsTablesFromThePackageByDataPath) {
  OvyraEngine::Debug::SetEcho(false);
  OvyraTest::TempDir root("csvpkg");
  OvyraTools::PackageWriter w;
  ASSERT_TRUE(w.AddFile("configs/global.csv", "key:string,value:string\nbGCSSAndroid,1\n"));
  ASSERT_TRUE(w.Write(root.path()));
  // The package must be written before its folder is set as the path to load from. A result of 1
  // means success, as it does for the loads below.
  ASSERT_EQ(OvyraExtend::Vade::SetAPKPath(root.string()), 1);
  auto doc = MakeRef<CSVDocument>();
  EXPECT_EQ(doc->LoadFromPkgFileWithError("configs/global.csv", true, true), 1);
  EXPECT_EQ(doc->GetColumn("key")->GetString(0), "bGCSSAndroid");
  // The name passed here is already the MD5 of the path, and the second argument is false to
  // match; the loads by plain path pass true.
  EXPECT_EQ(doc->LoadFromPkgFileWithError(OvyraNative::MD5Hex("configs/global.csv"), false, true), 1);
  // A path with a parent step is not resolved to the table and is reported as not found.
  EXPECT_EQ(doc->LoadFromPkgFileWithError("../global.csv", true, true), CSV_ERR_NOT_FOUND);
}

}  // namespace

namespace {

// Loads every .csv below the sample configs folder, so a new table is covered without being listed
// here.
TEST(CsvSamples, EverySampleTableParses) {
  auto dir = OvyraTest::SamplesDir() / "configs";
  int tables = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (e.path().extension() != ".csv") continue;
    std::string text;
    ASSERT_TRUE(OvyraTools::PackageWriter::ReadFile(e.path(), text));
    auto doc = MakeRef<CSVDocument>();
    // Not fatal, so one broken table is reported by its path and the rest are still checked.
    EXPECT_TRUE(doc->LoadFromString(text, true)) << e.path();
    EXPECT_GT(doc->ColumnCount(), 0) << e.path();
    ++tables;
  }
  // Without this check a folder holding no tables would let the test pass having tested nothing.
  EXPECT_GT(tables, 0);
}

}  // namespace
