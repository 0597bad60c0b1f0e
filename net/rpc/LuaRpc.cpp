/*
 * Binds declared send protocols to C closures in a Lua table and turns received packets into calls
 * of script handlers. A send closure encodes its arguments letter by letter into one shared buffer
 * and hands it to the current link once all are encoded; a received packet goes the reverse way
 * and ends in a protected call. Table names have to be set before protocols are added, and the
 * order of adding matters: it gives receive protocols their wire ids and enters the fingerprint.
 * The installed instance, the link and the send buffer are process-wide.
 */
#include "net/rpc/LuaRpc.h"

#include <fmt/format.h>

#include <atomic>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "net/GameConnection.h"
#include "net/rpc/CRC32.h"
#include "net/rpc/LuaRpcCodec.h"
#include "script_bridge/LuaDLL.h"

namespace OvyraExtend::Game::LuaRpc {

using OvyraEngine::Debug;

namespace {

LuaRpc* _CltLoigcLuaRpc = nullptr;

class GateLink final : public RpcLink {
 public:
  uint32_t GetConnId() override { return Network::GameConnection::Instance().GetConnId(); }
  void SendMessage(ByteBuffer& buffer, Network::Clt2GateProtocol type) override {
    Network::GameConnection::Instance().SendMessage(buffer, type);
  }
};

RpcLink* installedLink = nullptr;

RpcLink& Link() {
  static GateLink gate;
  return installedLink ? *installedLink : gate;
}

// Casting a double outside the range of uint32_t is undefined behaviour, so the ends are clamped
// first: -1 and NaN give 0, 5e9 gives 4294967295, and 7.9 is cut to 7.
uint32_t ToConnId(double v) {
  if (std::isnan(v) || v <= 0.0) return 0;
  if (v >= 4294967295.0) return UINT32_MAX;
  return static_cast<uint32_t>(v);
}

}  // namespace

LuaRpc::LuaRpc(lua_State* _state) : state(_state) {}

LuaRpc::~LuaRpc() {
  // If another instance has been installed in the meantime, it stays installed.
  if (_CltLoigcLuaRpc == this) _CltLoigcLuaRpc = nullptr;
}

void LuaRpc::SetCltLogicLuaRpc(LuaRpc* rpc) { _CltLoigcLuaRpc = rpc; }

LuaRpc* LuaRpc::CltLogicLuaRpc() {
  if (!_CltLoigcLuaRpc) Debug::LogAssertion("LuaRpc.CltLogicLuaRpc is read before an instance is installed");
  return _CltLoigcLuaRpc;
}

LuaRpc* LuaRpc::Installed() { return _CltLoigcLuaRpc; }

void LuaRpc::SetLink(RpcLink* link) { installedLink = link; }
// Registered during static initialization; a reset drops both borrowed pointers, which brings back
// the gate connection.
static const bool kLuaRpcResetRegistered =
    OvyraEngine::ProcessState::OnReset("lua rpc", OvyraEngine::ProcessState::Layer::Services, [] {
      LuaRpc::SetCltLogicLuaRpc(nullptr);
      LuaRpc::SetLink(nullptr);
    });

ByteBuffer& LuaRpc::sendByteBuffer() {
  static ByteBuffer buffer;
  return buffer;
}

// An existing global table is kept with its contents; any other value under that name is replaced
// by a new table. Send functions added under an earlier name stay in the earlier table.
void LuaRpc::SetTableName(std::string& field, const std::string& name, const char* what) {
  if (!field.empty()) Debug::LogAssertion(fmt::format("LuaRpc.{} set again: '{}' replaces '{}'", what, name, field));
  field = name;
  int top = lua_gettop(state);
  lua_getglobal(state, name.c_str());
  if (!lua_istable(state, -1)) {
    lua_newtable(state);
    lua_setglobal(state, name.c_str());
  }
  lua_settop(state, top);
}

void LuaRpc::SetPackTableName(const std::string& name) { SetTableName(m_strPackTableName, name, "PackTableName"); }
void LuaRpc::SetUnPackTableName(const std::string& name) { SetTableName(m_strUnPackTableName, name, "UnPackTableName"); }

void LuaRpc::AddPackProtocol(int32_t id, const std::string& name, const std::string& param) {
  if (m_strPackTableName.empty())
    Debug::LogAssertion(fmt::format("LuaRpc.AddPackProtocol({}) before the pack table name is set", name));
  int top = lua_gettop(state);
  lua_getglobal(state, m_strPackTableName.c_str());
  bool isTable = lua_istable(state, -1);
  if (!isTable)
    Debug::LogAssertion(fmt::format("LuaRpc.AddPackProtocol({}): the pack table '{}' is not a table", name, m_strPackTableName));
  // Listed either way, so that the fingerprint still tells the server what the scripts declared.
  m_vecPackProtocols.emplace_back(name, param);
  if (isTable) {
    // The key goes below the three upvalues: lua_pushcclosure pops those, leaving table, key and
    // closure as lua_settable expects. PackProtocol reads them back in this order as upvalues 1 to
    // 3.
    lua_pushlstring(state, name.data(), name.size());
    lua_pushinteger(state, id);
    lua_pushlstring(state, name.data(), name.size());
    lua_pushlstring(state, param.data(), param.size());
    lua_pushcclosure(state, &LuaRpc::PackProtocol, 3);
    lua_settable(state, -3);
  }
  lua_settop(state, top);
}

void LuaRpc::AddUnPackProtocol(int32_t, const std::string& name, const std::string& param) {
  if (m_strUnPackTableName.empty())
    Debug::LogAssertion(fmt::format("LuaRpc.AddUnPackProtocol({}) before the unpack table name is set", name));
  // An empty entry takes position 0, so the first two protocols added get wire ids 1 and 2 and
  // UnPackProtocol can refuse id 0.
  if (m_vecUnPackProtocols.empty()) m_vecUnPackProtocols.emplace_back();
  m_vecUnPackProtocols.emplace_back(name, param);
}

int LuaRpc::PackProtocol(lua_State* L) {
  int failedAt = -1;
  // The first argument is the connection id the call is made for; nil, another type or no
  // argument at all is the script's fault, not an earlier connection.
  if (const int t = lua_type(L, 1); t != LUA_TNUMBER) {
    const char* name = lua_tostring(L, lua_upvalueindex(2));
    lua_pushfstring(L, "Rpc call %s: the first argument is %s, not a connection id", name ? name : "",
                    t == LUA_TNONE ? "missing" : lua_typename(L, t));
    return lua_error(L);
  }
  {
    int top = lua_gettop(L);
    auto id = static_cast<uint16_t>(lua_tointeger(L, lua_upvalueindex(1)));
    size_t paramLen = 0;
    const char* paramText = lua_tolstring(L, lua_upvalueindex(3), &paramLen);
    std::string_view param(paramText ? paramText : "", paramText ? paramLen : 0);

    ByteBuffer& buffer = sendByteBuffer();
    // A dropped or failed call leaves its bytes in the shared buffer, so each call clears it
    // first.
    buffer.Reset();
    buffer.WriteUShort(id);
    // A call made for an earlier connection is dropped quietly.
    if (ToConnId(lua_tonumber(L, 1)) != Link().GetConnId()) {
      lua_settop(L, top);
      return 0;
    }
    int slot = 2;
    for (int i = 0; i < static_cast<int>(param.size()); ++i) {
      char c = param[i];
      if (!LuaRpcSerialize::SerializePack(L, c, buffer, param, i, slot)) {
        failedAt = i;
        break;
      }
      if (c != '}') ++slot;
    }
    lua_settop(L, top);
    // The frame's length field is 16 bits: a longer packet would never reach the gate.
    if (failedAt < 0 && buffer.WritePosition() > Network::GateProtocol::MaxPayload) {
      const char* name = lua_tostring(L, lua_upvalueindex(2));
      Debug::LogError(fmt::format("Rpc serialize error: the packet of {} is {} bytes, above {}", name ? name : "",
                                  buffer.WritePosition(), Network::GateProtocol::MaxPayload));
      // One past the last letter, so the reported index points at no single parameter.
      failedAt = static_cast<int>(param.size());
    }
    if (failedAt < 0) {
      Link().SendMessage(buffer, Network::Clt2GateProtocol::eLuaPacket);
      return 0;
    }
  }
  lua_pushfstring(L, "Rpc serialize error, param index: %d", failedAt);
  return lua_error(L);
}

int32_t LuaRpc::UnPackProtocol(uint32_t, ByteBuffer& buffer) {
  lua_State* L = state;
  const int top = lua_gettop(L);
  auto done = [&](int32_t code) {
    lua_settop(L, top);
    return code;
  };
  if (buffer.UnReadCount() < 2) {
    Debug::LogError(fmt::format("Rpc unpack error: a script packet of {} bytes has no protocol id", buffer.UnReadCount()));
    return -1;
  }
  uint16_t id = buffer.ReadUShort();
  if (id < 1 || id >= m_vecUnPackProtocols.size()) {
    Debug::LogError(fmt::format("Rpc unpack error: no receive protocol has id {}", id));
    return -1;
  }
  LuaRpcProtocol& ptl = m_vecUnPackProtocols[id];
  const std::string& param = ptl.ParamInfo();
  // Each letter pushes at most one value; pushing beyond the stack would corrupt it.
  if (!lua_checkstack(L, static_cast<int>(param.size()) + 8)) {
    Debug::LogError(fmt::format("Rpc unpack error: the script stack cannot take the {} values of {}", param.size(), ptl.Name()));
    return done(-5);
  }
  // The handler is looked up on the protocol's first packet and then held by a registry reference,
  // so replacing the table entry afterwards has no effect. -1 can mark "not looked up" because
  // luaL_ref returns it only for nil.
  if (ptl.FuncID() == -1) {
    lua_getglobal(L, m_strUnPackTableName.c_str());
    if (!lua_istable(L, -1)) {
      Debug::LogError(fmt::format("Rpc unpack error: the unpack table '{}' is not a table", m_strUnPackTableName));
      return done(-2);
    }
    lua_pushlstring(L, ptl.Name().data(), ptl.Name().size());
    lua_rawget(L, -2);
    if (!lua_isfunction(L, -1)) {
      Debug::LogError(fmt::format("Rpc unpack error: {}.{} is not a function", m_strUnPackTableName, ptl.Name()));
      return done(-3);
    }
    ptl.SetFuncID(luaL_ref(L, LUA_REGISTRYINDEX));
    lua_settop(L, top);
  }
  // The error handler has to lie below the function and its arguments; its absolute index stays
  // valid while they are pushed.
  lua_pushcfunction(L, LuaInterface::LuaErrorHandler);
  int errfunc = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ptl.FuncID());
  if (!lua_isfunction(L, -1)) {
    Debug::LogError(fmt::format("Rpc unpack error: the handler of {}.{} is gone", m_strUnPackTableName, ptl.Name()));
    return done(-4);
  }
  lua_pushnumber(L, Link().GetConnId());
  int nargs = 1;
  // nargs counts stack values, not letters: "It{Cs}b" gives 4, the connection id, a number, a
  // table and a boolean. If a value fails, done removes those already pushed and the handler is
  // not called.
  for (int i = 0; i < static_cast<int>(param.size()); ++i) {
    char c = param[i];
    if (!LuaRpcDeserialize::DeserializePack(L, c, buffer, param, i)) {
      Debug::LogError(fmt::format("Rpc deserialize error, param index: {}", i));
      return done(-5);
    }
    if (c != '}') ++nargs;
  }
  if (lua_pcall(L, nargs, 0, errfunc) != 0) {
    Debug::LogError(fmt::format("Call RPC {}.{} error. param {}\n", m_strUnPackTableName, ptl.Name(), param));
    return done(-6);
  }
  return done(0);
}

// Each hash continues from the one before, so the key is the CRC of the joined texts in order:
// ("Move", "I") and ("Stop", "") hash as "MoveIStop".
uint32_t LuaRpc::GetKey(const std::vector<LuaRpcProtocol>& vProtocols) {
  uint32_t seed = 0;
  for (const LuaRpcProtocol& p : vProtocols) {
    // The empty first entry of the receive list adds nothing: an empty text leaves the seed.
    seed = Utility::CRC32::hash(seed, p.Name());
    seed = Utility::CRC32::hash(seed, p.ParamInfo());
  }
  return seed;
}

}  // namespace OvyraExtend::Game::LuaRpc
