// The quality manager and the object pools as scripts reach them.
#include "bindings/GameBindings.h"

#include "engine/core/Exception.h"
#include "engine/core/TextFormat.h"
#include "framework/ObjectPoolManager.h"
#include "scene/QualityManager.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDelegation.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Kit::Class;

namespace {

// Scripts may write any level; the two members that need its record refuse to run
// without one instead of reading a missing record, and change nothing.
void RequireRecord(QualityLevels level) {
  if (!QualityManager::InfoOf(level))
    throw InvalidOperationException(Format("no quality record for level {0}", static_cast<int32_t>(level)));
}
void QualityInit(Kit::Self<QualityManager> q) {
  RequireRecord(q->InitLevel());
  q->Init();
}
void QualitySetHighFrameMode(Kit::Self<QualityManager> q, bool highFps) {
  if (highFps != q->highFps()) RequireRecord(q->level());
  q->SetHighFrameMode(highFps);
}

}  // namespace

constexpr Class kQualityManager{"QualityManager", &TypeOf<QualityManager>, &ManagerConstructor<QualityManager>, {
    Kit::Fn<&QualityManager::Start>("Start"),
    Kit::Fn<&QualityManager::Setup>("Setup"),
    Kit::Fn<&QualityInit>("Init"),
    Kit::Fn<&QualityManager::AddChangeCallback>("AddChangeCallback"),
    Kit::Fn<&QualityManager::RemoveChangeCallback>("RemoveChangeCallback"),
    Kit::Fn<&QualityManager::SetResolutionWidth>("SetResolutionWidth"),
    Kit::Fn<&QualityManager::ApplyActorQuality>("ApplyActorQuality"),
    Kit::Fn<&QualitySetHighFrameMode>("SetHighFrameMode"),
    Kit::Prop<&QualityManager::level, &QualityManager::set_level>("level"),
    Kit::Prop<&QualityManager::Oldlevel>("Oldlevel"),
}};

constexpr Class kObjectPoolManager{"ObjectPoolManager", &TypeOf<ObjectPoolManager>,
                                   &ManagerConstructor<ObjectPoolManager>, {
    Kit::Fn<&ObjectPoolManager::CreatePool>("CreatePool"),
    Kit::Fn<&ObjectPoolManager::GetPool>("GetPool"),
    Kit::Fn<&ObjectPoolManager::Get>("Get"),
    Kit::Fn<&ObjectPoolManager::Release>("Release"),
}};

}  // namespace OvyraExtend
