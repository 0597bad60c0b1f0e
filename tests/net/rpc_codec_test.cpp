// Script values on the wire: every type letter both ways, table descriptions, limits.
#include <gtest/gtest.h>

#include <string>

#include "net/pb/LuaProtobuf.h"
#include "net/rpc/LuaRpcCodec.h"
#include "rpc_fixture.h"

namespace {

using OvyraExtend::Game::LuaRpc::LuaRpcUtilis;
using rpctest::Hex;
using rpctest::Unhex;

// Tests the codec through real calls rather than directly. Encode calls the script function
// Send.Out and reads what reached the link; Decode feeds a received body and the script handler
// Recv.In leaves its arguments in got. Both use hex text, so a case is one readable line.
class RpcCodec : public rpctest::RpcFixture {
 protected:
  // Registers a send protocol "Out" with param and calls it with the argument list args;
  // answers the sent values as hex (the protocol id stripped), or "error: <text>".
  std::string Encode(const std::string& param, const std::string& args) {
    // Registers again only when param differs from the newest entry, so repeated cases share one.
    // A new entry reuses id 7 and the name Out, and the call below must then reach the newest one.
    if (rpc->PackProtocols().empty() || rpc->PackProtocols().back().ParamInfo() != param)
      rpc->AddPackProtocol(7, "Out", param);
    link.sent.clear();
    std::string err = Run("Send.Out(1" + (args.empty() ? "" : ", " + args) + ")");
    if (!err.empty()) return "error: " + err;
    if (link.sent.size() != 1) return "nothing sent";
    // The id is two bytes, low byte first, so 7 is 07 00.
    EXPECT_EQ(link.sent[0].substr(0, 2), std::string("\x07\x00", 2));
    return Hex(link.sent[0].substr(2));
  }

  // Registers receive protocol In (id 1) with param, feeds the values; the handler stores
  // its arguments after the connection id in the global list "got".
  int32_t Decode(const std::string& param, const std::string& hexValues) {
    // Only the first call in a state registers In, so a second param in the same state fails the
    // check below. Tests that change param call TearDown and SetUp first.
    if (rpc->UnPackProtocols().empty()) {
      rpc->AddUnPackProtocol(0, "In", param);
      EXPECT_EQ(Run("function Recv.In(conn, ...) got = {n = select('#', ...), ...} end"), "");
    }
    EXPECT_EQ(rpc->UnPackProtocols()[1].ParamInfo(), param);
    // Cleared so that after a refused body got stays nil instead of showing the previous values.
    Run("got = nil");
    return Receive(std::string("\x01\x00", 2) + Unhex(hexValues));
  }
};

TEST_F(RpcCodec, EncodesEachLetterByteForByte) {
  struct Case {
    const char* param;
    const char* args;
    // The index in an error is a position in param, counted from 0 with braces included: in
    // Ct{Ct{Hb}} the b that got a number is at 7.
    const char* bytes;
  } cases[] = {
      {"C", "300", "2C"},
      {"C", "-1", "FF"},
      {"C", "2.9", "02"},
      {"C", "-2.9", "FE"},
      {"C", "nil", "00"},
      {"C", "'17'", "11"},
      {"C", "true", "00"},
      {"C", "{5}", "00"},
      {"C", "'abc'", "00"},
      {"H", "false", "00 00"},
      {"d", "'1.5'", "00 00 00 00 00 00 F8 3F"},
      {"Ci", "7", "07 00 00 00 00"},
      {"c", "200", "C8"},
      {"c", "-128", "80"},
      {"H", "70000", "70 11"},
      {"h", "-2", "FE FF"},
      {"I", "-5", "00 00 00 00"},
      {"I", "2^33", "FF FF FF FF"},
      {"I", "4294967295", "FF FF FF FF"},
      {"I", "0/0", "00 00 00 00"},
      {"i", "2^33", "FF FF FF 7F"},
      {"i", "-2^40", "00 00 00 80"},
      {"i", "-1", "FF FF FF FF"},
      {"d", "1.5", "00 00 00 00 00 00 F8 3F"},
      {"s", "12", "02 31 32"},
      {"s", "'ab'", "02 61 62"},
      {"s", "''", "00"},
      {"S", "'ab'", "02 00 61 62"},
      {"b", "true", "01"},
      {"b", "false", "00"},
      {"t{C}", "{5, 6, 7}", "03 05 06 07"},
      {"t{Cs}", "{{1, 'ab'}, {2, 'c'}}", "02 01 02 61 62 02 01 63"},
      {"t{C}", "{}", "00"},
      {"T{h}", "{-1}", "01 00 FF FF"},
      {"t{Ct{H}}", "{{1, {2, 3}}}", "01 01 02 02 00 03 00"},
      {"It{Cs}b", "9, {{1, 'x'}}, true", "09 00 00 00 01 01 01 78 01"},
      {"Cs", "1", "error: Rpc serialize error, param index: 1"},
      {"s", "nil", "error: Rpc serialize error, param index: 0"},
      {"b", "nil", "error: Rpc serialize error, param index: 0"},
      {"b", "0", "error: Rpc serialize error, param index: 0"},
      {"t{C}", "5", "error: Rpc serialize error, param index: 0"},
      {"t{Cs}", "{{1, 'a'}, {2}}", "error: Rpc serialize error, param index: 3"},
      {"t{Cs}", "{7}", "error: Rpc serialize error, param index: 2"},
      {"Ct{Ct{Hb}}", "1, {{1, {{1, 2}}}}", "error: Rpc serialize error, param index: 7"},
      {"t{}", "{}", "error: Rpc serialize error, param index: 2"},
      {"t{P}", "{}", "error: Rpc serialize error, param index: 2"},
      {"x", "1", "error: Rpc serialize error, param index: 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Encode(c.param, c.args), c.bytes) << c.param << " given " << c.args;
}

TEST_F(RpcCodec, ValuesLongerThanTheirLengthFieldAreRefused) {
  struct Case {
    const char* param;
    const char* args;
    bool fits;
  } cases[] = {
      {"s", "string.rep('a', 255)", true},         {"s", "string.rep('a', 256)", false},
      // 65531 bytes fill a frame with the id and the length field; 65535 fit the field, not the frame.
      {"S", "string.rep('a', 65531)", true},       {"S", "string.rep('a', 65535)", false},
      {"S", "string.rep('a', 65536)", false},
      {"t{C}", "{string.rep('1', 255):byte(1, -1)}", true},
      {"t{C}", "{string.rep('1', 256):byte(1, -1)}", false},
      {"Ct{s}", "1, {string.rep('a', 300)}", false},
  };
  for (const auto& c : cases) {
    std::string out = Encode(c.param, c.args);
    if (c.fits)
      EXPECT_EQ(out.find("error"), std::string::npos) << c.param << " " << c.args;
    else
      EXPECT_NE(out.find("Rpc serialize error, param index: "), std::string::npos) << c.param << " " << c.args << " " << out;
  }
  // T holds 65536 elements only by its low bits: refused too.
  ASSERT_EQ(Run("big = {} for i = 1, 65536 do big[i] = 0 end"), "");
  EXPECT_EQ(Encode("T{C}", "big"), "error: Rpc serialize error, param index: 0");
  // 65535 elements fit the count field but not a frame.
  ASSERT_EQ(Run("big[65536] = nil"), "");
  // Index 4 is just past the end of T{C}: the values were all written, but 65535 of them plus 2
  // bytes of count and 2 of id exceed the frame. The next step leaves 65531 elements, FFFB in hex,
  // which fit exactly.
  EXPECT_EQ(Encode("T{C}", "big"), "error: Rpc serialize error, param index: 4");
  ASSERT_EQ(Run("for i = 65532, 65535 do big[i] = nil end"), "");
  EXPECT_EQ(Encode("T{C}", "big").substr(0, 5), "FB FF");
}

// Signedness comes from the letter: C8 is 200, which c reads as 200 - 256 = -56. A stray closing
// brace in param takes no bytes and adds no argument. For P the script gets a table from type name
// to the still encoded bytes.
TEST_F(RpcCodec, DecodesWhatItEncodes) {
  struct Case {
    const char* param;
    const char* bytes;
    const char* check;  // over got[1..n]
  } cases[] = {
      {"C", "FF", "got[1] == 255"},
      {"c", "C8", "got[1] == -56"},
      {"H", "70 11", "got[1] == 4464"},
      {"h", "FE FF", "got[1] == -2"},
      {"I", "FF FF FF FF", "got[1] == 4294967295"},
      {"i", "00 00 00 80", "got[1] == -2147483648"},
      {"d", "00 00 00 00 00 00 F8 3F", "got[1] == 1.5"},
      {"s", "02 61 00", "got[1] == 'a\\0'"},
      {"S", "00 00", "got[1] == ''"},
      {"b", "02", "got[1] == true"},
      {"b", "00", "got[1] == false"},
      {"t{C}", "03 05 06 07", "#got[1] == 3 and got[1][1] == 5 and got[1][3] == 7"},
      {"t{Cs}", "02 01 02 61 62 02 01 63",
       "#got[1] == 2 and got[1][1][1] == 1 and got[1][1][2] == 'ab' and got[1][2][2] == 'c'"},
      {"t{C}", "00", "type(got[1]) == 'table' and next(got[1]) == nil"},
      {"t{Ct{H}}", "01 01 02 02 00 03 00", "got[1][1][1] == 1 and got[1][1][2][2] == 3"},
      {"It{Cs}b", "09 00 00 00 01 01 01 78 01", "got.n == 3 and got[1] == 9 and got[2][1][2] == 'x' and got[3]"},
      {"C}C", "01 02", "got.n == 2 and got[2] == 2"},
      {"P", "03 02 00 61 2E 62 08 01", "got[1]['a.b'] == '\\8\\1'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.param) + " from " + c.bytes);
    // A fresh receive list per case: the first protocol is id 1.
    TearDown();
    SetUp();
    EXPECT_EQ(Decode(c.param, c.bytes), 0);
    EXPECT_TRUE(Truthy(c.check)) << c.check;
  }
}

TEST_F(RpcCodec, TruncatedBodiesFailForEveryLetter) {
  struct Case {
    const char* param;
    const char* whole;
  } cases[] = {
      {"C", "01"},           {"c", "01"},          {"H", "01 00"},    {"h", "01 00"},
      {"I", "01 00 00 00"},  {"i", "01 00 00 00"}, {"d", "00 00 00 00 00 00 F8 3F"},
      {"s", "02 61 62"},     {"S", "02 00 61 62"}, {"b", "01"},
      {"t{C}", "02 01 02"},  {"T{C}", "02 00 01 02"}, {"t{Cs}", "01 01 01 61"},
      {"P", "01 01 00 61 62"}, {"p", "01 01 00 61 62"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.param);
    TearDown();
    SetUp();
    std::string whole = c.whole;
    // Drops the last byte, which is three characters of hex text with its space; a one-byte body
    // becomes empty.
    std::string cut = whole.size() > 2 ? whole.substr(0, whole.size() - 3) : "";
    // The whole body must decode first, so the -5 below can only come from the missing byte.
    EXPECT_EQ(Decode(c.param, whole), 0);
    int top = lua_gettop(L);
    EXPECT_EQ(Decode(c.param, cut), -5);
    // A failure halfway through a table must not leave the unfinished table on the Lua stack.
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_TRUE(Truthy("got == nil"));
    EXPECT_TRUE(Logged("Rpc deserialize error, param index: "));
  }
}

TEST_F(RpcCodec, TableDescriptionsAreChecked) {
  struct Case {
    const char* param;
    bool ok;
    // On success this is the closing brace of the outer table, otherwise the place that was
    // refused: in t{Ct{}} the empty inner table fails at 5. count takes in only the outer level,
    // so t{Ct{H}} has 2, the C and the inner t.
    int index;  // where the check ends
    int count;
  } cases[] = {
      {"t{C}", true, 3, 1},  {"t{Ct{H}}", true, 7, 2}, {"T{IHsd}", true, 6, 4}, {"t{}", false, 2, 0},
      {"t{P}", false, 2, 0}, {"tC", false, 0, 0},      {"t{C", false, 3, 1},    {"t{ C}", false, 2, 0},
      {"t{Ct{}}", false, 5, 1},
  };
  for (const auto& c : cases) {
    int index = 0, count = 0;
    EXPECT_EQ(LuaRpcUtilis::CheckTableParam(c.param, index, count), c.ok) << c.param;
    EXPECT_EQ(index, c.index) << c.param;
    if (c.ok) {
      EXPECT_EQ(count, c.count) << c.param;
    }
  }
}

// Received bodies drive decoding: nesting and counts stay bounded by depth and body size.
TEST_F(RpcCodec, NestingAndCountsAreBounded) {
  auto nested = [](int depth) {
    std::string p;
    for (int i = 0; i < depth; ++i) p += "t{";
    p += "C";
    for (int i = 0; i < depth; ++i) p += "}";
    return p;
  };
  int index = 0, count = 0;
  EXPECT_TRUE(LuaRpcUtilis::CheckTableParam(nested(LuaRpcUtilis::kMaxTableDepth), index, count));
  index = 0;
  EXPECT_FALSE(LuaRpcUtilis::CheckTableParam(nested(LuaRpcUtilis::kMaxTableDepth + 1), index, count));
  index = 0;
  EXPECT_FALSE(LuaRpcUtilis::CheckTableParam(nested(100000), index, count));

  // 32 levels, each holding one element, decode; 33 do not.
  std::string ones(LuaRpcUtilis::kMaxTableDepth, '\x01');
  // Each level needs one count byte, 01, and the innermost C reads the 05.
  EXPECT_EQ(Decode(nested(LuaRpcUtilis::kMaxTableDepth), Hex(ones + "\x05")), 0);
  TearDown();
  SetUp();
  // The body has all 33 counts and the value, so only the depth can cause the -5.
  EXPECT_EQ(Decode(nested(LuaRpcUtilis::kMaxTableDepth + 1), Hex(ones + "\x01\x05")), -5);

  // Counts the body cannot hold are refused before anything is built.
  struct Case {
    const char* param;
    // In the last case the smallest IHsd element takes 4 + 2 + 1 + 8 = 15 bytes. The count says 2,
    // but only 15 bytes follow it, room for one.
    const char* bytes;
  } cases[] = {
      {"T{C}", "FF FF 01 02"},
      {"T{T{T{d}}}", "FF FF"},
      {"T{IHsd}", "02 00 01 00 00 00 01 00 00 00 00 00 00 00 00 00 00"},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    EXPECT_EQ(Decode(c.param, c.bytes), -5) << c.param;
  }
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(RpcCodec, ProtocolBufferValuesTravelEncoded) {
  OvyraExtend::Game::LuaPb::Open(L);
  ASSERT_EQ(Run("parser.register_text('syntax = \"proto3\"; package demo; message Item { uint32 id = 1; }', 'item.proto')"), "");
  // type-name length, message length, type name, message
  EXPECT_EQ(Encode("P", "{['demo.Item'] = {id = 1}}"), "09 02 00 64 65 6D 6F 2E 49 74 65 6D 08 01");
  // An empty message still sends its two length bytes, 00 00, so the C after it is read from the
  // right place.
  EXPECT_EQ(Encode("CpC", "1, {['demo.Item'] = {}}, 2"), "01 09 00 00 64 65 6D 6F 2E 49 74 65 6D 02");

  struct Case {
    const char* args;
  } refused[] = {{"5"}, {"{}"}, {"{['demo.Item'] = 5}"}, {"{[true] = {}}"}, {"{['demo.Nope'] = {}}"}, {"{['demo.Item'] = {id = -1}}"}};
  for (const auto& c : refused)
    EXPECT_EQ(Encode("P", c.args), "error: Rpc serialize error, param index: 0") << c.args;
  // The error raised by protobuf.encode is caught and logged; the caller sees only the general
  // serialize error with the index of P.
  EXPECT_TRUE(Logged("protobuf.encode failed: protobuf.encode: unknown message type 'demo.Nope'"));

  // Decoding leaves the message encoded; the script decodes it.
  EXPECT_EQ(Decode("P", "09 02 00 64 65 6D 6F 2E 49 74 65 6D 08 05"), 0);
  EXPECT_TRUE(Truthy("protobuf.decode('demo.Item', got[1]['demo.Item']).id == 5"));

  // Without the library, protocol-buffer values cannot be sent.
  ASSERT_EQ(Run("protobuf = nil"), "");
  // The codec looks up the global protobuf at the time of the call, so removing it takes effect
  // although P worked earlier in this state.
  EXPECT_EQ(Encode("P", "{['demo.Item'] = {}}"), "error: Rpc serialize error, param index: 0");
}

}  // namespace
