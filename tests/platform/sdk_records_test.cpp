/*
 * Covers how payment and role records are turned into JSON text and into ordered value lists, and
 * how decimal text is read. The JSON side is compared character by character, since key order,
 * nulls and escapes are part of the result. The value lists are positional and fill some defaults
 * into the record passed in, so those tests check the record as well as the list.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Exception.h"
#include "framework/SdkRecords.h"

namespace sdk_records_test {

using namespace OvyraExtend;

// Texts that were never set are written as null and numbers as 0. The currency is set here to show
// that it stays out of the JSON, though PayValues does pass it on.
TEST(SdkRecordsTest, PaymentJsonKeepsKeyOrderNullsAndLeavesOutTheCurrency) {
  PayParams p;
  p.price = 600;
  p.currencyType = "KRW";
  EXPECT_EQ(SdkRecords::EncodePayJson(p),
            R"({"buyNum":0,"coinNum":0,"extData":null,"price":600,"productId":null,"productName":null,)"
            R"("productDesc":null,"roleId":null,"roleName":null,"roleLevel":0,"serverId":null,"serverName":null,)"
            R"("vip":0,"orderNo":null,"orderName":null,"notifyUrl":null})");
}

TEST(SdkRecordsTest, RoleJsonGoldenCases) {
  struct Case {
    const char* what;
    ExtraGameData data;
    const char* json;
  };
  ExtraGameData select;
  select.dataType = ExtraGameData::TYPE_SELECT_SERVER;
  select.serverId = 3;
  select.serverName = "s3";
  // Set only to show that the role JSON drops it.
  select.extension = "left out";
  ExtraGameData hangul;
  hangul.dataType = ExtraGameData::TYPE_CREATE_ROLE;
  hangul.roleName = "용사\n😀";
  hangul.roleLevel = "12";
  ExtraGameData quoted;
  quoted.roleName = "a\"b\\c";
  // An empty text is written as "" and must not collapse into null.
  quoted.roleId = "";
  const Case cases[] = {
      {"select server", select,
       R"({"dataType":1,"roleId":null,"roleName":null,"roleLevel":null,"serverId":3,"serverName":"s3",)"
       R"("coinNum":0,"roleCreateTime":null,"roleLevelUpTime":null,"vip":0})"},
      {"non-ASCII name, level as text", hangul,
       R"({"dataType":2,"roleId":null,"roleName":"\uc6a9\uc0ac\u000a\ud83d\ude00","roleLevel":"12","serverId":0,)"
       R"("serverName":null,"coinNum":0,"roleCreateTime":null,"roleLevelUpTime":null,"vip":0})"},
      {"quote and backslash, empty differs from null", quoted,
       R"({"dataType":0,"roleId":"","roleName":"a\"b\\c","roleLevel":null,"serverId":0,"serverName":null,)"
       R"("coinNum":0,"roleCreateTime":null,"roleLevelUpTime":null,"vip":0})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string json = SdkRecords::EncodeRoleJson(c.data);
    EXPECT_EQ(json, c.json);
    // Parsing without exceptions returns a discarded value on bad JSON, so this also guards
    // against expected texts that are themselves malformed.
    EXPECT_FALSE(nlohmann::json::parse(json, nullptr, false).is_discarded());
  }
}

TEST(SdkRecordsTest, ANameCannotAddKeysOfItsOwn) {
  PayParams p;
  p.price = 600;
  // If the quotes were not escaped, the parser would see a second price of 1, which would replace
  // 600, and an extra key y.
  p.roleName = "x\",\"price\":1,\"y\":\"";
  p.productName = std::string("bad\xff\xfe utf8");
  auto j = nlohmann::json::parse(SdkRecords::EncodePayJson(p));
  EXPECT_EQ(j["price"], 600);
  EXPECT_EQ(j["roleName"], "x\",\"price\":1,\"y\":\"");
  EXPECT_EQ(j["productName"], "bad\xef\xbf\xbd\xef\xbf\xbd utf8");  // each stray byte reads as U+FFFD
  // The sixteen keys are those of the first test; a seventeenth would mean that a name had broken
  // out of its string.
  EXPECT_EQ(j.size(), 16u);
}

TEST(SdkRecordsTest, RoleValuesFillTheirDefaultsInPlace) {
  ExtraGameData d;
  d.dataType = 1;
  d.serverId = 3;
  d.serverName = "s3";
  // The record is changed by the call: missing texts become "0" or "" in d itself, as the checks
  // below the list show.
  auto v = SdkRecords::RoleValues(d);
  const std::vector<SdkValue> want = {1, 0, std::string("0"), std::string(""), 0, 3, std::string("s3"),
                                      std::string("0"), std::string("0"), 0, std::string("")};
  EXPECT_EQ(v, want);
  EXPECT_EQ(d.roleId, "0");
  EXPECT_EQ(d.roleName, "");
  EXPECT_EQ(d.roleCreateTime, "0");

  // The level is text in the record but a number at index 4: unset gives 0, "12" gives 12, and
  // "12a" throws instead of being cut to 12.
  d.roleLevel = "12";
  EXPECT_EQ(SdkRecords::RoleValues(d)[4], SdkValue(12));
  d.roleLevel = "12a";
  EXPECT_THROW(SdkRecords::RoleValues(d), OvyraEngine::ArgumentException);
}

TEST(SdkRecordsTest, PaymentValuesTakeTheServerIdAsANumber) {
  PayParams p;
  p.buyNum = 1;
  p.coinNum = 60;
  p.price = 600;
  p.vip = 2;
  // The three parts are joined with "|", and an empty last part keeps its separator: "7|r9|".
  p.extData = SdkRecords::MakeExtData("7", "r9", "");
  p.productId = "gold";
  p.roleLevel = 12;
  p.currencyType = "VND";
  auto v = SdkRecords::PayValues(p);
  const std::vector<SdkValue> want = {1, 60, 600, 2, std::string("7|r9|"), std::string(""), std::string("gold"),
                                      std::string(""), std::string(""), std::string(""), std::string(""), 12,
                                      0, std::string(""), std::string(""), std::string(""), std::string("VND")};
  EXPECT_EQ(v, want);
  // The missing server id is written back as "0" and appears as the number 0 at index 12. Other
  // missing texts are "" in the list only.
  EXPECT_EQ(p.serverId, "0");
  EXPECT_EQ(p.notifyUrl, std::nullopt) << "only the server id is filled in";
  // A server id that is not a number cannot fill its numeric place, so the call throws.
  p.serverId = "s1";
  EXPECT_THROW(SdkRecords::PayValues(p), OvyraEngine::ArgumentException);
}

TEST(SdkRecordsTest, DecimalTexts) {
  // Blanks around the digits and one sign are accepted. Fractions, double signs and 2147483648,
  // one more than an int32_t holds, give no value.
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {{"12", 12},       {" 1", 1},          {"-7 ", -7},        {"+3", 3},         {"", std::nullopt},
               {"1.5", std::nullopt}, {"+-1", std::nullopt}, {"a", std::nullopt}, {"2147483648", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(SdkRecords::ParseDecimal(c.text), c.value) << "'" << c.text << "'";
}

}  // namespace sdk_records_test
