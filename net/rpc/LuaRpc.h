#pragma once
// Typed remote calls between the scripts and the gate. Send protocols become functions of
// a global pack table; received script packets call the handler named by their protocol
// in a global unpack table. Payload: [u16 protocol id][values as the parameter string says].
// Main thread only (the owner of the script state).
#include <cstdint>
#include <string>
#include <vector>

#include <lua.hpp>

#include "net/ByteBuffer.h"
#include "net/GateProtocol.h"

namespace OvyraExtend::Game::LuaRpc {

using Network::ByteBuffer;

class LuaRpcProtocol {
 public:
  LuaRpcProtocol() = default;
  LuaRpcProtocol(std::string name, std::string param) : m_strPtlName(std::move(name)), m_strParamInfo(std::move(param)) {}

  const std::string& Name() const { return m_strPtlName; }
  const std::string& ParamInfo() const { return m_strParamInfo; }
  int32_t ParamCount() const { return static_cast<int32_t>(m_strParamInfo.size()); }
  int32_t FuncID() const { return m_uFuncID; }
  void SetFuncID(int32_t v) { m_uFuncID = v; }

 private:
  std::string m_strPtlName;
  std::string m_strParamInfo;
  int32_t m_uFuncID = -1;
};

// The connection script packets go out on and whose id they carry: the gate connection,
// unless a test installs another.
class RpcLink {
 public:
  virtual ~RpcLink() = default;
  virtual uint32_t GetConnId() = 0;
  virtual void SendMessage(ByteBuffer& buffer, Network::Clt2GateProtocol type) = 0;
};

class LuaRpc {
 public:
  explicit LuaRpc(lua_State* _state);
  ~LuaRpc();
  LuaRpc(const LuaRpc&) = delete;
  LuaRpc& operator=(const LuaRpc&) = delete;

  // The process-wide instance (not owned).
  static void SetCltLogicLuaRpc(LuaRpc* rpc);
  static LuaRpc* CltLogicLuaRpc();
  // The same without the assertion, for callers to whom none is a normal state.
  static LuaRpc* Installed();

  void SetPackTableName(const std::string& name);
  void SetUnPackTableName(const std::string& name);
  const std::string& PackTableName() const { return m_strPackTableName; }
  const std::string& UnPackTableName() const { return m_strUnPackTableName; }

  void AddPackProtocol(int32_t id, const std::string& name, const std::string& param);
  // id is not used: a receive protocol's wire id is its position, from 1.
  void AddUnPackProtocol(int32_t id, const std::string& name, const std::string& param);

  // Behind every send function: upvalues id, name, parameter string; argument 1 the
  // connection id, then one argument per top-level letter.
  static int PackProtocol(lua_State* luaState);

  // Decodes one script packet (buffer at its payload) and calls its handler. 0 when the
  // handler ran; -1 unknown id, -2 no unpack table, -3 no handler, -4 handler reference
  // gone, -5 a value does not decode, -6 the handler raised an error. connId is not used.
  int32_t UnPackProtocol(uint32_t connId, ByteBuffer& buffer);

  uint32_t GetPackKey() const { return GetKey(m_vecPackProtocols); }
  uint32_t GetUnpackKey() const { return GetKey(m_vecUnPackProtocols); }
  static uint32_t GetKey(const std::vector<LuaRpcProtocol>& vProtocols);

  const std::vector<LuaRpcProtocol>& PackProtocols() const { return m_vecPackProtocols; }
  const std::vector<LuaRpcProtocol>& UnPackProtocols() const { return m_vecUnPackProtocols; }
  lua_State* State() const { return state; }

  // Null restores the gate connection.
  static void SetLink(RpcLink* link);
  static ByteBuffer& sendByteBuffer();

 private:
  void SetTableName(std::string& field, const std::string& name, const char* what);

  lua_State* state;
  std::vector<LuaRpcProtocol> m_vecPackProtocols;
  std::vector<LuaRpcProtocol> m_vecUnPackProtocols;
  std::string m_strPackTableName;
  std::string m_strUnPackTableName;
};

}  // namespace OvyraExtend::Game::LuaRpc
