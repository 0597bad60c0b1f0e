#pragma once
// Script values <-> bytes, as the type letters of a protocol's parameter string describe
// them. Used on the thread that owns the script state.
//
//   C c H h I i d   byte, signed byte, u16, i16, u32, i32, double
//   s S             string with a u8 / u16 byte length
//   b               boolean, one byte
//   t{..} T{..}     list with a u8 / u16 count; one field: plain values, more: rows
//   P p             protocol-buffer message {type name = message}, via protobuf.encode
#include <cstdint>
#include <string_view>

#include <lua.hpp>

#include "net/ByteBuffer.h"

namespace OvyraExtend::Game::LuaRpc {

using Network::ByteBuffer;

enum class ELuaPackType : int32_t { eByte = 0, eSByte = 1, eUShort = 2, eShort = 3, eUInt = 4, eInt = 5, eDouble = 6 };

class LuaRpcUtilis {
 public:
  using SizeHandle = int64_t (*)();
  using ReadHandle = double (*)(ByteBuffer&);
  using WriteHandle = void (*)(ByteBuffer&, double);

  // Deepest table description accepted: far beyond any real protocol, well within the C stack.
  static constexpr int kMaxTableDepth = 32;

  static int64_t Size(ELuaPackType type) { return sizeHandles[static_cast<int>(type)](); }
  static double Read(ByteBuffer& buffer, ELuaPackType type) { return readHandlers[static_cast<int>(type)](buffer); }
  static void Write(ByteBuffer& buffer, double num, ELuaPackType type) { writeHandlers[static_cast<int>(type)](buffer, num); }

  // Checks the description "t{...}" or "T{...}" at paramIndex. On success paramIndex rests on
  // its closing brace and paramCount holds its number of fields; on failure paramIndex is
  // where the check stopped.
  static bool CheckTableParam(std::string_view paramList, int& paramIndex, int& paramCount);

  // Fewest bytes one element of the checked description starting at begin can take.
  static int64_t MinElementSize(std::string_view paramList, int begin);

  static const SizeHandle sizeHandles[7];
  static const ReadHandle readHandlers[7];
  static const WriteHandle writeHandlers[7];
};

class LuaRpcSerialize {
 public:
  // Encodes the value at stackIndex by the letter type. A table letter leaves paramIndex
  // on its closing brace; on failure paramIndex is where the failure was found.
  static bool SerializePack(lua_State* L, char type, ByteBuffer& buffer, std::string_view paramList, int& paramIndex,
                            int stackIndex);
  static bool SerializeNumber(lua_State* L, int index, ByteBuffer& buffer, ELuaPackType type);
  static bool SerializeString(lua_State* L, int index, ByteBuffer& buffer, ELuaPackType type);
  static bool SerializeBoolean(lua_State* L, int index, ByteBuffer& buffer, ELuaPackType type);
  static bool SerializePBC(lua_State* L, int index, ByteBuffer& buffer);
  static bool SerializeTable(lua_State* L, ByteBuffer& buffer, ELuaPackType type, std::string_view paramList,
                             int& paramIndex, int stackIndex);
};

class LuaRpcDeserialize {
 public:
  // Decodes one value by the letter type and pushes it; on failure nothing is pushed and
  // paramIndex is where the failure was found.
  static bool DeserializePack(lua_State* state, char type, ByteBuffer& buffer, std::string_view paramList,
                              int& paramIndex);
  static bool DeserializeNumber(lua_State* state, ByteBuffer& buffer, ELuaPackType type);
  static bool DeserializeString(lua_State* state, ByteBuffer& buffer, ELuaPackType type);
  static bool DeserializeBoolean(lua_State* state, ByteBuffer& buffer, ELuaPackType type);
  static bool DeserializePBC(lua_State* state, ByteBuffer& buffer);
  static bool DeserializeTable(lua_State* state, ByteBuffer& buffer, ELuaPackType type, std::string_view paramList,
                               int& paramIndex);
};

}  // namespace OvyraExtend::Game::LuaRpc
