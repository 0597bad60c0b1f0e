// Send and receive protocols: registration, ids, the connection gate, handlers, result codes
// and the fingerprints of both sets.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "framework/Crc32.h"
#include "net/rpc/CRC32.h"
#include "rpc_fixture.h"

namespace {

using OvyraExtend::Game::LuaRpc::LuaRpcProtocol;
using OvyraExtend::Game::Utility::CRC32;
using rpctest::Hex;
using rpctest::LuaRpc;

class RpcProtocols : public rpctest::RpcFixture {};

uint32_t Zlib(const std::string& s) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

TEST_F(RpcProtocols, SendFunctionsCarryTheirIdAndHonourTheConnection) {
  rpc->AddPackProtocol(65537, "Login", "sI");
  rpc->AddPackProtocol(300, "Ping", "");
  link.connId = 7;
  ASSERT_EQ(Run("Send.Login(7.9, 'ab', 5) Send.Ping(7)"), "");
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(Hex(link.sent[0]), "01 00 02 61 62 05 00 00 00");  // 65537 keeps its low 16 bits
  EXPECT_EQ(Hex(link.sent[1]), "2C 01");

  // A call made for an earlier connection sends nothing and raises nothing.
  link.sent.clear();
  EXPECT_EQ(Run("Send.Login(6, 'ab', 5) Send.Login(-7, 'x', 1)"), "");
  EXPECT_TRUE(link.sent.empty());
  // No connection at all is the script's error, and nothing is sent.
  struct Case {
    const char* call;
    const char* error;
  } cases[] = {
      {"Send.Login(nil, 'ab', 5)", "Rpc call Login: the first argument is nil, not a connection id"},
      {"Send.Login()", "Rpc call Login: the first argument is missing, not a connection id"},
      {"Send.Login('7', 'ab', 5)", "Rpc call Login: the first argument is string, not a connection id"},
      {"Send.Ping({})", "Rpc call Ping: the first argument is table, not a connection id"},
  };
  for (const Case& c : cases) {
    const std::string err = Run(c.call);
    EXPECT_NE(err.find(c.error), std::string::npos) << c.call << ": " << err;
  }
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(lua_gettop(L), 0);
  link.connId = 0;
  EXPECT_EQ(Run("Send.Ping(-1)"), "");  // negative ids read as 0
  EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(RpcProtocols, AnEncodingFailureIsAScriptErrorAndSendsNothing) {
  rpc->AddPackProtocol(1, "Login", "sIb");
  ASSERT_EQ(Run("ok, err = pcall(Send.Login, 1, 'a', 2, nil) top = select('#', err)"), "");
  EXPECT_TRUE(Truthy("ok == false and err:find('Rpc serialize error, param index: 2$') ~= nil"));
  EXPECT_TRUE(link.sent.empty());
  // The shared send buffer is clean for the next call.
  ASSERT_EQ(Run("Send.Login(1, 'a', 2, true)"), "");
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(Hex(link.sent[0]), "01 00 01 61 02 00 00 00 01");
  EXPECT_EQ(lua_gettop(L), 0);
}

// Numbers never fail (anything that is no number is sent as 0); a packet too big for a frame
// fails where the script sees it, and nothing is sent.
TEST_F(RpcProtocols, AnOversizedPacketFailsWhereTheScriptSeesItANumberNever) {
  rpc->AddPackProtocol(1, "Num", "sId");
  rpc->AddPackProtocol(2, "Rows", "T{S}");
  struct Case {
    const char* call;
    const char* error;  // empty: sent
  } cases[] = {
      {"Send.Num(1, 'a', nil, 1)", ""},
      {"Send.Num(1, 'a', {}, 1)", ""},
      {"Send.Num(1, 'a', true, 1)", ""},
      {"Send.Num(1, 'a', 'x', 1)", ""},
      {"Send.Num(1, 'a', 2, 'nope')", ""},
      {"Send.Num(1, nil, 2, 1)", "param index: 0$"},  // a text is still checked
      {"Send.Num(1, 'a', '12', 1.5)", ""},  // a numeric string is a number to the scripts
      // Two rows of 40000 bytes: each fits its field, the packet does not fit a frame.
      {"Send.Rows(1, {string.rep('x', 40000), string.rep('y', 40000)})", "param index: 4$"},
      {"Send.Rows(1, {string.rep('x', 40000)})", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    link.sent.clear();
    ASSERT_EQ(Run(std::string("ok, err = pcall(function() ") + c.call + " end)"), "");
    if (*c.error) {
      EXPECT_TRUE(Truthy(std::string("ok == false and err:find('Rpc serialize error, param index: %d+$') ~= nil and err:find('") +
                         c.error + "') ~= nil"));
      EXPECT_TRUE(link.sent.empty());
    } else {
      EXPECT_TRUE(Truthy("ok == true"));
      EXPECT_EQ(link.sent.size(), 1u);
    }
  }
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(RpcProtocols, ReceiveIdsArePositionsFromOne) {
  EXPECT_EQ(Receive(std::string("\x01\x00", 2)), -1);  // none registered
  rpc->AddUnPackProtocol(99, "First", "C");
  rpc->AddUnPackProtocol(5, "Second", "s");
  ASSERT_EQ(Run("calls = {} function Recv.First(c, v) calls[#calls + 1] = 'F' .. c .. ':' .. v end "
                "function Recv.Second(c, v) calls[#calls + 1] = 'S' .. c .. ':' .. v end"),
            "");
  link.connId = 3;
  EXPECT_EQ(Receive(std::string("\x01\x00\x09", 3)), 0);
  EXPECT_EQ(Receive(std::string("\x02\x00\x01z", 4)), 0);
  EXPECT_EQ(Receive(std::string("\x00\x00\x09", 3)), -1);
  EXPECT_EQ(Receive(std::string("\x03\x00\x09", 3)), -1);
  EXPECT_EQ(Receive(std::string("\x01", 1)), -1);  // no whole id
  EXPECT_EQ(Receive(""), -1);
  EXPECT_TRUE(Truthy("#calls == 2 and calls[1] == 'F3:9' and calls[2] == 'S3:z'"));
  EXPECT_TRUE(Logged("Rpc unpack error: no receive protocol has id 3"));
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(RpcProtocols, TheFirstHandlerFoundStaysInUse) {
  rpc->AddUnPackProtocol(0, "Hello", "C");
  ASSERT_EQ(Run("log = '' function Recv.Hello(c, v) log = log .. 'a' .. v end"), "");
  EXPECT_EQ(Receive(std::string("\x01\x00\x01", 3)), 0);
  ASSERT_EQ(Run("function Recv.Hello(c, v) log = log .. 'b' .. v end"), "");
  EXPECT_EQ(Receive(std::string("\x01\x00\x02", 3)), 0);
  EXPECT_TRUE(Truthy("log == 'a1a2'"));
}

TEST_F(RpcProtocols, ResultCodes) {
  rpc->AddUnPackProtocol(0, "A", "C");
  rpc->AddUnPackProtocol(0, "B", "Cs");
  rpc->AddUnPackProtocol(0, "C", "C");

  // -3: no function under the name (looked up again on later packets).
  EXPECT_EQ(Receive(std::string("\x01\x00\x01", 3)), -3);
  ASSERT_EQ(Run("function Recv.A(c, v) seenA = v end"), "");
  EXPECT_EQ(Receive(std::string("\x01\x00\x04", 3)), 0);
  EXPECT_TRUE(Truthy("seenA == 4"));

  // -6: the handler raises; the next packet is handled normally.
  ASSERT_EQ(Run("function Recv.B(c, v, s) if s == 'bad' then error('boom') end seenB = s end"), "");
  EXPECT_EQ(Receive(std::string("\x02\x00\x01\x03" "bad", 7)), -6);
  EXPECT_TRUE(Logged("Call RPC Recv.B error. param Cs\n"));
  EXPECT_EQ(Receive(std::string("\x02\x00\x01\x02ok", 6)), 0);
  EXPECT_TRUE(Truthy("seenB == 'ok'"));

  // -5: values run out; the handler is not called.
  ASSERT_EQ(Run("seenB = nil"), "");
  EXPECT_EQ(Receive(std::string("\x02\x00\x01\x05ok", 6)), -5);
  EXPECT_TRUE(Logged("Rpc deserialize error, param index: 1"));
  EXPECT_TRUE(Truthy("seenB == nil"));

  // -4: the registry no longer holds the function.
  lua_pushnil(L);
  lua_rawseti(L, LUA_REGISTRYINDEX, rpc->UnPackProtocols()[1].FuncID());
  EXPECT_EQ(Receive(std::string("\x01\x00\x01", 3)), -4);

  // -2: the unpack table global is gone before the protocol's first packet.
  ASSERT_EQ(Run("function Recv.C() end Recv = 5"), "");
  EXPECT_EQ(Receive(std::string("\x03\x00\x01", 3)), -2);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(RpcProtocols, FingerprintsAreTheCrcOfNamesAndParameters) {
  EXPECT_EQ(rpc->GetPackKey(), 0u);
  EXPECT_EQ(rpc->GetUnpackKey(), 0u);
  rpc->AddPackProtocol(1, "Login", "sI");
  rpc->AddPackProtocol(2, "Move", "t{hh}");
  rpc->AddUnPackProtocol(0, "LoginAck", "bs");
  rpc->AddUnPackProtocol(0, "Chat", "S");
  EXPECT_EQ(rpc->GetPackKey(), Zlib("LoginsIMovet{hh}"));
  EXPECT_EQ(rpc->GetUnpackKey(), Zlib("LoginAckbsChatS"));

  // Ids do not count; order does.
  using List = std::vector<LuaRpcProtocol>;
  List a{{"Login", "sI"}, {"Move", "t{hh}"}};
  List b{{"Move", "t{hh}"}, {"Login", "sI"}};
  EXPECT_EQ(LuaRpc::GetKey(a), rpc->GetPackKey());
  EXPECT_NE(LuaRpc::GetKey(b), LuaRpc::GetKey(a));

  // Only the low byte of each UTF-16 unit is hashed: U+4E2D counts as '-' (0x2D).
  EXPECT_EQ(LuaRpc::GetKey({{"a\xE4\xB8\xAD" "b", "C"}}), Zlib("a-bC"));
  // Outside the basic plane: both surrogates' low bytes (U+1F600 -> D83D DE00).
  EXPECT_EQ(CRC32::hash(0, "\xF0\x9F\x98\x80"), Zlib(std::string("\x3D\x00", 2)));
  // Invalid UTF-8 reads as U+FFFD.
  EXPECT_EQ(CRC32::hash(0, "\xFF"), Zlib("\xFD"));
  // An overlong form is a malformed byte each, as in the framework's Crc32.
  EXPECT_EQ(CRC32::hash(0, "\xE0\x80\x80"), Zlib("\xFD\xFD\xFD"));
  EXPECT_EQ(CRC32::hash(0, "x\xE4\xB8" "A"), OvyraExtend::Crc32::hash(0, "x\xE4\xB8" "A"));
  // Continuing from a seed is zlib's continuation; empty text leaves the seed.
  EXPECT_EQ(CRC32::hash(CRC32::hash(0, "ab"), "cd"), Zlib("abcd"));
  EXPECT_EQ(CRC32::hash(0x1234u, ""), 0x1234u);
}

TEST_F(RpcProtocols, SetUpMistakesAreAssertedNotFatal) {
  LuaRpc fresh(L);
  fresh.AddPackProtocol(1, "Early", "C");  // no table name yet
  fresh.AddUnPackProtocol(1, "EarlyIn", "C");
  EXPECT_TRUE(Logged("AddPackProtocol(Early) before the pack table name is set"));
  EXPECT_TRUE(Logged("AddUnPackProtocol(EarlyIn) before the unpack table name is set"));

  // An existing table is kept; another value is replaced by a new table.
  ASSERT_EQ(Run("Keep = {x = 1} Other = 5"), "");
  fresh.SetPackTableName("Keep");
  fresh.SetUnPackTableName("Other");
  EXPECT_TRUE(Truthy("Keep.x == 1 and type(Other) == 'table'"));
  fresh.SetPackTableName("Keep2");
  EXPECT_TRUE(Logged("PackTableName set again"));
  ASSERT_EQ(Run("Keep2 = 5"), "");
  fresh.AddPackProtocol(1, "Lost", "C");
  EXPECT_TRUE(Logged("the pack table 'Keep2' is not a table"));
  EXPECT_EQ(fresh.PackProtocols().size(), 2u);
  EXPECT_EQ(lua_gettop(L), 0);

  LuaRpc::SetCltLogicLuaRpc(nullptr);
  EXPECT_EQ(LuaRpc::CltLogicLuaRpc(), nullptr);
  EXPECT_TRUE(Logged("CltLogicLuaRpc is read before an instance is installed"));
  LuaRpc::SetCltLogicLuaRpc(&fresh);
  EXPECT_EQ(LuaRpc::CltLogicLuaRpc(), &fresh);
}

}  // namespace
