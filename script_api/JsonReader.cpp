/*
 * Builds a JsonValue tree from parser events, without recursing while it parses. ReadJson feeds
 * the text to the parser, which calls Builder for each scalar, key and bracket. Finished values go
 * through Put, which hangs them on the innermost open container or makes them the root. A callback
 * that returns false stops the parse, and ReadJson then returns nothing.
 */
#include "script_api/JsonReader.h"

#include <nlohmann/json.hpp>

namespace OvyraExtend {

namespace {

using json = nlohmann::json;

// Builds the tree with a stack of open containers; the parser's own SAX walk is iterative.
class Builder : public nlohmann::json_sax<json> {
 public:
  std::optional<JsonValue> root;
  bool tooDeep = false;

  bool null() override { return Put(JsonValue{}); }
  bool boolean(bool v) override {
    JsonValue x;
    x.kind = JsonValue::Kind::Bool;
    x.b = v;
    return Put(std::move(x));
  }
  bool number_integer(number_integer_t v) override { return Int(v); }
  bool number_unsigned(number_unsigned_t v) override {
    // 9223372036854775807 is kept; one more no longer fits int64_t and becomes 0.
    return Int(v <= static_cast<uint64_t>(INT64_MAX) ? static_cast<int64_t>(v) : 0);
  }
  bool number_float(number_float_t v, const string_t& text) override {
    // An integer too large for 64 bits arrives here too; it is no valid integer.
    if (text.find_first_of(".eE") == std::string::npos) return Int(0);
    JsonValue x;
    x.kind = JsonValue::Kind::Double;
    x.d = v;
    return Put(std::move(x));
  }
  bool string(string_t& v) override {
    JsonValue x;
    x.kind = JsonValue::Kind::String;
    x.s = std::move(v);
    return Put(std::move(x));
  }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open(JsonValue::Kind::Object); }
  bool key(string_t& k) override {
    // The name waits in the slot of the innermost object until Put moves it out with its value.
    keys_.back() = std::move(k);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(JsonValue::Kind::Array); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool Int(int64_t v) {
    JsonValue x;
    x.kind = JsonValue::Kind::Int64;
    x.i = v;
    return Put(std::move(x));
  }
  bool Open(JsonValue::Kind k) {
    // 128 containers may be open at once; opening the 129th ends the parse.
    if (static_cast<int>(open_.size()) >= kMaxJsonDepth) {
      tooDeep = true;
      return false;
    }
    JsonValue x;
    x.kind = k;
    open_.push_back(std::move(x));
    // Arrays get an unused slot too, so both stacks grow and shrink together.
    keys_.emplace_back();
    return true;
  }
  bool Close() {
    // Taken off the stack before Put, which then sees the parent on top, or an empty stack for the
    // root.
    JsonValue done = std::move(open_.back());
    open_.pop_back();
    keys_.pop_back();
    return Put(std::move(done));
  }
  // Repeated names are not merged: each one is appended as its own member.
  bool Put(JsonValue v) {
    if (open_.empty()) {
      root = std::move(v);
      return true;
    }
    JsonValue& top = open_.back();
    if (top.kind == JsonValue::Kind::Array)
      top.items.push_back(std::move(v));
    else
      top.members.push_back({std::move(keys_.back()), std::move(v)});
    return true;
  }
  std::vector<JsonValue> open_;
  std::vector<std::string> keys_;
};

}  // namespace

std::optional<JsonValue> ReadJson(std::string_view text) {
  Builder b;
  bool ok = false;
  try {
    // The final flags refuse text after the root value and refuse comments.
    ok = json::sax_parse(text.begin(), text.end(), &b, json::input_format_t::json, true, false);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok || b.tooDeep) return std::nullopt;
  return std::move(b.root);
}

}  // namespace OvyraExtend
