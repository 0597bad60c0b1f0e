// The time-point language: codes, keywords and typed values of single rows, and the linking
// of a posture's rows into chains and blocks.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "skills/SkillProviders.h"
#include "skills/SkillTimePoint.h"

namespace {

using namespace OvyraExtend;

SkillTimePointDef Row(const std::string& condition, const std::string& action,
                      std::vector<std::string> values = {}) {
  SkillTimePointDef d;
  d.Condition = condition;
  d.StrAction = action;
  std::string* cells[] = {&d.StrValue1, &d.StrValue2, &d.StrValue3, &d.StrValue4,
                          &d.StrValue5, &d.StrValue6, &d.StrValue7, &d.StrValue8};
  for (size_t k = 0; k < values.size() && k < 8; ++k) *cells[k] = values[k];
  return d;
}

std::unique_ptr<SkillTimePoint> Parse(const SkillTimePointDef& d) {
  return SkillTimePointConverter::Instance().Parse(nullptr, 0, d);
}

// Codes compare exactly, keywords choose the block kind, and only "BS" rows of the keyword
// rows read their action.
TEST(TimePointParse, CodesAndKeywords) {
  struct Case {
    const char* condition;
    const char* action;
    std::vector<std::string> values;
    bool kept;
    BlockType block;
    uint32_t actionType;
  };
  using B = BlockType;
  const std::vector<Case> cases{
      {"", "te", {"1.5", "7", "0", "2"}, true, B::NONE, 10},
      {"TE", "", {}, true, B::GROUP_END, 0},
      {"te", "ET", {"1"}, false, B::NONE, 0},
      {"", "TE", {}, false, B::NONE, 0},
      {"ES", "ET", {"1"}, true, B::ELSE, 0},
      {"", "ES", {"1", "0", "0", "1", "1", "2"}, true, B::NONE, 20},
      {"TP", "ET", {"1"}, true, B::GROUP, 0},
      {"TP", "whatever", {}, true, B::GROUP, 0},
      {"BS", "BT", {"1", "1500", "-30", "12.5", "0.5", "1", "104", "107"}, true, B::BULLET_START, 22},
      {"BS", "ZZ", {}, true, B::BULLET_START, 0},
      {"BE", "BT", {}, true, B::BULLET_END, 0},
      {"IF", "TF", {"5"}, true, B::IF, 1},
      {"IF", "LC", {"50"}, true, B::IF, 2},
      {"IF", "XX", {"garbage"}, true, B::IF, 0},
      {"TL", "CR", {"3"}, true, B::GROUP_CHECK, 0},
      {"TL", "cr", {"3"}, false, B::NONE, 0},
      {"ED", "", {}, true, B::END, 0},
      {"", "ST", {"10", "107", "0", "2"}, true, B::START_NEWTIME, 5},
      {"", "EE", {}, true, B::END_NEWTIME, 6},
      {"", "et", {"1"}, false, B::NONE, 0},
      {"", "", {}, false, B::NONE, 0},
      {"XX", "ET", {"1"}, false, B::NONE, 0},
  };
  for (const auto& c : cases) {
    auto tp = Parse(Row(c.condition, c.action, c.values));
    SCOPED_TRACE(std::string(c.condition) + "/" + c.action);
    ASSERT_EQ(bool(tp), c.kept);
    if (!tp) continue;
    EXPECT_EQ(tp->blockType, c.block);
    EXPECT_EQ(tp->actionType, c.actionType);
  }
}

// Each code's parameter list reads its values by type; values beyond the list stay empty.
TEST(TimePointParse, ParametersFollowTheCodesList) {
  auto bt = Parse(Row("BS", "BT", {"1", "1500", "-30", "12.5", "0.5", "1", "104", "107"}));
  ASSERT_TRUE(bt);
  EXPECT_EQ(bt->value1.n.u(), 1u);
  EXPECT_EQ(bt->value2.n.u(), 1500u);
  EXPECT_EQ(bt->value3.n.i(), -30);
  EXPECT_FLOAT_EQ(bt->value4.n.f(), 12.5f);
  EXPECT_FLOAT_EQ(bt->value5.n.f(), 0.5f);
  EXPECT_FLOAT_EQ(bt->value6.n.f(), 1.0f);
  EXPECT_EQ(bt->value7.n.u(), 104u);
  EXPECT_EQ(bt->value8.n.u(), 107u);

  // "ET" declares one int: the cells after it are not read, even when they are not numbers.
  auto et = Parse(Row("", "ET", {"42", "not a number", "x"}));
  ASSERT_TRUE(et);
  EXPECT_EQ(et->value1.n.i(), 42);
  EXPECT_EQ(et->value2.n.d(), 0.0);
  EXPECT_TRUE(et->value2.s.empty());

  // A group head has no parameters whatever its action cell says.
  auto tp = Parse(Row("TP", "ET", {"bad"}));
  ASSERT_TRUE(tp);
  EXPECT_EQ(tp->value1.n.d(), 0.0);

  // A bad cell of a declared parameter stops the load.
  EXPECT_THROW(Parse(Row("", "ET", {"abc"})), OvyraEngine::FormatException);
  EXPECT_THROW(Parse(Row("", "ET", {""})), OvyraEngine::FormatException);
  EXPECT_THROW(Parse(Row("", "CM", {"-1"})), OvyraEngine::Exception);
  EXPECT_THROW(Parse(Row("", "ET", {"99999999999"})), OvyraEngine::OverflowException);
}

TEST(TimePointParse, TimesAndCopiedColumns) {
  auto d = Row("TP", "");
  d.PostureId = 10011;
  d.Level = 3;
  d.Time = 250;
  d.Interval = 100;
  d.Repeat = 2;
  d.RangeType = 3;
  d.RangeValue1 = 1;
  d.RangeValue2 = 2;
  d.RangeValue3 = 5;
  d.RangeValue4 = 90;
  d.TargetCenter = 1;
  d.EffectCount = 4;
  d.EffectCountExt = 2;
  d.Filter = 17;
  auto tp = Parse(d);
  ASSERT_TRUE(tp);
  EXPECT_FLOAT_EQ(tp->Time, 0.25f);
  EXPECT_FLOAT_EQ(tp->Interval, 0.1f);
  EXPECT_EQ(tp->PostureId, 10011);
  EXPECT_EQ(tp->Level, 3);
  EXPECT_EQ(tp->Repeat, 2);
  EXPECT_EQ(tp->RangeType, 3);
  EXPECT_FLOAT_EQ(tp->RangeValue1, 1);
  EXPECT_FLOAT_EQ(tp->RangeValue2, 2);
  EXPECT_FLOAT_EQ(tp->RangeValue3, 5);
  EXPECT_FLOAT_EQ(tp->RangeValue4, 90);
  EXPECT_EQ(tp->TargetCenter, 1);
  EXPECT_EQ(tp->EffectCount, 4);
  EXPECT_EQ(tp->EffectCountExt, 2);
  EXPECT_EQ(tp->Filter, 17u);
  EXPECT_EQ(SkillTimePoint().EffectCountExt, -1);
}

// Type names ignore case; an unknown name leaves every member zero.
TEST(TimePointValues, StrConvertValueByTypeName) {
  struct Case {
    const char* type;
    const char* text;
    uint64_t bits;  // the first 4 bytes as stored, or 0
    bool b;
  };
  auto bits = [](auto v) {
    CombineValue c;
    if constexpr (std::is_same_v<decltype(v), float>)
      c.n.SetF(v);
    else if constexpr (std::is_same_v<decltype(v), int32_t>)
      c.n.SetI(v);
    else
      c.n.SetU(v);
    return uint64_t{c.n.u()};
  };
  const std::vector<Case> cases{
      {"int", "-7", bits(int32_t{-7}), false},
      {"INT", " 12 ", bits(int32_t{12}), false},
      {"int", "+3", bits(int32_t{3}), false},
      {"uint", "4000000000", bits(uint32_t{4000000000u}), false},
      {"Float", "1.25", bits(1.25f), false},
      {"float", "-0.5", bits(-0.5f), false},
      {"float", "3", bits(3.0f), false},
      {"BOOLEAN", "true", 0, true},
      {"boolean", " False ", 0, false},
      {"double", "1.5", 0, false},
      {"", "9", 0, false},
      {"string", "text", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.text);
    CombineValue v = SkillTimePointConverter::StrConvertValue(c.type, c.text);
    EXPECT_EQ(uint64_t{v.n.u()}, c.bits);
    EXPECT_EQ(v.n.bytes[4] | v.n.bytes[5] | v.n.bytes[6] | v.n.bytes[7], 0);
    EXPECT_EQ(v.b, c.b);
    EXPECT_TRUE(v.s.empty());
  }
  for (auto [type, text] : {std::pair{"int", "1.5"}, {"int", "x"}, {"uint", "-1"}, {"float", "1,5"},
                            {"boolean", "yes"}, {"boolean", "1"}, {"int", "+-1"}, {"int", ""}})
    EXPECT_THROW(SkillTimePointConverter::StrConvertValue(type, text), OvyraEngine::Exception) << type << " " << text;
}

// Every view of the 8-byte number starts at the first byte.
TEST(TimePointValues, CombineNumberViewsShareTheFirstByte) {
  OvyraExtend::Game::Skill::CombineNumber n;
  n.SetI(0x01020304 - 0x7FFFFFFF - 1);
  EXPECT_EQ(n.b1(), 0x04);
  EXPECT_EQ(n.b2(), 0x03);
  EXPECT_EQ(n.b3(), 0x02);
  EXPECT_EQ(n.b4(), 0x81);
  EXPECT_EQ(n.w1(), 0x0304);
  EXPECT_EQ(static_cast<uint16_t>(n.w2()), 0x8102);
  EXPECT_EQ(n.u(), 0x81020304u);
  n.SetD(2.5);
  EXPECT_DOUBLE_EQ(n.d(), 2.5);
  n.SetF(2.5f);
  EXPECT_FLOAT_EQ(n.f(), 2.5f);
}

// ---- linking ----

// Rows given as "keyword/code"; the list is linked and its links written back by index.
struct Linked {
  SkillTimePointList list;
  int Index(const BaseSkillTimePoint* p) const {
    for (size_t k = 0; k < list.size(); ++k)
      if (list[k].get() == p) return static_cast<int>(k);
    return -1;
  }
  // For every row: next, true, false, block (-1 = none).
  std::vector<std::array<int, 4>> Links() const {
    std::vector<std::array<int, 4>> out;
    for (const auto& r : list) out.push_back({Index(r->Next), Index(r->TrueBlock), Index(r->FalseBlock), Index(r->Block)});
    return out;
  }
};

Linked Link(const std::vector<std::pair<const char*, const char*>>& rows) {
  Linked l;
  for (auto [cond, code] : rows) {
    std::vector<std::string> values{"1", "1", "1", "1", "1", "1", "1", "1"};
    auto tp = Parse(Row(cond, code, values));
    if (tp) l.list.push_back(std::move(tp));
  }
  size_t i = 0;
  SkillDataProvider::walkTimePoints(i, l.list);
  return l;
}

TEST(TimePointLinking, BlocksLinkAsChains) {
  using L = std::vector<std::array<int, 4>>;
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> rows;
    L links;  // next, true, false, block
  };
  const std::vector<Case> cases{
      {"IF with ES",
       {{"", "ET"}, {"IF", "TF"}, {"", "ET"}, {"ES", ""}, {"", "AT"}, {"ED", ""}, {"", "SC"}},
       {{1, -1, -1, -1}, {6, 2, 4, -1}, {3, -1, -1, -1}, {-1, -1, -1, -1}, {5, -1, -1, -1}, {-1, -1, -1, -1},
        {-1, -1, -1, -1}}},
      {"IF without ES",
       {{"IF", "TF"}, {"", "ET"}, {"", "AT"}, {"ED", ""}, {"", "SC"}},
       {{4, 1, -1, -1}, {2, -1, -1, -1}, {3, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}}},
      {"group in an IF branch",
       {{"IF", "LC"}, {"", "ET"}, {"TP", ""}, {"TL", "CR"}, {"", "AT"}, {"TE", ""}, {"", "SC"}, {"ED", ""}, {"", "CM"}},
       {{8, 1, -1, -1}, {2, -1, -1, -1}, {6, -1, -1, 3}, {4, -1, -1, -1}, {5, -1, -1, -1}, {-1, -1, -1, -1},
        {7, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}}},
      {"ST inside a trace block",
       {{"", "ST"}, {"", "te"}, {"", "ST"}, {"", "ET"}, {"", "EE"}, {"", "SC"}},
       {{5, -1, -1, 1}, {2, -1, -1, -1}, {3, -1, -1, -1}, {4, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}}},
      {"bullet block",
       {{"BS", "BT"}, {"", "ET"}, {"", "SB"}, {"BE", ""}, {"", "AT"}},
       {{4, -1, -1, 1}, {2, -1, -1, -1}, {3, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}}},
      {"second ES starts a new false chain",
       {{"IF", "TF"}, {"", "ET"}, {"ES", ""}, {"", "AT"}, {"ES", ""}, {"", "SC"}, {"ED", ""}},
       {{-1, 1, 5, -1}, {2, -1, -1, -1}, {-1, -1, -1, -1}, {4, -1, -1, -1}, {-1, -1, -1, -1}, {6, -1, -1, -1},
        {-1, -1, -1, -1}}},
      {"unclosed group keeps the rows seen",
       {{"", "ET"}, {"TP", ""}, {"", "AT"}, {"", "SC"}},
       {{1, -1, -1, -1}, {-1, -1, -1, 2}, {3, -1, -1, -1}, {-1, -1, -1, -1}}},
      {"rejected rows leave no trace",
       {{"", "ET"}, {"", "ZZ"}, {"te", "ET"}, {"TL", "QQ"}, {"", "AT"}},
       {{1, -1, -1, -1}, {-1, -1, -1, -1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Link(c.rows).Links(), c.links);
  }
}

// Linking an empty list, or starting past its end, does nothing.
TEST(TimePointLinking, EmptyAndPastTheEnd) {
  SkillTimePointList empty;
  size_t i = 0;
  SkillDataProvider::walkTimePoints(i, empty);
  EXPECT_EQ(i, 0u);
  Linked l = Link({{"", "ET"}});
  i = 5;
  SkillDataProvider::walkTimePoints(i, l.list);
  EXPECT_EQ(l.Links(), (std::vector<std::array<int, 4>>{{-1, -1, -1, -1}}));
}

}  // namespace
