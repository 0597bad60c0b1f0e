/*
 * Declares which C++ members the scripts may use and files them with the script server. Each table
 * of member declarations pairs a script name with a Kit wrapper, and a Bind function joins the
 * table to its class through Kit::RegisterClass. RegisterGameBindings hands the server a function
 * that lists these Bind functions together with the two from ScriptExportsNet. Apart from that,
 * two Export functions make sure that global tables exist.
 */
#include "app/ScriptExports.h"

#include "app/LuaHelper.h"
#include "app/ScriptExportsNet.h"
#include "app/Util.h"
#include "app/managers/LuaManager.h"
#include "app/managers/NetworkManager.h"
#include "app/managers/TimerManager.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithBind.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;

namespace {
// Makes sure the global is a table and leaves the Lua stack at the height it had. An existing
// table is kept with its contents; nil or a value of another type is replaced by an empty table.
// lua_getglobal pushes one value, so both branches must pop it, and lua_setglobal pops the new
// table itself.
void GlobalTable(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  if (lua_istable(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  lua_pop(L, 1);
  lua_newtable(L);
  lua_setglobal(L, name);
}
}  // namespace

void Export2Lua::Export(lua_State* L) { GlobalTable(L, "GlobalExport"); }
void ActorShowImageUtil::Export(lua_State* L) { GlobalTable(L, "ImageUtilExport"); }

// ---- the game's classes

namespace {

// Supplies the type for classes that are bound only for their static functions, with Object as
// base and the static flag set.
const Type* StaticClass(const char* name) {
  return Type::Register({name, "", kGameModule, Object::StaticType(), kTypeStatic, nullptr});
}

// Thin wrappers with by-value strings, which give Kit::Static one plain signature each to bind.
void UtilLog(std::string s) { Util::Log(s); }
void UtilLogWarning(std::string s) { Util::LogWarning(s); }
void UtilLogError(std::string s) { Util::LogError(s); }
Ref<Object> UtilPCall(std::string module, std::string func) { return Util::PCallMethod(module, func); }

const Kit::MemberDecl kTimerManager[] = {
    Kit::Fn("StartTimer", &Kit::Method<&TimerManager::StartTimer>),
    Kit::Fn("StopTimer", &Kit::Method<&TimerManager::StopTimer>),
    Kit::Fn("AddTimerEvent", &Kit::Method<&TimerManager::AddTimerEvent>),
    Kit::Fn("RemoveTimerEvent", &Kit::Method<&TimerManager::RemoveTimerEvent>),
    Kit::Fn("StopTimerEvent", &Kit::Method<&TimerManager::StopTimerEvent>),
    Kit::Fn("ResumeTimerEvent", &Kit::Method<&TimerManager::ResumeTimerEvent>),
    Kit::Fn("StartLuaTimer", &Kit::Method<&TimerManager::StartLuaTimer>),
    Kit::Fn("StopLuaTimer", &Kit::Method<&TimerManager::StopLuaTimer>),
    Kit::Prop("Interval", &Kit::Method<&TimerManager::Interval>, &Kit::Method<&TimerManager::SetInterval>),
};
// The third property is "delete" to scripts, but the field is delete_ because delete is a C++
// keyword.
const Kit::MemberDecl kTimerInfo[] = {
    Kit::Prop("tick", &Kit::Getter<&TimerInfo::tick>, &Kit::Setter<&TimerInfo::tick>),
    Kit::Prop("stop", &Kit::Getter<&TimerInfo::stop>, &Kit::Setter<&TimerInfo::stop>),
    Kit::Prop("delete", &Kit::Getter<&TimerInfo::delete_>, &Kit::Setter<&TimerInfo::delete_>),
    Kit::Prop("className", &Kit::Getter<&TimerInfo::className>, &Kit::Setter<&TimerInfo::className>),
};
// LuaLoadComplete has no setter here, so scripts read it as a property and change it through
// SetLuaLoadComplete.
const Kit::MemberDecl kLuaManager[] = {
    Kit::Fn("AddSearchPath", &Kit::Method<&LuaManager::AddSearchPath>),
    Kit::Fn("LoadPBCProto", &Kit::Method<&LuaManager::LoadPBCProto>),
    Kit::Fn("LuaGC", &Kit::Method<&LuaManager::LuaGC>),
    Kit::Fn("SetLuaLoadComplete", &Kit::Method<&LuaManager::SetLuaLoadComplete>),
    Kit::Prop("LuaLoadComplete", &Kit::Method<&LuaManager::LuaLoadComplete>, nullptr),
};
// Static functions carry the suffix "_s" in their registered names; instance methods in the tables
// above do not.
const Kit::MemberDecl kUtil[] = {
    Kit::Fn("Log_s", &Kit::Static<&UtilLog>),
    Kit::Fn("LogWarning_s", &Kit::Static<&UtilLogWarning>),
    Kit::Fn("LogError_s", &Kit::Static<&UtilLogError>),
    Kit::Fn("PCallMethod_s", &Kit::Static<&UtilPCall>),
    Kit::Fn("ClearMemory_s", &Kit::Static<&Util::ClearMemory>),
};
const Kit::MemberDecl kLuaHelper[] = {
    Kit::Fn("GetNetManager_s", &Kit::Static<&LuaHelper::GetNetManager>),
    Kit::Fn("GetTimerManager_s", &Kit::Static<&LuaHelper::GetTimerManager>),
    Kit::Fn("GetLuaManager_s", &Kit::Static<&LuaHelper::GetLuaManager>),
};

void BindTimerManager(lua_State* L) {
  Kit::RegisterClass(L, {"TimerManager", TimerManager::StaticType(), ScriptBehaviour::StaticType(), nullptr, kTimerManager});
}
void BindTimerInfo(lua_State* L) {
  // The fourth entry is the constructor: scripts can create a TimerInfo from a string and an
  // object. The other classes bound here pass null in that place.
  Kit::RegisterClass(L, {"TimerInfo", TimerInfo::StaticType(), nullptr,
                         &Kit::Constructor<TimerInfo, std::string, Ref<Object>>, kTimerInfo});
}
void BindLuaManager(lua_State* L) {
  Kit::RegisterClass(L, {"LuaManager", LuaManager::StaticType(), ScriptBehaviour::StaticType(), nullptr, kLuaManager});
}
void BindUtil(lua_State* L) { Kit::RegisterClass(L, {"Util", StaticClass("Util"), nullptr, nullptr, kUtil}); }
void BindLuaHelper(lua_State* L) {
  Kit::RegisterClass(L, {"LuaHelper", StaticClass("LuaHelper"), nullptr, nullptr, kLuaHelper});
}

}  // namespace

void RegisterGameBindings() {
  // The list is built inside the function passed along, not at this call. A new class needs its
  // Bind function added here, or this list will not register it.
  Korvalith::BindLists::Register(kGameModule, "Korvalith.BindCustom", [] {
    return std::vector<Korvalith::BindFunction>{&BindTimerManager, &BindTimerInfo, &BindLuaManager, &BindUtil,
                                                &BindExport2Lua, &BindLuaHelper, &BindNetworkManager};
  });
}

}  // namespace OvyraExtend
