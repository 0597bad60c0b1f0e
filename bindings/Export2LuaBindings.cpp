// The class table "Export2Lua": the script API's bound functions as static members, its two
// properties as static fields, and the public raw functions as members of its instances.
#include <algorithm>
#include <string>

#include "bindings/GameBindings.h"
#include "engine/Animation.h"
#include "engine/core/Boxed.h"
#include "engine/core/Exception.h"
#include "fx/EffectInstance.h"
#include "fx/UIEffectManager.h"
#include "script_api/Export2Lua.h"
#include "ui/UIWidgets.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDelegation.h"
#include "script_bridge/LuaDLL.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Korvalith::KorvalithObject;
using E = Export2Lua;

namespace {

// An instance only reaches the instance members; the class keeps no state of its own.
class Export2LuaInstance final : public Object {
 public:
  const Type* GetType() const override { return Kit::StaticClassType("Export2Lua", "", kGameModule); }
};

// Hand adapter: calling the class table makes an instance, which has no native class.
int NewExport2Lua(lua_State* L) {
  return Korvalith::Protect(L, [](lua_State* L) {
    KorvalithObject::pushValue(L, static_cast<Object*>(MakeRef<Export2LuaInstance>().Get()));
    return KorvalithObject::ok(L, 1);
  });
}

// Hand adapter: the array of skill ids is the last argument (elements 1 … n, u32), after
// the class table or instance when called with a colon. Anything else, or an element that is
// no u32 skill id, is the script's argument error and leaves the list as it was.
int SetSkillReleaseSlot(lua_State* L) {
  return Korvalith::Protect(L, [](lua_State* L) {
    const int at = lua_gettop(L);
    if (at < 1 || at > 2 || !lua_istable(L, at) || (at == 2 && !lua_istable(L, 1) && !lua_isuserdata(L, 1)))
      throw ArgumentException("SetSkillReleaseSlot takes one list of skill ids");
    std::vector<uint32_t> slots;
    const int n = static_cast<int>(lua_objlen(L, at));
    slots.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
      lua_rawgeti(L, at, i);
      const bool number = lua_type(L, -1) == LUA_TNUMBER;
      const double id = number ? lua_tonumber(L, -1) : 0;
      const std::string shown = number ? LuaInterface::LuaDLL::ToText(L, -1).value_or("") : "";
      lua_pop(L, 1);
      if (!number || !(id >= 0 && id <= 4294967295.0) || id != static_cast<double>(static_cast<uint32_t>(id)))
        throw ArgumentOutOfRangeException("SetSkillReleaseSlot: element " + std::to_string(i) + " (" +
                                          (number ? shown : std::string("not a number")) + ") is no skill id");
      slots.push_back(static_cast<uint32_t>(id));
    }
    E::SetSkillReleaseSlot(slots);
    return KorvalithObject::ok(L);
  });
}

// Hand adapters: both take the native state, which the kit cannot read. Export registers on
// the calling state (refused there once it has the names); PushCSVValue answers the cell.
int ExportBound(lua_State* L) {
  return Korvalith::Protect(L, [](lua_State* L) {
    const int top = lua_gettop(L);
    E::Export(L);
    lua_settop(L, std::min(top, lua_gettop(L)));
    return KorvalithObject::ok(L);
  });
}
int PushCSVValueBound(lua_State* L) {
  return Korvalith::Protect(L, [](lua_State* L) {
    Ref<CSVDocument::Column> column = Kit::Get<Ref<CSVDocument::Column>>(L, lua_gettop(L) - 1);
    const int32_t row = Kit::Get<int32_t>(L, lua_gettop(L));
    if (!column) throw ArgumentNullException("column");
    if (row < 0) throw ArgumentOutOfRangeException("row");
    const int before = lua_gettop(L);
    E::PushCSVValue(L, column.Get(), row);
    return KorvalithObject::ok(L, lua_gettop(L) - before);
  });
}

// Adapter: the key bytes go to scripts as a byte array, which the kit pushes as one.
Ref<ByteArray> GetAesKey(const std::optional<std::string>& key) {
  std::vector<uint8_t> bytes = E::GetAesKey(key);
  auto out = MakeRef<ByteArray>(static_cast<int>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), out->items.begin());
  return out;
}

// Hand adapter: any script value is an argument; true for nil and for a null or destroyed
// object.
int IsNull(lua_State* L) {
  return Korvalith::Protect(L, [](lua_State* L) {
    const int p = lua_gettop(L);
    bool isNull = p == 0 || lua_isnil(L, p);
    if (!isNull && lua_isuserdata(L, p)) isNull = E::IsNull(KorvalithObject::checkVar(L, p).Get());
    lua_pushboolean(L, isNull);
    return KorvalithObject::ok(L, 1);
  });
}

// Hand adapter: a raw function as an instance member. Its first result is the success flag,
// which the state's wrapper drops; nil, false or no result at all becomes false and a text,
// which the wrapper raises once the function has done its work.
template <lua_CFunction F>
int AsMember(lua_State* L) {
  const int n = F(L);
  const int flag = lua_gettop(L) - n + 1;
  if (n > 0 && lua_toboolean(L, flag)) return n;
  lua_pushboolean(L, 0);
  if (n >= 2 && !lua_isnil(L, flag + 1))
    lua_pushvalue(L, flag + 1);
  else
    lua_pushliteral(L, "assertion failed!");
  return 2;
}
constexpr lua_CFunction Raw(lua_CFunction f) { return f; }

}  // namespace

#define OVYRA_INSTANCE_RAW(Name) Kit::RawFn(#Name, &AsMember<Raw(&E::Name)>, Kit::Side::Instance)

constexpr Kit::Class kExport2Lua{"Export2Lua", Kit::kStaticClass, &NewExport2Lua, {
    // The names scripts and tests have used from the start.
    Kit::Fn<&E::AddPackProtocol>("AddPackProtocol"),
    Kit::Fn<&E::AddUnPackProtocol>("AddUnPackProtocol"),
    Kit::Fn<&E::SetPackName>("SetPackName"),
    Kit::Fn<&E::SetUnPackName>("SetUnPackName"),
    Kit::Fn<&E::GetUnpackKey>("GetUnpackKey"),
    Kit::Fn<&E::GetPackKey>("GetPackKey"),
    Kit::Fn<&E::PlaySound>("PlaySound"),
    Kit::Fn<&E::PlayPlotSound>("PlayPlotSound"),
    Kit::Fn<&E::SetAutoFight>("SetAutoFight"),
    Kit::Fn<&E::SetPlayerTrusteeState>("SetPlayerTrusteeState"),
    Kit::Fn<&E::GetAutoFightState>("GetAutoFightState"),
    Kit::Fn<&E::SetFuncType>("SetFuncType"),
    Kit::RawFn("SetSkillReleaseSlot", &SetSkillReleaseSlot, Kit::Side::Static),
    Kit::Fn<&E::UpdateFightSkillInfo>("UpdateFightSkillInfo"),
    Kit::Fn<&E::OnSceneReady>("OnSceneReady"),
    Kit::Fn<&E::PlayPlot>("PlayPlot"),
    Kit::Fn<&E::StopPlot>("StopPlot"),
    Kit::Fn<&E::PathTo>("PathTo"),
    Kit::Fn<&E::StopPathing>("StopPathing"),
    Kit::Fn<&E::GetPathReason>("GetPathReason"),
    // The class itself.
    Kit::RawFn("Export", &ExportBound, Kit::Side::Static),
    Kit::RawFn("PushCSVValue", &PushCSVValueBound, Kit::Side::Static),
    Kit::Field<&CustomActor::smapShow>("smapShow"),
    Kit::Field<&E::AesKey>("AesKey"),
    // Configuration tables.
    Kit::Fn<&E::UnLoadCsvMap>("UnLoadCsvMap"),
    Kit::Fn<&E::StopLoadCsvMap>("StopLoadCsvMap"),
    // Stored settings and AES texts.
    Kit::Fn<&E::GetLocalData>("GetLocalData"),
    Kit::Fn<&E::SetLocalData>("SetLocalData"),
    Kit::Fn<&GetAesKey>("GetAesKey"),
    Kit::Fn<&E::EncryptAes>("EncryptAes"),
    Kit::Fn<&E::DecryptAes>("DecryptAes"),
    Kit::Fn<&E::ValidateInput>("ValidateInput"),
    // Messages, gates and runtime settings.
    Kit::Fn<&E::StopDispatch>("StopDispatch"),
    Kit::Fn<&E::StartDispatch>("StartDispatch"),
    Kit::Fn<&E::OnDisconnect>("OnDisconnect"),
    Kit::Fn<&E::GetGateGlobalId>("GetGateGlobalId"),
    Kit::Fn<&E::SetGateState>("SetGateState"),
    Kit::Fn<&E::GetPingVal>("GetPingVal"),
    Kit::Fn<&E::GetQualityLevel>("GetQualityLevel"),
    Kit::Fn<&E::GetSettingQuality>("GetSettingQuality"),
    Kit::Fn<&E::SetResolutionWidth>("SetResolutionWidth"),
    Kit::Fn<&E::GetFpsCount>("GetFpsCount"),
    Kit::Fn<&E::SetLogType>("SetLogType"),
    Kit::Fn<&E::SetViewProcess>("SetViewProcess"),
    Kit::Fn<&E::GetWatchFileTotalSize>("GetWatchFileTotalSize"),
    Kit::Fn<&E::GetWatchFileDownloadedSize>("GetWatchFileDownloadedSize"),
    Kit::Fn<&E::ResourceDownLoadToggleWifi>("ResourceDownLoadToggleWifi"),
    Kit::Fn<&E::PreLoadEnable>("PreLoadEnable"),
    Kit::Fn<&E::IsUsingCrc>("IsUsingCrc"),
    Kit::Fn<&E::CheckUnusedCommonModel>("CheckUnusedCommonModel"),
    Kit::Fn<&E::CheckReleasedEffect>("CheckReleasedEffect"),
    Kit::Fn<&E::KillFerlow>("KillFerlow"),
    Kit::Fn<&E::SetTweenEase>("SetTweenEase"),
    Kit::Fn<&E::GetTime>("GetTime"),
    Kit::Fn<&E::GetDateTime>("GetDateTime"),
    Kit::Fn<&E::GetRealTime>("GetRealTime"),
    Kit::Fn<&E::AndOperation>("AndOperation"),
    Kit::Fn<&E::OrOperation>("OrOperation"),
    Kit::RawFn("IsNull", &IsNull, Kit::Side::Static),
    Kit::Fn<&E::Break>("Break"),
    Kit::Fn<&E::GetVersion>("GetVersion"),
    Kit::Fn<&E::LuaLoadComplete>("LuaLoadComplete"),
    Kit::Fn<&E::ApplicationQuit>("ApplicationQuit"),
    // Scenes and areas.
    Kit::Fn<Kit::Sig<void(int32_t, int32_t)>::Of<&E::OnSwitchScene>>("OnSwitchScene"),
    Kit::Fn<&E::OnMateReady>("OnMateReady"),
    Kit::Fn<&E::InitMainScene>("InitMainScene"),
    Kit::Fn<&E::MainSceneAllDone>("MainSceneAllDone"),
    Kit::Fn<&E::CheckNodesReady>("CheckNodesReady"),
    Kit::Fn<&E::UnloadCurScene>("UnloadCurScene"),
    Kit::Fn<&E::SetMemSceneId>("SetMemSceneId"),
    Kit::Fn<&E::SetMapName>("SetMapName"),
    Kit::Fn<&E::SMap>("SMap"),
    Kit::Fn<&E::HasSceneAreaPropertySet>("HasSceneAreaPropertySet"),
    Kit::Fn<&E::GetCommonAreaProperty>("GetCommonAreaProperty"),
    Kit::Fn<&E::GetAreaProperty>("GetAreaProperty"),
    Kit::Fn<&E::GetAreaId>("GetAreaId"),
    Kit::Fn<&E::OnSceneAreaChange>("OnSceneAreaChange"),
    Kit::Fn<&E::SetTransferState>("SetTransferState"),
    Kit::Fn<&E::SetAreaAloneFlag>("SetAreaAloneFlag"),
    Kit::Fn<&E::SetActorAreaAloneFlag>("SetActorAreaAloneFlag"),
    Kit::Fn<&E::SetAloneAreaBlockEffect>("SetAloneAreaBlockEffect"),
    Kit::Fn<&E::SetDupLimitAreaEffect>("SetDupLimitAreaEffect"),
    // Weather, light, brightness and shadow.
    Kit::Fn<&E::GetSceneTimeName>("GetSceneTimeName"),
    Kit::Fn<&E::IsSceneTimeNight>("IsSceneTimeNight"),
    Kit::Fn<&E::SetSceneBrightness>("SetSceneBrightness"),
    Kit::Fn<&E::GetSceneBrightness>("GetSceneBrightness"),
    Kit::Fn<&E::SetWeahterChange>("SetWeahterChange"),
    Kit::Fn<&E::SetSceneLight>("SetSceneLight"),
    Kit::Fn<&E::SetSceneWeather>("SetSceneWeather"),
    Kit::Fn<&E::SetUISceneLightParm>("SetUISceneLightParm"),
    Kit::Fn<&E::SetUISceneLightParmLerp>("SetUISceneLightParmLerp"),
    Kit::Fn<&E::SetSceneShadowCamera>("SetSceneShadowCamera"),
    Kit::Fn<&E::GetGrayMaterial>("GetGrayMaterial"),
    // The camera rig.
    Kit::Fn<&E::PlayCameraAnima>("PlayCameraAnima"),
    Kit::Fn<&E::PlayRootCameraAnima>("PlayRootCameraAnima"),
    Kit::Fn<&E::LockCameraTarget>("LockCameraTarget"),
    Kit::Fn<&E::ResetCameraToPlayer>("ResetCameraToPlayer"),
    Kit::Fn<&E::SetCameraRotY>("SetCameraRotY"),
    Kit::Fn<&E::SetCameraRootOffY>("SetCameraRootOffY"),
    Kit::Fn<&E::CameraRootRotateToDest>("CameraRootRotateToDest"),
    Kit::Fn<&E::SetMiddleCameraDistance>("SetMiddleCameraDistance"),
    Kit::Fn<&E::DupCameraDisableRotate>("DupCameraDisableRotate"),
    Kit::Fn<&E::ResetMask>("ResetMask"),
    Kit::Fn<&E::SetPlotEffect>("SetPlotEffect"),
    // Platform: the publisher SDK.
    Kit::Fn<&E::SDKAddInitSucHandle>("SDKAddInitSucHandle"),
    Kit::Fn<&E::SDKAddLoginSucHandle>("SDKAddLoginSucHandle"),
    Kit::Fn<&E::SDKAddSwitchSucHandle>("SDKAddSwitchSucHandle"),
    Kit::Fn<&E::SDKAddLogoutHandle>("SDKAddLogoutHandle"),
    Kit::Fn<&E::SDKAddPaySucHandle>("SDKAddPaySucHandle"),
    Kit::Fn<&E::SDKAddOnPermissionSucHandle>("SDKAddOnPermissionSucHandle"),
    Kit::Fn<&E::SDKRealNameFuncCheck>("SDKRealNameFuncCheck"),
    Kit::Fn<&E::SDKLogin>("SDKLogin"),
    Kit::Fn<&E::SDKLogout>("SDKLogout"),
    Kit::Fn<&E::SDKExit>("SDKExit"),
    Kit::Fn<&E::HasUserCenter>("HasUserCenter"),
    Kit::Fn<&E::ShowUserCenter>("ShowUserCenter"),
    Kit::Fn<&E::requestPermission>("requestPermission"),
    Kit::Fn<&E::SDKLogSelectServer>("SDKLogSelectServer"),
    Kit::Fn<&E::SDKLog>("SDKLog"),
    Kit::Fn<&E::SDKLogWithExt>("SDKLogWithExt"),
    Kit::Fn<&E::GetSPID>("GetSPID"),
    Kit::Fn<&E::SetAccountCharId>("SetAccountCharId"),
    Kit::Fn<&E::SetServerIdId>("SetServerIdId"),
    Kit::Fn<&E::RegPayPayBack>("RegPayPayBack"),
    Kit::Fn<&E::InitIapBuy>("InitIapBuy"),
    Kit::Fn<&E::IsIOSZhiGou>("IsIOSZhiGou"),
    // Analytics and ad reports.
    Kit::Fn<&E::Rig>("Rig"),
    Kit::Fn<&E::RigGuide>("RigGuide"),
    Kit::Fn<&E::NewAdSDKLog>("NewAdSDKLog"),
    Kit::Fn<&E::AFRigLogWithJson>("AFRigLogWithJson"),
    Kit::Fn<Kit::Sig<void(const std::optional<std::string>&)>::Of<&E::setAdjustEvent>,
            Kit::Sig<void(const std::optional<std::string>&, const std::optional<std::string>&, double,
                          const std::optional<std::string>&)>::Of<&E::setAdjustEvent>>("setAdjustEvent"),
    // Local push.
    Kit::Fn<&E::ClearNotificationById>("ClearNotificationById"),
    Kit::Fn<&E::ClearAllLocalNotifications>("ClearAllLocalNotifications"),
    Kit::Fn<&E::setPushEnable>("setPushEnable"),
    Kit::Fn<&E::setNightPushEnable>("setNightPushEnable"),
    Kit::Fn<&E::setLocalPushEnable>("setLocalPushEnable"),
    Kit::Fn<&E::setLocalPushBuilder>("setLocalPushBuilder"),
    Kit::Fn<&E::closeLocalPush>("closeLocalPush"),
    Kit::Fn<&E::GetPushState>("GetPushState"),
    // Voice messages.
    Kit::Fn<&E::LaunchRecord>("LaunchRecord"),
    Kit::Fn<&E::StopRecord>("StopRecord"),
    Kit::Fn<&E::QueueVoicePlay>("QueueVoicePlay"),
    Kit::Fn<&E::DequeueVoicePlay>("DequeueVoicePlay"),
    Kit::Fn<&E::RegisteVoiceRecordBegin>("RegisteVoiceRecordBegin"),
    Kit::Fn<&E::RegisteVoiceRecordEnd>("RegisteVoiceRecordEnd"),
    Kit::Fn<&E::RegisteVoiceStateChanged>("RegisteVoiceStateChanged"),
    Kit::Fn<&E::RegisteVoiceRecognitonEnd>("RegisteVoiceRecognitonEnd"),
    Kit::Fn<&E::SetVoiceUploadURL>("SetVoiceUploadURL"),
    Kit::Fn<&E::SetVoiceDownloadURL>("SetVoiceDownloadURL"),
    Kit::Fn<&E::SetVoiceServerId>("SetVoiceServerId"),
    Kit::Fn<&E::SetVoiceRecognitionAPIId>("SetVoiceRecognitionAPIId"),
    Kit::Fn<&E::SetVoiceRecognitionAPIKey>("SetVoiceRecognitionAPIKey"),
    Kit::Fn<&E::SetVoiceRecognitionSecretKey>("SetVoiceRecognitionSecretKey"),
    // Player photos.
    Kit::Fn<&E::ReqUploadPlayerPic>("ReqUploadPlayerPic"),
    Kit::Fn<&E::DelPlayerPic>("DelPlayerPic"),
    Kit::Fn<&E::getAvatar>("getAvatar"),
    Kit::Fn<&E::PlayerSelectPicCallBack>("PlayerSelectPicCallBack"),
    // Device queries.
    Kit::Fn<&E::CopyText>("CopyText"),
    Kit::Fn<&E::IsSimulate>("IsSimulate"),
    Kit::Fn<&E::CallAndroidToolsInt>("CallAndroidToolsInt"),
    Kit::Fn<&E::GetWifiLevel>("GetWifiLevel"),
    Kit::Fn<&E::GetBatteryLevel>("GetBatteryLevel"),
    Kit::Fn<&E::GetMobilePhoneNetWorkLevel>("GetMobilePhoneNetWorkLevel"),
    Kit::Fn<&E::InitPhoneStateListener>("InitPhoneStateListener"),
    Kit::Fn<&E::IsIPhone>("IsIPhone"),
    Kit::Fn<&E::GetStatusBarOri>("GetStatusBarOri"),
    Kit::Fn<&E::RegisteStatusBarOriEvent>("RegisteStatusBarOriEvent"),
    // Web window, links and ratings.
    Kit::Fn<&E::OpenUrl>("OpenUrl"),
    Kit::Fn<&E::OpenUrlWindw>("OpenUrlWindw"),
    Kit::Fn<&E::MarkScoreAppInAZ>("MarkScoreAppInAZ"),
    Kit::Fn<&E::MarkScoreAppInIOS>("MarkScoreAppInIOS"),
    // The iOS and Korean builds' functions, which do nothing here.
    Kit::Fn<&E::IOSSDKAddHandle>("IOSSDKAddInitSucHandle"),
    Kit::Fn<&E::IOSSDKAddHandle>("IOSSDKAddLoginSucHandle"),
    Kit::Fn<&E::IOSSDKAddHandle>("IOSSDKAddLogoutSucHandle"),
    Kit::Fn<&E::IOSSDKAddHandle>("IOSSDKAddIdentityBindCheckHandle"),
    Kit::Fn<&E::IOSSDKAddHandle>("IOSSDKAddBindIdentityNoHandle"),
    Kit::Fn<&E::IOSSDKUserPass>("IOSSDKRegister"),
    Kit::Fn<&E::IOSSDKUserPass>("IOSSDKLogin"),
    Kit::Fn<&E::IOSSDKNothing>("IOSSDKLogout"),
    Kit::Fn<&E::IOSSDKNothing>("IOSSDKShowUserCenter"),
    Kit::Fn<&E::IOSSDKNothing>("IOSSDKFindPassWord"),
    Kit::Fn<&E::IOSSDKNothing>("IOSSDKCheckIdentityNoBind"),
    Kit::Fn<&E::IOSSDKUserPass>("IOSSDKBindIdentityNo"),
    Kit::Fn<&E::IOSSetPackageInCheck>("IOSSetPackageInCheck"),
    Kit::Fn<&E::IOSGetisInCheck>("IOSGetisInCheck"),
    Kit::Fn<&E::GetIOSPackageName>("GetIOSPackageName"),
    Kit::Fn<&E::GetLoginSelectServerBg>("GetLoginSelectServerBg"),
    Kit::Fn<&E::LoadAssetsTexture>("LoadAssetsTexture"),
    Kit::Fn<&E::GetIosTimeServerId>("GetIosTimeServerId"),
    Kit::Fn<&E::IOSSDKNothing>("startNaverHome"),
    Kit::Fn<&E::IOSSDKNothing>("customerServiceCenter"),
    Kit::Fn<&E::IOSSDKNothing>("deleteMember"),
    Kit::Fn<&E::IOSSDKNothing>("goToStar"),
    Kit::Fn<&E::getIsLinked>("getIsLinked"),
    Kit::Fn<&E::Linking>("createLinking"),
    Kit::Fn<&E::Linking>("deleteLinking"),
    Kit::Fn<&E::IOSSDKAddHandle>("SDKAddCreateLinkHandle"),
    // The local player and the actors: positions, input locks, skill slots and events, the
    // HUD's profile, looks, mounts and visibility.
    Kit::Fn<&E::GetActorPos>("GetActorPos"),
    Kit::Fn<&E::GetAngle>("GetAngle"),
    Kit::Fn<&E::SetControlEnabled>("SetControlEnabled"),
    Kit::Fn<&E::SetAttackControlEnabled>("SetAttackControlEnabled"),
    Kit::Fn<&E::OpenToFight>("OpenToFight"),
    Kit::Fn<&E::SetSkillEventListener>("SetSkillEventListener"),
    Kit::Fn<&E::RemoveSkillEventListener>("RemoveSkillEventListener"),
    Kit::Fn<&E::UpdateFightSkillIndex>("UpdateFightSkillIndex"),
    Kit::Fn<&E::UpdateFightReadyInfo>("UpdateFightReadyInfo"),
    Kit::Fn<&E::UpdateChangePreCD>("UpdateChangePreCD"),
    Kit::Fn<&E::SetChangeShowId>("SetChangeShowId"),
    Kit::Fn<&E::SetChangeBodyWeaponWing>("SetChangeBodyWeaponWing"),
    Kit::Fn<&E::SetWuJiangInfo>("SetWuJiangInfo"),
    Kit::Fn<&E::SetName>("SetName"),
    Kit::Fn<&E::SetVipLevel>("SetVipLevel"),
    Kit::Fn<&E::UpdatePower>("UpdatePower"),
    Kit::Fn<&E::SetLockTarget>("SetLockTarget"),
    Kit::Fn<&E::UpdateTargetHeadIcon>("UpdateTargetHeadIcon"),
    Kit::Fn<&E::SetArenaTopHead>("SetArenaTopHead"),
    Kit::Fn<&E::DelArenaTopHead>("DelArenaTopHead"),
    Kit::Fn<&E::GetControllerOnBattle>("GetControllerOnBattle"),
    Kit::Fn<&E::SetControllerOnBattle>("SetControllerOnBattle"),
    Kit::Fn<&E::ChangeWingShowState>("ChangeWingShowState"),
    Kit::Fn<&E::ChangeJianQiShowState>("ChangeJianQiShowState"),
    Kit::Fn<&E::ChangeFaBaoShowState>("ChangeFaBaoShowState"),
    Kit::Fn<&E::ChangeAnQiShowState>("ChangeAnQiShowState"),
    Kit::Fn<&E::SetMountId>("SetMountId"),
    Kit::Fn<&E::SetEquipMountId>("SetEquipMountId"),
    Kit::Fn<&E::CheckActorIsExistAndVisible>("CheckActorIsExistAndVisible"),
    Kit::Fn<&E::CheckActorAndSetVisible>("CheckActorAndSetVisible"),
    Kit::Fn<&E::SetVisibleGlobalId>("SetVisibleGlobalId"),
    // UI: pointer listeners, searches, rect transforms and the UI camera, the fade, and the
    // battle HUD's pieces.
    Kit::Fn<&E::OnPointerClickRayTargetButton>("OnPointerClickRayTargetButton"),
    Kit::Fn<&E::FindIncludeInactive>("FindIncludeInactive"),
    Kit::Fn<&E::DeepFindChild>("DeepFindChild"),
    Kit::Fn<&E::GetRectTransformWidth>("GetRectTransformWidth"),
    Kit::Fn<&E::GetRectTransformHeight>("GetRectTransformHeight"),
    Kit::Fn<&E::SetPosByRectTranform>("SetPosByRectTranform"),
    Kit::Fn<&E::ChildIsVisibleForRectTransform>("ChildIsVisibleForRectTransform"),
    Kit::Fn<&E::UiWorldToScreen>("UiWorldToScreen"),
    Kit::Fn<&E::UiScreenToWorld>("UiScreenToWorld"),
    Kit::Fn<&E::UIScrenPointToLocalPointInRectangle>("UIScrenPointToLocalPointInRectangle"),
    Kit::Fn<Kit::Sig<void(float, Ref<Korvalith::LuaFunction>)>::Of<&E::FadeIn>,
            Kit::Sig<void(float)>::Of<&E::FadeIn>>("FadeIn"),
    Kit::Fn<Kit::Sig<void(float, Ref<Korvalith::LuaFunction>)>::Of<&E::FadeOut>,
            Kit::Sig<void(float)>::Of<&E::FadeOut>>("FadeOut"),
    Kit::Fn<&E::SetShowTargetHead>("SetShowTargetHead"),
    Kit::Fn<&E::ChangeRecmButton>("ChangeRecmButton"),
    Kit::Fn<&E::SetMainPanelOrder>("SetMainPanelOrder"),
    Kit::Fn<&E::SetCommonPanelVisible>("SetCommonPanelVisible"),
    Kit::Fn<&E::SetTargetTip>("SetTargetTip"),
    Kit::Fn<&E::SetAniSpriteArray>("SetAniSpriteArray"),
    // Movement, following, auto-fight hooks and gathering.
    Kit::Fn<Kit::Sig<void(int32_t, int32_t, int32_t, Ref<Korvalith::LuaFunction>, uint8_t, uint8_t)>::Of<&E::TrackScene>,
            Kit::Sig<void(int32_t, int32_t, int32_t, Ref<Korvalith::LuaFunction>, uint8_t)>::Of<&E::TrackScene>,
            Kit::Sig<void(int32_t, int32_t, int32_t, Ref<Korvalith::LuaFunction>)>::Of<&E::TrackScene>>("TrackScene"),
    Kit::Fn<Kit::Sig<void(uint32_t, bool, uint8_t)>::Of<&E::TrackNpc>, Kit::Sig<void(uint32_t, bool)>::Of<&E::TrackNpc>,
            Kit::Sig<void(uint32_t)>::Of<&E::TrackNpc>>("TrackNpc"),
    Kit::Fn<&E::StopMove>("StopMove"),
    Kit::Fn<&E::SetPlayerMoveLimit>("SetPlayerMoveLimit"),
    Kit::Fn<&E::SetFollowPlayer>("SetFollowPlayer"),
    Kit::Fn<&E::SetFollowActor>("SetFollowActor"),
    Kit::Fn<&E::SetFollowPlayerPos>("SetFollowPlayerPos"),
    Kit::Fn<&E::GetCurrentFollowPlayerName>("GetCurrentFollowPlayerName"),
    Kit::Fn<&E::CancelFollowPlayer>("CancelFollowPlayer"),
    Kit::Fn<&E::OnSwitchAutoFight>("OnSwitchAutoFight"),
    Kit::Fn<&E::RegisteAutoFight>("RegisteAutoFight"),
    Kit::Fn<&E::RegisteIdleAutoFight>("RegisteIdleAutoFight"),
    Kit::Fn<&E::RegisteAutoDoAction>("RegisteAutoDoAction"),
    Kit::Fn<&E::SetAutoWabaoState>("SetAutoWabaoState"),
    Kit::Fn<&E::UpdateNpcState>("UpdateNpcState"),
    Kit::Fn<&E::StartDig>("StartDig"),
    Kit::Fn<&E::StartCollect>("StartCollect"),
    Kit::Fn<&E::StartFish>("StartFish"),
    Kit::Fn<&E::StopFish>("StopFish"),
    Kit::Fn<&E::SetNextFishAct>("SetNextFishAct"),
    // Effects, music, animation clips, drops, talk and experience tips, attack conditions.
    Kit::Fn<&E::PlayEffect>("PlayEffect"),
    Kit::Fn<&E::PlayEffectCommon>("PlayEffectCommon"),
    Kit::Fn<&E::PlayPlayerEffect>("PlayPlayerEffect"),
    Kit::Fn<&E::PlayLevelUpEffect>("PlayLevelUpEffect"),
    Kit::Fn<&E::UpdateSelectedEffect>("UpdateSelectedEffect"),
    Kit::Fn<&E::ProcessEffectVisible>("ProcessEffectVisible"),
    // The position form first: tried in row order, the id form takes a vector and fails on it.
    Kit::Fn<Kit::Sig<void(Vector3, uint32_t)>::Of<&E::AddEffectFlyToPlay>,
            Kit::Sig<void(uint32_t, uint32_t)>::Of<&E::AddEffectFlyToPlay>>("AddEffectFlyToPlay"),
    Kit::Fn<&E::PlayBgSound>("PlayBgSound"),
    Kit::Fn<&E::StopBgSound>("StopBgSound"),
    Kit::Fn<&E::PlayAnima>("PlayAnima"),
    Kit::Fn<&E::RePlayAnimation>("RePlayAnimation"),
    Kit::Fn<&E::GetAnimationState>("GetAnimationState"),
    Kit::Fn<&E::SceneDropAllFly>("SceneDropAllFly"),
    Kit::Fn<&E::AddDropDestroyHandle>("AddDropDestroyHandle"),
    Kit::Fn<&E::SetPickDropDistance>("SetPickDropDistance"),
    Kit::Fn<&E::SetBagFull>("SetBagFull"),
    Kit::Fn<&E::ActorSay>("ActorSay"),
    Kit::Fn<&E::ShowPlayerExp>("ShowPlayerExp"),
    Kit::Fn<&E::SetTiredValue>("SetTiredValue"),
    Kit::Fn<&E::SetSpecialTiredValue>("SetSpecialTiredValue"),
    Kit::Fn<&E::AddPlayerForbitAckMonId>("AddPlayerForbitAckMonId"),
    Kit::Fn<&E::ClearPlayerForbitAckMonId>("ClearPlayerForbitAckMonId"),
    Kit::Fn<&E::SetMonDieNofity>("SetMonDieNofity"),
    // Questions and orders about the actors.
    Kit::Fn<&E::GetLocalPlayerGlobalId>("GetLocalPlayerGlobalId"),
    Kit::Fn<&E::IsLocalPlayerDead>("IsLocalPlayerDead"),
    Kit::Fn<&E::IsDead>("IsDead"),
    Kit::Fn<&E::GetSelfCamp>("GetSelfCamp"),
    Kit::Fn<&E::GetSelfCelebrity>("GetSelfCelebrity"),
    Kit::Fn<&E::IsInFightState>("IsInFightState"),
    Kit::Fn<&E::HasBuffById>("HasBuffById"),
    Kit::Fn<&E::IsInSkillCd>("IsInSkillCd"),
    Kit::Fn<&E::SetNewLevel>("SetNewLevel"),
    Kit::Fn<&E::SetVip>("SetVip"),
    Kit::Fn<&E::SetIsWorldVal>("SetIsWorldVal"),
    Kit::Fn<&E::UpdateRushSkill>("UpdateRushSkill"),
    Kit::Fn<&E::SetUserBattleMode>("SetUserBattleMode"),
    Kit::Fn<&E::ReviviscentPlayer>("ReviviscentPlayer"),
    Kit::Fn<&E::ClearLocalPlayer>("ClearLocalPlayer"),
    Kit::Fn<&E::ResetTeam>("ResetTeam"),
    Kit::Fn<&E::SetPlayerPos>("SetPlayerPos"),
    Kit::Fn<&E::SetPlayerAngle>("SetPlayerAngle"),
    Kit::Fn<&E::StopBigJump>("StopBigJump"),
    // The public raw functions, reached through instances.
    OVYRA_INSTANCE_RAW(GetBuffList),
    OVYRA_INSTANCE_RAW(GetCSVRow),
    OVYRA_INSTANCE_RAW(SyncTriggerInfo),
    OVYRA_INSTANCE_RAW(GetSceneInfo),
    OVYRA_INSTANCE_RAW(Get),
    OVYRA_INSTANCE_RAW(Post),
    OVYRA_INSTANCE_RAW(JsonToLua),
    OVYRA_INSTANCE_RAW(JsonToLuaRec),
    OVYRA_INSTANCE_RAW(SyncTeamPos),
    OVYRA_INSTANCE_RAW(SetSkillReleaseSlot),
    OVYRA_INSTANCE_RAW(GetSettingQualityRuleValue),
    OVYRA_INSTANCE_RAW(SetDynamicSkillReleaseSlot),
    OVYRA_INSTANCE_RAW(GetLeftTopPos),
    OVYRA_INSTANCE_RAW(GetModelAction),
    OVYRA_INSTANCE_RAW(AFRigLog),
    OVYRA_INSTANCE_RAW(QueueVoicePlayWithServerID),
    OVYRA_INSTANCE_RAW(GetOAID),
    OVYRA_INSTANCE_RAW(JumpToOtherGames),
    OVYRA_INSTANCE_RAW(LoadPicFromURL),
    OVYRA_INSTANCE_RAW(GetFollowRideData),
    OVYRA_INSTANCE_RAW(GetFollowRideMasterGlobalId),
    OVYRA_INSTANCE_RAW(GetRideGuestGlobalId),
    OVYRA_INSTANCE_RAW(IsSuperEsotericismSkill),
    OVYRA_INSTANCE_RAW(CheckPermissionState),
    OVYRA_INSTANCE_RAW(JumpToOtherGamesWithParam),
    OVYRA_INSTANCE_RAW(RegisterJumpToOtherGameCallback),
    OVYRA_INSTANCE_RAW(EscapeURL),
    OVYRA_INSTANCE_RAW(StartMiniGameInner),
    OVYRA_INSTANCE_RAW(SetMiniGameInnerState),
    OVYRA_INSTANCE_RAW(CheckHasNewCopy),
    OVYRA_INSTANCE_RAW(PickAllDrop),
}};

#undef OVYRA_INSTANCE_RAW

}  // namespace OvyraExtend
