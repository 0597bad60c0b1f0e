// "Export2Lua" members of the local player's HUD and state, effects and sounds, scene flow,
// data and world queries, and UI utilities and clocks, in registration order.
#include <algorithm>

#include "bindings/Export2LuaRows.h"
#include "engine/core/Exception.h"
#include "engine/core/TextFormat.h"
#include "fx/EffectInstance.h"
#include "fx/UIEffectManager.h"
#include "script_api/Export2Lua.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/LuaDelegation.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using E = Export2Lua;
using ScriptFn = E::ScriptFn;

namespace {

// The script state slot p names: the calling state, or another state the bridge has open.
// Any other address (a stray userdata) is refused before anything reads through it.
lua_State* StateIn(lua_State* L, int p) {
  void* handle = lua_touserdata(L, p);  // full or light userdata; null for anything else
  if (handle && (handle == L || Korvalith::KorvalithState::IsLive(handle))) return static_cast<lua_State*>(handle);
  throw ArgumentException(Format("arg {0} is not a live script state", p));
}

// Slot 1 is the state to register the raw functions in.
int ExportTo(lua_State* L) {
  lua_State* target = StateIn(L, 1);
  const int top = lua_gettop(L);
  E::Export(target);
  if (target == L) lua_settop(L, std::min(top, lua_gettop(L)));
  return 0;
}

// Slot 1 is the state the cell goes onto; on the calling state it sits below this call's
// results and goes when the call returns.
int PushCSVValueTo(lua_State* L) {
  lua_State* target = StateIn(L, 1);
  Ref<CSVDocument::Column> column = Kit::Get<Ref<CSVDocument::Column>>(L, 2);
  const int32_t row = Kit::Get<int32_t>(L, 3);
  if (!column) throw ArgumentNullException("col");
  if (row < 0) throw ArgumentOutOfRangeException("row");
  E::PushCSVValue(target, column.Get(), row);
  return 0;
}

constexpr Kit::MemberDecl kRows[] = {
    Kit::Fn<&E::SetNewLevel>("SetNewLevel"),
    Kit::Fn<&E::PlayLevelUpEffect>("PlayLevelUpEffect"),
    Kit::Fn<&E::SetVip>("SetVip"),
    Kit::Fn<&E::SetName>("SetName"),
    Kit::Fn<&E::SetAccountCharId>("SetAccountCharId"),
    Kit::Fn<&E::SetServerIdId>("SetServerIdId"),
    Kit::Fn<&E::PlayEffect>("PlayEffect"),
    Kit::Fn<&E::PlayEffectCommon>("PlayEffectCommon"),
    Kit::Fn<&E::PlayPlayerEffect>("PlayPlayerEffect"),
    Kit::Fn<&E::PlaySound>("PlaySound"),
    Kit::Fn<&E::PlayPlotSound>("PlayPlotSound"),
    Kit::Fn<&E::GetTime>("GetTime"),
    Kit::Fn<&E::GetDateTime>("GetDateTime"),
    Kit::Fn<&E::OnPointerClickRayTargetButton>("OnPointerClickRayTargetButton"),
    Kit::Fn<&E::UpdatePower>("UpdatePower"),
    Kit::Fn<&E::SetVipLevel>("SetVipLevel"),
    Kit::Fn<&E::SetShowTargetHead>("SetShowTargetHead"),
    Kit::Fn<&E::SetAutoFight>("SetAutoFight"),
    Kit::Fn<&E::SetAutoWabaoState>("SetAutoWabaoState"),
    Kit::Fn<&E::SetMountId>("SetMountId"),
    Kit::Fn<&E::SetEquipMountId>("SetEquipMountId"),
    Kit::Fn<&E::UpdateFightSkillInfo>("UpdateFightSkillInfo"),
    Kit::Fn<&E::UpdateFightSkillIndex>("UpdateFightSkillIndex"),
    Kit::Fn<&E::UpdateFightReadyInfo>("UpdateFightReadyInfo"),
    Kit::Fn<&E::UpdateChangePreCD>("UpdateChangePreCD"),
    Kit::Fn<&E::SetChangeShowId>("SetChangeShowId"),
    Kit::Fn<&E::SetChangeBodyWeaponWing>("SetChangeBodyWeaponWing"),
    Kit::Fn<&E::UpdateRushSkill>("UpdateRushSkill"),
    Kit::Fn<Kit::Sig<void(int32_t, int32_t)>::Of<&E::OnSwitchScene>>("OnSwitchScene"),
    Kit::Fn<&E::OnMateReady>("OnMateReady"),
    Kit::Fn<&E::OnSceneReady>("OnSceneReady"),
    Kit::Fn<&E::InitMainScene>("InitMainScene"),
    Kit::Fn<&E::SetSkillEventListener>("SetSkillEventListener"),
    Kit::Fn<&E::RemoveSkillEventListener>("RemoveSkillEventListener"),
    Kit::Fn<&E::MainSceneAllDone>("MainSceneAllDone"),
    Kit::Fn<&E::GetLocalData>("GetLocalData"),
    Kit::Fn<&E::SetLocalData>("SetLocalData"),
    Kit::Fn<&E::IsDead>("IsDead"),
    Kit::Fn<&E::IsLocalPlayerDead>("IsLocalPlayerDead"),
    Kit::Fn<&E::HasBuffById>("HasBuffById"),
    Kit::Fn<&E::GetQualityLevel>("GetQualityLevel"),
    Kit::Fn<&E::GetSettingQuality>("GetSettingQuality"),
    Kit::Fn<&E::GetSelfCamp>("GetSelfCamp"),
    Kit::Fn<&E::GetSelfCelebrity>("GetSelfCelebrity"),
    Kit::Fn<&E::GetSPID>("GetSPID"),
    Kit::Fn<&E::IsInSkillCd>("IsInSkillCd"),
    Kit::RawFn("PushCSVValue", &Export2LuaAdapter<&PushCSVValueTo>, Kit::Side::Static),
    Kit::Fn<&E::ChangeRecmButton>("ChangeRecmButton"),
    Kit::Fn<&E::FindIncludeInactive>("FindIncludeInactive"),
    Kit::Fn<&E::SMap>("SMap"),
    Kit::Fn<&E::UpdateSelectedEffect>("UpdateSelectedEffect"),
    Kit::Fn<&E::GetControllerOnBattle>("GetControllerOnBattle"),
    Kit::Fn<&E::SetControllerOnBattle>("SetControllerOnBattle"),
    Kit::Fn<Kit::Sig<void(uint32_t, bool, uint8_t)>::Of<&E::TrackNpc>, Kit::Sig<void(uint32_t, bool)>::Of<&E::TrackNpc>,
            Kit::Sig<void(uint32_t)>::Of<&E::TrackNpc>>("TrackNpc"),
    Kit::Fn<Kit::Sig<void(int32_t, int32_t, int32_t, ScriptFn, uint8_t, uint8_t)>::Of<&E::TrackScene>,
            Kit::Sig<void(int32_t, int32_t, int32_t, ScriptFn, uint8_t)>::Of<&E::TrackScene>,
            Kit::Sig<void(int32_t, int32_t, int32_t, ScriptFn)>::Of<&E::TrackScene>>("TrackScene"),
    Kit::Fn<&E::OnSwitchAutoFight>("OnSwitchAutoFight"),
    // In the declared order: the position form is tried first, so a table there is read as
    // a position.
    Kit::Fn<Kit::Sig<void(Vector3, uint32_t)>::Of<&E::AddEffectFlyToPlay>,
            Kit::Sig<void(uint32_t, uint32_t)>::Of<&E::AddEffectFlyToPlay>>("AddEffectFlyToPlay"),
    Kit::Fn<&E::GetActorPos>("GetActorPos"),
    Kit::Fn<&E::AddDropDestroyHandle>("AddDropDestroyHandle"),
    Kit::Fn<&E::SceneDropAllFly>("SceneDropAllFly"),
    Kit::Fn<&E::GetRectTransformWidth>("GetRectTransformWidth"),
    Kit::Fn<&E::GetRectTransformHeight>("GetRectTransformHeight"),
    Kit::Fn<&E::SetCommonPanelVisible>("SetCommonPanelVisible"),
    Kit::Fn<&E::PlayPlot>("PlayPlot"),
    Kit::Fn<&E::StopPlot>("StopPlot"),
    Kit::Fn<&E::UpdateNpcState>("UpdateNpcState"),
    Kit::Fn<&E::OpenToFight>("OpenToFight"),
    Kit::Fn<&E::SetPlayerTrusteeState>("SetPlayerTrusteeState"),
    Kit::Fn<&E::HasSceneAreaPropertySet>("HasSceneAreaPropertySet"),
    Kit::Fn<&E::OnSceneAreaChange>("OnSceneAreaChange"),
    Kit::Fn<&E::PlayBgSound>("PlayBgSound"),
    Kit::Fn<&E::StopBgSound>("StopBgSound"),
    Kit::Fn<&E::GetCommonAreaProperty>("GetCommonAreaProperty"),
    Kit::Fn<&E::GetAreaProperty>("GetAreaProperty"),
    Kit::Fn<&E::GetAreaId>("GetAreaId"),
    Kit::Fn<&E::SetUserBattleMode>("SetUserBattleMode"),
    Kit::Fn<&E::GetLocalPlayerGlobalId>("GetLocalPlayerGlobalId"),
    Kit::Fn<&E::GetAutoFightState>("GetAutoFightState"),
    Kit::Fn<&E::CheckActorAndSetVisible>("CheckActorAndSetVisible"),
    Kit::Fn<&E::CheckActorIsExistAndVisible>("CheckActorIsExistAndVisible"),
    Kit::Fn<&E::SetTransferState>("SetTransferState"),
    Kit::Fn<&E::ShowPlayerExp>("ShowPlayerExp"),
    Kit::Fn<&E::SetControlEnabled>("SetControlEnabled"),
    Kit::Fn<&E::SetAttackControlEnabled>("SetAttackControlEnabled"),
    Kit::Fn<&E::ReviviscentPlayer>("ReviviscentPlayer"),
    Kit::RawFn("Export", &Export2LuaAdapter<&ExportTo>, Kit::Side::Static),
    Kit::Fn<&E::KillFerlow>("KillFerlow"),
    Kit::Fn<&E::SetViewProcess>("SetViewProcess"),
    Kit::Fn<&E::UiWorldToScreen>("UiWorldToScreen"),
    Kit::Fn<&E::UiScreenToWorld>("UiScreenToWorld"),
    Kit::Fn<&E::UIScrenPointToLocalPointInRectangle>("UIScrenPointToLocalPointInRectangle"),
    Kit::Fn<&E::GetGrayMaterial>("GetGrayMaterial"),
    Kit::Fn<&E::SetTargetTip>("SetTargetTip"),
    Kit::Fn<&E::SetAreaAloneFlag>("SetAreaAloneFlag"),
    Kit::Fn<&E::SetActorAreaAloneFlag>("SetActorAreaAloneFlag"),
    Kit::Fn<&E::SetAloneAreaBlockEffect>("SetAloneAreaBlockEffect"),
    Kit::Fn<&E::SetDupLimitAreaEffect>("SetDupLimitAreaEffect"),
    Kit::Fn<&E::AddPlayerForbitAckMonId>("AddPlayerForbitAckMonId"),
    Kit::Fn<&E::ClearPlayerForbitAckMonId>("ClearPlayerForbitAckMonId"),
    Kit::Fn<&E::SetTiredValue>("SetTiredValue"),
    Kit::Fn<&E::SetSpecialTiredValue>("SetSpecialTiredValue"),
    Kit::Fn<&E::GetRealTime>("GetRealTime"),
};

}  // namespace

const std::span<const Kit::MemberDecl> kExport2LuaPlayerRows{kRows};

}  // namespace OvyraExtend
