// Scripts' protocol-buffer library: definitions from .proto text, encode and decode.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "engine/core/Log.h"
#include "net/pb/LuaProtobuf.h"

namespace {

using OvyraExtend::Game::LuaPb::Open;

// Field numbers matter here because some tests write wire bytes by hand, with a tag being number *
// 8 + wire type: u64 = 4 gives 0x20, name = 9 gives 74, and parent = 19 gives 154, sent as 0x9a
// 0x01. parent lets a Role contain itself, which the nesting tests need.
const char* kDemoProto = R"(
syntax = "proto3";
package demo;
enum Job { JOB_NONE = 0; WARRIOR = 1; MAGE = 2; }
message Item { uint32 id = 1; int32 count = 2; }
message Role {
  int32 i32 = 1; int64 i64 = 2; uint32 u32 = 3; uint64 u64 = 4; sint32 s32 = 5;
  double dbl = 6; float flt = 7; bool flag = 8; string name = 9; bytes blob = 10;
  Job job = 11; Item main = 12; repeated Item bag = 13; repeated int32 marks = 14;
  map<string, int32> stats = 15; map<int32, Item> slots = 16;
  oneof pick { string nick = 17; int32 code = 18; }
  Role parent = 19;
}
)";

// Gives each test a new Lua state with the library opened and kDemoProto registered, so files
// registered by one test are gone in the next. Tests run Lua chunks through Run and expect "", so
// a failed Lua assert appears as error text.
class PbModule : public ::testing::Test {
 protected:
  void SetUp() override {
    OvyraEngine::Debug::SetEcho(false);
    L = luaL_newstate();
    luaL_openlibs(L);
    Open(L);
    ASSERT_EQ(Run(std::string("parser.register_text([[") + kDemoProto + "]], 'demo.proto')"), "");
  }
  void TearDown() override { lua_close(L); }

  // Runs a chunk; answers "" or the error text.
  std::string Run(const std::string& code) {
    // The saved height lets lua_settop drop the error value that either failing call leaves on
    // top; its text is copied into out before that. The code is passed as a C string, so a zero
    // byte must be written as a Lua escape.
    int top = lua_gettop(L);
    std::string out;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) out = lua_tostring(L, -1);
    lua_settop(L, top);
    return out;
  }

  lua_State* L = nullptr;
};

// Lua promises no order for table keys, so the expected bytes also fix that id (tag 0x08) is
// written before count (tag 0x10). 150 is 1 * 128 + 22, hence 22 | 0x80 = 0x96, then 0x01.
TEST_F(PbModule, EncodesTheStandardWireForm) {
  ASSERT_EQ(Run("bytes = protobuf.encode('demo.Item', {id = 150, count = -1})"), "");
  lua_getglobal(L, "bytes");
  size_t len = 0;
  const char* s = lua_tolstring(L, -1, &len);
  // 150 as a varint, then -1 as a ten-byte varint (int32 negatives are sign-extended).
  EXPECT_EQ(std::string(s, len),
            std::string("\x08\x96\x01\x10\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 14));
}

// 4000000000 is above the int32 maximum, 2^52 is still exact in a double, and blob holds byte 255,
// which a string field refuses. An enum is accepted by name or number and read back by name, so
// job = 1 returns as WARRIOR. Of the oneof, only the member that was set comes back.
TEST_F(PbModule, RoundTripsEveryFieldKind) {
  EXPECT_EQ(Run(R"(
    local r = {i32 = -7, i64 = -2^40, u32 = 4000000000, u64 = 2^52, s32 = -3, dbl = 1.25, flt = 0.5,
               flag = true, name = "Zhōng", blob = "\0\1\255", job = "MAGE", main = {id = 9, count = 2},
               bag = {{id = 1}, {id = 2, count = 5}}, marks = {3, 1, 2}, stats = {hp = 10, mp = 4},
               slots = {[3] = {id = 30}}, code = 44, parent = {name = "p", job = 1}}
    local t = assert(protobuf.decode("demo.Role", protobuf.encode("demo.Role", r)))
    assert(t.i32 == -7 and t.i64 == -2^40 and t.u32 == 4000000000 and t.u64 == 2^52 and t.s32 == -3)
    assert(t.dbl == 1.25 and t.flt == 0.5 and t.flag == true and t.name == "Zhōng" and t.blob == "\0\1\255")
    assert(t.job == "MAGE" and t.main.id == 9 and t.main.count == 2)
    assert(#t.bag == 2 and t.bag[1].id == 1 and t.bag[1].count == 0 and t.bag[2].count == 5)
    assert(#t.marks == 3 and t.marks[1] == 3 and t.marks[3] == 2)
    assert(t.stats.hp == 10 and t.stats.mp == 4 and t.slots[3].id == 30)
    assert(t.code == 44 and t.nick == nil)
    assert(t.parent.name == "p" and t.parent.job == "WARRIOR" and t.parent.parent == nil)
  )"),
            "");
}

// A double cannot hold 2^64 - 1 or 2^63 - 1 and rounds both up, one past the field's range, so
// encode has to take exactly those values as the maxima. The input has u64 first (11 bytes), then
// i64 (10 bytes); encode writes field 2 before field 4, so the two parts swap.
TEST_F(PbModule, SixtyFourBitMaximaSurviveTheTripThroughScriptNumbers) {
  // uint64 max and int64 max read as 2^64 and 2^63, which encode back as the maxima.
  std::string bytes("\x20\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01\x10\xff\xff\xff\xff\xff\xff\xff\xff\x7f", 21);
  lua_pushlstring(L, bytes.data(), bytes.size());
  lua_setglobal(L, "maxima");
  EXPECT_EQ(Run(R"(
    local t = assert(protobuf.decode("demo.Role", maxima))
    assert(t.u64 == 2^64 and t.i64 == 2^63)
    local again = protobuf.encode("demo.Role", {u64 = t.u64, i64 = t.i64})
    assert(again == maxima:sub(12) .. maxima:sub(1, 11), "re-encoded differently")
  )"),
            "");
}

// An empty byte string is a valid message with nothing set. Lists and maps read as empty tables
// that a script can loop over, while sub-messages and oneof members read as nil, which shows that
// they were not sent.
TEST_F(PbModule, UnsetFieldsReadAsDefaults) {
  EXPECT_EQ(Run(R"(
    local t = assert(protobuf.decode("demo.Role", ""))
    assert(t.i32 == 0 and t.name == "" and t.flag == false and t.job == "JOB_NONE")
    assert(type(t.bag) == "table" and #t.bag == 0 and next(t.stats) == nil)
    assert(t.main == nil and t.nick == nil and t.code == nil)
  )"),
            "");
}

// Wrong arguments raise a Lua error instead of returning nil. 2^31 is one more than the int32
// maximum, and the Role that is its own parent would recurse without end if the depth limit did
// not stop it.
TEST_F(PbModule, ScriptMistakesRaiseClearErrors) {
  struct Case {
    const char* code;
    const char* error;
  } cases[] = {
      {"protobuf.encode('demo.Nope', {})", "unknown message type 'demo.Nope'"},
      {"protobuf.encode('demo.Item')", "table expected for demo.Item, got no value"},
      {"protobuf.encode('demo.Item', {id = 'x'})", "demo.Item.id: number expected, got string"},
      {"protobuf.encode('demo.Item', {id = 1.5})", "demo.Item.id: 1.5 is not a whole number"},
      {"protobuf.encode('demo.Item', {id = -1})", "demo.Item.id: -1 is not a whole number"},
      {"protobuf.encode('demo.Item', {count = 2^31})", "is not a whole number in the field's range"},
      {"protobuf.encode('demo.Role', {u64 = 2^65})", "demo.Role.u64"},
      {"protobuf.encode('demo.Role', {i64 = -2^64})", "demo.Role.i64"},
      {"protobuf.encode('demo.Role', {i32 = 0/0})", "demo.Role.i32"},
      {"protobuf.encode('demo.Role', {job = 'THIEF'})", "'THIEF' is not a value of demo.Job"},
      {"protobuf.encode('demo.Role', {flag = 1})", "demo.Role.flag: boolean expected, got number"},
      {"protobuf.encode('demo.Role', {bag = 5})", "demo.Role.bag: table expected, got number"},
      {"protobuf.encode('demo.Role', {stats = {hp = 'x'}})", "number expected, got string"},
      {"protobuf.encode('demo.Role', {name = '\\255'})", "demo.Role.name: text is not valid UTF-8"},
      {"local r = {}; r.parent = r; protobuf.encode('demo.Role', r)", "nested deeper than 64"},
      {"protobuf.decode('demo.Item', 5)", "encoded bytes expected for demo.Item, got number"},
      {"parser.register_text(nil, 'missing.proto')", "no definition text for 'missing.proto'"},
      {"parser.register_text('message A {}')", "a file name is needed"},
      {"parser.register_text('message A { int32 x = ; }', 'bad.proto')", "bad.proto: 1:"},
      {"parser.register_text('import \"none.proto\"; message B { }', 'b.proto')", "none.proto"},
  };
  for (const Case& c : cases) {
    // A chunk that raises nothing leaves err empty, so the search fails and so does the case.
    std::string err = Run(c.code);
    EXPECT_NE(err.find(c.error), std::string::npos) << c.code << " -> " << err;
  }
  EXPECT_EQ(lua_gettop(L), 0);
}

// Unlike a wrong argument, bad bytes do not raise: decode answers nil and a message. Byte 8 is the
// tag of id with its value missing; 74 is 9 * 8 + 2, the tag of name.
TEST_F(PbModule, MalformedBytesAnswerNilAndAMessage) {
  EXPECT_EQ(Run(R"(
    local t, err = protobuf.decode("demo.Item", "\8")
    assert(t == nil and err:find("not a valid demo.Item"), err)
    t, err = protobuf.decode("demo.Role", "\74\2\255\255")  -- name field with invalid UTF-8
    assert(t == nil and err:find("not a valid demo.Role"), err)
  )"),
            "");
}

TEST_F(PbModule, DeepMessagesFromOutsideAreRefused) {
  // 200 nested parents: the parser's own nesting limit stops it.
  std::string bytes;
  for (int i = 0; i < 200; ++i) {
    std::string outer = "\x9a\x01";  // field 19, length-delimited
    size_t n = bytes.size();
    // Writes n as a varint, low seven bits first; a length of 129 becomes 0x81 0x01. The body runs
    // at least once because the innermost length, 0, still needs its byte.
    do {
      uint8_t b = n & 0x7f;
      n >>= 7;
      outer += static_cast<char>(n ? (b | 0x80) : b);
    } while (n);
    bytes = outer + bytes;
  }
  // Called directly because Run drops results, and both the nil and the message are checked here.
  // A 0 from lua_pcall shows that nothing was raised.
  lua_getglobal(L, "protobuf");
  lua_getfield(L, -1, "decode");
  lua_pushstring(L, "demo.Role");
  lua_pushlstring(L, bytes.data(), bytes.size());
  ASSERT_EQ(lua_pcall(L, 2, 2, 0), 0);
  EXPECT_TRUE(lua_isnil(L, -2));
  EXPECT_TRUE(lua_isstring(L, -1));
}

TEST_F(PbModule, DeeplyNestedDefinitionTextIsRefusedBeforeParsing) {
  auto nested = [](int depth) {
    std::string t = "syntax = \"proto3\";\n";
    for (int i = 0; i < depth; ++i) t += "message M" + std::to_string(i) + " { ";
    for (int i = 0; i < depth; ++i) t += "}";
    return t;
  };
  lua_pushstring(L, nested(100000).c_str());
  lua_setglobal(L, "deep");
  lua_pushstring(L, nested(20).c_str());
  lua_setglobal(L, "fine");
  // Braces inside strings and comments are not blocks.
  lua_pushstring(L, (std::string("syntax = \"proto3\"; // ") + std::string(500, '{') + "\nmessage Q { string s = 1 [json_name = \"" +
                     std::string(500, '{') + "\"]; }")
                        .c_str());
  lua_setglobal(L, "quoted");
  EXPECT_NE(Run("parser.register_text(deep, 'deep.proto')").find("deep.proto: blocks nested 100000 deep, more than 64"),
            std::string::npos);
  EXPECT_EQ(Run("parser.register_text(fine, 'fine.proto')"), "");
  EXPECT_EQ(Run("parser.register_text(quoted, 'quoted.proto')"), "");
  // The refused file must leave the definitions registered before it usable.
  EXPECT_EQ(Run("assert(protobuf.decode('demo.Item', protobuf.encode('demo.Item', {id = 3})).id == 3)"), "");
}

// An import is found by the name given to an earlier register_text, so base.proto comes first. y
// was not sent and reads its declared default, 7. A missing required field fails at encode, named
// by its path from the outer message.
TEST_F(PbModule, ImportsAndProto2RequiredFields) {
  EXPECT_EQ(Run(R"(
    parser.register_text([[syntax = "proto2"; package base; message Pos { required int32 x = 1; optional int32 y = 2 [default = 7]; }]], "base.proto")
    parser.register_text([[syntax = "proto2"; import "base.proto"; package game; message Move { optional base.Pos to = 1; }]], "game.proto")
    local t = assert(protobuf.decode("game.Move", protobuf.encode("game.Move", {to = {x = 3}})))
    assert(t.to.x == 3 and t.to.y == 7)
    local ok, err = pcall(protobuf.encode, "game.Move", {to = {y = 1}})
    assert(not ok and err:find("required fields missing: to.x"), err)
    -- the same file again with the same text is accepted, with another text refused
    parser.register_text([[syntax = "proto2"; package base; message Pos { required int32 x = 1; optional int32 y = 2 [default = 7]; }]], "base.proto")
    ok, err = pcall(parser.register_text, "message Other {}", "base.proto")
    assert(not ok and err:find("base.proto"), err)
  )"),
            "");
}

// Definitions belong to the state that Open was called on. The expected bytes are tag 8 and value
// 1.
TEST(PbModuleStates, EachStateHasItsOwnDefinitions) {
  lua_State* a = luaL_newstate();
  lua_State* b = luaL_newstate();
  luaL_openlibs(a);
  luaL_openlibs(b);
  Open(a);
  Open(b);
  EXPECT_EQ(luaL_dostring(a, "parser.register_text('message OnlyA { optional int32 x = 1; }', 'a.proto')"), 0);
  EXPECT_EQ(luaL_dostring(a, "assert(protobuf.encode('OnlyA', {x = 1}) == '\\8\\1')"), 0);
  EXPECT_NE(luaL_dostring(b, "protobuf.encode('OnlyA', {x = 1})"), 0);
  lua_close(a);
  lua_close(b);
}

}  // namespace
