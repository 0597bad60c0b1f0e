/*
 * Reads packet bytes and pushes them as script values, one type letter at a time. DeserializePack
 * picks the reader for a letter, and DeserializeTable calls it back for every field, so lists nest
 * by recursion. Each reader checks the unread byte count before it reads; on failure the bytes
 * already consumed are not given back, so decoding cannot be resumed from there.
 */
#include "net/rpc/LuaRpcCodec.h"

namespace OvyraExtend::Game::LuaRpc {

namespace {

inline bool Has(ByteBuffer& b, int64_t n) { return b.UnReadCount() >= n; }

// Pushes the next n bytes as a string, read in place.
inline void PushBytes(lua_State* L, ByteBuffer& b, int32_t n) {
  // Lua copies the bytes, so the string does not depend on the buffer afterwards. The caller has
  // already checked that n bytes are there.
  lua_pushlstring(L, reinterpret_cast<const char*>(b.Data()) + b.ReadPosition(), static_cast<size_t>(n));
  b.SetReadPosition(b.ReadPosition() + n);
}

}  // namespace

bool LuaRpcDeserialize::DeserializePack(lua_State* state, char type, ByteBuffer& buffer, std::string_view paramList,
                                        int& paramIndex) {
  switch (type) {
    case 'C': return DeserializeNumber(state, buffer, ELuaPackType::eByte);
    case 'c': return DeserializeNumber(state, buffer, ELuaPackType::eSByte);
    case 'H': return DeserializeNumber(state, buffer, ELuaPackType::eUShort);
    case 'h': return DeserializeNumber(state, buffer, ELuaPackType::eShort);
    case 'I': return DeserializeNumber(state, buffer, ELuaPackType::eUInt);
    case 'i': return DeserializeNumber(state, buffer, ELuaPackType::eInt);
    case 'd': return DeserializeNumber(state, buffer, ELuaPackType::eDouble);
    case 's': return DeserializeString(state, buffer, ELuaPackType::eByte);
    case 'S': return DeserializeString(state, buffer, ELuaPackType::eUShort);
    case 'b': return DeserializeBoolean(state, buffer, ELuaPackType::eByte);
    case 't': return DeserializeTable(state, buffer, ELuaPackType::eByte, paramList, paramIndex);
    case 'T': return DeserializeTable(state, buffer, ELuaPackType::eUShort, paramList, paramIndex);
    case 'P':
    case 'p': return DeserializePBC(state, buffer);
    case '}': return true;
    default: return false;
  }
}

bool LuaRpcDeserialize::DeserializeNumber(lua_State* state, ByteBuffer& buffer, ELuaPackType type) {
  if (!Has(buffer, LuaRpcUtilis::Size(type))) return false;
  lua_pushnumber(state, LuaRpcUtilis::Read(buffer, type));
  return true;
}

bool LuaRpcDeserialize::DeserializeString(lua_State* state, ByteBuffer& buffer, ELuaPackType type) {
  if (!Has(buffer, LuaRpcUtilis::Size(type))) return false;
  auto len = static_cast<int32_t>(LuaRpcUtilis::Read(buffer, type));
  // Bytes 03 61 62 63 give "abc" for the letter s; with the last byte missing, 2 unread bytes are
  // fewer than 3 and the read fails.
  if (!Has(buffer, len)) return false;
  PushBytes(state, buffer, len);
  return true;
}

bool LuaRpcDeserialize::DeserializeBoolean(lua_State* state, ByteBuffer& buffer, ELuaPackType type) {
  if (!Has(buffer, LuaRpcUtilis::Size(type))) return false;
  lua_pushboolean(state, LuaRpcUtilis::Read(buffer, type) != 0.0);
  return true;
}

// The message stays encoded: the script gets {type name = bytes}. Both lengths come first, so a
// 4-byte name and a 10-byte message take 3 + 14 = 17 bytes.
bool LuaRpcDeserialize::DeserializePBC(lua_State* state, ByteBuffer& buffer) {
  if (!Has(buffer, 3)) return false;
  int32_t nameLen = buffer.ReadByte();
  int32_t msgLen = buffer.ReadUShort();
  if (!Has(buffer, static_cast<int64_t>(nameLen) + msgLen) || !lua_checkstack(state, 3)) return false;
  lua_createtable(state, 0, 1);
  PushBytes(state, buffer, nameLen);
  PushBytes(state, buffer, msgLen);
  lua_rawset(state, -3);
  return true;
}

bool LuaRpcDeserialize::DeserializeTable(lua_State* state, ByteBuffer& buffer, ELuaPackType type,
                                         std::string_view paramList, int& paramIndex) {
  int64_t countSize = LuaRpcUtilis::Size(type);
  if (!Has(buffer, countSize)) return false;
  int top = lua_gettop(state);
  auto n = static_cast<int64_t>(LuaRpcUtilis::Read(buffer, type));
  int descStart = paramIndex;
  int fields = 0;
  if (!lua_checkstack(state, 3) || !LuaRpcUtilis::CheckTableParam(paramList, paramIndex, fields)) return false;
  // Every element takes at least this many bytes, so a count the body cannot hold is refused
  // before any table is made for it.
  if (n * LuaRpcUtilis::MinElementSize(paramList, descStart) > buffer.UnReadCount()) {
    // The check has moved paramIndex to the closing brace, but a count that is too large is
    // reported at the table letter. For "T{Ib}" a count of 1000 needs at least 5000 bytes.
    paramIndex = descStart;
    return false;
  }
  lua_createtable(state, static_cast<int>(n), 0);
  for (int64_t i = 1; i <= n; ++i) {
    // Skips the table letter and the opening brace, and starts over for each element. A nested
    // table leaves p on its closing brace, so ++p reaches the next field.
    int p = descStart + 2;
    if (fields > 1) lua_createtable(state, fields, 0);
    for (int f = 1; f <= fields; ++f, ++p) {
      if (!DeserializePack(state, paramList[p], buffer, paramList, p)) {
        paramIndex = p;
        lua_settop(state, top);
        return false;
      }
      // With one field the value stays on the stack and goes straight into the list: "t{I}" gives
      // {7, 8}, while "t{Ib}" gives {{7, true}, {8, false}}.
      if (fields > 1) lua_rawseti(state, -2, f);
    }
    lua_rawseti(state, -2, static_cast<int>(i));
  }
  return true;
}

}  // namespace OvyraExtend::Game::LuaRpc
