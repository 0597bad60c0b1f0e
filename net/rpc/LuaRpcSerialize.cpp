/*
 * Writes script values into the packet buffer, one type letter at a time, in the layout
 * LuaRpcDeserialize reads. SerializePack picks the writer for a letter, and SerializeTable calls
 * it back for every field, so lists nest by recursion. A writer that fails may already have
 * written part of its value, so the caller has to discard the buffer, as PackProtocol does by not
 * sending it. Each writer leaves the stack at the height it found.
 */
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "net/rpc/LuaRpcCodec.h"

namespace OvyraExtend::Game::LuaRpc {

using OvyraEngine::Debug;

namespace {

// Restores the stack height of its scope on every way out.
struct StackGuard {
  lua_State* L;
  int top;
  explicit StackGuard(lua_State* l) : L(l), top(lua_gettop(l)) {}
  // Dropping the values may let Lua free their strings, so pointers from lua_tolstring are used
  // only inside the scope.
  ~StackGuard() { lua_settop(L, top); }
};

int64_t LengthLimit(ELuaPackType type) { return type == ELuaPackType::eByte ? 0xFF : 0xFFFF; }

// The length counts bytes, not characters: 255 pass with a u8 length, 256 are refused. A zero
// length writes the prefix alone.
bool WriteCounted(ByteBuffer& buffer, const char* data, size_t len, ELuaPackType type) {
  // A longer value would send only the low bits of its length and then all of its bytes.
  if (static_cast<int64_t>(len) > LengthLimit(type)) return false;
  LuaRpcUtilis::Write(buffer, static_cast<double>(len), type);
  if (len > 0)
    buffer.WriteBytes(reinterpret_cast<const uint8_t*>(data), static_cast<int32_t>(len), 0, static_cast<int32_t>(len));
  return true;
}

}  // namespace

bool LuaRpcSerialize::SerializePack(lua_State* L, char type, ByteBuffer& buffer, std::string_view paramList,
                                    int& paramIndex, int stackIndex) {
  switch (type) {
    case 'C': return SerializeNumber(L, stackIndex, buffer, ELuaPackType::eByte);
    case 'c': return SerializeNumber(L, stackIndex, buffer, ELuaPackType::eSByte);
    case 'H': return SerializeNumber(L, stackIndex, buffer, ELuaPackType::eUShort);
    case 'h': return SerializeNumber(L, stackIndex, buffer, ELuaPackType::eShort);
    case 'I': return SerializeNumber(L, stackIndex, buffer, ELuaPackType::eUInt);
    case 'i': return SerializeNumber(L, stackIndex, buffer, ELuaPackType::eInt);
    case 'd': return SerializeNumber(L, stackIndex, buffer, ELuaPackType::eDouble);
    case 's': return SerializeString(L, stackIndex, buffer, ELuaPackType::eByte);
    case 'S': return SerializeString(L, stackIndex, buffer, ELuaPackType::eUShort);
    case 'b': return SerializeBoolean(L, stackIndex, buffer, ELuaPackType::eByte);
    case 't': return SerializeTable(L, buffer, ELuaPackType::eByte, paramList, paramIndex, stackIndex);
    case 'T': return SerializeTable(L, buffer, ELuaPackType::eUShort, paramList, paramIndex, stackIndex);
    case 'P':
    case 'p': return SerializePBC(L, stackIndex, buffer);
    case '}': return true;
    default: return false;
  }
}

// Never fails: nil or a missing argument still fills its bytes, so the values after it keep their
// places.
bool LuaRpcSerialize::SerializeNumber(lua_State* L, int index, ByteBuffer& buffer, ELuaPackType type) {
  // Scripts rely on anything that is no number being sent as 0 (a numeric string converts).
  LuaRpcUtilis::Write(buffer, lua_tonumber(L, index), type);
  return true;
}

bool LuaRpcSerialize::SerializeString(lua_State* L, int index, ByteBuffer& buffer, ELuaPackType type) {
  // lua_type gives LUA_TNONE for a missing argument, so that fails here like nil. A number is
  // accepted and sent as its text.
  int t = lua_type(L, index);
  if (t != LUA_TSTRING && t != LUA_TNUMBER) return false;
  size_t len = 0;
  const char* s = lua_tolstring(L, index, &len);
  return WriteCounted(buffer, s, len, type);
}

bool LuaRpcSerialize::SerializeBoolean(lua_State* L, int index, ByteBuffer& buffer, ELuaPackType type) {
  if (lua_type(L, index) != LUA_TBOOLEAN) return false;
  LuaRpcUtilis::Write(buffer, lua_toboolean(L, index) ? 1.0 : 0.0, type);
  return true;
}

// Takes only the first pair lua_next yields; further pairs are ignored.
bool LuaRpcSerialize::SerializePBC(lua_State* L, int index, ByteBuffer& buffer) {
  StackGuard guard(L);
  // The pushes below would shift a relative index, so it is made absolute: with 5 values on the
  // stack, -1 becomes 5. Pseudo-indices stay as they are.
  index = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
  if (lua_type(L, index) != LUA_TTABLE || !lua_checkstack(L, 6)) return false;
  lua_getglobal(L, "protobuf");
  if (lua_type(L, -1) != LUA_TTABLE) return false;
  lua_pushstring(L, "encode");
  lua_rawget(L, -2);
  if (lua_type(L, -1) != LUA_TFUNCTION) return false;
  int fn = lua_gettop(L);
  lua_pushnil(L);
  if (!lua_next(L, index)) return false;  // an empty table names no message
  int keyType = lua_type(L, -2);
  if ((keyType != LUA_TSTRING && keyType != LUA_TNUMBER) || lua_type(L, -1) != LUA_TTABLE) return false;
  // Arguments: the type name as a string (a copy, so the key is not converted in place), the message.
  lua_pushvalue(L, fn);
  // Here -3 is the key; once its copy is on the stack, -3 is the message.
  lua_pushvalue(L, -3);
  lua_tostring(L, -1);
  lua_pushvalue(L, -3);
  if (lua_pcall(L, 2, 1, 0) != 0) {
    const char* msg = lua_tostring(L, -1);
    Debug::LogError(fmt::format("protobuf.encode failed: {}", msg ? msg : "(no message)"));
    return false;
  }
  if (lua_type(L, -1) != LUA_TSTRING) return false;
  size_t nameLen = 0, msgLen = 0;
  // The call has replaced the function and its arguments by one result, so the key is at -3 again.
  // A numeric key may be converted in place now, as lua_next is not called again.
  const char* name = lua_tolstring(L, -3, &nameLen);
  const char* msg = lua_tolstring(L, -1, &msgLen);
  if (nameLen > 0xFF || msgLen > 0xFFFF) return false;
  LuaRpcUtilis::Write(buffer, static_cast<double>(nameLen), ELuaPackType::eByte);
  LuaRpcUtilis::Write(buffer, static_cast<double>(msgLen), ELuaPackType::eUShort);
  if (nameLen) buffer.WriteBytes(reinterpret_cast<const uint8_t*>(name), static_cast<int32_t>(nameLen), 0, static_cast<int32_t>(nameLen));
  if (msgLen) buffer.WriteBytes(reinterpret_cast<const uint8_t*>(msg), static_cast<int32_t>(msgLen), 0, static_cast<int32_t>(msgLen));
  return true;
}

bool LuaRpcSerialize::SerializeTable(lua_State* L, ByteBuffer& buffer, ELuaPackType type, std::string_view paramList,
                                     int& paramIndex, int stackIndex) {
  StackGuard guard(L);
  if (stackIndex < 0 && stackIndex > LUA_REGISTRYINDEX) stackIndex = lua_gettop(L) + stackIndex + 1;
  if (lua_type(L, stackIndex) != LUA_TTABLE) return false;
  size_t n = lua_objlen(L, stackIndex);
  if (static_cast<int64_t>(n) > LengthLimit(type)) return false;
  LuaRpcUtilis::Write(buffer, static_cast<double>(n), type);
  int start = paramIndex;
  int fields = 0;
  // Checked for an empty list too, because this moves paramIndex to the closing brace, from where
  // the caller goes on. An empty "t{Ib}" is one zero byte.
  if (!LuaRpcUtilis::CheckTableParam(paramList, paramIndex, fields)) return false;
  if (n == 0) return true;
  if (!lua_checkstack(L, 4)) return false;
  for (size_t i = 1; i <= n; ++i) {
    lua_rawgeti(L, stackIndex, static_cast<int>(i));
    int element = lua_gettop(L);
    int p = start + 2;
    if (fields == 1) {
      if (!SerializePack(L, paramList[p], buffer, paramList, p, element)) {
        paramIndex = p;
        return false;
      }
    } else {
      // With several fields each element has to be a row: "t{Ib}" takes {{7, true}}, not {7,
      // true}.
      if (lua_type(L, element) != LUA_TTABLE) {
        paramIndex = p;
        return false;
      }
      for (int f = 1; f <= fields; ++f, ++p) {
        lua_rawgeti(L, element, f);
        // A field missing from the row arrives as nil: a number letter sends 0, the other value
        // letters fail.
        bool ok = SerializePack(L, paramList[p], buffer, paramList, p, lua_gettop(L));
        lua_pop(L, 1);
        if (!ok) {
          paramIndex = p;
          return false;
        }
      }
    }
    // Keeps the stack from growing with the length of the list, for which no room was reserved.
    lua_settop(L, element - 1);
  }
  return true;
}

}  // namespace OvyraExtend::Game::LuaRpc
