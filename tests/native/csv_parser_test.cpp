// The table text syntax: header declarations, RFC 4180 quoting, encodings, line ends, errors.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "native/core/CsvDocument.h"
#include "native/core/OvyraExtendNative.h"

namespace {

using namespace OvyraNative::Csv;

struct Parsed {
  int32_t rc = 0;
  int32_t line = 0;
  Document doc;
};

// The text may be a temporary that dies when the call's statement ends, while the returned
// document is read afterwards. The document therefore has to hold its own cell text rather than
// point into the caller's string.
Parsed ParseText(const std::string& text) {
  Parsed p;
  p.rc = Parse(text, p.doc, &p.line);
  return p;
}

// A null cell pointer becomes a visible marker, so it can't pass for an expected empty cell, which
// must be a real "" pointer.
std::vector<std::string> Strings(const Column& c) {
  std::vector<std::string> out;
  for (const char* s : c.text) out.emplace_back(s ? s : "<null>");
  return out;
}

// Numeric cells lie packed in raw, sizeof(T) bytes apart: row 5 of an int32 column is bytes 20 to
// 23. T has to match the column's width, and row has to be below rowCount, since nothing is
// checked here. The copy by memcpy puts no alignment demand on the byte buffer.
template <class T>
T Cell(const Column& c, int row) {
  T v;
  std::memcpy(&v, c.raw.data() + row * sizeof(T), sizeof(T));
  return v;
}

TEST(CsvSyntax, HeaderDeclaresNameTypeAndCommentedFlag) {
  // The header mixes the forms it may take: spaces around a name or type are dropped, "#" marks a
  // column as commented without becoming part of its name, and a type has several spellings, such
  // as u64 here.
  auto p = ParseText("id:Integer32, #note:string ,speed:float,flag:bool,big:u64,name\n1,x,1.5,true,18446744073709551615,a\n");
  ASSERT_EQ(p.rc, CSV_OK);
  ASSERT_EQ(p.doc.columns.size(), 6u);
  const auto& c = p.doc.columns;
  EXPECT_EQ(c[0].name, "id");
  EXPECT_EQ(c[0].type, Integer32);
  EXPECT_EQ(c[1].name, "note");
  EXPECT_TRUE(c[1].commented);
  EXPECT_FALSE(c[0].commented);
  EXPECT_EQ(c[2].type, Float);
  EXPECT_EQ(c[3].type, Boolean);
  EXPECT_EQ(c[4].type, UInteger64);
  EXPECT_EQ(c[5].type, String) << "no type means text";
  // The cell is 2^64 - 1, the largest unsigned value, so a parse that went through a signed 64-bit
  // integer could not produce it.
  EXPECT_EQ(Cell<uint64_t>(c[4], 0), 18446744073709551615ull);
  // 1.5 has an exact binary form, so plain equality is enough here.
  EXPECT_EQ(Cell<float>(c[2], 0), 1.5f);
  EXPECT_EQ(Cell<int8_t>(c[3], 0), 1);
}

TEST(CsvSyntax, QuotingEmbeddedNewlinesAndDoubledQuotes) {
  auto p = ParseText(
      "k:int,text:string\n"
      "1,\"plain, with comma\"\n"
      "2,\"two\nlines\"\n"
      "3,\"say \"\"hi\"\"\"\n"
      "4,\"\"\n"
      "5,\n"
      "6,\"\"\"\"\n");
  ASSERT_EQ(p.rc, CSV_OK);
  // The text has eight physical lines but six rows: one line is the header, and the quoted line
  // end in row 2 joins two lines into one record.
  EXPECT_EQ(p.doc.rowCount, 6);
  // Rows 4 and 5 show that a quoted empty cell and a bare one both read as "". In row 6 the outer
  // two of the four quotes delimit the cell and the inner two fold into one.
  EXPECT_EQ(Strings(p.doc.columns[1]),
            (std::vector<std::string>{"plain, with comma", "two\nlines", "say \"hi\"", "", "", "\""}));
  EXPECT_EQ(Cell<int32_t>(p.doc.columns[0], 5), 6);

  // Neighbouring cells stay intact when doubled quotes are folded.
  auto q = ParseText("a,b,c\n\"x\"\"y\",\"\"\"z\"\"\",w\n,\"\",\"\"\"\"\n");
  ASSERT_EQ(q.rc, CSV_OK);
  EXPECT_EQ(Strings(q.doc.columns[0]), (std::vector<std::string>{"x\"y", ""}));
  // In the first row the outer quotes go and each doubled pair inside becomes one quote, so z
  // keeps a quote on both sides.
  EXPECT_EQ(Strings(q.doc.columns[1]), (std::vector<std::string>{"\"z\"", ""}));
  EXPECT_EQ(Strings(q.doc.columns[2]), (std::vector<std::string>{"w", "\""}));
}

TEST(CsvSyntax, BomLineEndsBlankLinesAndShortRows) {
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    std::string e(eol);
    // The literal is split after the mark because "a" is a hex digit and would otherwise be taken
    // into the \xBF escape. The table holds a blank line after the first row, a second row with
    // just one of its three cells, and a last row that has no line end.
    auto p = ParseText("\xEF\xBB\xBF" "a:int,b:string,c:bool" + e + "1,x,1" + e + e + "2" + e + "3,\"q" + e + "r\",0");
    ASSERT_EQ(p.rc, CSV_OK) << "eol " << int(eol[0]);
    EXPECT_EQ(p.doc.columns[0].name, "a") << "the mark is not part of the first name";
    // The blank line adds no row, so the cell "2" belongs to row index 1.
    ASSERT_EQ(p.doc.rowCount, 3);
    EXPECT_EQ(Cell<int32_t>(p.doc.columns[0], 1), 2);
    EXPECT_EQ(Strings(p.doc.columns[1])[1], "") << "missing cells read as defaults";
    EXPECT_EQ(Cell<int8_t>(p.doc.columns[2], 1), 0);
    // A line end inside quotes is content and comes back byte for byte; "\r\n" is not reduced to
    // "\n".
    EXPECT_EQ(Strings(p.doc.columns[1])[2], "q" + e + "r");
  }
}

TEST(CsvSyntax, CellValues) {
  struct Case {
    const char* type;
    const char* cell;
    bool ok;
    int64_t value;  // as the column's integer, or the float truncated
  } cases[] = {
      {"int8", "-128", true, -128},  {"int8", "128", false, 0},      {"uint8", "255", true, 255},
      {"uint8", "-1", false, 0},     {"int16", " 42 ", true, 42},    {"int32", "+7", true, 7},
      {"int32", "1.0", false, 0},    {"int32", "", true, 0},         {"int64", "-9223372036854775808", true, INT64_MIN},
      {"bool", "2", true, 2},        {"bool", "FALSE", true, 0},     {"bool", "yes", false, 0},
      {"float", "2.5", true, 2},     {"float", "x", false, 0},       {"uint32", "4294967295", true, 4294967295ll},
      {"uint16", "65536", false, 0},
  };
  for (const auto& c : cases) {
    // The cell is quoted so that the empty case still makes a row. Without quotes its line would
    // be blank, blank lines are skipped, and there would be no cell to read.
    auto p = ParseText(std::string("v:") + c.type + "\n\"" + c.cell + "\"\n");
    ASSERT_EQ(p.rc == CSV_OK, c.ok) << c.type << " " << c.cell << " rc " << p.rc;
    if (!c.ok) {
      EXPECT_EQ(p.rc, CSV_ERR_VALUE);
      EXPECT_EQ(p.line, 2);
      continue;
    }
    const Column& col = p.doc.columns[0];
    int64_t got = 0;
    // The read must use the column's own width: with a single row in the buffer, a wider type
    // would run past its end. Unsigned columns are read unsigned before widening, so 4294967295
    // stays that number instead of becoming -1.
    switch (col.type) {
      // A Boolean is one signed byte that keeps the number written, which is why "2" reads as 2
      // and not as 1.
      case Integer8: case Boolean: got = Cell<int8_t>(col, 0); break;
      case UInteger8: got = Cell<uint8_t>(col, 0); break;
      case Integer16: got = Cell<int16_t>(col, 0); break;
      case UInteger16: got = Cell<uint16_t>(col, 0); break;
      case Integer32: got = Cell<int32_t>(col, 0); break;
      case UInteger32: got = Cell<uint32_t>(col, 0); break;
      case Integer64: got = Cell<int64_t>(col, 0); break;
      // The cast drops the fraction, so the 2.5 case expects 2.
      case Float: got = static_cast<int64_t>(Cell<float>(col, 0)); break;
      default: break;
    }
    EXPECT_EQ(got, c.value) << c.type << " " << c.cell;
  }
}

TEST(CsvSyntax, MalformedTablesFailWithTheirCodeAndKeepTheOldDocument) {
  struct Case {
    const char* text;
    int32_t rc;
  } cases[] = {
      {"a:int\n\"1\n", CSV_ERR_QUOTE},
      {"a:int,b\n1,x\"y\n", CSV_ERR_QUOTE},
      {"a:string\n\"x\"y\n", CSV_ERR_QUOTE},
      {"a:integer9\n1\n", CSV_ERR_HEADER},
      {"a:int,:int\n1,2\n", CSV_ERR_HEADER},
      {"a:int\n1,2\n", CSV_ERR_EXTRA_CELL},
      {"\xFF\xFE" "a\0\n\0", CSV_ERR_ENCODING},
  };
  for (const auto& c : cases) {
    // Each case starts from a document that already holds a good table, so a failed parse that
    // cleared or half filled it would show in the column checks below.
    Document doc;
    ASSERT_EQ(Parse("keep:int\n5\n", doc), CSV_OK);
    // strlen stops at the first zero byte, which in the UTF-16 case comes after 3 of its 6 bytes.
    // Adding 3 passes the whole text, zeros included; the other cases have no zero bytes inside
    // them.
    std::string text(c.text, std::strlen(c.text) + (c.rc == CSV_ERR_ENCODING ? 3 : 0));
    EXPECT_EQ(Parse(text, doc), c.rc) << c.text;
    ASSERT_EQ(doc.columns.size(), 1u);
    EXPECT_EQ(doc.columns[0].name, "keep");
  }
  // Trailing empty cells (spreadsheet exports) are not extra cells.
  EXPECT_EQ(ParseText("a:int\n1,,\n").rc, CSV_OK);
}

TEST(CsvSyntax, EmptyTextHasNoColumnsAndHeaderOnlyHasNoRows) {
  // None of these texts has a header line with content: nothing, the mark alone, or blank lines.
  // They count as an empty table and not as a header error.
  for (const char* t : {"", "\xEF\xBB\xBF", "\n\n", "\r\n"}) {
    auto p = ParseText(t);
    EXPECT_EQ(p.rc, CSV_OK);
    EXPECT_TRUE(p.doc.columns.empty());
    EXPECT_EQ(p.doc.rowCount, 0);
  }
  // The header ends with the text itself, so a missing line end must not lose the last column.
  auto p = ParseText("a:int,b:string");
  ASSERT_EQ(p.rc, CSV_OK);
  EXPECT_EQ(p.doc.columns.size(), 2u);
  EXPECT_EQ(p.doc.rowCount, 0);
}

TEST(CsvEntries, BulkCopiesCellReadsAndBadArguments) {
  void* doc = CSVD_Create();
  // The string load answers 1 for success. The same document handle is loaded again several times
  // below, and columns are fetched afresh after each later successful load.
  ASSERT_EQ(CSVD_LoadFromString(doc, "n:i16,s:string\n-3,abc\n9,\n"), 1);
  EXPECT_EQ(CSVD_GetColumnCount(doc), 2);
  EXPECT_EQ(CSVD_GetRowCount(doc), 2);
  void* n = CSVD_GetColumnByIndex(doc, 0);
  void* s = CSVD_GetColumnByIndex(doc, 1);
  EXPECT_EQ(CSVD_GetColumnByIndex(doc, 2), nullptr);
  EXPECT_EQ(CSVD_GetColumnByIndex(doc, -1), nullptr);
  int16_t v[2] = {0, 0};
  EXPECT_EQ(CSVC_GetValuesI16(n, v, 0, 2), 2);
  EXPECT_EQ(v[0], -3);
  EXPECT_EQ(v[1], 9);
  // The sevens mark slots that must stay untouched. Starting at row 1 of 2 and asking for 5 leaves
  // one row to copy, so wide[1] keeps its 7; without the clamp the copy would also overrun this
  // array of three.
  int64_t wide[3] = {7, 7, 7};
  EXPECT_EQ(CSVC_GetValuesI64(n, wide, 1, 5), 1) << "clamped to the rows there are";
  EXPECT_EQ(wide[0], 9);
  EXPECT_EQ(wide[1], 7);
  // A negative start is a bad argument and gives -1, which a caller can tell from the 0 of a copy
  // that found no rows.
  EXPECT_EQ(CSVC_GetValuesI16(n, v, -1, 1), -1);
  const char* ptrs[2];
  EXPECT_EQ(CSVC_GetValuesPtr(s, ptrs, 0, 2), 2);
  EXPECT_STREQ(ptrs[0], "abc");
  EXPECT_STREQ(ptrs[1], "");
  CSVData d;
  // All bits are set first so that leftovers would show. The cell -3 as a 16-bit value is 0xFFFD,
  // and u64 equals just that only if the other 48 bits were zeroed.
  d.u64 = ~0ull;
  ASSERT_EQ(CSVC_GetValue(n, &d, 0), 1);
  EXPECT_EQ(d.i16, -3);
  EXPECT_EQ(d.u64, 0xFFFDu) << "the rest of the record is cleared";
  // Row 2 is the first one past the end of a two-row table.
  EXPECT_EQ(CSVC_GetValue(n, &d, 2), 0);
  EXPECT_EQ(CSVC_GetValue(nullptr, &d, 0), 0);
  EXPECT_EQ(CSVD_LoadFromString(doc, "a:int\nbad\n"), 0);
  EXPECT_EQ(CSVD_LoadFromString(doc, nullptr), 0);
  // The package load hands back a CSV error code, where a failing string load gives 0.
  EXPECT_EQ(CSVD_LoadFromPkgFile(doc, "configs/absent.csv", 1), CSV_ERR_NOT_FOUND);

  // A header-only table: its numeric columns hold no buffer, copies of them give 0 rows.
  ASSERT_EQ(CSVD_LoadFromString(doc, "a:int,f:float\n"), 1);
  // Filled beforehand, so a copy that wrote anything despite returning 0 rows would change the
  // value.
  int32_t none[2] = {5, 5};
  float nonef[2] = {5, 5};
  EXPECT_EQ(CSVC_GetValuesI32(CSVD_GetColumnByIndex(doc, 0), none, 0, 2), 0);
  EXPECT_EQ(CSVC_GetValuesF32(CSVD_GetColumnByIndex(doc, 1), nonef, 0, 2), 0);
  EXPECT_EQ(none[0], 5);

  // Float cells copied into integers saturate instead of overflowing.
  ASSERT_EQ(CSVD_LoadFromString(doc, "f:float\n-9.3e21\n3e9\n-2.5\n"), 1);
  // Converting a float outside the integer's range is undefined in C++, so the limits have to be
  // applied before the cast. -9.3e21 becomes the lowest int32, 3e9 the highest (2147483647), and
  // -2.5 is in range and is cut towards zero to -2.
  int32_t sat[3] = {};
  EXPECT_EQ(CSVC_GetValuesI32(CSVD_GetColumnByIndex(doc, 0), sat, 0, 3), 3);
  EXPECT_EQ(sat[0], INT32_MIN);
  EXPECT_EQ(sat[1], INT32_MAX);
  EXPECT_EQ(sat[2], -2);
  int64_t sat64[1] = {};
  // The same cell is also below the int64 range, which ends near -9.22e18, so the wider copy needs
  // its own limit.
  EXPECT_EQ(CSVC_GetValuesI64(CSVD_GetColumnByIndex(doc, 0), sat64, 0, 1), 1);
  EXPECT_EQ(sat64[0], INT64_MIN);
  CSVD_Destroy(doc);
}

TEST(CsvKeyIndex, FindsRowsByKeyInEveryWidth) {
  // The key 10 stands in rows 0 and 3 to check which of the two a lookup returns.
  const int32_t i32[] = {10, -4, 7, 10};
  void* ix = CSVI_Create(Integer32, i32, 4);
  ASSERT_NE(ix, nullptr);
  EXPECT_EQ(CSVI_FindIndex(ix, 7), 2);
  EXPECT_EQ(CSVI_FindIndex(ix, -4), 1);
  EXPECT_EQ(CSVI_FindIndex(ix, 10), 0) << "a repeated key finds its first row";
  EXPECT_EQ(CSVI_FindIndex(ix, 11), -1);
  CSVI_Destroy(ix);
  const uint64_t u64[] = {1, 18446744073709551615ull};
  ix = CSVI_Create(UInteger64, u64, 2);
  EXPECT_EQ(CSVI_FindIndex(ix, -1), 1) << "unsigned keys travel as their 64-bit pattern";
  CSVI_Destroy(ix);
  const uint8_t u8[] = {200, 3};
  ix = CSVI_Create(UInteger8, u8, 2);
  EXPECT_EQ(CSVI_FindIndex(ix, 200), 0);
  // 200 and -56 share the same eight bits (200 - 256 = -56). The lookup must compare the full
  // 64-bit key, as narrowing it to a byte first would find row 0.
  EXPECT_EQ(CSVI_FindIndex(ix, -56), -1);
  CSVI_Destroy(ix);
  // The pointer and count are usable here, so it is the key type alone that makes Create refuse.
  EXPECT_EQ(CSVI_Create(Float, i32, 4), nullptr);
  EXPECT_EQ(CSVI_Create(String, i32, 4), nullptr);
  EXPECT_EQ(CSVI_Create(Integer32, nullptr, 4), nullptr);
  EXPECT_EQ(CSVI_FindIndex(nullptr, 1), -1);
}

}  // namespace

namespace {

// Short decimals take a quicker path than the general float conversion; both must agree.
TEST(CsvSyntax, FloatCellsMatchTheGeneralConversionBitForBit) {
  // A fixed seed gives the same cells on each run, so a mismatch can be repeated.
  std::mt19937 rng(7);
  std::string text = "f:float\n";
  std::vector<std::string> cells;
  for (int i = 0; i < 20000; ++i) {
    std::string digits = std::to_string(rng() % 10000000);
    // The point may fall anywhere, ends included. For the digits 1234, 0 gives ".1234", 2 gives
    // "12.34" and 4 gives "1234" with no point.
    size_t point = rng() % (digits.size() + 1);
    std::string cell = (rng() % 3 == 0 ? "-" : "") + digits.substr(0, point) + (point < digits.size() ? "." : "") +
                       digits.substr(point);
    if (i % 97 == 0) cell = "123456789.25";  // too many digits for the quick path
    cells.push_back(cell);
    text += cell + "\n";
  }
  auto p = ParseText(text);
  ASSERT_EQ(p.rc, CSV_OK);
  // Checked before the loop because Cell does no bounds check of its own.
  ASSERT_EQ(p.doc.rowCount, static_cast<int32_t>(cells.size()));
  for (size_t i = 0; i < cells.size(); ++i) {
    float want = 0;
    std::from_chars(cells[i].data(), cells[i].data() + cells[i].size(), want);
    float got = Cell<float>(p.doc.columns[0], static_cast<int>(i));
    // The bytes are compared because == treats 0 and -0 as equal, and a cell such as "-0" can
    // occur. ASSERT stops at the first mismatch instead of printing thousands.
    ASSERT_EQ(std::memcmp(&got, &want, sizeof(float)), 0) << cells[i] << " " << got << " " << want;
  }
}

}  // namespace
