#pragma once
// The scripts' protocol-buffer library. Message definitions arrive as .proto text at run
// time, so messages are built from descriptors, never from generated code.
//
//   parser.register_text(text, name)    registers the definitions of one .proto file;
//                                       imports name files registered before it
//   protobuf.encode(type, table)        -> encoded bytes
//   protobuf.decode(type, bytes)        -> table, or nil and a message for bad bytes
//
// Mistakes of the calling script (unknown type, wrong field value) raise a script error.
#include <lua.hpp>

namespace OvyraExtend::Game::LuaPb {

// Installs the globals "protobuf" and "parser" on L. Each state has a pool of its own,
// released with the state.
void Open(lua_State* L);

}  // namespace OvyraExtend::Game::LuaPb
