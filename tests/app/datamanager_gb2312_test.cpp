// Development-mode tables are GB2312 files: read as UTF-8, with sequences that are not
// GB2312 replaced and logged instead of failing the table.
#include <filesystem>
#include <fstream>

#include "tests/app/config_fixture.h"

namespace {

using namespace OvyraExtend;
using configtest::ConfigTest;

// Tests that switch to local tables. The switch is static, so TearDown turns it off even when a
// test has failed halfway.
class DevTables : public ConfigTest {
 protected:
  void TearDown() override {
    DataManager::localCSV = false;
    DataManager::csvPath.reset();
    ConfigTest::TearDown();
  }
  void UseFolder(const std::filesystem::path& dir) {
    DataManager::localCSV = true;
    DataManager::csvPath = dir.string();
  }
};

TEST(GB2312Text, ConvertsAndReplacesWhatIsNotGB2312) {
  struct Case {
    const char* name;
    // The expected EF BF BD is the UTF-8 form of the replacement character, one for each invalid
    // sequence. In "\xD6 x" only the lead byte is replaced; the space after it cannot be a trail
    // byte and is kept.
    std::string in, out;
    size_t invalid;
  } cases[] = {
      {"plain ASCII", "nId,sName\r\n", "nId,sName\r\n", 0},
      {"two characters", "\xD6\xD0\xCE\xC4", "中文", 0},
      {"a byte no sequence starts with", "a\x80z", "a\xEF\xBF\xBDz", 1},
      {"a lead byte cut off at the end", "ok\xD6", "ok\xEF\xBF\xBD", 1},
      {"a lead byte without its trail", "\xD6 x", "\xEF\xBF\xBD x", 1},
      {"empty", "", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at a wrong value, so a count of 0 shows that the call wrote it.
    size_t invalid = 99;
    EXPECT_EQ(DataManager::GB2312ToUTF8(c.in, &invalid), c.out);
    EXPECT_EQ(invalid, c.invalid);
  }
}

// The sample table beside this test is saved in GB2312, as the table editors save it.
TEST_F(DevTables, AGB2312TableReadsAsUTF8) {
  UseFolder(std::filesystem::path(OVYRA_APP_TEST_DIR) / "gb2312");
  auto doc = DataManager::GetCSVLoader("configs/names.csv", false);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->GetColumn("sName")->GetString(0), "中文名称");
  EXPECT_EQ(doc->GetColumn("sName")->GetString(1), "武侠");
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(DevTables, BadSequencesAreReplacedAndLoggedTheRestIsRead) {
  // mkdtemp writes the final name over the X characters, so it needs a writable array.
  char tmpl[] = "/tmp/devtablesXXXXXX";
  std::filesystem::path dir = mkdtemp(tmpl);
  std::filesystem::create_directories(dir / "data" / "configs");
  // The unnamed stream is closed at the end of this statement, so the file is complete before it
  // is loaded. The first row holds one valid character followed by a byte that starts no sequence.
  std::ofstream(dir / "data" / "configs" / "t.csv", std::ios::binary) << "nId:int,sName:String\n1,\xD6\xD0\x80\n2,x\n";
  UseFolder(dir);
  auto doc = DataManager::GetCSVLoader("configs/t.csv", false);
  // Removed before the assertions, so a failure leaves no folder behind; the document must not
  // need its file any more.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->GetColumn("sName")->GetString(0), "中\xEF\xBF\xBD");
  EXPECT_EQ(doc->GetColumn("nId")->GetInteger32(1), 2);
  // The table gives a single error line that carries the number of replacements, here 1.
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("1 byte sequence(s) are not GB2312 and were replaced"), std::string::npos) << log.Errors()[0];
}

}  // namespace
