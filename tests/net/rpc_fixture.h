#pragma once
// A script state with one LuaRpc on it and a link that records what would be sent.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "net/ByteBuffer.h"
#include "net/rpc/LuaRpc.h"
#include "tests/support/LogCapture.h"

namespace rpctest {

using OvyraExtend::Game::LuaRpc::LuaRpc;
using OvyraExtend::Game::LuaRpc::RpcLink;
using OvyraExtend::Game::Network::ByteArray;
using OvyraExtend::Game::Network::ByteBuffer;
using OvyraExtend::Game::Network::Clt2GateProtocol;

struct FakeLink : RpcLink {
  uint32_t connId = 1;
  std::vector<std::string> sent;  // payloads: [u16 id][values]
  uint32_t GetConnId() override { return connId; }
  void SendMessage(ByteBuffer& buffer, Clt2GateProtocol type) override {
    EXPECT_EQ(type, Clt2GateProtocol::eLuaPacket);
    sent.emplace_back(reinterpret_cast<const char*>(buffer.Data()), static_cast<size_t>(buffer.WritePosition()));
  }
};

inline std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

inline std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    i += 2;
  }
  return out;
}

class RpcFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    OvyraEngine::Debug::SetEcho(false);
    L = luaL_newstate();
    luaL_openlibs(L);
    rpc = std::make_unique<LuaRpc>(L);
    LuaRpc::SetLink(&link);
    rpc->SetPackTableName("Send");
    rpc->SetUnPackTableName("Recv");
  }
  void TearDown() override {
    LuaRpc::SetLink(nullptr);
    rpc.reset();
    lua_close(L);
  }

  // Runs a chunk; "" or its error text.
  std::string Run(const std::string& code) {
    int top = lua_gettop(L);
    std::string out;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) out = lua_tostring(L, -1);
    lua_settop(L, top);
    return out;
  }

  bool Truthy(const std::string& expr) {
    std::string code = "return " + expr;
    int top = lua_gettop(L);
    bool ok = luaL_loadstring(L, code.c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0 && lua_toboolean(L, -1);
    lua_settop(L, top);
    return ok;
  }

  // Feeds one received payload to UnPackProtocol.
  int32_t Receive(const std::string& payload) {
    auto bytes = ByteArray::From({reinterpret_cast<const uint8_t*>(payload.data()), payload.size()});
    ByteBuffer buffer;
    buffer.Monopolize(bytes, static_cast<int32_t>(payload.size()));
    if (payload.empty()) buffer.SetWritePosition(0);
    return rpc->UnPackProtocol(0, buffer);
  }

  bool Logged(const std::string& part) const {
    for (const auto& l : log.Lines())
      if (l.type != OvyraEngine::LogType::Log && l.text.find(part) != std::string::npos) return true;
    return false;
  }

  lua_State* L = nullptr;
  std::unique_ptr<LuaRpc> rpc;
  FakeLink link;
  OvyraTest::LogCapture log;
};

}  // namespace rpctest
