// protobuf.decode on random bytes against a message that uses every field kind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <lua.hpp>

#include "engine/core/Log.h"
#include "net/pb/LuaProtobuf.h"

namespace {

// Node contains itself through y and kids, so input bytes can nest messages to varying depths.
// Package f makes its full name f.Node, the name asked for below.
const char* kProto = R"(
syntax = "proto3";
package f;
enum Kind { K0 = 0; K1 = 1; }
message Leaf { sint64 a = 1; fixed32 b = 2; bytes c = 3; }
message Node {
  int32 i = 1; uint64 u = 2; double d = 3; float f = 4; bool b = 5; string s = 6; Kind k = 7;
  Leaf leaf = 8; repeated Leaf leaves = 9; repeated int32 packed = 10; map<string, Leaf> named = 11;
  map<int64, string> texts = 12; oneof pick { string x = 13; Node y = 14; } repeated Node kids = 15;
}
)";

lua_State* Setup() {
  OvyraEngine::Debug::SetEcho(false);
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  OvyraExtend::Game::LuaPb::Open(L);
  lua_getglobal(L, "parser");
  lua_getfield(L, -1, "register_text");
  lua_pushstring(L, kProto);
  lua_pushstring(L, "f.proto");
  // A schema that does not register would leave nothing to test, so it ends the run.
  if (lua_pcall(L, 2, 0, 0) != 0) std::abort();
  lua_settop(L, 0);
  return L;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static lua_State* L = Setup();
  lua_getglobal(L, "protobuf");
  lua_getfield(L, -1, "decode");
  lua_pushstring(L, "f.Node");
  // Pushed with its length, because the input may contain NUL bytes.
  lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
  // Bad bytes answer nil and a message; nothing raises.
  if (lua_pcall(L, 2, 2, 0) != 0) std::abort();
  bool decoded = lua_istable(L, -2);
  // Exactly one of the two may hold: a table without a message, or a message without a table.
  if (decoded == lua_isstring(L, -1)) std::abort();
  if (decoded) {
    // What decodes encodes again.
    lua_getglobal(L, "protobuf");
    lua_getfield(L, -1, "encode");
    lua_pushstring(L, "f.Node");
    // The decoded table sits at slot 2 of 6, under its second result, the protobuf table, encode
    // and the name, hence -5.
    lua_pushvalue(L, -5);
    if (lua_pcall(L, 2, 1, 0) != 0) std::abort();
  }
  lua_settop(L, 0);
  // The state lives on across inputs, so each one pays for a little collection.
  lua_gc(L, LUA_GCSTEP, 0);
  return 0;
}
