#include "bindings/GameBindings.h"

#include "script_api/Export2Lua.h"
#include "net/NetworkManager.h"
#include "script_bridge/BindKit.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;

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

const Type* Export2LuaType() { return Kit::StaticClassType("Export2Lua", "", kGameModule); }

}  // namespace

void BindExport2Lua(lua_State* L) {
  Kit::RegisterClass(L, {"Export2Lua", Export2LuaType(), nullptr, nullptr, kExport2Lua});
}

void BindNetworkManager(lua_State* L) {
  // No binding registers Manager, so the class has no parent chain.
  Kit::RegisterClass(L, {"NetworkManager", NetworkManager::StaticType(), Manager::StaticType(), nullptr, kNetworkManager});
}

}  // namespace OvyraExtend
