#include "app/ScriptExportsNet.h"

#include "app/ScriptExports.h"
#include "app/managers/NetworkManager.h"
#include "engine/core/Exception.h"
#include "net/rpc/LuaRpc.h"
#include "script_bridge/BindKit.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Game::LuaRpc::LuaRpc;

namespace {

// A script call before the script host installed its instance fails as a script error
// (CltLogicLuaRpc has logged the assertion), not as a crash.
LuaRpc& Rpc() {
  LuaRpc* rpc = LuaRpc::CltLogicLuaRpc();
  if (!rpc) throw Exception("no script remote-call layer is installed");
  return *rpc;
}

}  // namespace

void Export2Lua::SetPackName(const std::string& name) { Rpc().SetPackTableName(name); }
void Export2Lua::SetUnPackName(const std::string& name) { Rpc().SetUnPackTableName(name); }
void Export2Lua::AddPackProtocol(int32_t id, const std::string& name, const std::string& param) {
  Rpc().AddPackProtocol(id, name, param);
}
void Export2Lua::AddUnPackProtocol(int32_t id, const std::string& name, const std::string& param) {
  Rpc().AddUnPackProtocol(id, name, param);
}
uint32_t Export2Lua::GetUnpackKey() { return Rpc().GetUnpackKey(); }
uint32_t Export2Lua::GetPackKey() { return Rpc().GetPackKey(); }

namespace {

// Only the members the scripts use so far; the rest of each class joins its table in
// registration order.
const Kit::MemberDecl kExport2Lua[] = {
    Kit::Fn("AddPackProtocol_s", &Kit::Static<&Export2Lua::AddPackProtocol>),
    Kit::Fn("AddUnPackProtocol_s", &Kit::Static<&Export2Lua::AddUnPackProtocol>),
    Kit::Fn("SetPackName_s", &Kit::Static<&Export2Lua::SetPackName>),
    Kit::Fn("SetUnPackName_s", &Kit::Static<&Export2Lua::SetUnPackName>),
    Kit::Fn("GetUnpackKey_s", &Kit::Static<&Export2Lua::GetUnpackKey>),
    Kit::Fn("GetPackKey_s", &Kit::Static<&Export2Lua::GetPackKey>),
};
const Kit::MemberDecl kNetworkManager[] = {
    Kit::Fn("GetConnId", &Kit::Method<&NetworkManager::GetConnId>),
    Kit::Fn("Connect", &Kit::Method<&NetworkManager::Connect>),
    Kit::Fn("Disconnect", &Kit::Method<&NetworkManager::Disconnect>),
};

const Type* Export2LuaType() {
  return Type::Register({"Export2Lua", "", kGameModule, Object::StaticType(), kTypeStatic, nullptr});
}

}  // namespace

void BindExport2Lua(lua_State* L) {
  Kit::RegisterClass(L, {"Export2Lua", Export2LuaType(), nullptr, nullptr, kExport2Lua});
}

void BindNetworkManager(lua_State* L) {
  // No binding registers Manager, so the class has no parent chain.
  Kit::RegisterClass(L, {"NetworkManager", NetworkManager::StaticType(), Manager::StaticType(), nullptr, kNetworkManager});
}

}  // namespace OvyraExtend
