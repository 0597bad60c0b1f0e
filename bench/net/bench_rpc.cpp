// Script remote-call values: decode into script values and encode from them, for a small
// row list ("It{Cs}b", 50 rows) and a large one ("T{IHsd}", 500 rows), beside msgpack-c
// packing and unpacking the same values in the same run.
#include <benchmark/benchmark.h>

#define MSGPACK_NO_BOOST
#include <msgpack.hpp>

#include <lua.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "net/ByteBuffer.h"
#include "net/rpc/LuaRpc.h"

namespace {

using OvyraExtend::Game::LuaRpc::LuaRpc;
using OvyraExtend::Game::LuaRpc::RpcLink;
using OvyraExtend::Game::Network::ByteArray;
using OvyraExtend::Game::Network::ByteBuffer;
using OvyraExtend::Game::Network::Clt2GateProtocol;

// Times script remote calls, encoded from Lua values and decoded back into them, against msgpack-c
// doing the same from Lua tables and from plain C++ values. One shared Rig owns the Lua state, the
// protocols and the script functions; its link keeps the bytes of the last message sent. Encoding
// runs read their message size from there, and decoding runs first send once to obtain a payload.
// The C++ values live in a separate shared object and must stay equal to the script's tables for
// the comparison to hold.
struct KeepLink : RpcLink {
  std::string last;
  uint32_t GetConnId() override { return 1; }
  void SendMessage(ByteBuffer& b, Clt2GateProtocol) override {
    // Copies the written bytes over the previous message, so only the latest send can be read
    // back.
    last.assign(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.WritePosition()));
  }
};

// The two value sets, as script tables (globals small and large) and as plain C++ values.
struct Values {
  uint32_t id = 123456;
  std::vector<std::tuple<uint8_t, std::string>> small;
  bool flag = true;
  std::vector<std::tuple<uint32_t, uint16_t, std::string, double>> large;
  Values() {
    // Must match the script's tables in Rig: row 3 is {3, "item3"} here and there. In the large
    // set, i * 7 reaches 3493 at most, which fits 16 bits.
    for (int i = 0; i < 50; ++i) small.emplace_back(static_cast<uint8_t>(i), "item" + std::to_string(i));
    for (int i = 0; i < 500; ++i)
      large.emplace_back(1000000u + i, static_cast<uint16_t>(i * 7), "name_" + std::to_string(i), i * 0.25);
  }
};

struct Rig {
  Rig() {
    OvyraEngine::Debug::SetEcho(false);
    L = luaL_newstate();
    luaL_openlibs(L);
    rpc = std::make_unique<LuaRpc>(L);
    // The link is set through a static call, so it is not tied to this LuaRpc object and has to be
    // cleared in the destructor.
    LuaRpc::SetLink(&link);
    rpc->SetPackTableName("Send");
    rpc->SetUnPackTableName("Recv");
    rpc->AddPackProtocol(1, "Small", "It{Cs}b");
    rpc->AddPackProtocol(2, "Large", "T{IHsd}");
    rpc->AddUnPackProtocol(0, "Small", "It{Cs}b");
    rpc->AddUnPackProtocol(0, "Large", "T{IHsd}");
    // Recv must already be a table at this point, because the script stores its handlers in it.
    // Send is looked up only when SendSmall or SendLarge runs.
    luaL_dostring(L, R"(
      small = {} for i = 0, 49 do small[#small + 1] = {i, "item" .. i} end
      large = {} for i = 0, 499 do large[#large + 1] = {1000000 + i, i * 7, "name_" .. i, i * 0.25} end
      function Recv.Small(c, id, rows, flag) end
      function Recv.Large(c, rows) end
      function SendSmall() Send.Small(1, 123456, small, true) end
      function SendLarge() Send.Large(1, large) end
    )");
  }
  ~Rig() {
    // The order matters: the link is a member and must not stay registered after the Rig, and rpc
    // was built on L, so it has to go before the state closes. Left to its own destructor, rpc
    // would go after lua_close.
    LuaRpc::SetLink(nullptr);
    rpc.reset();
    lua_close(L);
  }
  // The payload the send function made.
  std::string Payload(const char* fn) {
    // The send function reaches SendMessage before it returns, so link.last holds its payload
    // right after the call.
    lua_getglobal(L, fn);
    lua_call(L, 0, 0);
    return link.last;
  }
  lua_State* L;
  KeepLink link;
  std::unique_ptr<LuaRpc> rpc;
};

// Built on first use and shared by the benchmarks, so each of them must leave the Lua stack as it
// found it.
Rig& TheRig() {
  static Rig rig;
  return rig;
}

void Encode(benchmark::State& st, const char* fn) {
  Rig& rig = TheRig();
  lua_getglobal(rig.L, fn);
  // Pops the function and keeps it in the registry, so the loop fetches it by number and the
  // lookup of the global name is not timed.
  int ref = luaL_ref(rig.L, LUA_REGISTRYINDEX);
  for (auto _ : st) {
    lua_rawgeti(rig.L, LUA_REGISTRYINDEX, ref);
    lua_call(rig.L, 0, 0);
    benchmark::DoNotOptimize(rig.link.last.data());
  }
  // Each send packs the same values, so the last message's size stands for all of them.
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * rig.link.last.size()));
  luaL_unref(rig.L, LUA_REGISTRYINDEX, ref);
}

void Decode(benchmark::State& st, const char* fn) {
  Rig& rig = TheRig();
  std::string payload = rig.Payload(fn);
  // The receive list puts Small at id 1 and Large at id 2, as the send ids are.
  auto bytes = ByteArray::From({reinterpret_cast<const uint8_t*>(payload.data()), payload.size()});
  ByteBuffer buffer;
  int n = 0;
  for (auto _ : st) {
    // Set again for each round, so every decode starts from the whole payload.
    buffer.Monopolize(bytes, static_cast<int32_t>(payload.size()));
    if (rig.rpc->UnPackProtocol(0, buffer) != 0) st.SkipWithError("decode failed");
    // Decoding leaves garbage in Lua, so a collector step runs at every 64th decode, inside the
    // timed loop. MsgpackToLua does the same, which keeps the two comparable.
    if (++n % 64 == 0) lua_gc(rig.L, LUA_GCSTEP, 0);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * payload.size()));
}

void BM_RpcEncodeSmall(benchmark::State& st) { Encode(st, "SendSmall"); }
void BM_RpcDecodeSmall(benchmark::State& st) { Decode(st, "SendSmall"); }
void BM_RpcEncodeLarge(benchmark::State& st) { Encode(st, "SendLarge"); }
void BM_RpcDecodeLarge(benchmark::State& st) { Decode(st, "SendLarge"); }

const Values& TheValues() {
  static Values v;
  return v;
}

void BM_MsgpackPackSmall(benchmark::State& st) {
  const Values& v = TheValues();
  msgpack::sbuffer buf;
  for (auto _ : st) {
    // Resets the size but keeps the memory, so later rounds do not pay for growing the buffer.
    buf.clear();
    msgpack::pack(buf, std::make_tuple(v.id, v.small, v.flag));
    benchmark::DoNotOptimize(buf.data());
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * buf.size()));
}

void BM_MsgpackUnpackSmall(benchmark::State& st) {
  const Values& v = TheValues();
  msgpack::sbuffer buf;
  msgpack::pack(buf, std::make_tuple(v.id, v.small, v.flag));
  for (auto _ : st) {
    // The handle owns the memory of the unpacked objects, so each round times both making and
    // freeing them.
    msgpack::object_handle oh = msgpack::unpack(buf.data(), buf.size());
    benchmark::DoNotOptimize(oh.get().via.array.size);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * buf.size()));
}

void BM_MsgpackPackLarge(benchmark::State& st) {
  const Values& v = TheValues();
  msgpack::sbuffer buf;
  for (auto _ : st) {
    buf.clear();
    msgpack::pack(buf, v.large);
    benchmark::DoNotOptimize(buf.data());
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * buf.size()));
}

void BM_MsgpackUnpackLarge(benchmark::State& st) {
  const Values& v = TheValues();
  msgpack::sbuffer buf;
  msgpack::pack(buf, v.large);
  for (auto _ : st) {
    msgpack::object_handle oh = msgpack::unpack(buf.data(), buf.size());
    benchmark::DoNotOptimize(oh.get().via.array.size);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * buf.size()));
}

// The same work with msgpack-c as the wire form: script tables packed by walking them,
// and unpacked objects turned into script tables.
void PackLua(lua_State* L, int idx, msgpack::packer<msgpack::sbuffer>& pk) {
  switch (lua_type(L, idx)) {
    case LUA_TNUMBER: {
      double d = lua_tonumber(L, idx);
      // Lua numbers are doubles here, so whole values are packed as integers and the rest as
      // doubles: a fourth column of 0.25 stays a double, while 1.0 goes out as the integer 1.
      if (d == static_cast<double>(static_cast<int64_t>(d)))
        pk.pack(static_cast<int64_t>(d));
      else
        pk.pack(d);
      break;
    }
    case LUA_TBOOLEAN: pk.pack(lua_toboolean(L, idx) != 0); break;
    case LUA_TSTRING: {
      size_t n = 0;
      // Numbers were handled above, so this never converts a value in place. The length is passed
      // along, so zero bytes inside a string survive.
      const char* s = lua_tolstring(L, idx, &n);
      pk.pack_str(static_cast<uint32_t>(n));
      pk.pack_str_body(s, static_cast<uint32_t>(n));
      break;
    }
    case LUA_TTABLE: {
      // Only the elements 1 to n are packed; named keys are left out.
      auto n = static_cast<int>(lua_objlen(L, idx));
      pk.pack_array(static_cast<uint32_t>(n));
      for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, idx, i);
        // Passes the absolute index of the element just pushed. A relative -1 would mean something
        // else as soon as the nested call pushes its own elements.
        PackLua(L, lua_gettop(L), pk);
        lua_pop(L, 1);
      }
      break;
    }
    // Nil and the remaining Lua types become nil, so the array still has the n elements announced.
    default: pk.pack_nil();
  }
}

// Leaves exactly one value on the stack in every case, which the array branch and MsgpackToLua
// rely on.
void PushObject(lua_State* L, const msgpack::object& o) {
  switch (o.type) {
    case msgpack::type::POSITIVE_INTEGER: lua_pushnumber(L, static_cast<double>(o.via.u64)); break;
    case msgpack::type::NEGATIVE_INTEGER: lua_pushnumber(L, static_cast<double>(o.via.i64)); break;
    // msgpack-c holds both float widths as a double in f64, so one case serves both.
    case msgpack::type::FLOAT64:
    case msgpack::type::FLOAT32: lua_pushnumber(L, o.via.f64); break;
    case msgpack::type::BOOLEAN: lua_pushboolean(L, o.via.boolean); break;
    case msgpack::type::STR: lua_pushlstring(L, o.via.str.ptr, o.via.str.size); break;
    case msgpack::type::ARRAY:
      lua_createtable(L, static_cast<int>(o.via.array.size), 0);
      for (uint32_t i = 0; i < o.via.array.size; ++i) {
        PushObject(L, o.via.array.ptr[i]);
        // Stores the value into the table below it and pops it, moving from msgpack's index 0 to
        // Lua's 1.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
      }
      break;
    default: lua_pushnil(L);
  }
}

void MsgpackFromLua(benchmark::State& st, const char* args) {
  Rig& rig = TheRig();
  // Builds one table of the arguments and leaves it on the stack, for example {123456, small,
  // true}. For "large" it is a list with a single element, the 500 rows.
  luaL_dostring(rig.L, (std::string("return {") + args + "}").c_str());
  int top = lua_gettop(rig.L);
  msgpack::sbuffer buf;
  for (auto _ : st) {
    buf.clear();
    msgpack::packer<msgpack::sbuffer> pk(buf);
    PackLua(rig.L, top, pk);
    benchmark::DoNotOptimize(buf.data());
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * buf.size()));
  // Drops the argument table, so the shared stack is back at its earlier height.
  lua_settop(rig.L, top - 1);
}

void MsgpackToLua(benchmark::State& st, const char* args) {
  Rig& rig = TheRig();
  luaL_dostring(rig.L, (std::string("return {") + args + "}").c_str());
  msgpack::sbuffer buf;
  msgpack::packer<msgpack::sbuffer> pk(buf);
  PackLua(rig.L, lua_gettop(rig.L), pk);
  // The loop works from the packed bytes alone, so the table can go now.
  lua_pop(rig.L, 1);
  int n = 0;
  for (auto _ : st) {
    msgpack::object_handle oh = msgpack::unpack(buf.data(), buf.size());
    PushObject(rig.L, oh.get());
    // Without this pop the stack would grow by one table in every round.
    lua_pop(rig.L, 1);
    if (++n % 64 == 0) lua_gc(rig.L, LUA_GCSTEP, 0);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * buf.size()));
}

void BM_MsgpackFromLuaSmall(benchmark::State& st) { MsgpackFromLua(st, "123456, small, true"); }
void BM_MsgpackToLuaSmall(benchmark::State& st) { MsgpackToLua(st, "123456, small, true"); }
void BM_MsgpackFromLuaLarge(benchmark::State& st) { MsgpackFromLua(st, "large"); }
void BM_MsgpackToLuaLarge(benchmark::State& st) { MsgpackToLua(st, "large"); }

// Registered in groups of three, the remote call, msgpack with Lua and msgpack with C++ values, so
// that comparable results print next to each other.
BENCHMARK(BM_RpcDecodeSmall);
BENCHMARK(BM_MsgpackToLuaSmall);
BENCHMARK(BM_MsgpackUnpackSmall);
BENCHMARK(BM_RpcEncodeSmall);
BENCHMARK(BM_MsgpackFromLuaSmall);
BENCHMARK(BM_MsgpackPackSmall);
BENCHMARK(BM_RpcDecodeLarge);
BENCHMARK(BM_MsgpackToLuaLarge);
BENCHMARK(BM_MsgpackUnpackLarge);
BENCHMARK(BM_RpcEncodeLarge);
BENCHMARK(BM_MsgpackFromLuaLarge);
BENCHMARK(BM_MsgpackPackLarge);

}  // namespace
