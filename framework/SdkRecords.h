#pragma once
// The game's side of the publisher SDK's payment and role-report calls, and the four forms
// in which the editions send them: two compact JSON texts and two positional value lists.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace OvyraExtend {

// A text that may be null (null and empty travel differently).
using SdkText = std::optional<std::string>;

struct PayParams {
  int32_t buyNum = 0;
  int32_t coinNum = 0;
  SdkText extData;
  int32_t price = 0;
  SdkText productId;
  SdkText productName;
  SdkText productDesc;
  SdkText roleId;
  SdkText roleName;
  int32_t roleLevel = 0;
  SdkText serverId;
  SdkText serverName;
  int32_t vip = 0;
  SdkText orderNo;
  SdkText orderName;
  SdkText notifyUrl;
  std::string currencyType;
};

struct ExtraGameData {
  static constexpr int32_t TYPE_SELECT_SERVER = 1;
  static constexpr int32_t TYPE_CREATE_ROLE = 2;
  static constexpr int32_t TYPE_ENTER_GAME = 3;
  static constexpr int32_t TYPE_LEVEL_UP = 4;
  static constexpr int32_t TYPE_EXIT_GAME = 5;
  static constexpr int32_t TYPE_CHANGE_NAME = 6;

  int32_t dataType = 0;
  SdkText roleId;
  SdkText roleName;
  SdkText roleLevel;
  int32_t serverId = 0;
  SdkText serverName;
  int32_t coinNum = 0;
  SdkText roleCreateTime;
  SdkText roleLevelUpTime;
  int32_t vip = 0;
  std::string extension;
};

// One positional value: an int or a text.
using SdkValue = std::variant<int32_t, std::string>;

namespace SdkRecords {
// A JSON string (or null) with everything outside printable ASCII, the quote and the
// backslash escaped, so that no field can close its string and add keys of its own.
void AppendJsonText(std::string& out, const SdkText& s);
std::string EncodePayJson(const PayParams& p);
std::string EncodeRoleJson(const ExtraGameData& d);
// The positional forms fill their defaults into the record first (the record is changed)
// and throw ArgumentException when the text that travels as an int is not a decimal number.
std::vector<SdkValue> PayValues(PayParams& p);
std::vector<SdkValue> RoleValues(ExtraGameData& d);
// A whole decimal int32 with an optional sign and surrounding blanks; nullopt otherwise.
std::optional<int32_t> ParseDecimal(std::string_view s);
// "{serverId}|{roleId}|{roleName}" as the script API sets it.
std::string MakeExtData(std::string_view serverId, std::string_view roleId, std::string_view roleName);
}  // namespace SdkRecords

}  // namespace OvyraExtend
