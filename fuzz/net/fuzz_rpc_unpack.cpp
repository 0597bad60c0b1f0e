// Received script packets: random bodies decoded against a fixed receive-protocol table.
// Every packet must leave the script stack as it found it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <lua.hpp>

#include "engine/core/Log.h"
#include "net/ByteBuffer.h"
#include "net/rpc/LuaRpc.h"

using namespace OvyraExtend::Game;

namespace {

struct Link : LuaRpc::RpcLink {
  uint32_t GetConnId() override { return 1; }
  void SendMessage(Network::ByteBuffer&, Network::Clt2GateProtocol) override {}
};

struct Rig {
  Rig() {
    OvyraEngine::Debug::SetEcho(false);
    L = luaL_newstate();
    luaL_openlibs(L);
    rpc = new LuaRpc::LuaRpc(L);
    LuaRpc::LuaRpc::SetLink(&link);
    rpc->SetUnPackTableName("Recv");
    const char* params[] = {"CcHhIid", "sSb", "t{C}T{Cs}", "T{IHsd}", "It{Cs}b", "t{t{t{Ct{S}}}}",
                            "Pp", "T{T{T{T{d}}}}", "b}C", "t{bt{hh}s}"};
    int n = 0;
    for (const char* p : params) rpc->AddUnPackProtocol(0, "P" + std::to_string(++n), p);
    // Handlers touch what they get; one raises on a value so the error path runs too.
    luaL_dostring(L, R"(
      local function walk(v, d)
        if type(v) == "table" and d < 40 then for k, x in pairs(v) do walk(k, d + 1) walk(x, d + 1) end end
      end
      for i = 1, 10 do Recv["P" .. i] = function(...) walk({...}, 0) end end
      Recv.P2 = function(c, s, S, b) if b and #s == 3 then error("three") end end
    )");
  }
  lua_State* L;
  Link link;
  LuaRpc::LuaRpc* rpc;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Rig rig;
  auto bytes = Network::ByteArray::From({data, size});
  Network::ByteBuffer buffer;
  buffer.Monopolize(bytes, static_cast<int32_t>(size));
  if (size == 0) buffer.SetWritePosition(0);
  int top = lua_gettop(rig.L);
  int32_t code = rig.rpc->UnPackProtocol(0, buffer);
  if (lua_gettop(rig.L) != top || code > 0 || code < -6) std::abort();
  lua_gc(rig.L, LUA_GCSTEP, 0);
  return 0;
}
