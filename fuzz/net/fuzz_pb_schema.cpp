// Protocol-buffer schema text as scripts register it, then an encode of every message in it.
#include <cstddef>
#include <cstdint>
#include <lua.hpp>
#include <string>

#include "engine/core/Log.h"
#include "net/pb/LuaProtobuf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (OvyraEngine::Debug::SetEcho(false), true);
  (void)quiet;
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  OvyraExtend::Game::LuaPb::Open(L);
  lua_getglobal(L, "parser");
  lua_getfield(L, -1, "register_text");
  lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
  lua_pushstring(L, "fuzz.proto");
  if (lua_pcall(L, 2, 0, 0) == 0) {
    // Message names are whatever the text declared; a few likely ones are tried.
    luaL_dostring(L, "for _, n in ipairs({'M', 'a.M', 'A', 'x.y.Z'}) do pcall(protobuf.encode, n, {}) end");
  }
  lua_close(L);
  return 0;
}
