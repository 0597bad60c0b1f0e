#include "bindings/GameBindings.h"

#include "app/framework/TimerManager.h"
#include "app/framework/Util.h"
#include "script_bridge/BindKit.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;

const Type* StaticClass(const char* name) { return Kit::StaticClassType(name, "", kGameModule); }

namespace {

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
const Kit::MemberDecl kTimerInfo[] = {
    Kit::Prop("tick", &Kit::Getter<&TimerInfo::tick>, &Kit::Setter<&TimerInfo::tick>),
    Kit::Prop("stop", &Kit::Getter<&TimerInfo::stop>, &Kit::Setter<&TimerInfo::stop>),
    Kit::Prop("delete", &Kit::Getter<&TimerInfo::delete_>, &Kit::Setter<&TimerInfo::delete_>),
    Kit::Prop("className", &Kit::Getter<&TimerInfo::className>, &Kit::Setter<&TimerInfo::className>),
};
const Kit::MemberDecl kUtil[] = {
    Kit::Fn("Log_s", &Kit::Static<&UtilLog>),
    Kit::Fn("LogWarning_s", &Kit::Static<&UtilLogWarning>),
    Kit::Fn("LogError_s", &Kit::Static<&UtilLogError>),
    Kit::Fn("PCallMethod_s", &Kit::Static<&UtilPCall>),
    Kit::Fn("ClearMemory_s", &Kit::Static<&Util::ClearMemory>),
};

}  // namespace

void BindTimerManager(lua_State* L) {
  Kit::RegisterClass(L, {"TimerManager", TimerManager::StaticType(), ScriptBehaviour::StaticType(), nullptr, kTimerManager});
}
void BindTimerInfo(lua_State* L) {
  Kit::RegisterClass(L, {"TimerInfo", TimerInfo::StaticType(), nullptr,
                         &Kit::Constructor<TimerInfo, std::string, Ref<Object>>, kTimerInfo});
}
void BindUtil(lua_State* L) { Kit::RegisterClass(L, {"Util", StaticClass("Util"), nullptr, nullptr, kUtil}); }

}  // namespace OvyraExtend
