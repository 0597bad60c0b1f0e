#pragma once
// The scripts' JSON reader: objects (members in document order), arrays, texts, booleans,
// null and numbers. A number written without a decimal point or exponent is a 64-bit
// integer (one outside that range reads as 0); one with a point or an exponent is a double.
// Malformed text, and nesting deeper than kMaxDepth, read as nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace OvyraExtend {

struct JsonMember;

struct JsonValue {
  enum class Kind { Null, Bool, Int64, Double, String, Array, Object };
  Kind kind = Kind::Null;
  bool b = false;
  int64_t i = 0;
  double d = 0;
  std::string s;
  std::vector<JsonValue> items;
  std::vector<JsonMember> members;  // in document order
};

struct JsonMember {
  std::string first;  // the name
  JsonValue second;
};

constexpr int kMaxJsonDepth = 128;

std::optional<JsonValue> ReadJson(std::string_view text);

}  // namespace OvyraExtend
