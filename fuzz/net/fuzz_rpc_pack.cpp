// Script values into remote calls and into protobuf encode. Input: a parameter string up to
// the first NUL, then a small program of value codes that builds the call's arguments.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "fuzz/support/InputReader.h"
#include "net/ByteBuffer.h"
#include "net/pb/LuaProtobuf.h"
#include "net/rpc/LuaRpc.h"

using namespace OvyraExtend::Game;

namespace {

struct NullLink : LuaRpc::RpcLink {
  uint32_t GetConnId() override { return 1; }
  void SendMessage(Network::ByteBuffer& b, Network::Clt2GateProtocol) override {
    if (b.WritePosition() > 65535) __builtin_trap();  // the frame could not carry it
  }
};

const char* kSchema = R"(syntax = "proto3"; package f;
message In { int32 a = 1; string s = 2; repeated uint64 r = 3; }
message M { int32 i = 1; double d = 2; string s = 3; bool b = 4; In in = 5; repeated In list = 6;
            map<string, int64> m = 7; bytes raw = 8; })";

using Reader = fuzz_support::InputReader;

// Pushes one value; depth bounds nested tables.
void Push(lua_State* L, Reader& r, int depth) {
  // Codes 6 and 7 both fall to the default, so a quarter of the byte values build a table.
  switch (r.Byte() % 8) {
    case 0: lua_pushnil(L); break;
    case 1: lua_pushboolean(L, r.Byte() & 1); break;
    case 2: {
      double v = 0;
      uint8_t b[8];
      for (auto& x : b) x = r.Byte();
      // The eight bytes become the number's bit pattern, so NaN, infinities and denormals all turn
      // up.
      std::memcpy(&v, b, 8);
      lua_pushnumber(L, v);
      break;
    }
    case 3: lua_pushinteger(L, static_cast<int8_t>(r.Byte())); break;
    case 4: {
      size_t len = r.Byte();
      std::string s;
      // The length byte may promise more than is left: 200 with 3 bytes remaining gives a 3-byte
      // string.
      for (size_t i = 0; i < len && r.n; ++i) s += static_cast<char>(r.Byte());
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    case 5: lua_pushstring(L, "f.M"); break;
    default: {
      lua_newtable(L);
      // Tables at depths 0 to 3 hold up to five entries and a table at depth 4 stays empty, which
      // ends the recursion. A count byte of 17 gives 17 % 6 = 5.
      int count = depth < 4 ? r.Byte() % 6 : 0;
      for (int i = 0; i < count; ++i) {
        if (r.Byte() & 1) {
          Push(L, r, depth + 1);  // key; nil and NaN cannot be keys
          // lua_settable raises on such keys, and no protected call is active here, so the error
          // would end the process. NaN is the number that differs from itself; the entry's
          // position takes its place as the key.
          if (lua_isnil(L, -1) || (lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) != lua_tonumber(L, -1))) {
            lua_pop(L, 1);
            lua_pushinteger(L, i + 1);
          }
          Push(L, r, depth + 1);
          lua_settable(L, -3);
        } else {
          Push(L, r, depth + 1);
          // A nil pushed here leaves a hole, so arrays with gaps are covered too.
          lua_rawseti(L, -2, i + 1);
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static lua_State* L = [] {
    OvyraEngine::Debug::SetEcho(false);
    lua_State* s = luaL_newstate();
    luaL_openlibs(s);
    LuaPb::Open(s);
    lua_getglobal(s, "parser");
    lua_getfield(s, -1, "register_text");
    lua_pushstring(s, kSchema);
    lua_pushstring(s, "f.proto");
    if (lua_pcall(s, 2, 0, 0) != 0) __builtin_trap();
    lua_settop(s, 0);
    // Static because SetLink is given its address, which must outlive this lambda.
    static NullLink link;
    LuaRpc::LuaRpc::SetLink(&link);
    return s;
  }();
  const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  // For the bytes C, s, NUL and five more, plen is 2 and the reader starts at offset 3 with 8 - 2
  // - 1 = 5 bytes. Without a NUL, everything counts as the parameter string and the reader is
  // empty.
  const size_t plen = nul ? static_cast<size_t>(nul - data) : size;
  std::string param(reinterpret_cast<const char*>(data), std::min<size_t>(plen, 64));
  Reader r{nul ? nul + 1 : data + size, nul ? size - plen - 1 : 0};

  auto rpc = std::make_unique<LuaRpc::LuaRpc>(L);
  rpc->SetPackTableName("Send");
  rpc->AddPackProtocol(1, "X", param);
  lua_getglobal(L, "Send");
  lua_getfield(L, -1, "X");
  lua_pushinteger(L, 1);  // the connection
  int args = 1;
  // The count starts at 1 for the connection, so at most 23 generated values follow it.
  while (r.n && args < 24) {
    Push(L, r, 0);
    ++args;
  }
  // An error is an accepted outcome, since the values need not fit the parameter string; clearing
  // the stack drops its message.
  lua_pcall(L, args, 0, 0);
  lua_settop(L, 0);

  // The same values straight into protobuf.encode of a fixed message.
  Reader again{nul ? nul + 1 : data + size, nul ? size - plen - 1 : 0};
  lua_getglobal(L, "protobuf");
  lua_getfield(L, -1, "encode");
  lua_pushstring(L, "f.M");
  // Only the first value is rebuilt from the restarted reader, and it need not be a table, so
  // encode also meets wrong types.
  Push(L, again, 0);
  lua_pcall(L, 2, 1, 0);
  lua_settop(L, 0);
  lua_gc(L, LUA_GCSTEP, 0);
  return 0;
}
